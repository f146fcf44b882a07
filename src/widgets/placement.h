#pragma once
// Placing a window's controls where the layout draws them, each with its
// designer name and an accessible name in words.
#include <QLabel>
#include <QRect>
#include <QString>
#include <QWidget>

void name(QWidget *control, const char *designerName, const QString &accessibleName);

template <class W>
W *place(W *control, const char *designerName, const QString &accessibleName, int left, int top, int width, int height)
{
    name(control, designerName, accessibleName);
    control->setGeometry(left, top, width, height);
    return control;
}

// A label of plain text (user data is never read as markup); its
// accessible name is its text, so that it follows the text.
QLabel *label(QWidget *parent, const char *designerName, const QString &caption, int left, int top, int width,
              int height);

// Where a window whose outer frame has size `frame` first opens beside the
// window whose outer frame is `anchor`, on a screen whose free area is
// `available`: to its right where the screen has room, else to its left,
// else wherever on the screen it covers least of it; its top level with the
// anchor's, as far as the screen allows. The position is the frame's top left.
QPoint besideWindow(const QRect &anchor, const QSize &frame, const QRect &available);
