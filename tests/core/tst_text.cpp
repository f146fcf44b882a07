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
        QTest::newRow("cut utf-8 tail dropped") << QByteArray("ab\xe2\x82") << "ab";
        QTest::newRow("invalid middle is 1252") << QByteArray("a\xe2\x82z") << QString::fromUtf8("aâ‚z");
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

    void cutUtf8_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QByteArray>("cut");
        QTest::newRow("short") << QByteArray("abc") << 5 << QByteArray("abc");
        QTest::newRow("exact") << QByteArray("abcde") << 5 << QByteArray("abcde");
        QTest::newRow("two-byte split") << QByteArray("abcd\xc3\xa9") << 5 << QByteArray("abcd");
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
};

QTEST_APPLESS_MAIN(TestText)
#include "tst_text.moc"
