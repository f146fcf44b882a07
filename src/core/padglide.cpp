#include "core/padglide.h"

#include <algorithm>

void PadGlide::tick(double t, double place, double interval, double runOutTo)
{
    if (place == m_padAt) {
        // The roll's end: on at the pace of its last step, once, and only going down.
        const double pace = m_interval > 0 ? (m_to - m_from) / m_interval : 0;
        if (m_ticking && pace > 0 && runOutTo > m_to) {
            m_from = placeAt(t);
            m_to = runOutTo;
            m_tickTime = t;
            m_interval = (m_to - m_from) / pace;
        }
        m_ticking = false;
        return;
    }
    m_padAt = place;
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
    m_from = m_to = m_padAt = place;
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

double PadGlide::paceAt(double t) const
{
    return glidingAt(t) && m_interval > 0 ? (m_to - m_from) / m_interval : 0;
}
