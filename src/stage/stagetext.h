#pragma once
// The stage's picture of the pad's text: each file line laid out once, wrapped
// at the stage's width less a margin, every row the same height; laid out
// again only for a change of text, width or type size, and then only the
// lines that changed.
#include "stage/linemap.h"

#include <QFont>
#include <QStringList>
#include <QTextLayout>

#include <memory>
#include <vector>

class QPainter;

class StageText {
public:
    StageText();

    // The stage's width and its row height; lays everything out again when either changes.
    void setGeometry(int width, int rowHeight);
    // Lines [first, first + removed) become lines.
    void replace(int first, int removed, const QStringList &lines);

    const LineMap &map() const { return m_map; }
    int rowHeight() const { return m_map.rowHeight(); }
    int lineCount() const { return int(m_layouts.size()); }

    // Draws, white on the black the caller has filled, the rows that meet the
    // band [top, bottom) of the text (y from the text's top), with the text's
    // top at originY on the painter.
    void draw(QPainter &painter, double originY, double top, double bottom) const;

private:
    std::unique_ptr<QTextLayout> layOut(const QString &line) const;
    static int rowsOf(const QTextLayout &layout);

    QFont m_font;
    QTextOption m_option;
    int m_width = 0;
    int m_margin = 0;
    int m_rowHeight = 1;
    std::vector<std::unique_ptr<QTextLayout>> m_layouts;
    LineMap m_map;
};
