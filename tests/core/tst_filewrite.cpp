#include <QtTest>

#include "core/error.h"
#include "core/filewrite.h"
#include "fixtures.h"
#include "smalldisk.h"

#include <grp.h>
#include <random>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

// Runs its arguments with an empty /proc; given to sh in a mount namespace of its own.
static const QString kHideProc = "mount -t tmpfs none /proc && exec \"$@\"";

static QByteArray bytesOf(const QString &path)
{
    return QFile::encodeName(path);
}

static void make(const QString &path, const QByteArray &bytes, mode_t mode)
{
    QVERIFY(Fixture::write(path, bytes));
    QCOMPARE(::chmod(bytesOf(path).constData(), mode), 0);
}

static mode_t modeOf(const QString &path)
{
    struct stat st {};
    ::stat(bytesOf(path).constData(), &st);
    return st.st_mode & 07777;
}

// Every entry of the folder, hidden ones included (a temporary file is one).
static QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Every name given in the folder while watched, also one gone again.
class NamesGiven {
public:
    explicit NamesGiven(const QString &folder) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        ::inotify_add_watch(m_fd, bytesOf(folder).constData(), IN_CREATE | IN_MOVED_TO);
    }
    ~NamesGiven() { ::close(m_fd); }
    QStringList names() const
    {
        QStringList names;
        alignas(struct inotify_event) char buffer[65536];
        ssize_t n;
        while ((n = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (char *at = buffer; at < buffer + n;) {
                const auto *event = reinterpret_cast<const struct inotify_event *>(at);
                names << QFile::decodeName(event->name);
                at += sizeof(struct inotify_event) + event->len;
            }
        }
        return names;
    }

private:
    int m_fd;
};

// The message a row expects for the path: none, or one naming it.
static QString named(const QString &message, const QString &path)
{
    return message.isEmpty() ? message : message.arg(path);
}

static QString replaceError(const QString &path, const QByteArray &bytes)
{
    try {
        FileWrite::replace(bytesOf(path).toStdString(), bytes.toStdString());
        return QString();
    } catch (const VersidraError &e) {
        return QString::fromUtf8(e.what());
    }
}

class TestFileWrite : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    bool m_root = ::getuid() == 0;
    bool m_canBecomeNobody = false;
    bool m_canHideProc = false; // a mount namespace can be made (not in a chroot, say)
    gid_t m_shared = 0; // a group that nobody is made a member of

    // The command line run by the ordinary user: nobody, also in the shared
    // group, when run as root.
    QStringList asUser(const QStringList &command) const
    {
        if (!m_root)
            return command;
        return QStringList{"setpriv", "--reuid=nobody", "--regid=nogroup", QString("--groups=%1").arg(m_shared)}
               + command;
    }

private slots:
    void initTestCase()
    {
        const struct group *users = ::getgrnam("users");
        m_shared = users ? users->gr_gid : 0;
        const QStringList probe = asUser({"true"});
        m_canBecomeNobody = m_root && users && QProcess::execute(probe.first(), probe.mid(1)) == 0;
        m_canHideProc = m_root && QProcess::execute("unshare", {"--mount", "sh", "-c", kHideProc, "sh", "true"}) == 0;
    }

    void replacesKeepingPermissions()
    {
        const QString path = dir.filePath("kept.ldb");
        make(path, "old\r\n", 0640);
        QCOMPARE(replaceError(path, "new\r\n"), QString());
        QCOMPARE(Fixture::contents(path), "new\r\n");
        QCOMPARE(modeOf(path), mode_t(0640));
        QCOMPARE(entries(dir.path()), QStringList{"kept.ldb"}); // no temporary left
    }

    void createsANewFile()
    {
        const QString path = dir.filePath("new.ldb");
        QCOMPARE(replaceError(path, ""), QString());
        QCOMPARE(Fixture::contents(path), QByteArray());
        const mode_t mask = ::umask(0);
        ::umask(mask);
        QCOMPARE(modeOf(path), mode_t(0666 & ~mask));
    }

    // The temporary file's name must fit beside the longest name a folder
    // takes. A new file gets its name at once, without a temporary one that a
    // killed save could leave behind.
    void longNames_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<int>("temporaryNames");
        for (int length = 249; length <= 255; ++length) {
            QTest::addRow("%d bytes, replaced", length) << length << true << 1;
            QTest::addRow("%d bytes, new", length) << length << false << 0;
        }
    }
    void longNames()
    {
        QFETCH(int, length);
        QFETCH(bool, exists);
        QFETCH(int, temporaryNames);
        QTemporaryDir here;
        const QString name(length, QLatin1Char('n'));
        const QString path = here.filePath(name);
        if (exists)
            make(path, "old", 0644);
        const NamesGiven given(here.path());
        QCOMPARE(replaceError(path, "new"), QString());
        QCOMPARE(Fixture::contents(path), "new");
        QCOMPARE(entries(here.path()), QStringList{name});
        QCOMPARE(given.names().filter(QRegularExpression("^\\.versidra-")).size(), temporaryNames);
    }

    // Links as "name>target" (target relative to the link); the file that
    // must then hold the bytes, or the message when none may.
    void links_data()
    {
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("message");
        QTest::newRow("link to a file") << QStringList{"link>old.ldb"} << "link" << "old.ldb" << "";
        QTest::newRow("dangling link creates the file") << QStringList{"link>made.ldb"} << "link" << "made.ldb" << "";
        QTest::newRow("link into another folder") << QStringList{"link>sub/made.ldb"} << "link" << "sub/made.ldb" << "";
        QTest::newRow("link in another folder, relative to it")
            << QStringList{"sub/link>../old.ldb"} << "sub/link" << "old.ldb" << "";
        QTest::newRow("chain ending dangling") << QStringList{"a>b", "b>made.ldb"} << "a" << "made.ldb" << "";
        QTest::newRow("link to itself") << QStringList{"loop>loop"} << "loop" << "" << "Cannot create file %1";
        QTest::newRow("two links naming each other")
            << QStringList{"a>b", "b>a"} << "a" << "" << "Cannot create file %1";
        QTest::newRow("dangling into a missing folder")
            << QStringList{"link>nowhere/x"} << "link" << "" << "Cannot create file %1";
    }
    void links()
    {
        QFETCH(QStringList, links);
        QFETCH(QString, saved);
        QFETCH(QString, written);
        QFETCH(QString, message);
        QTemporaryDir here;
        QVERIFY(QDir(here.path()).mkdir("sub"));
        make(here.filePath("old.ldb"), "old", 0640);
        for (const QString &l : links) {
            const QStringList parts = l.split('>');
            QCOMPARE(::symlink(bytesOf(parts[1]).constData(), bytesOf(here.filePath(parts[0])).constData()), 0);
        }
        QCOMPARE(replaceError(here.filePath(saved), "new"), named(message, here.filePath(saved)));
        for (const QString &l : links) {
            const QString name = l.split('>')[0];
            QVERIFY2(QFileInfo(here.filePath(name)).isSymLink(), qPrintable(name));
        }
        QCOMPARE(Fixture::contents(here.filePath("old.ldb")), written == "old.ldb" ? "new" : "old");
        if (!written.isEmpty())
            QCOMPARE(Fixture::contents(here.filePath(written)), "new");
        if (written == "old.ldb")
            QCOMPARE(modeOf(here.filePath("old.ldb")), mode_t(0640));
        QCOMPARE(entries(here.path()).filter(".versidra"), QStringList());
        QCOMPARE(entries(here.filePath("sub")).filter(".versidra"), QStringList());
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::newRow("file without write bits") << "read-only file";
        QTest::newRow("new file in a folder without write bits") << "read-only folder";
        QTest::newRow("missing folder") << "missing folder";
        QTest::newRow("a folder by that name") << "folder";
    }
    void refusals()
    {
        QFETCH(QString, setup);
        QTemporaryDir here;
        QString path = here.filePath("cat.ldb");
        if (setup == "read-only file") {
            make(path, "old", 0444);
        } else if (setup == "read-only folder") {
            QVERIFY(QDir(here.path()).mkdir("locked"));
            path = here.filePath("locked/cat.ldb");
            QCOMPARE(::chmod(bytesOf(here.filePath("locked")).constData(), 0555), 0);
        } else if (setup == "missing folder") {
            path = here.filePath("nowhere/cat.ldb");
        } else {
            QVERIFY(QDir(here.path()).mkdir("cat.ldb"));
        }
        const QByteArray before = Fixture::contents(path);
        const QStringList entriesBefore = entries(QFileInfo(path).path());
        QCOMPARE(replaceError(path, "new"), QString("Cannot create file %1").arg(path));
        QCOMPARE(Fixture::contents(path), before);
        QCOMPARE(entries(QFileInfo(path).path()), entriesBefore);
        ::chmod(bytesOf(here.filePath("locked")).constData(), 0755);
    }

    // Saved by an ordinary user. The file belongs to the user or to another
    // one (root), or is missing; its group is its owner's, the shared one the
    // user is in, or root's. The folder is the user's own, one the user may not
    // write (root's, or the user's own without write bits), root's shared with
    // the group, root's sticky one that everyone writes, or the user's own
    // without read permission (it cannot be synced). /proc may be hidden.
    void permissions_data()
    {
        QTest::addColumn<QString>("fileOwner");
        QTest::addColumn<QString>("fileGroup");
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("withoutProc");
        QTest::addColumn<QString>("message");
        const QString refused = "Cannot create file %1";
        QTest::newRow("another user's file the user may not write")
            << "other" << "owner's" << 0644 << "own" << false << refused;
        QTest::newRow("the user's own read-only file") << "user" << "owner's" << 0444 << "own" << false << refused;
        QTest::newRow("the user's file in the user's folder") << "user" << "owner's" << 0640 << "own" << false << "";
        QTest::newRow("the user's file, a folder that takes no new file")
            << "user" << "owner's" << 0644 << "locked" << false << "";
        QTest::newRow("another user's writable file, a folder that takes no new file")
            << "other" << "owner's" << 0666 << "locked" << false << "";
        QTest::newRow("a write-only file, a folder that takes no new file")
            << "user" << "owner's" << 0200 << "locked" << false << refused;
        QTest::newRow("a new file, a folder that takes no new file")
            << "none" << "" << 0 << "locked" << false << refused;
        QTest::newRow("another user's file writable by a group of the user's, in a folder shared with it")
            << "other" << "shared" << 0664 << "shared" << false << "";
        QTest::newRow("another user's writable file in a sticky folder")
            << "other" << "owner's" << 0666 << "sticky" << false << "";
        QTest::newRow("the user's file of another group the user is in")
            << "user" << "shared" << 0664 << "own" << false << "";
        QTest::newRow("the user's file of a group the user is not in")
            << "user" << "root's" << 0664 << "own" << false << "";
        QTest::newRow("the user's file in a folder the user may not read")
            << "user" << "owner's" << 0644 << "unreadable" << false << "";
        QTest::newRow("the user's file without /proc") << "user" << "owner's" << 0640 << "own" << true << "";
        QTest::newRow("a new file without /proc") << "none" << "" << 0 << "own" << true << "";
    }
    void permissions()
    {
        QFETCH(QString, fileOwner);
        QFETCH(QString, fileGroup);
        QFETCH(int, fileMode);
        QFETCH(QString, folder);
        QFETCH(bool, withoutProc);
        QFETCH(QString, message);
        if (m_root && !m_canBecomeNobody)
            QSKIP("running as root, and setpriv cannot switch to nobody in group users");
        if (!m_root && (fileOwner == "other" || fileGroup == "shared" || fileGroup == "root's" || folder == "shared"
                        || folder == "sticky" || withoutProc))
            QSKIP("giving a file to another user or group, or hiding /proc, needs root");
        if (withoutProc && !m_canHideProc)
            QSKIP("no mount namespace can be made here to hide /proc in");
        const uid_t user = m_root ? 65534 : ::getuid();
        const gid_t group = m_root ? 65534 : ::getgid();
        QTemporaryDir here;
        QCOMPARE(::chmod(bytesOf(here.path()).constData(), 0755), 0); // nobody must reach it
        const QString folderPath = here.filePath("case"), path = here.filePath("case/cat.ldb");
        const QByteArray folderBytes = bytesOf(folderPath), pathBytes = bytesOf(path);
        QVERIFY(QDir(here.path()).mkdir("case"));
        if (fileOwner != "none") {
            make(path, "old bytes\r\n", mode_t(fileMode));
            if (fileOwner == "user")
                QCOMPARE(::chown(pathBytes.constData(), user, group), 0);
            if (fileGroup != "owner's")
                QCOMPARE(::chown(pathBytes.constData(), uid_t(-1), fileGroup == "shared" ? m_shared : 0), 0);
        }
        if (folder == "own" || folder == "unreadable" || (folder == "locked" && !m_root))
            QCOMPARE(::chown(folderBytes.constData(), user, group), 0);
        if (folder == "shared")
            QCOMPARE(::chown(folderBytes.constData(), 0, m_shared), 0);
        const QHash<QString, mode_t> folderModes{
            {"own", 0755}, {"locked", 0555}, {"shared", 0775}, {"sticky", 01777}, {"unreadable", 0333}};
        QCOMPARE(::chmod(folderBytes.constData(), folderModes[folder]), 0);
        struct stat before {};
        ::stat(pathBytes.constData(), &before);
        const QByteArray bytesBefore = Fixture::contents(path);

        QProcess save;
        QStringList command = asUser({REPLACE_TOOL, path, "new\r\n"});
        if (withoutProc) // an empty /proc, in a mount namespace of its own
            command = QStringList{"unshare", "--mount", "sh", "-c", kHideProc, "sh"} + command;
        save.start(command.first(), command.mid(1));
        QVERIFY(save.waitForFinished());
        QCOMPARE(QString::fromUtf8(save.readAllStandardOutput()), named(message, path));

        ::chmod(folderBytes.constData(), 0755);
        QCOMPARE(Fixture::contents(path), message.isEmpty() ? QByteArray("new\r\n") : bytesBefore);
        const bool made = fileOwner != "none" || message.isEmpty();
        QCOMPARE(entries(folderPath), made ? QStringList{"cat.ldb"} : QStringList());
        if (fileOwner != "none") {
            struct stat after {};
            ::stat(pathBytes.constData(), &after);
            QCOMPARE(after.st_mode, before.st_mode);
            QCOMPARE(after.st_uid, before.st_uid);
            QCOMPARE(after.st_gid, before.st_gid);
        }
    }

    // A disk that takes fewer bytes than written, both for the new file
    // beside the old one and for writing in place (a folder without write bits).
    void fullDisk_data()
    {
        QTest::addColumn<bool>("folderWritable");
        QTest::addColumn<QByteArray>("old");
        QTest::newRow("new file beside the old one") << true << QByteArray("old contents\r\n");
        QTest::newRow("written in place") << false << QByteArray("old contents\r\n");
        QTest::newRow("written in place over a larger file") << false << QByteArray(40 * 1024, 'o');
    }
    void fullDisk()
    {
        QFETCH(bool, folderWritable);
        QFETCH(QByteArray, old);
        SmallDisk disk(64);
        if (!disk.mounted())
            QSKIP("mounting a small tmpfs needs root");
        const QString path = disk.filePath("cat.ldb"), folder = QFileInfo(path).path();
        make(path, old, 0644);
        QCOMPARE(::chmod(bytesOf(folder).constData(), folderWritable ? 0755 : 0555), 0);
        QCOMPARE(replaceError(path, QByteArray(200 * 1024, 'x')), "Stream write error");
        ::chmod(bytesOf(folder).constData(), 0755);
        QCOMPARE(Fixture::contents(path), old);
        QCOMPARE(entries(folder), QStringList{"cat.ldb"});
    }

    // A save killed at any moment leaves the complete old file (or none) or
    // the complete new one. Beside it, nothing; only a kill between naming the
    // new file and renaming it over an existing one, two system calls apart,
    // leaves that complete new file named .versidra-*: checked, counted and
    // removed.
    void killedSave_data()
    {
        QTest::addColumn<bool>("replacing");
        QTest::addColumn<bool>("copyMayStay");
        QTest::newRow("replacing a file") << true << true;
        QTest::newRow("a new file") << false << false;
    }
    void killedSave()
    {
        QFETCH(bool, replacing);
        QFETCH(bool, copyMayStay);
        QTemporaryDir here;
        const QString path = here.filePath("big.ldb");
        const QStringList sizes{"1500000", "2000000"}; // 24 MB of "0123456789abcdef" and 32 MB
        const auto expected = [&](int which) { return QByteArray("0123456789abcdef").repeated(sizes[which].toInt()); };
        const auto save = [&](QProcess &p, int which) {
            p.start(REPLACE_TOOL, {path, "0123456789abcdef", sizes[which]});
            QVERIFY(p.waitForStarted());
        };
        QElapsedTimer clock;
        clock.start();
        { // one save in full, which also gives the span to kill in
            QProcess p;
            save(p, 0);
            QVERIFY(p.waitForFinished(30000));
            QCOMPARE(p.exitCode(), 0);
        }
        const int span = int(clock.elapsed()) + 20;
        std::mt19937 random(std::random_device{}());
        int killed = 0, copies = 0;
        while (clock.elapsed() < 15000 && killed < 60) {
            if (!replacing)
                QFile::remove(path);
            const QByteArray before = Fixture::contents(path);
            const int next = before == expected(0) ? 1 : 0;
            QProcess p;
            save(p, next);
            QThread::msleep(std::uniform_int_distribution<int>(0, span)(random));
            p.kill();
            QVERIFY(p.waitForFinished());
            killed += p.exitStatus() == QProcess::CrashExit;
            const QByteArray now = Fixture::contents(path);
            QVERIFY2(now == before || now == expected(next), qPrintable(QString("%1 bytes").arg(now.size())));
            QStringList beside = entries(here.path());
            QVERIFY(beside.removeOne("big.ldb") || !QFileInfo::exists(path));
            if (!beside.isEmpty() && copyMayStay) {
                QCOMPARE(beside.size(), 1);
                QVERIFY2(beside[0].startsWith(".versidra-"), qPrintable(beside[0]));
                QVERIFY(now == before);
                QVERIFY(Fixture::contents(here.filePath(beside[0])) == expected(next));
                QVERIFY(QFile::remove(here.filePath(beside[0])));
                beside.clear();
                ++copies;
            }
            QCOMPARE(beside, QStringList());
        }
        qInfo("%d saves killed, %d of them between naming the new file and the rename", killed, copies);
        QVERIFY2(killed >= 10, qPrintable(QString("only %1 saves killed midway").arg(killed)));
    }
};

QTEST_APPLESS_MAIN(TestFileWrite)
#include "tst_filewrite.moc"
