#include "stage/stageframes.h"

#include <algorithm>
#include <cmath>

StageFrames::StageFrames(QObject *parent) : QObject(parent)
{
    m_clock.start();
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &StageFrames::due);
}

void StageFrames::setRefreshRate(qreal hz)
{
    m_period = 1 / (hz >= 30 && hz <= 240 ? hz : 60);
}

void StageFrames::wake()
{
    if (m_timer.isActive() && m_timer.remainingTime() <= std::ceil(m_period * 1000))
        return;
    m_next = now() + m_period;
    at(m_next);
}

void StageFrames::next(double t, double notBefore)
{
    // A timer of whole milliseconds would drift off the screen's grid; a frame that came late
    // starts the grid again from now.
    m_next = std::max(m_next + m_period, t + m_period / 2);
    at(std::max(m_next, notBefore));
}

void StageFrames::at(double t)
{
    m_timer.start(std::max(1, int(std::ceil((t - now()) * 1000))));
}
