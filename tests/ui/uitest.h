#pragma once
// Shared set-up for the widget tests: the program's windows as start-up
// makes them, and a way to act on a modal window once it is open.
#include <QtTest>

#include "application.h"
#include "lyricpad.h"

#include <functional>

namespace UiTest {

inline void initialiseOnce()
{
    static bool done = false;
    if (!done) {
        Application::initialise();
        Application::setTitle("Versidra");
        Application::setHelpFile("versidra.hlp");
        done = true;
    }
}

// The three windows as start-up makes them, with the main window shown.
inline bool startWithMainWindow()
{
    Application::createWindows();
    LSheet->show();
    return QTest::qWaitForWindowExposed(LSheet);
}

// Runs fn on the next modal widget as soon as it is the active window.
template <class W = QWidget>
void whenModal(std::function<void(W *)> fn)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, fn] {
        auto *w = qobject_cast<W *>(QApplication::activeModalWidget());
        if (w && QApplication::activeWindow() == w) {
            poll->stop();
            poll->deleteLater();
            fn(w);
        }
    });
    poll->start();
}

} // namespace UiTest
