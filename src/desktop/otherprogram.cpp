#include "desktop/otherprogram.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace OtherProgram {

namespace {
constexpr char kMark[] = "standsForAnotherProgram";
} // namespace

void mark(QWidget *window)
{
    window->setProperty(kMark, true);
}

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
    return top->property(kMark).toBool();
}

} // namespace OtherProgram
