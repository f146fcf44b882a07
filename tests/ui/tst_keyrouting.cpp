// Keys that the program routes itself: Enter on a focused push button, and
// the main window's menu keys, which do not act in the help window.
#include "uitest.h"

#include "widgets/helpviewer.h"
#include "sheet/registrationsheet.h"
#include "mainwindow/mainwindow.h"
#include "widgets/lyricpadedit.h"
#include "widgets/messagebox.h"

#include <QClipboard>
#include <QPushButton>
#include <QTextBrowser>

// Both tests build the program afresh for each data row through init, and cleanup takes it down
// again, so no focus, clipboard text or pad text from one row is relied on by the next.
class TestKeyRouting : public QObject {
    Q_OBJECT

    static void activate(QWidget *w)
    {
        w->show();
        w->activateWindow();
        // Activation arrives through the event loop, so the helper polls until the window is
        // active. Without this wait a key could be sent before the focus widget has the focus.
        QTRY_COMPARE(QApplication::activeWindow(), w);
    }

private slots:
    void initTestCase() { UiTest::initialiseOnce(); }
    void init() { QVERIFY(UiTest::startWithMainWindow()); }
    void cleanup()
    {
        // The windows go first, then the list of shown boxes is emptied, so the box that Exit
        // raises in one row is not left over for the next.
        Application::destroyWindows();
        MessageBox::takeShown();
    }

    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<bool>("inSheet");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::newRow("Return on Reg.") << false << "BitBtn1" << int(Qt::Key_Return);
        QTest::newRow("Enter on Show") << false << "BitBtn2" << int(Qt::Key_Enter);
        QTest::newRow("Return on Exit") << false << "Cabut" << int(Qt::Key_Return);
        QTest::newRow("Return on Next") << true << "Next" << int(Qt::Key_Return);
        QTest::newRow("Enter on Finish") << true << "Finish" << int(Qt::Key_Enter);
        QTest::newRow("Return on Undel") << true << "Undel" << int(Qt::Key_Return);
    }
    void enterPressesTheFocusedButton()
    {
        QFETCH(bool, inSheet);
        QFETCH(QString, button);
        QFETCH(int, key);
        // The cast gives both branches a common type, as the two window pointers have different
        // classes.
        QWidget *window = inSheet ? static_cast<QWidget *>(RegSheet) : LSheet;
        activate(window);
        auto *b = window->findChild<QPushButton *>(button);
        b->setFocus();
        // The answer has to be queued before the key press, because Exit asks its question while
        // the click is being handled.
        if (button == "Cabut")
            MessageBox::answerNext(MessageBox::Result::No); // Exit asks; stay
        QSignalSpy clicked(b, &QPushButton::clicked);
        QTest::keyClick(b, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        // The polling check passes as soon as the first click is counted, so it cannot notice a
        // second one. The wait and the repeated comparison do that.
        QTRY_COMPARE(clicked.size(), 1);
        QTest::qWait(150); // no second press follows
        QCOMPARE(clicked.size(), 1);
    }

    void helpWindowKeepsItsKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("action");    // the main window's, which must not fire
        QTest::addColumn<QString>("clipboard"); // "selection": the help text's selection
        QTest::addColumn<bool>("selectsAll");
        QTest::newRow("Ctrl+C copies the help text's selection") << int(Qt::Key_C) << "Copy1" << "selection" << false;
        QTest::newRow("Ctrl+A selects the help text") << int(Qt::Key_A) << "SaveAs1" << "before" << true;
        QTest::newRow("Ctrl+X cuts nothing from the pad") << int(Qt::Key_X) << "Cut1" << "before" << false;
        QTest::newRow("Ctrl+V pastes nothing into the pad") << int(Qt::Key_V) << "Paste1" << "before" << false;
        QTest::newRow("Ctrl+S saves nothing") << int(Qt::Key_S) << "Save1" << "before" << false;
    }
    void helpWindowKeepsItsKeys()
    {
        QFETCH(int, key);
        QFETCH(QString, action);
        QFETCH(QString, clipboard);
        QFETCH(bool, selectsAll);
        // The pad holds selected text so that a stray menu command would have something to act on:
        // Cut would empty the pad, and Paste would replace its text.
        LSheet->LyricPad->setText("pad text");
        LSheet->LyricPad->selectAll();
        LSheet->HowTo1->trigger();
        QTextBrowser *text = LSheet->Help->browser();
        activate(LSheet->Help);
        text->setFocus();
        QTextCursor c(text->document());
        c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, 8);
        // The cursor is a copy, so the eight selected characters show in the browser once the
        // cursor is set back.
        text->setTextCursor(c);
        const QString selection = c.selectedText();
        QGuiApplication::clipboard()->setText("before");
        QSignalSpy fired(LSheet->findChild<QAction *>(action), &QAction::triggered);

        // Through the window, as a display delivers keys: the window gets the shortcut
        // check first and hands it on to its focus widget.
        QTest::keyClick(LSheet->Help->windowHandle(), Qt::Key(key), Qt::ControlModifier);

        QCOMPARE(fired.size(), 0);
        QCOMPARE(QGuiApplication::clipboard()->text(), clipboard == "selection" ? selection : clipboard);
        // The document's character count includes the final paragraph separator, which cannot be
        // selected. A count of 101 therefore means 100 selected characters after Ctrl+A.
        QCOMPARE(text->textCursor().selectedText().size(),
                 selectsAll ? text->document()->characterCount() - 1 : selection.size());
        QCOMPARE(LSheet->LyricPad->toPlainText(), "pad text");
    }
};

QTEST_MAIN(TestKeyRouting)
#include "tst_keyrouting.moc"
