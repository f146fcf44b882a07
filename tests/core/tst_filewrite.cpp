#include <QtTest>

#include "core/error.h"
#include "core/filewrite.h"
#include "fixtures.h"
#include "smalldisk.h"

#include <random>
#include <sys/stat.h>
#include <unistd.h>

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

    // The replace_tool command line for the ordinary user: nobody when run as root.
    QStringList asUser(const QStringList &args) const
    {
        if (!m_root)
            return QStringList{REPLACE_TOOL} + args;
        return QStringList{"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", REPLACE_TOOL} + args;
    }

private slots:
    void initTestCase()
    {
        m_canBecomeNobody = m_root
                            && QProcess::execute("setpriv", {"--reuid=nobody", "--regid=nogroup", "--clear-groups", "true"}) == 0;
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

    // The temporary file's name must fit beside the longest name a folder takes.
    void longNames_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("exists");
        for (int length = 249; length <= 255; ++length) {
            QTest::addRow("%d bytes, replaced", length) << length << true;
            QTest::addRow("%d bytes, new", length) << length << false;
        }
    }
    void longNames()
    {
        QFETCH(int, length);
        QFETCH(bool, exists);
        QTemporaryDir here;
        const QString name(length, QLatin1Char('n'));
        const QString path = here.filePath(name);
        if (exists)
            make(path, "old", 0644);
        QCOMPARE(replaceError(path, "new"), QString());
        QCOMPARE(Fixture::contents(path), "new");
        QCOMPARE(entries(here.path()), QStringList{name});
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
        QTest::newRow("two links naming each other") << QStringList{"a>b", "b>a"} << "a" << "" << "Cannot create file %1";
        QTest::newRow("dangling into a missing folder") << QStringList{"link>nowhere/x"} << "link" << "" << "Cannot create file %1";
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
    // one (root), or is missing; the folder is the user's own, or one the
    // user may not write (root's, or the user's own without write bits).
    void permissions_data()
    {
        QTest::addColumn<QString>("fileOwner");
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<bool>("folderWritable");
        QTest::addColumn<QString>("message");
        QTest::newRow("another user's file the user may not write") << "other" << 0644 << true << "Cannot create file %1";
        QTest::newRow("the user's own read-only file") << "user" << 0444 << true << "Cannot create file %1";
        QTest::newRow("the user's file in the user's folder") << "user" << 0640 << true << "";
        QTest::newRow("the user's file, a folder that takes no new file") << "user" << 0644 << false << "";
        QTest::newRow("another user's writable file, a folder that takes no new file") << "other" << 0666 << false << "";
        QTest::newRow("a write-only file, a folder that takes no new file") << "user" << 0200 << false << "Cannot create file %1";
        QTest::newRow("a new file, a folder that takes no new file") << "none" << 0 << false << "Cannot create file %1";
    }
    void permissions()
    {
        QFETCH(QString, fileOwner);
        QFETCH(int, fileMode);
        QFETCH(bool, folderWritable);
        QFETCH(QString, message);
        if (m_root && !m_canBecomeNobody)
            QSKIP("running as root, and setpriv cannot switch to nobody");
        if (!m_root && fileOwner == "other")
            QSKIP("giving a file to another user needs root");
        const uid_t user = m_root ? 65534 : ::getuid();
        const gid_t group = m_root ? 65534 : ::getgid();
        QTemporaryDir here;
        QCOMPARE(::chmod(bytesOf(here.path()).constData(), 0755), 0); // nobody must reach it
        const QString folder = here.filePath("case"), path = here.filePath("case/cat.ldb");
        const QByteArray folderBytes = bytesOf(folder), pathBytes = bytesOf(path);
        QVERIFY(QDir(here.path()).mkdir("case"));
        if (fileOwner != "none") {
            make(path, "old bytes\r\n", mode_t(fileMode));
            if (fileOwner == "user")
                QCOMPARE(::chown(pathBytes.constData(), user, group), 0);
        }
        if (folderWritable || !m_root)
            QCOMPARE(::chown(folderBytes.constData(), user, group), 0);
        QCOMPARE(::chmod(folderBytes.constData(), folderWritable ? 0755 : 0555), 0);
        struct stat before {};
        ::stat(pathBytes.constData(), &before);
        const QByteArray bytesBefore = Fixture::contents(path);

        QProcess save;
        const QStringList command = asUser({path, "new\r\n"});
        save.start(command.first(), command.mid(1));
        QVERIFY(save.waitForFinished());
        QCOMPARE(QString::fromUtf8(save.readAllStandardOutput()), named(message, path));

        ::chmod(folderBytes.constData(), 0755);
        QCOMPARE(Fixture::contents(path), message.isEmpty() ? QByteArray("new\r\n") : bytesBefore);
        QCOMPARE(entries(folder), fileOwner == "none" ? QStringList() : QStringList{"cat.ldb"});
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

    // A save killed at any moment leaves the complete old or the complete new
    // file, and nothing beside it.
    void killedSave()
    {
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
        int current = 0, killedRunning = 0;
        while (clock.elapsed() < 15000 && killedRunning < 60) {
            const int next = 1 - current;
            QProcess p;
            save(p, next);
            QThread::msleep(std::uniform_int_distribution<int>(0, span)(random));
            killedRunning += p.state() == QProcess::Running;
            p.kill();
            QVERIFY(p.waitForFinished());
            const QByteArray now = Fixture::contents(path);
            QVERIFY2(now == expected(current) || now == expected(next), qPrintable(QString("%1 bytes").arg(now.size())));
            current = now == expected(next) ? next : current;
            QCOMPARE(entries(here.path()), QStringList{"big.ldb"});
        }
        QVERIFY2(killedRunning >= 10, qPrintable(QString("only %1 saves killed while running").arg(killedRunning)));
    }
};

QTEST_APPLESS_MAIN(TestFileWrite)
#include "tst_filewrite.moc"
