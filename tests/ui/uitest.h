#pragma once
// Shared set-up for the widget tests: the program's windows as start-up
// makes them, and a way to act on a modal window once it is open.
#include <QtTest>

#include "app/application.h"
#include "widgets/filedialog.h"
#include "mainwindow/mainwindow.h"
#include "widgets/messagebox.h"

#include <functional>

namespace UiTest {

// A box or dialog that opens with nobody to answer it fails the running case
// at once, naming the box; the program goes on as if it had been closed.
inline void failUnanswered(const QString &what)
{
    QTest::qFail(qPrintable(what), __FILE__, __LINE__);
}

inline void initialiseOnce()
{
    static bool done = false;
    if (!done) {
        Application::initialise();
        MessageBox::whenUnanswered(failUnanswered);
        FileDialog::whenUnanswered(failUnanswered);
        done = true;
    }
}

// The program's own start-up (title, help file, the three windows), with the main window shown.
inline bool startWithMainWindow()
{
    Application::startUp();
    LSheet->show();
    return QTest::qWaitForWindowExposed(LSheet);
}

// Ends a case: the windows go, and the seams forget what they held, so that a
// failing case cannot fail the next. Returns the boxes that nobody took.
inline QList<MessageBox::Shown> endCase()
{
    Application::destroyWindows();
    const QList<MessageBox::Shown> left = MessageBox::takeShown();
    MessageBox::clearSeam();
    FileDialog::clearSeam();
    return left;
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
