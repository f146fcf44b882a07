#include "stage/stagemarks.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cstring>

namespace Stage {

std::pair<QRect, QRect> ReadingMarks::places(int width, int rowTop, int rowHeight, int margin)
{
    const int height = std::clamp(rowHeight / 3, 6, 64);
    const int across = std::max(4, height * 3 / 4);
    // In the middle of the margin; in a margin too narrow for it, at the very edge.
    const int x = margin >= across + 4 ? (margin - across) / 2 : 1;
    const int y = rowTop + (rowHeight - height) / 2;
    return {QRect(x, y, across, height), QRect(width - x - across, y, across, height)};
}

int ReadingMarks::standing(int rowHeight, int margin)
{
    // Out to the mark's inner edge: what a glyph reaches past its margin still rolls with it.
    const int edge = places(2 * margin, 0, rowHeight, margin).first.right() + 1;
    return edge < margin ? edge : 0;
}

const QImage &ReadingMarks::picture(bool pointingRight, QSize size, const QColor &colour, qreal devicePixelRatio) const
{
    Made &made = pointingRight ? m_right : m_left;
    const QSize pixels = size * devicePixelRatio;
    if (made.picture.size() == pixels && made.picture.devicePixelRatio() == devicePixelRatio && made.colour == colour)
        return made.picture;
    QImage right(pixels, QImage::Format_ARGB32_Premultiplied);
    right.fill(Qt::transparent);
    {
        QPainter p(&right);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(pixels.width(), pixels.height() / 2.0), QPointF(0, pixels.height())}));
    }
    // The lower half the upper one turned over, pixel for pixel: the same mark whichever way up.
    for (int y = 0; y < pixels.height() / 2; ++y)
        std::memcpy(right.scanLine(pixels.height() - 1 - y), right.constScanLine(y), std::size_t(right.bytesPerLine()));
    made.picture = pointingRight ? right : right.mirrored(true, false);
    made.picture.setDevicePixelRatio(devicePixelRatio);
    made.colour = colour;
    return made.picture;
}

void ReadingMarks::draw(QPainter &painter, const QRect &target, const QTransform &mirror,
                        const std::pair<QRect, QRect> &places, const QColor &colour, qreal devicePixelRatio) const
{
    for (const QRect &place : {places.first, places.second}) {
        const QRect shown = mirror.mapRect(place);
        if (!shown.intersects(target))
            continue;
        // Which way it points on the screen: inwards from whichever side the mirror put it on.
        const bool onTheLeft = shown.center().x() < mirror.mapRect(places.first.united(places.second)).center().x();
        painter.save();
        painter.setClipRect(target, Qt::IntersectClip);
        painter.drawImage(shown.topLeft(), picture(onTheLeft, shown.size(), colour, devicePixelRatio));
        painter.restore();
    }
}

} // namespace Stage
