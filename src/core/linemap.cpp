/*
 * Turns wrapped row counts into running tops, one per line plus the total height, and answers the
 * stage's position queries from them by lookup or binary search. Each change of rows has to end in
 * sumTops, since the queries rely on m_tops having one entry more than m_rows and rising strictly.
 * Row counts and estimate flags stay matched index for index.
 */
#include "core/linemap.h"

#include <algorithm>
#include <cmath>

// m_estimated takes its size from m_rows, already filled because it is declared first; rows has
// been moved from by then.
LineMap::LineMap(std::vector<int> rows, int rowHeight)
    : m_rows(std::move(rows)), m_estimated(m_rows.size(), false), m_rowHeight(std::max(1, rowHeight))
{
    sumTops(0);
}

void LineMap::replace(std::size_t first, std::size_t removed, const std::vector<int> &rows, bool estimated)
{
    first = std::min(first, m_rows.size());
    removed = std::min(removed, m_rows.size() - first);
    const auto from = std::ptrdiff_t(first), to = std::ptrdiff_t(first + removed);
    // Counted before the erase, while the flags that leave are still there.
    m_estimatedCount -= std::size_t(std::count(m_estimated.begin() + from, m_estimated.begin() + to, true));
    m_rows.erase(m_rows.begin() + from, m_rows.begin() + to);
    m_rows.insert(m_rows.begin() + from, rows.begin(), rows.end());
    m_estimated.erase(m_estimated.begin() + from, m_estimated.begin() + to);
    m_estimated.insert(m_estimated.begin() + from, rows.size(), estimated);
    if (estimated)
        m_estimatedCount += rows.size();
    // Tops up to first depend only on the lines before it, so they still hold.
    sumTops(first);
}

std::pair<std::size_t, std::size_t> LineMap::linesMeeting(double top, double bottom) const
{
    if (m_rows.empty() || bottom <= top)
        return {0, 0};
    // From the line that holds top to the last whose top is above bottom.
    const auto tops = m_tops.end() - 1;
    const auto first = std::max(m_tops.begin() + 1, std::upper_bound(m_tops.begin(), tops, top)) - 1;
    const auto last = std::lower_bound(first, tops, bottom);
    return {std::size_t(first - m_tops.begin()), std::size_t(std::max(last, first + 1) - m_tops.begin())};
}

bool LineMap::anyEstimated(std::size_t first, std::size_t last) const
{
    last = std::min(last, m_rows.size());
    return first < last
        && std::find(m_estimated.begin() + std::ptrdiff_t(first), m_estimated.begin() + std::ptrdiff_t(last), true)
        != m_estimated.begin() + std::ptrdiff_t(last);
}

std::size_t LineMap::nextEstimated(std::size_t line) const
{
    if (m_estimatedCount == 0)
        return m_rows.size();
    const auto from = m_estimated.begin() + std::ptrdiff_t(std::min(line, m_rows.size()));
    const auto after = std::find(from, m_estimated.end(), true);
    return std::size_t((after != m_estimated.end() ? after : std::find(m_estimated.begin(), from, true))
                       - m_estimated.begin());
}

void LineMap::sumTops(std::size_t from)
{
    m_tops.resize(m_rows.size() + 1);
    double y = from == 0 ? 0 : m_tops[from];
    for (std::size_t i = from; i < m_rows.size(); ++i) {
        m_tops[i] = y;
        // A count below 1 takes one row, so no line has zero height for placeAt to divide by.
        y += double(std::max(1, m_rows[i])) * m_rowHeight;
    }
    m_tops[m_rows.size()] = y;
}

double LineMap::top(std::size_t line) const
{
    return m_tops[std::min(line, m_rows.size())];
}

double LineMap::height() const
{
    return m_tops.back();
}

double LineMap::end() const
{
    return std::max(0.0, top(readLineCount()) - m_rowHeight);
}

double LineMap::yOf(Place place) const
{
    if (place.line >= m_rows.size())
        return end();
    const double lineHeight = top(place.line + 1) - top(place.line);
    return std::min(end(), top(place.line) + place.fraction * lineHeight);
}

LineMap::Place LineMap::placeAt(double y) const
{
    if (m_rows.empty())
        return {};
    y = std::clamp(y, 0.0, end());
    // The last line whose top is at or above y.
    const auto after = std::upper_bound(m_tops.begin(), m_tops.end() - 1, y);
    const std::size_t line = std::size_t(after - m_tops.begin()) - 1;
    const double lineHeight = top(line + 1) - top(line);
    return {line, (y - top(line)) / lineHeight};
}

LineMap::Place LineMap::placeOfPad(double padPosition, int lineHeight)
{
    const double lines = std::max(0.0, padPosition) / lineHeight;
    const double whole = std::floor(lines);
    return {std::size_t(whole), lines - whole};
}

double LineMap::padOf(Place place, int lineHeight)
{
    return (double(place.line) + place.fraction) * lineHeight;
}
