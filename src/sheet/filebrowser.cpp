#include "sheet/filebrowser.h"

#include "core/error.h"
#include "desktop/errorboundary.h"

#include <QDir>
#include <QFile>

#include <map>
#include <memory>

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
