#include "uitest.h"

#include "filedialog.h"
#include "lyric2.h"
#include "lyricpad.h"
#include "lyricpadedit.h"
#include "messagebox.h"
#include "scrollbox.h"
#include "speedspinbox.h"

#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolButton>

class TestViewer : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QString lyric(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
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
        QVERIFY(UiTest::startWithMainWindow());
    }
    void cleanup()
    {
        Application::destroyWindows();
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    void pickShowsTheFileName()
    {
        RegSheet->AppendRecord("One", "/songs/one.lyr");
        RegSheet->AppendRecord("Two", std::string(300, 'f'));
        LSheet->FormActivate();
        pick(0);
        QCOMPARE(LSheet->Label2->text(), "File: /songs/one.lyr");
        QVERIFY(LSheet->TitleChosen);
        QCOMPARE(int(LSheet->TitleIndex), 0);
        QVERIFY(LSheet->LyricPad->toPlainText().contains("Welcome"));
        pick(1);
        QCOMPARE(LSheet->Label2->text(), "File: " + QString(249, 'f'));
        QCOMPARE(int(LSheet->TitleIndex), 1);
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
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("box");
        QTest::newRow("missing file") << "missing.txt" << "Error: %1";
        QTest::newRow("empty file name") << "" << "Error: ";
        QTest::newRow("over 32K") << "big.txt" << "Versidra: Text greater than 32K.";
    }
    void openFailures()
    {
        QFETCH(QString, file);
        QFETCH(QString, box);
        const QString path = file.isEmpty() ? QString() : dir.filePath(file);
        if (file == "big.txt")
            lyric(file, QByteArray(32759, 'x'));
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
        QTest::mouseClick(LSheet->BitBtn2, Qt::LeftButton); // a second Show without a pick: nothing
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

    void longTextsRollToTheEnd()
    {
        showFile(lyric("long.txt", QByteArray("x\n").repeated(2100)));
        QCOMPARE(LSheet->LyricPad->height(), 2100 * 16);
        QTest::mouseClick(LSheet->Gulung, Qt::LeftButton);
        LSheet->ScrollBox1->verticalScrollBar()->setValue(2100 * 16);
        LSheet->Timer1Timer();
        QVERIFY(!LSheet->Timer1->isActive());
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

    void savePad_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("CR LF, Windows-1252") << QByteArray("Ave Mar\xed" "a\r\n\xa0gr\xe2" "ce\r\n") << QByteArray("Ave Mar\xed" "a\r\n\xa0gr\xe2" "ce\r\n");
        QTest::newRow("LF only, UTF-8") << QByteArray("caf\xc3\xa9\nline\n") << QByteArray("caf\xc3\xa9\r\nline\r\n");
        QTest::newRow("from a NUL on gone") << QByteArray("a\rb\0c", 5) << QByteArray("a\r\nb");
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }
    void savePad()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, saved);
        showFile(lyric("in.txt", file));
        FileDialog::answerNext(dir.filePath("out.txt"));
        QTest::mouseClick(LSheet->SavePad, Qt::LeftButton);
        QFile out(dir.filePath("out.txt"));
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(), saved);
        out.remove();
        QCOMPARE(FileDialog::takeShownTitles(), QStringList{"Save lyric on Lyric Pad"});
        // The catalogue's Save As shows the dialog's own caption again.
        FileDialog::answerNext(QString());
        LSheet->SaveAs1->trigger();
        QVERIFY(FileDialog::takeShownTitles().value(0) != "Save lyric on Lyric Pad");
    }
};

QTEST_MAIN(TestViewer)
#include "tst_viewer.moc"
