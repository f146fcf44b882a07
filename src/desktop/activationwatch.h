#pragma once
// Tells when a window of the program is activated from another of its
// windows (or shown the first time), but not when a modal box, file dialog
// or menu closes and hands the focus back. A modal window, and every box or
// dialog opened from it or straight after it, returns the focus to the window
// that had it before the first of them opened: if the window manager gives
// the focus to another window of ours, it is handed on to that one.
// The help window stands for another program: focus in it is focus outside.
#include <QObject>

class QWidget;
class QWindow;

class ActivationWatch : public QObject {
    Q_OBJECT
public:
    explicit ActivationWatch(QWidget *window);

    // For a moment the focus stays in window: a window manager that gives it
    // to a window of ours shown just now is overruled, and no handler runs.
    static void keepFocusIn(QWidget *window);

signals:
    void activated();

private:
    void arrived(QWindow *window, bool fromAnotherWindow);
    QWidget *m_window;
};
