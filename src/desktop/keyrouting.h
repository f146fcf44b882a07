#pragma once
// Application-wide key rules of the main window's menu and push buttons:
// - the menu's shortcut keys reach the menu from every window, over the
//   focused editor's own Ctrl+C/X/V/A, except while a modal box is open;
// - Alt+letter presses a push button of the window before the menu bar is
//   looked at, and a bare letter does the same while a push button has the focus;
// - Enter presses the focused push button;
// - none of them acts in the help window or the stage, which keep their own keys.
#include <QKeySequence>
#include <QList>
#include <QObject>

class QAbstractButton;

class KeyRouting : public QObject {
public:
    KeyRouting(QList<QKeySequence> menuKeys, QObject *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QAbstractButton *buttonFor(QWidget *window, const QKeySequence &key);
    QList<QKeySequence> m_menuKeys;
};
