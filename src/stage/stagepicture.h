#pragma once
// What the stage shows, drawn straight into its window: the text white on
// black, the reading line across it, the value line at the bottom, the whole
// turned through the mirror. Only the rectangles asked for are drawn, each on
// its own: after a scroll they are a few rows at the reading line and at an
// edge, far apart, and their bounding rectangle is most of the screen.
#include "stage/stagesettings.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <QTransform>

class QPainter;
class QRegion;
class StageText;

namespace Stage {

// The stage's picture at one moment, in the unmirrored picture's coordinates.
struct Scene {
    QSize size;
    int offset = 0;        // pixels from the text's top to the reading line
    Mirror mirror = Mirror::None;
    QString value;         // the value line, empty when it does not show
    QFont font;            // the value line's face; its size goes with the stage's
    const QImage *next = nullptr; // what comes after the song, below its last line after a row's gap
    const QImage *qr = nullptr;   // the band view's address, while the value line says where to join
};

// Where the reading line is: a third of the way down.
int readingY(QSize size);
// The band at the bottom where the value line shows: the stage's lower margin, where no text is.
QRect valueRect(QSize size);
// Where the text shows: all above that band.
QRect textRect(QSize size);
// Where a QR code of qr's size shows: across the middle, just above the value line's band.
QRect qrRect(QSize size, QSize qr);
// From the unmirrored picture to the screen, and back: each mirror is its own inverse.
QTransform mirrorTransform(Mirror mirror, QSize size);
bool flipsVertically(Mirror mirror);

// Draws region (screen coordinates) of the scene onto painter, a painter on the stage itself.
void paint(QPainter &painter, const QRegion &region, const StageText &text, const Scene &scene);

} // namespace Stage
