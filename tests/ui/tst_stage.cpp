// The stage: opening and closing, what it shows and where, its mirror, its
// roll and the pad's, its keys and what it keeps between runs.
#include "uitest.h"

#include "fixtures.h"

#include "sheet/registrationsheet.h"
#include "mainwindow/mainwindow.h"
#include "widgets/lyricpadedit.h"
#include "widgets/scrollbox.h"
#include "widgets/speedspinbox.h"
#include "stage/stagesettings.h"
#include "mainwindow/mainwindowpad.h"
#include "stage/stagepicture.h"
#include "stage/stagestart.h"
#include "stage/stagetext.h"
#include "stage/stagewindow.h"
#include "stage/stagesettingswindow.h"

#include "core/catalogue.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetricsF>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Full blocks: a line of them is white across the middle of its row; an empty line is black there.
const QString kBlocks(12, QChar(0x2588));
// Two words each wider than half the stage's text width and narrower than the whole, on the
// offscreen screen's 800 x 800 stage at 8 or 9 lines, and on a 1000-pixel one with 100-pixel rows: two rows.
const QString kTwoRows = QString(10, 'M') + ' ' + QString(10, 'M');
// Narrow letters: one row there, though as many average letters would take two.
const QString kOneNarrowRow(36, 'i');

} // namespace

class TestStage : public QObject {
    Q_OBJECT
    QTemporaryDir config; // the settings' home for the whole run
    std::unique_ptr<QTemporaryDir> dir;

    QString settingsFile() const { return config.filePath("Versidra/Versidra.conf"); }
    void keep(const QByteArray &contents)
    {
        QDir().mkpath(config.filePath("Versidra"));
        QVERIFY(Fixture::write(settingsFile(), contents));
    }

    // A lyric of n lines: the odd ones full blocks, the even ones empty.
    QString stripes(int n)
    {
        QByteArray bytes;
        for (int i = 1; i <= n; ++i)
            bytes += (i % 2 ? kBlocks.toUtf8() : QByteArray()) + "\r\n";
        const QString path = dir->filePath("stripes.txt");
        Fixture::write(path, bytes);
        return path;
    }
    static void show(const QString &path)
    {
        RegSheet->AppendRecord("Song", QFile::encodeName(path).toStdString());
        LSheet->FormActivate();
        LSheet->Judul->setCurrentIndex(0);
        LSheet->JudulClick();
        LSheet->ShowClick();
    }
    // A lyric of n lines: pairs of a line of kTwoRows and one of kOneNarrowRow, three rows a pair.
    QString pairs(int n)
    {
        QByteArray bytes;
        for (int i = 0; i < n; ++i)
            bytes += (i % 2 ? kOneNarrowRow : kTwoRows).toUtf8() + "\r\n";
        const QString path = dir->filePath("pairs.txt");
        Fixture::write(path, bytes);
        return path;
    }
    // The y of each line of a lyric of pairs, by hand: three rows a pair, two for its first line.
    static double pairsTop(int line, int rowHeight) { return (line / 2 * 3 + line % 2 * 2) * double(rowHeight); }
    static QScrollBar *padPosition() { return LSheet->ScrollBox1->verticalScrollBar(); }
    static StageWindow *openStage()
    {
        QTest::keyClick(LSheet, Qt::Key_F11);
        StageWindow *stage = LSheet->stage();
        if (!QTest::qWaitForWindowExposed(stage))
            return nullptr;
        return stage;
    }
    // Esc in the stage, and the main window active again, where F11 opens it.
    static void closeStage(StageWindow *stage)
    {
        QTest::keyClick(stage, Qt::Key_Escape);
        QTRY_VERIFY(!stage->isVisible());
        LSheet->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), LSheet);
    }
    static int accessibleValue(StageWindow *stage)
    {
        return QAccessible::queryAccessibleInterface(stage)->valueInterface()->currentValue().toInt();
    }
    // The accessible value's range, "minimum..maximum": the stage's lines.
    static QString accessibleRange(StageWindow *stage)
    {
        QAccessibleValueInterface *value = QAccessible::queryAccessibleInterface(stage)->valueInterface();
        return value->minimumValue().toString() + ".." + value->maximumValue().toString();
    }
    // Whether the row under the reading line is white across its middle: a line of blocks is there.
    static bool blocksAtReadingLine(StageWindow *stage)
    {
        const QImage picture = stage->grab().toImage();
        const int y = stage->readingY() + stage->height() / stage->settings().lines / 2;
        int white = 0;
        for (int x = 0; x < picture.width(); ++x)
            white += qGray(picture.pixel(x, y)) > 200;
        return white > picture.width() / 5;
    }
    // The largest difference of grey between two pictures of one size, pixel by pixel.
    static int largestDifference(const QImage &a, const QImage &b)
    {
        if (a.size() != b.size())
            return 255;
        int largest = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                largest = qMax(largest, qAbs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))));
        return largest;
    }
    // What the window shows now, as the strips drawn since it opened made it; grab() would draw it all afresh.
    static QImage onScreen(QWidget *w) { return w->screen()->grabWindow(w->winId()).toImage(); }
    // How many pixels of two pictures of one size differ by more than threshold in grey.
    static int differingPixels(const QImage &a, const QImage &b, int threshold)
    {
        if (a.size() != b.size())
            return a.width() * a.height();
        int differing = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                differing += qAbs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > threshold;
        return differing;
    }
    // Whether the reading line is across the stage: dim, neither black nor white, at one third of its height.
    static bool readingLineDrawn(StageWindow *stage)
    {
        const QImage picture = stage->grab().toImage();
        int dim = 0;
        for (int x = 0; x < picture.width(); ++x)
            dim += qGray(picture.pixel(x, stage->height() / 3)) > 40 && qGray(picture.pixel(x, stage->height() / 3)) < 160;
        return dim > picture.width() * 9 / 10;
    }
    // Whether the type the reading line crosses stays white: the line lightens, it does not cover.
    static bool typeWhiteOnReadingLine(StageWindow *stage)
    {
        const QImage picture = stage->grab().toImage();
        int white = 0;
        for (int x = 0; x < picture.width(); ++x)
            white += qGray(picture.pixel(x, stage->height() / 3)) > 200;
        return white > picture.width() / 5;
    }
    // The settings other than the pace, the screen and the songs, in words.
    static QString summary(const Stage::Settings &s)
    {
        return QString("mirror %1, lines %2, %3, %4, %5 %, %6, %7, %8, %9, %10")
            .arg(Stage::mirrorName(s.mirror)).arg(s.lines).arg(s.bold ? "bold" : "regular")
            .arg(s.spacing, 0, 'f', 1).arg(s.margins).arg(Stage::coloursName(s.colours))
            .arg(s.centred ? "centre" : "start").arg(Stage::readingHeightName(s.reading))
            .arg(s.countIn > 0 ? QString::number(s.countIn) : "off").arg(s.timeShown ? "shown" : "hidden");
    }
    // Esc closes the settings window and the keys are the stage's again; what it set is kept.
    static void closeSettings(StageWindow *stage, QWidget *window, const QString &kept)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!window->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), stage);
        QTest::keyClick(stage, Qt::Key_Escape);
        QCOMPARE(summary(Stage::Settings::load()), kept);
    }
    static QString padState()
    {
        return QString("roll %1, pause %2, save %3, timer %4, scrolling %5, saved %6, text %7")
            .arg(LSheet->Gulung->isEnabled()).arg(LSheet->PauseButton->isEnabled()).arg(LSheet->SavePad->isEnabled())
            .arg(LSheet->Timer1->isActive()).arg(LSheet->Scrolling).arg(Saved)
            .arg(QString::fromLatin1(QByteArray::fromStdString(LSheet->LyricPad->bytes()).toHex()));
    }

private slots:
    void initTestCase()
    {
        // Where the settings file goes, for the whole run.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        UiTest::initialiseOnce();
    }
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QFile::remove(settingsFile());
        QVERIFY(UiTest::startWithMainWindow());
    }
    void cleanup() { QVERIFY(UiTest::endCase().isEmpty()); }

    void opensAndCloses_data()
    {
        QTest::addColumn<bool>("fromSheet");
        QTest::addColumn<int>("closeKey");
        QTest::newRow("F11 in the main window, F11 in the stage") << false << int(Qt::Key_F11);
        QTest::newRow("F11 in the main window, Esc in the stage") << false << int(Qt::Key_Escape);
        QTest::newRow("F11 in the sheet, F11 in the stage") << true << int(Qt::Key_F11);
    }
    void opensAndCloses()
    {
        QFETCH(bool, fromSheet);
        QFETCH(int, closeKey);
        QWidget *from = fromSheet ? static_cast<QWidget *>(RegSheet) : LSheet;
        from->show();
        from->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), from);
        QTest::keyClick(from, Qt::Key_F11);
        StageWindow *stage = LSheet->stage();
        QTRY_VERIFY(stage->isVisible());
        QVERIFY(stage->isFullScreen());
        QCOMPARE(stage->geometry(), stage->screen()->geometry());
        QTRY_COMPARE(QApplication::activeWindow(), stage);
        QCOMPARE(QApplication::focusWidget(), stage);
        QCOMPARE(stage->objectName(), "Stage");
        QCOMPARE(stage->windowTitle(), "Stage");
        QTest::keyClick(stage, Qt::Key(closeKey));
        QTRY_VERIFY(!stage->isVisible());
        QVERIFY(LSheet->isVisible()); // closing it only hides it; the program goes on
        // Again: the same stage.
        from->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), from);
        QTest::keyClick(from, Qt::Key_F11);
        QTRY_VERIFY(stage->isVisible());
        QCOMPARE(LSheet->stage(), stage);
    }

    // Where the pad's view stands, the stage stands: after Show, an edit, a hand scroll and a roll.
    void followsThePad()
    {
        show(stripes(40));
        StageWindow *stage = openStage();
        QVERIFY(stage);
        QCOMPARE(stage->lineCount(), 40); // the lines to read: not the empty one after the last line break
        QCOMPARE(accessibleValue(stage), 1);
        QCOMPARE(accessibleRange(stage), "1..40");
        QVERIFY(blocksAtReadingLine(stage));

        padPosition()->setValue(16 * 5 + 8); // half-way into line 6, an empty one
        QTRY_COMPARE(accessibleValue(stage), 6);
        QVERIFY(!blocksAtReadingLine(stage));
        QVERIFY(readingLineDrawn(stage));
        padPosition()->setValue(16 * 6); // line 7: blocks
        QTRY_COMPARE(accessibleValue(stage), 7);
        QVERIFY(blocksAtReadingLine(stage));
        padPosition()->setValue(16 * 6 + 8); // half-way into line 7: the reading line across its blocks
        QTRY_VERIFY(typeWhiteOnReadingLine(stage));
        padPosition()->setValue(16 * 6);
        QTRY_VERIFY(blocksAtReadingLine(stage));

        // An empty line typed at the top moves every line down one: an empty line is at the reading line now.
        QTextCursor top(LSheet->LyricPad->document());
        top.insertText("\n");
        QTRY_VERIFY(!blocksAtReadingLine(stage));
        QCOMPARE(accessibleValue(stage), 7);
        QCOMPARE(stage->lineCount(), 41);
        QCOMPARE(accessibleRange(stage), "1..41");

        // The pad's roll: the stage follows, line after line.
        LSheet->Speed->setValue(9);
        QTest::mouseClick(LSheet->Gulung, Qt::LeftButton);
        QTRY_VERIFY(accessibleValue(stage) >= 4);
        QVERIFY(LSheet->Timer1->isActive());
    }

    // Closed, the stage is only hidden: what the pad got meanwhile, by Show or by an edit, shows when it opens again.
    void showsWhatChangedWhileClosed()
    {
        const QString path = stripes(40);
        show(path);
        StageWindow *stage = openStage();
        QVERIFY(stage);
        QVERIFY(blocksAtReadingLine(stage));
        closeStage(stage);
        Fixture::write(path, "\r\n" + kBlocks.toUtf8() + "\r\n"); // an empty line first
        show(path);
        QVERIFY(openStage());
        QCOMPARE(stage->lineCount(), 2); // to read: the empty line after the last break is none
        QVERIFY(!blocksAtReadingLine(stage));
        closeStage(stage);
        QTextCursor(LSheet->LyricPad->document()).insertText(kBlocks); // on the empty first line
        QVERIFY(openStage());
        QCOMPARE(stage->lineCount(), 2);
        QVERIFY(blocksAtReadingLine(stage));
    }

    // Between the pad's ticks the stage glides: it moves at frames far more often than the pad's 20 ticks a second.
    void glidesBetweenTheTicks()
    {
        show(stripes(200));
        StageWindow *stage = openStage();
        QVERIFY(stage);
        QSignalSpy moves(stage, &StageWindow::moved);
        QSignalSpy ticks(LSheet->Timer1, &QTimer::timeout);
        QTest::mouseClick(LSheet->Gulung, Qt::LeftButton);
        QTRY_VERIFY(ticks.size() >= 20);
        QVERIFY2(moves.size() >= 2 * ticks.size(), qPrintable(QString("%1 moves in %2 ticks").arg(moves.size()).arg(ticks.size())));
        int largest = 0;
        for (const QList<QVariant> &m : moves)
            largest = qMax(largest, m[0].toInt());
        // Speed 2 is 2 pad pixels a tick, an eighth of a line; a jump would be the whole eighth of a row at once.
        QVERIFY2(largest < stage->height() / stage->settings().lines / 8, qPrintable(QString::number(largest)));
    }

    // The whole picture flipped: what the unmirrored stage shows, turned over.
    void mirror_data()
    {
        QTest::addColumn<int>("mirror");
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<bool>("vertical");
        QTest::newRow("horizontal") << int(Stage::Mirror::Horizontal) << true << false;
        QTest::newRow("vertical") << int(Stage::Mirror::Vertical) << false << true;
        QTest::newRow("both") << int(Stage::Mirror::Both) << true << true;
    }
    void mirror()
    {
        QFETCH(int, mirror);
        QFETCH(bool, horizontal);
        QFETCH(bool, vertical);
        LSheet->LyricPad->setText("Amazing grace, how sweet the sound\nThat saved a wretch like me\n\nI once was lost");
        Stage::Settings plain;
        Stage::Settings flipped;
        flipped.mirror = Stage::Mirror(mirror);
        StageWindow unmirrored(new MainWindowPad(LSheet), plain), mirrored(new MainWindowPad(LSheet), flipped);
        unmirrored.open();
        mirrored.open();
        QVERIFY(QTest::qWaitForWindowExposed(&unmirrored) && QTest::qWaitForWindowExposed(&mirrored));
        const QImage expected = unmirrored.grab().toImage().mirrored(horizontal, vertical);
        QCOMPARE(mirrored.grab().toImage(), expected);
        QVERIFY(expected != unmirrored.grab().toImage()); // the check can tell
        // Moved a few pixels at a time and drawn strip by strip, what is on the screen stays the flipped picture.
        LSheet->LyricPad->resize(LSheet->LyricPad->width(), 400);
        for (int position = 1, last = 0; position <= 12; ++position, last = unmirrored.offset()) {
            padPosition()->setValue(position);
            QTRY_VERIFY(unmirrored.offset() > last);
            QTRY_COMPARE(mirrored.offset(), unmirrored.offset());
        }
        QCoreApplication::processEvents(); // the last strips painted
        QCOMPARE(onScreen(&mirrored), onScreen(&unmirrored).mirrored(horizontal, vertical));
        // And the strips make the whole picture, up to the type's smoothing, which differs by a shade
        // between a glyph drawn at once and drawn in parts; a strip drawn at the wrong place is far off.
        QVERIFY2(largestDifference(onScreen(&unmirrored), unmirrored.grab().toImage()) <= 8, "strips misplaced");
    }

    // Rolled on its own and drawn strip by strip, the stage shows what a fresh paint does, at any margin:
    // with none the marks stand over the text and are drawn again each frame; with one, the margins stand
    // still, and nothing that rolls (here the next title, as wide as the stage) is left behind in them.
    void stripsMakeThePictureAtEachMargin_data()
    {
        QTest::addColumn<int>("margins");
        QTest::addColumn<int>("mirror");
        QTest::newRow("no margins") << 0 << int(Stage::Mirror::None);
        QTest::newRow("the usual margins") << 5 << int(Stage::Mirror::None);
        QTest::newRow("the usual margins, mirrored both ways") << 5 << int(Stage::Mirror::Both);
        QTest::newRow("the widest margins") << 25 << int(Stage::Mirror::None);
    }
    void stripsMakeThePictureAtEachMargin()
    {
        QFETCH(int, margins);
        QFETCH(int, mirror);
        keep(QString("[stage]\npace=200\nmargins=%1\nmirror=%2\n")
                 .arg(margins)
                 .arg(Stage::mirrorName(Stage::Mirror(mirror)))
                 .toUtf8());
        const QString song = dir->filePath("song.txt");
        QVERIFY(Fixture::write(song, (kBlocks + "\r\n" + kTwoRows + "\r\n" + kBlocks + "\r\n").toUtf8()));
        RegSheet->AppendRecord("Song", QFile::encodeName(song).toStdString());
        RegSheet->AppendRecord(std::string(200, 'W'), QFile::encodeName(song).toStdString());
        LSheet->FormActivate();
        StageWindow *stage = openStage();
        QVERIFY(stage);
        QTest::keyClick(stage, Qt::Key_N); // the first song, the long title next
        QTRY_COMPARE(LSheet->shownTitle(), 0);
        const int row = stage->height() / stage->settings().lines;
        QTest::keyClick(stage, Qt::Key_Space);
        QTRY_VERIFY(stage->offset() > 2 * row);
        QTRY_VERIFY(!stage->rolling()); // at the song's end, the next title a row below the reading line
        QCoreApplication::processEvents(); // the last strips painted
        QVERIFY2(largestDifference(onScreen(stage), stage->grab().toImage()) <= 8, "strips misplaced or left behind");
    }

    // M steps through the four mirrors; the description says which.
    void mirrorKey()
    {
        StageWindow *stage = openStage();
        QVERIFY(stage);
        QStringList seen;
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(stage, Qt::Key_M);
            seen << stage->accessibleDescription().section(", ", 3, 3);
        }
        QCOMPARE(seen, QStringList({"mirror horizontal", "mirror vertical", "mirror both", "mirror none"}));
    }

    // Rows each line takes on the stage: wrapped, never cut; a stand-in stays in its line.
    void layout_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("wraps");
        QTest::newRow("short") << "Amazing grace" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("stand-ins") << QString::fromUtf8("a\u21B5b\u00B6c\uFFFD") << false;
        QTest::newRow("words past the width") << QString("how sweet the sound ").repeated(12) << true;
        QTest::newRow("one word past the width") << QString(300, 'w') << true;
    }
    void layout()
    {
        QFETCH(QString, line);
        QFETCH(bool, wraps);
        StageText text;
        text.setGeometry(1000, 100);
        text.replace(0, 0, {"before", line, "after"});
        text.layOut(0, 3);
        QCOMPARE(text.lineCount(), 3);
        QCOMPARE(text.map().lineCount(), std::size_t(3)); // the map holds these lines, no more
        const int rows = int((text.map().top(2) - text.map().top(1)) / 100);
        QFont font("Liberation Sans"); // the stage's face
        font.setPixelSize(75);
        const double width = QFontMetricsF(font).horizontalAdvance(line);
        const int atLeast = qMax(1, int(std::ceil(width / (1000 - 2 * 50))));
        QVERIFY2(rows >= atLeast, qPrintable(QString("%1 rows, at least %2").arg(rows).arg(atLeast)));
        QCOMPARE(rows > 1, wraps);
        QCOMPARE(text.map().top(1), 100.0); // "before" takes one row
    }

    // On a screen of scale 2 the stage shows what it shows at scale 1, at twice the pixels: each row's
    // picture whole, the reading line at its height and across the stage, also turned through a mirror.
    void pictureAtScale2_data()
    {
        QTest::addColumn<int>("mirror");
        QTest::addColumn<int>("lineTop"); // the reading line's first row, at scale 1: it is two rows high
        QTest::newRow("no mirror") << int(Stage::Mirror::None) << 800 / 3 - 1;
        QTest::newRow("both") << int(Stage::Mirror::Both) << 800 - 800 / 3 - 1;
    }
    void pictureAtScale2()
    {
        QFETCH(int, mirror);
        QFETCH(int, lineTop);
        StageText text;
        text.setGeometry(800, 88);
        text.replace(0, 0, {kBlocks, "", kTwoRows, kBlocks + ' ' + kOneNarrowRow, "", kBlocks, "", kBlocks, kBlocks});
        text.layOut(0, 9);
        const Stage::Scene scene{QSize(800, 800), 150, Stage::Mirror(mirror), QString(), QFont()};
        const auto painted = [&](int scale) {
            QImage picture(scene.size * scale, QImage::Format_RGB32);
            picture.setDevicePixelRatio(scale);
            picture.fill(Qt::red);
            QPainter painter(&picture);
            Stage::paint(painter, QRegion(QRect(QPoint(), scene.size)), text, scene);
            return picture;
        };
        const QImage once = painted(1), fine = painted(2);
        // Each 2 x 2 pixels of the finer picture, averaged: the same picture, but for the type's smoothing at its edges.
        const QImage twice = fine.scaled(scene.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const int apart = differingPixels(once, twice, 64);
        QVERIFY2(apart <= once.width() * once.height() / 200, qPrintable(QString("%1 pixels differ").arg(apart)));
        // The reading line four pixel rows high at scale 2, each lit across the whole width, and no more.
        QString lit;
        for (int row = 2 * lineTop - 1; row <= 2 * lineTop + 4; ++row) {
            int dim = 0;
            for (int x = 0; x < fine.width(); ++x)
                dim += qGray(fine.pixel(x, row)) >= 80;
            lit += dim == fine.width() ? '+' : '-';
        }
        QCOMPARE(lit, "-++++-");
    }

    // Rows that come into view are drawn on the pictures of rows no longer kept: after jumps through
    // more lines than are kept, what shows is what a stage that never drew anything else shows.
    void rowsDrawnOverOthersShowOnlyTheirOwn()
    {
        QByteArray bytes;
        for (int i = 0; i < 400; ++i)
            bytes += "Line " + QByteArray::number(i) + ' ' + QByteArray(i % 9 * 3, 'W') + "\r\n";
        const QString path = dir->filePath("many.txt");
        Fixture::write(path, bytes);
        show(path);
        Stage::Settings settings;
        StageWindow travelled(new MainWindowPad(LSheet), settings);
        travelled.open();
        QVERIFY(QTest::qWaitForWindowExposed(&travelled));
        for (int line = 0; line <= 360; line += 8) {
            padPosition()->setValue(16 * line);
            QTRY_COMPARE(travelled.readingLine(), line + 1);
            QCoreApplication::processEvents(); // drawn there
        }
        QVERIFY(travelled.rowsDrawn() > 2 * 200); // far more rows than are kept
        StageWindow fresh(new MainWindowPad(LSheet), settings);
        fresh.open();
        QVERIFY(QTest::qWaitForWindowExposed(&fresh));
        QTRY_COMPARE(fresh.readingLine(), 361);
        QCOMPARE(travelled.grab().toImage(), fresh.grab().toImage());
    }

    // The pictures of the rows last drawn are kept, about 24 MB of them; those of rows no longer kept are
    // given back, also when lines pasted above them moved them.
    void picturesKeptAfterEditsAbove()
    {
        StageText text;
        text.setGeometry(1000, 100); // a row's picture is 400,000 bytes: 60 of them
        QStringList lines;
        for (int i = 0; i < 400; ++i)
            lines << QString("Line %1").arg(i);
        text.replace(0, 0, lines);
        text.layOut(0, 400);
        QImage screen(1000, 1000, QImage::Format_RGB32);
        QPainter painter(&screen);
        const QStringList verse(10, "pasted above");
        for (int pass = 0; pass < 30; ++pass) {
            const int top = pass * 20 * 100; // ten lines on from the last, and the ten pasted since
            text.draw(painter, -top, top, top + 1000, 1);
            text.replace(0, 0, verse);
            text.layOut(0, 10);
        }
        QVERIFY(text.rowsDrawn() >= 30 * 10);
        QVERIFY2(text.bytesKept() <= 24'000'000, qPrintable(QString::number(text.bytesKept())));
    }

    // The pictures let go are those used least lately: a row drawn in every frame (the one at the
    // reading line) is drawn once, while far more rows than are kept come and go at an edge.
    void rowsInUseStayKept()
    {
        StageText text;
        text.setGeometry(1000, 100); // 60 lines' pictures kept
        QStringList lines;
        for (int i = 0; i < 400; ++i)
            lines << QString("Line %1").arg(i);
        text.replace(0, 0, lines);
        text.layOut(0, 400);
        QImage screen(1000, 1000, QImage::Format_RGB32);
        QPainter painter(&screen);
        for (int line = 1; line < 400; ++line) {
            text.draw(painter, 0, 50, 51, 1); // a strip of line 0's row
            text.draw(painter, -line * 100, line * 100, line * 100 + 1, 1); // a strip of the line coming in
        }
        QCOMPARE(text.rowsDrawn(), 400);
    }

    // The next song is drawn on the pictures the last one gave back: fresh memory for each of its
    // rows would cost a page fault for each of a row's pages (100 for each row here), in the frame
    // that shows it.
    void aNewTextIsDrawnOnThePicturesGivenBack()
    {
        StageText text;
        text.setGeometry(1000, 100);
        const auto song = [](const QString &words) {
            QStringList lines;
            for (int i = 0; i < 400; ++i)
                lines << words.arg(i);
            return lines;
        };
        text.replace(0, 0, song("Line %1"));
        text.layOut(0, 400);
        QImage screen(1000, 1000, QImage::Format_RGB32);
        QPainter painter(&screen);
        for (int screenTop = 0; screenTop < 3000; screenTop += 1000)
            text.draw(painter, -screenTop, screenTop, screenTop + 1000, 1);
        text.replace(0, 400, song("Line %1 of the next"));
        text.layOut(0, 400);
        rusage before, after;
        getrusage(RUSAGE_SELF, &before);
        for (int screenTop = 0; screenTop < 3000; screenTop += 1000)
            text.draw(painter, -screenTop, screenTop, screenTop + 1000, 1);
        getrusage(RUSAGE_SELF, &after);
        QCOMPARE(text.rowsDrawn(), 60);
        const long faults = after.ru_minflt - before.ru_minflt;
        QVERIFY2(faults < 300, qPrintable(QString("%1 page faults").arg(faults)));
    }

    // A line is laid out when asked for; until then it has an estimate and nothing of it is drawn.
    void layOutWhenAsked_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("deadlineMs"); // -1: none
        QTest::addColumn<QString>("waiting"); // each line: + laid out, - waiting
        QTest::newRow("nothing asked") << 0 << 0 << -1 << "----";
        QTest::newRow("a run in the middle") << 1 << 3 << -1 << "-++-";
        QTest::newRow("everything") << 0 << 4 << -1 << "++++";
        QTest::newRow("past the end") << 2 << 99 << -1 << "--++";
        QTest::newRow("the deadline passed: one line still") << 1 << 4 << 0 << "-+--";
    }
    void layOutWhenAsked()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(int, deadlineMs);
        QFETCH(QString, waiting);
        StageText text;
        text.setGeometry(1000, 100);
        text.replace(0, 0, {kTwoRows, "", "short", QString(kTwoRows + ' ').repeated(2).trimmed()});
        QImage ground(1000, 1000, QImage::Format_RGB32);
        ground.fill(Qt::black);
        QImage picture(ground.size(), QImage::Format_RGB32);
        picture.fill(Qt::red);
        QPainter p(&picture);
        text.draw(p, 0, 0, 1000, 1);
        p.end();
        QCOMPARE(picture, ground); // nothing drawn of the lines that wait but the ground
        text.layOut(std::size_t(first), std::size_t(last),
                    deadlineMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(deadlineMs));
        QString got;
        for (std::size_t i = 0; i < 4; ++i)
            got += text.map().estimated(i) ? '-' : '+';
        QCOMPARE(got, waiting);
        QCOMPARE(text.map().estimatedCount(), std::size_t(waiting.count('-')));
        // Once all is laid out: the rows by hand, 2, 1, 1 and 4.
        text.layOut(0, 4);
        std::vector<double> tops;
        for (std::size_t i = 0; i <= 4; ++i)
            tops.push_back(text.map().top(i));
        QCOMPARE(tops, std::vector<double>({0, 200, 300, 400, 800}));
        // Another width: every line waits again.
        text.setGeometry(1200, 100);
        QCOMPARE(text.map().estimatedCount(), std::size_t(4));
    }

    // Opening a long lyric lays out what shows first, the rest after: the picture and the place are
    // right at once, and stay as the rest comes in, which ends as a whole layout would.
    void laysOutTheRestAfter()
    {
        show(pairs(1000));
        padPosition()->setValue(16 * 400 + 4); // a quarter into line 401, the first of a pair: its first row
        StageWindow *stage = LSheet->stage();
        stage->open(); // no events yet: only what the first paint needs is laid out
        QCOMPARE(stage->size(), QSize(800, 800)); // the fixture's rows are counted at this size
        const int rowHeight = stage->height() / stage->settings().lines;
        QVERIFY(stage->map().estimatedCount() > 900);
        QVERIFY(!stage->map().anyEstimated(396, 406)); // a screen above the place and below it
        QCOMPARE(stage->readingLine(), 401);
        const int shift = stage->offset() - int(pairsTop(400, rowHeight) + rowHeight / 2);
        const QImage first = stage->grab().toImage();
        QVERIFY(typeWhiteOnReadingLine(stage)); // the reading line across the middle of its first row
        QTRY_COMPARE(stage->map().estimatedCount(), std::size_t(0));
        QCOMPARE(stage->offset(), pairsTop(400, rowHeight) + rowHeight / 2);
        QVERIFY(shift != 0); // the lines above were estimated wrong: the place moved, the picture did not
        QCOMPARE(stage->readingLine(), 401);
        QCOMPARE(stage->grab().toImage(), first);
        QCOMPARE(stage->map().top(999), pairsTop(999, rowHeight));
        QCOMPARE(stage->map().height(), pairsTop(1000, rowHeight) + rowHeight); // and the empty line after the last break
    }

    // An edit or another type size while the rest waits: it ends laid out as a whole, at the same place.
    void changesWhileTheRestWaits_data()
    {
        QTest::addColumn<int>("insertAt"); // where a pair of lines is typed; -1: none
        QTest::addColumn<int>("largerType"); // Ctrl+Plus presses
        QTest::newRow("a pair typed at the top") << 0 << 0;
        QTest::newRow("a pair typed in the lines that wait") << 800 << 0;
        QTest::newRow("larger type") << -1 << 1;
        QTest::newRow("a pair typed, then larger type") << 800 << 1;
    }
    void changesWhileTheRestWaits()
    {
        QFETCH(int, insertAt);
        QFETCH(int, largerType);
        show(pairs(1000));
        padPosition()->setValue(16 * 400 + 8);
        StageWindow *stage = LSheet->stage();
        stage->open();
        QVERIFY(stage->map().estimatedCount() > 900);
        int lines = 1000;
        if (insertAt >= 0) {
            QTextCursor at(LSheet->LyricPad->document()->findBlockByNumber(insertAt));
            at.insertText(kTwoRows + "\n" + kOneNarrowRow + "\n");
            lines += 2;
        }
        for (int i = 0; i < largerType; ++i)
            QTest::keyClick(stage, Qt::Key_Plus, Qt::ControlModifier);
        QVERIFY(stage->map().estimatedCount() > 0);
        QVERIFY(!stage->map().anyEstimated(396, 406)); // what shows is laid out at once, before any paint
        QTRY_COMPARE(stage->map().estimatedCount(), std::size_t(0));
        const int rowHeight = stage->height() / stage->settings().lines;
        QCOMPARE(stage->settings().lines, 9 - largerType);
        QCOMPARE(stage->lineCount(), lines);
        QCOMPARE(stage->map().height(), pairsTop(lines, rowHeight) + rowHeight); // and the empty line after the last break
        QCOMPARE(stage->readingLine(), 401); // where the pad's view is
        QCOMPARE(stage->offset(), pairsTop(400, rowHeight) + rowHeight);
    }

    // Page keys into lines still waiting: they are laid out as they come into view, the place by hand.
    void pagesOverLinesThatWait()
    {
        show(pairs(1000));
        StageWindow *stage = LSheet->stage();
        stage->open();
        QVERIFY(stage->map().estimatedCount() > 900);
        QList<int> lines;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(stage, Qt::Key_PageDown); // 8 rows on: rows 8, 16 and 24, three rows a pair
            lines << stage->readingLine();
        }
        QCOMPARE(lines, QList<int>({6, 11, 17}));
        QVERIFY(stage->map().estimatedCount() > 900); // only what shows was laid out
    }

    // The stage's roll moves the pad's view, and nothing else of the pad.
    void rollLeavesThePadsStateAlone()
    {
        keep("[stage]\npace=200\n");
        show(stripes(40));
        const QString before = padState();
        StageWindow *stage = openStage();
        QVERIFY(stage);
        QTest::keyClick(stage, Qt::Key_Space);
        QVERIFY(stage->rolling());
        QTRY_VERIFY(padPosition()->value() >= 16 * 3);
        QTRY_VERIFY_WITH_TIMEOUT(!stage->rolling(), 20000); // to the end
        QTRY_COMPARE(accessibleValue(stage), 40); // the last line to read: the empty one after the last break is none
        QCOMPARE(padPosition()->value(), padPosition()->maximum());
        QCOMPARE(padState(), before);
    }

    // The song keys go through the set as the operator would, picking a title and pressing
    // Show: the new song from its top, paused; the set's ends and a missing file say so, the
    // pad's unsaved edits take a second press. The set: One, Two, Gone (its file missing), Four.
    void songKeys_data()
    {
        QTest::addColumn<QString>("before"); // "show N", "type", "scroll", "page", "space", separated by ";"
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("errorBoxes");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("padStart");
        QTest::addColumn<QString>("message");
        const QString gone = "Cannot open the lyric of \u2068Gone\u2069";
        QTest::newRow("after a hand scroll in the pad: a missing file keeps the line, the pad's view too") << "show 1;scroll"
            << "n" << 1 << 1 << "two" << gone;
        QTest::newRow("N with none shown: the first") << "" << "n" << 0 << 0 << "one" << "1 / 4 \u00b7 \u2068One\u2069";
        QTest::newRow("Right, Right: the second") << "" << "Right Right" << 0 << 1 << "two" << "2 / 4 \u00b7 \u2068Two\u2069";
        QTest::newRow("Shift+Page Down twice, Shift+Page Up") << "" << "shift+PageDown shift+PageDown shift+PageUp" << 0
                                                             << 0 << "one" << "1 / 4 \u00b7 \u2068One\u2069";
        QTest::newRow("a missing file: the error box, the song it had") << "" << "n n n" << 1 << 1 << "two" << gone;
        QTest::newRow("past a missing file: the next press goes on") << "" << "n n n n" << 1 << 3 << "four"
                                                                      << "4 / 4 \u00b7 \u2068Four\u2069";
        QTest::newRow("P at the first says so") << "" << "n p" << 0 << 0 << "one" << "The first song of the set";
        QTest::newRow("Left with none shown says so") << "" << "Left" << 0 << -1 << "" << "The first song of the set";
        QTest::newRow("N at the last says so") << "show 3" << "n" << 0 << 3 << "four" << "The last song of the set";
        QTest::newRow("after the operator's Show, paged on: a missing file keeps the line") << "show 1;page" << "n" << 1
                                                                                         << 1 << "two" << gone;
        QTest::newRow("rolling: the next song from its top, paused") << "show 0;space" << "n" << 0 << 1 << "two"
                                                                       << "2 / 4 \u00b7 \u2068Two\u2069";
        QTest::newRow("unsaved edits: the first press only warns") << "show 0;type" << "n" << 0 << 0 << "xone"
            << "The lyric pad has unsaved changes: press again to go on without them";
        QTest::newRow("unsaved edits: a second press goes on without them") << "show 0;type" << "n n" << 0 << 1 << "two"
                                                                             << "2 / 4 \u00b7 \u2068Two\u2069";
    }
    void songKeys()
    {
        QFETCH(QString, before);
        QFETCH(QString, keys);
        QFETCH(int, errorBoxes);
        QFETCH(int, shown);
        QFETCH(QString, padStart);
        QFETCH(QString, message);
        for (const char *name : {"one", "two", "four"}) {
            QByteArray text;
            for (int i = 1; i <= 30; ++i)
                text += QByteArray(name) + " " + QByteArray::number(i) + "\r\n";
            QVERIFY(Fixture::write(dir->filePath(QString(name) + ".txt"), text));
        }
        for (const char *title : {"One", "Two", "Gone", "Four"})
            RegSheet->AppendRecord(title, dir->filePath(QString(title).toLower() + ".txt").toStdString());
        LSheet->FormActivate();
        StageWindow *stage = openStage();
        QVERIFY(stage);
        for (const QString &step : before.split(';', Qt::SkipEmptyParts)) {
            if (step.startsWith("show ")) {
                LSheet->Judul->setCurrentIndex(step.mid(5).toInt());
                LSheet->JudulClick();
                QVERIFY(LSheet->ShowClick());
            } else if (step == "type") {
                LSheet->LyricPad->moveCursor(QTextCursor::Start);
                QTest::keyClick(LSheet->LyricPad, Qt::Key_X);
            } else if (step == "scroll") {
                padPosition()->setValue(16 * 10);
                QTRY_COMPARE(accessibleValue(stage), 11);
            } else if (step == "page") {
                QTest::keyClick(stage, Qt::Key_PageDown);
                QTRY_VERIFY(accessibleValue(stage) > 1);
            } else if (step == "space") {
                QTest::keyClick(stage, Qt::Key_PageDown);
                QTest::keyClick(stage, Qt::Key_Space);
                QVERIFY(stage->rolling());
            }
        }
        for (int i = 0; i < errorBoxes; ++i)
            MessageBox::answerNext(MessageBox::Result::Ok);
        const int lineBefore = accessibleValue(stage);
        for (const QString &key : keys.split(' ')) {
            const bool shift = key.startsWith("shift+");
            const QString name = shift ? key.mid(6) : key;
            const Qt::Key k = name == "n" ? Qt::Key_N : name == "p" ? Qt::Key_P : name == "Right" ? Qt::Key_Right
                            : name == "Left" ? Qt::Key_Left : name == "PageDown" ? Qt::Key_PageDown : Qt::Key_PageUp;
            QTest::keyClick(stage, k, shift ? Qt::ShiftModifier : Qt::NoModifier);
        }
        QCOMPARE(MessageBox::takeShown().size(), errorBoxes);
        QCOMPARE(LSheet->shownTitle(), shown);
        QVERIFY2(LSheet->LyricPad->toPlainText().startsWith(padStart), qPrintable(LSheet->LyricPad->toPlainText().left(20)));
        QVERIFY2(stage->accessibleDescription().startsWith(message + ". "), qPrintable(stage->accessibleDescription()));
        if (message.contains(" / ")) { // a new song: from its top, paused
            QVERIFY(!stage->rolling());
            QTRY_COMPARE(accessibleValue(stage), 1);
        } else if (errorBoxes > 0) {
            QTRY_COMPARE(accessibleValue(stage), lineBefore); // the line it had
            QTRY_COMPARE(padPosition()->value() / 16 + 1, lineBefore); // and the pad's view back with it
        }
    }

    // Below the song's last line, after a row's gap, what comes next in dimmer type: the next
    // title, or the end of the set after the last.
    void whatComesNext()
    {
        for (const char *name : {"a", "b"}) {
            QVERIFY(Fixture::write(dir->filePath(QString(name) + ".txt"), kBlocks.toUtf8() + "\r\n"));
            RegSheet->AppendRecord(name, dir->filePath(QString(name) + ".txt").toStdString());
        }
        LSheet->FormActivate();
        StageWindow *stage = openStage();
        QVERIFY(stage);
        const int row = stage->height() / stage->settings().lines;
        // Lines 1 and 2 (the empty one after the break), a row's gap: what comes next is in the fourth row.
        const QRect band(0, stage->readingY() + 3 * row, stage->width(), row);
        // The band's picture, and how many of its pixels are dim and bright.
        const auto footer = [&] {
            const QImage picture = stage->grab().toImage().copy(band);
            int dim = 0, bright = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x) {
                    const int grey = qGray(picture.pixel(x, y));
                    dim += grey > 60 && grey < 200;
                    bright += grey >= 200;
                }
            return std::make_tuple(picture, dim, bright);
        };
        QTest::keyClick(stage, Qt::Key_N); // a: "Next: b"
        const auto [next, nextDim, nextBright] = footer();
        QVERIFY2(nextDim > 0 && nextBright == 0, qPrintable(QString("%1 dim, %2 bright").arg(nextDim).arg(nextBright)));
        QTest::keyClick(stage, Qt::Key_N); // b, the last: "End of the set"
        const auto [end, endDim, endBright] = footer();
        QVERIFY2(endDim > 0 && endBright == 0, qPrintable(QString("%1 dim, %2 bright").arg(endDim).arg(endBright)));
        QVERIFY(next != end);
    }

    // Each song's own pace and type size come back when it is shown again, also in the next
    // run; a song never on the stage takes the values last set.
    void eachSongKeepsItsPace()
    {
        for (const char *name : {"a", "b"}) {
            QVERIFY(Fixture::write(dir->filePath(QString(name) + ".txt"), QByteArray(name) + " 1\r\n"));
            RegSheet->AppendRecord(name, dir->filePath(QString(name) + ".txt").toStdString());
        }
        LSheet->FormActivate();
        StageWindow *stage = openStage();
        QVERIFY(stage);
        QTest::keyClick(stage, Qt::Key_N); // a
        QTest::keyClick(stage, Qt::Key_Up);
        QTest::keyClick(stage, Qt::Key_Plus, Qt::ControlModifier);
        const auto now = [&] { return QString("pace %1, lines %2").arg(stage->settings().pace).arg(stage->settings().lines); };
        QCOMPARE(now(), "pace 22, lines 8");
        QTest::keyClick(stage, Qt::Key_N); // b, never on the stage: as last set
        QCOMPARE(now(), "pace 22, lines 8");
        QTest::keyClick(stage, Qt::Key_Down);
        QTest::keyClick(stage, Qt::Key_Down);
        QTest::keyClick(stage, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(now(), "pace 18, lines 9");
        QTest::keyClick(stage, Qt::Key_P); // a again
        QCOMPARE(now(), "pace 22, lines 8");
        QTest::keyClick(stage, Qt::Key_N);
        QCOMPARE(now(), "pace 18, lines 9");
        closeStage(stage);
        Stage::Settings kept = Stage::Settings::load();
        const auto a = kept.songs.recall(QFile::encodeName(dir->filePath("a.txt")).toStdString());
        QVERIFY(a);
        QCOMPARE(QString("pace %1, lines %2").arg(a->pace).arg(a->lines), "pace 22, lines 8");
    }

    // Each line takes the alignment of its own direction: a Hebrew line starts at the right margin.
    void eachLineGoesItsOwnWay()
    {
        QVERIFY(Fixture::write(dir->filePath("two.txt"), "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d\r\nHello\r\n"));
        show(dir->filePath("two.txt"));
        StageWindow *stage = openStage();
        QVERIFY(stage);
        const QImage picture = stage->grab().toImage();
        const int row = stage->height() / stage->settings().lines;
        // The leftmost and rightmost lit pixel of the row whose top is at y, inside the 5 % margins (where
        // the reading line's marks are).
        const auto extent = [&](int top) {
            int left = picture.width(), right = -1;
            for (int y = top + row / 4; y < top + row * 3 / 4; ++y)
                for (int x = picture.width() / 20; x < picture.width() - picture.width() / 20; ++x)
                    if (qGray(picture.pixel(x, y)) > 128) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            return std::make_pair(left, right);
        };
        const auto [hebrewLeft, hebrewRight] = extent(stage->readingY());
        const auto [latinLeft, latinRight] = extent(stage->readingY() + row);
        QVERIFY2(hebrewLeft > picture.width() / 2, qPrintable(QString("the Hebrew line starts at %1").arg(hebrewLeft)));
        QVERIFY2(latinRight < picture.width() / 2, qPrintable(QString("the Latin line ends at %1").arg(latinRight)));
        // The same margin on its own side, but for the glyphs' own side bearings.
        QVERIFY2(std::abs((picture.width() - 1 - hebrewRight) - latinLeft) <= 3,
                 qPrintable(QString("margins %1 and %2").arg(picture.width() - 1 - hebrewRight).arg(latinLeft)));
    }

    // The value line has a band of its own at the bottom of the picture, where no text is:
    // a message hides no row, mirrored or not.
    void valueLineHidesNoRow_data()
    {
        QTest::addColumn<int>("mirror");
        QTest::newRow("none") << int(Stage::Mirror::None);
        QTest::newRow("vertical: the band at the top") << int(Stage::Mirror::Vertical);
    }
    void valueLineHidesNoRow()
    {
        QFETCH(int, mirror);
        keep(QString("[stage]\nmirror=%1\n").arg(Stage::mirrorName(Stage::Mirror(mirror))).toUtf8());
        QByteArray blocks;
        for (int i = 0; i < 40; ++i)
            blocks += kBlocks.toUtf8() + "\r\n"; // every line: type down to the bottom of the screen and past it
        QVERIFY(Fixture::write(dir->filePath("blocks.txt"), blocks));
        show(dir->filePath("blocks.txt"));
        StageWindow *stage = openStage();
        QVERIFY(stage);
        const QRect band = Stage::mirrorTransform(Stage::Mirror(mirror), stage->size()).mapRect(Stage::valueRect(stage->size()));
        const auto lit = [](const QImage &picture, const QRect &area) {
            int n = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); x += 4)
                    n += qGray(picture.pixel(x, y)) > 40;
            return n;
        };
        const QImage before = stage->grab().toImage();
        QCOMPARE(lit(before, band), 0);
        QTest::keyClick(stage, Qt::Key_Up); // "22 lines per minute" on the value line
        const QImage during = stage->grab().toImage();
        QVERIFY(lit(during, band) > 0);
        QImage textBefore = before, textDuring = during;
        for (QImage *picture : {&textBefore, &textDuring}) {
            QPainter blank(picture);
            blank.fillRect(band, Qt::black);
        }
        QVERIFY(lit(before, before.rect()) > 0);
        QCOMPARE(textDuring, textBefore); // every row as it was
    }

    // The operator's click or Tab into the pad moves no one while the stage shows the text:
    // the stage keeps its line and the pad's view stays with it. Closed, the pad's own rule
    // (its view to the top) holds again.
    void focusIntoThePadMovesNoOne_data()
    {
        QTest::addColumn<bool>("byTab");
        QTest::newRow("a click") << false;
        QTest::newRow("Tab") << true;
    }
    void focusIntoThePadMovesNoOne()
    {
        QFETCH(bool, byTab);
        show(stripes(100));
        StageWindow *stage = openStage();
        QVERIFY(stage);
        QTest::keyClick(stage, Qt::Key_PageDown);
        QTest::keyClick(stage, Qt::Key_PageDown);
        QTRY_COMPARE(accessibleValue(stage), 17);
        QTRY_COMPARE(padPosition()->value(), 16 * 16);
        const auto intoThePad = [&] {
            LSheet->activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), LSheet);
            if (byTab) {
                LSheet->SavePad->setFocus();
                QTest::keyClick(LSheet->SavePad, Qt::Key_Tab);
            } else {
                LSheet->Judul->setFocus();
                QTest::mouseClick(LSheet->LyricPad->viewport(), Qt::LeftButton, {}, QPoint(20, 8));
            }
            QTRY_VERIFY(LSheet->LyricPad->hasFocus());
        };
        intoThePad();
        QCoreApplication::processEvents(); // a frame, were there a move
        QCOMPARE(accessibleValue(stage), 17);
        QCOMPARE(padPosition()->value(), 16 * 16);
        stage->close();
        intoThePad();
        QCOMPARE(padPosition()->value(), 0);
    }

    // Typing in the pad while the stage rolls neither holds it back nor moves it on: the caret moves no view,
    // until the stage closes.
    void typingWhileTheStageRolls()
    {
        keep("[stage]\npace=100\n");
        show(stripes(100));
        StageWindow *stage = openStage();
        QVERIFY(stage);
        QTest::keyClick(stage, Qt::Key_Space);
        QTRY_VERIFY(accessibleValue(stage) >= 3);
        LSheet->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), LSheet);
        LSheet->LyricPad->setFocus();
        const int row = stage->height() / stage->settings().lines;
        int offset = stage->offset();
        for (int i = 0; i < 6; ++i) {
            // On the line the singer is reaching, and on one below the pad's view, which the caret would bring into it.
            const int line = accessibleValue(stage) + (i % 2 ? 12 : 0);
            LSheet->LyricPad->setTextCursor(QTextCursor(LSheet->LyricPad->document()->findBlockByNumber(line)));
            QTest::keyClick(LSheet->LyricPad, Qt::Key_X);
            QTest::qWait(20); // frames between the keys
            QVERIFY2(stage->offset() >= offset && stage->offset() - offset < row,
                     qPrintable(QString("moved from %1 to %2").arg(offset).arg(stage->offset())));
            offset = stage->offset();
        }
        QVERIFY(stage->rolling());
        const int line = accessibleValue(stage);
        QTRY_VERIFY(accessibleValue(stage) > line);
        // Closed, the stage leads no more: the caret brings its line into the pad's view again.
        closeStage(stage);
        LSheet->LyricPad->setFocus();
        const int view = padPosition()->value();
        LSheet->LyricPad->setTextCursor(QTextCursor(LSheet->LyricPad->document()->findBlockByNumber(view / 16 + 40)));
        QTest::keyClick(LSheet->LyricPad, Qt::Key_X);
        QTRY_VERIFY(padPosition()->value() > view);
    }

    // B and "." black the whole stage out and back; its roll pauses while black.
    void blackOut_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("B") << int(Qt::Key_B);
        QTest::newRow("the remote's black key") << int(Qt::Key_Period);
    }
    void blackOut()
    {
        QFETCH(int, key);
        show(stripes(40));
        StageWindow *stage = openStage();
        QVERIFY(stage);
        const QImage lit = stage->grab().toImage();
        QTest::keyClick(stage, Qt::Key_Space);
        QVERIFY(stage->rolling());
        QTest::keyClick(stage, Qt::Key(key));
        QVERIFY(!stage->rolling());
        QVERIFY(stage->accessibleDescription().startsWith("blacked out, "));
        QImage black(lit.size(), lit.format());
        black.setDevicePixelRatio(lit.devicePixelRatio());
        black.fill(Qt::black);
        QTest::keyClick(stage, Qt::Key_Up); // a message: still nothing shows
        QCOMPARE(stage->grab().toImage(), black);
        QTest::keyClick(stage, Qt::Key(key));
        QVERIFY(!stage->rolling()); // back, still paused
        QVERIFY(stage->grab().toImage() != black);
    }

    // Fine moves: Shift+Down and Shift+Up a line on and back, rolling or not; held, the keyboard's
    // repeats move a line a third of a second at most; the wheel alone a line a notch.
    void fineMoves_data()
    {
        QTest::addColumn<QString>("moves"); // "down", "up", "held" (ten repeats at once), "wheel N" (angle)
        QTest::addColumn<bool>("rolling");
        QTest::addColumn<int>("line");
        QTest::newRow("three lines on, one back") << "down down down up" << false << 3;
        QTest::newRow("held: the repeats at once are no more lines") << "down held" << false << 2;
        QTest::newRow("a wheel notch towards the reader: a line on") << "wheel -120" << false << 2;
        QTest::newRow("eight parts of a notch: a line") << "wheel -15 wheel -15 wheel -15 wheel -15 wheel -15 wheel -15 "
                                                           "wheel -15 wheel -15" << false << 2;
        QTest::newRow("while it rolls: a line on, and it rolls on") << "down" << true << 0;
    }
    void fineMoves()
    {
        QFETCH(QString, moves);
        QFETCH(bool, rolling);
        QFETCH(int, line);
        keep("[stage]\npace=2\n"); // slow: no line goes by of itself meanwhile
        show(stripes(100));
        StageWindow *stage = openStage();
        QVERIFY(stage);
        if (rolling)
            QTest::keyClick(stage, Qt::Key_Space);
        const int before = stage->offset();
        const QStringList words = moves.split(' ');
        for (int i = 0; i < words.size(); ++i) {
            if (words[i] == "down" || words[i] == "up") {
                QTest::keyClick(stage, words[i] == "down" ? Qt::Key_Down : Qt::Key_Up, Qt::ShiftModifier);
            } else if (words[i] == "held") {
                for (int r = 0; r < 10; ++r) {
                    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier, QString(), true);
                    QApplication::sendEvent(stage, &repeat);
                }
            } else if (words[i] == "wheel") {
                const QPoint centre = stage->rect().center();
                QWheelEvent wheel(centre, stage->mapToGlobal(centre), {}, {0, words[++i].toInt()}, Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(stage, &wheel);
            }
        }
        const int row = stage->height() / stage->settings().lines;
        if (rolling) {
            QVERIFY(stage->rolling());
            QVERIFY(stage->offset() - before >= row);
        } else {
            QTRY_COMPARE(accessibleValue(stage), line);
            QCOMPARE(stage->offset(), (line - 1) * row);
            QCOMPARE(stage->settings().pace, 2); // Shift+Up and Down are no pace keys
        }
    }

    // The pad's roll ends with its last lines in its view, below the stage's reading line:
    // the stage goes on at the roll's pace to its own end, the last line at the reading line.
    void followsThePadsRollToTheEnd()
    {
        show(stripes(40));
        StageWindow *stage = openStage();
        QVERIFY(stage);
        LSheet->Speed->setValue(9);
        QTest::mouseClick(LSheet->Gulung, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!LSheet->Timer1->isActive(), 20000);
        const int padEnd = padPosition()->value();
        QVERIFY2(accessibleValue(stage) < 40, "the pad's roll ended with the stage at its end already");
        QTRY_COMPARE(accessibleValue(stage), 40);
        QCOMPARE(padPosition()->value(), padEnd); // the pad's view stays where its roll ended
        QTRY_COMPARE(stage->offset(), int(stage->map().end()));
    }

    // The last mover leads.
    void padRollStopsTheStageRoll()
    {
        keep("[stage]\npace=200\n");
        show(stripes(100));
        StageWindow *stage = openStage();
        QVERIFY(stage);
        QTest::keyClick(stage, Qt::Key_Space);
        QTRY_VERIFY(accessibleValue(stage) >= 3);
        QTest::mouseClick(LSheet->Gulung, Qt::LeftButton); // the pad's roll, from the main window
        QVERIFY(LSheet->Timer1->isActive());
        QVERIFY(!stage->rolling());
        QTRY_VERIFY(padPosition()->value() >= 16 * 2);
        QTRY_COMPARE(accessibleValue(stage), padPosition()->value() / 16 + 1);
        // While the pad rolls, Space does not start the stage's roll: both would fight over the view.
        QTest::keyClick(stage, Qt::Key_Space);
        QVERIFY(!stage->rolling());
        QVERIFY(LSheet->Timer1->isActive());
        QTest::keyClick(stage, Qt::Key_F6); // pauses the roll that runs: the pad's
        QVERIFY(!LSheet->Timer1->isActive());
    }

    // F5 and Shift+F5 (a presenter remote's start) start the stage's own roll from where
    // it stands, never from the top; F6 pauses whichever roll runs.
    void presenterStartAndPause_data()
    {
        QTest::addColumn<QString>("before"); // "page": paged on, paused; "stage": its roll runs; "pad": the pad's runs
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("stageRolls");
        QTest::addColumn<bool>("padRolls");
        QTest::newRow("F5 starts where it stands") << "page" << int(Qt::Key_F5) << 0 << true << false;
        QTest::newRow("Shift+F5 too") << "page" << int(Qt::Key_F5) << int(Qt::ShiftModifier) << true << false;
        QTest::newRow("F5 while it rolls: it rolls on") << "stage" << int(Qt::Key_F5) << 0 << true << false;
        QTest::newRow("F5 while the pad rolls: the pad leads") << "pad" << int(Qt::Key_F5) << 0 << false << true;
        QTest::newRow("F6 pauses the stage's roll") << "stage" << int(Qt::Key_F6) << 0 << false << false;
        QTest::newRow("F6 pauses the pad's roll") << "pad" << int(Qt::Key_F6) << 0 << false << false;
        QTest::newRow("F6 with nothing rolling starts nothing") << "page" << int(Qt::Key_F6) << 0 << false << false;
    }
    void presenterStartAndPause()
    {
        QFETCH(QString, before);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, stageRolls);
        QFETCH(bool, padRolls);
        keep("[stage]\npace=2\n"); // slow: the place does not move on between the keys and the checks
        show(stripes(100));
        StageWindow *stage = openStage();
        QVERIFY(stage);
        QTest::keyClick(stage, Qt::Key_PageDown);
        QTRY_VERIFY(accessibleValue(stage) > 1);
        if (before == "stage")
            QTest::keyClick(stage, Qt::Key_Space);
        if (before == "pad")
            QTest::mouseClick(LSheet->Gulung, Qt::LeftButton);
        const int line = accessibleValue(stage);
        QTest::keyClick(stage, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(stage->rolling(), stageRolls);
        QCOMPARE(LSheet->Timer1->isActive(), padRolls);
        if (before != "pad")
            QVERIFY2(accessibleValue(stage) >= line, "the stage went back");
    }

    // Closed while it rolls, it opens again paused, at the pad's place.
    void closedWhileRollingOpensPaused()
    {
        keep("[stage]\npace=200\n");
        show(stripes(100));
        StageWindow *stage = openStage();
        QVERIFY(stage);
        QTest::keyClick(stage, Qt::Key_Space);
        QTRY_VERIFY(accessibleValue(stage) >= 3);
        closeStage(stage);
        const int padAt = padPosition()->value();
        QVERIFY(openStage());
        QVERIFY(!stage->rolling());
        QCOMPARE(stage->accessibleDescription(), "200 lines per minute, paused, 9 lines on the stage, mirror none, count-in off");
        QCOMPARE(accessibleValue(stage), padAt / 16 + 1);
        QCOMPARE(padPosition()->value(), padAt);
    }
    void handScrollDuringTheStageRoll()
    {
        keep("[stage]\npace=200\n");
        show(stripes(100));
        StageWindow *stage = openStage();
        QVERIFY(stage);
        QTest::keyClick(stage, Qt::Key_Space);
        QTRY_VERIFY(padPosition()->value() > 0);
        padPosition()->setValue(16 * 50);
        QTRY_VERIFY(accessibleValue(stage) >= 51);
        QVERIFY(stage->rolling()); // and its roll goes on from there
        QTRY_VERIFY(accessibleValue(stage) >= 53);
        QVERIFY(padPosition()->value() >= 16 * 52);
    }

    // Page keys move by the stage's height less one line, also while it rolls; Home to the top.
    void pageKeys()
    {
        show(stripes(100));
        StageWindow *stage = openStage();
        QVERIFY(stage);
        const int lines = stage->settings().lines;
        QTest::keyClick(stage, Qt::Key_PageDown);
        QCOMPARE(accessibleValue(stage), lines); // 1 + (lines - 1): every stripe is one row
        QTest::keyClick(stage, Qt::Key_PageDown);
        QCOMPARE(accessibleValue(stage), 2 * lines - 1);
        QCOMPARE(padPosition()->value(), 16 * (2 * lines - 2));
        QTest::keyClick(stage, Qt::Key_PageUp);
        QCOMPARE(accessibleValue(stage), lines);
        QTest::keyClick(stage, Qt::Key_Space);
        QTest::keyClick(stage, Qt::Key_Home);
        QCOMPARE(accessibleValue(stage), 1);
        QVERIFY(stage->rolling());
    }

    // The main menu's keys do not act in the stage; the roll's keys do.
    void menuKeysDoNotAct_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("action");
        QTest::newRow("Ctrl+O") << int(Qt::Key_O) << "Load1";
        QTest::newRow("Ctrl+S") << int(Qt::Key_S) << "Save1";
        QTest::newRow("Ctrl+A") << int(Qt::Key_A) << "SaveAs1";
        QTest::newRow("Ctrl+C") << int(Qt::Key_C) << "Copy1";
        QTest::newRow("Ctrl+X") << int(Qt::Key_X) << "Cut1";
        QTest::newRow("Ctrl+V") << int(Qt::Key_V) << "Paste1";
    }
    void menuKeysDoNotAct()
    {
        QFETCH(int, key);
        QFETCH(QString, action);
        StageWindow *stage = openStage();
        QVERIFY(stage);
        QTRY_COMPARE(QApplication::activeWindow(), stage);
        QSignalSpy triggered(LSheet->findChild<QAction *>(action), &QAction::triggered);
        FileDialog::answerNext(QString()); // should Load or Save act after all: cancelled, not left open
        QTest::keyClick(stage, Qt::Key(key), Qt::ControlModifier);
        QTest::qWait(50);
        QCOMPARE(triggered.size(), 0);
        QVERIFY(stage->isVisible());
    }
    // The description tells who leads, the pace, the type size and the mirror, and
    // what the value line says while it shows; a key that cannot act says why.
    void descriptionSaysWhoLeads_data()
    {
        QTest::addColumn<QString>("act"); // "": nothing; "space": the stage's roll; "pad": the pad's roll;
                                          // "up": a pace key; "end": Space at the end of the song
        QTest::addColumn<QString>("description");
        const QString settings = "9 lines on the stage, mirror none, count-in off";
        QTest::newRow("paused") << "" << "20 lines per minute, paused, " + settings;
        QTest::newRow("its own roll") << "space" << "20 lines per minute, rolling, " + settings;
        QTest::newRow("the pad's roll") << "pad" << "20 lines per minute, following the lyric pad's roll, " + settings;
        QTest::newRow("a pace key: its message first") << "up"
            << "22 lines per minute. 22 lines per minute, paused, " + settings;
        QTest::newRow("a key the stage does not use says which do") << "q"
            << "Space rolls, Up and Down set the pace, Page Down a page, O the settings, Esc closes. 20 lines per minute, paused, "
                   + settings;
        QTest::newRow("counting in: the figure, and the count-in set") << "count"
            << "Count-in 3 seconds. 20 lines per minute, counting in, 3, 9 lines on the stage, mirror none, count-in 3 s";
        QTest::newRow("Shift alone says nothing") << "shift" << "20 lines per minute, paused, " + settings;
        QTest::newRow("Space at the end of the song says why nothing moves") << "end"
            << "End of the song: Home goes to the top. 20 lines per minute, paused, " + settings;
    }
    void descriptionSaysWhoLeads()
    {
        QFETCH(QString, act);
        QFETCH(QString, description);
        show(stripes(40));
        StageWindow *stage = openStage();
        QVERIFY(stage);
        if (act == "space")
            QTest::keyClick(stage, Qt::Key_Space);
        if (act == "pad")
            QTest::mouseClick(LSheet->Gulung, Qt::LeftButton);
        if (act == "up")
            QTest::keyClick(stage, Qt::Key_Up);
        if (act == "q")
            QTest::keyClick(stage, Qt::Key_Q);
        if (act == "count") {
            QTest::keyClick(stage, Qt::Key_C);
            QTest::keyClick(stage, Qt::Key_Space);
        }
        if (act == "shift")
            QTest::keyClick(stage, Qt::Key_Shift);
        if (act == "end") {
            for (int i = 0; i < 10; ++i)
                QTest::keyClick(stage, Qt::Key_PageDown);
            QTRY_COMPARE(accessibleValue(stage), 40);
            QTest::keyClick(stage, Qt::Key_Space);
            QVERIFY(!stage->rolling());
        }
        QCOMPARE(stage->accessibleDescription(), description);
    }

    // Back from the stage, the main window runs no activation handler: the title box keeps its pick.
    void titleKeepsItsPick()
    {
        RegSheet->AppendRecord("One", "/songs/one");
        RegSheet->AppendRecord("Two", "/songs/two");
        LSheet->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), LSheet);
        LSheet->FormActivate();
        LSheet->Judul->setCurrentIndex(1);
        StageWindow *stage = openStage();
        QVERIFY(stage);
        QTRY_COMPARE(QApplication::activeWindow(), stage);
        QTest::keyClick(stage, Qt::Key_F11);
        LSheet->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), LSheet);
        QCOMPARE(LSheet->Judul->currentIndex(), 1);
    }

    // A new pace shows in the value line at once, also while the stage stands still; while it rolls, the
    // value line stands still at the bottom (at the top, turned upside down) as the text moves under it.
    void valueLineStandsStill_data()
    {
        QTest::addColumn<QString>("mirror");
        QTest::newRow("no mirror") << "none";
        QTest::newRow("upside down") << "vertical";
    }
    void valueLineStandsStill()
    {
        QFETCH(QString, mirror);
        keep("[stage]\npace=190\nmirror=" + mirror.toLatin1() + "\n");
        show(stripes(200));
        StageWindow *stage = openStage();
        QVERIFY(stage);
        const QRect band = Stage::mirrorTransform(stage->settings().mirror, stage->size())
                               .mapRect(Stage::valueRect(stage->size()));
        // The value's grey letters, in the band as grab() draws the whole window afresh.
        const auto valueShown = [&] {
            const QImage drawn = stage->grab().toImage().copy(band);
            int grey = 0;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x)
                    grey += drawn.pixel(x, y) == qRgb(170, 170, 170);
            return grey > 50;
        };
        QTest::keyClick(stage, Qt::Key_Down);
        QCoreApplication::processEvents();
        QVERIFY(valueShown());
        QVERIFY(largestDifference(onScreen(stage).copy(band), stage->grab().toImage().copy(band)) <= 8);
        QTest::keyClick(stage, Qt::Key_Space);
        QTest::keyClick(stage, Qt::Key_Up);
        const int from = stage->offset();
        QTRY_VERIFY(stage->offset() >= from + 40);
        QCoreApplication::processEvents();
        QVERIFY(valueShown());
        QVERIFY(largestDifference(onScreen(stage).copy(band), stage->grab().toImage().copy(band)) <= 8);
    }

    // The line being read is marked in both margins by a solid triangle pointing in, at the middle of
    // the row at the reading line, and the line itself stands out from the ground at 3:1 at least,
    // mirrored with the picture, whatever the colours.
    void readingMarks_data()
    {
        QTest::addColumn<int>("mirror");
        QTest::addColumn<QString>("colours");
        QTest::newRow("white on black") << int(Stage::Mirror::None) << "white on black";
        QTest::newRow("black on white") << int(Stage::Mirror::None) << "black on white";
        QTest::newRow("yellow on black, mirrored across") << int(Stage::Mirror::Horizontal) << "yellow on black";
        QTest::newRow("mirrored upside down") << int(Stage::Mirror::Vertical) << "white on black";
        QTest::newRow("mirrored both ways") << int(Stage::Mirror::Both) << "green on black";
    }
    void readingMarks()
    {
        QFETCH(int, mirror);
        QFETCH(QString, colours);
        keep(QString("[stage]\nmirror=%1\ncolours=%2\n").arg(Stage::mirrorName(Stage::Mirror(mirror)), colours).toUtf8());
        show(stripes(40));
        StageWindow *stage = openStage();
        QVERIFY(stage);
        QImage picture = stage->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Turned back to the unmirrored picture, where the marks' places are known.
        picture = picture.mirrored(mirror == int(Stage::Mirror::Horizontal) || mirror == int(Stage::Mirror::Both),
                                   mirror == int(Stage::Mirror::Vertical) || mirror == int(Stage::Mirror::Both));
        const QColor ground = picture.pixelColor(2, 2);
        const int row = stage->height() / stage->settings().lines;
        const int margin = stage->width() / 20;
        // How many pixels of the margin's row y stand out from the ground at 3:1, and the first and last of them.
        const auto marked = [&](int y, int from, int to) {
            int count = 0, first = -1, last = -1;
            for (int x = from; x < to; ++x)
                if (Stage::contrast(picture.pixelColor(x, y), ground) >= 3) {
                    ++count;
                    last = x;
                    if (first < 0)
                        first = x;
                }
            return std::array<int, 3>{count, first, last};
        };
        const int w = picture.width(), y = stage->readingY();
        for (const auto &[from, to, name] : {std::tuple(0, margin, "left"), std::tuple(w - margin, w, "right")}) {
            // The rows it takes, off the reading line's own two: one mark, in the middle of the row.
            int top = -1, bottom = -1;
            for (int r = 0; r < picture.height(); ++r)
                if ((r < y - 1 || r > y) && marked(r, from, to)[0] > 0) {
                    QVERIFY2(top < 0 || r == bottom + 1, name); // one piece
                    top = top < 0 ? r : top;
                    bottom = r;
                }
            QVERIFY2(top >= 0, name);
            QVERIFY2(std::abs((top + bottom) / 2.0 - (y + row / 2.0)) <= 1, qPrintable(QString("%1 %2").arg(top).arg(bottom)));
            const auto centre = marked((top + bottom) / 2, from, to);
            QVERIFY2(centre[0] >= 4 && centre[0] == centre[2] - centre[1] + 1, name); // solid across its widest row
            QVERIFY2(marked(top, from, to)[0] < centre[0], name); // narrower to its tips
            for (int k = 0; k <= (bottom - top) / 2; ++k) {
                const auto upper = marked(top + k, from, to);
                QCOMPARE(upper, marked(bottom - k, from, to)); // the same above and below
                // Pointing in: each row starts at its outer side.
                QCOMPARE(from == 0 ? upper[1] : upper[2], from == 0 ? centre[1] : centre[2]);
            }
        }
        // The reading line across the margins, where no mark is: 3:1 on the ground.
        QVERIFY2(Stage::contrast(picture.pixelColor(margin / 2, stage->readingY()), ground) >= 3,
                 qPrintable(picture.pixelColor(margin / 2, stage->readingY()).name()));
        // A line on, scrolled and drawn strip by strip: the marks stay where they are, none carried off with the text.
        QTest::keyClick(stage, Qt::Key_Down, Qt::ShiftModifier);
        QTRY_COMPARE(stage->offset(), row);
        QCoreApplication::processEvents();
        const QRect margins[] = {QRect(0, 0, margin, stage->height()), QRect(w - margin, 0, margin, stage->height())};
        for (const QRect &m : margins)
            QVERIFY(largestDifference(onScreen(stage).copy(m), stage->grab().toImage().copy(m)) <= 8);
    }

    // C steps the count-in through off, 3, 5, 10 s and round, kept; Space or F5 then counts down in large
    // figures over the text before the roll starts; Space during the count stops it, F5 lets it run on.
    void countIn_data()
    {
        QTest::addColumn<int>("presses"); // of C
        QTest::addColumn<int>("start");   // the key that starts it
        QTest::addColumn<int>("during");  // a key during the count, pressed twice if B (black and back); 0: none
        QTest::addColumn<bool>("rolls");  // once the count is over
        QTest::addColumn<int>("kept"); // the count-in read back from the disk
        QTest::newRow("off: Space rolls at once") << 0 << int(Qt::Key_Space) << 0 << true << 0;
        QTest::newRow("3 s, Space: counts, then rolls") << 1 << int(Qt::Key_Space) << 0 << true << 3;
        QTest::newRow("3 s, F5: counts, then rolls") << 1 << int(Qt::Key_F5) << 0 << true << 3;
        QTest::newRow("3 s, F5 again during it: counts on") << 1 << int(Qt::Key_F5) << int(Qt::Key_F5) << true << 3;
        QTest::newRow("3 s, Space during it: stopped") << 1 << int(Qt::Key_Space) << int(Qt::Key_Space) << false << 3;
        QTest::newRow("3 s, black and back during it: stopped") << 1 << int(Qt::Key_Space) << int(Qt::Key_B) << false << 3;
        QTest::newRow("5 s kept") << 2 << 0 << 0 << false << 5;
        QTest::newRow("10 s kept") << 3 << 0 << 0 << false << 10;
        QTest::newRow("round to off") << 4 << 0 << 0 << false << 0;
    }
    void countIn()
    {
        QFETCH(int, presses);
        QFETCH(int, start);
        QFETCH(int, during);
        QFETCH(bool, rolls);
        QFETCH(int, kept);
        show(stripes(40));
        StageWindow *stage = openStage();
        QVERIFY(stage);
        for (int i = 0; i < presses; ++i)
            QTest::keyClick(stage, Qt::Key_C);
        const QRect middle = Stage::countRect(stage->size(), QSize(stage->width() / 8, stage->height() / 8));
        const QImage before = stage->grab().toImage().copy(middle);
        if (start != 0) {
            QTest::keyClick(stage, Qt::Key(start));
            if (stage->settings().countIn > 0) {
                QVERIFY(stage->countingIn());
                QVERIFY(!stage->rolling());
                QVERIFY2(stage->accessibleDescription().contains("counting in, 3"), qPrintable(stage->accessibleDescription()));
                QVERIFY(stage->grab().toImage().copy(middle) != before); // the figure over the text
                QTRY_VERIFY(stage->accessibleDescription().contains("counting in, 2"));
            }
            for (int i = 0; during != 0 && i < (during == Qt::Key_B ? 2 : 1); ++i)
                QTest::keyClick(stage, Qt::Key(during));
            if (rolls) {
                QTRY_VERIFY_WITH_TIMEOUT(stage->rolling(), 4000);
                QVERIFY(!stage->countingIn());
            } else {
                QVERIFY(!stage->countingIn());
                QCOMPARE(stage->grab().toImage().copy(middle), before); // the figure gone, the text where it was
                QTest::qWait(2500); // past where the count would have ended
                QVERIFY(!stage->rolling());
            }
        }
        QTest::keyClick(stage, Qt::Key_Escape);
        QCOMPARE(Stage::Settings::load().countIn, kept);
    }

    // T shows the time in a corner, the time rolled and the time left at the pace, and a thin
    // progress bar along the bottom edge; kept. Stripes of 40 lines: 39 to roll, 117 s at 20 a minute.
    void timeShown()
    {
        show(stripes(40));
        StageWindow *stage = openStage();
        QVERIFY(stage);
        const QRect bar = Stage::progressRect(stage->size());
        const auto barLength = [&] { // as drawn on the screen: what was updated, not a fresh picture
            QCoreApplication::processEvents();
            const QImage picture = onScreen(stage);
            int lit = 0;
            for (int x = 0; x < picture.width(); ++x)
                lit += qGray(picture.pixel(x, bar.center().y())) > 60;
            return lit;
        };
        const QRect corner(stage->width() * 3 / 4, Stage::valueRect(stage->size()).top(), stage->width() / 4,
                           Stage::valueRect(stage->size()).height() - bar.height());
        const QImage without = stage->grab().toImage().copy(corner);
        QCOMPARE(stage->timeText(), QString());
        QTest::keyClick(stage, Qt::Key_T);
        QCOMPARE(stage->timeText(), QString("0:00 \u00b7 1:57 left"));
        QVERIFY(stage->grab().toImage().copy(corner) != without);
        QCOMPARE(barLength(), 0); // at the top
        QTest::keyClick(stage, Qt::Key_Up); // 22 a minute: 39 lines in 106.4 s
        QCOMPARE(stage->timeText(), QString("0:00 \u00b7 1:47 left"));
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(stage, Qt::Key_Down, Qt::ShiftModifier); // 3 of 39 lines on: 36 in 98.2 s
        QTRY_COMPARE(stage->timeText(), QString("0:00 \u00b7 1:39 left"));
        QTRY_COMPARE(barLength(), int(std::lround(stage->width() * 3 / 39.0)));
        QTest::keyClick(stage, Qt::Key_Space);
        // A second rolled, or more where a loaded machine holds the stage's timer back.
        QTRY_VERIFY_WITH_TIMEOUT(QRegularExpression("^0:0[1-9] ").match(stage->timeText()).hasMatch(), 10000);
        QTest::keyClick(stage, Qt::Key_Space);
        QTest::keyClick(stage, Qt::Key_T);
        QCOMPARE(stage->timeText(), QString());
        QTRY_COMPARE(barLength(), 0);
        QVERIFY(stage->grab().toImage().copy(corner) == without);
        QTest::keyClick(stage, Qt::Key_T);
        QTest::keyClick(stage, Qt::Key_Escape);
        QVERIFY(Stage::Settings::load().timeShown);
    }

    // O opens the Stage settings window over the operator's window, not over the stage; from the keyboard
    // alone each control changes the stage at once, and what it set is kept.
    void settingsWindow_data()
    {
        QTest::addColumn<QString>("control"); // its objectName
        QTest::addColumn<int>("key");         // what changes it
        QTest::addColumn<QString>("after");   // the stage's settings then, as settingsSummary gives them
        QTest::newRow("mirror") << "StageMirror" << int(Qt::Key_Down) << "mirror horizontal, lines 9, regular, 1.0, 5 %, white on black, start, 1/3, off, hidden";
        QTest::newRow("type size") << "StageLines" << int(Qt::Key_Down) << "mirror none, lines 8, regular, 1.0, 5 %, white on black, start, 1/3, off, hidden";
        QTest::newRow("weight") << "StageWeight" << int(Qt::Key_Down) << "mirror none, lines 9, bold, 1.0, 5 %, white on black, start, 1/3, off, hidden";
        QTest::newRow("line spacing") << "StageSpacing" << int(Qt::Key_Up) << "mirror none, lines 9, regular, 1.1, 5 %, white on black, start, 1/3, off, hidden";
        QTest::newRow("margins") << "StageMargins" << int(Qt::Key_Up) << "mirror none, lines 9, regular, 1.0, 6 %, white on black, start, 1/3, off, hidden";
        QTest::newRow("colours") << "StageColours" << int(Qt::Key_Down) << "mirror none, lines 9, regular, 1.0, 5 %, yellow on black, start, 1/3, off, hidden";
        QTest::newRow("alignment") << "StageAlignment" << int(Qt::Key_Down) << "mirror none, lines 9, regular, 1.0, 5 %, white on black, centre, 1/3, off, hidden";
        QTest::newRow("reading line") << "StageReadingLine" << int(Qt::Key_Down) << "mirror none, lines 9, regular, 1.0, 5 %, white on black, start, 2/5, off, hidden";
        QTest::newRow("count-in") << "StageCountIn" << int(Qt::Key_Down) << "mirror none, lines 9, regular, 1.0, 5 %, white on black, start, 1/3, 3, hidden";
        QTest::newRow("time") << "StageTime" << int(Qt::Key_Space) << "mirror none, lines 9, regular, 1.0, 5 %, white on black, start, 1/3, off, shown";
    }
    void settingsWindow()
    {
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(QString, after);
        show(stripes(40));
        StageWindow *stage = openStage();
        QVERIFY(stage);
        const QImage before = stage->grab().toImage();
        QTest::keyClick(stage, Qt::Key_O);
        StageSettingsWindow *window = stage->settingsWindow();
        QVERIFY(window);
        QTRY_COMPARE(QApplication::activeWindow(), window);
        QCOMPARE(window->parentWidget(), LSheet); // over the operator's window, on its screen
        QCOMPARE(window->screen(), LSheet->screen());
        QVERIFY(LSheet->frameGeometry().contains(window->frameGeometry().center()));
        // Every control named, and each reached by Tab from the first.
        QSet<QWidget *> reached;
        QWidget *first = QApplication::focusWidget();
        QVERIFY(first && window->isAncestorOf(first));
        for (QWidget *w = first; w && !reached.contains(w); w = QApplication::focusWidget()) {
            reached.insert(w);
            QTest::keyClick(w, Qt::Key_Tab);
        }
        int controls = 0;
        for (QWidget *w : window->findChildren<QWidget *>()) {
            if (!qobject_cast<QComboBox *>(w) && !qobject_cast<QAbstractSpinBox *>(w) && !qobject_cast<QAbstractButton *>(w))
                continue;
            ++controls;
            QVERIFY2(!w->objectName().isEmpty() && !w->accessibleName().isEmpty(), w->metaObject()->className());
            QVERIFY2(reached.contains(w), qPrintable(w->objectName()));
        }
        QCOMPARE(controls, 13); // screen to the band view, and Close
        // The control by its name, then a key: the stage changes at once.
        QWidget *box = window->findChild<QWidget *>(control);
        QVERIFY(box);
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, Qt::Key(key));
        QCOMPARE(summary(stage->settings()), after);
        if (stage->settings().countIn == 0) // a count-in shows only once it counts
            QVERIFY(stage->grab().toImage() != before);
        closeSettings(stage, window, after);
    }

    // A look changed from the window shows on the stage's picture.
    void settingsWindowLooks()
    {
        show(stripes(40));
        StageWindow *stage = openStage();
        QVERIFY(stage);
        Stage::Settings s = stage->settings();
        const auto firstLit = [&](int y) {
            const QImage picture = stage->grab().toImage();
            for (int x = picture.width() / 20; x < picture.width(); ++x)
                if (qGray(picture.pixel(x, y)) > 128)
                    return x;
            return -1;
        };
        const int row = stage->height() / s.lines;
        const int middle = stage->readingY() + 2 * row + row / 2; // the third line, blocks, off the marks
        QCOMPARE(firstLit(middle), stage->width() / 20); // blocks from the 5 % margin
        s.margins = 10; // the line of blocks still one row
        stage->change(s);
        QCOMPARE(firstLit(middle), stage->width() / 10);
        s.colours = Stage::Colours::BlackOnWhite;
        stage->change(s);
        QCOMPARE(stage->grab().toImage().pixelColor(stage->width() / 10, 5), QColor(Qt::white));
        s.reading = Stage::ReadingHeight::Half;
        stage->change(s);
        QCOMPARE(stage->readingY(), stage->height() / 2);
    }

    // A control of the window changes its own setting alone: what changed on the stage meanwhile, with
    // the window still the active one (the wheel under the pointer, a phone's next song with its own type
    // size), stays as it is.
    void settingsWindowLeavesTheOthers()
    {
        show(stripes(40));
        StageWindow *stage = openStage();
        QVERIFY(stage);
        QTest::keyClick(stage, Qt::Key_O);
        StageSettingsWindow *window = stage->settingsWindow();
        QVERIFY(window);
        QTRY_COMPARE(QApplication::activeWindow(), window);
        const QPoint centre = stage->rect().center();
        QWheelEvent wheel(centre, stage->mapToGlobal(centre), {}, {0, 240}, Qt::NoButton, Qt::ControlModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(stage, &wheel);
        QCOMPARE(stage->settings().lines, 7);
        QCOMPARE(QApplication::activeWindow(), window);
        QWidget *colours = window->findChild<QWidget *>("StageColours");
        QVERIFY(colours);
        colours->setFocus(Qt::TabFocusReason);
        QTest::keyClick(colours, Qt::Key_Down);
        const QString after = "mirror none, lines 7, regular, 1.0, 5 %, yellow on black, start, 1/3, off, hidden";
        QCOMPARE(summary(stage->settings()), after);
        closeSettings(stage, window, after);
    }

    // Whatever the file holds, or if it cannot be read, the stage starts with the defaults.
    void settingsDefaults_data()
    {
        QTest::addColumn<QByteArray>("file"); // "<none>": no file; "<folder>": a folder in its place
        QTest::newRow("missing") << QByteArray("<none>");
        QTest::newRow("unreadable") << QByteArray("<folder>");
        QTest::newRow("garbage") << QByteArray("\x00\xff[[[=\n\x01stage/pace", 16);
        QTest::newRow("nonsense values")
            << QByteArray("[stage]\nscreen=\nmirror=sideways\nlines=banana\npace=fast\n");
        QTest::newRow("out of range") << QByteArray("[stage]\nlines=3\npace=201\n");
        QTest::newRow("below range") << QByteArray("[stage]\nlines=31\npace=1\nmirror=\n");
        QTest::newRow("looks that make no sense")
            << QByteArray("[stage]\nweight=heavy\nspacing=2.5\nmargins=26\ncolours=pink\nalignment=left\n"
                          "reading-line=1/9\ncount-in=4\ntime=yes\n");
        QTest::newRow("looks below range") << QByteArray("[stage]\nspacing=0.9\nmargins=-1\ncount-in=-3\n");
    }
    void settingsDefaults()
    {
        QFETCH(QByteArray, file);
        if (file == "<folder>")
            QVERIFY(QDir().mkpath(settingsFile()));
        else if (file != "<none>")
            keep(file);
        StageWindow *stage = openStage();
        QVERIFY(stage);
        QCOMPARE(stage->settings().lines, 9);
        QCOMPARE(stage->settings().pace, 20);
        QCOMPARE(stage->settings().mirror, Stage::Mirror::None);
        QCOMPARE(summary(stage->settings()), "mirror none, lines 9, regular, 1.0, 5 %, white on black, start, 1/3, off, hidden");
        QCOMPARE(stage->accessibleDescription(), "20 lines per minute, paused, 9 lines on the stage, mirror none, count-in off");
        if (file == "<folder>")
            QDir(settingsFile()).removeRecursively();
    }

    // What stands in the settings file's place: F11 reads it, and a setting changed is written back.
    // A FIFO is never opened nor replaced; a file far too large is set aside, unread.
    void settingsFileInPlace_data()
    {
        QTest::addColumn<bool>("fifo");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("pace");
        QTest::addColumn<bool>("setAside");
        QTest::addColumn<QByteArray>("after"); // a line the file then holds; "<fifo>": still the FIFO
        QByteArray large = "[stage]\npace=30\n[other]\n";
        while (large.size() < 50'000'000)
            large += "key" + QByteArray::number(large.size()) + '=' + QByteArray(100, 'v') + '\n';
        QTest::newRow("a FIFO") << true << QByteArray() << 20 << false << QByteArray("<fifo>");
        QTest::newRow("50 MB: set aside, the defaults") << false << large << 20 << true << QByteArray("pace=20");
        QTest::newRow("a settings file: read") << false << QByteArray("[stage]\npace=30\n") << 30 << false
                                               << QByteArray("pace=30");
    }
    void settingsFileInPlace()
    {
        QFETCH(bool, fifo);
        QFETCH(QByteArray, file);
        QFETCH(int, pace);
        QFETCH(bool, setAside);
        QFETCH(QByteArray, after);
        QDir().mkpath(config.filePath("Versidra"));
        if (fifo)
            QCOMPARE(::mkfifo(QFile::encodeName(settingsFile()).constData(), 0600), 0);
        else
            keep(file);
        StageWindow *stage = nullptr;
        QVERIFY2(Fixture::endsWithoutWaitingOn(settingsFile(), [&] { stage = openStage(); }), "waited on the FIFO");
        QVERIFY(stage);
        QCOMPARE(stage->settings().pace, pace);
        QTest::keyClick(stage, Qt::Key_Up); // a change and back: the settings are written when the stage closes
        QTest::keyClick(stage, Qt::Key_Down);
        QVERIFY2(Fixture::endsWithoutWaitingOn(settingsFile(), [&] { QTest::keyClick(stage, Qt::Key_Escape); }),
                 "waited on the FIFO");
        struct stat st {};
        QCOMPARE(::lstat(QFile::encodeName(settingsFile()).constData(), &st), 0);
        if (after == "<fifo>")
            QVERIFY(S_ISFIFO(st.st_mode));
        else
            QVERIFY2(Fixture::contents(settingsFile()).contains(after), Fixture::contents(settingsFile()).left(200));
        QCOMPARE(QFile::exists(settingsFile() + ".too-large"), setAside);
        if (setAside)
            QVERIFY(Fixture::contents(settingsFile() + ".too-large") == file);
        QFile::remove(settingsFile() + ".too-large");
    }

    // What each key changes is kept for the next run, on the disk; the pace and the type size stop at their ends.
    void settingsKept_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("presses");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QByteArray>("line"); // in the file
        const int shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
        QTest::newRow("Up") << int(Qt::Key_Up) << 0 << 1 << "pace 22, lines 9, mirror none" << QByteArray("pace=22");
        QTest::newRow("Down") << int(Qt::Key_Down) << 0 << 1 << "pace 18, lines 9, mirror none" << QByteArray("pace=18");
        QTest::newRow("+") << int(Qt::Key_Plus) << 0 << 1 << "pace 22, lines 9, mirror none" << QByteArray("pace=22");
        QTest::newRow("+ typed with Shift") << int(Qt::Key_Plus) << shift << 1 << "pace 22, lines 9, mirror none"
                                            << QByteArray("pace=22");
        QTest::newRow("= (the + key without Shift)") << int(Qt::Key_Equal) << 0 << 1 << "pace 22, lines 9, mirror none"
                                                     << QByteArray("pace=22");
        QTest::newRow("-") << int(Qt::Key_Minus) << 0 << 1 << "pace 18, lines 9, mirror none" << QByteArray("pace=18");
        QTest::newRow("M") << int(Qt::Key_M) << 0 << 1 << "pace 20, lines 9, mirror horizontal"
                           << QByteArray("mirror=horizontal");
        QTest::newRow("Ctrl+Plus") << int(Qt::Key_Plus) << ctrl << 1 << "pace 20, lines 8, mirror none"
                                   << QByteArray("lines=8");
        QTest::newRow("Ctrl+=") << int(Qt::Key_Equal) << ctrl << 1 << "pace 20, lines 8, mirror none"
                                << QByteArray("lines=8");
        QTest::newRow("Ctrl+Minus") << int(Qt::Key_Minus) << ctrl << 1 << "pace 20, lines 10, mirror none"
                                    << QByteArray("lines=10");
        QTest::newRow("Up to the fastest, 200") << int(Qt::Key_Up) << 0 << 30 << "pace 200, lines 9, mirror none"
                                                << QByteArray("pace=200");
        QTest::newRow("Down to the slowest, 2") << int(Qt::Key_Down) << 0 << 30 << "pace 2, lines 9, mirror none"
                                                << QByteArray("pace=2");
        QTest::newRow("Ctrl+Plus to the largest type, 4 lines") << int(Qt::Key_Plus) << ctrl << 8
                                                                << "pace 20, lines 4, mirror none" << QByteArray("lines=4");
        QTest::newRow("Ctrl+Minus to the smallest type, 30 lines") << int(Qt::Key_Minus) << ctrl << 25
                                                                   << "pace 20, lines 30, mirror none"
                                                                   << QByteArray("lines=30");
    }
    void settingsKept()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, presses);
        QFETCH(QString, kept);
        QFETCH(QByteArray, line);
        StageWindow *stage = openStage();
        QVERIFY(stage);
        for (int i = 0; i < presses; ++i)
            QTest::keyClick(stage, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTest::keyClick(stage, Qt::Key_Escape);
        const Stage::Settings s = Stage::Settings::load();
        QCOMPARE(QString("pace %1, lines %2, mirror %3").arg(s.pace).arg(s.lines).arg(Stage::mirrorName(s.mirror)), kept);
        QCOMPARE(s.screen, QString()); // one screen: no choice to keep
        const QByteArray onDisk = Fixture::contents(settingsFile());
        QVERIFY2(onDisk.contains(line + '\n'), onDisk);
    }

    // Every setting written is read back as it was, each at its ends.
    void settingsRoundTrip_data()
    {
        QTest::addColumn<QString>("kept");
        QTest::newRow("all away from the defaults")
            << "mirror both, lines 12, bold, 1.7, 25 %, black on white, centre, 1/2, 10, shown";
        QTest::newRow("the other ends") << "mirror vertical, lines 4, regular, 2.0, 0 %, green on black, start, 1/4, 3, hidden";
        QTest::newRow("yellow, two fifths") << "mirror none, lines 30, bold, 1.0, 1 %, yellow on black, start, 2/5, 5, shown";
    }
    void settingsRoundTrip()
    {
        QFETCH(QString, kept);
        // Made from the words by hand, the way a reader would set each.
        const QStringList w = kept.split(", ");
        Stage::Settings s;
        QVERIFY(Stage::mirrorFromName(w[0].section(' ', 1), &s.mirror));
        s.lines = w[1].section(' ', 1).toInt();
        s.bold = w[2] == "bold";
        s.spacing = w[3].toDouble();
        s.margins = w[4].section(' ', 0, 0).toInt();
        QVERIFY(Stage::coloursFromName(w[5], &s.colours));
        s.centred = w[6] == "centre";
        QVERIFY(Stage::readingHeightFromName(w[7], &s.reading));
        s.countIn = w[8].toInt();
        s.timeShown = w[9] == "shown";
        QDir().mkpath(config.filePath("Versidra"));
        s.save();
        QCOMPARE(summary(Stage::Settings::load()), kept);
    }

    // A run of pace keys waits for no disk, however slow its syncs: the settings
    // go to the disk later, once, on a thread of their own.
    void noKeyWaitsForTheDisk()
    {
        keep("[stage]\npace=20\n");
        StageWindow *stage = openStage();
        QVERIFY(stage);
        qputenv("VERSIDRA_SLOW_SYNC_MS", "400");
        const auto fast = qScopeGuard([] { qunsetenv("VERSIDRA_SLOW_SYNC_MS"); });
        QElapsedTimer slowest;
        qint64 longest = 0;
        for (int press = 0; press < 6; ++press) {
            slowest.start();
            QTest::keyClick(stage, Qt::Key_Up);
            longest = std::max(longest, slowest.elapsed());
        }
        QVERIFY2(longest < 200, qPrintable(QString("a key took %1 ms").arg(longest)));
        QCOMPARE(stage->settings().pace, 35); // by twos to 30, then by fives
        QTRY_VERIFY_WITH_TIMEOUT(Fixture::contents(settingsFile()).contains("pace=35"), 10000);
    }

    // Ctrl+wheel sizes the type as Ctrl+Plus and Ctrl+Minus do, a line a notch (120);
    // the parts of a notch that high-resolution wheels send add up to one.
    void wheelSizesTheType_data()
    {
        QTest::addColumn<QList<int>>("turns");
        QTest::addColumn<int>("lines");
        QTest::newRow("two notches up") << QList<int>{240} << 7;
        QTest::newRow("a notch down") << QList<int>{-120} << 10;
        QTest::newRow("eight of 15 make a notch") << QList<int>(8, 15) << 8;
        QTest::newRow("two of 60 make a notch") << QList<int>{60, 60} << 8;
        QTest::newRow("seven of 15 are not yet one") << QList<int>(7, 15) << 9;
        QTest::newRow("back and forth is no notch") << QList<int>{60, -60, 60, -60} << 9;
        QTest::newRow("what was left goes with a turn the other way") << QList<int>{90, -120} << 10;
    }
    void wheelSizesTheType()
    {
        QFETCH(QList<int>, turns);
        QFETCH(int, lines);
        StageWindow *stage = openStage();
        QVERIFY(stage);
        QCOMPARE(stage->settings().lines, 9);
        const QPoint centre = stage->rect().center();
        for (int turn : turns) {
            QWheelEvent wheel(centre, stage->mapToGlobal(centre), {}, {0, turn}, Qt::NoButton, Qt::ControlModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(stage, &wheel);
        }
        QCOMPARE(stage->settings().lines, lines);
        QWheelEvent plain(centre, stage->mapToGlobal(centre), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(stage, &plain);
        QCOMPARE(stage->settings().lines, lines);
    }

    // The command line wins over what was kept, and is kept; a mirror given alone too, for the stage opened later.
    void commandLineWins_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("keptScreen");
        QTest::newRow("--stage=1 --mirror=both") << true << "1" << QGuiApplication::screens().first()->name();
        QTest::newRow("--mirror=both alone") << false << "" << "";
    }
    void commandLineWins()
    {
        QFETCH(bool, open);
        QFETCH(QString, screen);
        QFETCH(QString, keptScreen);
        keep("[stage]\nmirror=vertical\npace=30\n");
        Stage::StartRequest request;
        request.open = open;
        request.screen = screen;
        request.mirrorGiven = true;
        request.mirror = Stage::Mirror::Both;
        bool made = false;
        Stage::openAtStart(request, [&] {
            made = true;
            return LSheet->stage();
        });
        QCOMPARE(made, open);
        StageWindow *stage = LSheet->stage();
        QCOMPARE(stage->isVisible(), open);
        QCOMPARE(stage->settings().mirror, Stage::Mirror::Both);
        QCOMPARE(stage->settings().pace, 30);
        QCOMPARE(Stage::Settings::load().mirror, Stage::Mirror::Both);
        QCOMPARE(Stage::Settings::load().screen, keptScreen);
    }
};

QTEST_MAIN(TestStage)
#include "tst_stage.moc"
