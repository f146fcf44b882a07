#include "widgets/tabfocus.h"

#include <QEvent>
#include <QKeyEvent>

namespace TabFocus {

namespace {

bool g_tabPressed = false;
const QObject *g_tabbedInto = nullptr;

} // namespace

void see(const QObject *watched, const QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: // comes first, also for a key that ends up a shortcut
    case QEvent::KeyPress: {
        const int key = static_cast<const QKeyEvent *>(event)->key();
        g_tabPressed = key == Qt::Key_Tab || key == Qt::Key_Backtab;
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        g_tabPressed = false;
        break;
    case QEvent::FocusIn: // the one a Tab press causes comes while the press is handled
        g_tabbedInto = g_tabPressed ? watched : nullptr;
        g_tabPressed = false;
        break;
    default:
        break;
    }
}

bool cameByTab(const QObject *widget)
{
    return widget == g_tabbedInto;
}

} // namespace TabFocus
