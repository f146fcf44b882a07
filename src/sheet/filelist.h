#pragma once
// The registration sheet's file list: the current folder's ordinary files.
#include <QListWidget>

#include <string>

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
