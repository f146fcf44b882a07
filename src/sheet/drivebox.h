#pragma once
// The registration sheet's drive box: the mounted file systems, "/" first.
#include <QComboBox>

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
