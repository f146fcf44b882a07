#include <QtTest>

#include "core/filename.h"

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
        QTest::newRow("up past the folder") << QByteArray("../../x/a.ldb") << QByteArray("/home/u") << QByteArray("/x/a.ldb");
        QTest::newRow("up past the root stays at the root") << QByteArray("../../../a.ldb") << QByteArray("/home") << QByteArray("/a.ldb");
        QTest::newRow("dots and doubled slashes") << QByteArray("./sub//./a.ldb") << QByteArray("/home/u/") << QByteArray("/home/u/sub/a.ldb");
        QTest::newRow("absolute ignores the folder") << QByteArray("/srv//songs/../a.ldb") << QByteArray("/home/u") << QByteArray("/srv/a.ldb");
        QTest::newRow("a trailing slash goes") << QByteArray("sub/") << QByteArray("/home/u") << QByteArray("/home/u/sub");
        QTest::newRow("the root") << QByteArray("..") << QByteArray("/") << QByteArray("/");
        QTest::newRow("dots inside a name stay") << QByteArray("...a..ldb.") << QByteArray("/") << QByteArray("/...a..ldb.");
        QTest::newRow("latin-1 bytes stay") << QByteArray("chanson d'\xe9t\xe9.ldb") << QByteArray("/home/\xe9")
                                             << QByteArray("/home/\xe9/chanson d'\xe9t\xe9.ldb");
        QTest::newRow("a name starting with a dash") << QByteArray("-reverse") << QByteArray("/tmp") << QByteArray("/tmp/-reverse");
    }
    void absoluteClean()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, folder);
        QFETCH(QByteArray, clean);
        QCOMPARE(QByteArray::fromStdString(FileName::absoluteClean(name.toStdString(), folder.toStdString())), clean);
    }
};

QTEST_APPLESS_MAIN(TestFileName)
#include "tst_filename.moc"
