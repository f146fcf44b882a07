/*
 * Checks the message boxes on their own: what each way of closing them returns, how they are laid
 * out, and how errors reach them. A box is handled in one of three ways. After showNext it really
 * opens and a whenModal callback works it, after answerNext it is answered unseen and recorded for
 * takeShown, and with neither it is reported to the whenUnanswered handler and counts as
 * cancelled. Each of these has to be arranged before the call that shows the box, because that
 * call returns with the result. The last test goes through runHandler, which turns a thrown
 * VersidraError into an error box.
 */
#include "uitest.h"

#include "core/error.h"
#include "desktop/errorboundary.h"
#include "widgets/messagebox.h"
#include "widgets/messageboxdialog.h"

#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

using Result = MessageBox::Result;
using Kind = MessageBox::Kind;
using Buttons = MessageBox::Buttons;
// QtTest stores table values in QVariant, so these enumerations must be known to the meta-type
// system before they can serve as columns.
Q_DECLARE_METATYPE(MessageBox::Result)
Q_DECLARE_METATYPE(MessageBox::Buttons)
Q_DECLARE_METATYPE(MessageBox::Kind)

class TestMessageBox : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        UiTest::initialiseOnce();
        Application::setTitle("Versidra"); // the boxes alone, without the program's start-up
    }

    // The action column is a small command language read by results: a click on a named button,
    // closing the window, Alt+N, Return or Escape.
    void results_data()
    {
        QTest::addColumn<Buttons>("buttons");
        QTest::addColumn<QString>("action");
        QTest::addColumn<Result>("expected");
        QTest::newRow("yes/no: Yes") << Buttons::YesNo << "click Yes" << Result::Yes;
        QTest::newRow("yes/no: No") << Buttons::YesNo << "click No" << Result::No;
        QTest::newRow("yes/no: Enter presses the first") << Buttons::YesNo << "Return" << Result::Yes;
        QTest::newRow("yes/no: Esc is No") << Buttons::YesNo << "Escape" << Result::No;
        QTest::newRow("yes/no: Alt+N") << Buttons::YesNo << "Alt+N" << Result::No;
        // Closing the window is told apart from Escape. With Yes and No, Escape gives No, but
        // closing gives Cancel, although the box has no such button.
        QTest::newRow("yes/no: closed is Cancel") << Buttons::YesNo << "close" << Result::Cancel;
        QTest::newRow("ok: OK") << Buttons::Ok << "click OK" << Result::Ok;
        QTest::newRow("ok: Esc is OK") << Buttons::Ok << "Escape" << Result::Ok;
        QTest::newRow("ok: closed is Cancel") << Buttons::Ok << "close" << Result::Cancel;
        QTest::newRow("yes/no/cancel: Yes") << Buttons::YesNoCancel << "click Yes" << Result::Yes;
        QTest::newRow("yes/no/cancel: No") << Buttons::YesNoCancel << "click No" << Result::No;
        QTest::newRow("yes/no/cancel: Cancel") << Buttons::YesNoCancel << "click Cancel" << Result::Cancel;
        QTest::newRow("yes/no/cancel: Enter presses the first") << Buttons::YesNoCancel << "Return" << Result::Yes;
        QTest::newRow("yes/no/cancel: Esc is Cancel") << Buttons::YesNoCancel << "Escape" << Result::Cancel;
        QTest::newRow("yes/no/cancel: Alt+N") << Buttons::YesNoCancel << "Alt+N" << Result::No;
        QTest::newRow("yes/no/cancel: closed is Cancel") << Buttons::YesNoCancel << "close" << Result::Cancel;
    }
    void results()
    {
        QFETCH(Buttons, buttons);
        QFETCH(QString, action);
        QFETCH(Result, expected);
        MessageBox::showNext();
        // The action is captured by value because the callback runs later, once show has the box
        // open.
        UiTest::whenModal<QDialog>([action](QDialog *box) {
            // The prefix has six characters, so "click Yes" leaves "Yes", which is the object name
            // of the button to find.
            if (action.startsWith("click "))
                box->findChild<QPushButton *>(action.mid(6))->click();
            else if (action == "close")
                box->close();
            else if (action == "Alt+N")
                QTest::keyClick(box->focusWidget(), Qt::Key_N, Qt::AltModifier);
            else
                QTest::keyClick(box->focusWidget(), action == "Return" ? Qt::Key_Return : Qt::Key_Escape);
        });
        // By the time show returns, the callback has closed the box, and the result tells which
        // way it went.
        QCOMPARE(MessageBox::show(Kind::Confirmation, "Are you so sure?", buttons), expected);
    }

    void layout_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Buttons>("buttons");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("captions");
        const QStringList yesNo{"&Yes", "&No"};
        QTest::newRow("warning") << Kind::Warning << Buttons::YesNo << "Warning" << yesNo;
        QTest::newRow("warning, with Cancel") << Kind::Warning << Buttons::YesNoCancel << "Warning"
                                              << QStringList{"&Yes", "&No", "&Cancel"};
        QTest::newRow("error") << Kind::Error << Buttons::Ok << "Error" << QStringList{"&OK"};
        QTest::newRow("information") << Kind::Information << Buttons::Ok << "Information" << QStringList{"&OK"};
        QTest::newRow("confirmation") << Kind::Confirmation << Buttons::YesNo << "Confirm" << yesNo;
    }
    // The dialog is built directly and shown without waiting for an answer, so its parts can be
    // measured while it is open.
    void layout()
    {
        QFETCH(Kind, kind);
        QFETCH(Buttons, buttons);
        QFETCH(QString, caption);
        QFETCH(QStringList, captions);
        // Markup in the text is shown as it stands, and a long text wraps at half the screen.
        const QString text = "<b>not bold</b> " + QString("word ").repeated(200);
        MessageBoxDialog box(MessageBox::caption(kind), kind, text, buttons);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(box.windowTitle(), caption);
        QVERIFY(box.isModal());
        auto *label = box.findChild<QLabel *>("Text");
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->text(), text);
        QVERIFY(label->width() <= box.screen()->geometry().width() / 2);
        QVERIFY(label->height() > 3 * label->fontMetrics().height());
        QCOMPARE(label->font().pixelSize(), 11);
        QVERIFY(label->font().bold());

        const QList<QPushButton *> row = box.findChildren<QPushButton *>();
        QStringList texts;
        for (QPushButton *b : row)
            texts << b->text();
        QCOMPARE(texts, captions);
        QCOMPARE(QApplication::focusWidget(), row.first());
        // A rectangle's right edge is its last pixel, hence the extra 1. A button at 10 with a
        // width of 77 ends at 86, and the next one at 95 leaves 95 - 86 - 1 = 8 pixels between
        // them.
        for (int i = 0; i < row.size(); ++i) {
            QCOMPARE(row[i]->size(), QSize(77, 27));
            if (i > 0)
                QCOMPARE(row[i]->x() - row[i - 1]->geometry().right() - 1, 8);
        }
        // The middle of the button row may be one pixel off the middle of the box, since both
        // halves are whole-number divisions.
        const int middle = (row.first()->geometry().left() + row.last()->geometry().right()) / 2;
        QVERIFY(qAbs(middle - box.width() / 2) <= 1);
    }

    void seamAnswersAndRecords()
    {
        MessageBox::answerNext(Result::No);
        QCOMPARE(MessageBox::show(Kind::Warning, "Save your lyric database?", Buttons::YesNo), Result::No);
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].caption, "Warning");
        QCOMPARE(shown[0].text, "Save your lyric database?");
        // Taking the list also empties it, so a second call finds nothing. The clean-up in other
        // tests relies on this.
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    // With nobody to answer, a box or dialog is reported by its caption and
    // text instead of waiting for a person, and counts as closed.
    void unansweredIsReportedNotShown()
    {
        QStringList reported;
        // The handler refers to a local list, so it must be replaced before this function ends.
        const auto report = [&reported](const QString &what) { reported << what; };
        MessageBox::whenUnanswered(report);
        FileDialog::whenUnanswered(report);
        const Result result = MessageBox::show(Kind::Warning, "Save your lyric database?", Buttons::YesNo);
        MessageBox::showError("Stream write error");
        // The dialog has no parent, so the smart pointer is its owner and deletes it at the end of
        // the test.
        std::unique_ptr<QFileDialog> dialog(FileDialog::create(nullptr, "SaveDialog1", FileDialog::Kind::Save, "ldb"));
        dialog->setWindowTitle("Save As");
        const std::optional<QString> name = FileDialog::run(dialog.get(), "songs.ldb");
        // The usual handlers are put back before the first comparison, because a failed comparison
        // leaves the function at once and would skip a later restore.
        MessageBox::whenUnanswered(UiTest::failUnanswered);
        FileDialog::whenUnanswered(UiTest::failUnanswered);

        QCOMPARE(result, Result::Cancel);
        QVERIFY(!name);
        QCOMPARE(reported, (QStringList{
            R"(a message box "Warning" saying "Save your lyric database?" opened with no answer queued)",
            R"(a message box "Versidra" saying "Stream write error." opened with no answer queued)",
            R"(a file dialog "Save As" offering ")" + QDir::currentPath() + R"(/songs.ldb" opened with no answer queued)"}));
        // Reported boxes and dialogs were neither answered nor shown, and so they are missing from
        // both records.
        QVERIFY(MessageBox::takeShown().isEmpty());
        QVERIFY(FileDialog::takeShownTitles().isEmpty());
    }

    void defaultErrorBox()
    {
        QString caption, text;
        int buttons = 0;
        Qt::WindowModality modality = Qt::NonModal;
        MessageBox::showNext();
        // The callback copies the box's properties while the box is open, and presses OK last. The
        // comparisons wait until show has returned, where a failure ends the test itself and not
        // just the callback.
        UiTest::whenModal<QDialog>([&](QDialog *box) {
            caption = box->windowTitle();
            text = box->findChild<QLabel *>("Text")->text();
            buttons = int(box->findChildren<QPushButton *>().size());
            modality = box->windowModality();
            box->findChild<QPushButton *>("OK")->click();
        });
        MessageBox::showError("Stream write error");
        QCOMPARE(caption, "Versidra");
        // The error text gains a full stop on its way into the box.
        QCOMPARE(text, "Stream write error.");
        QCOMPARE(buttons, 1);
        QCOMPARE(modality, Qt::ApplicationModal);
    }

    void errorBoxCaptionIsTheTitleCutAt63()
    {
        // The old title is put back before the comparison, so a failure here does not leave the
        // long title to the tests that follow. Of the 70 letters the caption keeps 63.
        const QString old = Application::title();
        Application::setTitle(QString(70, 'T'));
        MessageBox::answerNext(Result::Ok);
        MessageBox::showError("x");
        Application::setTitle(old);
        QCOMPARE(MessageBox::takeShown().value(0).caption, QString(63, 'T'));
    }

    void handlerEndsAtTheFailingStep()
    {
        QStringList steps;
        // The error box opens inside runHandler, so its answer has to be waiting before the
        // handler starts.
        MessageBox::answerNext(Result::Ok);
        runHandler([&] {
            steps << "one";
            throw VersidraError("Unable to insert a line");
            steps << "two";
        });
        // The throw leaves the handler between the two steps, so the second one is not recorded.
        // runHandler itself returns normally after showing the error, and the test goes on.
        QCOMPARE(steps, QStringList{"one"});
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].caption, "Versidra");
        QCOMPARE(shown[0].text, "Unable to insert a line.");
        QCOMPARE(shown[0].kind, Kind::Error);
        QCOMPARE(shown[0].buttons, Buttons::Ok);
    }
};

QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
