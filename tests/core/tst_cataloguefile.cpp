/*
 * Tests reading, writing and checking of catalogue files, which hold one record to a line: title,
 * ";" and file name. Qt Test runs each slot once for every row its _data partner adds. The reader
 * rows feed bytes from memory through readBytes() and compare the records as one joined string,
 * while the open and fault tests use real paths in a temporary folder. The round trip builds bytes
 * from a Catalogue and reads them back, which ties the 254-byte limit on saving to the reader's
 * cut at 255. The helpers above the class build inputs whose length puts a chosen byte exactly at
 * a window or block edge.
 */
#include <QtTest>

#include "core/cataloguefile.h"
#include "core/error.h"
#include "faults/readfault.h"

#include <sys/stat.h>

using CatalogueFile::ReadResult;

// Feeds the reader from memory in pieces of `piece` bytes, as a file might.
static ReadResult readBytes(const QByteArray &bytes, int piece = 1000)
{
    // Offset of the next byte to hand out. The lambda changes it by reference, so it carries over
    // from one call to the next.
    int at = 0;
    return CatalogueFile::readFrom([&](char *buffer, std::size_t size) -> std::size_t {
        // The least of what is asked for, what a piece allows and what is left: 2500 bytes in
        // pieces of 1000 come as 1000, 1000 and 500 if enough is asked for. After that each call
        // returns 0, as a file does at its end.
        const int n = qMin(qMin(int(size), piece), int(bytes.size()) - at);
        std::memcpy(buffer, bytes.constData() + at, std::size_t(n));
        at += n;
        return std::size_t(n);
    });
}

// A record with both parts empty still shows as "/", so it cannot be mistaken for no record at
// all, which gives an empty string.
static QByteArray records(const ReadResult &result)
{
    QByteArrayList list;
    for (const CatalogueRecord &r : result.records)
        list << QByteArray::fromStdString(r.Title + "/" + r.FileName);
    return list.join('|');
}

// The records come first: lines(300, 200) gives "t0;f" to "t199;f" and then 100 lines reading "no
// record", each ended by CR LF.
static QByteArray lines(int count, int withSemicolon)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += (i < withSemicolon ? "t" + QByteArray::number(i) + ";f" : QByteArray("no record")) + "\r\n";
    return bytes;
}

// "t0/f|t1/f|...": the records that lines() writes.
static QByteArray numbered(int count)
{
    QByteArrayList list;
    for (int i = 0; i < count; ++i)
        list << "t" + QByteArray::number(i) + "/f";
    return list.join('|');
}

// Expected value for files that repeat one record; with a count of 255 it is what remains of a
// longer run after the reader's limit.
static QByteArray same(const QByteArray &record, int count)
{
    return QByteArrayList(count, record).join('|');
}

// The bytes followed by lines without ";" (LF-ended, at most 100 bytes each)
// up to `size` bytes in all.
static QByteArray plainUpTo(QByteArray bytes, int size)
{
    // The last line is shortened to end exactly at `size`: going from 4 bytes to 250 adds lines of
    // 100, 100 and 46. Bytes that are already long enough come back unchanged.
    while (bytes.size() < size) {
        const int line = qMin(100, size - int(bytes.size()));
        // The LF is counted in `line`, so a single byte left over becomes a bare LF. Lines this
        // short put an LF in every window they fill, so the padding cannot raise "Line too long"
        // by itself.
        bytes += QByteArray(line - 1, 'x') + "\n";
    }
    return bytes;
}

// Keeps no state between slots: each builds its own bytes, store or temporary folder, so a single
// test can be run alone.
class TestCatalogueFile : public QObject {
    Q_OBJECT
private slots:
    void reader_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("expected"); // the records kept, "title/file" joined by '|'
        QTest::addColumn<bool>("moreThan255");
        QTest::addColumn<QString>("error");

        const QByteArray x254(254, 'x');
        QTest::newRow("zero bytes") << QByteArray() << QByteArray() << false << "";
        QTest::newRow("CR LF") << QByteArray("A;a\r\nB;b\r\n") << QByteArray("A/a|B/b") << false << "";
        QTest::newRow("LF") << QByteArray("A;a\nB;b\n") << QByteArray("A/a|B/b") << false << "";
        QTest::newRow("CR") << QByteArray("A;a\rB;b\r") << QByteArray("A/a|B/b") << false << "";
        QTest::newRow("mixed, last line without end") << QByteArray("A;a\rB;b\nC;c\r\nD;d") << QByteArray("A/a|B/b|C/c|D/d") << false << "";
        QTest::newRow("LF CR is two line ends") << QByteArray("A;a\n\rB;b") << QByteArray("A/a|B/b") << false << "";
        QTest::newRow("empty lines and no ';'") << QByteArray("\r\n\r\nplain\n\n") << QByteArray() << false << "";
        // The literal is split after \x1A because a hex escape takes in every hex digit that
        // follows, and the "C" would become part of it.
        QTest::newRow("Ctrl-Z mid-line ends the text") << QByteArray("A;a\r\nB;b\x1A" "C;c\r\n") << QByteArray("A/a|B/b") << false << "";
        // The lengths are given because QByteArray would otherwise stop at the NUL. The record cut
        // short by it is kept with an empty file name, "B/".
        QTest::newRow("NUL mid-line ends the text") << QByteArray("A;a\r\nB;", 7) + QByteArray("\0C;c\r\n", 6) << QByteArray("A/a|B/") << false << "";
        QTest::newRow("CR before Ctrl-Z") << QByteArray("A;a\r\x1A") << QByteArray("A/a") << false << "";
        QTest::newRow("first ';' splits, later ones belong to the file")
            << QByteArray("A;b;c\r\n;\r\n;f\r\nt;\r\n") << QByteArray("A/b;c|/|/f|t/") << false << "";
        QTest::newRow("spaces around ';' kept") << QByteArray(" A ; a \r\n") << QByteArray(" A / a ") << false << "";
        QTest::newRow("duplicates") << QByteArray("A;a\r\nA;a\r\n") << QByteArray("A/a|A/a") << false << "";
        QTest::newRow("high bytes and controls kept")
            << QByteArray("\x80\xff\x01\t;\x7f\x9a\r\n") << QByteArray("\x80\xff\x01\t/\x7f\x9a") << false << "";
        // The cut counts the whole line, title and ";" included: 2 bytes of "T;" leave room for
        // 253 of the 298 "f". The rest of the line is dropped and does not start a record of its
        // own.
        QTest::newRow("300 bytes, ';' before 255: cut at 255")
            << "T;" + QByteArray(298, 'f') + "\r\nB;b" << "T/" + QByteArray(253, 'f') + "|B/b" << false << "";
        // Counted from one, the ";" is byte 255 here, the last one kept, so the file name is
        // empty. In the next row it is byte 256 and is cut off, which leaves a line without a
        // record.
        QTest::newRow("';' at byte 255 is kept") << x254 + ";" + QByteArray(40, 'f') << x254 + "/" << false << "";
        QTest::newRow("';' after byte 255 gives no record") << x254 + "x;" + QByteArray(40, 'f') << QByteArray() << false << "";
        QTest::newRow("300 lines, 200 with ';'") << lines(300, 200) << numbered(200) << false << "";
        // Lines without ";" do not count towards the limit, so the flag stays false here; it takes
        // a 256th record, as in the next row, to set it.
        QTest::newRow("255 records, then plain lines") << lines(300, 255) << numbered(255) << false << "";
        QTest::newRow("256 records") << lines(256, 256) << numbered(255) << true << "";
        // An LF must come within a window of 4096 bytes. "T;" and 4093 "f" make 4095, so the LF is
        // the window's last byte; one more "f" in the next row pushes it out.
        QTest::newRow("first line of 4095 bytes and LF") << "T;" + QByteArray(4093, 'f') + "\nB;b\n"
                                                           << "T/" + QByteArray(253, 'f') + "|B/b" << false << "";
        QTest::newRow("first line of 4096 bytes and LF") << "T;" + QByteArray(4094, 'f') + "\nB;b\n" << QByteArray()
                                                           << false << "Line too long";
        // A CR ends a line but does not satisfy the window's need for an LF. 1000 lines of 4 bytes
        // are 4000, less than a full window, and pass; 1100 lines are 4400 and fail.
        QTest::newRow("CR-only file under 4096 bytes") << QByteArray("A;a\r").repeated(1000) << same("A/a", 255) << true << "";
        QTest::newRow("CR-only file over 4096 bytes") << QByteArray("A;a\r").repeated(1100) << QByteArray() << false << "Line too long";
        QTest::newRow("an LF only at the window's first byte") << "\n" + QByteArray(5000, 'x') << QByteArray() << false << "Line too long";
        // The second LF is at offset 4096, one past the window, and the one at offset 0 does not
        // count.
        QTest::newRow("an LF at the window's first byte, then one just behind it")
            << "\n" + QByteArray(4095, 'x') + "\nA;a\n" << QByteArray() << false << "Line too long";
        QTest::newRow("a window ending exactly in LF") << QByteArray(4095, 'x') + "\nA;a" << QByteArray("A/a") << false << "";
        // "A;a", LF and "T;" are 6 bytes, and 4089 more put the CR at offset 4095. The "B;b" line
        // with its LF is again 4096 bytes, offsets 4097 to 8192, so it fits a window only if that
        // window starts behind the LF at 4096.
        QTest::newRow("a CR as a window's last byte, its LF the next window's first") // CR at 4095, LF at 4096
            << "A;a\nT;" + QByteArray(4089, 'x') + "\r\nB;b" + QByteArray(4092, 'x') + "\nC;c\n"
            << "A/a|T/" + QByteArray(253, 'x') + "|B/b" + QByteArray(252, 'x') + "|C/c" << false << "";
        // The check for an LF covers the whole window, also what stands behind the Ctrl-Z, so the
        // record before it is not returned either.
        QTest::newRow("Ctrl-Z does not spare a full window without LF")
            << "A;a\x1A" + QByteArray(5000, 'x') << QByteArray() << false << "Line too long";
        // The lines take 4400 bytes, so the Ctrl-Z lies beyond the first 4096. The 9000 bytes
        // without an LF behind it raise no error, since they are no longer read as text.
        QTest::newRow("Ctrl-Z in a later window ends the reading")
            << QByteArray("A;a\n").repeated(1100) + "\x1A\n" + QByteArray(9000, 'x') << same("A/a", 255) << true << "";

        // The reader takes its source's bytes in blocks and walks its windows over them.
        const int block = int(CatalogueFile::BlockSize);
        const QByteArray line4096 = QByteArray(4095, 'x') + "\n";
        // "T;f" are the last three bytes of one block and "ile" the first of the next.
        QTest::newRow("a record across a block edge")
            << plainUpTo("A;a\n", block - 3) + "T;file\r\nB;b\n" << QByteArray("A/a|T/file|B/b") << false << "";
        // "T;ab" and the CR fill the last five bytes of the block. The LF that opens the next one
        // must still join that CR; in the row after this, "B" stands there instead and must not be
        // lost.
        QTest::newRow("CR LF split over a block edge")
            << plainUpTo("A;a\n", block - 5) + "T;ab\r\nB;b\n" << QByteArray("A/a|T/ab|B/b") << false << "";
        QTest::newRow("a lone CR at a block edge")
            << plainUpTo("A;a\n", block - 5) + "T;ab\rB;b\n" << QByteArray("A/a|T/ab|B/b") << false << "";
        // Reaches the edge exactly as long as BlockSize is a multiple of 4096; with another size
        // the division rounds down and the row would test some place before the edge.
        QTest::newRow("a window ending at a block edge")
            << line4096.repeated(block / 4096) + "A;a\n" << QByteArray("A/a") << false << "";
        QTest::newRow("a window without LF ending at a block edge")
            << line4096.repeated(block / 4096 - 1) + QByteArray(4096, 'x') + "\nA;a\n" << QByteArray() << false << "Line too long";
        // The NUL is at block - 7, its LF right behind it. The 300 records before it set the flag;
        // the bytes after it, which run over the edge without an LF, must not raise an error.
        QTest::newRow("a NUL just before a block edge")
            << plainUpTo(lines(300, 300), block - 10) + QByteArray("A;a\0\n", 5) + QByteArray(5000, 'x') << numbered(255) << true << "";
        QTest::newRow("a NUL in a later block, after the 255th record")
            << plainUpTo(lines(255, 255), 2 * block + 7) + QByteArray("\0\n", 2) + QByteArray(5000, 'x') << numbered(255) << false << "";
        // A full list of records does not end the checking: a window without an LF is an error
        // even when nothing more could be kept.
        QTest::newRow("a window without LF after the 255th record")
            << lines(300, 300) + QByteArray(4096, 'x') + "\nA;a\n" << QByteArray() << false << "Line too long";
        QTest::newRow("a window without LF in a later block, after the 255th record")
            << plainUpTo(lines(300, 300), block + 500) + QByteArray(4096, 'x') + "\n" << QByteArray() << false << "Line too long";
    }
    void reader()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, expected);
        QFETCH(bool, moreThan255);
        QFETCH(QString, error);
        // The outcome must not depend on how the source splits its bytes. Pieces of 1 and 7 break
        // up CR LF pairs and records at many places, and 4096 is the window's own size.
        for (int piece : {1, 7, 1000, 4096, INT_MAX}) { // INT_MAX: all that is asked for, as a file gives
            try {
                const ReadResult result = readBytes(file, piece);
                // A row that expects an error fails here if none came; a row that expects none
                // fails in the catch, where the message is compared with an empty one.
                QVERIFY2(error.isEmpty(), "no error raised");
                QCOMPARE(records(result), expected);
                QCOMPARE(result.moreThanLimit, moreThan255);
            } catch (const VersidraError &e) {
                QCOMPARE(QString(e.what()), error);
            }
        }
    }

    void moreThan255Records()
    {
        const ReadResult result = readBytes(lines(300, 300));
        QCOMPARE(int(result.records.size()), 255);
        QVERIFY(result.moreThanLimit);
        // The first 255 records are kept, t0 to t254, and the later ones dropped.
        QCOMPARE(result.records.back().Title, "t254");
        QVERIFY(!readBytes(lines(255, 255)).moreThanLimit);
    }

    void openFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("folder") << "folder";
        QTest::newRow("pipe") << "pipe";
        QTest::newRow("empty name") << "empty";
        QTest::newRow("read fails in the second window") << "read fault";
    }
    void openFailures()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        std::string path = dir.filePath("x.ldb").toStdString();
        if (kind == "folder")
            path = dir.path().toStdString();
        // Opening a pipe for reading normally waits for a writer, and there is none here, so a
        // reader that did not refuse it would hang the test.
        if (kind == "pipe")
            QCOMPARE(::mkfifo(path.c_str(), 0600), 0);
        if (kind == "empty")
            path.clear();
        // Held outside the `if` so that the fault is still in force when the file is read below.
        std::unique_ptr<ReadFault> fault;
        if (kind == "read fault") {
            if (!ReadFault::available())
                QSKIP("needs the read-fault library: run through ctest");
            QFile file(QString::fromStdString(path));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // 2000 lines of 5 bytes are 10000, so the fault at 5000 lies behind the first window
            // of 4096 and before the end of the file.
            file.write(QByteArray("A;a\r\n").repeated(2000));
            file.close();
            fault = std::make_unique<ReadFault>(file.fileName(), 5000);
        }
        try {
            CatalogueFile::read(path);
            QFAIL("no error raised");
        } catch (const VersidraError &e) {
            // One message serves every kind, a fault midway through reading included. For the
            // empty name it ends right after "file ".
            QCOMPARE(std::string(e.what()), "Cannot open file " + path);
        }
    }

    // The reader asks for bytes only when its window needs them, though it
    // asks for a block at a time: a fault behind a NUL in the first window
    // is never met.
    void readFaultBehindTheTextsEnd()
    {
        if (!ReadFault::available())
            QSKIP("needs the read-fault library: run through ctest");
        QTemporaryDir dir;
        QFile file(dir.filePath("x.ldb"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The NUL is at offset 5 and the fault at 5000, behind the first 4096 bytes. The padding
        // gives that window its LFs, so no "Line too long" can come first.
        file.write(plainUpTo(QByteArray("A;a\r\n\0\n", 7), 20000));
        file.close();
        const ReadFault fault(file.fileName(), 5000);
        const ReadResult result = CatalogueFile::read(file.fileName().toStdString());
        QCOMPARE(records(result), QByteArray("A/a"));
    }

    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("title");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("plain") << QByteArray("Song") << QByteArray("/home/me/song.lyr");
        QTest::newRow("both empty") << QByteArray() << QByteArray();
        QTest::newRow("';' in the file name") << QByteArray("A") << QByteArray("b;c");
        // 100 and 154 bytes with the ";" between them make 255, the longest line the reader keeps
        // whole.
        QTest::newRow("254 bytes together") << QByteArray(100, 't') << QByteArray(154, 'f');
        QTest::newRow("high bytes") << QByteArray("caf\xe9") << QByteArray("\xc3\xa9.lyr");
        QTest::newRow("spaces") << QByteArray(" A ") << QByteArray(" f ");
    }
    void roundTrip()
    {
        QFETCH(QByteArray, title);
        QFETCH(QByteArray, file);
        Catalogue store;
        store.AppendRecord("first", "1");
        store.AppendRecord(title.toStdString(), file.toStdString());
        // Throws on a record it refuses, which would fail the row: whatever passes here has to
        // come back unchanged below.
        CatalogueFile::checkSavable(store);
        const std::string bytes = CatalogueFile::fileBytes(CatalogueFile::BuildCatalogueLines(store));
        QCOMPARE(QByteArray::fromStdString(bytes), "first;1\r\n" + title + ";" + file + "\r\n");
        const ReadResult back = readBytes(QByteArray::fromStdString(bytes));
        QCOMPARE(int(back.records.size()), 2);
        QCOMPARE(QByteArray::fromStdString(back.records[1].Title), title);
        QCOMPARE(QByteArray::fromStdString(back.records[1].FileName), file);
    }

    // No lone line end is written for an empty store, and the reader's "zero bytes" row turns such
    // a file back into no records.
    void emptyCatalogueIsZeroBytes()
    {
        QCOMPARE(CatalogueFile::fileBytes(CatalogueFile::BuildCatalogueLines(Catalogue())), std::string());
    }

    // The first record that would not come back as it is, whole message; the
    // title as shown drops a NUL (a message is a C string).
    void refusals_data()
    {
        QTest::addColumn<QByteArray>("title");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("message");
        const QByteArray breaks = "its title or file name holds a line break, NUL or Ctrl-Z";
        const QByteArray tooLong = "its title and file name together are longer than 254 bytes";
        QTest::newRow("';' in the title") << QByteArray("A;B") << QByteArray("F") << QByteArray("\"A;B\" cannot be saved: its title holds a \";\"");
        // One byte over the limit: with the ";" the line would be 256 bytes, and reading would cut
        // off the last one.
        QTest::newRow("255 bytes together") << QByteArray(100, 't') << QByteArray(155, 'f')
                                            << "\"" + QByteArray(100, 't') + "\" cannot be saved: " + tooLong;
        QTest::newRow("title of 255 bytes") << QByteArray(255, 't') << QByteArray() << "\"" + QByteArray(255, 't') + "\" cannot be saved: " + tooLong;
        QTest::newRow("CR in the title") << QByteArray("A\rB") << QByteArray("f") << "\"A\rB\" cannot be saved: " + breaks;
        QTest::newRow("LF in the title") << QByteArray("A\nB") << QByteArray("f") << "\"A\nB\" cannot be saved: " + breaks;
        // e.what() ends at the first NUL, so the message can be compared whole only because the
        // title is shown without it, as "AB".
        QTest::newRow("NUL in the title") << QByteArray("A\0B", 3) << QByteArray("f") << "\"AB\" cannot be saved: " + breaks;
        QTest::newRow("Ctrl-Z in the title") << QByteArray("A\x1A" "B") << QByteArray("f") << "\"A\x1A" "B\" cannot be saved: " + breaks;
        // The fault is in the file name, yet the message quotes the title, which is how the record
        // is named in all of these.
        QTest::newRow("CR in the file name") << QByteArray("T") << QByteArray("a\rb") << "\"T\" cannot be saved: " + breaks;
        QTest::newRow("LF in the file name") << QByteArray("T") << QByteArray("a\nb") << "\"T\" cannot be saved: " + breaks;
        QTest::newRow("NUL in the file name") << QByteArray("T") << QByteArray("a\0b", 3) << "\"T\" cannot be saved: " + breaks;
        QTest::newRow("Ctrl-Z at the file name's end") << QByteArray("T") << QByteArray("ab\x1A") << "\"T\" cannot be saved: " + breaks;
    }
    void refusals()
    {
        QFETCH(QByteArray, title);
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, message);
        Catalogue store;
        store.AppendRecord("fine", "f");
        store.AppendRecord(title.toStdString(), file.toStdString());
        // Also not savable, so the comparison shows that the check stops at the first bad record
        // and gets past the good one before it.
        store.AppendRecord("x;y", "second bad one");
        try {
            CatalogueFile::checkSavable(store);
            QFAIL("not refused");
        } catch (const VersidraError &e) {
            QCOMPARE(QByteArray(e.what()), "The record " + message);
        }
    }
};

QTEST_APPLESS_MAIN(TestCatalogueFile)
#include "tst_cataloguefile.moc"
