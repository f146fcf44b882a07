#pragma once
// What the stage shows, drawn straight into its window: the text in its
// colours, the reading line across it and its marks in the margins, the
// value line at the bottom, the count-in and the time, the whole turned
// through the mirror. Only the rectangles asked for are drawn, each on
// its own: after a scroll they are a few rows at the reading line and at an
// edge, far apart, and their bounding rectangle is most of the screen.
#include "stage/stagemarks.h"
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
    double reading = 1 / 3.0;      // where the reading line is, down the height
    Colours colours = Colours::WhiteOnBlack;
    const ReadingMarks *marks = nullptr; // the marks of the line being read, in the margins
    const QImage *count = nullptr;       // the count-in's figure, over the text's middle; null: none
    const QImage *time = nullptr;        // the time, small, in the lower band's right corner; null: none
    double progress = -1;                // how far along, as a thin bar along the bottom edge; < 0: none
    const QImage *qr = nullptr;   // the band view's address, while the value line says where to join
};

// Where the reading line is: that share of the way down.
int readingY(QSize size, double reading);
// The band at the bottom where the value line shows: the stage's lower margin, where no text is.
QRect valueRect(QSize size);
// Where the text shows: all above that band.
QRect textRect(QSize size);
// Where the text rolls, for rows of rowHeight and margins of margin pixels: the text's band but
// for the columns at its sides that hold only the marks and the ground, which stand still.
QRect rollingRect(QSize size, int rowHeight, int margin);
// Where the count-in's figure of size shows: in the middle of the text.
QRect countRect(QSize stage, QSize figure);
// Where the time of size shows: the lower band's right corner; the progress bar, along its bottom edge.
QRect timeRect(QSize stage, QSize time);
QRect progressRect(QSize stage);
// The contrast of two colours, as the ratio of their relative luminances (1 to 21).
double contrast(const QColor &a, const QColor &b);
// Where a QR code of qr's size shows: across the middle, just above the value line's band.
QRect qrRect(QSize size, QSize qr);
// From the unmirrored picture to the screen, and back: each mirror is its own inverse.
QTransform mirrorTransform(Mirror mirror, QSize size);
bool flipsVertically(Mirror mirror);

// The ink faded towards the ground by share (1: the ink itself): for what is not the song.
QColor dimInk(Colours colours, double share);

// Draws region (screen coordinates) of the scene onto painter, a painter on the stage itself.
void paint(QPainter &painter, const QRegion &region, const StageText &text, const Scene &scene);

} // namespace Stage
