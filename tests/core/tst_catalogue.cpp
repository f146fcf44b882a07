/*
 * Checks the record store Catalogue: its rows, its one-record delete buffer and its limits. Most
 * cases are short scripts that run plays against a fresh store, after which titles and row read
 * back what is left. The cells matter beyond the record count, because the store keeps one spare
 * row after the last record and a reset leaves old texts in place. A removed record stays in the
 * buffer until a restore succeeds or another removal replaces it, so the order of steps decides
 * what a restore brings back.
 */
#include <QtTest>

#include "core/catalogue.h"
#include "core/error.h"

// Runs a script of store operations, one per ';':
//   a T F    append title T, file F      ("-" stands for an empty text)
//   r N T F  remove row N, buffering T and F
//   c N T F  replace row N by T and F
//   u        restore the buffered record
//   x        reset
// and returns the message of the first failure, or an empty string.
static QString run(Catalogue &store, const QString &script)
{
    // Words are split at spaces, so an empty text could not be written without the "-".
    const auto text = [](const QString &s) { return s == "-" ? std::string() : s.toStdString(); };
    for (const QString &step : script.split(';', Qt::SkipEmptyParts)) {
        const QStringList w = step.split(' ', Qt::SkipEmptyParts);
        try {
            if (w[0] == "a") store.AppendRecord(text(w[1]), text(w[2]));
            else if (w[0] == "r") store.RemoveRecord(std::uint8_t(w[1].toInt()), text(w[2]), text(w[3]));
            else if (w[0] == "c") store.ReplaceRecord(std::uint8_t(w[1].toInt()), text(w[2]), text(w[3]));
            else if (w[0] == "u") store.RestoreRecord();
            else if (w[0] == "x") store.ResetCatalogue();
            else qFatal("bad step %s", qPrintable(step));
        } catch (const VersidraError &e) {
            // The steps after a failure are not run, so the checks that follow see the store just
            // as the failed call left it.
            return e.what();
        }
    }
    return QString();
}

static QString titles(const Catalogue &store)
{
    QStringList list;
    for (const std::string &t : store.Titles())
        list << QString::fromStdString(t);
    return list.join('|');
}

// Reads by row, not by record, so it also reaches the spare row and rows kept from before a reset.
// A row with no texts gives "/".
static QString row(const Catalogue &store, int r)
{
    const CatalogueRecord rec = store.RecordAt(std::uint16_t(r));
    return QString::fromStdString(rec.Title) + "/" + QString::fromStdString(rec.FileName);
}

static void appendMany(Catalogue &store, int n)
{
    for (int i = 0; i < n; ++i)
        store.AppendRecord("t" + std::to_string(i), "f" + std::to_string(i));
}

class TestCatalogue : public QObject {
    Q_OBJECT
private slots:
    void startState()
    {
        Catalogue store;
        QCOMPARE(store.RecordCount(), 0);
        // An empty store already has its spare row: the row count is the record count plus one.
        QCOMPARE(store.RowCount(), 1);
        QVERIFY(store.Titles().empty());
        QCOMPARE(row(store, 0), "/");
        // Reading far beyond the last row gives empty texts rather than an error.
        QCOMPARE(row(store, 4000), "/");
        QVERIFY(!store.DeletedRecord().Valid);
        QVERIFY(!store.Picked);
        QCOMPARE(store.SelIndex, 0);
    }

    void operations_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("expectedTitles");
        QTest::addColumn<int>("records");
        // "row=title/file" pairs that must hold afterwards, spare and kept rows included
        QTest::addColumn<QString>("cells");
        QTest::addColumn<bool>("bufferValid");

        // The joined titles are empty here just as for a store without records; the record count
        // of 1 tells the two apart.
        QTest::newRow("empty record is a record")
            << "a - -" << "" << "" << 1 << "0=/ 1=/" << false;
        QTest::newRow("remove first of three")
            << "a A fa; a B fb; a C fc; r 0 A fa" << "" << "B|C" << 2 << "0=B/fb 1=C/fc 2=/ 3=/" << true;
        // The empty spare row moves up into row 1, which clears B.
        QTest::newRow("remove last moves only the spare row")
            << "a A fa; a B fb; r 1 B fb" << "" << "A" << 1 << "0=A/fa 1=/ 2=/" << true;
        // After the reset, N overwrites row 0 and the old B in row 1 becomes the spare row.
        // Removing N copies that row up, so B stands in rows 0 and 1, while C in row 2 is not
        // touched.
        QTest::newRow("old spare row keeps its texts")
            << "a A fa; a B fb; a C fc; x; a N fn; r 0 N fn" << "" << "" << 0 << "0=B/fb 1=B/fb 2=C/fc" << true;
        QTest::newRow("remove then restore gives the same rows")
            << "a A fa; a B fb; a C fc; r 1 B fb; u" << "" << "A|B|C" << 3 << "0=A/fa 1=B/fb 2=C/fc 3=/" << false;
        // The buffer is filled from the arguments of the removal, so "edited" comes back and not
        // the fb that was stored.
        QTest::newRow("restore takes the buffered file name, not the row's")
            << "a A fa; a B fb; r 1 B edited; u" << "" << "A|B" << 2 << "0=A/fa 1=B/edited" << false;
        // The buffer holds one record: removing B drops A from it for good.
        QTest::newRow("two removes, one restore brings back the second")
            << "a A fa; a B fb; a C fc; r 0 A fa; r 0 B fb; u" << "" << "B|C" << 2 << "0=B/fb 1=C/fc" << false;
        // A successful restore empties the buffer, which is why the second u changes nothing and
        // raises no error.
        QTest::newRow("a further restore does nothing")
            << "a A fa; a B fb; r 0 A fa; u; u" << "" << "A|B" << 2 << "0=A/fa 1=B/fb" << false;
        QTest::newRow("reset erases no cell")
            << "a A fa; a B fb; a C fc; a D fd; a E fe; x" << "" << "" << 0 << "0=A/fa 3=D/fd" << false;
        QTest::newRow("append after reset overwrites row 0")
            << "a A fa; a B fb; x; a N fn" << "" << "N" << 1 << "0=N/fn 1=B/fb" << false;
        // The buffer and its row number outlive a reset. Row 0 is still a valid place in an empty
        // store, so A returns there.
        QTest::newRow("restore after reset at row 0")
            << "a A fa; a B fb; r 0 A fa; x; u" << "" << "A" << 1 << "0=A/fa" << false;
        // The buffered row is 3, but after the reset only row 0 can take a record. The buffer
        // stays valid after the failure.
        QTest::newRow("restore after reset beyond the end fails, nothing changes")
            << "a A fa; a B fb; a C fc; a D fd; r 3 D fd; x; u" << "Unable to insert a line" << "" << 0
            << "0=A/fa 3=/" << true;
        // The row table grows while rows move down: every moved row keeps its texts.
        QTest::newRow("restore into a row table that has to grow")
            << "a A a; r 0 A a; a B b; a C c; x; a X x; u" << "" << "A|X" << 2 << "0=A/a 1=X/x 2=C/c 3=/" << false;
        // The buffered row number is 0, so A goes in before B, and B moves down to row 1.
        QTest::newRow("restore at the end")
            << "a A fa; r 0 A fa; a B fb; u" << "" << "A|B" << 2 << "0=A/fa 1=B/fb" << false;
        QTest::newRow("replace keeps the row and place")
            << "a A fa; a B fb; a C fc; c 1 Z fz" << "" << "A|Z|C" << 3 << "1=Z/fz" << false;
        QTest::newRow("duplicates are stored")
            << "a A f; a A f" << "" << "A|A" << 2 << "0=A/f 1=A/f" << false;
        // Row 0 still shows A after the reset, but the check goes by the record count, which is 0.
        // The refused removal does not fill the buffer either.
        QTest::newRow("remove beyond the count is refused")
            << "a A fa; x; r 0 A fa" << "List index out of bounds" << "" << 0 << "0=A/fa" << false;
        QTest::newRow("replace beyond the count is refused")
            << "a A fa; x; c 0 Z fz" << "List index out of bounds" << "" << 0 << "0=A/fa" << false;
    }
    void operations()
    {
        QFETCH(QString, script);
        QFETCH(QString, error);
        QFETCH(QString, expectedTitles);
        QFETCH(int, records);
        QFETCH(QString, cells);
        QFETCH(bool, bufferValid);

        Catalogue store;
        QCOMPARE(run(store, script), error);
        QCOMPARE(titles(store), expectedTitles);
        QCOMPARE(int(store.RecordCount()), records);
        QCOMPARE(store.RowCount(), records + 1);
        // Pairs are separated by spaces and split at their first '=', so "0=/" means that row 0
        // has two empty texts.
        for (const QString &pair : cells.split(' ', Qt::SkipEmptyParts)) {
            const int eq = int(pair.indexOf('='));
            QCOMPARE(row(store, pair.left(eq).toInt()), pair.mid(eq + 1));
        }
        QCOMPARE(store.DeletedRecord().Valid, bufferValid);
    }

    void limitOf255()
    {
        Catalogue store;
        appendMany(store, 254);
        // The count goes from 254 to 253 here, back to 254 with x, and to 255 with the restore.
        // That insertion at row 10 pushes x from row 253 to row 254.
        store.RemoveRecord(10, "t10", "f10");
        store.AppendRecord("x", "fx");
        store.RestoreRecord(); // restoring into 254 gives 255
        QCOMPARE(int(store.RecordCount()), 255);
        QCOMPARE(store.RowCount(), 256);
        QCOMPARE(row(store, 10), "t10/f10");
        QCOMPARE(row(store, 254), "x/fx");

        // At 255 an append or a restore fails and changes nothing.
        store.RemoveRecord(0, "t0", "f0");
        // The store is full again while t0 is still in the buffer, so the append and the restore
        // below both meet the limit.
        store.AppendRecord("y", "fy");
        const std::vector<std::string> before = store.Titles();
        QVERIFY_THROWS_EXCEPTION(VersidraError, store.AppendRecord("z", "fz"));
        QVERIFY_THROWS_EXCEPTION(VersidraError, store.RestoreRecord());
        QCOMPARE(int(store.RecordCount()), 255);
        QCOMPARE(store.RowCount(), 256);
        QVERIFY(store.Titles() == before);
        // The failed restore must not use up the buffered record.
        QVERIFY(store.DeletedRecord().Valid);
        QCOMPARE(row(store, 255), "/");

        // Every row of the 255 can be removed, the last one included.
        store.RemoveRecord(254, "y", "fy");
        QCOMPARE(int(store.RecordCount()), 254);
        // Half the count, rounded down, is below the count as long as a record is left: 254 gives
        // row 127, and 1 gives row 0.
        while (store.RecordCount() > 0)
            store.RemoveRecord(std::uint8_t(store.RecordCount() / 2), "t", "f");
        QCOMPARE(store.RowCount(), 1);
        QVERIFY(store.Titles().empty());
    }

    void textsCutAt255_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("stored");
        QTest::newRow("255 kept") << 255 << 255;
        QTest::newRow("256 cut") << 256 << 255;
    }
    void textsCutAt255()
    {
        QFETCH(int, length);
        QFETCH(int, stored);
        Catalogue store;
        const std::string title(std::size_t(length), 'T'), file(std::size_t(length), 'F');
        store.AppendRecord(title, file);
        QCOMPARE(int(store.RecordAt(0).Title.size()), stored);
        QCOMPARE(int(store.RecordAt(0).FileName.size()), stored);
        QCOMPARE(int(store.Titles()[0].size()), stored);
        // One character more than before, so even the 255 case is now cut. The x must be gone,
        // which shows that the text is cut at its end.
        store.ReplaceRecord(0, title + "x", file);
        QCOMPARE(store.RecordAt(0).Title, title.substr(0, 255));
    }
};

QTEST_APPLESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
