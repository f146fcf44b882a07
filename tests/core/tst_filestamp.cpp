/*
 * Tests that a file's stamp changes when its contents may have changed and stays equal when they
 * have not. Each row writes a file with a fixed time, takes the stamp that comes with reading it,
 * makes one change and compares with a new stamp. Setting the times by hand removes the
 * differences a plain rewrite would show.
 */
#include <QtTest>

#include "fixtures.h"

#include "core/cataloguefile.h"
#include "core/filestamp.h"

#include <fcntl.h>
#include <sys/stat.h>

// Whether a change another program makes to a catalogue file shows in its stamp,
// also the changes that keep its size or its time to the second.
class TestFileStamp : public QObject {
    Q_OBJECT

    static bool setTime(const QString &path, long seconds, long nanoseconds)
    {
        // The first entry is the access time, the second the modification time.
        const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
        return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
    }

private slots:
    void aChangeShows_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("differs");
        QTest::newRow("untouched") << "" << false;
        QTest::newRow("read again") << "read" << false;
        QTest::newRow("a line added") << "append" << true;
        QTest::newRow("same size, same second, another nanosecond") << "rewrite" << true;
        QTest::newRow("another file put in its place, same size and time") << "replace" << true;
    }
    void aChangeShows()
    {
        QFETCH(QString, change);
        QFETCH(bool, differs);
        QTemporaryDir dir;
        const QString path = dir.filePath("cat.ldb");
        QVERIFY(Fixture::write(path, "A;a\r\n"));
        QVERIFY(setTime(path, 1700000000, 100));
        const std::optional<FileStamp> read = CatalogueFile::read(path.toStdString()).stamp;
        QVERIFY(read);
        // The stamp handed out by read() must equal one taken from the path, or an untouched file
        // would look changed.
        QCOMPARE(*read, *FileStamp::of(path.toStdString()));

        if (change == "read") {
            // Reading can move the access time, which must not count as a change.
            CatalogueFile::read(path.toStdString());
        } else if (change == "append") {
            QVERIFY(Fixture::write(path, "A;a\r\nB;b\r\n"));
        } else if (change == "rewrite") {
            // Again 5 bytes, with the time set 100 nanoseconds later within the same second.
            QVERIFY(Fixture::write(path, "C;c\r\n"));
            QVERIFY(setTime(path, 1700000000, 200));
        } else if (change == "replace") {
            const QString other = dir.filePath("other");
            QVERIFY(Fixture::write(other, "C;c\r\n"));
            QVERIFY(setTime(other, 1700000000, 100));
            // Size and modification time now match the old file's, so the stamp has to tell the
            // files apart by something else, such as the inode.
            QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()) == 0);
        }
        QCOMPARE(*FileStamp::of(path.toStdString()) != *read, differs);
    }

    void aMissingFileHasNone()
    {
        QTemporaryDir dir;
        // A missing file gives an empty optional, not an exception.
        QVERIFY(!FileStamp::of(dir.filePath("none.ldb").toStdString()));
    }
};

QTEST_APPLESS_MAIN(TestFileStamp)
#include "tst_filestamp.moc"
