#pragma once
// A QR code of a short text (the band view's address), black modules on white
// with the quiet zone of four modules around them, each module a whole number
// of pixels: sharp to a phone's camera across a room.
#include <QImage>
#include <QString>

namespace Stage {

// At most side pixels square (device-independent) on a screen of devicePixelRatio;
// a null picture when the text does not fit a QR code.
QImage qrPicture(const QString &text, int side, qreal devicePixelRatio);

} // namespace Stage
