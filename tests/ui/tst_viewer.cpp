#include "uitest.h"

#include "fixtures.h"
#include "faults/readfault.h"

#include "widgets/filedialog.h"
#include "sheet/registrationsheet.h"
#include "mainwindow/mainwindow.h"
#include "widgets/lyricpadedit.h"
#include "widgets/messagebox.h"
#include "widgets/scrollbox.h"
#include "widgets/speedspinbox.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QMimeData>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolButton>

#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__)
#define HEAP_OF_THE_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HEAP_OF_THE_SANITIZER
#endif
#endif
#ifdef HEAP_OF_THE_SANITIZER
#include <sanitizer/allocator_interface.h>
#endif

namespace {
// The bytes the program holds on its heap now.
std::size_t heapInUse()
{
#ifdef HEAP_OF_THE_SANITIZER
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}
} // namespace

class TestViewer : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir; // a fresh folder for each case

    QString lyric(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir->filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    static QByteArray linesOf(int n, const QByteArray &end = "\r\n")
    {
        QByteArray bytes;
        for (int i = 0; i < n; ++i)
            bytes += " line " + QByteArray::number(i + 1) + end;
        return bytes;
    }
    // Adds a record per file, lists them in the main window and picks row `row` with the keyboard.
    static void pick(int row)
    {
        LSheet->Judul->setFocus();
        LSheet->Judul->setCurrentIndex(-1);
        for (int i = 0; i <= row; ++i)
            QTest::keyClick(LSheet->Judul, Qt::Key_Down);
        QCOMPARE(LSheet->Judul->currentIndex(), row);
    }
    void showFile(const QString &path)
    {
        RegSheet->AppendRecord("Song", QFile::encodeName(path).toStdString());
        LSheet->FormActivate();
        pick(LSheet->Judul->count() - 1);
        QTest::mouseClick(LSheet->BitBtn2, Qt::LeftButton);
    }
    static int position() { return LSheet->ScrollBox1->verticalScrollBar()->value(); }
    // Types keys into the pad, separated by spaces: a key's name (Ret, BS, Del, Up, Down,
    // Home, End, PgDown, PgUp, with ^ for Ctrl or + for Shift), paste=TEXT (| for a line
    // break) through the menu's Paste, or text typed as it stands.
    static void type(const QString &keys)
    {
        const QHash<QString, Qt::Key> named = {
            {"Ret", Qt::Key_Return}, {"BS", Qt::Key_Backspace}, {"Del", Qt::Key_Delete}, {"Up", Qt::Key_Up},
            {"Down", Qt::Key_Down}, {"Home", Qt::Key_Home}, {"End", Qt::Key_End}, {"PgDown", Qt::Key_PageDown},
            {"PgUp", Qt::Key_PageUp}, {"Z", Qt::Key_Z}, {"Y", Qt::Key_Y}};
        for (const QString &key : keys.split(' ')) {
            const Qt::KeyboardModifiers modifiers = key.startsWith('^') ? Qt::ControlModifier
                                                    : key.startsWith('+') ? Qt::ShiftModifier
                                                                          : Qt::NoModifier;
            const QString name = modifiers == Qt::NoModifier ? key : key.mid(1);
            if (key.startsWith("paste=")) {
                QApplication::clipboard()->setText(key.mid(6).replace('|', '\n'));
                LSheet->Paste1->trigger();
            } else if (named.contains(name)) {
                QTest::keyClick(LSheet->LyricPad, named[name], modifiers);
            } else {
                QTest::keyClicks(LSheet->LyricPad, key);
            }
        }
    }
    // Each line of the pad that does not stand at n x 16 from the top of the text, as the
    // layout and as the caret at the line's start tell it; and the text's height, when it
    // is not 16 a line.
    static QStringList linesOff16()
    {
        LyricPadEdit *pad = LSheet->LyricPad;
        const QTextDocument *document = pad->document();
        const int caretTop0 = pad->cursorRect(QTextCursor(document->begin())).top();
        QStringList off;
        int n = 0;
        for (QTextBlock b = document->begin(); b.isValid(); b = b.next(), ++n) {
            const QRectF line = document->documentLayout()->blockBoundingRect(b);
            const int caretTop = pad->cursorRect(QTextCursor(b)).top() - caretTop0;
            if (line.top() != n * 16 || caretTop != n * 16)
                off << QString("line %1 at %2 (caret %3)").arg(n).arg(line.top()).arg(caretTop);
        }
        if (document->size().height() != n * 16)
            off << QString("%1 lines %2 high").arg(n).arg(document->size().height());
        return off;
    }
    static QString states()
    {
        return QString("roll %1, pause %2, save %3, timer %4, scrolling %5")
            .arg(LSheet->Gulung->isEnabled()).arg(LSheet->PauseButton->isEnabled()).arg(LSheet->SavePad->isEnabled())
            .arg(LSheet->Timer1->isActive()).arg(LSheet->Scrolling);
    }

private slots:
    void initTestCase() { UiTest::initialiseOnce(); }
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(UiTest::startWithMainWindow());
    }
    void cleanup() { QVERIFY(UiTest::endCase().isEmpty()); }

    void pickShowsTheFileName()
    {
        RegSheet->AppendRecord("One", "/songs/one.lyr");
        RegSheet->AppendRecord("Two", std::string(300, 'f'));
        LSheet->FormActivate();
        pick(0);
        QCOMPARE(LSheet->Label2->text(), "File: \u2068/songs/one.lyr\u2069");
        QVERIFY(LSheet->TitleChosen);
        QCOMPARE(int(LSheet->TitleIndex), 0);
        QVERIFY(LSheet->LyricPad->toPlainText().contains("Welcome"));
        pick(1);
        QCOMPARE(LSheet->Label2->text(), "File: \u2068" + QString(249, 'f') + "\u2069");
        QCOMPARE(int(LSheet->TitleIndex), 1);
        // Windows-1252 whose last byte could start a UTF-8 character keeps that letter.
        RegSheet->AppendRecord("Caf\xe9", "/songs/caf\xe9");
        LSheet->FormActivate();
        QCOMPARE(LSheet->Judul->itemText(2), QString::fromUtf8("Café"));
        pick(2);
        QCOMPARE(LSheet->Label2->text(), QString::fromUtf8("File: \u2068/songs/café\u2069"));
    }

    void showSizesThePad_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("bars");
        QTest::newRow("empty") << QByteArray() << 0 << false;
        QTest::newRow("11 lines") << linesOf(11) << 176 << false;
        QTest::newRow("12 lines") << linesOf(12) << 192 << true;
        QTest::newRow("12 lines, LF only, no last break") << linesOf(12, "\n").chopped(1) << 192 << true;
        QTest::newRow("12 lines, CR only") << linesOf(12, "\r") << 192 << true;
        QTest::newRow("NUL ends the text") << linesOf(3) + QByteArray(1, '\0') + linesOf(20) << 48 << false;
    }
    void showSizesThePad()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, height);
        QFETCH(bool, bars);
        showFile(lyric("song.txt", bytes));
        QCOMPARE(LSheet->LyricPad->size(), QSize(375, height));
        QCOMPARE(LSheet->ScrollBox1->verticalScrollBar()->isVisible(), bars);
        QCOMPARE(LSheet->ScrollBox1->viewport()->size(), bars ? QSize(359, 167) : QSize(375, 183));
        QCOMPARE(LSheet->ScrollBox1->verticalScrollBar()->maximum(), bars ? height - 167 : 0);
        QCOMPARE(states(), "roll 1, pause 0, save 1, timer 0, scrolling 0");
        QVERIFY(!LSheet->TitleChosen);
        // Show acts once per pick.
        LSheet->LyricPad->setText("edited");
        QTest::mouseClick(LSheet->BitBtn2, Qt::LeftButton);
        QCOMPARE(LSheet->LyricPad->toPlainText(), "edited");
    }

    void rollsToTheEnd()
    {
        showFile(lyric("twelve.txt", linesOf(12)));
        QTest::mouseClick(LSheet->Gulung, Qt::LeftButton);
        QCOMPARE(states(), "roll 1, pause 1, save 1, timer 1, scrolling 1");
        QList<int> positions;
        for (int tick = 1; tick <= 13; ++tick) {
            LSheet->Timer1Timer();
            positions << position();
        }
        QCOMPARE(positions, (QList<int>{2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 25}));
        QCOMPARE(states(), "roll 1, pause 1, save 0, timer 1, scrolling 1");
        LSheet->Timer1Timer(); // the 14th finds the end
        QCOMPARE(position(), 25);
        QCOMPARE(states(), "roll 1, pause 1, save 1, timer 0, scrolling 1");
        // Pause then only stops the stopped timer; the second press starts it and the first tick ends again.
        QTest::mouseClick(LSheet->PauseButton, Qt::LeftButton);
        QCOMPARE(states(), "roll 1, pause 1, save 1, timer 0, scrolling 0");
        QTest::mouseClick(LSheet->PauseButton, Qt::LeftButton);
        QCOMPARE(states(), "roll 1, pause 1, save 0, timer 1, scrolling 1");
        LSheet->Timer1Timer();
        QCOMPARE(states(), "roll 1, pause 1, save 1, timer 0, scrolling 1");
    }

    void pauseAndResumeFromAHandScrolledPosition()
    {
        showFile(lyric("long.txt", linesOf(40)));
        QTest::mouseClick(LSheet->Gulung, Qt::LeftButton);
        LSheet->Timer1Timer();
        LSheet->Timer1Timer();
        QTest::mouseClick(LSheet->PauseButton, Qt::LeftButton);
        QCOMPARE(states(), "roll 1, pause 1, save 1, timer 0, scrolling 0");
        QCOMPARE(position(), 4);
        // One click on the bar's arrow moves 2 pixels; the resumed roll goes on from there.
        QCOMPARE(LSheet->ScrollBox1->verticalScrollBar()->singleStep(), 2);
        LSheet->ScrollBox1->verticalScrollBar()->setValue(100);
        QTest::mouseClick(LSheet->PauseButton, Qt::LeftButton);
        QCOMPARE(states(), "roll 1, pause 1, save 0, timer 1, scrolling 1");
        LSheet->Speed->setFocus();
        QTest::keyClick(LSheet->Speed, Qt::Key_Up); // the speed changed during the roll counts at the next tick
        LSheet->Timer1Timer();
        QCOMPARE(position(), 103);
        // Scrolled to the bottom by hand: the next tick ends the roll.
        LSheet->ScrollBox1->verticalScrollBar()->setValue(10000);
        LSheet->Timer1Timer();
        QVERIFY(!LSheet->Timer1->isActive());
        // The roll button starts over from the top.
        QTest::mouseClick(LSheet->Gulung, Qt::LeftButton);
        QCOMPARE(position(), 0);
        QVERIFY(LSheet->Timer1->isActive());
    }

    void rollAndPauseFromTheKeyboard()
    {
        showFile(lyric("keys.txt", linesOf(30)));
        QTest::keyClick(LSheet->BitBtn2, Qt::Key_F5);
        QTRY_VERIFY(LSheet->Timer1->isActive() && LSheet->Scrolling && LSheet->PauseButton->isEnabled());
        QTest::keyClick(LSheet->BitBtn2, Qt::Key_F6);
        QTRY_COMPARE(states(), "roll 1, pause 1, save 1, timer 0, scrolling 0");
    }

    void showDuringARollStopsIt()
    {
        showFile(lyric("a.txt", linesOf(30)));
        QTest::mouseClick(LSheet->Gulung, Qt::LeftButton);
        LSheet->Timer1Timer();
        LSheet->Timer1Timer();
        QTest::mouseClick(LSheet->BitBtn2, Qt::LeftButton); // no new pick: the roll goes on
        QVERIFY(LSheet->Timer1->isActive());
        showFile(lyric("b.txt", linesOf(20)));
        QCOMPARE(states(), "roll 1, pause 0, save 1, timer 0, scrolling 0");
        QCOMPARE(position(), 0);
        QCOMPARE(LSheet->LyricPad->height(), 320);
    }

    // The end is where the position equals the pad's height less 167: a pad with nothing
    // to scroll never gets there, so the roll ticks on at 0 and the pad cannot be saved.
    void nothingToScrollKeepsTicking_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty text") << QByteArray();
        QTest::newRow("10 lines") << linesOf(10);
        QTest::newRow("11 lines") << linesOf(11);
    }
    void nothingToScrollKeepsTicking()
    {
        QFETCH(QByteArray, bytes);
        showFile(lyric("short.txt", bytes));
        QTest::mouseClick(LSheet->Gulung, Qt::LeftButton);
        for (int tick = 0; tick < 5; ++tick)
            LSheet->Timer1Timer();
        QCOMPARE(position(), 0);
        QCOMPARE(states(), "roll 1, pause 1, save 0, timer 1, scrolling 1");
    }

    void newDuringARollLeavesTheTimerTicking()
    {
        showFile(lyric("a.txt", linesOf(30)));
        QTest::mouseClick(LSheet->Gulung, Qt::LeftButton);
        LSheet->Timer1Timer();
        LSheet->New1->trigger();
        QCOMPARE(states(), "roll 0, pause 0, save 0, timer 1, scrolling 1");
        QCOMPARE(LSheet->LyricPad->size(), QSize(375, 183));
        QCOMPARE(position(), 0);
        for (int i = 0; i < 5; ++i)
            LSheet->Timer1Timer(); // the pad fills the box: nothing moves, the end never comes
        QCOMPARE(position(), 0);
        QVERIFY(LSheet->Timer1->isActive());
        QVERIFY(!LSheet->SavePad->isEnabled());
    }

    void openFailures_data()
    {
        QTest::addColumn<QString>("file");     // empty: the record has no file name
        QTest::addColumn<QByteArray>("bytes"); // what the file holds; empty: no such file
        QTest::addColumn<int>("readFailsAfter"); // -1: the disk reads every byte
        QTest::addColumn<QString>("box");
        QTest::newRow("missing file") << "missing.txt" << QByteArray() << -1 << "Error: \u2068%1\u2069";
        QTest::newRow("empty file name") << "" << QByteArray() << -1 << "Error: \u2068\u2069";
        QTest::newRow("over 32K") << "big.txt" << QByteArray(32759, 'x') << -1 << "Versidra: Text greater than 32K.";
        QTest::newRow("the read fails part-way") << "song.txt" << linesOf(3000).left(30000) << 1000
                                                 << "Error: \u2068%1\u2069";
    }
    void openFailures()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(int, readFailsAfter);
        QFETCH(QString, box);
        if (readFailsAfter >= 0 && !ReadFault::available())
            QSKIP("needs the read-fault library: run through ctest");
        const QString path = file.isEmpty() ? QString() : dir->filePath(file);
        if (!bytes.isEmpty())
            lyric(file, bytes);
        std::optional<ReadFault> fault;
        if (readFailsAfter >= 0)
            fault.emplace(path, readFailsAfter);
        LSheet->LyricPad->setText("kept");
        MessageBox::answerNext(MessageBox::Result::Ok);
        RegSheet->AppendRecord("Song", QFile::encodeName(path).toStdString());
        LSheet->FormActivate();
        pick(0);
        QTest::mouseClick(LSheet->BitBtn2, Qt::LeftButton);
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].caption + ": " + shown[0].text, box.arg(path));
        QCOMPARE(shown[0].buttons, MessageBox::Buttons::Ok);
        QCOMPARE(LSheet->LyricPad->toPlainText(), "kept");
        QCOMPARE(LSheet->LyricPad->size(), QSize(375, 183));
        QCOMPARE(states(), "roll 1, pause 0, save 1, timer 0, scrolling 0");
        // A second Show without a pick does nothing, not even with the disk mended.
        fault.reset();
        QTest::mouseClick(LSheet->BitBtn2, Qt::LeftButton);
        QCOMPARE(MessageBox::takeShown().size(), 0);
        QCOMPARE(LSheet->LyricPad->toPlainText(), "kept");
        if (!bytes.isEmpty())
            QCOMPARE(Fixture::contents(path), bytes); // nothing is written back
    }

    void showReadsTheRowWhenPressed()
    {
        RegSheet->AppendRecord("Song", QFile::encodeName(lyric("first.txt", "first\r\n")).toStdString());
        LSheet->FormActivate();
        pick(0);
        LSheet->New1->trigger(); // a reset erases no cell: the row still holds the old record
        RegSheet->AppendRecord("Other", QFile::encodeName(lyric("other.txt", "other\r\n")).toStdString());
        QTest::mouseClick(LSheet->BitBtn2, Qt::LeftButton);
        QCOMPARE(LSheet->LyricPad->toPlainText(), "other\n");
        QCOMPARE(LSheet->Label2->text(), "File");
    }

    void focusIntoThePadBringsItsCornerIntoView()
    {
        showFile(lyric("wide.txt", linesOf(40)));
        LSheet->ScrollBox1->verticalScrollBar()->setValue(150);
        LSheet->ScrollBox1->horizontalScrollBar()->setValue(10);
        LSheet->Judul->setFocus();
        QTest::mouseClick(LSheet->LyricPad->viewport(), Qt::LeftButton, {}, QPoint(100, 200));
        QCOMPARE(position(), 0);
        QCOMPARE(LSheet->ScrollBox1->horizontalScrollBar()->value(), 0);
    }

    void resumingLeavesTheView_data()
    {
        QTest::addColumn<QString>("resume");
        QTest::addColumn<int>("expected"); // the view's position afterwards
        // Resuming disables "Lyric", which had the focus: Qt moves it on to the pad by itself.
        QTest::newRow("the pause button") << "pause button" << 88;
        QTest::newRow("F6") << "F6" << 88;
        // A real Tab from "Lyric" into the pad comes from another control.
        QTest::newRow("Tab into the pad, then F6") << "Tab" << 0;
    }
    void resumingLeavesTheView()
    {
        QFETCH(QString, resume);
        QFETCH(int, expected);
        showFile(lyric("long.txt", linesOf(40)));
        QTest::mouseClick(LSheet->Gulung, Qt::LeftButton);
        LSheet->ScrollBox1->verticalScrollBar()->setValue(88);
        QTest::mouseClick(LSheet->PauseButton, Qt::LeftButton);
        LSheet->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), LSheet);
        FileDialog::answerNext(QString()); // "Lyric", its dialog cancelled
        QTest::mouseClick(LSheet->SavePad, Qt::LeftButton);
        QCOMPARE(FileDialog::takeShownTitles(), QStringList{"Save lyric on Lyric Pad"});
        QCOMPARE(QApplication::focusWidget(), LSheet->SavePad);
        // Where the view is as soon as the roll has resumed, before a tick moves it.
        int resumedAt = -1;
        QWidget *focus = nullptr;
        connect(LSheet->PauseButton, &QToolButton::clicked, this, [&] {
            resumedAt = position();
            focus = QApplication::focusWidget();
        });
        if (resume == "pause button") {
            QTest::mouseClick(LSheet->PauseButton, Qt::LeftButton);
        } else { // keys through the window, as a display delivers them
            if (resume == "Tab")
                QTest::keyClick(LSheet->windowHandle(), Qt::Key_Tab);
            QTest::keyClick(LSheet->windowHandle(), Qt::Key_F6);
        }
        QTRY_VERIFY(resumedAt >= 0);
        QVERIFY(LSheet->Timer1->isActive());
        QCOMPARE(focus, LSheet->LyricPad);
        QCOMPARE(resumedAt, expected);
    }

    void everyRollShowsTheTopOfTheText_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("typed");  // on a last line, after the lines added
        QTest::addColumn<int>("boxLeft");    // the box's horizontal position after: Show and the roll leave it
        const QString wide(100, 'w');        // past the pad's width: its own view scrolls right
        QTest::newRow("the roll button") << "roll" << "" << 0;
        QTest::newRow("Show") << "Show" << "" << 0;
        QTest::newRow("the roll button after typing past the pad's width") << "roll" << wide << 16;
        QTest::newRow("Show after typing past the pad's width") << "Show" << wide << 16;
    }
    void everyRollShowsTheTopOfTheText()
    {
        QFETCH(QString, start);
        QFETCH(QString, typed);
        QFETCH(int, boxLeft);
        const QString path = lyric("grown.txt", linesOf(20));
        showFile(path);
        // Lines added past the pad's height: the pad's own view scrolls to follow the caret.
        LSheet->LyricPad->setFocus();
        LSheet->LyricPad->moveCursor(QTextCursor::End);
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(LSheet->LyricPad, Qt::Key_Return);
        QTest::keyClicks(LSheet->LyricPad, typed);
        QVERIFY(LSheet->LyricPad->verticalScrollBar()->value() > 0);
        QCOMPARE(LSheet->LyricPad->horizontalScrollBar()->value() > 0, !typed.isEmpty());
        if (start == "roll") {
            QTest::mouseClick(LSheet->Gulung, Qt::LeftButton);
        } else {
            pick(0);
            QTest::mouseClick(LSheet->BitBtn2, Qt::LeftButton);
        }
        QCOMPARE(position(), 0);
        QCOMPARE(LSheet->LyricPad->verticalScrollBar()->value(), 0);
        QCOMPARE(LSheet->LyricPad->horizontalScrollBar()->value(), 0);
        // The first line is at the top of what shows, the pad's own view at the lines' beginnings.
        const QPoint top = LSheet->LyricPad->mapTo(LSheet->ScrollBox1->viewport(), QPoint(0, 0));
        QCOMPARE(top, QPoint(-boxLeft, 0));
        QCOMPARE(LSheet->LyricPad->cursorForPosition(QPoint(1, 5)).position(), 0);
    }

    void theViewFollowsTheCaret_data()
    {
        QTest::addColumn<int>("from");     // the view's position before
        QTest::addColumn<int>("line");     // the caret's line before, from 0
        QTest::addColumn<QString>("keys"); // typed into the pad
        QTest::addColumn<bool>("rolling");
        QTest::addColumn<int>("expected"); // the view's position after
        QTest::addColumn<int>("padView");  // the pad's own view after: its text has a line after its last break
        // 40 lines of 16 pixels in a view 167 high: the view runs from 0 to 473.
        QTest::newRow("Ctrl+Home from the end") << 473 << 39 << "^Home" << false << 0 << 0;
        QTest::newRow("Ctrl+End from the top") << 0 << 0 << "^End" << false << 473 << 16;
        QTest::newRow("typing on a line below the view") << 0 << 29 << "x" << false << 29 * 16 + 16 - 167 << 0;
        QTest::newRow("typing on a line above the view") << 300 << 5 << "x" << false << 5 * 16 << 0;
        QTest::newRow("Delete on a line above the view") << 300 << 5 << "Del" << false << 5 * 16 << 0;
        QTest::newRow("Down from the view's last line") << 0 << 9 << "Down" << false << 11 * 16 - 167 << 0;
        QTest::newRow("Down within the view") << 0 << 3 << "Down" << false << 0 << 0;
        QTest::newRow("PageDown: the lines the view shows") << 0 << 0 << "PgDown" << false << 160 << 0;
        QTest::newRow("typing during the roll") << 0 << 29 << "x" << true << 0 << 0;
    }
    void theViewFollowsTheCaret()
    {
        QFETCH(int, from);
        QFETCH(int, line);
        QFETCH(QString, keys);
        QFETCH(bool, rolling);
        QFETCH(int, expected);
        QFETCH(int, padView);
        showFile(lyric("long.txt", linesOf(40)));
        LSheet->LyricPad->setFocus();
        QTextCursor caret(LSheet->LyricPad->document()->findBlockByNumber(line));
        LSheet->LyricPad->setTextCursor(caret);
        if (rolling)
            QTest::mouseClick(LSheet->Gulung, Qt::LeftButton);
        LSheet->ScrollBox1->verticalScrollBar()->setValue(from);
        QCOMPARE(position(), from);
        const QHash<QString, QPair<Qt::Key, Qt::KeyboardModifiers>> named = {
            {"^Home", {Qt::Key_Home, Qt::ControlModifier}}, {"^End", {Qt::Key_End, Qt::ControlModifier}},
            {"Del", {Qt::Key_Delete, {}}}, {"Down", {Qt::Key_Down, {}}}, {"PgDown", {Qt::Key_PageDown, {}}},
            {"x", {Qt::Key_X, {}}}};
        QTest::keyClick(LSheet->LyricPad, named[keys].first, named[keys].second);
        QCOMPARE(position(), expected);
        QCOMPARE(LSheet->LyricPad->verticalScrollBar()->value(), padView);
    }

    // Page Down and Page Up move the caret by the whole lines the view shows (167 pixels:
    // 10), and the view with it; at the text's ends the view stops and the caret goes on.
    void pageKeysMoveByTheView_data()
    {
        QTest::addColumn<int>("line");     // the caret's line before, from 0
        QTest::addColumn<int>("from");     // the view's position before
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("rolling");
        QTest::addColumn<int>("caretLine");
        QTest::addColumn<int>("anchorLine"); // where the selection starts
        QTest::addColumn<int>("expected");   // the view's position after
        QTest::addColumn<int>("padView");    // the pad's own view after
        // 40 lines and the empty one after the last break (past the pad's 640 pixels): the view runs from 0 to 473.
        QTest::newRow("Page Down from the top") << 0 << 0 << "PgDown" << false << 10 << 10 << 160 << 0;
        QTest::newRow("Page Down twice") << 3 << 0 << "PgDown PgDown" << false << 23 << 23 << 320 << 0;
        QTest::newRow("Page Up from the end") << 39 << 473 << "PgUp" << false << 29 << 29 << 313 << 0;
        QTest::newRow("Page Down near the end: the last line") << 35 << 400 << "PgDown" << false << 40 << 40 << 473 << 16;
        QTest::newRow("Page Up near the top: the first line") << 4 << 0 << "PgUp" << false << 0 << 0 << 0 << 0;
        QTest::newRow("Page Down with the caret out of view: the caret shows")
            << 2 << 300 << "PgDown" << false << 12 << 12 << 12 * 16 << 0;
        QTest::newRow("Shift+Page Down selects a page") << 5 << 0 << "+PgDown" << false << 15 << 5 << 160 << 0;
        QTest::newRow("during the roll only the caret moves") << 0 << 0 << "PgDown" << true << 10 << 10 << 0 << 0;
    }
    void pageKeysMoveByTheView()
    {
        QFETCH(int, line);
        QFETCH(int, from);
        QFETCH(QString, keys);
        QFETCH(bool, rolling);
        QFETCH(int, caretLine);
        QFETCH(int, anchorLine);
        QFETCH(int, expected);
        QFETCH(int, padView);
        showFile(lyric("long.txt", linesOf(40)));
        LSheet->LyricPad->setFocus();
        LSheet->LyricPad->setTextCursor(QTextCursor(LSheet->LyricPad->document()->findBlockByNumber(line)));
        if (rolling)
            QTest::mouseClick(LSheet->Gulung, Qt::LeftButton);
        LSheet->ScrollBox1->verticalScrollBar()->setValue(from);
        type(keys);
        const QTextCursor caret = LSheet->LyricPad->textCursor();
        QCOMPARE(caret.blockNumber(), caretLine);
        QCOMPARE(LSheet->LyricPad->document()->findBlock(caret.anchor()).blockNumber(), anchorLine);
        QCOMPARE(position(), expected);
        QCOMPARE(LSheet->LyricPad->verticalScrollBar()->value(), padView);
    }

    // After Show the caret is at the text's start, where the view is: what is typed
    // first lands on the first line, and the view stays.
    void showPutsTheCaretAtTheStart()
    {
        LyricPadEdit *pad = LSheet->LyricPad;
        pad->setFocus();
        pad->moveCursor(QTextCursor::End);
        showFile(lyric("long.txt", linesOf(40)));
        pad->setFocus();
        QCOMPARE(pad->textCursor().position(), 0);
        QTest::keyClicks(pad, "x");
        QVERIFY(pad->toPlainText().startsWith("x line 1\n"));
        QCOMPARE(position(), 0);
        // So after a lyric edited at its end.
        pad->moveCursor(QTextCursor::End);
        QTest::keyClicks(pad, "y");
        showFile(lyric("other.txt", linesOf(30)));
        pad->setFocus();
        QCOMPARE(pad->textCursor().position(), 0);
        QCOMPARE(position(), 0);
    }

    // An edit the menu's keys make from the sheet, where the pad has no focus, brings the
    // caret into view as the same keys in the pad do.
    void theViewFollowsAnEditFromTheSheet_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("caretLine");
        QTest::addColumn<int>("expected"); // the view's position after
        // 40 lines, the view at the top; lines 30 to 34 selected, out of sight.
        QTest::newRow("Ctrl+V: after the two lines pasted") << int(Qt::Key_V) << 32 << 32 * 16 + 16 - 167;
        QTest::newRow("Ctrl+X: where the cut lines were") << int(Qt::Key_X) << 30 << 30 * 16 + 16 - 167;
    }
    void theViewFollowsAnEditFromTheSheet()
    {
        QFETCH(int, key);
        QFETCH(int, caretLine);
        QFETCH(int, expected);
        showFile(lyric("long.txt", linesOf(40)));
        QTextCursor selection(LSheet->LyricPad->document()->findBlockByNumber(30));
        selection.setPosition(LSheet->LyricPad->document()->findBlockByNumber(35).position(), QTextCursor::KeepAnchor);
        LSheet->LyricPad->setTextCursor(selection);
        QApplication::clipboard()->setText("pasted one\npasted two\n");
        QTest::mouseClick(LSheet->BitBtn1, Qt::LeftButton);
        RegSheet->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), RegSheet);
        RegSheet->Judul->setFocus();
        QCOMPARE(position(), 0);
        QTest::keyClick(RegSheet->Judul, Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(LSheet->LyricPad->textCursor().blockNumber(), caretLine);
        QCOMPARE(position(), expected);
    }

    void longTextsRollToTheEnd()
    {
        showFile(lyric("long.txt", QByteArray("x\n").repeated(2100)));
        QCOMPARE(LSheet->LyricPad->height(), 2100 * 16);
        QTest::mouseClick(LSheet->Gulung, Qt::LeftButton);
        LSheet->ScrollBox1->verticalScrollBar()->setValue(2100 * 16);
        LSheet->Timer1Timer();
        QVERIFY(!LSheet->Timer1->isActive());
    }

    void aLongLyricIs16PixelsALineToItsEnd()
    {
        // Long enough that the document lays it out in steps after the first paint.
        showFile(lyric("long.txt", linesOf(2100)));
        QTextDocument *document = LSheet->LyricPad->document();
        QCOMPARE(document->blockCount(), 2101);
        QCOMPARE(int(document->size().height()), 2101 * 16);
        QCOMPARE(int(document->documentLayout()->blockBoundingRect(document->lastBlock()).top()), 2100 * 16);
    }

    void theBarRepaintsWhenItsPictureChanges_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("repaints");
        // 2100 lines: the handle moves a pixel only every few hundred pixels of the view.
        QTest::newRow("a pixel's move leaves the handle where it was") << 2000 << 2001 << false;
        QTest::newRow("a long move moves the handle") << 2000 << 9000 << true;
        QTest::newRow("the top puts the arrow at its end") << 1 << 0 << true;
        QTest::newRow("the end puts the arrow at its end") << 2100 * 16 - 168 << 2100 * 16 - 167 << true;
    }
    void theBarRepaintsWhenItsPictureChanges()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, repaints);
        showFile(lyric("long.txt", linesOf(2100)));
        LSheet->LyricPad->document()->size(); // laid out to its end, so nothing else repaints
        QScrollBar *bar = LSheet->ScrollBox1->verticalScrollBar();
        bar->setValue(from);
        struct PaintWatch : QObject {
            int paints = 0;
            bool eventFilter(QObject *, QEvent *event) override
            {
                paints += event->type() == QEvent::Paint;
                return false;
            }
        } watch;
        bar->installEventFilter(&watch);
        do { // the paints still due, also those that layouts they run set off
            watch.paints = 0;
            QCoreApplication::processEvents();
        } while (watch.paints > 0);
        // Without its signal the view stays: only the bar's own repaint is seen.
        const QSignalBlocker quiet(bar);
        bar->setValue(to);
        QCoreApplication::processEvents();
        QCOMPARE(watch.paints > 0, repaints);
    }

    void linesStay16PixelsApart()
    {
        showFile(lyric("song.txt", linesOf(3)));
        LSheet->LyricPad->setFocus();
        LSheet->LyricPad->moveCursor(QTextCursor::End);
        QTest::keyClicks(LSheet->LyricPad, "typed");
        QTest::keyClick(LSheet->LyricPad, Qt::Key_Return);
        QApplication::clipboard()->setText("pasted one\npasted two\n");
        LSheet->Paste1->trigger();
        QCOMPARE(QByteArray::fromStdString(LSheet->LyricPad->bytes()), linesOf(3) + "typed\r\npasted one\r\npasted two\r\n");
        // Six lines and the empty block after the last break, each 16 pixels.
        QCOMPARE(LSheet->LyricPad->document()->blockCount(), 7);
        QCOMPARE(int(LSheet->LyricPad->document()->size().height()), 7 * 16);
        QCOMPARE(LSheet->LyricPad->height(), 48); // editing never resizes the pad
    }

    // Every Return breaks the line, also on an empty line (between verses, after
    // Ctrl+End), and every line stays 16 pixels high after any mix of edits: the
    // layout's line tops and the caret's at each line's start, n x 16.
    void everyLineStays16Pixels_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text"); // the pad's text after
        // Shown: "verse one", a blank line, "verse two", each ended by a break.
        QTest::newRow("Return on the blank line between verses") << "^Home Down Ret" << "verse one\n\n\nverse two\n";
        QTest::newRow("Return twice after Ctrl+End") << "^End Ret Ret" << "verse one\n\nverse two\n\n\n";
        QTest::newRow("typing after a Return after Ctrl+End") << "^End Ret x" << "verse one\n\nverse two\n\nx";
        QTest::newRow("Returns undone and one redone")
            << "^End Ret Ret ^Z ^Z ^Y" << "verse one\n\nverse two\n\n";
        QTest::newRow("Backspace and Delete join lines") << "^Home Down BS End Del" << "verse oneverse two\n";
        QTest::newRow("a paste on the blank line, undone") << "^Home Down paste=a|b| ^Z" << "verse one\n\nverse two\n";
        QTest::newRow("a paste on the blank line, then Return and Backspace on the empty line it leaves")
            << "^Home Down paste=a|b| Ret BS" << "verse one\na\nb\n\nverse two\n";
        QTest::newRow("all of them mixed")
            << "^End Ret Ret abc BS Up Del paste=x| ^Z Ret" << "verse one\n\nverse two\n\n\nab";
    }
    void everyLineStays16Pixels()
    {
        QFETCH(QString, keys);
        QFETCH(QString, text);
        showFile(lyric("verses.txt", "verse one\r\n\r\nverse two\r\n"));
        LSheet->LyricPad->setFocus();
        type(keys);
        QCOMPARE(linesOff16().join("; "), QString());
        QCOMPARE(LSheet->LyricPad->toPlainText(), text);
    }

    // The pad keeps the glyphs of the lines it has laid out (a scroll by a pixel, as when it follows
    // the stage, would shape them again) and gives them back with the layouts of lines far from its
    // view: a travel through a long text, a view at a time, ends holding a few hundred lines' worth
    // (those of these 20,000 lines are some 10 MB), and the top shows as it did.
    void farLinesGiveBackTheirGlyphs()
    {
        showFile(lyric("song.txt", linesOf(40)));
        LSheet->LyricPad->setFocus();
        type("^End");
        QString lines;
        for (int i = 0; i < 20000; ++i)
            lines += QString("Line %1 of a long, long song to sing\n").arg(i);
        QApplication::clipboard()->setText(lines);
        LSheet->Paste1->trigger();
        QCOMPARE(LSheet->LyricPad->document()->blockCount(), 20041);
        type("^Home");
        // The text is longer than the pad now: the pad scrolls its own view.
        QWidget *view = LSheet->LyricPad->viewport();
        QScrollBar *bar = LSheet->LyricPad->verticalScrollBar();
        bar->setValue(0);
        view->repaint();
        const QImage top = view->grab().toImage();
        const std::size_t before = heapInUse();
        for (int y = 0; y <= bar->maximum(); y += view->height()) {
            bar->setValue(y);
            view->repaint();
        }
        bar->setValue(0);
        view->repaint();
        const std::size_t grown = heapInUse() - std::min(before, heapInUse());
        QVERIFY2(grown < 6'000'000, qPrintable(QString("%1 bytes more").arg(grown)));
        QCOMPARE(view->grab().toImage(), top);
    }

    // A paste costs what it adds, whatever the pad holds: only the lines that show are
    // laid out, the line tops are all in place at once and the view shows the caret
    // at once, with no layout left to catch up from the event loop.
    void aLargePasteLaysOutOnlyWhatShows_data()
    {
        QTest::addColumn<int>("before"); // lines pasted at the end first
        QTest::addColumn<bool>("atStart"); // the paste goes in at the text's start, else at its end
        QTest::newRow("into a lyric") << 0 << false;
        QTest::newRow("at the end of a pad already as large") << 20000 << false;
        QTest::newRow("at the start of a pad already as large") << 20000 << true;
    }
    void aLargePasteLaysOutOnlyWhatShows()
    {
        QFETCH(int, before);
        QFETCH(bool, atStart);
        showFile(lyric("long.txt", linesOf(40)));
        LyricPadEdit *pad = LSheet->LyricPad;
        pad->setFocus();
        const QString lines = QString("pasted line\n").repeated(20000);
        if (before > 0)
            type("^End paste=" + QString("first|").repeated(before));
        type(atStart ? "^Home" : "^End");
        QApplication::clipboard()->setText(lines);
        LSheet->Paste1->trigger();
        pad->viewport()->repaint();
        QTextDocument *document = pad->document();
        QCOMPARE(document->blockCount(), 41 + before + 20000);
        int laidOut = 0;
        for (QTextBlock b = document->begin(); b.isValid(); b = b.next())
            laidOut += b.layout()->lineCount() > 0;
        QVERIFY2(laidOut < 100, qPrintable(QString("%1 lines laid out").arg(laidOut)));
        const QTextBlock last = document->lastBlock();
        QCOMPARE(document->documentLayout()->blockBoundingRect(last).top(), (document->blockCount() - 1) * 16.0);
        QCOMPARE(document->size().height(), document->blockCount() * 16.0);
        const int caretTop = pad->textCursor().blockNumber() * 16 - pad->verticalScrollBar()->value();
        QCOMPARE(pad->textCursor().blockNumber(), atStart ? 20000 : 40 + before + 20000);
        QVERIFY2(caretTop >= position() && caretTop + 16 <= position() + 167,
                 qPrintable(QString("the caret's line at %1, the view at %2").arg(caretTop).arg(position())));
    }

    void clipboardFromTheSheetsTitleBox_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("pad");
        QTest::newRow("Ctrl+C copies the pad's selection") << int(Qt::Key_C) << "cond" << "second line\n";
        QTest::newRow("Ctrl+X cuts it") << int(Qt::Key_X) << "cond" << "se line\n";
        QTest::newRow("Ctrl+V pastes over it") << int(Qt::Key_V) << "from outside" << "sefrom outside line\n";
    }
    void clipboardFromTheSheetsTitleBox()
    {
        QFETCH(int, key);
        QFETCH(QString, clipboard);
        QFETCH(QString, pad);
        LSheet->LyricPad->setText("second line\n");
        QTextCursor c(LSheet->LyricPad->document());
        c.setPosition(2);
        c.setPosition(6, QTextCursor::KeepAnchor);
        LSheet->LyricPad->setTextCursor(c);
        QApplication::clipboard()->setText(key == Qt::Key_V ? "from outside" : "old");
        QTest::mouseClick(LSheet->BitBtn1, Qt::LeftButton);
        RegSheet->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), RegSheet);
        RegSheet->Judul->lineEdit()->setText("title text");
        RegSheet->Judul->setFocus();
        QTest::keyClick(RegSheet->Judul, Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), clipboard);
        QCOMPARE(LSheet->LyricPad->toPlainText(), pad);
        QCOMPARE(RegSheet->Judul->currentText(), "title text");
    }

    // Shown and saved unchanged, a lyric comes back byte for byte, but for its line
    // breaks, which become CR LF, and anything from a NUL on.
    void savePad_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("drawnLines"); // as the pad draws them; an ending break opens an empty one
        QTest::addColumn<int>("height");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("CR LF, Windows-1252") << QByteArray("Ave Mar\xed" "a\r\n\xa0gr\xe2" "ce\r\n")
                                             << QString::fromUtf8("Ave María\n\u00A0grâce\n") << 3 << 32
                                             << QByteArray("Ave Mar\xed" "a\r\n\xa0gr\xe2" "ce\r\n");
        QTest::newRow("LF only, UTF-8") << QByteArray("caf\xc3\xa9\nline\n") << QString::fromUtf8("café\nline\n") << 3 << 32
                                        << QByteArray("caf\xc3\xa9\r\nline\r\n");
        QTest::newRow("from a NUL on gone") << QByteArray("a\rb\0c", 5) << "a\nb" << 2 << 32 << QByteArray("a\r\nb");
        QTest::newRow("empty") << QByteArray() << "" << 1 << 0 << QByteArray();
        QTest::newRow("1252 ending in a lead byte") << QByteArray("Caf\xe9") << QString::fromUtf8("Café") << 1 << 16
                                                    << QByteArray("Caf\xe9");
        QTest::newRow("UTF-8 byte-order mark, not shown") << QByteArray("\xef\xbb\xbfHymn\r\n") << "Hymn\n" << 2 << 16
                                                          << QByteArray("\xef\xbb\xbfHymn\r\n");
        QTest::newRow("line separator is no line: shown by a stand-in")
            << QByteArray("one\xe2\x80\xa8two") << QString::fromUtf8("one↵two") << 1 << 16 << QByteArray("one\xe2\x80\xa8two");
        QTest::newRow("two byte-order marks: the second is text")
            << QByteArray("\xef\xbb\xbf\xef\xbb\xbfHymn") << QChar(0xFEFF) + QString("Hymn") << 1 << 16
            << QByteArray("\xef\xbb\xbf\xef\xbb\xbfHymn");
        QTest::newRow("only a byte-order mark: empty, no line")
            << QByteArray("\xef\xbb\xbf") << "" << 1 << 0 << QByteArray("\xef\xbb\xbf");
        QTest::newRow("paragraph separator, frame marks")
            << QByteArray("a\xe2\x80\xa9" "b\xef\xb7\x90" "c\xef\xb7\x91" "d\r\n") << QString::fromUtf8("a¶b\uFFFDc\uFFFDd\n")
            << 2 << 16 << QByteArray("a\xe2\x80\xa9" "b\xef\xb7\x90" "c\xef\xb7\x91" "d\r\n");
    }
    void savePad()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, shown);
        QFETCH(int, drawnLines);
        QFETCH(int, height);
        QFETCH(QByteArray, saved);
        showFile(lyric("in.txt", file));
        QCOMPARE(LSheet->LyricPad->document()->toRawText().replace(QChar::ParagraphSeparator, '\n'), shown);
        int drawn = 0;
        for (QTextBlock b = LSheet->LyricPad->document()->begin(); b.isValid(); b = b.next()) {
            LSheet->LyricPad->document()->documentLayout()->blockBoundingRect(b); // laid out as for drawing
            drawn += b.layout()->lineCount();
        }
        QCOMPARE(drawn, drawnLines);
        QCOMPARE(LSheet->LyricPad->height(), height);
        FileDialog::answerNext(dir->filePath("out.txt"));
        QTest::mouseClick(LSheet->SavePad, Qt::LeftButton);
        QCOMPARE(Fixture::contents(dir->filePath("out.txt")), saved);
        QCOMPARE(FileDialog::takeShownTitles(), QStringList{"Save lyric on Lyric Pad"});
        // Saved again over the file it came from, it is byte-identical.
        FileDialog::answerNext(dir->filePath("in.txt"));
        QTest::mouseClick(LSheet->SavePad, Qt::LeftButton);
        QCOMPARE(Fixture::contents(dir->filePath("in.txt")), saved);
        // The catalogue's Save As shows the dialog's own caption again.
        FileDialog::answerNext(QString());
        LSheet->SaveAs1->trigger();
        QVERIFY(FileDialog::takeShownTitles().value(1) != "Save lyric on Lyric Pad");
    }

    // An edited text keeps every character the pad did not change, and its byte-order mark.
    void editedPadSaves_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("Windows-1252 stays 1252") << QByteArray("Caf\xe9\r\n") << QByteArray("Caf\xe9\r\nX");
        QTest::newRow("byte-order mark, line separator and no-break space kept")
            << QByteArray("\xef\xbb\xbf" "a\xe2\x80\xa8" "b\xc2\xa0" "c\r\n")
            << QByteArray("\xef\xbb\xbf" "a\xe2\x80\xa8" "b\xc2\xa0" "c\r\nX");
        QTest::newRow("paragraph separator and frame marks kept")
            << QByteArray("a\xe2\x80\xa9" "b\xef\xb7\x90" "c\xef\xb7\x91" "d\r\n")
            << QByteArray("a\xe2\x80\xa9" "b\xef\xb7\x90" "c\xef\xb7\x91" "d\r\nX");
        QTest::newRow("typed next to a stand-in") << QByteArray("a\xe2\x80\xa8") << QByteArray("a\xe2\x80\xa8X");
    }
    void editedPadSaves()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, saved);
        showFile(lyric("in.txt", file));
        LSheet->LyricPad->setFocus();
        LSheet->LyricPad->moveCursor(QTextCursor::End);
        QTest::keyClicks(LSheet->LyricPad, "X");
        FileDialog::answerNext(dir->filePath("out.txt"));
        QTest::mouseClick(LSheet->SavePad, Qt::LeftButton);
        QCOMPARE(Fixture::contents(dir->filePath("out.txt")), saved);
    }

    // Show starts the pad's undo history afresh: undo right after it neither empties the
    // pad nor brings back what was typed before, and the save writes the lyric unchanged.
    void undoRightAfterShowKeepsTheLyric()
    {
        const QByteArray bytes = "first\r\nsecond\r\n";
        const QString path = lyric("in.txt", bytes);
        LSheet->LyricPad->setFocus();
        QTest::keyClicks(LSheet->LyricPad, "typed into the greeting");
        showFile(path);
        LSheet->LyricPad->setFocus();
        QTest::keyClick(LSheet->LyricPad, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(LSheet->LyricPad->toPlainText(), "first\nsecond\n");
        FileDialog::answerNext(path);
        QTest::mouseClick(LSheet->SavePad, Qt::LeftButton);
        QCOMPARE(Fixture::contents(path), bytes);
    }

    // Only the stand-ins the pad made stand for another character: a real pilcrow,
    // return arrow or replacement character typed or pasted beside one is itself.
    // Edits: "end", "start of line 2", "select A-B" (anchor, position) place the cursor;
    // "type C", "Enter" and "paste C" edit.
    void typedBesideAStandIn_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("typing after a stand-in") << QByteArray("a\xe2\x80\xa9") << QStringList{"end", "type ¶"}
                                                 << QByteArray("a\xe2\x80\xa9\xc2\xb6");
        QTest::newRow("Enter at the end of the text, then typing")
            << QByteArray("a\xe2\x80\xa9") << QStringList{"end", "Enter", "type ¶"}
            << QByteArray("a\xe2\x80\xa9\r\n\xc2\xb6");
        QTest::newRow("typing at the start of a line that begins with one")
            << QByteArray("x\r\n\xe2\x80\xa8" "b") << QStringList{"start of line 2", "type ↵"}
            << QByteArray("x\r\n\xe2\x86\xb5\xe2\x80\xa8" "b");
        QTest::newRow("typing over a selection that starts with one")
            << QByteArray("\xef\xb7\x90" "abc") << QStringList{"select 0-2", "type \uFFFD"}
            << QByteArray("\xef\xbf\xbd" "bc");
        QTest::newRow("typing over a selection made backwards that starts with one")
            << QByteArray("x\r\n\xef\xb7\x91" "abc") << QStringList{"select 4-2", "type \uFFFD"}
            << QByteArray("x\r\n\xef\xbf\xbd" "bc");
        QTest::newRow("pasting after a stand-in") << QByteArray("a\xe2\x80\xa8") << QStringList{"end", "paste ↵"}
                                                  << QByteArray("a\xe2\x80\xa8\xe2\x86\xb5");
        QTest::newRow("the stand-ins typed around keep theirs")
            << QByteArray("\xe2\x80\xa8") << QStringList{"end", "type ↵", "start of line 1", "type ↵"}
            << QByteArray("\xe2\x86\xb5\xe2\x80\xa8\xe2\x86\xb5");
    }
    void typedBesideAStandIn()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, edits);
        QFETCH(QByteArray, saved);
        showFile(lyric("in.txt", file));
        LyricPadEdit *pad = LSheet->LyricPad;
        pad->setFocus();
        for (const QString &edit : edits) {
            const QString what = edit.section(' ', 1);
            if (edit == "end") {
                pad->moveCursor(QTextCursor::End);
            } else if (edit.startsWith("start of line ")) {
                QTextCursor c(pad->document()->findBlockByNumber(edit.section(' ', 3).toInt() - 1));
                pad->setTextCursor(c);
            } else if (edit.startsWith("select ")) {
                QTextCursor c(pad->document());
                c.setPosition(what.section('-', 0, 0).toInt());
                c.setPosition(what.section('-', 1).toInt(), QTextCursor::KeepAnchor);
                pad->setTextCursor(c);
            } else if (edit == "Enter") {
                QTest::keyClick(pad, Qt::Key_Return);
            } else if (edit.startsWith("type ")) {
                QTest::sendKeyEvent(QTest::Click, pad, Qt::Key_unknown, what, Qt::NoModifier);
            } else if (edit.startsWith("paste ")) {
                QApplication::clipboard()->setText(what);
                LSheet->Paste1->trigger();
            }
        }
        FileDialog::answerNext(dir->filePath("out.txt"));
        QTest::mouseClick(LSheet->SavePad, Qt::LeftButton);
        QCOMPARE(Fixture::contents(dir->filePath("out.txt")), saved);
        // The clipboard gets the same characters.
        pad->selectAll();
        LSheet->Copy1->trigger();
        QCOMPARE(QApplication::clipboard()->text().replace('\n', "\r\n").toUtf8(), saved);
    }

    // Typing undoes as a text box's does: a run of typing, or a selection typed over
    // (here one that starts with a stand-in), in one step.
    void typingUndoesInOneStep_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("a word typed at the end") << 9 << 9;
        QTest::newRow("a selection typed over") << 4 << 2;
    }
    void typingUndoesInOneStep()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        const QByteArray bytes = "x\r\n\xe2\x80\xa8" "abcdef";
        showFile(lyric("in.txt", bytes));
        LyricPadEdit *pad = LSheet->LyricPad;
        pad->setFocus();
        QTextCursor c(pad->document());
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        pad->setTextCursor(c);
        QTest::keyClicks(pad, "word");
        QVERIFY(QByteArray::fromStdString(pad->bytes()) != bytes);
        QTest::keyClick(pad, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(QByteArray::fromStdString(pad->bytes()), bytes);
    }

    // A paste is one step to undo and redo, also one that holds stand-ins and one
    // larger than the text it goes into.
    void pasteUndoesInOneStep_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::newRow("with stand-ins") << QString::fromUtf8("x\u2028y\u2029z\n\uFDD0");
        QTest::newRow("larger than the text") << QString("pasted line\n").repeated(500) + QChar(0x2028);
    }
    void pasteUndoesInOneStep()
    {
        QFETCH(QString, pasted);
        const QByteArray bytes = "first\r\nsecond\r\n";
        showFile(lyric("in.txt", bytes));
        LyricPadEdit *pad = LSheet->LyricPad;
        pad->setFocus();
        pad->moveCursor(QTextCursor::End);
        QApplication::clipboard()->setText(pasted);
        LSheet->Paste1->trigger();
        const QByteArray withPaste = bytes + pasted.toUtf8().replace("\n", "\r\n");
        QCOMPARE(QByteArray::fromStdString(pad->bytes()), withPaste);
        QTest::keyClick(pad, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(QByteArray::fromStdString(pad->bytes()), bytes);
        QTest::keyClick(pad, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(QByteArray::fromStdString(pad->bytes()), withPaste);
        // Laid out at 16 pixels a line, to the end.
        QTextDocument *document = pad->document();
        QCOMPARE(int(document->size().height()), document->blockCount() * 16);
    }

    // A name shown inside other text is isolated (U+2068 ... U+2069): a right-to-left
    // override in it reorders nothing around it, and its characters stay as they are.
    // Places: "label" (the File label after a pick), "show" (Show's failure box),
    // "load" (Load's failure box), "save as" (a save that fails), "record" (a title
    // that cannot be saved).
    void namesAreIsolated_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("shown"); // %1: the name
        QTest::newRow("the File label") << "label" << "File: \u2068%1\u2069";
        QTest::newRow("Show's failure") << "show" << "Error: \u2068%1\u2069";
        QTest::newRow("Load's failure") << "load" << "Versidra: Cannot open file \u2068%1\u2069.";
        QTest::newRow("a save that fails") << "save as" << "Versidra: Cannot create file \u2068%1\u2069.";
        QTest::newRow("a title that cannot be saved")
            << "record" << "Versidra: The record \"\u2068%1\u2069\" cannot be saved: its title holds a \";\".";
    }
    void namesAreIsolated()
    {
        QFETCH(QString, place);
        QFETCH(QString, shown);
        const QString name = place == "record" ? QString::fromUtf8("\u202Eb;a") : "/nonexist/\u202Egpj.lyr";
        if (place != "label")
            MessageBox::answerNext(MessageBox::Result::Ok);
        RegSheet->AppendRecord(place == "record" ? name.toStdString() : "Song", name.toStdString());
        if (place == "load") {
            FileDialog::answerNext(name);
            LSheet->Load1->trigger();
        } else if (place == "save as" || place == "record") {
            FileDialog::answerNext(place == "record" ? dir->filePath("songs.ldb") : name);
            LSheet->SaveAs1->trigger();
        } else {
            LSheet->FormActivate();
            pick(0);
            if (place == "show")
                QTest::mouseClick(LSheet->BitBtn2, Qt::LeftButton);
        }
        QStringList texts;
        for (const MessageBox::Shown &box : MessageBox::takeShown())
            texts << box.caption + ": " + box.text;
        if (place == "label")
            texts << LSheet->Label2->text();
        QCOMPARE(texts, QStringList{shown.arg(name)});
    }

    // Shift+Enter breaks the line as Enter does: no line separator that would turn a
    // Windows-1252 text into UTF-8.
    void shiftEnterIsALineBreak()
    {
        showFile(lyric("in.txt", "Caf\xe9\r\n"));
        LSheet->LyricPad->setFocus();
        LSheet->LyricPad->moveCursor(QTextCursor::End);
        QTest::keyClicks(LSheet->LyricPad, "X");
        QTest::keyClick(LSheet->LyricPad, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(LSheet->LyricPad, "Y");
        QCOMPARE(QByteArray::fromStdString(LSheet->LyricPad->bytes()), QByteArray("Caf\xe9\r\nX\r\nY"));
    }

    // The one save dialog: the pad's save starts on the lyric shown (or the folder of
    // the last save, with no name), the catalogue's Save As on the catalogue's own file,
    // so that Enter never writes the one over the other. Steps, each dialog answered:
    // "load F", "show F", "fail" (a Show that cannot open its file), "lyric F" (the pad
    // saved as F), "saveas F", "new"; %d is the case's folder, %c the current one.
    void saveDialogStartsOnItsOwnFile_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("starts"); // where each dialog started
        QTest::newRow("Save As, then Lyric: the lyric's file")
            << QStringList{"show in.lyr", "saveas songs.ldb", "lyric in.lyr"}
            << QStringList{"%c/", "%d/in.lyr"};
        QTest::newRow("Lyric, then Save As: the catalogue loaded")
            << QStringList{"load songs.ldb", "show in.lyr", "lyric copy.lyr", "saveas songs.ldb", "lyric copy.lyr"}
            << QStringList{"%d/in.lyr", "%d/songs.ldb", "%d/copy.lyr"};
        QTest::newRow("Lyric, then Save As with no catalogue file: no name")
            << QStringList{"show in.lyr", "lyric in.lyr", "saveas other.ldb", "saveas songs.ldb"}
            << QStringList{"%d/in.lyr", "%c/", "%d/other.ldb"};
        QTest::newRow("the greeting: the current folder, no name")
            << QStringList{"fail", "lyric greeting.txt"} << QStringList{"%c/"};
        QTest::newRow("the greeting after a Save As: its folder, no name")
            << QStringList{"saveas sub/songs.ldb", "fail", "lyric greeting.txt", "saveas songs.ldb"}
            << QStringList{"%c/", "%d/sub/", "%d/sub/songs.ldb"};
        QTest::newRow("after New: the folder of the last save, no name")
            << QStringList{"load songs.ldb", "show in.lyr", "lyric sub/in.lyr", "new", "fail", "lyric empty.txt",
                           "saveas new.ldb"}
            << QStringList{"%d/in.lyr", "%d/sub/", "%c/"};
    }
    void saveDialogStartsOnItsOwnFile()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, starts);
        QVERIFY(QDir(dir->path()).mkdir("sub"));
        QVERIFY(Fixture::write(dir->filePath("songs.ldb"), "Old;old.lyr\r\n"));
        const QByteArray lyricBytes = "words\r\n";
        lyric("in.lyr", lyricBytes);
        FileDialog::takeShownStarts();
        for (const QString &step : steps) {
            const QString verb = step.section(' ', 0, 0), file = dir->filePath(step.section(' ', 1));
            if (verb == "show") {
                showFile(file);
            } else if (verb == "load") {
                FileDialog::answerNext(file);
                LSheet->Load1->trigger();
                FileDialog::takeShownStarts(); // Load's own start is not at issue
            } else if (verb == "fail") { // a Show that cannot open its file leaves the pad as it was
                MessageBox::answerNext(MessageBox::Result::Ok);
                showFile(dir->filePath("missing.lyr"));
                QCOMPARE(MessageBox::takeShown().size(), 1);
            } else if (verb == "new") {
                LSheet->New1->trigger();
            } else {
                FileDialog::answerNext(file);
                if (verb == "lyric")
                    QTest::mouseClick(LSheet->SavePad, Qt::LeftButton);
                else
                    LSheet->SaveAs1->trigger();
            }
        }
        const QStringList expected = starts.replaceInStrings("%d", dir->path()).replaceInStrings("%c", QDir::currentPath());
        QCOMPARE(FileDialog::takeShownStarts(), expected);
        // Nothing was written over another kind of file.
        QCOMPARE(Fixture::contents(dir->filePath("in.lyr")), lyricBytes);
        QVERIFY(!Fixture::contents(dir->filePath("songs.ldb")).startsWith("words"));
    }

    // Copy and Cut offer plain text only, and the selection's characters as they are.
    void clipboardGetsPlainText()
    {
        showFile(lyric("in.txt", "one\xc2\xa0two\r\nthree\xe2\x80\xa8" "four\xe2\x80\xa9" "five\r\n"));
        LSheet->LyricPad->selectAll();
        LSheet->Copy1->trigger();
        const QMimeData *data = QApplication::clipboard()->mimeData();
        QCOMPARE(data->formats(), QStringList{"text/plain"});
        QCOMPARE(data->text(), QString::fromUtf8("one\u00A0two\nthree\u2028four\u2029five\n"));
        // Pasted back, the separators stay themselves.
        LSheet->LyricPad->moveCursor(QTextCursor::End);
        LSheet->Paste1->trigger();
        QCOMPARE(QByteArray::fromStdString(LSheet->LyricPad->bytes()),
                 QByteArray("one\xc2\xa0two\r\nthree\xe2\x80\xa8" "four\xe2\x80\xa9" "five\r\n").repeated(2));
        LSheet->LyricPad->selectAll();
        LSheet->Cut1->trigger();
        QCOMPARE(QApplication::clipboard()->mimeData()->formats(), QStringList{"text/plain"});
        QCOMPARE(LSheet->LyricPad->toPlainText(), "");
    }
};

QTEST_MAIN(TestViewer)
#include "tst_viewer.moc"
