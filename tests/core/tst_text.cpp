/*
 * Runs table-driven checks of the Text helpers: decoding bytes for display, the Windows-1252 table
 * in both directions, cutting UTF-8 to a byte limit, and escaping control bytes. Qt Test calls
 * each `_data` slot first to fill a table, then runs the slot of the same name once per row.
 * QFETCH finds a column by name and type, so both must match between the two slots.
 */
#include <QtTest>

#include "core/text.h"

static std::string bytes(const QByteArray &b)
{
    return b.toStdString();
}

class TestText : public QObject {
    Q_OBJECT
private slots:
    void display_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ascii") << QByteArray("Hello; world") << "Hello; world";
        QTest::newRow("utf-8 accents") << QByteArray("caf\xc3\xa9 \xe2\x82\xac") << QString::fromUtf8("café €");
        QTest::newRow("windows-1252") << QByteArray("caf\xe9 \x80 \x96") << QString::fromUtf8("café € –");
        QTest::newRow("unassigned 1252 bytes") << QByteArray("\x81\x8d") << QString::fromUtf8("\xc2\x81\xc2\x8d");
        // E2 82 begins the three-byte euro sign but lacks its last byte, so the whole input is
        // read as 1252: E2 gives â and 82 gives the low quote.
        QTest::newRow("utf-8 cut short at the end is 1252") << QByteArray("ab\xe2\x82") << QString::fromUtf8("abâ‚");
        QTest::newRow("1252 ending in a lead byte") << QByteArray("Caf\xe9") << QString::fromUtf8("Café");
        QTest::newRow("invalid middle is 1252") << QByteArray("a\xe2\x82z") << QString::fromUtf8("aâ‚z");
        // ED A0 80 would decode to U+D800, a surrogate, which UTF-8 forbids. As 1252 it is í, a
        // no-break space and €.
        QTest::newRow("surrogate is not utf-8") << QByteArray("\xed\xa0\x80") << QString::fromUtf8("í\xc2\xa0€");
        QTest::newRow("overlong is not utf-8") << QByteArray("\xc0\xaf") << QString::fromUtf8("À¯");
        QTest::newRow("control characters kept") << QByteArray("a\tb\x01") << "a\tb\x01";
    }
    void display()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, shown);
        QCOMPARE(QString::fromStdString(Text::toDisplay(bytes(input))), shown);
    }

    // The table itself, against the characters as printed for Windows-1252.
    void windows1252Table_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("shown");
        QByteArray high, latin1;
        for (int b = 0x80; b <= 0x9f; ++b)
            high += char(b);
        QString latin1Shown;
        // The counter is an int because an unsigned char could never exceed 0xff, and the loop
        // would not end.
        for (int b = 0xa0; b <= 0xff; ++b) {
            latin1 += char(b);
            latin1Shown += QChar(b);
        }
        QTest::newRow("0x80-0x9F, five unassigned kept as C1")
            << high
            << QString::fromUtf8("€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008DŽ\u008F\u0090‘’“”•–—˜™š›œ\u009DžŸ");
        QTest::newRow("0xA0-0xFF are Latin-1") << latin1 << latin1Shown;
    }
    void windows1252Table()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, shown);
        QCOMPARE(QString::fromStdString(Text::fromWindows1252(bytes(input))), shown);
        // The way back must restore the exact input, including the five unassigned bytes.
        QCOMPARE(QByteArray::fromStdString(Text::encode(shown.toStdString(), Text::Encoding::Windows1252)), input);
    }

    void cutUtf8_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QByteArray>("cut");
        QTest::newRow("short") << QByteArray("abc") << 5 << QByteArray("abc");
        QTest::newRow("ascii over the limit") << QByteArray("abcdefg") << 5 << QByteArray("abcde");
        QTest::newRow("exact") << QByteArray("abcde") << 5 << QByteArray("abcde");
        QTest::newRow("two-byte split") << QByteArray("abcd\xc3\xa9") << 5 << QByteArray("abcd");
        // Six bytes against a limit of 5 leave E2 82 of the euro sign, so both go and 3 bytes
        // remain.
        QTest::newRow("three-byte split") << QByteArray("abc\xe2\x82\xac") << 5 << QByteArray("abc");
        QTest::newRow("ends on boundary") << QByteArray("ab\xe2\x82\xac") << 5 << QByteArray("ab\xe2\x82\xac");
    }
    void cutUtf8()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, limit);
        QFETCH(QByteArray, cut);
        QCOMPARE(QByteArray::fromStdString(Text::cutUtf8(bytes(input), std::size_t(limit))), cut);
    }

    void escaped_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("plain stays") << QByteArray("--stage=HDMI-1") << QByteArray("--stage=HDMI-1");
        QTest::newRow("line breaks and tabs") << QByteArray("a\nb\r\tc") << QByteArray("a\\nb\\r\\tc");
        QTest::newRow("a terminal's escape") << QByteArray("\x1b[31mred") << QByteArray("\\x1b[31mred");
        // The explicit length of 5 is needed: without it the QByteArray would end at the NUL.
        QTest::newRow("NUL, DEL and a backslash") << QByteArray("a\0b\x7f\\", 5) << QByteArray("a\\x00b\\x7f\\\\");
        QTest::newRow("UTF-8 and Latin-1 bytes stay") << QByteArray("\xc3\xa9t\xe9") << QByteArray("\xc3\xa9t\xe9");
    }
    void escaped()
    {
        // This local hides the bytes() helper, so the conversion below is spelled out.
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, shown);
        QCOMPARE(QByteArray::fromStdString(Text::escaped(bytes.toStdString())), shown);
    }
};

// No application object is created, so tests added here cannot rely on one.
QTEST_APPLESS_MAIN(TestText)
#include "tst_text.moc"
