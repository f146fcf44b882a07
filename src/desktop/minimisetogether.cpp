/*
 * Follows the main window's state changes and hides or shows the companion to match.
 * m_hiddenWithMain links the two halves: it is set only when a visible companion is hidden here,
 * so one that was already hidden stays hidden on restore.
 */
#include "desktop/minimisetogether.h"

#include "desktop/activationwatch.h"

#include <QEvent>
#include <QWidget>

MinimiseTogether::MinimiseTogether(QWidget *mainWindow, QWidget *companion)
    : QObject(mainWindow), m_main(mainWindow), m_companion(companion)
{
    mainWindow->installEventFilter(this);
}

bool MinimiseTogether::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_main && event->type() == QEvent::WindowStateChange && m_companion) {
        if (m_main->isMinimized() && m_companion->isVisible()) {
            m_companion->hide();
            m_hiddenWithMain = true;
        } else if (!m_main->isMinimized() && m_hiddenWithMain) {
            m_hiddenWithMain = false;
            // The restored main window keeps the focus, also where the window manager
            // focuses every window it maps.
            ActivationWatch::keepFocusIn(m_main);
            // The attribute is set for this one show() only, so that it does not affect later
            // ones.
            m_companion->setAttribute(Qt::WA_ShowWithoutActivating, true);
            m_companion->show();
            m_companion->setAttribute(Qt::WA_ShowWithoutActivating, false);
        }
    }
    return QObject::eventFilter(watched, event);
}
