/*
 * Tests how file names are joined to a folder and taken apart, as text and byte by byte.
 * absoluteClean() resolves dots and doubled slashes, fromFolder() joins and leaves all of that
 * alone, and folderOf() gives the folder such names are taken from. The columns are QByteArray
 * because a name on disk need not be valid UTF-8, and going through QString could change it.
 */
#include <QtTest>

#include "core/filename.h"

// The folders in the rows need not exist: the expected results follow from the text of the two
// arguments.
class TestFileName : public QObject {
    Q_OBJECT
private slots:
    void absoluteClean_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("folder");
        QTest::addColumn<QByteArray>("clean");
        QTest::newRow("relative") << QByteArray("a.ldb") << QByteArray("/home/u") << QByteArray("/home/u/a.ldb");
        QTest::newRow("up from a subfolder") << QByteArray("sub/../a.ldb") << QByteArray("/home/u") << QByteArray("/home/u/a.ldb");
        // The two ".." take away "u" and then "home", which leaves the root. In the next row the
        // first takes "home" and the other two have nothing left to remove.
        QTest::newRow("up past the folder") << QByteArray("../../x/a.ldb") << QByteArray("/home/u") << QByteArray("/x/a.ldb");
        QTest::newRow("up past the root stays at the root") << QByteArray("../../../a.ldb") << QByteArray("/home") << QByteArray("/a.ldb");
        // The folder's own trailing slash must not lead to a doubled one either.
        QTest::newRow("dots and doubled slashes") << QByteArray("./sub//./a.ldb") << QByteArray("/home/u/") << QByteArray("/home/u/sub/a.ldb");
        QTest::newRow("absolute ignores the folder") << QByteArray("/srv//songs/../a.ldb") << QByteArray("/home/u") << QByteArray("/srv/a.ldb");
        QTest::newRow("a trailing slash goes") << QByteArray("sub/") << QByteArray("/home/u") << QByteArray("/home/u/sub");
        QTest::newRow("the root") << QByteArray("..") << QByteArray("/") << QByteArray("/");
        // Only a whole part that reads "." or ".." is special; dots within a longer name are
        // ordinary characters.
        QTest::newRow("dots inside a name stay") << QByteArray("...a..ldb.") << QByteArray("/") << QByteArray("/...a..ldb.");
        QTest::newRow("latin-1 bytes stay") << QByteArray("chanson d'\xe9t\xe9.ldb") << QByteArray("/home/\xe9")
                                             << QByteArray("/home/\xe9/chanson d'\xe9t\xe9.ldb");
        // The result starts with a slash, so a program given it as an argument does not take it
        // for an option.
        QTest::newRow("a name starting with a dash") << QByteArray("-reverse") << QByteArray("/tmp") << QByteArray("/tmp/-reverse");
    }
    void absoluteClean()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, folder);
        QFETCH(QByteArray, clean);
        QCOMPARE(QByteArray::fromStdString(FileName::absoluteClean(name.toStdString(), folder.toStdString())), clean);
    }

    void folderOf_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("folder");
        QTest::newRow("in a folder") << QByteArray("/srv/songs/a.ldb") << QByteArray("/srv/songs");
        // The root's slash is its whole name and has to stay: cutting the name before its last
        // slash would leave an empty folder.
        QTest::newRow("in the root") << QByteArray("/a.ldb") << QByteArray("/");
        QTest::newRow("latin-1 bytes stay") << QByteArray("/home/\xe9/a.ldb") << QByteArray("/home/\xe9");
    }
    void folderOf()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, folder);
        QCOMPARE(QByteArray::fromStdString(FileName::folderOf(name.toStdString())), folder);
    }

    // A record's lyric name, taken from the catalogue's folder: nothing cleaned,
    // so that "..", links and odd bytes mean to the system what they meant.
    void fromFolder_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("folder");
        QTest::addColumn<QByteArray>("opened");
        QTest::newRow("relative") << QByteArray("a.txt") << QByteArray("/srv/songs") << QByteArray("/srv/songs/a.txt");
        // If /srv/songs is a link, the system takes ".." from the folder it leads to. Shortening
        // the name to /srv/b/a.txt could therefore open another file.
        QTest::newRow("relative, up a folder") << QByteArray("../b/a.txt") << QByteArray("/srv/songs")
                                               << QByteArray("/srv/songs/../b/a.txt");
        // The root already ends in a slash, so a second one must not be added.
        QTest::newRow("relative, from the root") << QByteArray("a.txt") << QByteArray("/") << QByteArray("/a.txt");
        QTest::newRow("absolute stays") << QByteArray("/home/u/a.txt") << QByteArray("/srv") << QByteArray("/home/u/a.txt");
        // Joined like the others, an empty name would become the catalogue's folder itself instead
        // of staying no name.
        QTest::newRow("empty stays empty") << QByteArray() << QByteArray("/srv") << QByteArray();
        QTest::newRow("latin-1 bytes stay") << QByteArray("\xe9t\xe9.txt") << QByteArray("/home/\xe9")
                                            << QByteArray("/home/\xe9/\xe9t\xe9.txt");
    }
    void fromFolder()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, folder);
        QFETCH(QByteArray, opened);
        QCOMPARE(QByteArray::fromStdString(FileName::fromFolder(name.toStdString(), folder.toStdString())), opened);
    }
};

QTEST_APPLESS_MAIN(TestFileName)
#include "tst_filename.moc"
