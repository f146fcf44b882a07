#pragma once
// Which widget the last Tab or Shift+Tab key press gave the focus to. Qt gives
// the same focus reason when the control with the focus is disabled or hidden
// and the focus moves on by itself (resuming the roll disables "Lyric"); only
// a key press is the user's Tab. The application's one event filter shows
// every event here (desktop/inputrouting.h).
class QEvent;
class QObject;

namespace TabFocus {

void see(const QObject *watched, const QEvent *event);

// Whether widget's focus came by the user's Tab press; only compared, never used.
bool cameByTab(const QObject *widget);

} // namespace TabFocus
