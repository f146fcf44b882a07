#pragma once
// Where a window first opens beside another.
#include <QPoint>
#include <QRect>
#include <QSize>

// Where a window whose outer frame has size `frame` first opens beside the
// window whose outer frame is `anchor`, on a screen whose free area is
// `available`: to its right where the screen has room, else to its left,
// else wherever on the screen it covers least of it; its top level with the
// anchor's, as far as the screen allows. The position is the frame's top left.
QPoint besideWindow(const QRect &anchor, const QSize &frame, const QRect &available);
