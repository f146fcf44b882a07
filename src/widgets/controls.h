#pragma once
// Making a window's controls where the layout draws them, each with its
// designer name and an accessible name in words.
#include <QFrame>
#include <QLabel>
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

// A label of plain text (user data is never read as markup), not yet placed.
QLabel *plainLabel(QWidget *parent, const char *designerName, const QString &caption);

// A plain-text label placed so; its accessible name is its text, so that it
// follows the text.
QLabel *label(QWidget *parent, const char *designerName, const QString &caption, int left, int top, int width,
              int height);

// A one-pixel plain box around a list, as the sheet's lists are drawn.
void plainFrame(QFrame *frame);
