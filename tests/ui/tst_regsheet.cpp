/*
 * Tests the registration sheet and the file browser in it, each with its own class, and main at
 * the end runs the two in turn. The first class drives the sheet through short text commands that
 * perform carries out, then compares the store's records, the boxes, the counter label and the
 * Saved flag with a table. The second class makes a folder tree and, where it can, a second file
 * system, and works the file, folder and drive lists by mouse and keys. Both reach the sheet by
 * pressing the button of the main window, so that its usual activation code runs. Message boxes
 * are answered in advance and read back afterwards.
 */
#include "uitest.h"

#include "widgets/placement.h"

#include "smalldisk.h"

#include "sheet/filebrowser.h"
#include "widgets/filedialog.h"
#include "sheet/registrationsheet.h"
#include "mainwindow/mainwindow.h"
#include "widgets/lyricpadedit.h"
#include "widgets/messagebox.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStorageInfo>

#include <sys/stat.h>
#include <unistd.h>

// The static helpers act on the global sheet, so they need init to have started the program and
// opened it.
class TestRegSheet : public QObject {
    Q_OBJECT

    static void activate(QWidget *w)
    {
        w->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), w);
    }
    // The main window must be active before its button is clicked. The final wait makes sure that
    // the sheet has taken over and that its activation handling has run before a test goes on.
    static void openSheet()
    {
        LSheet->show();
        QVERIFY(QTest::qWaitForWindowExposed(LSheet));
        activate(LSheet);
        QTest::mouseClick(LSheet->BitBtn1, Qt::LeftButton);
        QTRY_COMPARE(QApplication::activeWindow(), RegSheet);
    }
    // The old text is selected and deleted with a key, then the new text is typed, so the box sees
    // the same edits as from a person. An empty text leaves the box empty, since nothing is typed
    // after the deletion.
    static void typeInto(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll(); // by hand: Ctrl+A is the menu's Save As
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
    static void pick(int row)
    {
        RegSheet->Judul->setFocus();
        // The walk starts from no choice, so a row takes one more key press than its number. For
        // row 2 the index goes from -1 to 0, 1 and 2. Starting at -1 also makes a new pick of the
        // row that was already current.
        RegSheet->Judul->setCurrentIndex(-1);
        for (int i = 0; i <= row; ++i)
            QTest::keyClick(RegSheet->Judul, Qt::Key_Down);
        QCOMPARE(RegSheet->Judul->currentIndex(), row);
    }
    // Gives the titles joined by bars when the combo box and the store agree, and otherwise a text
    // that starts with "box " and shows both lists. The scenarios test looks for that start, so no
    // first title in a table may begin that way.
    static QString titles()
    {
        QStringList shown, stored;
        for (int i = 0; i < RegSheet->Judul->count(); ++i)
            shown << RegSheet->Judul->itemText(i);
        for (const std::string &t : RegSheet->store().Titles())
            stored << QString::fromStdString(t);
        return shown == stored ? shown.join('|') : "box " + shown.join('|') + " != store " + stored.join('|');
    }
    // Writes each record as title/file with bars between them, so that one string comparison
    // covers the contents and the order of the whole store.
    static QString rows()
    {
        QStringList list;
        for (int r = 0; r < RegSheet->store().RecordCount(); ++r) {
            const CatalogueRecord rec = RegSheet->store().RecordAt(std::uint16_t(r));
            list << QString::fromStdString(rec.Title + "/" + rec.FileName);
        }
        return list.join('|');
    }

    // One step of a scenario; "_" is an empty text.
    void perform(const QString &step)
    {
        // Words are split at spaces, so neither a title nor a file name in a step may contain one.
        // A missing argument comes out empty, but the step itself must have at least one word.
        const QStringList w = step.split(' ', Qt::SkipEmptyParts);
        const QString arg = w.value(1) == "_" ? QString() : w.value(1);
        if (w[0] == "rec") {
            // The record goes straight into the sheet without the Next button. This does not
            // refresh the counter label, which is why rows that merely append and pick still
            // expect a count of 0.
            RegSheet->AppendRecord(arg.toStdString(), w.value(2).toStdString());
        } else if (w[0] == "title") {
            typeInto(RegSheet->Judul->lineEdit(), arg);
        } else if (w[0] == "file") {
            typeInto(RegSheet->FileLagu, arg);
        } else if (w[0] == "letter") { // change the title's last letter
            // The text is edited key by key and not replaced as a whole: with "letter x", Abc
            // becomes Ab and then Abx. The rest of the box's state is left as the earlier pick
            // made it.
            RegSheet->Judul->lineEdit()->setFocus();
            QTest::keyClick(RegSheet->Judul->lineEdit(), Qt::Key_End);
            QTest::keyClick(RegSheet->Judul->lineEdit(), Qt::Key_Backspace);
            QTest::keyClicks(RegSheet->Judul->lineEdit(), arg);
        } else if (w[0] == "pick") {
            pick(arg.toInt());
        } else if (w[0] == "click") {
            QTest::mouseClick(RegSheet->findChild<QPushButton *>(arg), Qt::LeftButton);
        } else if (w[0] == "away") {
            // Leaving the sheet and coming back runs its activation handling, which drops the pick
            // and brings the counter label up to date.
            activate(LSheet);
            activate(RegSheet);
        } else if (w[0] == "reset") {
            RegSheet->ResetCatalogue();
        } else if (w[0] == "saved") {
            // Sets the flag by hand, so that a later step that marks the data as changed can be
            // told from one that leaves it alone.
            Saved = true;
        } else {
            // A misspelt command fails the row, where it would otherwise pass unnoticed as a step
            // that does nothing.
            QFAIL(qPrintable("bad step " + step));
        }
    }

private slots:
    void initTestCase() { UiTest::initialiseOnce(); }
    void init()
    {
        Application::startUp();
        openSheet();
    }
    void cleanup()
    {
        Application::destroyWindows();
        MessageBox::takeShown();
    }

    void firstShowing()
    {
        QCOMPARE(RegSheet->windowTitle(), "Lyric Registration Sheet");
        QCOMPARE(RegSheet->size(), QSize(387, 203));
        // Beside the main window (229, 96, 403 x 330) on the 800 x 800 offscreen screen, which
        // has room on neither side: at the screen's left end, which covers less of it.
        QCOMPARE(RegSheet->screen()->availableGeometry(), QRect(0, 0, 800, 800));
        // The sheet's frame is 389 wide. On the right it would start at 632 and run past 800, and
        // on the left 229 pixels are too few. At the left end it covers 389 - 229 = 160 pixels of
        // the main window, while at the right end, starting at 411, it would cover 632 - 411 =
        // 221.
        QCOMPARE(RegSheet->frameGeometry().topLeft(), QPoint(0, 96));
        QCOMPARE(RegSheet->Label3->text(), "Record(s) = 0");
        QCOMPARE(QApplication::focusWidget(), RegSheet->Judul);
        QVERIFY(RegSheet->Judul->isEditable());
        // Later showings return the focus to the control that had it.
        RegSheet->FileLagu->setFocus();
        // Closing hides the sheet and does not destroy it, so the same object can remember which
        // control had the focus.
        RegSheet->close(); // the window's own close command hides it
        QVERIFY(!RegSheet->isVisible());
        activate(LSheet);
        QTest::mouseClick(LSheet->BitBtn1, Qt::LeftButton);
        QTRY_COMPARE(QApplication::activeWindow(), RegSheet);
        QCOMPARE(QApplication::focusWidget(), RegSheet->FileLagu);
    }

    void besideTheMainWindow_data()
    {
        QTest::addColumn<QRect>("anchor"); // the main window's frame
        QTest::addColumn<QRect>("screen"); // its free area
        QTest::addColumn<QPoint>("expected");
        const QRect screen(0, 0, 1024, 768);
        // The sheet's frame is 389 x 225 in every row.
        QTest::newRow("right, where it fits") << QRect(229, 96, 403, 330) << screen << QPoint(632, 96);
        // The main window ends at 232 + 403 = 635, and 635 + 389 = 1024 is exactly the screen's
        // width, which still counts as fitting.
        QTest::newRow("right, to the pixel") << QRect(232, 96, 403, 330) << screen << QPoint(635, 96);
        // The right side would need 803 + 389 = 1192 pixels of a 1024 pixel screen, so the left is
        // used: 400 - 389 = 11.
        QTest::newRow("left, a pixel short on the right") << QRect(400, 96, 403, 330) << screen << QPoint(11, 96);
        QTest::newRow("left, to the pixel") << QRect(389, 50, 403, 330) << screen << QPoint(0, 50);
        // The right end of the screen puts the sheet at 1024 - 389 = 635. There it covers 703 -
        // 635 = 68 pixels of the main window, against 389 - 300 = 89 at the left end.
        QTest::newRow("neither: the right end covers less") << QRect(300, 96, 403, 330) << screen << QPoint(635, 96);
        // Here the right end would cover 753 - 635 = 118 pixels and the left end 389 - 350 = 39,
        // so the sheet goes to 0.
        QTest::newRow("neither: the left end covers less") << QRect(350, 96, 403, 330) << screen << QPoint(0, 96);
        // The screen is one pixel narrower to make the overlaps equal: 713 - 634 = 79 on the right
        // and 389 - 310 = 79 on the left.
        QTest::newRow("neither, a tie: the right end") << QRect(310, 0, 403, 330) << QRect(0, 0, 1023, 768)
                                                       << QPoint(634, 0);
        // The top follows the main window's until the sheet would leave the screen at the bottom,
        // so 700 becomes 768 - 225 = 543.
        QTest::newRow("top kept on the screen") << QRect(229, 700, 403, 330) << screen << QPoint(632, 543);
        QTest::newRow("top above the screen") << QRect(229, -40, 403, 330) << screen << QPoint(632, 0);
        // Positions are measured from the screen's own origin: the sheet ends at 1903 + 389 =
        // 2292, and this screen reaches to 1280 + 1920 = 3200.
        QTest::newRow("a second screen to the right") << QRect(1500, 100, 403, 330) << QRect(1280, 0, 1920, 1080)
                                                      << QPoint(1903, 100);
        // Neither side has room, and the left end of the free area is 40, not 0. The sheet then
        // covers 429 - 350 = 79 pixels of the main window, less than the 118 at the right end.
        QTest::newRow("a screen with a panel on its left") << QRect(350, 96, 403, 330) << QRect(40, 0, 984, 768)
                                                           << QPoint(40, 96);
    }
    void besideTheMainWindow()
    {
        QFETCH(QRect, anchor);
        QFETCH(QRect, screen);
        QFETCH(QPoint, expected);
        // The placement is computed from plain rectangles, so screens of many shapes can be tried
        // without opening a window.
        QCOMPARE(besideWindow(anchor, QSize(389, 225), screen), expected);
    }

    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Label1") << "Label1" << QRect(8, 12, 28, 16) << "Title";
        QTest::newRow("Label2") << "Label2" << QRect(8, 44, 24, 16) << "File";
        QTest::newRow("Judul") << "Judul" << QRect(48, 8, 257, 24) << "";
        QTest::newRow("FileLagu") << "FileLagu" << QRect(48, 40, 257, 24) << "";
        QTest::newRow("FileListBox1") << "FileListBox1" << QRect(8, 72, 145, 121) << "";
        QTest::newRow("Next") << "Next" << QRect(312, 8, 65, 25) << "&Next";
        QTest::newRow("Del") << "Del" << QRect(312, 40, 65, 25) << "&Delete";
        QTest::newRow("Undel") << "Undel" << QRect(312, 72, 65, 25) << "&Undel";
        QTest::newRow("Change") << "Change" << QRect(312, 104, 65, 25) << "&Change";
        QTest::newRow("Finish") << "Finish" << QRect(312, 136, 65, 25) << "&Finish";
        QTest::newRow("DriveComboBox1") << "DriveComboBox1" << QRect(160, 72, 145, 22) << "";
        QTest::newRow("DirectoryListBox1") << "DirectoryListBox1" << QRect(160, 96, 145, 97) << "";
    }
    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QRect, rect);
        QFETCH(QString, caption);
        QWidget *w = RegSheet->findChild<QWidget *>(name);
        QVERIFY(w);
        QCOMPARE(w->geometry(), rect);
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
        QVERIFY(a && !a->text(QAccessible::Name).isEmpty());
        if (auto *b = qobject_cast<QPushButton *>(w)) {
            QCOMPARE(b->text(), caption);
            // A default button would be pressed by Enter from other controls of the sheet. None of
            // these may be one, so that Enter in the title box adds no record.
            QVERIFY(!b->isDefault() && !b->autoDefault());
        }
        if (auto *l = qobject_cast<QLabel *>(w))
            QCOMPARE(l->text(), caption);
    }

    // Ten stops are walked in eleven steps, so the last name shows the return to the title box.
    void tabOrder()
    {
        QStringList visited;
        for (int i = 0; i < 11; ++i) {
            QWidget *f = QApplication::focusWidget();
            // The focus may sit in an inner part of a control, such as a combo box's line edit,
            // which has no name or one that starts with "qt_". Going up through the parents finds
            // the control the table names.
            while (f && (f->objectName().isEmpty() || f->objectName().startsWith("qt_")))
                f = f->parentWidget();
            visited << f->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(visited, (QStringList{"Judul", "FileLagu", "FileListBox1", "Next", "Del", "Finish", "Change",
                                       "DriveComboBox1", "DirectoryListBox1", "Undel", "Judul"}));
    }

    // Steps are separated by semicolons and carried out by perform. The expected columns give the
    // state after the last step, and the saved column is most telling where the steps set the flag
    // first: false then means that a later step changed the data.
    void scenarios_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("expectedRows");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QString>("titleBox");
        QTest::addColumn<QString>("fileBox");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("boxes"); // message boxes shown, "caption: text"

        // Next does not insist on a title or a file name: the empty boxes become a record of their
        // own. The flag was set just before, so its false value comes from Next.
        QTest::newRow("Next with empty boxes adds an empty record")
            << "saved; click Next" << "/" << "Record(s) = 1" << "" << "" << false << "";
        QTest::newRow("Next adds the typed record")
            << "saved; title Song; file song.lyr; click Next" << "Song/song.lyr" << "Record(s) = 1" << "" << "" << false << "";
        // The title box must not complete "So" to "Song". Typing by itself changes no record, so
        // the flag stays set.
        QTest::newRow("a typed prefix of a title stays as typed")
            << "rec Song song.lyr; saved; title So" << "Song/song.lyr" << "Record(s) = 0" << "So" << "" << true << "";
        QTest::newRow("Next adds a typed prefix of a title as typed")
            << "rec Song song.lyr; saved; title So; file so.lyr; click Next" << "Song/song.lyr|So/so.lyr" << "Record(s) = 2"
            << "" << "" << false << "";
        // A pick brings in the record's file name but changes no data, so the flag stays set and
        // the counter label is not refreshed.
        QTest::newRow("a pick fills the file box")
            << "rec A fa; rec B fb; rec C fc; saved; pick 2" << "A/fa|B/fb|C/fc" << "Record(s) = 0" << "C" << "fc" << true << "";
        // The record in row 2 goes, row 3 takes its place, and both boxes are emptied. Delete does
        // refresh the counter, which now shows 3.
        QTest::newRow("pick, Delete: the next record moves up")
            << "rec A fa; rec B fb; rec C fc; rec D fd; saved; pick 2; click Del" << "A/fa|B/fb|D/fd" << "Record(s) = 3" << "" << "" << false << "";
        // The row number is kept along with the deleted record, so B comes back between A and C
        // and not at the end.
        QTest::newRow("Delete, Undel: back in its row, shown in the boxes")
            << "rec A fa; rec B fb; rec C fc; saved; pick 1; click Del; click Undel" << "A/fa|B/fb|C/fc" << "Record(s) = 3"
            << "B" << "fb" << false << "";
        // Undel uses up what Delete kept. A second press finds nothing and must not insert A
        // twice.
        QTest::newRow("a second Undel does nothing")
            << "rec A fa; rec B fb; pick 0; click Del; click Undel; click Undel" << "A/fa|B/fb" << "Record(s) = 2" << "A" << "fa" << false << "";
        // What Undel brings back is the file name that stood in the box when Delete was pressed,
        // here other.lyr, and not the fa that the record held.
        QTest::newRow("Delete buffers the edited file box")
            << "rec A fa; rec B fb; pick 0; file other.lyr; click Del; click Undel" << "A/other.lyr|B/fb" << "Record(s) = 2"
            << "A" << "other.lyr" << false << "";
        // Delete acts when the title box still shows the picked title. With Abx against Abc
        // nothing is removed, and the flag and the boxes stay as they were.
        QTest::newRow("a changed letter defeats Delete")
            << "rec Abc fa; saved; pick 0; letter x; click Del" << "Abc/fa" << "Record(s) = 0" << "Abx" << "fa" << true << "";
        // Once that Delete has been refused, making the text match again is not enough, and the
        // record stays until it is picked anew.
        QTest::newRow("restoring the letter needs a new pick")
            << "rec Abc fa; saved; pick 0; letter x; click Del; letter c; click Del" << "Abc/fa" << "Record(s) = 0" << "Abc" << "fa" << true << "";
        QTest::newRow("Delete after a new pick")
            << "rec Abc fa; pick 0; letter x; click Del; pick 0; click Del" << "" << "Record(s) = 0" << "" << "" << false << "";
        // Change replaces the title of the picked row and leaves its file name alone. The number
        // of records is the same, and the label is not refreshed.
        QTest::newRow("Change keeps row and file")
            << "rec A fa; rec B fb; rec C fc; saved; pick 1; title New; click Change" << "A/fa|New/fb|C/fc" << "Record(s) = 0"
            << "New" << "fb" << false << "";
        // The first Change uses up the pick. The flag is set between the two presses, so its true
        // value proves that the second press altered nothing, although Newer stays in the box.
        QTest::newRow("a second Change without a pick does nothing")
            << "rec A fa; rec B fb; pick 1; title New; click Change; saved; title Newer; click Change" << "A/fa|New/fb" << "Record(s) = 0"
            << "Newer" << "fb" << true << "";
        // The pick is gone after the return to the sheet, so neither Delete nor Change has a row
        // to work on. The file box keeps its old text, and the counter now shows the 2 appended
        // records.
        QTest::newRow("switching windows clears the pick")
            << "rec A fa; rec B fb; saved; pick 0; away; click Del; title Z; click Change" << "A/fa|B/fb" << "Record(s) = 2"
            << "Z" << "fa" << true << "";
        // C was deleted from row 2, and the reset list has no rows, so inserting at 2 lies past
        // the end and raises the error. The boxes already show C and fc by then, which means that
        // they are filled before the insertion is tried.
        QTest::newRow("Undel after a reset beyond the end fails")
            << "rec A fa; rec B fb; rec C fc; pick 2; click Del; reset; away; click Undel" << "" << "Record(s) = 0"
            << "C" << "fc" << false << "Versidra: Unable to insert a line.";
        // Row 0 is a valid place to insert even in an empty list, so the same sequence succeeds
        // here.
        QTest::newRow("Undel after a reset at row 0")
            << "rec A fa; rec B fb; pick 0; click Del; reset; away; click Undel" << "A/fa" << "Record(s) = 1"
            << "A" << "fa" << false << "";
        // The reset empties the title box, so the title is typed again to match the pick. Delete
        // then finds no such row, and it ends without an error box and without clearing the flag.
        QTest::newRow("Delete after a reset with the pick kept removes nothing")
            << "rec A fa; rec B fb; saved; pick 1; reset; title B; click Del" << "" << "Record(s) = 0" << "B" << "fb" << true << "";
        // Change differs from Delete here: it addresses row 0 of an empty list and ends in an
        // error box. The flag stays set because the step failed before any change.
        QTest::newRow("Change after a reset with the pick kept fails")
            << "rec A fa; saved; pick 0; reset; click Change" << "" << "Record(s) = 0" << "" << "fa" << true
            << "Versidra: List index out of bounds.";
    }
    void scenarios()
    {
        QFETCH(QString, steps);
        QFETCH(QString, expectedRows);
        QFETCH(QString, counter);
        QFETCH(QString, titleBox);
        QFETCH(QString, fileBox);
        QFETCH(bool, saved);
        QFETCH(QString, boxes);

        const QStringList expectedBoxes = boxes.split('\n', Qt::SkipEmptyParts);
        // The error boxes open while a step is running, so their answers are queued before the
        // first step. A box beyond the expected ones finds no answer waiting.
        for (int i = 0; i < expectedBoxes.size(); ++i)
            MessageBox::answerNext(MessageBox::Result::Ok);
        for (const QString &step : steps.split(';'))
            perform(step.trimmed());

        QStringList shown;
        for (const MessageBox::Shown &box : MessageBox::takeShown())
            shown << box.caption + ": " + box.text;
        // The boxes are compared first, since an unexpected error box explains the wrong rows or
        // texts that would follow from it.
        QCOMPARE(shown, expectedBoxes);
        QCOMPARE(rows(), expectedRows);
        // Checks that the drop-down list of the sheet still matches the store, whatever the steps
        // have done.
        QVERIFY(!titles().startsWith("box "));
        QCOMPARE(RegSheet->Label3->text(), counter);
        QCOMPARE(RegSheet->Judul->currentText(), titleBox);
        QCOMPARE(RegSheet->FileLagu->text(), fileBox);
        QCOMPARE(Saved, saved);
    }

    void pickRoads_data()
    {
        QTest::addColumn<int>("enter");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("the keypad's Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    }
    void pickRoads()
    {
        QFETCH(int, enter);
        QFETCH(int, modifiers);
        perform("rec A fa");
        perform("rec B fb");
        // Typing a title, Enter included, is no pick.
        perform("title B");
        // The typed title is that of an existing record on purpose. By default an editable
        // QComboBox takes a typed text that matches an item as a choice of that item, both on
        // Enter and on leaving the box, and the sheet must not count this as a pick.
        QTest::keyClick(RegSheet->Judul, Qt::Key(enter), Qt::KeyboardModifiers(modifiers));
        QVERIFY(!RegSheet->store().Picked);
        QCOMPARE(RegSheet->FileLagu->text(), "");
        QCOMPARE(RegSheet->Judul->count(), 2);
        // Nor is leaving the box with the typed title.
        QTest::keyClick(RegSheet->Judul, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), RegSheet->FileLagu);
        QVERIFY(!RegSheet->store().Picked);
        QCOMPARE(RegSheet->FileLagu->text(), "");
        // A choice from the drop-down list with the mouse is.
        RegSheet->Judul->showPopup();
        QAbstractItemView *list = RegSheet->Judul->view();
        QTRY_VERIFY(list->isVisible());
        // The rectangle is in the coordinates of the list's viewport, so the click goes to the
        // viewport too. Row 1 is the second record, B.
        const QRect second = list->visualRect(list->model()->index(1, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
        QTRY_VERIFY(RegSheet->store().Picked);
        QCOMPARE(int(RegSheet->store().SelIndex), 1);
        QCOMPARE(RegSheet->Judul->currentText(), "B");
        QCOMPARE(RegSheet->FileLagu->text(), "fb");
    }

    // A delta of 120 is one notch of an ordinary wheel, and a negative value turns it down. The
    // rows start from a picked title, or from a typed one that may or may not match a record.
    void wheelIsNoPick_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("delta");
        QTest::newRow("down over a picked title") << "pick 0" << -120;
        QTest::newRow("up over a picked title") << "pick 2" << 120;
        QTest::newRow("down over a typed title") << "title B" << -120;
        QTest::newRow("down over a typed new title") << "title Mine" << -120;
    }
    void wheelIsNoPick()
    {
        QFETCH(QString, before);
        QFETCH(int, delta);
        perform("rec A fa");
        perform("rec B fb");
        perform("rec C fc");
        perform(before);
        // This name belongs to none of the three records, so a pick made by the wheel would show
        // by overwriting it. It is typed after the first step because a pick fills the file box
        // itself.
        perform("file typed.lyr");
        RegSheet->Judul->setFocus();
        // The state is noted before the wheel turns and not assumed, since some rows begin with a
        // pick and others without one.
        const bool picked = RegSheet->store().Picked;
        const int row = RegSheet->store().SelIndex;
        const QString title = RegSheet->Judul->currentText();
        // The box's text passes a turn of the wheel on to the box.
        const QPointF at = RegSheet->Judul->rect().center();
        QWheelEvent wheel(at, RegSheet->Judul->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // The event is delivered directly and has been handled when the call returns, so the
        // checks need no waiting.
        QApplication::sendEvent(RegSheet->Judul, &wheel);
        QCOMPARE(RegSheet->Judul->currentText(), title);
        QCOMPARE(RegSheet->FileLagu->text(), "typed.lyr");
        QCOMPARE(RegSheet->store().Picked, picked);
        QCOMPARE(int(RegSheet->store().SelIndex), row);
    }

    void tearDownWithATypedTitleInTheBox()
    {
        // The box loses the focus while the sheet goes; no handler may run then.
        perform("rec Song song.lyr");
        // The typed title matches the record, so a handler run by the loss of focus would have a
        // row to find.
        perform("title Song");
        QCOMPARE(QApplication::focusWidget(), RegSheet->Judul);
        Application::destroyWindows();
        // The global pointer is null once the windows are gone. cleanup calls destroyWindows again
        // after this, so that call has to cope with nothing being left.
        QVERIFY(!RegSheet);
    }

    // Next refuses at 254 records already. Undel does not ask for the limit, so it can bring the
    // store to 255, and Next has to refuse there as well.
    void nextAtTheLimit_data()
    {
        QTest::addColumn<bool>("throughUndel");
        QTest::newRow("254 records") << false;
        QTest::newRow("255 after Undel") << true;
    }
    void nextAtTheLimit()
    {
        QFETCH(bool, throughUndel);
        for (int i = 0; i < 254; ++i)
            RegSheet->AppendRecord("t" + std::to_string(i), "f");
        // The deletion leaves 253 records, the append makes 254, and Undel puts the deleted one
        // back for 255.
        if (throughUndel) {
            pick(3);
            QTest::mouseClick(RegSheet->Del, Qt::LeftButton);
            RegSheet->AppendRecord("x", "f");
            QTest::mouseClick(RegSheet->Undel, Qt::LeftButton);
        }
        const int count = throughUndel ? 255 : 254;
        QCOMPARE(int(RegSheet->store().RecordCount()), count);
        // The records were appended without refreshing the label, so the sheet is left and entered
        // again before the label is compared.
        activate(LSheet);
        activate(RegSheet);
        QCOMPARE(RegSheet->Label3->text(), QString("Record(s) = %1").arg(count));
        // The flag is set here so that the check at the end can show that a refused Next leaves
        // the data unmarked.
        Saved = true;
        perform("title One");
        perform("file one.lyr");
        MessageBox::answerNext(MessageBox::Result::Ok);
        QSignalSpy pressed(RegSheet->Next, &QPushButton::clicked);
        QTest::keyClick(RegSheet->Judul, Qt::Key_N, Qt::AltModifier);
        // The mnemonic's click can come later than the key, so the count is polled before the
        // boxes are read.
        QTRY_COMPARE(pressed.size(), 1);
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].caption, "Information");
        QCOMPARE(shown[0].text, "Sorry, maximum record just 255.");
        QCOMPARE(shown[0].buttons, MessageBox::Buttons::Ok);
        QCOMPARE(int(RegSheet->store().RecordCount()), count);
        QCOMPARE(RegSheet->Label3->text(), QString("Record(s) = %1").arg(count));
        // The typed texts are dropped although no record was added.
        QCOMPARE(RegSheet->Judul->currentText(), "");
        QCOMPARE(RegSheet->FileLagu->text(), "");
        QVERIFY(Saved);
    }

    void menuKeysFromTheSheetsBoxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("action");
        QTest::newRow("Ctrl+S in the title box") << "title" << int(Qt::Key_S) << "Save1";
        QTest::newRow("Ctrl+C in the title box") << "title" << int(Qt::Key_C) << "Copy1";
        QTest::newRow("Ctrl+S in the file box") << "file" << int(Qt::Key_S) << "Save1";
        QTest::newRow("Ctrl+C in the file box") << "file" << int(Qt::Key_C) << "Copy1";
    }
    void menuKeysFromTheSheetsBoxes()
    {
        QFETCH(QString, box);
        QFETCH(int, key);
        QFETCH(QString, action);
        // The title box's text is edited by the line edit inside the combo box, so that inner
        // widget gets the keys.
        QLineEdit *edit = box == "title" ? RegSheet->Judul->lineEdit() : RegSheet->FileLagu;
        edit->setFocus();
        QTest::keyClicks(edit, "some text");
        // Four characters from position 2 of "some text" are "me t". Both the text and this
        // selection have to survive the menu key.
        edit->setSelection(2, 4);
        if (action == "Save1")
            FileDialog::answerNext(QString()); // Save goes through Save As, cancelled
        QSignalSpy fired(LSheet->findChild<QAction *>(action), &QAction::triggered);
        QTest::keyClick(edit, Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(fired.size(), 1);
        QCOMPARE(edit->text(), "some text");
        QCOMPARE(edit->selectedText(), "me t");
    }

    void mainWindowListsTheNewTitle()
    {
        perform("title Fresh");
        QTest::keyClick(RegSheet->Judul, Qt::Key_N, Qt::AltModifier);
        QTRY_COMPARE(int(RegSheet->store().RecordCount()), 1);
        // The main window does not learn of the new record at once. Its list is filled when it is
        // next activated.
        QCOMPARE(LSheet->Judul->count(), 0);
        activate(LSheet);
        QCOMPARE(LSheet->Judul->count(), 1);
        QCOMPARE(LSheet->Judul->itemText(0), "Fresh");
    }
};

// The browser on a folder tree made here.
class TestFileBrowser : public QObject {
    Q_OBJECT
    QTemporaryDir tree;
    std::unique_ptr<SmallDisk> otherDisk; // a second file system, mounted before the drive box lists them
    QString oldCurrent;

    static void touch(const QString &path)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // The folder list's texts are trimmed, so the tests can compare plain names whatever spaces
    // are put before them.
    static QStringList items(QListWidget *list)
    {
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text().trimmed();
        return names;
    }
    // Returns the first item with this name, still owned by the list, or null when the name is not
    // listed.
    static QListWidgetItem *item(QListWidget *list, const QString &name)
    {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().trimmed() == name)
                return list->item(i);
        return nullptr;
    }
    // A real double click begins with a single one, so both are sent. On a file the first click
    // therefore fills the file box before the second adds the record.
    static void doubleClick(QListWidget *list, const QString &name)
    {
        QListWidgetItem *it = item(list, name);
        QVERIFY(it);
        const QPoint at = list->visualItemRect(it).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    static void click(QListWidget *list, const QString &name)
    {
        QListWidgetItem *it = item(list, name);
        QVERIFY(it);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(it).center());
    }

    // Picks the drive root in the drive box; the box then shows shownAfter (root unless
    // its folder cannot be opened).
    static void chooseDrive(const QString &root, QString shownAfter = QString())
    {
        DriveBox *drives = RegSheet->DriveComboBox1;
        drives->showPopup();
        QAbstractItemView *list = drives->view();
        QTRY_VERIFY(list->isVisible());
        // The drive has to be in the box already, as its row is looked up by its text.
        const QRect at = list->visualRect(list->model()->index(drives->findText(root), 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at.center());
        QTRY_VERIFY(!list->isVisible());
        // The box is checked after its list has closed. A null second argument means that the
        // chosen drive itself should be shown.
        QCOMPARE(drives->currentText(), shownAfter.isNull() ? root : shownAfter);
    }

private slots:
    void initTestCase()
    {
        UiTest::initialiseOnce();
        otherDisk = std::make_unique<SmallDisk>(256);
        // Remembered before the tests move into the folder tree, so that cleanup can move out
        // again.
        oldCurrent = QDir::currentPath();
        QDir root(tree.path());
        QVERIFY(root.mkpath("songs/old"));
        QVERIFY(root.mkpath(".hiddenfolder"));
        touch(tree.filePath("readme.txt"));
        touch(tree.filePath("songs/b.lyr"));
        touch(tree.filePath("songs/A song.txt"));
        touch(tree.filePath("songs/.hidden.lyr"));
        // A named pipe is neither a folder nor an ordinary file, and the file list must leave it
        // out. The link made next leads to an ordinary file and must be listed.
        QCOMPARE(::mkfifo(QFile::encodeName(tree.filePath("songs/pipe")).constData(), 0600), 0);
        QVERIFY(QFile::link(tree.filePath("songs/b.lyr"), tree.filePath("songs/link.lyr")));
    }
    void init()
    {
        // The browser opens in the current folder, so the folder has to be set before the program
        // starts.
        QDir::setCurrent(tree.path());
        Application::startUp();
        LSheet->show();
        LSheet->activateWindow();
        QTest::mouseClick(LSheet->BitBtn1, Qt::LeftButton);
        QTRY_COMPARE(QApplication::activeWindow(), RegSheet);
    }
    void cleanup()
    {
        Application::destroyWindows();
        // Opening folders in the browser also changes the process's current folder, so it is put
        // back after each test.
        QDir::setCurrent(oldCurrent);
    }

    void startsInTheCurrentFolder()
    {
        QCOMPARE(items(RegSheet->FileListBox1), QStringList{"readme.txt"});
        QCOMPARE(RegSheet->FileListBox1->visualItemRect(RegSheet->FileListBox1->item(0)).height(), 16);
        QCOMPARE(RegSheet->DirectoryListBox1->visualItemRect(RegSheet->DirectoryListBox1->item(0)).height(), 16);
        const QStringList folders = items(RegSheet->DirectoryListBox1);
        // The list starts with the root, goes down the path to the current folder, and then names
        // the folders beneath it.
        QCOMPARE(folders.first(), "/");
        QCOMPARE(folders.last(), "songs"); // the folder beneath; the hidden one is not listed
        QVERIFY(!folders.contains(".hiddenfolder"));
        QCOMPARE(RegSheet->DriveComboBox1->itemText(0), "/");
    }

    void openingAFolder()
    {
        doubleClick(RegSheet->DirectoryListBox1, "songs");
        // The system reports the current folder with links resolved, so the expected path is
        // resolved as well before the two are compared.
        QCOMPARE(QDir::currentPath(), QDir(tree.filePath("songs")).canonicalPath());
        // Ordinary files only: no folder, dot-file or pipe.
        QCOMPARE(items(RegSheet->FileListBox1), (QStringList{"A song.txt", "b.lyr", "link.lyr"}));
        QVERIFY(items(RegSheet->DirectoryListBox1).contains("old"));
        // The path above stays listed and opens again.
        doubleClick(RegSheet->DirectoryListBox1, QDir(tree.path()).dirName());
        QCOMPARE(QDir::currentPath(), QDir(tree.path()).canonicalPath());
        QCOMPARE(items(RegSheet->FileListBox1), QStringList{"readme.txt"});
    }

    void clickFillsTheFileBoxAndDoubleClickAdds()
    {
        doubleClick(RegSheet->DirectoryListBox1, "songs");
        RegSheet->Judul->lineEdit()->setFocus();
        QTest::keyClicks(RegSheet->Judul->lineEdit(), "A song");
        // A single click copies the full path into the file box and hands the focus back to the
        // title box, but adds no record.
        click(RegSheet->FileListBox1, "A song.txt");
        const QString full = QDir(tree.path()).absoluteFilePath("songs/A song.txt");
        QCOMPARE(RegSheet->FileLagu->text(), full);
        QCOMPARE(QApplication::focusWidget(), RegSheet->Judul);
        QCOMPARE(int(RegSheet->store().RecordCount()), 0);

        // The double click adds a record from the typed title and the file just clicked, in place
        // of the one chosen before, and then empties both boxes.
        doubleClick(RegSheet->FileListBox1, "b.lyr");
        QCOMPARE(int(RegSheet->store().RecordCount()), 1);
        QCOMPARE(RegSheet->store().RecordAt(0).Title, "A song");
        QCOMPARE(QString::fromStdString(RegSheet->store().RecordAt(0).FileName), QDir(tree.path()).absoluteFilePath("songs/b.lyr"));
        QCOMPARE(RegSheet->Judul->currentText(), "");
        QCOMPARE(RegSheet->FileLagu->text(), "");
        QCOMPARE(QApplication::focusWidget(), RegSheet->Judul);
    }

    void arrowKeysFillTheFileBox_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("file");
        // The first file is A song.txt. It is the list's starting point without having been
        // chosen, so one Down goes on to b.lyr.
        QTest::newRow("Down from the first file, which has the focus frame") << int(Qt::Key_Down) << "b.lyr";
        QTest::newRow("End onto the last file") << int(Qt::Key_End) << "link.lyr";
    }
    void arrowKeysFillTheFileBox()
    {
        QFETCH(int, key);
        QFETCH(QString, file);
        doubleClick(RegSheet->DirectoryListBox1, "songs");
        RegSheet->FileListBox1->setFocus();
        QTest::keyClick(RegSheet->FileListBox1, Qt::Key(key));
        QCOMPARE(RegSheet->FileLagu->text(), QDir(tree.path()).absoluteFilePath("songs/" + file));
        QCOMPARE(QApplication::focusWidget(), RegSheet->Judul);
    }

    void folderThatCannotBeEntered_data()
    {
        QTest::addColumn<bool>("vanish"); // else its permissions are taken away
        QTest::newRow("vanished") << true;
        QTest::newRow("no permission") << false;
    }
    void folderThatCannotBeEntered()
    {
        QFETCH(bool, vanish);
        // Taking the permissions away does not stop the superuser, so that row would prove nothing
        // there.
        if (!vanish && ::geteuid() == 0)
            QSKIP("root enters every folder");
        const QString locked = tree.filePath("songs/old");
        // The folder must still be whole when songs is opened, so that it is listed. It is spoilt
        // afterwards, and the double click meets a stale entry.
        doubleClick(RegSheet->DirectoryListBox1, "songs");
        // Both lists are noted so that the failed attempt can be shown to leave them untouched.
        const QStringList folders = items(RegSheet->DirectoryListBox1), files = items(RegSheet->FileListBox1);
        if (vanish)
            QVERIFY(QDir(locked).removeRecursively());
        else
            QVERIFY(QFile::setPermissions(locked, {}));
        MessageBox::answerNext(MessageBox::Result::Ok);
        doubleClick(RegSheet->DirectoryListBox1, "old"); // listed, but it cannot be entered
        // The folder is repaired before any check on the outcome, since other tests expect to find
        // it and a failed check would leave the function early.
        if (!vanish)
            QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        else
            QVERIFY(QDir().mkpath(locked));
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        // The two escapes are the Unicode isolate marks around the path, which keep its writing
        // direction from disturbing the sentence.
        QCOMPARE(shown[0].text, "Cannot open folder \u2068" + locked + "\u2069.");
        QCOMPARE(items(RegSheet->DirectoryListBox1), folders);
        QCOMPARE(items(RegSheet->FileListBox1), files);
        // The browser's folder and the process's current folder must both stay at songs.
        QCOMPARE(RegSheet->DirectoryListBox1->folder(), tree.filePath("songs"));
        QCOMPARE(QDir::currentPath(), QDir(tree.filePath("songs")).canonicalPath());
    }

    void drives()
    {
        // The rest of the test needs two drives, so it is skipped where the second could not be
        // mounted.
        if (!otherDisk->mounted())
            QSKIP("no second file system: mounting a tmpfs needs root");
        DriveBox *drives = RegSheet->DriveComboBox1;
        const QString otherRoot = otherDisk->path();
        QVERIFY(QDir(otherRoot).mkpath("tunes"));
        const QString tunes = otherDisk->filePath("tunes");
        doubleClick(RegSheet->DirectoryListBox1, "songs");
        // "/", the test folder's own file system, or "/" again where the system lists none
        // for it (in a chroot)
        const QString treeDrive = drives->currentText();
        // The added slash makes the comparison stop at a whole folder name: a drive /data must not
        // match a path under /database. The root is treated apart, because adding a slash to it
        // would match nothing.
        QVERIFY2((QDir(tree.path()).canonicalPath() + "/").startsWith(treeDrive == "/" ? "/" : treeDrive + "/"),
                 qPrintable(treeDrive));

        // Each drive returns to its last folder.
        chooseDrive(otherRoot);
        QCOMPARE(RegSheet->DirectoryListBox1->folder(), otherRoot);
        // Moves away from the drive's root, so that the later return can be seen to lead to the
        // last folder and not to the top.
        doubleClick(RegSheet->DirectoryListBox1, "tunes");
        chooseDrive(treeDrive);
        QCOMPARE(RegSheet->DirectoryListBox1->folder(), tree.filePath("songs"));
        QCOMPARE(QDir::currentPath(), QDir(tree.filePath("songs")).canonicalPath());
        chooseDrive(otherRoot);
        QCOMPARE(RegSheet->DirectoryListBox1->folder(), tunes);
        QCOMPARE(QDir::currentPath(), QDir(tunes).canonicalPath());

        // A folder on a file system that the box does not list (/proc has no storage; in a
        // chroot the system lists none for any folder outside its mounts) is on "/": choosing
        // "/" comes back to it, and so does the box when another drive's folder has gone.
        doubleClick(RegSheet->DirectoryListBox1, "/");
        doubleClick(RegSheet->DirectoryListBox1, "proc");
        QCOMPARE(drives->currentText(), "/");
        chooseDrive(otherRoot);
        chooseDrive("/");
        QCOMPARE(RegSheet->DirectoryListBox1->folder(), "/proc");
        // The remembered folder of the other drive is removed while "/" is shown, so choosing that
        // drive has to fail. The box then goes back to "/" and the list stays in /proc.
        QVERIFY(QDir(tunes).removeRecursively());
        MessageBox::answerNext(MessageBox::Result::Ok);
        chooseDrive(otherRoot, "/");
        QCOMPARE(MessageBox::takeShown().value(0).text, "Cannot open folder \u2068" + tunes + "\u2069.");
        QCOMPARE(RegSheet->DirectoryListBox1->folder(), "/proc");

        // Opening folders from the root down to the other file system shows its drive.
        doubleClick(RegSheet->DirectoryListBox1, "/");
        QCOMPARE(drives->currentText(), "/");
        // Each part of the mount path is opened in turn, from the root down, so the drive changes
        // through the folder list and not through the drive box.
        for (const QString &part : otherRoot.split('/', Qt::SkipEmptyParts))
            doubleClick(RegSheet->DirectoryListBox1, part);
        QCOMPARE(drives->currentText(), otherRoot);
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TestRegSheet sheet;
    TestFileBrowser browser;
    // The single bar makes both classes run and gives a nonzero exit code if either fails. A
    // logical or would skip the second class after a failure in the first.
    return QTest::qExec(&sheet, argc, argv) | QTest::qExec(&browser, argc, argv);
}
#include "tst_regsheet.moc"
