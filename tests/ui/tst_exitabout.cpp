/*
 * Drives the main window through Exit, a close by its frame, and the About box, and checks what
 * the user is asked and what ends up on the disk. Answers to message boxes and file dialogs are
 * queued before the action, since the boxes come up while the program's own loop runs and no test
 * code could answer them then. The exit tests set up a catalogue or a lyric, let closeEnds run the
 * loop, then compare the boxes shown, the file contents and the windows left visible. The About
 * tests work from inside the modal box, through a handler registered before the menu item is
 * triggered.
 */
#include "uitest.h"

#include "fixtures.h"

#include "widgets/about.h"
#include "widgets/filedialog.h"
#include "widgets/helpviewer.h"
#include "sheet/registrationsheet.h"
#include "mainwindow/mainwindow.h"
#include "widgets/lyricpadedit.h"
#include "widgets/messagebox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <sys/stat.h>

using Result = MessageBox::Result;
// Lets the enum be a column type of the data tables, which keep their cells by meta type. The
// alias above names the same type, so one declaration serves both spellings.
Q_DECLARE_METATYPE(MessageBox::Result)

class TestExitAndAbout : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;

    // Exit (byFrame false) or the frame's close, run inside the program's loop:
    // whether the program ended (its loop with exit code 0) rather than going on.
    // Every answer is queued, so what stays open stays from the first turn of the loop.
    static bool closeEnds(bool byFrame, bool expected)
    {
        // The click waits for the first turn of the loop, because a request to quit made before
        // exec() starts has no effect.
        QTimer::singleShot(0, LSheet, [byFrame] {
            if (byFrame)
                LSheet->close();
            else
                QTest::mouseClick(LSheet->Cabut, Qt::LeftButton);
        });
        // Ends the loop when the program does not. Code 7 tells this way out from the program's
        // own end with 0. The timer is local, so it dies on return and cannot fire into the next
        // case.
        QTimer staysOpen;
        staysOpen.setSingleShot(true);
        connect(&staysOpen, &QTimer::timeout, qApp, [] { QCoreApplication::exit(7); });
        // When an end is expected the timer is just a guard against hanging, so it may be long;
        // when the program should stay open the full wait is spent, so it is short. A wrong guess
        // still shows: a program that stays gives 7 after 10 s, and one that ends within the 300
        // ms gives 0.
        staysOpen.start(expected ? 10000 : 300);
        return QCoreApplication::exec() == 0;
    }

private slots:
    void initTestCase() { UiTest::initialiseOnce(); }
    void init()
    {
        // Replacing the folder deletes the last case's folder with its files, so a file found
        // later was written by this case.
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(UiTest::startWithMainWindow());
        // Opens the help so that exit() can see it go with the program. The main window is then
        // activated again, and since activation arrives asynchronously the comparison below
        // retries until it does.
        LSheet->HowTo1->trigger();
        LSheet->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), LSheet);
    }
    void cleanup() { UiTest::endCase(); }

    // Exit, and closing the main window by its frame (title-bar button, Alt+F4), which
    // asks only when there are unsaved changes, and can then be called off.
    void exit_data()
    {
        QTest::addColumn<bool>("byFrame");
        // The value put into the global Saved before the close, not the outcome.
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("file");   // the current catalogue file: "", "writable", "read-only", "changed" (elsewhere, then not replaced)
        QTest::addColumn<Result>("answer");
        // Empty: no dialog expected; "cancel": the dialog gives no name; "new.ldb": that file in
        // the case's folder.
        QTest::addColumn<QString>("dialog"); // the Save As answer, when asked
        QTest::addColumn<bool>("ends");
        // The catalogue file's contents afterwards. Empty, with no current file, means that the
        // file must not exist.
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QString>("boxes");

        const QString confirm = "Confirm: Are you so sure?";
        const QString warning = "Warning: Save your lyric database?";
        // The name stands between the Unicode marks U+2068 and U+2069, which isolate its writing
        // direction, and they are part of the expected text. The %1 is filled in by exit(), as
        // this table is built before init() makes the case's folder.
        const QString cannot = "\nVersidra: Cannot create file \u2068%1\u2069.";
        const QString changed = "\nWarning: \u2068%1\u2069 has changed on the disk since it was last loaded or saved. Replace it?";
        const QByteArray song = "Song;song.lyr\r\n";
        QTest::newRow("confirm: No stays") << false << true << "" << Result::No << "" << false
            << QByteArray() << confirm;
        QTest::newRow("confirm: Yes ends") << false << true << "" << Result::Yes << "" << true
            << QByteArray() << confirm;
        // In this question a closed box counts as Yes: of the three answers, No alone keeps the
        // program open.
        QTest::newRow("confirm: closed ends") << false << true << "" << Result::Cancel << "" << true
            << QByteArray() << confirm;
        QTest::newRow("warning: No ends unsaved") << false << false << "writable" << Result::No << "" << true
                                                  << QByteArray("old") << warning;
        // By Exit, closing the warning counts as No: the program ends and the file stays as it
        // was. By the frame the same answer calls the close off, as a row further down checks.
        QTest::newRow("warning: closed ends unsaved") << false << false << "writable" << Result::Cancel << "" << true
                                                      << QByteArray("old") << warning;
        QTest::newRow("warning: Yes saves to the current file") << false << false << "writable" << Result::Yes << "" << true
            << song << warning;
        QTest::newRow("warning: Yes, Save As cancelled, stays") << false << false << "" << Result::Yes << "cancel" << false
            << QByteArray() << warning;
        QTest::newRow("warning: Yes, Save As to a new file") << false << false << "" << Result::Yes << "new.ldb" << true
                                                             << song << warning;
        QTest::newRow("warning: Yes, file cannot be written, stays") << false << false << "read-only" << Result::Yes << "" << false
            << QByteArray("old") << warning + cannot;
        QTest::newRow("warning: Yes, file changed elsewhere, not replaced, stays") << false << false << "changed"
            << Result::Yes << "" << false << QByteArray("theirs") << warning + changed;
        QTest::newRow("frame: Yes, file changed elsewhere, not replaced, stays") << true << false << "changed"
            << Result::Yes << "" << false << QByteArray("theirs") << warning + changed;
        // No box is expected here, so the queued Yes goes unused; a question asked by mistake
        // would show up in the list of boxes.
        QTest::newRow("frame, nothing unsaved: ends at once") << true << true << "writable" << Result::Yes << "" << true
                                                              << QByteArray("old") << "";
        QTest::newRow("frame: No ends unsaved") << true << false << "writable" << Result::No << "" << true
                                                << QByteArray("old") << warning;
        QTest::newRow("frame: Cancel (Esc, the box closed) stays, nothing saved") << true << false << "writable"
            << Result::Cancel << "" << false << QByteArray("old") << warning;
        QTest::newRow("frame: Yes saves to the current file") << true << false << "writable" << Result::Yes << ""
            << true
                                                              << song << warning;
        QTest::newRow("frame: Yes, Save As cancelled, stays") << true << false << "" << Result::Yes << "cancel" << false
            << QByteArray() << warning;
        QTest::newRow("frame: Yes, file cannot be written, stays") << true << false << "read-only" << Result::Yes << "" << false
            << QByteArray("old") << warning + cannot;
    }
    void exit()
    {
        QFETCH(bool, byFrame);
        QFETCH(bool, saved);
        QFETCH(QString, file);
        QFETCH(Result, answer);
        QFETCH(QString, dialog);
        QFETCH(bool, ends);
        QFETCH(QByteArray, written);
        QFETCH(QString, boxes);

        // One path serves both as the file loaded first and as the Save As target. In the rows
        // without either it is a "cat.ldb" that must never appear.
        const QString path = dir->filePath(dialog == "new.ldb" ? "new.ldb" : "cat.ldb");
        if (!file.isEmpty()) {
            // "old" has no semicolon, so loading it gives no record. A later save therefore writes
            // the added song alone, "Song;song.lyr\r\n", and not the old text as well.
            QVERIFY(Fixture::write(path, "old"));
            // The mode is changed after the file has been written, as the write would otherwise be
            // refused. Linux does not hold root to these permission bits.
            if (file == "read-only")
                QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0444), 0);
            FileDialog::answerNext(path);
            LSheet->Load1->trigger();
        }
        // Added after the load, so that it is a change to the loaded catalogue and not part of
        // what was read.
        RegSheet->AppendRecord("Song", "song.lyr");
        // Set after the loading and adding, so that the row's value overrides whatever they left
        // in the flag.
        Saved = saved;
        // Answers are queued in the order the boxes appear: the question about leaving first, then
        // the failure message or the question about replacing the file.
        MessageBox::answerNext(answer);
        if (file == "read-only")
            MessageBox::answerNext(Result::Ok);
        // The file must change after it was loaded to count as changed elsewhere. It goes from 3
        // bytes to 6, so the versions differ in size as well as in content.
        if (file == "changed") {
            QVERIFY(Fixture::write(path, "theirs"));
            MessageBox::answerNext(Result::No);
        }
        if (!dialog.isEmpty())
            FileDialog::answerNext(dialog == "cancel" ? QString() : path);
        QCOMPARE(closeEnds(byFrame, ends), ends);

        QStringList shown;
        for (const MessageBox::Shown &box : MessageBox::takeShown()) {
            shown << box.caption + ": " + box.text;
            if (box.text == "Save your lyric database?") // only the frame's close can be called off
                QCOMPARE(box.buttons, byFrame ? MessageBox::Buttons::YesNoCancel : MessageBox::Buttons::YesNo);
        }
        // Joined in order, so a missing, extra or misplaced box fails. The replacement works on a
        // copy because replace() changes the string it is called on.
        QCOMPARE(shown.join(QChar(10)), QString(boxes).replace("%1", path));
        QCOMPARE(LSheet->isVisible(), !ends);
        QCOMPARE(LSheet->Help->isVisible(), !ends); // the help goes when the program ends
        QCOMPARE(Fixture::contents(path), written.isEmpty() && file.isEmpty() ? QByteArray("<missing>") : written);
        // The flag may go from false to true only through a write. Ending with "Song;song.lyr"
        // written gives true; answering No leaves "old" and gives false; a called-off close gives
        // false as well.
        QCOMPARE(Saved, saved || (ends && !written.isEmpty() && written != "old"));
    }

    // The pad's unsaved edits are asked about first, by Exit and by the frame's close
    // alike (Yes, No or Cancel), then the catalogue as above; a pad save that did
    // not happen keeps the program open.
    void exitWithPadEdits_data()
    {
        QTest::addColumn<bool>("byFrame");
        QTest::addColumn<bool>("edited");     // typed into the pad after Show
        QTest::addColumn<bool>("saved");      // the catalogue
        // One answer for each box, in order, including the Ok for a failure message.
        QTest::addColumn<QList<Result>>("answers");
        QTest::addColumn<QString>("dialog");  // the pad's save dialog: "" not asked, "lyric", "cancel", "no folder"
        QTest::addColumn<bool>("ends");
        QTest::addColumn<QByteArray>("lyric"); // the lyric file afterwards
        QTest::addColumn<QString>("boxes");

        const QString pad = "Warning: Save your lyric on Lyric Pad?";
        const QString confirm = "Confirm: Are you so sure?";
        const QString warning = "Warning: Save your lyric database?";
        const QString cannot = "Versidra: Cannot create file \u2068%1/no/x.lyr\u2069.";
        // The second text is the first with the x that the test types at its very start.
        const QByteArray old = "la la\r\n", typed = "xla la\r\n";
        using L = QList<Result>;
        QTest::newRow("Exit, shown, not edited: only the confirmation") << false << false << true << L{Result::Yes} << ""
            << true << old << confirm;
        QTest::newRow("Exit, edited: Yes saves, then the confirmation") << false << true << true
            << L{Result::Yes, Result::Yes} << "lyric" << true << typed << pad + "\n" + confirm;
        QTest::newRow("Exit, edited: No goes on unsaved") << false << true << true << L{Result::No, Result::Yes} << ""
            << true << old << pad + "\n" + confirm;
        QTest::newRow("Exit, edited: Cancel stays") << false << true << true << L{Result::Cancel} << "" << false << old
            << pad;
        QTest::newRow("Exit, edited: Yes, dialog cancelled, stays") << false << true << true << L{Result::Yes} << "cancel"
            << false << old << pad;
        // Here the save fails because the folder "no" does not exist, so the row does not depend
        // on file permissions. The second answer closes the failure message, and no confirmation
        // follows.
        QTest::newRow("Exit, edited: Yes, save fails, stays") << false << true << true << L{Result::Yes, Result::Ok}
            << "no folder" << false << old << pad + "\n" + cannot;
        QTest::newRow("Exit, edited, catalogue unsaved: No, then the catalogue's question") << false << true << false
            << L{Result::No, Result::No} << "" << true << old << pad + "\n" + warning;
        QTest::newRow("frame, shown, not edited: ends at once") << true << false << true << L{} << "" << true << old << "";
        QTest::newRow("frame, edited: Yes saves and ends") << true << true << true << L{Result::Yes} << "lyric" << true
            << typed << pad;
        QTest::newRow("frame, edited: No ends unsaved") << true << true << true << L{Result::No} << "" << true << old << pad;
        QTest::newRow("frame, edited: Cancel stays") << true << true << true << L{Result::Cancel} << "" << false << old
            << pad;
        QTest::newRow("frame, edited: Yes, dialog cancelled, stays") << true << true << true << L{Result::Yes} << "cancel"
            << false << old << pad;
        QTest::newRow("frame, edited, catalogue unsaved: Yes saves the lyric, then the catalogue's question") << true
            << true << false << L{Result::Yes, Result::No} << "lyric" << true << typed << pad + "\n" + warning;
        // The two questions are independent: No lets go of the lyric's edits, yet Cancel at the
        // catalogue's question still keeps the program open.
        QTest::newRow("frame, edited, catalogue unsaved: No, then Cancel stays") << true << true << false
            << L{Result::No, Result::Cancel} << "" << false << old << pad + "\n" + warning;
    }
    void exitWithPadEdits()
    {
        QFETCH(bool, byFrame);
        QFETCH(bool, edited);
        QFETCH(bool, saved);
        QFETCH(QList<Result>, answers);
        QFETCH(QString, dialog);
        QFETCH(bool, ends);
        QFETCH(QByteArray, lyric);
        QFETCH(QString, boxes);

        const QString song = dir->filePath("song.lyr");
        QVERIFY(Fixture::write(song, "la la\r\n"));
        RegSheet->AppendRecord("Song", song.toStdString());
        // The record must be in the list before the form is activated and the title picked.
        // Setting the index from code does not emit QComboBox::activated, so the click handler is
        // called by hand.
        LSheet->FormActivate();
        LSheet->Judul->setCurrentIndex(0);
        LSheet->JudulClick();
        LSheet->ShowClick();
        if (edited) {
            LSheet->LyricPad->moveCursor(QTextCursor::Start);
            QTest::keyClick(LSheet->LyricPad, Qt::Key_X);
        }
        Saved = saved;
        for (Result answer : answers)
            MessageBox::answerNext(answer);
        if (!dialog.isEmpty())
            FileDialog::answerNext(dialog == "lyric" ? song : dialog == "cancel" ? QString() : dir->filePath("no/x.lyr"));

        QCOMPARE(closeEnds(byFrame, ends), ends);
        QStringList shown;
        for (const MessageBox::Shown &box : MessageBox::takeShown())
            shown << box.caption + ": " + box.text;
        QCOMPARE(shown.join(QChar(10)), QString(boxes).replace("%1", dir->path()));
        // Checks the dialog both ways: it must appear under this title when a row expects it, and
        // not at all otherwise.
        QCOMPARE(FileDialog::takeShownTitles(), dialog.isEmpty() ? QStringList() : QStringList{"Save lyric on Lyric Pad"});
        // Compared in every row, so the rows that save nothing also prove that the lyric on the
        // disk was left alone.
        QCOMPARE(Fixture::contents(song), lyric);
        QCOMPARE(LSheet->isVisible(), !ends);
    }

    void deleteSaveUndelOnlyConfirms()
    {
        // Loading a file first gives Save a current file to write to, so that no Save As dialog
        // comes in between.
        const QString path = dir->filePath("du.ldb");
        QVERIFY(Fixture::write(path, ""));
        FileDialog::answerNext(path);
        LSheet->Load1->trigger();
        RegSheet->AppendRecord("A", "a");
        RegSheet->AppendRecord("B", "b");
        LSheet->BitBtn1->click();
        RegSheet->Judul->setFocus();
        QTest::keyClick(RegSheet->Judul, Qt::Key_Down);
        QTest::mouseClick(RegSheet->Del, Qt::LeftButton);
        QVERIFY(!Saved);
        LSheet->Save1->trigger();
        // Undelete comes after the save and leaves Saved set, which is why Exit then asks for
        // confirmation and does not warn about the database.
        QTest::mouseClick(RegSheet->Undel, Qt::LeftButton);
        QVERIFY(Saved);
        // Throws away boxes recorded so far, so that the first one taken below is Exit's. Should
        // there be none, value(0) gives an empty entry and the comparison fails without reading
        // out of range.
        MessageBox::takeShown();
        MessageBox::answerNext(Result::No);
        LSheet->CabutClick();
        QCOMPARE(MessageBox::takeShown().value(0).caption, "Confirm");
    }

    void aboutBoxLayout()
    {
        QCOMPARE(Application::aboutBox()->windowTitle(), "About it");
        QCOMPARE(Application::aboutBox()->size(), QSize(298, 173));
        QCOMPARE(Application::aboutBox()->Panel1->geometry(), QRect(8, 8, 281, 161));
        QCOMPARE(Application::aboutBox()->ProgramIcon->geometry(), QRect(24, 16, 80, 67));
        QCOMPARE(Application::aboutBox()->ProgramIcon->pixmap().size(), QSize(80, 67));
        QCOMPARE(Application::aboutBox()->ProductName->text(), "Versidra");
        QCOMPARE(Application::aboutBox()->ProductName->pos(), QPoint(120, 24));
        // A size in pixels keeps the layout the same at any screen resolution; pixelSize() would
        // give -1 for a font set in points.
        QCOMPARE(Application::aboutBox()->ProductName->font().pixelSize(), 21);
        QCOMPARE(Application::aboutBox()->Version->text(), "First Release");
        QCOMPARE(Application::aboutBox()->Label1->pos(), QPoint(120, 12));
        QCOMPARE(Application::aboutBox()->Copyright->pos(), QPoint(120, 64));
        QCOMPARE(Application::aboutBox()->Label2->text(), "I'd like to extent my grateful appreciation to :");
        QCOMPARE(Application::aboutBox()->Label2->pos(), QPoint(8, 96));
        QCOMPARE(Application::aboutBox()->Memo1->geometry(), QRect(8, 112, 265, 41));
        const QStringList memo = Application::aboutBox()->Memo1->toPlainText().split('\n');
        // Checked before the lines are indexed, since a failed QCOMPARE leaves the function. An
        // empty last line means that the text ends with a line break.
        QCOMPARE(memo.size(), 6);
        QVERIFY(!memo[0].isEmpty() && !memo[2].isEmpty() && memo[3].isEmpty() && memo[5].isEmpty());
    }

    void aboutBoxLabelsFitTheirText()
    {
        QList<QLabel *> labels;
        QList<QSize> shown;
        // Sizes are taken while the box is open, and compared after it has closed. The captured
        // locals stay valid, since the trigger below returns only once the box is closed.
        UiTest::whenModal<QDialog>([&](QDialog *) {
            TAboutBox *box = Application::aboutBox();
            labels = {box->Label1, box->ProductName, box->Version, box->Copyright, box->Label2};
            for (QLabel *label : labels)
                shown << label->size();
            box->close();
        });
        LSheet->About1->trigger();
        // Proves that the handler ran, and keeps the indexing of shown below in range.
        QCOMPARE(shown.size(), 5);
        for (int i = 0; i < labels.size(); ++i) {
            QCOMPARE(shown[i], labels[i]->sizeHint());
            // All of the text shows: the label is as wide as its text, and the panel's frame cuts none of it.
            QVERIFY2(labels[i]->width() >= labels[i]->fontMetrics().horizontalAdvance(labels[i]->text()),
                     qPrintable(labels[i]->objectName()));
            QVERIFY2(labels[i]->parentWidget()->contentsRect().contains(labels[i]->geometry()),
                     qPrintable(labels[i]->objectName()));
        }
    }

    void aboutBoxIsModalAndKeepsItsNote()
    {
        QPoint closedAt;
        UiTest::whenModal<QDialog>([&](QDialog *) {
            TAboutBox *box = Application::aboutBox();
            // Centred by the outer size, frame included.
            const QRect screen = box->screen()->geometry();
            const QSize outer = box->frameGeometry().size();
            // Without a frame the next check could not tell centring by the outer size from
            // centring by the inner one. On a 1024 by 768 screen the inner 298 by 173 would give
            // (363, 297), and a larger outer size a point further up and left.
            QVERIFY(outer != box->size());
            QCOMPARE(box->frameGeometry().topLeft(),
                     QPoint((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2));
            QCOMPARE(QApplication::focusWidget(), box->Memo1);
            box->Memo1->moveCursor(QTextCursor::Start);
            QTest::keyClicks(box->Memo1, "Hi ");
            QTest::keyClick(box->Memo1, Qt::Key_Return); // inserts nothing, closes nothing
            QTest::keyClick(box->Memo1, Qt::Key_Tab); // moves the focus, inserts nothing
            QTest::keyClick(box->Memo1, Qt::Key_Backtab);
            QTest::keyClick(box->Memo1, Qt::Key_Escape);
            QVERIFY(box->isVisible());
            // Menu keys and the main window's buttons do nothing meanwhile.
            QSignalSpy load(LSheet->Load1, &QAction::triggered), reg(LSheet->BitBtn1, &QPushButton::clicked);
            QTest::keyClick(box->Memo1, Qt::Key_O, Qt::ControlModifier);
            // Sent to the window and not straight to the button, so that the click takes the path
            // on which a modal box blocks it. The button's centre is therefore given in the
            // window's coordinates.
            QTest::mouseClick(LSheet->windowHandle(), Qt::LeftButton, {},
                              LSheet->BitBtn1->mapTo(LSheet, LSheet->BitBtn1->rect().center()));
            QCOMPARE(load.size(), 0);
            QCOMPARE(reg.size(), 0);
            // Moves the box off centre, so that the second opening can tell a kept position from a
            // new centring.
            box->move(40, 50);
            closedAt = box->pos();
            box->close();
        });
        LSheet->About1->trigger();
        QVERIFY(!Application::aboutBox()->isVisible());
        // The typed "Hi " stands before the note's own "everyone ", 3 and 9 characters, hence 12.
        // The six paragraphs checked next show that Return added none.
        QCOMPARE(Application::aboutBox()->Memo1->toPlainText().left(12), "Hi everyone ");
        QCOMPARE(Application::aboutBox()->Memo1->document()->blockCount(), 6);

        UiTest::whenModal<QDialog>([&](QDialog *) {
            TAboutBox *box = Application::aboutBox();
            QCOMPARE(box->pos(), closedAt); // not centred anew
            QVERIFY(box->Memo1->toPlainText().startsWith("Hi everyone"));
            box->close();
        });
        LSheet->About1->trigger();
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TestExitAndAbout)
#include "tst_exitabout.moc"
