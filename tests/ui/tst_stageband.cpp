// The stage's side of the band view, with a band of the test's own: W and I, what the band is
// told of the song and the stage's motion, and a leader's commands acting as the stage's keys.
#include "uitest.h"

#include "fixtures.h"

#include "core/error.h"
#include "mainwindow/mainwindow.h"
#include "sheet/registrationsheet.h"
#include "stage/stageband.h"
#include "stage/stageqr.h"
#include "stage/stagestart.h"
#include "stage/stagewindow.h"
#include "widgets/lyricpadedit.h"
#include "widgets/speedspinbox.h"

#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QTextCursor>
#include <QToolButton>

#include <unistd.h>

namespace {

// Records what the stage tells it; starts, or fails as told.
class FakeBand : public StageBand {
public:
    QString failWith; // start() throws this
    bool on = false;
    QString startedAt; // "ADDRESS PORT" at the last start
    QList<Song> songs;
    QList<Place> places;

    bool running() const override { return on; }
    void start() override
    {
        if (!failWith.isEmpty())
            throw VersidraError(failWith.toStdString());
        on = true;
        startedAt = QString("%1 %2").arg(listenAddress()).arg(listenPort());
        emit changed();
    }
    void stop() override
    {
        on = false;
        emit changed();
    }
    QString address() const override { return "http://192.168.1.20:4317/"; }
    QString code() const override { return "482913"; }
    int following() const override { return 2; }
    void show(const Song &song) override { songs << song; }
    void moveTo(const Place &place) override { places << place; }
};

const QString kWhere = "Band view: http://192.168.1.20:4317/ code 482913";
const QString kBandPart = ", band view at http://192.168.1.20:4317/, code 482913, 2 following";

// What standard error gets while it is held.
class HeldStandardError {
public:
    HeldStandardError() : m_saved(::dup(2))
    {
        m_file.open();
        std::fflush(stderr);
        ::dup2(m_file.handle(), 2);
    }
    ~HeldStandardError() { release(); }
    QByteArray release()
    {
        if (m_saved >= 0) {
            std::fflush(stderr);
            ::dup2(m_saved, 2);
            ::close(m_saved);
            m_saved = -1;
        }
        return Fixture::contents(m_file.fileName());
    }

private:
    QTemporaryFile m_file;
    int m_saved;
};

} // namespace

class TestStageBand : public QObject {
    Q_OBJECT
    QTemporaryDir config;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<FakeBand> band;

    QString settingsFile() const { return config.filePath("Versidra/Versidra.conf"); }
    void keep(const QByteArray &contents)
    {
        QDir().mkpath(config.filePath("Versidra"));
        QVERIFY(Fixture::write(settingsFile(), contents));
    }
    // A set of three: "First" (two lines), "Second" (a line with a line separator in it), "Third" (40 lines).
    void catalogue()
    {
        const QList<std::pair<QString, QByteArray>> songs = {
            {"First", "one\r\ntwo\r\n"},
            {"Second", "a\xe2\x80\xa8" "b\r\n"},
            {"Third", QByteArray()},
        };
        for (const auto &[title, text] : songs) {
            QByteArray bytes = text;
            if (bytes.isEmpty())
                for (int i = 1; i <= 40; ++i)
                    bytes += "line " + QByteArray::number(i) + "\r\n";
            const QString path = dir->filePath(title.toLower() + ".txt");
            QVERIFY(Fixture::write(path, bytes));
            RegSheet->AppendRecord(title.toStdString(), QFile::encodeName(path).toStdString());
        }
        LSheet->FormActivate();
    }
    static void show(int index)
    {
        LSheet->Judul->setCurrentIndex(index);
        LSheet->JudulClick();
        QVERIFY(LSheet->ShowClick());
    }
    // The stage, open, given the band.
    StageWindow *openStage()
    {
        LSheet->setStageBand(band.get());
        StageWindow *stage = LSheet->stage();
        QTest::keyClick(LSheet, Qt::Key_F11);
        if (!QTest::qWaitForWindowExposed(stage))
            return nullptr;
        return stage;
    }
    static void press(StageWindow *stage, const QString &keys)
    {
        for (const QString &key : keys.split(' ', Qt::SkipEmptyParts)) {
            static const QHash<QString, Qt::Key> named = {
                {"W", Qt::Key_W}, {"I", Qt::Key_I}, {"Space", Qt::Key_Space}, {"Up", Qt::Key_Up},
                {"Down", Qt::Key_Down}, {"PageDown", Qt::Key_PageDown}, {"PageUp", Qt::Key_PageUp},
                {"Right", Qt::Key_Right}, {"Left", Qt::Key_Left}, {"Home", Qt::Key_Home}};
            const bool shift = key.startsWith("Shift+");
            QVERIFY2(named.contains(key.mid(shift ? 6 : 0)), qPrintable(key));
            QTest::keyClick(stage, named[key.mid(shift ? 6 : 0)], shift ? Qt::ShiftModifier : Qt::NoModifier);
        }
    }
    static int readingLine(StageWindow *stage)
    {
        return QAccessible::queryAccessibleInterface(stage)->valueInterface()->currentValue().toInt();
    }
    // The white pixels in the middle third of the stage's width, in its upper and its lower half.
    static std::pair<int, int> whiteInTheMiddle(StageWindow *stage)
    {
        const QImage picture = stage->grab().toImage();
        int upper = 0, lower = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = picture.width() / 3; x < picture.width() * 2 / 3; ++x)
                if (qGray(picture.pixel(x, y)) == 255)
                    ++(y < picture.height() / 2 ? upper : lower);
        return {upper, lower};
    }
    static QString song(const StageBand::Song &s)
    {
        return QString("%1 | %2 | %3 of %4 | next %5").arg(s.title, s.lines.join(" / ")).arg(s.index).arg(s.count).arg(s.next);
    }

private slots:
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        UiTest::initialiseOnce();
    }
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        band = std::make_unique<FakeBand>();
        QFile::remove(settingsFile());
        QVERIFY(UiTest::startWithMainWindow());
    }
    void cleanup()
    {
        QVERIFY(UiTest::endCase().isEmpty());
        band.reset();
    }

    // W starts and stops the band view, says so and keeps it; a port that cannot be had is said on the
    // value line and on standard error, and the stage goes on without it.
    void startAndStop_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("failWith");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("bandPart");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QByteArray>("stderr");
        const QString taken = "Cannot start the band view on port 4317: Address already in use";
        QTest::newRow("W starts it") << "W" << "" << true << kWhere << true << true << QByteArray();
        QTest::newRow("W again stops it") << "W W" << "" << false << "Band view stopped" << false << false << QByteArray();
        QTest::newRow("a port that is taken") << "W" << taken << false << taken << false << false
                                              << ("versidra: " + taken + "\n").toUtf8();
    }
    void startAndStop()
    {
        QFETCH(QString, keys);
        QFETCH(QString, failWith);
        QFETCH(bool, running);
        QFETCH(QString, value);
        QFETCH(bool, bandPart);
        QFETCH(bool, kept);
        QFETCH(QByteArray, stderr);
        band->failWith = failWith;
        StageWindow *stage = openStage();
        QVERIFY(stage);
        HeldStandardError held;
        press(stage, keys);
        QCOMPARE(held.release(), stderr);
        QCOMPARE(band->running(), running);
        const QString description = stage->accessibleDescription();
        QVERIFY2(description.startsWith(value + ". "), qPrintable(description));
        QCOMPARE(description.endsWith(kBandPart), bandPart);
        QTest::keyClick(stage, Qt::Key_Escape); // what waits goes to the disk
        QCOMPARE(Stage::Settings::load().band, kept);
        QCOMPARE(band->running(), running); // closing the stage leaves the band view as it is
    }

    // Where the settings keep it, or the command line asked: it starts there as the stage gets it.
    void keptOnStartsIt_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("commandLine"); // after --band=, "-": none, "": --band alone
        QTest::addColumn<QString>("startedAt"); // "": not started
        QTest::newRow("kept off") << QByteArray("[band]\non=false\naddress=127.0.0.1:0\n") << "-" << "";
        QTest::newRow("none kept") << QByteArray() << "-" << "";
        QTest::newRow("kept on, loopback, a free port") << QByteArray("[band]\non=true\naddress=127.0.0.1:0\n") << "-"
                                                        << "127.0.0.1 0";
        QTest::newRow("kept on, IPv6") << QByteArray("[band]\non=true\naddress=\"[::1]:8080\"\n") << "-" << "::1 8080";
        QTest::newRow("kept on, a nonsense address: every address, the usual port")
            << QByteArray("[band]\non=true\naddress=banana\n") << "-" << " 4317";
        QTest::newRow("--band alone") << QByteArray("[band]\non=false\naddress=127.0.0.1:9\n") << "" << " 4317";
        QTest::newRow("--band=::1:0 over what is kept") << QByteArray("[band]\non=true\naddress=127.0.0.1:9\n") << "::1:0"
                                                        << "::1 0";
    }
    void keptOnStartsIt()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QString, commandLine);
        QFETCH(QString, startedAt);
        if (!settings.isEmpty())
            keep(settings);
        LSheet->setStageBand(band.get());
        if (commandLine != "-") {
            Stage::StartRequest request;
            request.bandGiven = true;
            if (!commandLine.isEmpty()) {
                const std::optional<BandAddress> where = BandAddress::parse(commandLine.toStdString());
                QVERIFY(where);
                request.bandAddress = QString::fromStdString(where->address);
                request.bandPort = where->port;
            }
            Stage::openAtStart(request, [] { return LSheet->stage(); });
        }
        LSheet->stage();
        QCOMPARE(band->running(), !startedAt.isEmpty());
        QCOMPARE(band->startedAt, startedAt);
        // Kept as it runs, for the next start.
        QCOMPARE(Stage::Settings::load().band, !startedAt.isEmpty());
    }

    // I says where to join again, with a QR code of the address across the stage's lower middle,
    // mirrored with the rest, and only while that message shows.
    void whereToJoin_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("mirror");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("qr"); // "lower", "upper" (mirrored upside down) or "none"
        QTest::newRow("I") << "W I" << "none" << kWhere << "lower";
        QTest::newRow("I, mirrored left to right") << "W I" << "horizontal" << kWhere << "lower";
        QTest::newRow("I, upside down") << "W I" << "vertical" << kWhere << "upper";
        QTest::newRow("W alone: no code drawn") << "W" << "none" << kWhere << "none";
        QTest::newRow("I, then a pace key: its message, no code") << "W I Up" << "none" << "22 lines per minute" << "none";
        QTest::newRow("I with the band view off") << "I" << "none" << "The band view is off: W starts it" << "none";
        QTest::newRow("I once it is stopped") << "W W I" << "none" << "The band view is off: W starts it" << "none";
    }
    void whereToJoin()
    {
        QFETCH(QString, keys);
        QFETCH(QString, mirror);
        QFETCH(QString, value);
        QFETCH(QString, qr);
        keep("[stage]\nmirror=" + mirror.toUtf8() + "\n");
        catalogue();
        show(0); // two short lines: nothing white below the reading line but the code
        StageWindow *stage = openStage();
        QVERIFY(stage);
        press(stage, keys);
        QVERIFY2(stage->accessibleDescription().startsWith(value + ". "), qPrintable(stage->accessibleDescription()));
        const auto [upper, lower] = whiteInTheMiddle(stage);
        // A third of the stage's height square, about half of it white.
        const int code = stage->height() / 3 * stage->height() / 3 / 4;
        QCOMPARE(QString(upper > code ? "upper" : lower > code ? "lower" : "none"), qr);
    }

    // The text rolls under the code, which stands still and whole: what the window shows, as the
    // strips drawn frame by frame made it, is what a fresh picture of it is.
    void qrStandsStillWhileRolling()
    {
        keep("[stage]\npace=200\n");
        catalogue();
        show(2);
        StageWindow *stage = openStage();
        QVERIFY(stage);
        press(stage, "W I Space");
        QTRY_VERIFY(readingLine(stage) >= 3);
        press(stage, "Space");
        const QImage shown = stage->screen()->grabWindow(stage->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage fresh = stage->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), fresh.size());
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                differing += shown.pixel(x, y) != fresh.pixel(x, y);
        QCOMPARE(differing, 0);
        QCOMPARE(whiteInTheMiddle(stage).second > stage->height() / 3 * stage->height() / 3 / 4, true); // still there
    }

    // The code is drawn as a QR code is read: whole pixels a module, the quiet zone white, a finder
    // pattern (a black ring, a white one, a black square) in the corner.
    void qrPicture()
    {
        // 25 characters: version 2, 25 modules, 33 with the quiet zone; 264 pixels at 8 a module.
        const QImage qr = Stage::qrPicture("http://192.168.1.20:4317/", 270, 1);
        QCOMPARE(qr.size(), QSize(264, 264));
        auto module = [&](int x, int y) { return qGray(qr.pixel(x * 8 + 4, y * 8 + 4)) == 0 ? 'B' : 'w'; };
        QString corner;
        for (int i = 0; i <= 7; ++i)
            corner += module(i + 3, 7); // across the finder pattern's middle row, from the quiet zone
        QCOMPARE(corner, "wBwBBBwB");
        QCOMPARE(module(0, 0), 'w');
        QCOMPARE(module(32, 32), 'w');
    }

    // The song the band sees: its title from the set, its lines as the stage draws them (a line separator
    // by its stand-in), its place in the set and what comes next; never a file's name.
    void songToTheBand_data()
    {
        QTest::addColumn<QString>("steps"); // "show N", a stage's key, separated by ";"
        QTest::addColumn<QString>("sent");
        QTest::addColumn<int>("songs"); // sent since the band view started
        QTest::newRow("W with a song shown") << "show 0;W" << "First | one / two | 0 of 3 | next Second" << 1;
        QTest::newRow("W with none shown") << "W" << " |  | -1 of 3 | next " << 1;
        QTest::newRow("the operator's Show") << "W;show 0" << "First | one / two | 0 of 3 | next Second" << 2;
        QTest::newRow("a song key: a line separator by its stand-in")
            << "show 0;W;Right" << "Second | a\u21b5b | 1 of 3 | next Third" << 2;
        QTest::newRow("the last song: nothing next") << "show 1;W;Right"
                                                     << "Third | " + [] {
                                                            QStringList l;
                                                            for (int i = 1; i <= 40; ++i)
                                                                l << QString("line %1").arg(i);
                                                            return l.join(" / ");
                                                        }() + " | 2 of 3 | next " << 2;
        QTest::newRow("a song key past the end: nothing sent") << "show 2;W;Right" << "Third | " + [] {
            QStringList l;
            for (int i = 1; i <= 40; ++i)
                l << QString("line %1").arg(i);
            return l.join(" / ");
        }() + " | 2 of 3 | next " << 1;
    }
    void songToTheBand()
    {
        QFETCH(QString, steps);
        QFETCH(QString, sent);
        QFETCH(int, songs);
        catalogue();
        StageWindow *stage = openStage();
        QVERIFY(stage);
        for (const QString &step : steps.split(';')) {
            if (step.startsWith("show "))
                show(step.mid(5).toInt());
            else
                press(stage, step);
        }
        QCOMPARE(band->songs.size(), songs);
        QCOMPARE(song(band->songs.last()), sent);
        // The stage's reading line, a third of the way down (in whole pixels).
        QVERIFY2(qAbs(band->songs.last().reading - 1.0 / 3) < 0.01, qPrintable(QString::number(band->songs.last().reading)));
        for (const StageBand::Song &s : std::as_const(band->songs)) // the set's titles, never where its files are
            QVERIFY2(!song(s).contains(dir->path()) && !song(s).contains(".txt"), qPrintable(song(s)));
    }

    // Typing in the pad: the band gets the text as it is now, at most once a quarter of a second.
    void editsGoAsOne()
    {
        catalogue();
        show(0);
        StageWindow *stage = openStage();
        QVERIFY(stage);
        press(stage, "W");
        band->songs.clear();
        LSheet->LyricPad->moveCursor(QTextCursor::Start);
        QElapsedTimer typing;
        typing.start();
        for (int i = 0; i < 8; ++i) { // 8 characters within 160 ms
            QTest::keyClick(LSheet->LyricPad, Qt::Key_X);
            QTest::qWait(20);
        }
        const qint64 typed = typing.elapsed();
        QTRY_VERIFY(!band->songs.isEmpty() && band->songs.last().lines.first() == "xxxxxxxxone");
        QTest::qWait(400); // nothing more comes
        QVERIFY2(band->songs.size() <= typed / 250 + 2, qPrintable(QString::number(band->songs.size())));
        QCOMPARE(band->songs.last().lines, QStringList({"xxxxxxxxone", "two"}));
    }

    // The place the band is told on each change of motion: start, pause, pace, a page or line key.
    void placeToTheBand_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("rolling");
        QTest::addColumn<int>("pace");
        QTest::addColumn<double>("linesPerSecond");
        QTest::addColumn<double>("line");
        QTest::newRow("Space starts") << "Space" << true << 20 << 20 / 60.0 << 1.0;
        QTest::newRow("Space again pauses") << "Space Space" << false << 20 << 0.0 << 1.0;
        QTest::newRow("a pace key") << "Up" << false << 22 << 0.0 << 1.0;
        QTest::newRow("a pace key while rolling") << "Space Up" << true << 22 << 22 / 60.0 << 1.0;
        QTest::newRow("Page Down: eight lines on") << "PageDown" << false << 20 << 0.0 << 9.0;
        QTest::newRow("Page Down, Page Up") << "PageDown PageUp" << false << 20 << 0.0 << 1.0;
        QTest::newRow("Shift+Down: a line on") << "Shift+Down" << false << 20 << 0.0 << 2.0;
        QTest::newRow("Page Down, Home") << "PageDown Home" << false << 20 << 0.0 << 1.0;
    }
    void placeToTheBand()
    {
        QFETCH(QString, keys);
        QFETCH(bool, rolling);
        QFETCH(int, pace);
        QFETCH(double, linesPerSecond);
        QFETCH(double, line);
        catalogue();
        show(2);
        StageWindow *stage = openStage();
        QVERIFY(stage);
        press(stage, "W");
        band->places.clear();
        press(stage, keys);
        QVERIFY(!band->places.isEmpty());
        const StageBand::Place p = band->places.last();
        QCOMPARE(p.rolling, rolling);
        QCOMPARE(p.pace, pace);
        QVERIFY2(qAbs(p.linesPerSecond - linesPerSecond) < 1e-6, qPrintable(QString::number(p.linesPerSecond)));
        QVERIFY2(qAbs(p.line - line) < 0.05, qPrintable(QString::number(p.line)));
    }

    // The speed is in file lines: a line that wraps over two rows of the stage takes twice as long.
    void speedInFileLines()
    {
        QByteArray bytes;
        for (int i = 0; i < 20; ++i) // two words each wider than half the 800-pixel stage: two rows
            bytes += QByteArray(10, 'M') + ' ' + QByteArray(10, 'M') + "\r\n";
        const QString path = dir->filePath("long.txt");
        QVERIFY(Fixture::write(path, bytes));
        RegSheet->AppendRecord("Long", QFile::encodeName(path).toStdString());
        LSheet->FormActivate();
        show(0);
        StageWindow *stage = openStage();
        QVERIFY(stage);
        press(stage, "W Space");
        QVERIFY(!band->places.isEmpty());
        QCOMPARE(stage->map().top(1), 2.0 * stage->map().rowHeight()); // two rows indeed
        const double linesPerSecond = band->places.last().linesPerSecond;
        QVERIFY2(qAbs(linesPerSecond - 20 / 60.0 / 2) < 1e-6, qPrintable(QString::number(linesPerSecond)));
    }

    // Following the pad's roll, the band is told it rolls at the pad's speed, and when it stops.
    void followingThePadsRoll()
    {
        catalogue();
        show(2);
        StageWindow *stage = openStage();
        QVERIFY(stage);
        press(stage, "W");
        LSheet->Speed->setValue(4); // 4 pixels a tick of 50 ms, 16 pixels a line: 5 lines a second
        band->places.clear();
        LSheet->Gulung->click();
        QTRY_VERIFY(readingLine(stage) >= 4);
        const StageBand::Place rolling = band->places.last();
        QVERIFY(rolling.rolling);
        QVERIFY2(qAbs(rolling.linesPerSecond - 5) < 1e-6, qPrintable(QString::number(rolling.linesPerSecond)));
        QTest::keyClick(stage, Qt::Key_F6);
        QTRY_VERIFY(!band->places.last().rolling);
        QCOMPARE(band->places.last().linesPerSecond, 0.0);
    }

    // While it rolls the band is told at each new line, with that line, and not at every frame.
    void lineCrossings()
    {
        keep("[stage]\npace=200\n");
        catalogue();
        show(2);
        StageWindow *stage = openStage();
        QVERIFY(stage);
        press(stage, "W");
        int frames = 0;
        connect(stage, &StageWindow::moved, this, [&] { ++frames; });
        band->places.clear();
        press(stage, "Space");
        QTRY_VERIFY(readingLine(stage) >= 6);
        press(stage, "Space");
        QList<int> lines;
        for (const StageBand::Place &p : std::as_const(band->places)) {
            QVERIFY2(p.rolling || &p == &band->places.last(), "paused before the end");
            if (lines.isEmpty() || lines.last() != int(p.line))
                lines << int(p.line);
        }
        QCOMPARE(lines.mid(0, 5), QList<int>({1, 2, 3, 4, 5}));
        // A message at the start, one a line, one at the pause; the frames were many more.
        QVERIFY2(band->places.size() <= lines.size() + 2, qPrintable(QString::number(band->places.size())));
        QVERIFY(frames > 2 * band->places.size());
        for (const StageBand::Place &p : std::as_const(band->places))
            if (p.rolling)
                QVERIFY2(qAbs(p.linesPerSecond - 200 / 60.0) < 1e-6, qPrintable(QString::number(p.linesPerSecond)));
    }

    // A leader's commands do what the stage's keys do, with their rules; the stage says it was led,
    // unless the key's own answer must show.
    void ledCommands_data()
    {
        using C = StageBand::Command;
        QTest::addColumn<QList<int>>("commands");
        QTest::addColumn<bool>("edit"); // the pad holds an unsaved edit first
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("value");
        const QString led = "Led from a phone";
        QTest::newRow("start") << QList<int>{int(C::StartOrPause)} << false << "rolling, pace 20, line 1, song 2" << led;
        QTest::newRow("start and pause") << QList<int>{int(C::StartOrPause), int(C::StartOrPause)} << false
                                         << "paused, pace 20, line 1, song 2" << led;
        QTest::newRow("faster") << QList<int>{int(C::Faster)} << false << "paused, pace 22, line 1, song 2" << led;
        QTest::newRow("slower") << QList<int>{int(C::Slower)} << false << "paused, pace 18, line 1, song 2" << led;
        QTest::newRow("a page on") << QList<int>{int(C::PageOn)} << false << "paused, pace 20, line 9, song 2" << led;
        QTest::newRow("a page on and back") << QList<int>{int(C::PageOn), int(C::PageBack)} << false
                                            << "paused, pace 20, line 1, song 2" << led;
        QTest::newRow("the previous song") << QList<int>{int(C::PreviousSong)} << false
                                           << "paused, pace 20, line 1, song 1" << led;
        QTest::newRow("the next song at the set's end: says so") << QList<int>{int(C::NextSong)} << false
                                                                  << "paused, pace 20, line 1, song 2"
                                                                  << "The last song of the set";
        QTest::newRow("unsaved edits: the first press only warns") << QList<int>{int(C::PreviousSong)} << true
            << "paused, pace 20, line 1, song 2"
            << "The lyric pad has unsaved changes: press again to go on without them";
        QTest::newRow("unsaved edits: the second goes on") << QList<int>{int(C::PreviousSong), int(C::PreviousSong)}
                                                            << true << "paused, pace 20, line 1, song 1" << led;
    }
    void ledCommands()
    {
        QFETCH(QList<int>, commands);
        QFETCH(bool, edit);
        QFETCH(QString, after);
        QFETCH(QString, value);
        catalogue();
        show(2);
        StageWindow *stage = openStage();
        QVERIFY(stage);
        press(stage, "W");
        if (edit) {
            LSheet->LyricPad->moveCursor(QTextCursor::Start);
            QTest::keyClick(LSheet->LyricPad, Qt::Key_X);
        }
        for (int command : commands)
            emit band->led(StageBand::Command(command));
        QTRY_COMPARE(QString("%1, pace %2, line %3, song %4")
                         .arg(stage->rolling() ? "rolling" : "paused")
                         .arg(stage->settings().pace)
                         .arg(readingLine(stage))
                         .arg(LSheet->shownTitle()),
                     after);
        QVERIFY2(stage->accessibleDescription().startsWith(value + ". "), qPrintable(stage->accessibleDescription()));
    }

    // A band view made the stage's child goes with it, saying it stopped as it goes: the stage,
    // part gone by then, hears nothing of it.
    void aBandThatIsTheStagesChild()
    {
        class StoppingBand : public FakeBand {
        public:
            ~StoppingBand() override { stop(); }
        };
        StageWindow *stage = LSheet->stage();
        auto *child = new StoppingBand;
        child->setParent(stage);
        stage->setBand(child);
        child->on = true;
        Application::destroyWindows(); // the stage with the main window, then its child
    }

    // A closed stage takes no command: its keys act only while it shows.
    void ledWhileClosed()
    {
        catalogue();
        show(2);
        StageWindow *stage = openStage();
        QVERIFY(stage);
        press(stage, "W");
        QTest::keyClick(stage, Qt::Key_Escape);
        QTRY_VERIFY(!stage->isVisible());
        emit band->led(StageBand::Command::PreviousSong);
        emit band->led(StageBand::Command::StartOrPause);
        QCOMPARE(LSheet->shownTitle(), 2);
        QVERIFY(!stage->rolling());
    }
};

QTEST_MAIN(TestStageBand)
#include "tst_stageband.moc"
