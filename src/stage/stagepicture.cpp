#include "stage/stagepicture.h"

#include "stage/stagetext.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace Stage {

namespace {

// The reading line's grey: at least 3:1 against the ground, as a graphical mark must be
// (118 on black is 4.6:1; 140 on white 3.4:1).
QColor readingLineColour(Colours colours)
{
    return lightPaper(colours) ? QColor(140, 140, 140) : QColor(118, 118, 118);
}

// Between the ink and the ground: dimmer type for what is not the song.
QColor between(const QColor &ink, const QColor &paper, double share)
{
    return QColor::fromRgbF(float(ink.redF() * share + paper.redF() * (1 - share)),
                            float(ink.greenF() * share + paper.greenF() * (1 - share)),
                            float(ink.blueF() * share + paper.blueF() * (1 - share)));
}

// Each pixel of rect at least as light as grey (or, on a light ground, at least as dark), channel by
// channel: what CompositionMode_Lighten (Darken) gives on an opaque picture, which Qt does pixel by
// pixel on its slowest path, most of a frame's time.
void towards(QImage &picture, const QRect &rect, const QColor &grey, bool darken)
{
    const QRect r = rect.intersected(picture.rect());
    const int red = grey.red(), green = grey.green(), blue = grey.blue();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            line[x] = darken ? qRgb(std::min(qRed(line[x]), red), std::min(qGreen(line[x]), green), std::min(qBlue(line[x]), blue))
                             : qRgb(std::max(qRed(line[x]), red), std::max(qGreen(line[x]), green), std::max(qBlue(line[x]), blue));
    }
}

// The reading line over what is drawn in target, away from the ground only: the type keeps its
// colour, the ground around it turns grey. Straight on the pixels where the painter draws into a
// picture of 0xAARRGGBB pixels (the window's backing store, a grab), else by Qt's own modes.
void drawReadingLine(QPainter &painter, const QRect &band, const QRect &target, Colours colours)
{
    const QColor grey = readingLineColour(colours);
    const bool darken = lightPaper(colours);
    const QRect part = band.intersected(target);
    if (part.isEmpty())
        return;
    QPaintDevice *device = painter.paintEngine()->paintDevice();
    QImage *pixels = device && device->devType() == QInternal::Image ? static_cast<QImage *>(device) : nullptr;
    const bool xrgb = pixels
        && (pixels->format() == QImage::Format_RGB32 || pixels->format() == QImage::Format_ARGB32_Premultiplied);
    if (xrgb && painter.deviceTransform().type() <= QTransform::TxScale) {
        towards(*pixels, painter.deviceTransform().mapRect(QRectF(part)).toAlignedRect(), grey, darken);
        return;
    }
    painter.save();
    painter.setCompositionMode(darken ? QPainter::CompositionMode_Darken : QPainter::CompositionMode_Lighten);
    painter.fillRect(part, grey);
    painter.restore();
}

} // namespace

int readingY(QSize size, double reading)
{
    return int(size.height() * reading);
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

QRect rollingRect(QSize size, int rowHeight, int margin)
{
    const int standing = ReadingMarks::standing(rowHeight, margin);
    return textRect(size).adjusted(standing, 0, -standing, 0);
}

QRect countRect(QSize stage, QSize figure)
{
    const QRect text = textRect(stage);
    return QRect(text.center() - QPoint(figure.width() / 2, figure.height() / 2), figure);
}

QRect timeRect(QSize stage, QSize time)
{
    const QRect band = valueRect(stage);
    return QRect(band.right() + 1 - time.width() - band.height() / 4, band.top() + (band.height() - time.height()) / 2,
                 time.width(), time.height());
}

QRect progressRect(QSize stage)
{
    const int thickness = std::max(2, stage.height() / 200);
    return QRect(0, stage.height() - thickness, stage.width(), thickness);
}

double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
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
    const int y = readingY(scene.size, scene.reading);
    const int originY = y - scene.offset;
    const qreal dpr = painter.device()->devicePixelRatioF();
    const QRect band = mirror.mapRect(QRect(0, y - 1, scene.size.width(), 2));
    const QColor ink = Stage::ink(scene.colours), ground = Stage::paper(scene.colours);
    const auto marks = ReadingMarks::places(scene.size.width(), y, text.rowHeight(), text.margin());
    // The text stops above the value line's band, which is its own: a message hides no row.
    const QRect value = valueRect(scene.size);
    const QRect textOnScreen = mirror.mapRect(textRect(scene.size));
    const QRect valueOnScreen = mirror.mapRect(value);
    // Drawn over what is below it, where it meets target, through the mirror.
    const auto overlay = [&](const QRect &target, const QImage *picture, const QRect &at) {
        if (picture && !picture->isNull() && mirror.mapRect(at).intersects(target)) {
            painter.setTransform(mirror);
            painter.drawImage(at.topLeft(), *picture);
            painter.resetTransform();
        }
    };
    const QRect rollingOnScreen = mirror.mapRect(rollingRect(scene.size, text.rowHeight(), text.margin()));
    for (const QRect &target : region) {
        painter.setClipRect(target);
        const QRect shown = target & textOnScreen;
        if (!rollingOnScreen.contains(target)) // else the text draws its ground
            painter.fillRect(target, ground);
        // What rolls is clipped to where it rolls: nothing of it is left behind in the still margins.
        if (const QRect rolling = shown & rollingOnScreen; !rolling.isEmpty()) {
            const QRect area = mirror.mapRect(rolling);
            if (rolling != target) // a frame's strips are inside it: no clip to set and set back
                painter.setClipRect(rolling);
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
            if (scene.count)
                overlay(rolling, scene.count, countRect(scene.size, scene.count->deviceIndependentSize().toSize()));
            if (rolling != target)
                painter.setClipRect(target);
        }
        if (scene.marks && !shown.isEmpty())
            scene.marks->draw(painter, shown, mirror, marks, ink, dpr);
        if (target.intersects(valueOnScreen)) {
            if (!scene.value.isEmpty()) {
                QFont font = scene.font;
                font.setPixelSize(value.height() / 2);
                painter.setFont(font);
                painter.setPen(between(ink, ground, 2 / 3.0));
                painter.setTransform(mirror);
                painter.drawText(value, Qt::AlignCenter, scene.value);
                painter.resetTransform();
            }
            if (scene.time)
                overlay(target, scene.time, timeRect(scene.size, scene.time->deviceIndependentSize().toSize()));
            if (scene.progress >= 0) {
                QRect bar = progressRect(scene.size);
                bar.setWidth(int(std::lround(bar.width() * std::clamp(scene.progress, 0.0, 1.0))));
                painter.fillRect(mirror.mapRect(bar) & target, between(ink, ground, 0.6));
            }
        }
        drawReadingLine(painter, band, target, scene.colours);
    }
}

// The colour of what is not the song (the next title, the value line, the time), on the ground.
QColor dimInk(Colours colours, double share)
{
    return between(ink(colours), paper(colours), share);
}

} // namespace Stage
