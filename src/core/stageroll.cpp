/*
 * Works out the roll's place on demand from an anchor (a time and a place) and the speed since
 * then, so asking changes nothing. Before pace, row height, end or place changes, the seconds
 * rolled so far are banked and the anchor moves to t, so that the past keeps its old speed. A time
 * before the anchor counts as the anchor's own.
 */
#include "core/stageroll.h"

#include <algorithm>
#include <cmath>
#include <limits>

StageRoll::StageRoll(int rowHeight, double end) : m_rowHeight(std::max(1, rowHeight)), m_end(std::max(0.0, end)) {}

double StageRoll::speed() const
{
    return double(m_pace) * m_rowHeight / 60.0;
}

double StageRoll::positionAt(double t) const
{
    if (!m_rolling)
        return m_anchorY;
    return std::min(m_end, m_anchorY + std::max(0.0, t - m_anchorTime) * speed());
}

bool StageRoll::rollingAt(double t) const
{
    return m_rolling && positionAt(t) < m_end;
}

double StageRoll::nextPixelAt(double t) const
{
    if (!rollingAt(t))
        return std::numeric_limits<double>::infinity();
    // At 10.2 the boundary is 10.5; with 30-pixel rows at 20 lines a minute, 10 pixels a second,
    // that is 0.03 seconds away.
    const double boundary = std::floor(positionAt(t) + 0.5) + 0.5; // where lround steps to the next pixel
    return std::max(t, m_anchorTime) + (boundary - positionAt(t)) / speed();
}

double StageRoll::rolledSinceAnchor(double t) const
{
    if (!m_rolling)
        return 0;
    // Capped by the time needed to reach the end: with 50 pixels left at 10 a second, 8 seconds
    // count as 5.
    return std::min(std::max(0.0, t - m_anchorTime), std::max(0.0, m_end - m_anchorY) / speed());
}

double StageRoll::rolledSecondsAt(double t) const
{
    return m_rolled + rolledSinceAnchor(t);
}

void StageRoll::accrue(double t)
{
    m_rolled += rolledSinceAnchor(t);
}

void StageRoll::resetRolled(double t)
{
    anchor(t);
    m_rolled = 0;
}

void StageRoll::anchor(double t)
{
    // Must come before the anchor moves, or the seconds since the old one are lost.
    accrue(t);
    m_anchorY = positionAt(t);
    m_anchorTime = t;
    if (m_anchorY >= m_end)
        m_rolling = false;
}

void StageRoll::start(double t)
{
    anchor(t);
    m_rolling = m_anchorY < m_end;
}

void StageRoll::pause(double t)
{
    anchor(t);
    m_rolling = false;
}

void StageRoll::toggle(double t)
{
    if (rollingAt(t))
        pause(t);
    else
        start(t);
}

void StageRoll::setPace(double t, int linesPerMinute)
{
    anchor(t);
    m_pace = std::clamp(linesPerMinute, MinPace, MaxPace);
}

int StageRoll::nextPace(int pace)
{
    // Rounding alone would stick at low paces: 3 gives 3.3, so 3 again, and the added line makes
    // it 4; 50 goes to 55.
    return std::clamp(std::max(pace + 1, int(std::lround(pace * 1.1))), MinPace, MaxPace);
}

int StageRoll::previousPace(int pace)
{
    return std::clamp(std::min(pace - 1, int(std::lround(pace / 1.1))), MinPace, MaxPace);
}

void StageRoll::moveTo(double t, double y)
{
    // Asked while the old anchor still stands: a roll already at its end stays stopped when moved
    // back up.
    const bool rolling = rollingAt(t);
    accrue(t);
    m_anchorTime = t;
    m_anchorY = std::clamp(y, 0.0, m_end);
    m_rolling = rolling && m_anchorY < m_end;
}

void StageRoll::page(double t, int pages, double pageHeight)
{
    moveTo(t, positionAt(t) + pages * pageHeight);
}

void StageRoll::home(double t)
{
    moveTo(t, 0);
}

void StageRoll::padRollStarted(double t)
{
    pause(t);
}

void StageRoll::setRowHeight(double t, int rowHeight)
{
    anchor(t);
    m_rowHeight = std::max(1, rowHeight);
}


void StageRoll::laidOut(double t, double y, double end)
{
    // Both at once: the old end must not cut the new place short, nor the new end the old place.
    const bool rolling = rollingAt(t);
    accrue(t);
    m_end = std::max(0.0, end);
    m_anchorTime = t;
    m_anchorY = std::clamp(y, 0.0, m_end);
    m_rolling = rolling && m_anchorY < m_end;
}
