#include "activationwatch.h"

#include <QGuiApplication>
#include <QWidget>

ActivationWatch::ActivationWatch(QWidget *window) : QObject(window), m_window(window)
{
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &ActivationWatch::focusWindowChanged);
}

void ActivationWatch::focusWindowChanged(QWindow *w)
{
    // Null means another program took the focus; popups are menus and lists.
    if (!w || (w->flags() & Qt::Popup) == Qt::Popup)
        return;
    QWindow *me = m_window->windowHandle();
    const bool returning = m_lastModal && m_lastReturnsTo == me;
    if (w == me && m_last != me && !returning)
        emit activated();
    const bool modal = w->modality() != Qt::NonModal;
    // A modal window returns to the window it was opened from; focus coming
    // back to it from a box it opened in turn does not change that.
    if (modal && !(m_lastModal && m_lastReturnsTo == w)) {
        if (!m_returnTo.contains(w))
            connect(w, &QObject::destroyed, this, [this, w] { m_returnTo.remove(w); });
        m_returnTo.insert(w, m_last);
    }
    m_lastReturnsTo = modal ? m_returnTo.value(w) : nullptr;
    m_last = w;
    m_lastModal = modal;
}
