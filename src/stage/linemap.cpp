/*
 * Turns the rows each file line takes into running pixel heights, and looks places up in them both
 * ways. The constructor and replace() both end in sumTops(), because the lookups need one sum per
 * line plus a last one, the whole height. The pad conversions use no sums, as its lines are
 * equally high.
 */
#include "stage/linemap.h"

#include <algorithm>
#include <cmath>

LineMap::LineMap(std::vector<int> rows, int rowHeight) : m_rows(std::move(rows)), m_rowHeight(std::max(1, rowHeight))
{
    sumTops(0);
}

void LineMap::replace(std::size_t first, std::size_t removed, const std::vector<int> &rows)
{
    first = std::min(first, m_rows.size());
    removed = std::min(removed, m_rows.size() - first);
    m_rows.erase(m_rows.begin() + std::ptrdiff_t(first), m_rows.begin() + std::ptrdiff_t(first + removed));
    m_rows.insert(m_rows.begin() + std::ptrdiff_t(first), rows.begin(), rows.end());
    sumTops(first);
}

// Rows 1, 3, 2 at 10 pixels give 0, 10, 40, 60. Starting at from is enough: its top depends only
// on the lines before it. Counting at least one row a line keeps placeAt() from dividing by zero.
void LineMap::sumTops(std::size_t from)
{
    m_tops.resize(m_rows.size() + 1);
    double y = from == 0 ? 0 : m_tops[from];
    for (std::size_t i = from; i < m_rows.size(); ++i) {
        m_tops[i] = y;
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
    return std::max(0.0, height() - m_rowHeight);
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
