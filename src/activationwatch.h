#pragma once
// Tells when a window of the program is activated from another of its
// windows (or shown the first time), but not when a modal box, file dialog
// or menu it opened closes and hands the focus back.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWindow>

class QWidget;

class ActivationWatch : public QObject {
    Q_OBJECT
public:
    explicit ActivationWatch(QWidget *window);

signals:
    void activated();

private:
    void focusWindowChanged(QWindow *window);

    QWidget *m_window;
    QPointer<QWindow> m_last;       // the last focused window that was no popup
    bool m_lastModal = false;
    QPointer<QWindow> m_lastReturnsTo; // for a modal one: the window active when it opened
    QHash<QWindow *, QPointer<QWindow>> m_returnTo;
};
