#include "widgets/placement.h"

#include <QtGlobal>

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
