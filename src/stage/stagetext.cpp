#include "stage/stagetext.h"

#include <QPainter>

#include <algorithm>

StageText::StageText() : m_map({}, 1)
{
    m_font.setFamily("Sans Serif");
    m_font.setStyleHint(QFont::SansSerif);
    m_option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere); // a long word wraps too: nothing is cut
}

void StageText::setGeometry(int width, int rowHeight)
{
    if (width == m_width && rowHeight == m_rowHeight)
        return;
    m_width = width;
    m_rowHeight = rowHeight;
    m_margin = std::max(8, width / 20);
    // The type fills most of the row; what is left is the space between rows.
    m_font.setPixelSize(std::max(1, rowHeight * 3 / 4));
    std::vector<int> rows;
    rows.reserve(m_layouts.size());
    for (auto &layout : m_layouts) {
        layout = layOut(layout->text());
        rows.push_back(rowsOf(*layout));
    }
    m_map = LineMap(std::move(rows), rowHeight);
}

void StageText::replace(int first, int removed, const QStringList &lines)
{
    first = std::clamp(first, 0, lineCount());
    removed = std::clamp(removed, 0, lineCount() - first);
    std::vector<std::unique_ptr<QTextLayout>> made;
    std::vector<int> rows;
    for (const QString &line : lines) {
        made.push_back(layOut(line));
        rows.push_back(rowsOf(*made.back()));
    }
    m_layouts.erase(m_layouts.begin() + first, m_layouts.begin() + first + removed);
    m_layouts.insert(m_layouts.begin() + first, std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
    m_map.replace(std::size_t(first), std::size_t(removed), rows);
}

std::unique_ptr<QTextLayout> StageText::layOut(const QString &line) const
{
    auto layout = std::make_unique<QTextLayout>(line, m_font);
    layout->setTextOption(m_option);
    layout->setCacheEnabled(true);
    const int rowHeight = m_rowHeight;
    const double width = std::max(1, m_width - 2 * m_margin);
    layout->beginLayout();
    for (int row = 0;; ++row) {
        QTextLine textLine = layout->createLine();
        if (!textLine.isValid())
            break;
        textLine.setLineWidth(width);
        // Each row exactly rowHeight apart, the type centred in it.
        textLine.setPosition(QPointF(m_margin, row * rowHeight + (rowHeight - textLine.height()) / 2));
    }
    layout->endLayout();
    return layout;
}

int StageText::rowsOf(const QTextLayout &layout)
{
    return std::max(1, layout.lineCount());
}

void StageText::draw(QPainter &painter, double originY, double top, double bottom) const
{
    if (m_layouts.empty() || bottom <= top)
        return;
    painter.setPen(Qt::white);
    painter.setFont(m_font);
    const LineMap::Place first = m_map.placeAt(top);
    for (std::size_t line = first.line; line < m_layouts.size(); ++line) {
        const double lineTop = m_map.top(line);
        if (lineTop >= bottom)
            break;
        const QRectF clip(0, originY + top, m_width, bottom - top); // on the painter, as the position
        m_layouts[line]->draw(&painter, QPointF(0, originY + lineTop), {}, clip);
    }
}
