#pragma once
// Button glyphs: each picture holds the normal image and, beside it, the
// image for the disabled button; its bottom-left pixel's colour is transparent.
// Also the program's icon and the about box's fish.
#include <QIcon>
#include <QPixmap>

QIcon glyphIcon(const QString &name);
QIcon programIcon();
QPixmap fishPicture();
