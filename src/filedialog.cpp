/*
 * Builds the file dialogs and runs them, or answers in their place from a queue. run() prepares
 * the dialog and then takes one of three ways: it reports a dialog without an answer to the
 * handler, uses the next queued answer, or shows the dialog. Queue, handler and the recorded
 * titles and starts are shared by all dialogs, while each dialog's own settings live in its
 * dynamic properties, which useDefaults() and useLyricSuffix() switch.
 */
#include "filedialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QQueue>

namespace FileDialog {

namespace {
QQueue<std::optional<QString>> g_answers; // nothing: show the dialog
QStringList g_titles;
QStringList g_starts;
std::function<void(const QString &)> g_unanswered;
const QString kTextFilter = "Text (*.txt)";
const QStringList kFilters{"Lyric DB (*.ldb)", "Lyric (*.lyr)", kTextFilter, "All files (*)"};
} // namespace

QFileDialog *create(QWidget *owner, const char *name, Kind kind, const QString &defaultSuffix)
{
    auto *dialog = new QFileDialog(owner);
    dialog->setObjectName(name);
    // Qt's own dialog is needed, because run() looks up its file name edit and its completers,
    // which a native dialog does not offer.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setNameFilters(kFilters);
    dialog->setDefaultSuffix(defaultSuffix);
    dialog->setProperty("suffixAtStart", defaultSuffix);
    dialog->setAcceptMode(kind == Kind::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setProperty("defaultTitle", dialog->windowTitle());
    // The suffix follows the filter only after useLyricSuffix(): the text filter gives txt, every
    // other one lyr. An unset property reads as false, so a new dialog keeps its default suffix.
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog, [dialog](const QString &filter) {
        if (dialog->property("lyricSuffix").toBool())
            dialog->setDefaultSuffix(filter == kTextFilter ? "txt" : "lyr");
    });
    return dialog;
}

void useDefaults(QFileDialog *dialog)
{
    dialog->setWindowTitle(dialog->property("defaultTitle").toString());
    dialog->setProperty("lyricSuffix", false);
    dialog->setDefaultSuffix(dialog->property("suffixAtStart").toString());
}

void useLyricSuffix(QFileDialog *dialog)
{
    dialog->setProperty("lyricSuffix", true);
    dialog->setDefaultSuffix("lyr");
}

std::optional<QString> run(QFileDialog *dialog, const QString &startAt)
{
    dialog->selectNameFilter(kFilters.first());
    const QFileInfo start(startAt);
    // For /songs/a.ldb the directory becomes /songs and the name offered a.ldb; an empty start
    // means the current directory.
    dialog->setDirectory(startAt.isEmpty() ? QDir::currentPath() : start.absolutePath());
    // selectFile() leaves a name from the last use in place when given none.
    auto *name = dialog->findChild<QLineEdit *>("fileNameEdit");
    name->clear();
    dialog->selectFile(start.fileName());
    const QString offered = dialog->directory().absolutePath() + "/" + name->text();
    if (g_answers.isEmpty() && g_unanswered) {
        g_unanswered(QString("a file dialog \"%1\" offering \"%2\" opened with no answer queued")
                         .arg(dialog->windowTitle(), offered));
        return std::nullopt;
    }
    // A queued nothing is used up here but fails the condition, so the dialog is shown. An empty
    // string stands for a cancelled dialog, and a relative name is completed from the current
    // directory.
    if (const std::optional<QString> answer = g_answers.isEmpty() ? std::nullopt : g_answers.dequeue()) {
        g_titles << dialog->windowTitle();
        g_starts << offered;
        return answer->isEmpty() ? std::nullopt : std::optional<QString>(QDir::current().absoluteFilePath(*answer));
    }
    const int result = dialog->exec();
    // Return on a completed name closes the dialog but not the completer's
    // list, which would keep the keyboard from the program's windows.
    for (QCompleter *completer : dialog->findChildren<QCompleter *>())
        if (completer->popup())
            completer->popup()->hide();
    if (result != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles().first();
}

void answerNext(const QString &fileName)
{
    g_answers.enqueue(fileName);
}

void showNext()
{
    g_answers.enqueue(std::nullopt);
}

void whenUnanswered(std::function<void(const QString &what)> handler)
{
    g_unanswered = std::move(handler);
}

QStringList takeShownTitles()
{
    return std::exchange(g_titles, {});
}

QStringList takeShownStarts()
{
    return std::exchange(g_starts, {});
}

// The handler given to whenUnanswered() stays in force; the queue and the two records are emptied.
void clearSeam()
{
    g_answers.clear();
    g_titles.clear();
    g_starts.clear();
}

} // namespace FileDialog
