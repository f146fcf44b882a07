#pragma once
// The stage's picture of the pad's text: each file line laid out once, wrapped
// at the stage's width less a margin, every row the same height; laid out
// again only for a change of text, width or type size, and then only the
// lines that changed. A line is laid out when asked for (shaping a long
// text takes a while): until then the map holds an estimate of its rows
// and nothing of it is drawn. Qt draws type this large as outlines, not from its
// glyph cache, at about 5 ms a row: so each glyph is drawn once into a
// picture of its own, each row once from those, and the pictures of the
// rows last drawn are kept.
#include "core/linemap.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QStringList>
#include <QDeadlineTimer>
#include <QTextLayout>

#include <list>
#include <memory>
#include <vector>

class QPainter;
class QRawFont;

class StageText {
public:
    // How the type looks: its colours, weight, the space between rows, the side margins, centred or not.
    struct Look {
        QColor ink = Qt::white;
        QColor paper = Qt::black;
        bool bold = false;
        double spacing = 1.0; // the row over the type, as a share of the usual
        int margins = 5;      // per cent of the width, each side
        bool centred = false;
        bool operator==(const Look &o) const
        {
            return ink == o.ink && paper == o.paper && bold == o.bold && spacing == o.spacing && margins == o.margins
                && centred == o.centred;
        }
    };

    StageText();

    // Every line waits to be laid out and drawn again when the look changes.
    void setLook(const Look &look);
    const Look &look() const { return m_look; }
    // Each side margin, in pixels.
    int margin() const { return m_margin; }

    // The stage's width and its row height; every line waits to be laid out again when either changes.
    void setGeometry(int width, int rowHeight);
    // Lines [first, first + removed) become lines, waiting to be laid out.
    void replace(int first, int removed, const QStringList &lines);
    // Lays out the lines waiting in [first, last), in order, until the deadline (one line at least).
    void layOut(std::size_t first, std::size_t last, QDeadlineTimer deadline = QDeadlineTimer::Forever);

    const LineMap &map() const { return m_map; }
    int rowHeight() const { return m_map.rowHeight(); }
    int lineCount() const { return int(m_lines.size()); }
    // The lines to read: a final empty line, after the text's last line break, is none.
    int readLineCount() const { return int(m_map.readLineCount()); }

    // Draws, in the look's colours, the band [top, bottom) of the text (y from the text's
    // top, whole pixels) across the stage's width, its ground included, with the text's top
    // at originY on the painter, whose device has devicePixelRatio.
    void draw(QPainter &painter, int originY, int top, int bottom, qreal devicePixelRatio) const;

    // How many rows were drawn into pictures, and the bytes of the rows' pictures kept now: for the tests of the cache.
    int rowsDrawn() const { return m_rowsDrawn; }
    std::size_t bytesKept() const;

private:
    struct Line {
        QString text;
        std::unique_ptr<QTextLayout> layout; // none while it waits to be laid out
        mutable std::vector<QImage> rows;    // drawn on first use; null until then
    };
    std::unique_ptr<QTextLayout> layOut(const QString &line) const;
    int estimatedRows(const QString &line) const;
    static int rowsOf(const QTextLayout &layout);
    const QImage &row(const Line &line, int row, qreal devicePixelRatio) const;
    void forget(const Line *line) const;
    void release(const Line &line) const;
    void drawRow(QPainter &painter, const QTextLine &row, QPointF origin) const;
    void markFinalLine();
    // Everything laid out and drawn is forgotten: the type, the width or the look changed.
    void restart();

    QFont m_font;
    Look m_look;
    QTextOption m_option;
    int m_width = 0;
    int m_margin = 0;
    int m_rowHeight = 1;
    double m_charWidth = 1; // the type's average advance, for the estimates
    std::vector<Line> m_lines;
    LineMap m_map;
    // The lines whose rows are drawn, the last used first; a few screens' worth are kept.
    mutable std::list<const Line *> m_drawn;
    std::size_t m_linesKept = 8;
    mutable std::vector<QImage> m_spare; // pictures of rows no longer kept, to draw new rows on
    mutable int m_rowsDrawn = 0;
    // Each glyph's picture, in the ink with its coverage as alpha, and where it sits from the pen.
    struct Glyph {
        QImage picture;
        QPointF offset;
        bool byQt = false; // no coverage to be had (a colour glyph): drawn as Qt draws it
    };
    const Glyph &glyph(const QRawFont &font, quint32 index, int quarter) const;
    // By face, then by glyph and quarter pixel.
    mutable QHash<QString, QHash<quint64, Glyph>> m_glyphs;
};
