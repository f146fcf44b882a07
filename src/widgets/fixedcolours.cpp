#include "widgets/fixedcolours.h"

#include <QPalette>
#include <QStyle>
#include <QWidget>

void fixGround(QWidget *control)
{
    // Every role set, so a later change of the desktop's scheme passes it by.
    control->setPalette(control->style()->standardPalette());
    control->setAutoFillBackground(true);
}

void fixTextColour(QWidget *control, const QColor &colour)
{
    QPalette p = control->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::Text, colour);
    control->setPalette(p);
}
