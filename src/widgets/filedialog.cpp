/*
 * Sets up Qt file dialogs and runs them, or lets a queued test answer stand in for the person.
 * create() stores the starting caption and suffix as properties on the dialog, which useDefaults()
 * reads back and the filter handler consults. run() resets filter, folder and name at each use,
 * then asks the seam before it shows anything. The seam and its records are shared by all dialogs
 * here.
 */
#include "widgets/filedialog.h"

#include "widgets/nextanswer.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

namespace FileDialog {

namespace {
struct Shown {
    QString title;
    QString start; // the folder, "/" and the name filled in
};
NextAnswer<QString, Shown> g_seam; // an empty answer: cancelled
// What was answered, each half kept until a test takes it.
QStringList g_titles;
QStringList g_starts;

// Taking from the seam yields titles and starts together, so both are stored here; a test that
// asks for the titles first still finds the starts afterwards.
void takeFromSeam()
{
    for (const Shown &shown : g_seam.takeShown()) {
        g_titles << shown.title;
        g_starts << shown.start;
    }
}
const QString kTextFilter = "Text (*.txt)";
const QStringList kFilters{"Lyric DB (*.ldb)", "Lyric (*.lyr)", kTextFilter, "All files (*)"};
} // namespace

QFileDialog *create(QWidget *owner, const char *name, Kind kind, const QString &defaultSuffix)
{
    auto *dialog = new QFileDialog(owner);
    dialog->setObjectName(name);
    // Qt's own dialog is built of widgets, which run() needs: it looks up the name field and the
    // completers among the children.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setNameFilters(kFilters);
    dialog->setDefaultSuffix(defaultSuffix);
    dialog->setProperty("suffixAtStart", defaultSuffix);
    dialog->setAcceptMode(kind == Kind::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // Read after setAcceptMode(), which gives the dialog its caption for opening or saving.
    dialog->setProperty("defaultTitle", dialog->windowTitle());
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog, [dialog](const QString &filter) {
        // Until useLyricSuffix() sets this property it reads as false, so choosing a filter leaves
        // the suffix alone.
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
    // For "/songs/a.lyr" this gives the folder "/songs" and the name "a.lyr"; for "/songs/" the
    // same folder and an empty name.
    dialog->setDirectory(startAt.isEmpty() ? QDir::currentPath() : start.absolutePath());
    // selectFile() leaves a name from the last use in place when given none.
    auto *name = dialog->findChild<QLineEdit *>("fileNameEdit");
    name->clear();
    dialog->selectFile(start.fileName());
    const QString offered = dialog->directory().absolutePath() + "/" + name->text();
    const QString what =
        QString("a file dialog \"%1\" offering \"%2\" opened with no answer queued").arg(dialog->windowTitle(), offered);
    // A relative answer is resolved against the program's current folder, not the dialog's. It
    // returns before exec(), so no default suffix is added and no question about replacing a file
    // is asked.
    if (const std::optional<QString> answer = g_seam.take(what, {dialog->windowTitle(), offered}, QString()))
        return answer->isEmpty() ? std::nullopt : std::optional<QString>(QDir::current().absoluteFilePath(*answer));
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
    g_seam.answer(fileName);
}

void showNext()
{
    g_seam.show();
}

void whenUnanswered(std::function<void(const QString &what)> handler)
{
    g_seam.whenUnanswered(std::move(handler));
}

QStringList takeShownTitles()
{
    takeFromSeam();
    return std::exchange(g_titles, {});
}

QStringList takeShownStarts()
{
    takeFromSeam();
    return std::exchange(g_starts, {});
}

void clearSeam()
{
    g_seam.clear();
    g_titles.clear();
    g_starts.clear();
}

} // namespace FileDialog
