#include "widgets/placement.h"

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

QPoint besideWindow(const QRect &anchor, const QSize &frame, const QRect &available)
{
    const int lowest = qMax(available.left(), available.right() + 1 - frame.width());
    const int top = qBound(available.top(), anchor.top(), qMax(available.top(), available.bottom() + 1 - frame.height()));
    const int right = anchor.right() + 1, left = anchor.left() - frame.width();
    if (right <= lowest)
        return {right, top};
    if (left >= available.left())
        return {left, top};
    // No room on either side: the end of the screen where it covers less of the anchor, the right on a tie.
    const auto covered = [&](int x) { return qMax(0, qMin(x + frame.width(), right) - qMax(x, anchor.left())); };
    return {covered(lowest) <= covered(available.left()) ? lowest : available.left(), top};
}
