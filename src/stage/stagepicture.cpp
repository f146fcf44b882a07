#include "stage/stagepicture.h"

#include "stage/stagetext.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#include <algorithm>

namespace Stage {

namespace {

const QColor kReadingLine(80, 80, 80);
const QColor kValueText(170, 170, 170);

// Each pixel of rect at least as light as grey, channel by channel: what CompositionMode_Lighten
// gives on an opaque picture, which Qt does pixel by pixel on its slowest path, most of a frame's time.
void lighten(QImage &picture, const QRect &rect, const QColor &grey)
{
    const QRect r = rect.intersected(picture.rect());
    const int red = grey.red(), green = grey.green(), blue = grey.blue();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            line[x] = qRgb(std::max(qRed(line[x]), red), std::max(qGreen(line[x]), green), std::max(qBlue(line[x]), blue));
    }
}

// The reading line over what is drawn in target, lightening only: the type stays white, the black
// around it turns dim grey. Straight on the pixels where the painter draws into a picture of
// 0xAARRGGBB pixels (the window's backing store, a grab), else by Qt's own lighten.
void drawReadingLine(QPainter &painter, const QRect &band, const QRect &target)
{
    const QRect part = band.intersected(target);
    if (part.isEmpty())
        return;
    QPaintDevice *device = painter.paintEngine()->paintDevice();
    QImage *pixels = device && device->devType() == QInternal::Image ? static_cast<QImage *>(device) : nullptr;
    const bool xrgb = pixels
        && (pixels->format() == QImage::Format_RGB32 || pixels->format() == QImage::Format_ARGB32_Premultiplied);
    if (xrgb && painter.deviceTransform().type() <= QTransform::TxScale) {
        lighten(*pixels, painter.deviceTransform().mapRect(QRectF(part)).toAlignedRect(), kReadingLine);
        return;
    }
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Lighten);
    painter.fillRect(part, kReadingLine);
    painter.restore();
}

} // namespace

int readingY(QSize size)
{
    return size.height() / 3;
}

QRect valueRect(QSize size)
{
    const int h = std::max(12, size.height() / 30) * 2;
    return QRect(0, size.height() - h, size.width(), h);
}

QRect textRect(QSize size)
{
    return QRect(0, 0, size.width(), valueRect(size).top());
}

QRect qrRect(QSize size, QSize qr)
{
    const int bottom = valueRect(size).top() - valueRect(size).height() / 4;
    return QRect(QPoint((size.width() - qr.width()) / 2, bottom - qr.height()), qr);
}

QTransform mirrorTransform(Mirror mirror, QSize size)
{
    switch (mirror) {
    case Mirror::Horizontal: return QTransform(-1, 0, 0, 1, size.width(), 0);
    case Mirror::Vertical: return QTransform(1, 0, 0, -1, 0, size.height());
    case Mirror::Both: return QTransform(-1, 0, 0, -1, size.width(), size.height());
    case Mirror::None: break;
    }
    return QTransform();
}

bool flipsVertically(Mirror mirror)
{
    return mirror == Mirror::Vertical || mirror == Mirror::Both;
}

void paint(QPainter &painter, const QRegion &region, const StageText &text, const Scene &scene)
{
    const QTransform mirror = mirrorTransform(scene.mirror, scene.size);
    const int y = readingY(scene.size);
    const int originY = y - scene.offset;
    const qreal dpr = painter.device()->devicePixelRatioF();
    const QRect band = mirror.mapRect(QRect(0, y - 1, scene.size.width(), 2));
    // The text stops above the value line's band, which is its own: a message hides no row.
    const QRect value = valueRect(scene.size);
    const QRect textOnScreen = mirror.mapRect(textRect(scene.size));
    const QRect valueOnScreen = mirror.mapRect(value);
    for (const QRect &target : region) {
        painter.setClipRect(target);
        painter.fillRect(target, Qt::black);
        if (const QRect shown = target & textOnScreen; !shown.isEmpty()) {
            const QRect area = mirror.mapRect(shown);
            painter.setClipRect(shown);
            painter.setTransform(mirror);
            text.draw(painter, originY, area.top() - originY, area.bottom() + 1 - originY, dpr);
            if (scene.next && !scene.next->isNull()) {
                const QSizeF size = scene.next->deviceIndependentSize();
                const QRectF at(QPointF((scene.size.width() - size.width()) / 2,
                                        originY + text.map().height() + text.rowHeight()),
                                size);
                if (at.intersects(area))
                    painter.drawImage(at.topLeft(), *scene.next);
            }
            if (scene.qr && !scene.qr->isNull()) {
                const QRect at = qrRect(scene.size, scene.qr->deviceIndependentSize().toSize());
                if (at.intersects(area))
                    painter.drawImage(at.topLeft(), *scene.qr);
            }
            painter.resetTransform();
            painter.setClipRect(target);
        }
        if (!scene.value.isEmpty() && target.intersects(valueOnScreen)) {
            QFont font = scene.font;
            font.setPixelSize(value.height() / 2);
            painter.setFont(font);
            painter.setPen(kValueText);
            painter.setTransform(mirror);
            painter.drawText(value, Qt::AlignCenter, scene.value);
            painter.resetTransform();
        }
        drawReadingLine(painter, band, target);
    }
}

} // namespace Stage
