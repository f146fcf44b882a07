/*
 * Checks how a lyric file becomes text: line breaks turned into CR LF, an end at the first NUL, a
 * size limit, and an exception for what cannot be read. The tests write bytes to one file in a
 * shared temporary folder and read it back through LyricFile::read. The fault tests also make the
 * reading break off at a chosen byte.
 */
#include <QtTest>

#include "core/lyricfile.h"
#include "faults/readfault.h"

class TestLyricFile : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // Every call overwrites the same file, so a path is good only until the next one. The QFile is
    // closed as it goes out of scope, so the bytes are on file before the caller reads them.
    // Opened without text mode, it leaves line breaks as given.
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
        // The length is given because a QByteArray made from a bare literal would stop at the NUL.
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
        // Either outcome is checked against the same row: a read that returns must have no error
        // expected, and one that throws must carry the expected message.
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
        // On Linux a folder can be opened for reading and fails only when read, which must count
        // as the same failure.
        QVERIFY_THROWS_EXCEPTION(LyricFile::CannotOpen, LyricFile::read(dir.path().toStdString()));
    }

    // A disk error part-way is the open failure (Show's own box, the pad
    // unchanged), never the text read so far.
    void readFault_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("goodBytes");
        QTest::addColumn<bool>("opens");
        QTest::newRow("fails after 1000 of 3000 bytes") << 3000 << 1000 << false;
        QTest::newRow("fails at the first byte") << 3000 << 0 << false;
        QTest::newRow("fails one byte before the end") << 32758 << 32757 << false;
        QTest::newRow("a fault behind the last byte is never met") << 3000 << 3000 << true;
    }
    void readFault()
    {
        QFETCH(int, size);
        QFETCH(int, goodBytes);
        QFETCH(bool, opens);
        if (!ReadFault::available())
            QSKIP("needs the read-fault library: run through ctest");
        // The text already has CR LF breaks, so a good read returns it unchanged. It is made too
        // long and then cut: 3000 / 6 + 1 = 501 lines are 3006 bytes, cut to 3000.
        const QByteArray lines = QByteArray("line\r\n").repeated(size / 6 + 1).left(size);
        const std::string path = write(lines);
        // Set up after the file is written, and kept in scope while it is read.
        ReadFault fault(QString::fromStdString(path), goodBytes);
        try {
            QCOMPARE(QByteArray::fromStdString(LyricFile::read(path)), lines);
            QVERIFY2(opens, "no error raised");
        } catch (const LyricFile::CannotOpen &e) {
            QVERIFY2(!opens, e.what());
            QCOMPARE(std::string(e.what()), "Cannot open file " + path);
        }
    }

};

QTEST_APPLESS_MAIN(TestLyricFile)
#include "tst_lyricfile.moc"
