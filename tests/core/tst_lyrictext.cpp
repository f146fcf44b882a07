/*
 * Checks how the bytes of a lyric become text and go back again. Decoding yields UTF-8 text along
 * with the encoding found and whether a byte-order mark stood in front; encoding needs all three
 * to give the same bytes back. Bytes that are valid UTF-8 are taken as such, and anything else is
 * read whole as Windows-1252. Line counting works on the undecoded bytes, so it has to make the
 * same choice about a mark.
 */
#include <QtTest>

#include "core/lyrictext.h"

class TestLyricText : public QObject {
    Q_OBJECT
private slots:
    // What a person sees, how it was read, and the bytes written back for it unchanged.
    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<bool>("byteOrderMark");
        // Plain ASCII is the same in both encodings and is reported as UTF-8.
        QTest::newRow("ascii") << QByteArray("Amazing grace\r\n") << "Amazing grace\r\n" << true << false;
        // The literal is split because a hex escape takes in every hex digit after it: the letter
        // a would otherwise become part of \xad.
        QTest::newRow("utf-8 accents") << QByteArray("Ave Mar\xc3\xad" "a \xe2\x80\x93 \xc3\xa9t\xc3\xa9")
                                       << QString::fromUtf8("Ave María – été") << true << false;
        QTest::newRow("windows-1252 accents") << QByteArray("Ave Mar\xed" "a \x96 \xe9t\xe9")
                                              << QString::fromUtf8("Ave María – été") << false << false;
        // The byte c3 opens a two-byte sequence, but a bracket cannot continue it, so the whole
        // text falls back to Windows-1252.
        QTest::newRow("invalid utf-8 is 1252") << QByteArray("caf\xc3(") << QString::fromUtf8("cafÃ(") << false << false;
        QTest::newRow("1252 ending in a lead byte keeps it") << QByteArray("Caf\xe9") << QString::fromUtf8("Café") << false
                                                             << false;
        QTest::newRow("1252 ending in a 4-byte lead") << QByteArray("ab\xf4") << QString::fromUtf8("abô") << false << false;
        // The bytes e2 82 are the first two of a three-byte character. The cut sequence is neither
        // dropped nor replaced, but shown as two Windows-1252 characters, so it can be written
        // back.
        QTest::newRow("utf-8 cut short at the end is 1252") << QByteArray("la \xe2\x82") << QString::fromUtf8("la â‚")
                                                            << false << false;
        QTest::newRow("byte-order mark kept aside") << QByteArray("\xef\xbb\xbfHymn\r\n") << "Hymn\r\n" << true << true;
        QTest::newRow("byte-order mark alone") << QByteArray("\xef\xbb\xbf") << "" << true << true;
        // The closing e9 makes the bytes invalid as UTF-8, so the first three are no mark but
        // ordinary characters, and stay in the text.
        QTest::newRow("1252 text starting like a mark") << QByteArray("\xef\xbb\xbf\xe9") << QString::fromUtf8("ï»¿é")
                                                        << false << false;
        QTest::newRow("separators and noncharacters kept")
            << QByteArray("a\xe2\x80\xa8" "b\xe2\x80\xa9" "c\xef\xb7\x90" "d\xef\xb7\x91" "e\xc2\xa0" "f")
            << QString::fromUtf8("a\u2028b\u2029c\uFDD0d\uFDD1e\u00A0f") << true << false;
    }
    void roundTrip()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        QFETCH(bool, utf8);
        QFETCH(bool, byteOrderMark);
        const LyricText::Decoded decoded = LyricText::decode(bytes.toStdString());
        QCOMPARE(QString::fromStdString(decoded.text), shown);
        QCOMPARE(decoded.encoding == Text::Encoding::Utf8, utf8);
        QCOMPARE(decoded.byteOrderMark, byteOrderMark);
        // The mark is not part of the text, so it has to be handed back separately or it would be
        // lost on saving.
        QCOMPARE(QByteArray::fromStdString(LyricText::encode(decoded.text, decoded.encoding, decoded.byteOrderMark)),
                 bytes);
    }

    // Edited text goes back in its old encoding where every character fits, else as UTF-8.
    void editedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<bool>("byteOrderMark");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("fits 1252") << QString::fromUtf8("café – ok") << false << false << QByteArray("caf\xe9 \x96 ok");
        // One character without a Windows-1252 code changes the encoding of the whole text: the é,
        // a single byte e9 before, becomes c3 a9. No mark is added to show the change.
        QTest::newRow("outside 1252: all of it utf-8") << QString::fromUtf8("café ♪") << false << false
                                                       << QByteArray("caf\xc3\xa9 \xe2\x99\xaa");
        QTest::newRow("utf-8 with its mark") << QString::fromUtf8("é") << true << true << QByteArray("\xef\xbb\xbf\xc3\xa9");
        QTest::newRow("utf-8 without") << QString::fromUtf8("é") << true << false << QByteArray("\xc3\xa9");
    }
    // Takes the text straight to encode, with the encoding and mark an earlier decode would have
    // given, since an edit can bring in characters the file never held.
    void editedText()
    {
        QFETCH(QString, text);
        QFETCH(bool, utf8);
        QFETCH(bool, byteOrderMark);
        QFETCH(QByteArray, bytes);
        const Text::Encoding encoding = utf8 ? Text::Encoding::Utf8 : Text::Encoding::Windows1252;
        QCOMPARE(QByteArray::fromStdString(LyricText::encode(text.toStdString(), encoding, byteOrderMark)), bytes);
    }

    // A break ends a line and does not start another, so text with and without a final break
    // counts the same, while an empty line closed by its own break does count.
    void lineCount_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("lines");
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("one line") << QByteArray("a") << 1;
        QTest::newRow("one line and its break") << QByteArray("a\r\n") << 1;
        QTest::newRow("two breaks") << QByteArray("a\r\n\r\n") << 2;
        QTest::newRow("only a break") << QByteArray("\r\n") << 1;
        QTest::newRow("line separators are no breaks") << QByteArray("a\xe2\x80\xa8" "b\xe2\x80\xa9" "c") << 1;
        QTest::newRow("three lines") << QByteArray("a\r\nb\r\nc") << 3;
        // A leading mark is not text, so this counts as empty; with a break after it, as in the
        // next row, there is one line.
        QTest::newRow("only a byte-order mark") << QByteArray("\xef\xbb\xbf") << 0;
        QTest::newRow("a byte-order mark and a break") << QByteArray("\xef\xbb\xbf\r\n") << 1;
        QTest::newRow("two byte-order marks: the second is text") << QByteArray("\xef\xbb\xbf\xef\xbb\xbf") << 1;
        // The byte ff cannot occur in UTF-8, so all four bytes are Windows-1252 characters on one
        // line.
        QTest::newRow("Windows-1252 that looks like a mark is text") << QByteArray("\xef\xbb\xbf\xff") << 1;
    }
    void lineCount()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, lines);
        QCOMPARE(LyricText::lineCount(text.toStdString()), lines);
    }
};

QTEST_APPLESS_MAIN(TestLyricText)
#include "tst_lyrictext.moc"
