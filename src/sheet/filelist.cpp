/*
 * Shows the files of one folder and reports picks made by mouse or keyboard. setFolder remembers
 * the folder and refills the list, and fileName joins that folder to the selected row's text.
 */
#include "sheet/filelist.h"

#include "core/text.h"
#include "widgets/controls.h"
#include "widgets/itemheight.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>

FileList::FileList(QWidget *parent) : QListWidget(parent)
{
    plainFrame(this);
    setItemDelegate(new ItemHeight16(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemClicked, this, &FileList::picked);
    connect(this, &QListWidget::itemDoubleClicked, this, &FileList::doubleClicked);
}

void FileList::setFolder(const QString &folder)
{
    m_folder = folder;
    clear();
    // Ordinary files only: no folders, no hidden dot-files, no devices, pipes or sockets.
    for (const QString &name : QDir(folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        new QListWidgetItem(name, this);
}

std::string FileList::fileName() const
{
    const QListWidgetItem *item = currentItem();
    // The current row may be unselected, as after a Ctrl+click on it, and then names no file.
    if (!item || !item->isSelected())
        return std::string();
    // The root already ends in a slash: "/" gives "/a.txt", while "/srv" gives "/srv/a.txt".
    const QString path = (m_folder.endsWith('/') ? m_folder : m_folder + "/") + item->text();
    return Text::cutBytes(QFile::encodeName(path).toStdString());
}

void FileList::keyPressEvent(QKeyEvent *event)
{
    // A key that changes the selection picks the file it selects.
    const QList<QListWidgetItem *> before = selectedItems();
    QListWidget::keyPressEvent(event);
    // A key that leaves the selection as it was, or empties it, reports nothing.
    if (selectedItems() != before && !selectedItems().isEmpty())
        emit picked();
}
