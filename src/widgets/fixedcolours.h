#pragma once
// The colours the layout fixes. A text colour it fixes keeps the ground it was
// chosen against, fixed with it: the style's own light scheme, whatever scheme
// the desktop gives, so that black or blue text never lands on a dark ground.
#include <QColor>

class QWidget;

// control and what it holds drawn in the style's light scheme, its ground filled in.
void fixGround(QWidget *control);
// control's text, in a label or an edit box, in colour (over the ground fixed for it or around it).
void fixTextColour(QWidget *control, const QColor &colour);
