#pragma once
// The stage's frames and their clock: at the screen's own pace, on its grid of
// frames, and only while something moves.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class StageFrames : public QObject {
    Q_OBJECT
public:
    explicit StageFrames(QObject *parent = nullptr);

    // Seconds on the stage's clock, the one every frame and roll is timed by.
    double now() const { return m_clock.nsecsElapsed() / 1e9; }
    // The screen's refresh rate; one out of reason counts as 60 Hz.
    void setRefreshRate(qreal hz);
    // Something moved: a frame at the screen's pace again, whatever the last wait was.
    void wake();
    // After a frame at t that still moves: the next one on the grid, not before notBefore.
    void next(double t, double notBefore);
    // Nothing moves: no frames, no work.
    void stop() { m_timer.stop(); }

signals:
    void due();

private:
    void at(double t);

    QElapsedTimer m_clock;
    QTimer m_timer;
    double m_period = 1 / 60.0; // s, the screen's own
    double m_next = 0;          // when the next frame is due, on the screen's pace
};
