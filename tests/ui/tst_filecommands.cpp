/*
 * Triggers the main window's Load, Save, Save As and New actions on catalogue files and compares
 * the bytes on disk, the record store, the title lists, Saved and the current catalogue file with
 * what is expected. The commands open modal dialogs and message boxes inside the triggering call,
 * so a case queues the answers first, triggers the command, then takes the list of what was shown.
 * Some cases instead let the real QFileDialog open and drive its widgets from a callback. All
 * cases work through the shared LSheet, RegSheet and Saved, which is why a new main window and a
 * new current folder are set up around each one.
 */
#include "uitest.h"

#include "fixtures.h"

#include "sheet/filebrowser.h"
#include "widgets/filedialog.h"
#include "sheet/registrationsheet.h"
#include "mainwindow/mainwindow.h"
#include "widgets/lyricpadedit.h"
#include "widgets/messagebox.h"
#include "smalldisk.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// QTest runs the private slots as cases. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row, with init() before and cleanup() after each row.
class TestFileCommands : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir; // a fresh folder for each case
    // The folder the test program was started in; cleanup() returns there so that the process does
    // not stay in a temporary folder that is about to be removed.
    QString oldCurrent;

    // Reads the titles from the main window's combo box, not from the store, so a comparison also
    // shows whether the list was refilled after the catalogue changed.
    static QStringList mainTitles()
    {
        QStringList list;
        for (int i = 0; i < LSheet->Judul->count(); ++i)
            list << LSheet->Judul->itemText(i);
        return list;
    }
    // Gives each box shown since the last call as "caption: text". Taking the boxes also empties
    // the record, so a second call counts just the newer ones; saveFailures() relies on this when
    // it expects one box for Save and again one for Save As.
    static QStringList shownBoxes()
    {
        QStringList list;
        for (const MessageBox::Shown &box : MessageBox::takeShown())
            list << box.caption + ": " + box.text;
        return list;
    }
    // Appends one record per title with a file name made from it: "B" becomes the record "B;b.lyr"
    // in a saved file. The records bypass the user interface, so cases that look at Saved set it
    // themselves afterwards.
    static void addRecords(const QStringList &titles)
    {
        for (const QString &t : titles)
            RegSheet->AppendRecord(t.toStdString(), (t.toLower() + ".lyr").toStdString());
    }
    // Loads a catalogue through the Load action with a prepared dialog answer. The answer has to
    // be queued before the trigger, because the dialog is asked for during that call. The shown
    // titles are then thrown away, so a later takeShownTitles() counts just the dialogs opened
    // after this load.
    void load(const QString &name)
    {
        FileDialog::answerNext(name);
        LSheet->Load1->trigger();
        FileDialog::takeShownTitles();
    }

private slots:
    void initTestCase()
    {
        UiTest::initialiseOnce();
        oldCurrent = QDir::currentPath();
    }
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        // This comes before the main window is started, so that the program takes the temporary
        // folder as its start folder. Bare names such as "first.ldb" also resolve there.
        QDir::setCurrent(dir->path());
        QVERIFY(UiTest::startWithMainWindow());
    }
    void cleanup()
    {
        // The current folder is left first; the QTemporaryDir itself lives on until init()
        // replaces it or the test object is destroyed.
        QDir::setCurrent(oldCurrent);
        QVERIFY(UiTest::endCase().isEmpty());
    }

    void loadReadsTheFile_data()
    {
        // Load has to leave Saved as it was. Running with both values shows that; with one value
        // alone, a Load that set the flag to that value would pass too.
        QTest::addColumn<bool>("savedBefore");
        QTest::newRow("saved") << true;
        QTest::newRow("unsaved") << false;
    }
    void loadReadsTheFile()
    {
        QFETCH(bool, savedBefore);
        Saved = savedBefore;
        load(QString(TEST_DATA) + "/sample.ldb");
        QCOMPARE(int(RegSheet->store().RecordCount()), 3);
        // File names come out exactly as the file holds them: the space stays, and so do the
        // capitals and backslashes of the next record.
        QCOMPARE(RegSheet->store().RecordAt(1).FileName, "danny boy.txt");
        QCOMPARE(RegSheet->store().RecordAt(2).FileName, "C:\\SONGS\\SHENAN.LYR");
        QCOMPARE(mainTitles(), (QStringList{"Amazing Grace", "Danny Boy", "Shenandoah"}));
        // After a load the list is filled but no title is selected.
        QCOMPARE(LSheet->Judul->currentIndex(), -1);
        QCOMPARE(RegSheet->Judul->count(), 3);
        QCOMPARE(LSheet->catalogueFile(), QString(TEST_DATA) + "/sample.ldb");
        QCOMPARE(Saved, savedBefore);
    }

    // A Load that is cancelled or cannot read its file changes nothing: the catalogue,
    // both title lists, the counter, Saved and the current catalogue file stay, so a
    // Save afterwards writes back the same file.
    void loadCancelledOrFailedChangesNothing_data()
    {
        QTest::addColumn<QString>("answer");  // the name chosen in the dialog; empty: cancelled
        QTest::addColumn<QByteArray>("bytes"); // what that file holds; empty: there is no such file
        QTest::addColumn<bool>("folder");      // the name is a folder
        QTest::addColumn<QString>("message");
        QTest::newRow("cancelled") << "" << QByteArray() << false << "";
        // %1 is replaced by the full path. U+2068 and U+2069 isolate the name, so that a name in a
        // right-to-left script does not reorder the words around it.
        QTest::newRow("missing file") << "missing.ldb" << QByteArray() << false << "Versidra: Cannot open file \u2068%1\u2069.";
        // 5000 bytes without a line break form one single line, so the file opens but fails while
        // it is being read. This is the row that shows a half-finished read does not reach the
        // catalogue.
        QTest::newRow("line too long") << "broken.ldb" << QByteArray(5000, 'x') << false << "Versidra: Line too long.";
        QTest::newRow("a folder") << "folder" << QByteArray() << true << "Versidra: Cannot open file \u2068%1\u2069.";
    }
    void loadCancelledOrFailedChangesNothing()
    {
        QFETCH(QString, answer);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, folder);
        QFETCH(QString, message);
        const QByteArray catalogue = "Old one;one.lyr\r\nOld two;two.lyr\r\n";
        const QString current = dir->filePath("current.ldb");
        QVERIFY(Fixture::write(current, catalogue));
        load(current);
        // This record exists in memory but not in current.ldb. If the failed Load emptied the
        // catalogue or read the old file again, the count would be 0 or 2 instead of 3.
        RegSheet->AppendRecord("Added", "added.lyr");
        LSheet->FormActivate();
        RegSheet->FormActivate();
        // A marker in the edit field: a sheet that was reset along the way would lose it.
        RegSheet->FileLagu->setText("kept");
        Saved = false;
        const QString chosen = answer.isEmpty() ? QString() : dir->filePath(answer);
        if (!bytes.isEmpty())
            QVERIFY(Fixture::write(chosen, bytes));
        if (folder)
            QVERIFY(QDir(dir->path()).mkdir(answer));
        if (!message.isEmpty())
            MessageBox::answerNext(MessageBox::Result::Ok);
        FileDialog::answerNext(chosen);
        LSheet->Load1->trigger();

        // arg() fills in the path where the message has a %1; "Line too long." has none and keeps
        // its text. The cancelled row expects no box at all.
        QCOMPARE(shownBoxes(), message.isEmpty() ? QStringList() : QStringList{message.arg(chosen)});
        QCOMPARE(int(RegSheet->store().RecordCount()), 3);
        QCOMPARE(RegSheet->store().RecordAt(2), (CatalogueRecord{"Added", "added.lyr"}));
        QCOMPARE(RegSheet->Judul->count(), 3);
        QCOMPARE(mainTitles(), (QStringList{"Old one", "Old two", "Added"}));
        QCOMPARE(RegSheet->Label3->text(), "Record(s) = 3");
        QCOMPARE(RegSheet->FileLagu->text(), "kept");
        QCOMPARE(LSheet->catalogueFile(), current);
        QVERIFY(!Saved);
        // Saving proves the kept state from the outside: the path is still current.ldb, and the
        // file gains the third record that so far was only in memory.
        LSheet->Save1->trigger(); // to the file loaded before, no dialog
        QCOMPARE(Fixture::contents(current), catalogue + "Added;added.lyr\r\n");
        QVERIFY(Saved);
    }

    // A name whose bytes are not text in this system comes back from Qt with U+FFFD;
    // encoded again it would name another file, so it is refused before anything is
    // read or written.
    void undecodableFileNamesAreRefused_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("Load") << "Load1";
        QTest::newRow("Save As") << "SaveAs1";
        QTest::newRow("Save without a current file") << "Save1";
    }
    void undecodableFileNamesAreRefused()
    {
        QFETCH(QString, command);
        // The byte E9 followed by a full stop is not valid UTF-8. The hex escape ends at the full
        // stop because that is not a hex digit; a digit or a letter from a to f there would be
        // taken into the escape.
        const QByteArray onDisk = QFile::encodeName(dir->path()) + "/caf\xe9.ldb";
        const QByteArray catalogue = "Theirs;theirs.lyr\r\n";
        // The file is made with the POSIX calls because they take the bytes of the name unchanged,
        // whereas a QString name could not express them.
        const int fd = ::open(onDisk.constData(), O_CREAT | O_WRONLY, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, catalogue.constData(), size_t(catalogue.size())), ssize_t(catalogue.size()));
        ::close(fd);
        const QString shown = QFile::decodeName(onDisk); // as the dialog gives it back
        // Checks the precondition of the whole case: where the system's encoding could decode the
        // byte, there would be nothing to refuse.
        QVERIFY(shown.contains(QChar::ReplacementCharacter));
        // The catalogue in memory and the file on disk hold different records, so a Load that went
        // through would show "Theirs" in the store and a Save that went through would put "Mine"
        // in the file.
        addRecords({"Mine"});
        Saved = false;
        MessageBox::answerNext(MessageBox::Result::Ok);
        FileDialog::answerNext(shown);
        // The action is found by its object name, so the names in the data table must match those
        // in the main window; findChild() returns null for any other.
        LSheet->findChild<QAction *>(command)->trigger();
        QCOMPARE(shownBoxes(),
                 QStringList{"Versidra: The file name \u2068" + shown + "\u2069 cannot be used: it is not valid text in this system."});
        QCOMPARE(RegSheet->store().Titles(), std::vector<std::string>{"Mine"});
        QVERIFY(!Saved);
        QCOMPARE(LSheet->catalogueFile(), QByteArray());
        QByteArray kept(64, '\0');
        const int in = ::open(onDisk.constData(), O_RDONLY);
        // The buffer is cut to the number of bytes read. The expected content is 19 bytes long, so
        // 64 leave room for a longer file to show up as different.
        kept.resize(::read(in, kept.data(), size_t(kept.size())));
        ::close(in);
        QCOMPARE(kept, catalogue);
        QCOMPARE(::unlink(onDisk.constData()), 0); // Qt could not remove it with the folder
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList()); // nothing else written beside it
    }

    // A name given as bytes (the command line, a file manager) is loaded as it is, and
    // Save writes back to that file, not to a name decoded and encoded again.
    void aNameGivenAsBytesIsLoadedAndSavedThere()
    {
        const QByteArray onDisk = QFile::encodeName(dir->path()) + "/caf\xe9.ldb";
        const int fd = ::open(onDisk.constData(), O_CREAT | O_WRONLY, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "Theirs;theirs.lyr\r\n", 19), ssize_t(19));
        ::close(fd);
        // The name goes in as bytes and no dialog takes part, so it does not pass through QString
        // on its way to the catalogue.
        LSheet->loadCatalogue(onDisk.toStdString());
        QCOMPARE(mainTitles(), QStringList{"Theirs"});
        QCOMPARE(LSheet->catalogueFile(), onDisk);
        RegSheet->AppendRecord("Mine", "mine.lyr");
        MessageBox::answerNext(MessageBox::Result::Ok); // an error box, should one open, fails below
        LSheet->Save1->trigger();
        QCOMPARE(shownBoxes(), QStringList());
        QByteArray saved(64, '\0');
        const int in = ::open(onDisk.constData(), O_RDONLY);
        saved.resize(::read(in, saved.data(), size_t(saved.size())));
        ::close(in);
        // The 19 bytes loaded plus the 15 of the new record make 34, which fits the 64-byte
        // buffer.
        QCOMPARE(saved, "Theirs;theirs.lyr\r\nMine;mine.lyr\r\n");
        QCOMPARE(::unlink(onDisk.constData()), 0); // Qt could not remove it with the folder
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList()); // nothing else written beside it
    }

    // Records past the limit are dropped, not the whole file: of t0 to t299 the first 255 stay, so
    // the last one is t254 at index 254. The 45 left over cause one box together, not one each.
    void loadOfMoreThan255Records()
    {
        QByteArray bytes;
        for (int i = 0; i < 300; ++i)
            bytes += "t" + QByteArray::number(i) + ";f\r\n";
        QVERIFY(Fixture::write(dir->filePath("big.ldb"), bytes));
        MessageBox::answerNext(MessageBox::Result::Ok);
        load(dir->filePath("big.ldb"));
        QCOMPARE(shownBoxes(), QStringList{"Information: Sorry, maximum record just 255."});
        QCOMPARE(int(RegSheet->store().RecordCount()), 255);
        QCOMPARE(LSheet->Judul->count(), 255);
        QCOMPARE(LSheet->Judul->itemText(254), "t254");
    }

    void saveWithoutCurrentFileGoesThroughSaveAs()
    {
        addRecords({"A", "B"});
        Saved = false;
        FileDialog::answerNext("first.ldb");
        LSheet->Save1->trigger();
        QCOMPARE(Fixture::contents(dir->filePath("first.ldb")), "A;a.lyr\r\nB;b.lyr\r\n");
        QVERIFY(Saved);
        // Save As writes the file and sets Saved but does not adopt the name, so the catalogue
        // still has no current file.
        QCOMPARE(LSheet->catalogueFile(), QByteArray());
        // Still no current file: the next Save asks again.
        Saved = false;
        // An empty answer stands for a cancelled dialog. Nothing is written then, so Saved has to
        // stay false.
        FileDialog::answerNext(QString());
        LSheet->Save1->trigger();
        QVERIFY(!Saved);
        // One dialog for the first Save and one for the cancelled second; had the first Save
        // adopted first.ldb, there would be just one.
        QCOMPARE(FileDialog::takeShownTitles().size(), 2);
    }

    void saveAsDoesNotChangeTheCurrentFile()
    {
        QVERIFY(Fixture::write(dir->filePath("loaded.ldb"), "X;x\r\n"));
        load(dir->filePath("loaded.ldb"));
        FileDialog::answerNext("other.ldb");
        LSheet->SaveAs1->trigger();
        QCOMPARE(Fixture::contents(dir->filePath("other.ldb")), "X;x\r\n");
        // Added after Save As, so the two files must differ from here on: Save puts Y into
        // loaded.ldb, while other.ldb keeps the single record it was given.
        RegSheet->AppendRecord("Y", "y");
        LSheet->Save1->trigger(); // no dialog: to the loaded file
        QCOMPARE(Fixture::contents(dir->filePath("loaded.ldb")), "X;x\r\nY;y\r\n");
        QCOMPARE(Fixture::contents(dir->filePath("other.ldb")), "X;x\r\n");
    }

    void newDiscardsWithoutAQuestion()
    {
        QVERIFY(Fixture::write(dir->filePath("loaded.ldb"), "X;x\r\n"));
        load(dir->filePath("loaded.ldb"));
        RegSheet->FileLagu->setText("some file");
        // There are unsaved changes and no box answer is queued: New is expected to drop them and
        // to leave Saved true, since an empty catalogue has nothing to save.
        Saved = false;
        LSheet->New1->trigger();
        QVERIFY(Saved);
        QCOMPARE(int(RegSheet->store().RecordCount()), 0);
        QCOMPARE(LSheet->Judul->count(), 0);
        QCOMPARE(RegSheet->Judul->count(), 0);
        QCOMPARE(RegSheet->FileLagu->text(), "");
        QCOMPARE(LSheet->catalogueFile(), QByteArray());
        QCOMPARE(LSheet->Label2->text(), "File");
        QVERIFY(!LSheet->Gulung->isEnabled() && !LSheet->PauseButton->isEnabled() && !LSheet->SavePad->isEnabled());
        QCOMPARE(LSheet->LyricPad->toPlainText(), "");
        QCOMPARE(LSheet->LyricPad->size(), QSize(375, 183));
        // The next Save goes through Save As.
        FileDialog::answerNext(QString());
        LSheet->Save1->trigger();
        // load() has already discarded its own dialog title, so the one counted here belongs to
        // Save and shows that loaded.ldb is no longer the current file.
        QCOMPARE(FileDialog::takeShownTitles().size(), 1);
    }

    void saveFailures_data()
    {
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("message");
        QTest::newRow("read-only file") << "read-only" << "Cannot create file \u2068%1\u2069.";
        // The semicolon separates title and file name in a line, so a title holding one would be
        // split in the wrong place when read back.
        QTest::newRow("';' in a title") << "semicolon" << "The record \"\u2068A;B\u2069\" cannot be saved: its title holds a \";\".";
        QTest::newRow("a record too long") << "long"
            << "The record \"\u2068Long\u2069\" cannot be saved: its title and file name together are longer than 254 bytes.";
        QTest::newRow("full disk") << "full disk" << "Stream write error.";
    }
    void saveFailures()
    {
        QFETCH(QString, problem);
        QFETCH(QString, message);
        SmallDisk disk(64);
        QTemporaryDir here;
        QString path = here.filePath("target.ldb");
        if (problem == "full disk") {
            // The row is skipped, not failed, where the small file system could not be mounted.
            if (!disk.mounted())
                QSKIP("mounting a small tmpfs needs root");
            path = disk.filePath("target.ldb");
        }
        QVERIFY(Fixture::write(path, "old\r\n"));
        // Just the file is made read-only, not its folder. POSIX would still allow another file to
        // be renamed over it, so the refusal has to come from heeding the target's own mode.
        if (problem == "read-only")
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0444), 0);
        load(path); // makes it the current file
        addRecords({"Fine"});
        if (problem == "semicolon")
            RegSheet->AppendRecord("A;B", "f");
        // "Long" and 300 bytes of file name make 304, above the 254 allowed for both together.
        if (problem == "long")
            RegSheet->AppendRecord("Long", std::string(300, 'f'));
        if (problem == "full disk")
            for (int i = 0; i < 250; ++i)
                RegSheet->AppendRecord(std::string(250, 't'), "f");
        Saved = false;
        MessageBox::answerNext(MessageBox::Result::Ok);
        LSheet->Save1->trigger();
        QCOMPARE(shownBoxes(), QStringList{"Versidra: " + message.arg(path)});
        // The earlier content has to survive whole, also on the full disk, where the failure comes
        // while data is being written.
        QCOMPARE(Fixture::contents(path), "old\r\n");
        QVERIFY(!Saved);
        // Save As refuses the same way, before any dialog.
        if (problem == "semicolon" || problem == "long") {
            MessageBox::answerNext(MessageBox::Result::Ok);
            LSheet->SaveAs1->trigger();
            QCOMPARE(shownBoxes().size(), 1);
            // The record check comes before the file name is asked for, so the user does not
            // choose a name for a save that cannot succeed.
            QCOMPARE(FileDialog::takeShownTitles().size(), 0);
        }
    }

    // Save asks before it writes over what another program wrote to the current
    // file since this one read or wrote it; a file removed meanwhile is written.
    void saveOverAFileChangedElsewhere_data()
    {
        // Read as steps: a leading "save" makes the program save once first, a trailing "append"
        // changes the file from outside, and "save, append" does both in that order.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QList<MessageBox::Result>>("answers");
        QTest::addColumn<bool>("written");
        using L = QList<MessageBox::Result>;
        QTest::newRow("unchanged: written, nothing asked") << "" << L{} << true;
        QTest::newRow("a line added elsewhere, Yes: replaced") << "append" << L{MessageBox::Result::Yes} << true;
        QTest::newRow("a line added elsewhere, No: nothing written") << "append" << L{MessageBox::Result::No} << false;
        QTest::newRow("another file put in its place, No") << "rename" << L{MessageBox::Result::No} << false;
        QTest::newRow("removed: written, nothing asked") << "remove" << L{} << true;
        QTest::newRow("changed after this program's own save, No") << "save, append" << L{MessageBox::Result::No} << false;
    }
    void saveOverAFileChangedElsewhere()
    {
        QFETCH(QString, change);
        QFETCH(QList<MessageBox::Result>, answers);
        QFETCH(bool, written);
        const QString path = dir->filePath("cat.ldb");
        const QByteArray ours = "A;a.lyr\r\nB;b.lyr\r\n";
        QVERIFY(Fixture::write(path, "A;a.lyr\r\n"));
        load(path);
        if (change.startsWith("save")) {
            // The save renews what the program remembers of the file. No box may open here, and
            // the later outside change must still be noticed against this newer state.
            LSheet->Save1->trigger(); // what this program wrote is no change from elsewhere
            QCOMPARE(shownBoxes(), QStringList());
        }
        QByteArray theirs = "A;a.lyr\r\nZ;z.lyr\r\n";
        if (change.endsWith("append")) {
            QVERIFY(Fixture::write(path, theirs));
        } else if (change == "rename") {
            // The replacement has the same nine bytes as the file that was loaded, so comparing
            // content or length would not notice it; the question must come from the file being a
            // different one.
            theirs = "A;a.lyr\r\n";
            QVERIFY(Fixture::write(dir->filePath("theirs"), theirs));
            QCOMPARE(::rename(QFile::encodeName(dir->filePath("theirs")).constData(), QFile::encodeName(path).constData()), 0);
        } else if (change == "remove") {
            QVERIFY(QFile::remove(path));
        }
        // Added after the outside change, so memory holds A and B while the disk may hold A and Z.
        // The final content therefore tells whose version won.
        addRecords({"B"});
        Saved = false;
        for (MessageBox::Result answer : answers)
            MessageBox::answerNext(answer);
        LSheet->Save1->trigger();
        const QString asked = "Warning: \u2068" + path
                              + "\u2069 has changed on the disk since it was last loaded or saved. Replace it?";
        QCOMPARE(shownBoxes(), answers.isEmpty() ? QStringList() : QStringList{asked});
        // After No the other program's content stays and Saved remains false, so the user's own
        // changes still count as unsaved.
        QCOMPARE(Fixture::contents(path), written ? ours : theirs);
        QCOMPARE(Saved, written);
        QCOMPARE(FileDialog::takeShownTitles(), QStringList()); // Save As stays for the user to choose
    }

    // A record's relative lyric name is taken from the catalogue file's folder
    // (from the start folder while the catalogue has no file), wherever the
    // sheet's browser has gone since.
    void relativeRecordsOpenFromTheCatalogueFolder_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("browsed"); // a folder under the test's, "" for none
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("loaded, browser not moved") << true << "" << QByteArray("in the set");
        QTest::newRow("loaded, browser in another folder") << true << "other" << QByteArray("in the set");
        QTest::newRow("loaded, browser in the start folder") << true << "." << QByteArray("in the set");
        QTest::newRow("no file yet, browser in the set's folder") << false << "set" << QByteArray("at the start");
        QTest::newRow("no file yet, browser in another folder") << false << "other" << QByteArray("at the start");
    }
    void relativeRecordsOpenFromTheCatalogueFolder()
    {
        QFETCH(bool, loaded);
        QFETCH(QString, browsed);
        QFETCH(QByteArray, shown);
        for (const char *folder : {"set", "other"})
            QVERIFY(QDir(dir->path()).mkdir(folder));
        // Three files share the name song.txt but differ in content, so the text in the lyric pad
        // reveals which folder the relative name was taken from.
        QVERIFY(Fixture::write(dir->filePath("set/song.txt"), "in the set"));
        QVERIFY(Fixture::write(dir->filePath("other/song.txt"), "elsewhere"));
        QVERIFY(Fixture::write(dir->filePath("song.txt"), "at the start")); // the program started in dir
        QVERIFY(Fixture::write(dir->filePath("set/cat.ldb"), "Song;song.txt\r\n"));
        if (loaded)
            load(dir->filePath("set/cat.ldb"));
        else
            RegSheet->AppendRecord("Song", "song.txt");
        LSheet->BitBtn1->click(); // the sheet's browser starts with its first showing
        // Sends the signal the folder list would send when a folder is chosen. The "." row names
        // the test's own folder, which is also the start folder.
        if (!browsed.isEmpty())
            emit RegSheet->DirectoryListBox1->folderChosen(QDir(dir->filePath(browsed)).absolutePath());
        // The first pass runs with the browser where the row put it, the second after it has moved
        // to "other". A name resolved from the browser's folder would then give "elsewhere".
        for (int show = 0; show < 2; ++show) { // also once the browser has moved on again
            LSheet->FormActivate();
            LSheet->Judul->setCurrentIndex(0);
            // Called directly because setCurrentIndex() from code does not make QComboBox emit
            // activated, as a choice by the user does.
            LSheet->JudulClick();
            LSheet->ShowClick();
            QCOMPARE(LSheet->LyricPad->toPlainText().toUtf8(), shown);
            QCOMPARE(LSheet->Label2->text(), "File: \u2068song.txt\u2069"); // the record itself is as it was
            emit RegSheet->DirectoryListBox1->folderChosen(dir->filePath("other"));
        }
        QCOMPARE(RegSheet->store().RecordAt(0).FileName, "song.txt");
    }

    // The save dialog's suffix for a name typed without one: ".ldb" for the
    // catalogue, the chosen lyric filter's for the pad, never ".ldb".
    void aBareNameGetsItsUsersExtension_data()
    {
        QTest::addColumn<bool>("pad");
        QTest::addColumn<int>("filterSteps"); // Down presses in the filter box from its first choice
        QTest::addColumn<QString>("file");
        QTest::newRow("pad, first filter") << true << 0 << "mysong.lyr";
        QTest::newRow("pad, Lyric") << true << 1 << "mysong.lyr";
        QTest::newRow("pad, Text") << true << 2 << "mysong.txt";
        // Passing over Text sets ".txt" on the way; All files has no extension of its own, so the
        // suffix must return to ".lyr" and not keep the last one.
        QTest::newRow("pad, Text, then All files") << true << 3 << "mysong.lyr";
        QTest::newRow("catalogue after the pad, Text chosen by the pad") << false << 0 << "mysong.ldb";
    }
    void aBareNameGetsItsUsersExtension()
    {
        QFETCH(bool, pad);
        QFETCH(int, filterSteps);
        QFETCH(QString, file);
        // Prepares the next dialog and returns at once; the callback runs later, when the dialog
        // is open. That is why steps is captured by value.
        const auto saveAs = [](int steps) {
            FileDialog::showNext();
            UiTest::whenModal<QFileDialog>([steps](QFileDialog *d) {
                auto *filters = d->findChild<QComboBox *>("fileTypeCombo");
                for (int i = 0; i < steps; ++i)
                    QTest::keyClick(filters, Qt::Key_Down);
                d->findChild<QLineEdit *>("fileNameEdit")->setText("mysong");
                // Queued, so that the callback has returned to the dialog's event loop before the
                // dialog closes.
                QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
            });
        };
        addRecords({"A"});
        LSheet->LyricPad->setText("la");
        if (!pad) {
            saveAs(2);
            QVERIFY(LSheet->SavePadClick());
            // Proves that the pad's save used ".txt", and clears the folder so that the listing at
            // the end can hold just the catalogue's file.
            QVERIFY(QFile::remove(dir->filePath("mysong.txt")));
        }
        saveAs(filterSteps);
        QVERIFY(pad ? LSheet->SavePadClick() : LSheet->SaveAs1Click());
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{file});
    }

    // The real dialogs, driven as a person would.
    void openDialogSettings()
    {
        LSheet->OpenDialog1()->selectNameFilter("Text (*.txt)"); // a choice made the time before is not kept
        QVERIFY(Fixture::write(dir->filePath("song.txt"), "S;s.lyr\r\n"));
        FileDialog::showNext();
        UiTest::whenModal<QFileDialog>([this](QFileDialog *d) {
            QCOMPARE(d->objectName(), "OpenDialog1");
            QCOMPARE(d->selectedNameFilter(), "Lyric DB (*.ldb)");
            QCOMPARE(d->nameFilters(), (QStringList{"Lyric DB (*.ldb)", "Lyric (*.lyr)", "Text (*.txt)", "All files (*)"}));
            // Canonical paths are compared because the temporary folder may be reached through a
            // symbolic link, which would give two spellings of one folder.
            QCOMPARE(QDir(d->directory()).canonicalPath(), QDir(dir->path()).canonicalPath());
            d->findChild<QLineEdit *>("fileNameEdit")->setText("song"); // a bare name gets ".txt"
            QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
        });
        LSheet->Load1->trigger();
        QCOMPARE(LSheet->catalogueFile(), dir->filePath("song.txt"));
        QCOMPARE(int(RegSheet->store().RecordCount()), 1);

        // A name that does not exist is accepted, and the dialog opens filled with the last name.
        MessageBox::answerNext(MessageBox::Result::Ok);
        FileDialog::showNext();
        UiTest::whenModal<QFileDialog>([](QFileDialog *d) {
            QCOMPARE(d->findChild<QLineEdit *>("fileNameEdit")->text(), "song.txt");
            d->findChild<QLineEdit *>("fileNameEdit")->setText("nothing-here.ldb");
            QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
        });
        LSheet->Load1->trigger();
        // value(0) yields an empty entry when no box was shown, so the comparison fails cleanly
        // instead of reading past the end of the list.
        QCOMPARE(MessageBox::takeShown().value(0).text, "Cannot open file \u2068" + dir->filePath("nothing-here.ldb") + "\u2069.");
        QCOMPARE(LSheet->catalogueFile(), dir->filePath("song.txt")); // a failed Load keeps the current file
    }

    void saveDialogSettings()
    {
        addRecords({"A"});
        QVERIFY(Fixture::write(dir->filePath("exists.ldb"), "old"));
        FileDialog::showNext();
        UiTest::whenModal<QFileDialog>([](QFileDialog *d) {
            QCOMPARE(d->objectName(), "SaveDialog1");
            QCOMPARE(d->acceptMode(), QFileDialog::AcceptSave);
            // With this option off, the dialog itself asks before an existing file is chosen for
            // overwriting.
            QVERIFY(!d->testOption(QFileDialog::DontConfirmOverwrite));
            QVERIFY(!d->windowTitle().isEmpty());
            QCOMPARE(d->selectedNameFilter(), "Lyric DB (*.ldb)");
            d->findChild<QLineEdit *>("fileNameEdit")->setText("fresh"); // a bare name gets ".ldb"
            QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
        });
        LSheet->SaveAs1->trigger();
        QCOMPARE(Fixture::contents(dir->filePath("fresh.ldb")), "A;a.lyr\r\n");
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc file is included below
// because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestFileCommands)
#include "tst_filecommands.moc"
