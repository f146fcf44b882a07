#pragma once
// The marks of the line being read: a small solid triangle in each margin,
// pointing in, at the middle of the row at the reading line, in the type's
// colour. Each is a picture drawn once for a size and colour and then only
// copied, so a frame that repaints them costs no drawing of shapes; the pair
// is exactly symmetric, so that a mirrored stage shows the same marks turned over.
#include <QColor>
#include <QImage>
#include <QRect>
#include <QTransform>

#include <utility>

class QPainter;

namespace Stage {

class ReadingMarks {
public:
    // Where the two marks stand on the unmirrored picture of a stage of width, for the row
    // from rowTop of rowHeight, with side margins of margin pixels: [0] the left one, [1] the right.
    static std::pair<QRect, QRect> places(int width, int rowTop, int rowHeight, int margin);
    // How wide a column at each side holds nothing but the marks and the ground, for rows of
    // rowHeight and margins of margin pixels: it stands still while the text rolls, and a frame
    // need not draw the marks again. None where a margin too narrow puts the marks at the text.
    static int standing(int rowHeight, int margin);

    // Draws the marks where they meet target (on the screen) through mirror, on a device of devicePixelRatio.
    void draw(QPainter &painter, const QRect &target, const QTransform &mirror, const std::pair<QRect, QRect> &places,
              const QColor &colour, qreal devicePixelRatio) const;

private:
    // The mark pointing right (for a left margin) or left, made on first use at this size and colour.
    const QImage &picture(bool pointingRight, QSize size, const QColor &colour, qreal devicePixelRatio) const;

    struct Made {
        QImage picture;
        QColor colour;
    };
    mutable Made m_right, m_left;
};

} // namespace Stage
