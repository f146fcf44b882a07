#pragma once
// The registration sheet's file browser: a drive box over the mounted file
// systems, a folder list of the path to the current folder and the folders
// beneath it, and a list of that folder's ordinary files.
#include <QComboBox>
#include <QListWidget>

#include <map>
#include <string>

class DriveBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveBox(QWidget *parent);
    // Lists the mounted file systems, "/" first.
    void fill();
    // The listed file system that holds folder, or "/" when none of them does
    // (a folder on a file system with no storage such as /proc, or anywhere in
    // a chroot, whose own root is not among the system's mounts).
    QString driveOf(const QString &folder) const;
    // Selects driveOf(folder), without signalling.
    void showDriveOf(const QString &folder);

signals:
    void driveChosen(const QString &rootPath);
};

class FolderList : public QListWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget *parent);
    void setFolder(const QString &folder);
    QString folder() const { return m_folder; }

signals:
    void folderChosen(const QString &folder); // a folder opened by the user

private:
    void addEntry(const QString &path, const QString &name, int depth, bool open);
    QString m_folder;
};

class FileList : public QListWidget {
    Q_OBJECT
public:
    explicit FileList(QWidget *parent);
    void setFolder(const QString &folder);
    // The full path of the selected file as the file system's bytes, at most
    // 255 of them; empty when no file is selected.
    std::string fileName() const;

signals:
    void picked();        // a click on a file, or a key that moves the selection
    void doubleClicked(); // a double click on a file

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_folder;
};

// Links the three: a chosen drive shows the folder last opened on it, an
// opened folder fills the file list, becomes the program's current folder and
// shows its drive. A folder that cannot be entered is the error "Cannot open
// folder %s", and the browser and the current folder stay as they were.
void linkFileBrowser(DriveBox *drives, FolderList *folders, FileList *files);
