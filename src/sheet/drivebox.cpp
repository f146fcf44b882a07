/*
 * Lists the mounted file systems and reports the one the user chooses.
 */
#include "sheet/drivebox.h"

#include <QStorageInfo>

DriveBox::DriveBox(QWidget *parent) : QComboBox(parent)
{
    // activated comes only from the user's choice, so setCurrentIndex in showDriveOf sends no
    // driveChosen.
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
    // Removed and put in front, "/" is listed exactly once, even if no volume reports it; driveOf
    // falls back on it.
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
