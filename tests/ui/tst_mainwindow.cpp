/*
 * Runs the program's main window offscreen and checks its start-up, layout, menu, keys and help
 * window. Before each test init starts the program and connects a counter to the window's
 * ActivationWatch, and the tests read that counter to tell a real return to the window from the
 * closing of a box. Most tests begin with showMain, because keys and focus need an active window.
 * Modal boxes are prepared before the call that opens them, either with a queued answer or with a
 * callback that acts on the open box. The data functions hold the expected values, one row for
 * each run of the test they belong to.
 */
#include "uitest.h"

#include "widgets/about.h"
#include "widgets/filedialog.h"
#include "desktop/activationwatch.h"
#include "widgets/helpviewer.h"
#include "sheet/registrationsheet.h"
#include "mainwindow/mainwindow.h"
#include "widgets/lyricpadedit.h"
#include "widgets/messagebox.h"
#include "widgets/scrollbox.h"
#include "widgets/speedspinbox.h"

#include <QAccessible>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTextBrowser>
#include <QToolButton>

class TestMainWindow : public QObject {
    Q_OBJECT

    int activations = 0;

    // Being exposed is not yet being active, so the two are waited for in turn. The first
    // activation also copies the registration sheet's titles, so a test that wants a title listed
    // from the start must append the record before calling this.
    void showMain()
    {
        LSheet->show();
        QVERIFY(QTest::qWaitForWindowExposed(LSheet));
        LSheet->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), LSheet);
    }
    // Offscreen has no window manager to give the focus back when a box closes.
    static void refocusMain()
    {
        // The request is made just when another window, or none, is active. The wait applies in
        // both cases.
        if (QApplication::activeWindow() != LSheet)
            LSheet->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), LSheet);
    }
    static QWidget *control(const char *name) { return LSheet->findChild<QWidget *>(name); }

private slots:
    void initTestCase() { UiTest::initialiseOnce(); }
    // The counter is cleared after the start-up, so it holds what happens once the test itself
    // shows the window. The watch belongs to the window, so each new main window needs its own
    // connection.
    void init()
    {
        Saved = false;
        Application::startUp();
        activations = 0;
        connect(LSheet->findChild<ActivationWatch *>(), &ActivationWatch::activated, this, [this] { ++activations; });
    }
    void cleanup() { QVERIFY(UiTest::endCase().isEmpty()); }

    void startUp()
    {
        // The program's own steps, from nothing: no test set-up names the program.
        Application::destroyWindows();
        // The title, the help file name and Saved are set to values that the start-up has to
        // replace. The checks further down would otherwise pass on what init had already set.
        Application::setTitle(QString());
        Application::setHelpFile(QString());
        Saved = false;
        Application::startUp();
        // The watch that init connected went with the destroyed windows, so the new one is
        // connected here. The window made by init was not shown, and the counter is still at zero.
        connect(LSheet->findChild<ActivationWatch *>(), &ActivationWatch::activated, this, [this] { ++activations; });
        QCOMPARE(Application::title(), "Versidra");
        QCOMPARE(Application::helpFile(), "versidra.hlp");
        QVERIFY(Saved);
        QVERIFY(!LSheet->TitleChosen);
        QCOMPARE(LSheet->TitleIndex, 0);
        QVERIFY(!LSheet->Scrolling);
        // The record is added before the window is first shown, so that the first activation has a
        // title to copy.
        RegSheet->AppendRecord("First song", "first.lyr");
        showMain();
        QVERIFY(!RegSheet->isVisible());
        // The about box is made when it is first asked for, not at start.
        for (const QWidget *window : QApplication::topLevelWidgets())
            QVERIFY(window->objectName() != "AboutBox");
        // The first activation copies the sheet's titles.
        QCOMPARE(activations, 1);
        QCOMPARE(LSheet->Judul->count(), 1);
        QCOMPARE(LSheet->Judul->itemText(0), "First song");
        // Copying the titles chooses none of them: the list has one item, and the current index
        // stays at -1.
        QCOMPARE(LSheet->Judul->currentIndex(), -1);
        QCOMPARE(LSheet->Judul->view()->sizeHintForRow(0), 16);
        QCOMPARE(QApplication::focusWidget(), LSheet->Judul);
        QCOMPARE(LSheet->windowTitle(), "Versidra");
        QVERIFY(!LSheet->windowIcon().isNull());
        QVERIFY(!LSheet->Timer1->isActive());
        QCOMPARE(LSheet->Timer1->interval(), 50);
        QCOMPARE(LSheet->Timer1->timerType(), Qt::PreciseTimer);
    }

    // In each row the number of runs also tells whether the title list was refreshed: one
    // activation means one listed title, none means an empty list.
    void activation_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<int>("runs");
        QTest::newRow("from the registration sheet") << "sheet" << 1;
        QTest::newRow("sheet hidden while active") << "sheet hidden" << 1;
        QTest::newRow("a message box closes") << "message box" << 0;
        QTest::newRow("a file dialog closes") << "file dialog" << 0;
        QTest::newRow("the about box closes") << "about" << 0;
    }
    void activation()
    {
        QFETCH(QString, road);
        QFETCH(int, runs);
        showMain();
        // The record is added after the first activation has copied an empty sheet, so the new
        // title can reach the main window's list just through another activation.
        RegSheet->AppendRecord("New song", "new.lyr");
        // showMain has already caused one activation, which must not be counted for the road under
        // test.
        activations = 0;
        if (road.startsWith("sheet")) {
            LSheet->BitBtn1->click();
            QTRY_COMPARE(QApplication::activeWindow(), RegSheet);
            // Hiding the sheet and activating the main window are two ways of leaving the sheet,
            // and both have to count as a return to the main window.
            if (road == "sheet hidden")
                RegSheet->hide();
            else
                LSheet->activateWindow();
        } else if (road == "message box") {
            MessageBox::showNext();
            // The callback is registered before the box opens because show does not return until
            // the box is closed. Registered afterwards, it would never be reached.
            UiTest::whenModal<QDialog>([](QDialog *box) { box->close(); });
            MessageBox::show(MessageBox::Kind::Information, "x", MessageBox::Buttons::Ok);
        } else if (road == "file dialog") {
            UiTest::whenModal<QFileDialog>([](QFileDialog *d) { d->reject(); });
            // The native dialog is ruled out so that the callback finds a QFileDialog among the
            // program's own widgets and can reject it.
            QFileDialog::getOpenFileName(LSheet, QString(), QString(), QString(), nullptr,
                                         QFileDialog::DontUseNativeDialog);
        } else {
            UiTest::whenModal<QDialog>([](QDialog *box) { box->close(); });
            LSheet->About1->trigger();
        }
        // After a box has closed this may activate the main window explicitly. That too must leave
        // the counter at zero in the last three rows, since no other window of the program was
        // visited.
        refocusMain();
        QCOMPARE(activations, runs);
        QCOMPARE(LSheet->Judul->count(), runs ? 1 : 0);
    }

    void geometry_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("Label1") << "Label1" << QRect(8, 12, 28, 16) << "Title" << true;
        QTest::newRow("Label2") << "Label2" << QRect(8, 40, 24, 16) << "File" << true;
        QTest::newRow("Judul") << "Judul" << QRect(48, 8, 257, 24) << "" << true;
        QTest::newRow("BitBtn1") << "BitBtn1" << QRect(312, 8, 73, 25) << "&Reg." << true;
        QTest::newRow("BitBtn2") << "BitBtn2" << QRect(8, 256, 73, 25) << "&Show" << true;
        QTest::newRow("Cabut") << "Cabut" << QRect(312, 256, 73, 25) << "&Exit" << true;
        QTest::newRow("SavePad") << "SavePad" << QRect(80, 256, 73, 25) << "Lyric" << false;
        QTest::newRow("ScrollBox1") << "ScrollBox1" << QRect(8, 64, 377, 185) << "" << true;
        QTest::newRow("Speed") << "Speed" << QRect(168, 256, 33, 26) << "" << true;
        QTest::newRow("Gulung") << "Gulung" << QRect(208, 256, 25, 25) << "" << false;
        QTest::newRow("PauseButton") << "PauseButton" << QRect(232, 256, 25, 25) << "" << false;
    }
    void geometry()
    {
        QFETCH(QString, name);
        QFETCH(QRect, rect);
        QFETCH(QString, caption);
        QFETCH(bool, enabled);
        showMain();
        QWidget *w = control(qPrintable(name));
        QVERIFY(w);
        // The rectangles are relative to the parent, so they mean what the table says just when
        // the parent is the central widget.
        QCOMPARE(w->parentWidget(), LSheet->centralWidget());
        QCOMPARE(w->geometry(), rect);
        QCOMPARE(w->isEnabled(), enabled);
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
        QVERIFY(a && !a->text(QAccessible::Name).isEmpty());
        // A caption is compared for buttons and labels alone. For the title list, the scroll box
        // and the speed box the caption column is not looked at.
        if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            QCOMPARE(b->text(), caption);
            QVERIFY(!b->icon().isNull());
        } else if (auto *l = qobject_cast<QLabel *>(w)) {
            QCOMPARE(l->text(), caption);
        }
    }

    void windowAndPad()
    {
        showMain();
        QCOMPARE(LSheet->frameGeometry().size(), QSize(403, 330));
        QCOMPARE(LSheet->centralWidget()->y(), LSheet->menuBar()->height());
        // The window has a fixed outer size. A resize to 500 by 400 must leave the frame at 403 by
        // 330.
        LSheet->resize(500, 400); // springs back
        QCOMPARE(LSheet->frameGeometry().size(), QSize(403, 330));

        // The scroll box is 377 by 185, and a border of one pixel on each side leaves 375 by 183.
        // The pad fills that area exactly.
        QCOMPARE(LSheet->ScrollBox1->viewport()->size(), QSize(375, 183));
        QCOMPARE(LSheet->LyricPad->size(), QSize(375, 183));
        const QStringList lines = LSheet->LyricPad->toPlainText().split('\n');
        QCOMPARE(lines.size(), 7);
        for (const QString &line : lines)
            QVERIFY(line.isEmpty() || line.startsWith(' '));
        QVERIFY(lines[0].isEmpty() && lines[4].isEmpty());
        // Seven lines of 16 pixels make 112, which is less than the 183 pixels of the viewport, so
        // the opening text needs no scrolling.
        QCOMPARE(int(LSheet->LyricPad->document()->size().height()), 7 * 16);
        QCOMPARE(LSheet->Speed->value(), 2);
        QCOMPARE(LSheet->Speed->minimum(), 1);
        QCOMPARE(LSheet->Speed->maximum(), 9);
    }

    void menu_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("key");
        QTest::newRow("New1") << "New1" << "&New" << "";
        QTest::newRow("Load1") << "Load1" << "&Load" << "Ctrl+O";
        QTest::newRow("Save1") << "Save1" << "&Save" << "Ctrl+S";
        QTest::newRow("SaveAs1") << "SaveAs1" << "Save &As" << "Ctrl+A";
        QTest::newRow("Exit1") << "Exit1" << "&Exit" << "";
        QTest::newRow("Copy1") << "Copy1" << "&Copy" << "Ctrl+C";
        QTest::newRow("Cut1") << "Cut1" << "Cu&t" << "Ctrl+X";
        QTest::newRow("Paste1") << "Paste1" << "&Paste" << "Ctrl+V";
        QTest::newRow("HowTo1") << "HowTo1" << "&How To" << "";
        QTest::newRow("About1") << "About1" << "About" << "";
    }
    void menu()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, key);
        auto *a = LSheet->findChild<QAction *>(name);
        QVERIFY(a);
        QCOMPARE(a->text(), caption);
        QCOMPARE(a->shortcut(), QKeySequence(key));
    }

    // An editing widget would normally keep keys such as Ctrl+A or Ctrl+V for itself. The rows put
    // the focus in different editors, and in the registration sheet, and name the main window
    // action that has to fire instead.
    void shortcutsOverTheFocusedEditor_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("action");
        QTest::newRow("Ctrl+A in the pad is Save As") << "pad" << int(Qt::Key_A) << "SaveAs1";
        QTest::newRow("Ctrl+C in the pad") << "pad" << int(Qt::Key_C) << "Copy1";
        QTest::newRow("Ctrl+V in the pad") << "pad" << int(Qt::Key_V) << "Paste1";
        QTest::newRow("Ctrl+O in the title box") << "title" << int(Qt::Key_O) << "Load1";
        QTest::newRow("Ctrl+S in the speed box") << "speed" << int(Qt::Key_S) << "Save1";
        QTest::newRow("Ctrl+X in the sheet") << "sheet" << int(Qt::Key_X) << "Cut1";
    }
    void shortcutsOverTheFocusedEditor()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(QString, action);
        showMain();
        QWidget *target = LSheet->LyricPad;
        if (focus == "title") target = LSheet->Judul;
        if (focus == "speed") target = LSheet->Speed;
        // The sheet is a window of its own, so the key is sent to the window once it is active,
        // and no control in it is given the focus here.
        if (focus == "sheet") {
            LSheet->BitBtn1->click();
            QTRY_COMPARE(QApplication::activeWindow(), RegSheet);
            target = RegSheet;
        } else {
            target->setFocus();
        }
        const QString before = LSheet->LyricPad->toPlainText();
        // The prefix Save covers both Save1 and SaveAs1. The null answer cancels the dialog, and
        // it has to be queued before the key because the dialog opens while the key is being
        // handled.
        if (action.startsWith("Load") || action.startsWith("Save"))
            FileDialog::answerNext(QString()); // the command's dialog is cancelled
        QSignalSpy fired(LSheet->findChild<QAction *>(action), &QAction::triggered);
        QTest::keyClick(target, Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(fired.size(), 1);
        QCOMPARE(LSheet->LyricPad->toPlainText(), before);
        // A selection in the pad would show that the editor had taken Ctrl+A as its own select-all
        // besides the menu command.
        QVERIFY(!LSheet->LyricPad->textCursor().hasSelection());
    }

    void noShortcutWhileAModalBoxIsOpen()
    {
        showMain();
        QSignalSpy fired(LSheet->SaveAs1, &QAction::triggered);
        MessageBox::showNext();
        // The callback runs while show is waiting. The shortcut is tried first, with the box still
        // open, and then Escape ends the box so that show can return.
        UiTest::whenModal<QDialog>([](QDialog *box) {
            QTest::keyClick(box->focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(box->focusWidget(), Qt::Key_Escape);
        });
        MessageBox::show(MessageBox::Kind::Confirmation, "Are you so sure?", MessageBox::Buttons::YesNo);
        QCOMPARE(fired.size(), 0);
    }

    // The second row has no Edit menu in play, and the third sends the letter without Alt, which
    // works while a button has the focus. Exit is expected to open one box, Show none.
    void mnemonics_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("boxes"); // Exit asks first; the answer No keeps the program running
        QTest::newRow("Alt+E is Exit, not the Edit menu")
            << int(Qt::Key_E) << Qt::KeyboardModifiers(Qt::AltModifier) << "Judul" << "Cabut" << 1;
        QTest::newRow("Alt+S is Show") << int(Qt::Key_S) << Qt::KeyboardModifiers(Qt::AltModifier) << "Judul" << "BitBtn2" << 0;
        QTest::newRow("bare E on a focused button") << int(Qt::Key_E) << Qt::KeyboardModifiers() << "BitBtn2" << "Cabut" << 1;
    }
    void mnemonics()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, focus);
        QFETCH(QString, button);
        QFETCH(int, boxes);
        showMain();
        control(qPrintable(focus))->setFocus();
        auto *b = LSheet->findChild<QPushButton *>(button);
        // One answer is queued for each box the row expects, so the box is answered without being
        // opened and the program goes on running.
        for (int i = 0; i < boxes; ++i)
            MessageBox::answerNext(MessageBox::Result::No);
        QSignalSpy clicked(b, &QPushButton::clicked);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
        // A button pressed through its mnemonic may report the click a little later than the key,
        // so the count is polled.
        QTRY_COMPARE(clicked.size(), 1);
        // An open popup here would mean that Alt+E had opened the Edit menu instead of pressing
        // Exit.
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(MessageBox::takeShown().size(), boxes);
        QVERIFY(LSheet->isVisible());
    }

    void tabOrder()
    {
        showMain();
        QStringList visited;
        // There are six stops, so the seventh name recorded shows that Tab wraps round to the
        // title list. The name is taken before each key press, which is why the list begins with
        // the control that has the focus at first.
        for (int i = 0; i < 7; ++i) {
            visited << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // The speed box's editor stands for the box; the disabled Lyric button is skipped.
        visited.replaceInStrings("qt_spinbox_lineedit", "Speed");
        QCOMPARE(visited, (QStringList{"Judul", "BitBtn1", "BitBtn2", "Cabut", "LyricPad", "Speed", "Judul"}));
    }

    void speedRefusesTyping()
    {
        showMain();
        LSheet->Speed->setFocus();
        // Neither the digit nor Backspace may change the value, which stays at 2. The arrow keys
        // do: Up gives 3, and of the nine Down presses the first two reach 1 and the other seven
        // have no effect at the minimum.
        QTest::keyClicks(LSheet->Speed, "7");
        QTest::keyClick(LSheet->Speed, Qt::Key_Backspace);
        QCOMPARE(LSheet->Speed->value(), 2);
        QTest::keyClick(LSheet->Speed, Qt::Key_Up);
        QCOMPARE(LSheet->Speed->value(), 3);
        for (int i = 0; i < 9; ++i)
            QTest::keyClick(LSheet->Speed, Qt::Key_Down);
        QCOMPARE(LSheet->Speed->value(), 1);
    }

    void howToOpensTheContentsAndQuitCloses()
    {
        showMain();
        LSheet->HowTo1->trigger();
        QVERIFY(LSheet->Help->isVisible());
        QCOMPARE(LSheet->Help->parentWidget(), LSheet);
        QCOMPARE(LSheet->Help->browser()->source().toString(), "qrc:/help/versidra/index.html");
        QVERIFY(LSheet->Help->browser()->toPlainText().contains("Contents"));
        // Another page is opened first, so that the second How To has something to go back from.
        LSheet->Help->browser()->setSource(QUrl("qrc:/help/versidra/main-window.html"));
        LSheet->HowTo1->trigger(); // a second How To goes back to the contents
        QCOMPARE(LSheet->Help->browser()->source().toString(), "qrc:/help/versidra/index.html");
        LSheet->Help->quit();
        // Quitting hides the help window, and the object stays, as the pointer is used again right
        // after.
        QVERIFY(!LSheet->Help->isVisible());
    }

    void helpLinksResolve()
    {
        const QDir help(":/help/versidra");
        const QStringList pages = help.entryList({"*.html"});
        // A missing or empty resource folder would give no pages, and the loop below would then
        // pass without checking anything. The lower limit catches that.
        QVERIFY(pages.size() >= 8);
        // The capture stops at a quote or a hash sign, so a link to page.html#part yields
        // page.html. A link that begins with a hash sign points into its own page and does not
        // match.
        const QRegularExpression link("href=\"([^\"#]+)");
        for (const QString &page : pages) {
            QFile f(help.filePath(page));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(f.readAll());
            // Each captured target has to be the bare name of a page in the folder, so a link to
            // any other place fails the test with the page and target named.
            for (const QRegularExpressionMatch &m : link.globalMatch(html))
                QVERIFY2(pages.contains(m.captured(1)), qPrintable(page + " links to " + m.captured(1)));
        }
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
