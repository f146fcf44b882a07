/*
 * Decides what one pedal press does, checking both ends of the set before unsaved edits.
 */
#include "core/setpedal.h"

SetPedal::Move SetPedal::press(double t, int step, int current, int count, bool unsavedEdits)
{
    const int title = current < 0 ? (step > 0 ? 0 : -1) : current + step;
    if (title < 0)
        return {Move::Kind::AtFirst};
    if (title >= count)
        return {Move::Kind::AtLast};
    // Only a repeat in the same direction within ConfirmSeconds passes; otherwise the warning
    // starts anew.
    if (unsavedEdits && !(step == m_warnedStep && t - m_warnedAt <= ConfirmSeconds)) {
        m_warnedAt = t;
        m_warnedStep = step;
        return {Move::Kind::UnsavedEdits};
    }
    m_warnedAt = -std::numeric_limits<double>::infinity();
    return {Move::Kind::Go, title};
}
