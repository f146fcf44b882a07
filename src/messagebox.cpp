#include "messagebox.h"

#include "messageboxdialog.h"

#include <QCoreApplication>
#include <QQueue>

namespace {
QQueue<MessageBox::Result> g_answers;
QList<MessageBox::Shown> g_shown;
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
    if (!g_answers.isEmpty()) {
        g_shown.append({caption, text, kind, buttons});
        return g_answers.dequeue();
    }
    MessageBoxDialog box(caption, kind, text, buttons);
    box.exec();
    return box.result();
}

void MessageBox::answerNext(Result result)
{
    g_answers.enqueue(result);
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
