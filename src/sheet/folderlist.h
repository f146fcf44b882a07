#pragma once
// The registration sheet's folder list: the path to the current folder and
// the folders beneath it.
#include <QListWidget>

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
