#pragma once
// Button glyphs: each picture holds the normal image and, beside it, the
// image for the disabled button; its bottom-left pixel's colour is transparent.
#include <QIcon>

QIcon glyphIcon(const QString &name);
QIcon programIcon();
