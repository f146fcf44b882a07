#include <QtTest>

#include "core/lyricfile.h"

class TestLyricFile : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    std::string write(const QByteArray &bytes)
    {
        const QString path = dir.filePath("lyric.txt");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path.toStdString();
    }

private slots:
    void reading_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << QByteArray() << QByteArray() << "";
        QTest::newRow("CR LF kept") << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nb\r\n") << "";
        QTest::newRow("LF only") << QByteArray("a\nb\n") << QByteArray("a\r\nb\r\n") << "";
        QTest::newRow("CR only") << QByteArray("a\rb") << QByteArray("a\r\nb") << "";
        QTest::newRow("mixed, LF CR is two") << QByteArray("a\n\rb\r\r\nc") << QByteArray("a\r\n\r\nb\r\n\r\nc") << "";
        QTest::newRow("NUL mid-file ends the text") << QByteArray("ab\r\ncd\0ef\r\n", 11) << QByteArray("ab\r\ncd") << "";
        QTest::newRow("tabs, controls, high bytes kept") << QByteArray("\t\x01\x1A\x80\xff") << QByteArray("\t\x01\x1A\x80\xff") << "";
        QTest::newRow("exactly 32758 bytes") << QByteArray(32758, 'x') << QByteArray(32758, 'x') << "";
        QTest::newRow("32759 bytes") << QByteArray(32759, 'x') << QByteArray() << "Text greater than 32K";
    }
    void reading()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        try {
            QCOMPARE(QByteArray::fromStdString(LyricFile::read(write(file))), text);
            QVERIFY(error.isEmpty());
        } catch (const VersidraError &e) {
            QCOMPARE(QString(e.what()), error);
        }
    }

    void missingFileCannotBeOpened()
    {
        QVERIFY_THROWS_EXCEPTION(LyricFile::CannotOpen, LyricFile::read(dir.filePath("none.txt").toStdString()));
        QVERIFY_THROWS_EXCEPTION(LyricFile::CannotOpen, LyricFile::read(std::string()));
        QVERIFY_THROWS_EXCEPTION(LyricFile::CannotOpen, LyricFile::read(dir.path().toStdString()));
    }
};

QTEST_APPLESS_MAIN(TestLyricFile)
#include "tst_lyricfile.moc"
