#include "otherprogram.h"

#include "helpviewer.h"
#include "stage/stagewindow.h"

#include <QApplication>
#include <QWindow>

namespace OtherProgram {

bool holds(const QObject *windowOrWidget)
{
    // A display hands a key's shortcut check to the window first, and focus
    // changes arrive as windows: find the widget the window belongs to.
    const QWidget *widget = qobject_cast<const QWidget *>(windowOrWidget);
    if (const auto *window = qobject_cast<const QWindow *>(windowOrWidget)) {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->windowHandle() == window)
                widget = w;
    }
    if (!widget)
        return false;
    const QWidget *top = widget->window();
    return qobject_cast<const HelpViewer *>(top) || qobject_cast<const StageWindow *>(top);
}

} // namespace OtherProgram
