/*
 * Names controls for code and for screen readers and builds labels, with label() taking its text
 * handling from plainLabel() and adding only the place.
 */
#include "widgets/controls.h"

#include <QComboBox>

void name(QWidget *control, const char *designerName, const QString &accessibleName)
{
    control->setObjectName(designerName);
    control->setAccessibleName(accessibleName);
    // On Linux a combo box is read by its current text; the description keeps its name.
    if (qobject_cast<QComboBox *>(control))
        control->setAccessibleDescription(accessibleName);
}

QLabel *plainLabel(QWidget *parent, const char *designerName, const QString &caption)
{
    auto *l = new QLabel(parent);
    l->setObjectName(designerName);
    // Qt's default text format guesses from the caption itself, so one that looks like HTML would
    // be drawn as markup.
    l->setTextFormat(Qt::PlainText);
    l->setText(caption);
    return l;
}

QLabel *label(QWidget *parent, const char *designerName, const QString &caption, int left, int top, int width,
              int height)
{
    QLabel *l = plainLabel(parent, designerName, caption);
    l->setGeometry(left, top, width, height);
    return l;
}

void plainFrame(QFrame *frame)
{
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(1);
}
