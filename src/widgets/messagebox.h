#pragma once
// The program's message boxes: four kinds, three button sets, and the default
// error box that shows every uncaught error. Tests answer the next box
// through answerNext() instead of a person; each box so answered is recorded.
#include <QList>
#include <QString>

#include <functional>

class MessageBox {
public:
    enum class Kind { Warning, Error, Information, Confirmation };
    enum class Buttons { YesNo, Ok, YesNoCancel };
    enum class Result { Ok, Yes, No, Cancel };

    // Shows a modal box centred on the screen and returns the button pressed;
    // Esc presses No (or OK, or Cancel where there is one), closing the box by
    // its frame is Cancel.
    static Result show(Kind kind, const QString &text, Buttons buttons);
    // The default error box: the application title as caption, the message
    // followed by ".", stop icon, OK.
    static void showError(const QString &message);

    static QString caption(Kind kind);

    struct Shown {
        QString caption;
        QString text;
        Kind kind;
        Buttons buttons;
    };
    // Test seam: the queued answer is returned by the next box instead of showing it.
    static void answerNext(Result result);
    // Test seam: the next box is shown, for a test that drives the box itself.
    static void showNext();
    // Test seam: once set, a box that nobody answered or let show is not shown;
    // the handler is told its caption and text, and the box returns Cancel.
    static void whenUnanswered(std::function<void(const QString &what)> handler);
    static QList<Shown> takeShown();
    // Test seam: forgets the queued answers and the boxes recorded.
    static void clearSeam();

private:
    static Result run(const QString &caption, Kind kind, const QString &text, Buttons buttons);
};
