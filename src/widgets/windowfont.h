#pragma once
// The fonts the windows are drawn in, asked for by the design's family names.
#include <QFont>

// The family at a pixel size. Where a design family is not installed, the font
// is its stand-in of the same metrics (Liberation), named as such.
QFont windowFont(const QString &family, int pixels);
