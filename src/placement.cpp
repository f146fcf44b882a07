#include "placement.h"

#include <QComboBox>

void name(QWidget *control, const char *designerName, const QString &accessibleName)
{
    control->setObjectName(designerName);
    control->setAccessibleName(accessibleName);
    // On Linux a combo box is read by its current text; the description keeps its name.
    if (qobject_cast<QComboBox *>(control))
        control->setAccessibleDescription(accessibleName);
}

QLabel *label(QWidget *parent, const char *designerName, const QString &caption, int left, int top, int width,
              int height)
{
    auto *l = place(new QLabel(parent), designerName, QString(), left, top, width, height);
    l->setTextFormat(Qt::PlainText);
    l->setText(caption);
    return l;
}
