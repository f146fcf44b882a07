/*
 * Keeps only the end time and whether a count was started; every answer is worked out from the
 * time passed in, so no timer runs here.
 */
#include "core/countin.h"

#include <cmath>

int CountIn::next(int seconds)
{
    for (std::size_t i = 0; i < Steps.size(); ++i)
        if (Steps[i] == seconds)
            return Steps[(i + 1) % Steps.size()];
    return 0;
}

bool CountIn::isStep(int seconds)
{
    for (int step : Steps)
        if (step == seconds)
            return true;
    return false;
}

void CountIn::start(double t, int seconds)
{
    m_started = true;
    m_end = t + (seconds > 0 ? seconds : 0);
}

void CountIn::stop()
{
    m_started = false;
}

bool CountIn::countingAt(double t) const
{
    return m_started && t < m_end;
}

bool CountIn::endedAt(double t) const
{
    // Stays true until stop or a new start.
    return m_started && t >= m_end;
}

int CountIn::figureAt(double t) const
{
    return countingAt(t) ? int(std::ceil(m_end - t)) : 0;
}

// With the end at 13, t = 10.4 shows 3 and the next change is at 13 - 2 = 11.
double CountIn::nextChangeAt(double t) const
{
    if (!countingAt(t))
        return std::numeric_limits<double>::infinity();
    // The figure steps down at each whole second before the end.
    return m_end - (figureAt(t) - 1);
}
