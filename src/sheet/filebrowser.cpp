#include "sheet/filebrowser.h"

#include "core/error.h"
#include "core/text.h"
#include "desktop/errorboundary.h"
#include "widgets/itemheight.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QStorageInfo>
#include <QStyle>

namespace {

void plainFrame(QFrame *f)
{
    f->setFrameStyle(QFrame::Box | QFrame::Plain);
    f->setLineWidth(1);
}

} // namespace

DriveBox::DriveBox(QWidget *parent) : QComboBox(parent)
{
    connect(this, &QComboBox::activated, this, [this](int index) { emit driveChosen(itemText(index)); });
}

void DriveBox::fill()
{
    QStringList roots;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            roots << volume.rootPath();
    roots.removeDuplicates();
    roots.sort();
    roots.removeAll("/");
    roots.prepend("/");
    addItems(roots);
}

QString DriveBox::driveOf(const QString &folder) const
{
    const QString root = QStorageInfo(folder).rootPath();
    return findText(root) >= 0 ? root : QString("/");
}

void DriveBox::showDriveOf(const QString &folder)
{
    setCurrentIndex(findText(driveOf(folder)));
}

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
    item->setData(Qt::UserRole, path);
    if (path == m_folder)
        setCurrentItem(item);
}

void FolderList::setFolder(const QString &folder)
{
    m_folder = QDir::cleanPath(QDir(folder).absolutePath());
    clear();
    // The path from the root down to the folder, each one open...
    const QStringList parts = m_folder.split('/', Qt::SkipEmptyParts);
    addEntry("/", "/", 0, true);
    QString path;
    for (int i = 0; i < parts.size(); ++i) {
        path += "/" + parts[i];
        addEntry(path, parts[i], i + 1, true);
    }
    // ...then the folders beneath it. One that cannot be read lists nothing.
    const QString base = m_folder.endsWith('/') ? m_folder : m_folder + "/";
    const QStringList children = QDir(m_folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &child : children)
        addEntry(base + child, child, int(parts.size()) + 1, false);
}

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
    if (!item || !item->isSelected())
        return std::string();
    const QString path = (m_folder.endsWith('/') ? m_folder : m_folder + "/") + item->text();
    return Text::cutBytes(QFile::encodeName(path).toStdString());
}

void FileList::keyPressEvent(QKeyEvent *event)
{
    // A key that changes the selection picks the file it selects.
    const QList<QListWidgetItem *> before = selectedItems();
    QListWidget::keyPressEvent(event);
    if (selectedItems() != before && !selectedItems().isEmpty())
        emit picked();
}

void linkFileBrowser(DriveBox *drives, FolderList *folders, FileList *files)
{
    auto lastFolder = std::make_shared<std::map<QString, QString>>();
    // Enters folder first: one that cannot be entered leaves the browser as it was.
    const auto open = [=](const QString &folder) {
        if (!QDir::setCurrent(folder))
            throw VersidraError("Cannot open folder ", QFile::encodeName(folder).toStdString());
        (*lastFolder)[drives->driveOf(folder)] = folder;
        folders->setFolder(folder);
        files->setFolder(folder);
        drives->showDriveOf(folder);
    };
    // Opening the folder shown reads it anew.
    QObject::connect(folders, &FolderList::folderChosen, files, [=](const QString &folder) { runHandler([&] { open(folder); }); });
    QObject::connect(drives, &DriveBox::driveChosen, folders, [=](const QString &root) {
        const auto known = lastFolder->find(root);
        runHandler([&] { open(known != lastFolder->end() ? known->second : root); });
        drives->showDriveOf(folders->folder()); // back on the folder's own drive if it failed
    });
    const QString start = QDir::currentPath();
    drives->fill();
    drives->showDriveOf(start);
    folders->setFolder(start);
    files->setFolder(start);
    (*lastFolder)[drives->driveOf(start)] = start;
}
