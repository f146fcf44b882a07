#pragma once
// Where the pad's lines fall in the stage's wrapped layout. The pad shows
// every file line at a fixed height, the stage wraps a long one over several
// rows: a place is a file line and a fraction of it, the same on both.
#include <cstddef>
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

    // Another layout of one run of lines: lines [first, first + removed) become these rows.
    void replace(std::size_t first, std::size_t removed, const std::vector<int> &rows);

    std::size_t lineCount() const { return m_rows.size(); }
    int rowHeight() const { return m_rowHeight; }
    // The stage's y of a line's first row, from the top of the text.
    double top(std::size_t line) const;
    // The whole text's height on the stage.
    double height() const;
    // The farthest the stage goes: the last row at the reading line.
    double end() const;

    // A place and the stage's y, both ways; a y past the text is its last row's place.
    double yOf(Place place) const;
    Place placeAt(double y) const;

    // A place and the pad's position, both ways (lineHeight pixels per file line).
    static Place placeOfPad(double padPosition, int lineHeight);
    static double padOf(Place place, int lineHeight);

private:
    std::vector<int> m_rows;
    std::vector<double> m_tops; // the y of each line, and the height after the last
    int m_rowHeight;
    void sumTops(std::size_t from);
};
