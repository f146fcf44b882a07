#include "core/padglide.h"

#include <algorithm>

void PadGlide::tick(double t, double place, double interval)
{
    if (place == m_to) {
        m_ticking = false;
        return;
    }
    // From where the last glide was going, not where it stands: a tick that came early or late
    // changes no step, so a frame just after a tick moves on as much as any other.
    m_from = m_to;
    m_to = place;
    m_tickTime = t;
    m_interval = interval;
    m_ticking = true;
}

void PadGlide::jump(double place)
{
    // The glide's clock runs on: ticks that keep coming are still waited for.
    m_from = m_to = place;
}

double PadGlide::placeAt(double t) const
{
    if (m_interval <= 0 || t >= m_tickTime + m_interval)
        return m_to;
    return m_from + (m_to - m_from) * std::max(0.0, t - m_tickTime) / m_interval;
}

bool PadGlide::glidingAt(double t) const
{
    const double end = m_tickTime + m_interval;
    return t < end || (m_ticking && t < end + m_interval);
}
