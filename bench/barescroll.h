#pragma once
// The floor under the stage's rolls: a bare full-screen Qt window, black,
// scrolled by a few pixels each frame at the screen's pace, painting (in
// black) only what the stage paints each frame, the strip that comes into view
// and a band at a third of its height. No text, no rules: what Qt and the X
// server cost for such frames, to set beside the stage in the same run.
#include <QElapsedTimer>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cmath>

class BareScroll : public QWidget {
public:
    explicit BareScroll(int pixelsAFrame) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_step(pixelsAFrame)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        m_frames.setTimerType(Qt::PreciseTimer);
        m_frames.setSingleShot(true);
        connect(&m_frames, &QTimer::timeout, this, &BareScroll::frame);
    }

    void start()
    {
        showFullScreen();
        m_clock.start();
        m_next = 0;
        frame();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        for (const QRect &r : event->region())
            p.fillRect(r, Qt::black);
    }

private:
    void frame()
    {
        scroll(0, -m_step);
        repaint(QRect(0, height() / 3 - 1 - m_step, width(), 2 + m_step));
        // On the screen's 60 Hz grid, as the stage's frames are.
        const double t = m_clock.nsecsElapsed() / 1e9;
        m_next = std::max(m_next + 1 / 60.0, t + 1 / 120.0);
        m_frames.start(std::max(1, int(std::ceil((m_next - t) * 1000))));
    }

    int m_step;
    QElapsedTimer m_clock;
    double m_next = 0;
    QTimer m_frames;
};
