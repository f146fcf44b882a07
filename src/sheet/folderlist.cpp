/*
 * Shows a folder's path as indented open folders, with its subfolders one step further in.
 * setFolder rebuilds the rows through addEntry, and opening a row emits its stored path; the list
 * itself moves only when setFolder is called.
 */
#include "sheet/folderlist.h"

#include "widgets/controls.h"
#include "widgets/itemheight.h"

#include <QDir>
#include <QStyle>

FolderList::FolderList(QWidget *parent) : QListWidget(parent)
{
    plainFrame(this);
    setItemDelegate(new ItemHeight16(this));
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { emit folderChosen(item->data(Qt::UserRole).toString()); });
}

void FolderList::addEntry(const QString &path, const QString &name, int depth, bool open)
{
    const QIcon icon = style()->standardIcon(open ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon);
    auto *item = new QListWidgetItem(icon, QString(depth * 2, ' ') + name, this);
    // The row's text is indented and holds just the last name, so the full path travels with the
    // item.
    item->setData(Qt::UserRole, path);
    if (path == m_folder)
        setCurrentItem(item);
}

void FolderList::setFolder(const QString &folder)
{
    // Set before any row is added, and cleaned, because addEntry compares paths as text to find
    // the current row.
    m_folder = QDir::cleanPath(QDir(folder).absolutePath());
    clear();
    // The path from the root down to the folder, each one open...
    const QStringList parts = m_folder.split('/', Qt::SkipEmptyParts);
    addEntry("/", "/", 0, true);
    QString path;
    for (int i = 0; i < parts.size(); ++i) {
        // For "/srv/music" the rows are "/" at depth 0, "/srv" at 1 and "/srv/music" at 2; the
        // subfolders follow at 3, indented by six spaces.
        path += "/" + parts[i];
        addEntry(path, parts[i], i + 1, true);
    }
    // ...then the folders beneath it. One that cannot be read lists nothing.
    const QString base = m_folder.endsWith('/') ? m_folder : m_folder + "/";
    const QStringList children = QDir(m_folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &child : children)
        addEntry(base + child, child, int(parts.size()) + 1, false);
}
