#pragma once
// The catalogue's File commands, New, Load, Save and Save As, with what they
// keep between uses: the current catalogue file and the two file dialogs the
// names are chosen in. The save dialog is shared with the lyric pad's save.
#include <QObject>
#include <QString>

#include "core/filestamp.h"

#include <optional>
#include <string>

class QFileDialog;
class QWidget;

class CatalogueCommands : public QObject {
    Q_OBJECT
public:
    // The dialogs belong to window and open over it.
    explicit CatalogueCommands(QWidget *window);

    // "OpenDialog1" and "SaveDialog1", made when first used: they are slow to build.
    QFileDialog *openDialog();
    QFileDialog *saveDialog();

    // The current catalogue file, as its bytes: the name last loaded; empty
    // at start and after New. Kept as bytes, so that a name that is not valid
    // text (given on the command line) is saved back to the same file.
    const std::string &file() const { return m_file; }
    // The name last confirmed in the save dialog, by either of its users.
    const QString &lastSaveName() const { return m_lastSaveName; }
    void setLastSaveName(const QString &name) { m_lastSaveName = name; }

    // New's part: an empty catalogue with no file, nothing unsaved.
    void clear();
    // Load: the open dialog, then load() with the chosen name.
    void chooseAndLoad();
    // Reads the whole file (its name as the file system's bytes), then puts
    // its records in place of the catalogue and makes it the current file.
    void load(const std::string &fileName);
    // Whether they wrote the catalogue: not when a dialog or a question was
    // called off. A failure is raised.
    bool save();
    bool saveAs();

signals:
    // A load replaced the catalogue's records; sent before any box about them.
    void loaded();

private:
    // False when the current file changed on the disk since it was read or
    // written here and the user would not have it replaced.
    bool mayReplaceFile();
    void write(const std::string &fileName);

    QWidget *m_window;
    QFileDialog *m_openDialog = nullptr;
    QFileDialog *m_saveDialog = nullptr;
    std::string m_file;
    std::optional<FileStamp> m_stamp; // the current file as last read or written here
    QString m_lastSaveName;
    QString m_savedAs; // the name Save As last confirmed
};
