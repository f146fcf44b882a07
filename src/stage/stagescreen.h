#pragma once
// Which screen the stage shows on.
#include <QString>

class QScreen;
class QWidget;

namespace Stage {

// The screen that name stands for: a 1-based number in the order Qt lists
// the screens, or a screen's name; null when there is none.
QScreen *screenNamed(const QString &name);
// The screens there are, as a usage message lists them: "1 DUMMY0, 2 DUMMY1".
QString screenList();
// The screen asked for, if it is there; otherwise the first screen that does
// not hold the centre of mainWindow; with one screen, that one.
QScreen *chooseScreen(const QString &asked, const QWidget *mainWindow);

} // namespace Stage
