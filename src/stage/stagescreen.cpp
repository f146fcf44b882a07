/*
 * Finds the stage's screen among those Qt lists at the moment of the call: the one asked for by
 * number or name, else one away from the main window.
 */
#include "stage/stagescreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace Stage {

QScreen *screenNamed(const QString &name)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    bool isNumber = false;
    const int number = name.toInt(&isNumber);
    // Text that reads as a number is not looked up among the names: "3" with two screens gives
    // null.
    if (isNumber)
        return number >= 1 && number <= screens.size() ? screens[number - 1] : nullptr;
    for (QScreen *s : screens)
        if (s->name() == name)
            return s;
    return nullptr;
}

QString screenList()
{
    QStringList listed;
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i)
        listed << QString("%1 %2").arg(i + 1).arg(screens[i]->name());
    return listed.join(", ");
}

QScreen *chooseScreen(const QString &asked, const QWidget *mainWindow)
{
    if (QScreen *s = asked.isEmpty() ? nullptr : screenNamed(asked))
        return s;
    // Without a main window the centre is (0, 0), so a screen holding that point is passed over.
    const QPoint centre = mainWindow ? mainWindow->frameGeometry().center() : QPoint();
    for (QScreen *s : QGuiApplication::screens())
        if (!s->geometry().contains(centre))
            return s;
    return mainWindow && mainWindow->screen() ? mainWindow->screen() : QGuiApplication::primaryScreen();
}

} // namespace Stage
