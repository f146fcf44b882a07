#include "stage/stagetext.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <cmath>

StageText::StageText() : m_map({}, 1)
{
    // A face the program brings with it, so that the stage sets its lines alike on every
    // machine: "Sans Serif" is whatever fontconfig finds first (Nimbus Sans, wider, beside
    // Ghostscript's fonts).
    m_font.setFamily("Liberation Sans");
    m_font.setStyleHint(QFont::SansSerif);
    m_option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere); // a long word wraps too: nothing is cut
}

namespace {
// The pictures kept: about 24 MB, some three screens' worth of full-width rows whatever the type size.
constexpr double kBytesKept = 24e6;
} // namespace

void StageText::setGeometry(int width, int rowHeight)
{
    if (width == m_width && rowHeight == m_rowHeight)
        return;
    m_width = width;
    m_rowHeight = rowHeight;
    restart();
}

void StageText::setLook(const Look &look)
{
    if (look == m_look)
        return;
    m_look = look;
    restart();
}

void StageText::restart()
{
    m_margin = m_width * std::clamp(m_look.margins, 0, 50) / 100;
    // The type fills most of the row; what is left is the space between rows, more of it as the spacing grows.
    m_font.setPixelSize(std::max(1, int(m_rowHeight * 3 / 4 / std::max(1.0, m_look.spacing))));
    m_font.setBold(m_look.bold);
    m_drawn.clear();
    m_spare.clear();
    m_glyphs.clear();
    m_linesKept = std::max<std::size_t>(8, std::size_t(kBytesKept / (4.0 * std::max(1, m_width) * m_rowHeight)));
    m_charWidth = std::max(1.0, QFontMetricsF(m_font).averageCharWidth());
    std::vector<int> rows;
    rows.reserve(m_lines.size());
    for (Line &line : m_lines) {
        line.layout.reset();
        line.rows.clear();
        rows.push_back(estimatedRows(line.text));
    }
    m_map = LineMap({}, m_rowHeight);
    m_map.replace(0, 0, rows, true);
    markFinalLine();
}

void StageText::replace(int first, int removed, const QStringList &lines)
{
    first = std::clamp(first, 0, lineCount());
    removed = std::clamp(removed, 0, lineCount() - first);
    std::vector<Line> made;
    std::vector<int> rows;
    for (const QString &text : lines) {
        made.push_back({text, nullptr, {}});
        rows.push_back(estimatedRows(text));
    }
    for (int i = first; i < first + removed; ++i)
        forget(&m_lines[std::size_t(i)]);
    // The lines after the change move in the vector, their pictures with them: the kept list follows them.
    std::vector<std::ptrdiff_t> kept;
    for (const Line *line : m_drawn)
        kept.push_back(line - m_lines.data());
    m_lines.erase(m_lines.begin() + first, m_lines.begin() + first + removed);
    m_lines.insert(m_lines.begin() + first, std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
    m_drawn.clear();
    const std::ptrdiff_t shift = std::ptrdiff_t(lines.size()) - removed;
    for (std::ptrdiff_t i : kept)
        m_drawn.push_back(&m_lines[std::size_t(i < first ? i : i + shift)]);
    m_map.replace(std::size_t(first), std::size_t(removed), rows, true);
    markFinalLine();
}

void StageText::layOut(std::size_t first, std::size_t last, QDeadlineTimer deadline)
{
    last = std::min(last, m_lines.size());
    std::vector<int> rows;
    for (std::size_t i = first; i < last && (rows.empty() || !deadline.hasExpired()); ++i) {
        Line &line = m_lines[i];
        if (!line.layout) {
            line.layout = layOut(line.text);
            line.rows.resize(std::size_t(rowsOf(*line.layout)));
        }
        rows.push_back(int(line.rows.size()));
    }
    m_map.replace(first, rows.size(), rows); // once for the run: each change sums the tops after it
}

// From the type's average advance: most lines are short, and one row is right for them.
void StageText::markFinalLine()
{
    m_map.setFinalLineUnread(m_lines.size() > 1 && m_lines.back().text.isEmpty());
}

int StageText::estimatedRows(const QString &line) const
{
    return std::max(1, int(std::ceil(line.size() * m_charWidth / std::max(1, m_width - 2 * m_margin))));
}

std::unique_ptr<QTextLayout> StageText::layOut(const QString &text) const
{
    auto layout = std::make_unique<QTextLayout>(text, m_font);
    // Each line goes the way its own script does: a Hebrew or Arabic line from the right margin.
    QTextOption option = m_option;
    const bool rightToLeft = text.isRightToLeft();
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    if (m_look.centred)
        option.setAlignment(Qt::AlignHCenter);
    else
        option.setAlignment((rightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute);
    layout->setTextOption(option);
    const double width = std::max(1, m_width - 2 * m_margin);
    layout->beginLayout();
    for (int row = 0;; ++row) {
        QTextLine textLine = layout->createLine();
        if (!textLine.isValid())
            break;
        textLine.setLineWidth(width);
        // Each row exactly rowHeight apart, the type centred in it on a whole pixel.
        textLine.setPosition(QPointF(m_margin, row * m_rowHeight + std::floor((m_rowHeight - textLine.height()) / 2)));
    }
    layout->endLayout();
    return layout;
}

int StageText::rowsOf(const QTextLayout &layout)
{
    return std::max(1, layout.lineCount());
}

void StageText::forget(const Line *line) const
{
    m_drawn.remove(line);
    release(*line);
}

// A line's pictures go back to be drawn over again: a new picture of a row's size each time
// a line comes into view is fresh memory from the system, a page fault for each of its pages.
// As many are kept as rows' pictures are, so that a whole new text (the next song) is drawn
// on those the last one gave back.
void StageText::release(const Line &line) const
{
    for (QImage &picture : line.rows) {
        if (picture.width() == m_width * picture.devicePixelRatio() && m_spare.size() < m_linesKept)
            m_spare.push_back(std::move(picture));
        picture = QImage();
    }
}

std::size_t StageText::bytesKept() const
{
    std::size_t bytes = 0;
    for (const Line &line : m_lines)
        for (const QImage &picture : line.rows)
            bytes += std::size_t(picture.sizeInBytes());
    return bytes;
}

const QImage &StageText::row(const Line &line, int row, qreal devicePixelRatio) const
{
    // Most calls are for one of the last lines used (a frame draws at the reading line and at an edge):
    // found near the front and moved there, no node made or freed.
    const auto kept = std::find(m_drawn.begin(), m_drawn.end(), &line);
    if (kept == m_drawn.end())
        m_drawn.push_front(&line);
    else if (kept != m_drawn.begin())
        m_drawn.splice(m_drawn.begin(), m_drawn, kept);
    while (m_drawn.size() > m_linesKept) {
        const Line *oldest = m_drawn.back();
        m_drawn.pop_back();
        release(*oldest);
    }
    QImage &picture = line.rows[std::size_t(row)];
    if (picture.isNull() || picture.devicePixelRatio() != devicePixelRatio) {
        // A row of type as wide as the stage, from those given back where there is one; an empty
        // row a single pixel, the strip around it is the ground already.
        const bool hasText = row < line.layout->lineCount();
        const QSize size = QSize(hasText ? m_width : 1, m_rowHeight) * devicePixelRatio;
        const auto spare = std::find_if(m_spare.begin(), m_spare.end(), [&](const QImage &p) {
            return p.size() == size && p.devicePixelRatio() == devicePixelRatio;
        });
        if (spare != m_spare.end()) {
            picture = std::move(*spare);
            m_spare.erase(spare);
        } else {
            picture = QImage(size, QImage::Format_RGB32);
            picture.setDevicePixelRatio(devicePixelRatio);
        }
        picture.fill(m_look.paper);
        QPainter p(&picture);
        p.setPen(m_look.ink);
        p.setFont(m_font);
        if (hasText)
            drawRow(p, line.layout->lineAt(row), QPointF(0, -row * m_rowHeight));
        ++m_rowsDrawn;
    }
    return picture;
}

const StageText::Glyph &StageText::glyph(const QRawFont &font, quint32 index, int quarter) const
{
    QHash<quint64, Glyph> &face = m_glyphs[font.familyName() + ' ' + font.styleName()];
    const quint64 key = quint64(index) << 2 | quint64(quarter);
    auto found = face.constFind(key);
    if (found != face.constEnd())
        return *found;
    Glyph made;
    const QImage coverage = font.alphaMapForGlyph(index, QRawFont::PixelAntialiasing, QTransform::fromTranslate(quarter / 4.0, 0))
                                .convertToFormat(QImage::Format_Alpha8);
    const QRectF bounds = font.boundingRect(index);
    if (!coverage.isNull()) {
        made.picture = QImage(coverage.size(), QImage::Format_ARGB32_Premultiplied);
        const int red = m_look.ink.red(), green = m_look.ink.green(), blue = m_look.ink.blue();
        for (int y = 0; y < coverage.height(); ++y) {
            const uchar *from = coverage.constScanLine(y);
            QRgb *to = reinterpret_cast<QRgb *>(made.picture.scanLine(y));
            for (int x = 0; x < coverage.width(); ++x) // the ink's colour, premultiplied by the coverage
                to[x] = qRgba(red * from[x] / 255, green * from[x] / 255, blue * from[x] / 255, from[x]);
        }
        made.offset = bounds.topLeft();
    } else {
        made.byQt = !bounds.isEmpty(); // else a space: nothing to draw
    }
    return *face.insert(key, made);
}

void StageText::drawRow(QPainter &painter, const QTextLine &row, QPointF origin) const
{
    for (const QGlyphRun &run : row.glyphRuns()) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const QPointF at = positions[i] + origin;
            const int quarter = int((at.x() - std::floor(at.x())) * 4);
            const Glyph &g = glyph(font, glyphs[i], quarter);
            if (g.byQt) {
                QGlyphRun one = run;
                one.setGlyphIndexes({glyphs[i]});
                one.setPositions({positions[i]});
                painter.setPen(m_look.ink);
                painter.drawGlyphRun(origin, one);
            } else if (!g.picture.isNull()) {
                painter.drawImage(QPointF(std::floor(at.x()) + g.offset.x(), at.y() + g.offset.y()).toPoint(), g.picture);
            }
        }
    }
}

void StageText::draw(QPainter &painter, int originY, int top, int bottom, qreal devicePixelRatio) const
{
    // A row of type is a picture with its ground: only what no such picture covers is filled.
    int covered = top;
    const auto groundTo = [&](int y) {
        if (y > covered)
            painter.fillRect(QRect(0, originY + covered, m_width, y - covered), m_look.paper);
        covered = std::max(covered, y);
    };
    for (std::size_t i = m_lines.empty() ? 0 : m_map.placeAt(top).line; i < m_lines.size(); ++i) {
        const int lineTop = int(m_map.top(i));
        if (lineTop >= bottom)
            break;
        const Line &line = m_lines[i];
        // A line still waiting to be laid out has no rows yet: nothing of it is drawn.
        for (int r = 0; r < int(line.rows.size()); ++r) {
            const int rowTop = lineTop + r * m_rowHeight;
            const int from = std::max(top, rowTop), to = std::min(bottom, rowTop + m_rowHeight);
            if (from >= to)
                continue;
            const QImage &picture = row(line, r, devicePixelRatio);
            if (picture.width() < m_width * devicePixelRatio)
                continue; // an empty row: the ground
            groundTo(from);
            const QRect part(0, int((from - rowTop) * devicePixelRatio), picture.width(),
                             int((to - from) * devicePixelRatio));
            painter.drawImage(QRectF(0, originY + from, picture.width() / devicePixelRatio, to - from), picture, part);
            covered = to;
        }
    }
    groundTo(bottom);
}
