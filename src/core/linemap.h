#pragma once
// Where the pad's lines fall in the stage's wrapped layout. The pad shows
// every file line at a fixed height, the stage wraps a long one over several
// rows: a place is a file line and a fraction of it, the same on both.
// A line's rows may be an estimate until it is laid out: the stage lays out
// first what shows, the rest after.
#include <cstddef>
#include <utility>
#include <vector>

class LineMap {
public:
    // A place in the text: line 0 is the first file line; fraction in [0, 1).
    struct Place {
        std::size_t line = 0;
        double fraction = 0;
        bool operator==(const Place &o) const { return line == o.line && fraction == o.fraction; }
    };

    // rows: how many wrapped rows each file line takes on the stage (an empty line takes one;
    // no lines at all, before there is a text, take none);
    // rowHeight: the height of a row in pixels.
    LineMap(std::vector<int> rows, int rowHeight);

    // Another layout of one run of lines: lines [first, first + removed) become these rows,
    // estimated ones when they are not laid out yet.
    void replace(std::size_t first, std::size_t removed, const std::vector<int> &rows, bool estimated = false);

    std::size_t lineCount() const { return m_rows.size(); }
    int rowHeight() const { return m_rowHeight; }
    // The stage's y of a line's first row, from the top of the text.
    double top(std::size_t line) const;
    // The whole text's height on the stage.
    double height() const;
    // The farthest the stage goes: the last row to read at the reading line.
    double end() const;
    // A text that ends with a line break has an empty line after it, which
    // shows but is no line to read: the roll ends on the line before it.
    void setFinalLineUnread(bool unread) { m_finalLineUnread = unread; }
    // The lines to read: all but such a final empty line.
    std::size_t readLineCount() const { return m_rows.size() - (m_finalLineUnread && m_rows.size() > 1 ? 1 : 0); }

    // A place and the stage's y, both ways; a y past the text is its last row's place.
    double yOf(Place place) const;
    Place placeAt(double y) const;

    // The lines that meet the band [top, bottom) of the text: [first, last).
    std::pair<std::size_t, std::size_t> linesMeeting(double top, double bottom) const;
    bool estimated(std::size_t line) const { return m_estimated[line]; }
    bool anyEstimated(std::size_t first, std::size_t last) const;
    std::size_t estimatedCount() const { return m_estimatedCount; }
    // The next line to lay out: the first estimated one from line on, else the first of all
    // (a roll goes down); lineCount() when every line is laid out.
    std::size_t nextEstimated(std::size_t line) const;

    // A place and the pad's position, both ways (lineHeight pixels per file line).
    static Place placeOfPad(double padPosition, int lineHeight);
    static double padOf(Place place, int lineHeight);

private:
    std::vector<int> m_rows;
    std::vector<double> m_tops; // the y of each line, and the height after the last
    std::vector<bool> m_estimated;
    std::size_t m_estimatedCount = 0;
    int m_rowHeight;
    bool m_finalLineUnread = false;
    void sumTops(std::size_t from);
};
