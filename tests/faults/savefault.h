#pragma once
// The test's side of savefault.c: each fault lasts while its object lives, in
// the test process and in the processes it starts meanwhile.
#include <QByteArray>
#include <QFile>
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

// A save is killed ("kill") or stopped ("stop") right before its rename, or
// its rename fails with EXDEV ("exdev").
struct AtRename : Variable {
    explicit AtRename(const char *what) : Variable("VERSIDRA_AT_RENAME", what) {}
};

// A symbolic link at path to `to` appears while a save runs (when it reads the folder).
struct LinkPlanted : Variable {
    LinkPlanted(const QString &path, const QString &to)
        : Variable("VERSIDRA_PLANT_LINK", QFile::encodeName(path) + "=" + QFile::encodeName(to))
    {
    }
};

} // namespace SaveFault
