/*
 * Shows modal message boxes, or answers for the user from a queue. Calls to show and showError
 * meet in run, which hands an unexpected box to the handler if one is set, takes a queued answer,
 * or opens a MessageBoxDialog. The queue, the record of answered boxes and the handler are shared
 * by all callers.
 */
#include "messagebox.h"

#include "messageboxdialog.h"

#include <QCoreApplication>
#include <QQueue>

#include <optional>

namespace {
QQueue<std::optional<MessageBox::Result>> g_answers; // nothing: show the box
QList<MessageBox::Shown> g_shown;
std::function<void(const QString &)> g_unanswered;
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
    run(QCoreApplication::applicationName().left(63), Kind::Error, message + ".", Buttons::Ok);
}

MessageBox::Result MessageBox::run(const QString &caption, Kind kind, const QString &text, Buttons buttons)
{
    // With a handler set and no answer queued, no box opens: the caller gets Cancel, whichever
    // buttons it asked for.
    if (g_answers.isEmpty() && g_unanswered) {
        g_unanswered(QString("a message box \"%1\" saying \"%2\" opened with no answer queued").arg(caption, text));
        return Result::Cancel;
    }
    // An empty queue and an entry queued by showNext both give nothing here and open the box; the
    // entry is used up by it.
    if (const std::optional<Result> answer = g_answers.isEmpty() ? std::nullopt : g_answers.dequeue()) {
        g_shown.append({caption, text, kind, buttons});
        return *answer;
    }
    MessageBoxDialog box(caption, kind, text, buttons);
    box.exec();
    return box.result();
}

void MessageBox::answerNext(Result result)
{
    g_answers.enqueue(result);
}

void MessageBox::showNext()
{
    g_answers.enqueue(std::nullopt);
}

void MessageBox::whenUnanswered(std::function<void(const QString &what)> handler)
{
    g_unanswered = std::move(handler);
}

QList<MessageBox::Shown> MessageBox::takeShown()
{
    return std::exchange(g_shown, {});
}

void MessageBox::clearSeam()
{
    g_answers.clear();
    g_shown.clear();
}
