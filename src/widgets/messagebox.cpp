/*
 * Both ways to open a box end in run(), which first asks one program-wide queue for an answer and
 * opens a real modal dialog only when it gets none. The remaining functions, caption() aside,
 * fill, read or empty that queue.
 */
#include "widgets/messagebox.h"

#include "widgets/messageboxdialog.h"
#include "widgets/nextanswer.h"

#include <QCoreApplication>

namespace {
NextAnswer<MessageBox::Result, MessageBox::Shown> g_seam;
} // namespace

QString MessageBox::caption(Kind kind)
{
    switch (kind) {
    case Kind::Warning: return "Warning";
    case Kind::Error: return "Error";
    case Kind::Information: return "Information";
    case Kind::Confirmation: return "Confirm";
    }
    return QString();
}

MessageBox::Result MessageBox::show(Kind kind, const QString &text, Buttons buttons)
{
    return run(caption(kind), kind, text, buttons);
}

void MessageBox::showError(const QString &message)
{
    // The caption is cut to at most 63 characters; a message "Disk full" is shown as "Disk full.".
    run(QCoreApplication::applicationName().left(63), Kind::Error, message + ".", Buttons::Ok);
}

MessageBox::Result MessageBox::run(const QString &caption, Kind kind, const QString &text, Buttons buttons)
{
    const QString what = QString("a message box \"%1\" saying \"%2\" opened with no answer queued").arg(caption, text);
    // An entry queued by showNext() also comes back empty, so that box opens and is not recorded.
    if (const std::optional<Result> answer = g_seam.take(what, {caption, text, kind, buttons}, Result::Cancel))
        return *answer;
    MessageBoxDialog box(caption, kind, text, buttons);
    box.exec();
    return box.result();
}

void MessageBox::answerNext(Result result)
{
    g_seam.answer(result);
}

void MessageBox::showNext()
{
    g_seam.show();
}

void MessageBox::whenUnanswered(std::function<void(const QString &what)> handler)
{
    g_seam.whenUnanswered(std::move(handler));
}

QList<MessageBox::Shown> MessageBox::takeShown()
{
    return g_seam.takeShown();
}

// The handler given to whenUnanswered() stays set.
void MessageBox::clearSeam()
{
    g_seam.clear();
}
