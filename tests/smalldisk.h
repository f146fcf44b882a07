#pragma once
// A nearly full disk for tests: a small tmpfs mounted on a fresh folder.
// Mounting needs root; where it cannot be done, tests skip.
#include <QProcess>
#include <QTemporaryDir>

class SmallDisk {
public:
    explicit SmallDisk(int kilobytes)
    {
        m_mounted = m_dir.isValid()
                    && QProcess::execute("mount", {"-t", "tmpfs", "-o", QString("size=%1k").arg(kilobytes), "tmpfs", m_dir.path()}) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            QProcess::execute("umount", {m_dir.path()});
    }
    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};
