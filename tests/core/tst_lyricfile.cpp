#include <QtTest>

#include "core/lyricfile.h"
#include "core/text.h"
#include "readfault/readfault.h"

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
        const QByteArray lines = QByteArray("line\r\n").repeated(size / 6 + 1).left(size);
        const std::string path = write(lines);
        ReadFault fault(QString::fromStdString(path), goodBytes);
        try {
            QCOMPARE(QByteArray::fromStdString(LyricFile::read(path)), lines);
            QVERIFY2(opens, "no error raised");
        } catch (const LyricFile::CannotOpen &e) {
            QVERIFY2(!opens, e.what());
            QCOMPARE(std::string(e.what()), "Cannot open file " + path);
        }
    }

    // What a person sees, and the bytes the pad writes back for it unchanged.
    void encodingRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("utf8");
        QByteArray every1252;
        for (int b = 0x80; b <= 0xff; ++b)
            every1252 += char(b);
        QTest::newRow("ascii") << QByteArray("Amazing grace\r\n") << "Amazing grace\r\n" << true;
        QTest::newRow("utf-8 accents") << QByteArray("Ave Mar\xc3\xad" "a \xe2\x80\x93 \xc3\xa9t\xc3\xa9") << QString::fromUtf8("Ave María – été") << true;
        QTest::newRow("windows-1252 accents") << QByteArray("Ave Mar\xed" "a \x96 \xe9t\xe9") << QString::fromUtf8("Ave María – été") << false;
        QTest::newRow("invalid utf-8 is 1252") << QByteArray("caf\xc3(") << QString::fromUtf8("cafÃ(") << false;
        QTest::newRow("every byte 0x80-0xFF") << every1252 << QString::fromStdString(Text::fromWindows1252(every1252.toStdString())) << false;
    }
    void encodingRoundTrip()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        QFETCH(bool, utf8);
        const std::string b = bytes.toStdString();
        QCOMPARE(QString::fromStdString(Text::toDisplay(b)), shown);
        QCOMPARE(Text::encodingOf(b) == Text::Encoding::Utf8, utf8);
        QCOMPARE(QByteArray::fromStdString(Text::encode(Text::toDisplay(b), Text::encodingOf(b))), bytes);
    }

    void characterOutside1252SavesAsUtf8()
    {
        const std::string typed = "caf\xc3\xa9 \xe2\x99\xaa"; // "café ♪"
        QCOMPARE(Text::encode(typed, Text::Encoding::Windows1252), typed);
        QCOMPARE(Text::encode("caf\xc3\xa9", Text::Encoding::Windows1252), std::string("caf\xe9"));
    }
};

QTEST_APPLESS_MAIN(TestLyricFile)
#include "tst_lyricfile.moc"
