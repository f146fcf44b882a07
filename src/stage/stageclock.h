#pragma once
// The count before the stage's roll (C sets how long; Space or F5 starts it)
// and the time the stage shows (T): each a small picture drawn again only
// when its figures change, about once a second, never at a frame. The stage
// asks for the pictures when it paints, and is told where to paint again.
#include "core/countin.h"
#include "stage/stagesettings.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>

class QWidget;
class StageMotion;
class StageText;

class StageClock : public QObject {
    Q_OBJECT
public:
    // Timed by the motion's clock; the time is that of its roll over text; drawn for view, in settings' colours.
    StageClock(const StageMotion &motion, const StageText &text, const QWidget &view, const Stage::Settings &settings);

    // The count and its figure, for what the stage says of itself.
    const CountIn &countIn() const { return m_countIn; }
    bool countingIn() const;
    // The settings' count-in, from now; countedIn at its end.
    void startCountIn();
    void stopCountIn();

    // The time and the progress bar as they stand now, drawn again only where they changed; put
    // away while the settings hide them or the stage is hidden.
    void showTime();
    // The time is drawn again at its next showing (new colours).
    void forgetTime();

    // The pictures as they stand: null when not shown.
    const QImage &countFigure() const { return m_countFigure; }
    const QImage &time() const { return m_time; }
    // What the time's picture shows; empty while it is hidden.
    const QString &timeText() const { return m_timeText; }
    // The progress bar's length as drawn, in pixels; < 0: none.
    int progressWidth() const { return m_progressWidth; }

signals:
    // This part of the (unmirrored) picture changed.
    void repaint(const QRect &picture);
    // The figure counting down changed, or the count stopped.
    void countChanged();
    // The count ran out: the roll may begin.
    void countedIn();

private:
    double now() const;
    void countTick();
    void drawCountFigure(int figure);
    void drawTime(const QString &text);

    const StageMotion &m_motion;
    const StageText &m_text;
    const QWidget &m_view;
    const Stage::Settings &m_settings;
    CountIn m_countIn;
    QImage m_countFigure; // the figure counting down, drawn once for each figure
    QTimer m_countTimer;  // at each change of the figure, not each frame
    QString m_timeText;   // what the time's picture shows
    QImage m_time;        // elapsed and left, drawn once a second when they change
    int m_progressWidth = -1; // the progress bar's length as drawn, in pixels
    QTimer m_timeTimer;
};
