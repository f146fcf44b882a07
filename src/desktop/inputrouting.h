#pragma once
// The program's one application-wide event filter, installed by the
// application once its windows are made. Its key rules, for the main window's
// menu and the push buttons:
// - the menu's shortcut keys reach the menu from every window, over the
//   focused editor's own Ctrl+C/X/V/A, except while a modal box is open;
// - Alt+letter presses a push button of the window before the menu bar is
//   looked at, and a bare letter does the same while a push button has the focus;
// - Enter presses the focused push button;
// - none of them acts in the help window or the stage, which keep their own keys.
// Every event it leaves to its receiver is shown to the Tab watch (widgets/tabfocus.h).
#include <QKeySequence>
#include <QList>
#include <QObject>

class QAbstractButton;

class InputRouting : public QObject {
public:
    InputRouting(QList<QKeySequence> menuKeys, QObject *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Whether a key rule took the event.
    bool routeKey(QObject *watched, QEvent *event);
    static QAbstractButton *buttonFor(QWidget *window, const QKeySequence &key);
    QList<QKeySequence> m_menuKeys;
};
