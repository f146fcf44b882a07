#pragma once
// The test's side of savefault.c: each fault lasts while its object lives, in
// the test process and in the processes it starts meanwhile.
#include <QByteArray>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>
#include <QtGlobal>

namespace SaveFault {

// False when the test runs without the preloaded library (started by hand).
inline bool available()
{
    return qgetenv("LD_PRELOAD").contains("savefault");
}

class Variable {
public:
    Variable(const char *name, const QByteArray &value) : m_name(name) { qputenv(name, value); }
    ~Variable() { qunsetenv(m_name); }
    Variable(const Variable &) = delete;
    Variable &operator=(const Variable &) = delete;

private:
    const char *m_name;
};

// A file system without unnamed files: open(O_TMPFILE) fails with EOPNOTSUPP.
struct NoUnnamedFiles : Variable {
    NoUnnamedFiles() : Variable("VERSIDRA_NO_TMPFILE", "1") {}
};

// fsync() of a regular file in the folder fails with EIO.
struct SyncFails : Variable {
    explicit SyncFails(const QString &folder) : Variable("VERSIDRA_SYNC_FAULT_FOLDER", folder.toLocal8Bit()) {}
};

// A save is killed ("kill") or stopped ("stop") right before its rename into
// the folder, or that rename fails with EXDEV ("exdev").
struct AtRename {
    AtRename(const char *what, const QString &folder)
        : m_what("VERSIDRA_AT_RENAME", what), m_folder("VERSIDRA_AT_RENAME_FOLDER", QFile::encodeName(folder))
    {
    }

private:
    Variable m_what, m_folder;
};

// A symbolic link at path to `to` appears while a save runs (when it reads the folder).
struct LinkPlanted : Variable {
    LinkPlanted(const QString &path, const QString &to)
        : Variable("VERSIDRA_PLANT_LINK", QFile::encodeName(path) + "=" + QFile::encodeName(to))
    {
    }
};

// Faults for a process that a test starts, given in its environment only: a
// kill would end the test's own process too.
namespace Started {

// The save's rename into folder fails with EXDEV.
inline void renameRefused(QProcessEnvironment &environment, const QString &folder)
{
    environment.insert("VERSIDRA_AT_RENAME", "exdev");
    environment.insert("VERSIDRA_AT_RENAME_FOLDER", folder);
}

// Killed at the step-th call that changes a file (a write, a truncation, a
// sync, making a folder, giving, changing or taking away a name).
inline void killAtStep(QProcessEnvironment &environment, int step)
{
    environment.insert("VERSIDRA_KILL_AT_STEP", QString::number(step));
}

// Killed midway through the write that reaches this many bytes written in all.
inline void killAfterBytes(QProcessEnvironment &environment, qint64 bytes)
{
    environment.insert("VERSIDRA_KILL_AFTER_BYTES", QString::number(bytes));
}

// A disk that keeps failing: once the files in folder have taken this many
// bytes in all, every write and sync of them ("writes"), or every sync
// ("syncs"), fails with EIO.
inline void diskFails(QProcessEnvironment &environment, const QString &folder, qint64 after, const char *what)
{
    environment.insert("VERSIDRA_DISK_FAULT_FOLDER", folder);
    environment.insert("VERSIDRA_DISK_FAULT_AFTER", QString::number(after));
    environment.insert("VERSIDRA_DISK_FAULT", what);
}

} // namespace Started

} // namespace SaveFault
