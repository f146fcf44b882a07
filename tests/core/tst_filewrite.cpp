#include <QtTest>

#include "core/error.h"
#include "core/filewrite.h"
#include "fixtures.h"
#include "smalldisk.h"

#include <sys/stat.h>

static void make(const QString &path, const QByteArray &bytes, mode_t mode)
{
    QVERIFY(Fixture::write(path, bytes));
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

static mode_t modeOf(const QString &path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

static QString replaceError(const QString &path, const QByteArray &bytes)
{
    try {
        FileWrite::replace(QFile::encodeName(path).toStdString(), bytes.toStdString());
        return QString();
    } catch (const VersidraError &e) {
        return QString::fromUtf8(e.what());
    }
}

class TestFileWrite : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void replacesKeepingPermissions()
    {
        const QString path = dir.filePath("kept.ldb");
        make(path, "old\r\n", 0640);
        QCOMPARE(replaceError(path, "new\r\n"), QString());
        QCOMPARE(Fixture::contents(path), "new\r\n");
        QCOMPARE(modeOf(path), mode_t(0640));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"kept.ldb"}); // no temporary left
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

    void followsALink()
    {
        const QString target = dir.filePath("target.ldb"), link = dir.filePath("link.ldb");
        make(target, "old", 0644);
        QVERIFY(QFile::link(target, link));
        QCOMPARE(replaceError(link, "new"), QString());
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(Fixture::contents(target), "new");
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::newRow("file without write bits") << "read-only file" << "Cannot create file %1";
        QTest::newRow("folder without write bits") << "read-only folder" << "Cannot create file %1";
        QTest::newRow("missing folder") << "missing folder" << "Cannot create file %1";
        QTest::newRow("a folder by that name") << "folder" << "Cannot create file %1";
    }
    void refusals()
    {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        QTemporaryDir here;
        QString path = here.filePath("cat.ldb");
        if (setup == "read-only file") {
            make(path, "old", 0444);
        } else if (setup == "read-only folder") {
            QVERIFY(QDir(here.path()).mkdir("locked"));
            path = here.filePath("locked/cat.ldb");
            make(path, "old", 0644);
            QCOMPARE(::chmod(QFile::encodeName(here.filePath("locked")).constData(), 0555), 0);
        } else if (setup == "missing folder") {
            path = here.filePath("nowhere/cat.ldb");
        } else {
            QVERIFY(QDir(here.path()).mkdir("cat.ldb"));
        }
        const QByteArray before = Fixture::contents(path);
        QCOMPARE(replaceError(path, "new"), message.arg(path));
        QCOMPARE(Fixture::contents(path), before);
        if (setup == "read-only folder") {
            QCOMPARE(QDir(here.filePath("locked")).entryList(QDir::Files), QStringList{"cat.ldb"});
            ::chmod(QFile::encodeName(here.filePath("locked")).constData(), 0755);
        }
    }

    void fullDiskKeepsTheOldFile()
    {
        SmallDisk disk(64);
        if (!disk.mounted())
            QSKIP("mounting a small tmpfs needs root");
        const QString path = disk.filePath("cat.ldb");
        make(path, "old contents\r\n", 0644);
        QCOMPARE(replaceError(path, QByteArray(200 * 1024, 'x')), "Stream write error");
        QCOMPARE(Fixture::contents(path), "old contents\r\n");
        QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files), QStringList{"cat.ldb"});
    }
};

QTEST_APPLESS_MAIN(TestFileWrite)
#include "tst_filewrite.moc"
