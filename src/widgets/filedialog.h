#pragma once
// The main window's two file dialogs and the one way they are run, so that
// tests can give the next answer (a file name, or a cancel) instead of a person.
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QFileDialog;
class QWidget;

namespace FileDialog {

enum class Kind { Open, Save };

// Filters "Lyric DB", "Lyric", "Text" and "All files"; a default suffix;
// the open dialog accepts a name that does not exist, the save dialog asks
// before it replaces a file.
QFileDialog *create(QWidget *owner, const char *name, Kind kind, const QString &defaultSuffix);

// Gives the dialog back the caption and default suffix it was created with.
void useDefaults(QFileDialog *dialog);
// A name typed without an extension gets ".lyr", or ".txt" while the Text
// filter is chosen: the save dialog's use for a lyric, until useDefaults.
void useLyricSuffix(QFileDialog *dialog);

// Shows the dialog with the first filter chosen, starting on startAt: a file
// (its folder, its name filled in), a folder ending in "/" (no name), or
// empty (the current folder, no name). Returns the confirmed name, nothing
// when cancelled.
std::optional<QString> run(QFileDialog *dialog, const QString &startAt);

// Test seam: the next run returns this answer (empty: cancelled) unshown.
void answerNext(const QString &fileName);
// The next dialog is shown, for a test that drives the dialog itself.
void showNext();
// Once set, a dialog that nobody answered or let show is not shown: the
// handler is told its title and the name it offers, and the dialog is cancelled.
void whenUnanswered(std::function<void(const QString &what)> handler);
// The titles of the dialogs so answered, in order.
QStringList takeShownTitles();
// Where those dialogs started: their folder, "/" and the name filled in.
QStringList takeShownStarts();
// Forgets the queued answers and the titles recorded.
void clearSeam();

} // namespace FileDialog
