#pragma once
// The one error boundary: every event handler runs through runHandler, which
// ends it at the failing step and shows the default error box. No exception
// may unwind through Qt's own code.
#include <QObject>

#include <functional>

// Returns false when the handler failed (its error has been shown).
bool runHandler(const std::function<void()> &handler);

// Connects a signal to a handler method through the boundary; the signal's
// arguments are not passed on (handlers read what they need themselves), nor
// is a result (a command that says whether it did its work, to its callers).
template <class Source, class Signal, class Window, class Result>
QMetaObject::Connection bindHandler(Source *source, Signal signal, Window *window, Result (Window::*handler)())
{
    return QObject::connect(source, signal, window, [window, handler] { runHandler([&] { (window->*handler)(); }); });
}
