// The stage under a real X server, full screen at its default type size with
// a 32 KB lyric shown: the CPU the whole process uses, as a share of one core,
// while the stage rolls on its own at the pace it was given (30 lines a minute
// by bench/stage.sh) with the pad's view following, in each mirror mode, and
// while the pad rolls at speed 2 with the stage following; beside it, the
// pad's roll with no stage, measured in the same run. The intervals between
// the stage's moves and their sizes (its moved signal), and the time from F11
// to the stage's first full paint after a Show, and from a song key (Right,
// then Left back, in a set of two 32 KB songs) to the new song's first full
// paint; with "open", only the first opening of the run, which makes the
// stage. The stage's own roll again with a count-in and the time shown, to set
// beside the roll alone. Then the stage's roll through a storm of pace keys (up, down, up...):
// twice a second, as the settings keeper's delay never lets a write through
// mid-storm, and once every 1.5 s, each written while the roll goes on; the
// syncs slowed when bench/stage.sh preloads its slow disk. Then the stage's own roll with the band
// view off, and again with it on (127.0.0.1, any free port) while bench/band_fire.py keeps 49
// WebSocket clients following and hostile ones at it (oversized headers and messages, a body on a GET,
// a byte a second, malformed frames, a ping flood, a client that stops reading, wrong codes, more
// than 64 connections): the server works on a thread of its own, so the frames must not notice
// (its CPU shows in the row's share). The floor under
// those rows, measured before the stage is made and again after all: a bare
// full-screen Qt window scrolled as the stage is (bench/barescroll.h); each
// row's CPU is given as a ratio to the mean of its two floors (the 1 pixel a
// frame floor for the stage's own roll, the 5 pixel one with the pad's roll
// for the rows that follow it), the floors' own to show how far the machine's
// load moved meanwhile.
// Run by bench/stage.sh, with the accessibility bridge on.
#include "app/application.h"
#include "barescroll.h"
#include "sheet/registrationsheet.h"
#include "mainwindow/mainwindow.h"
#include "longsong.h"
#include "measure.h"
#include "widgets/speedspinbox.h"
#include "stage/stagewindow.h"

#include <QApplication>
#include <QComboBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

namespace {

using namespace Measure;

// The time from `open` to the end of the stage's first paint that covers it
// whole. The stage is known by its name: the first opening is what makes it.
class FullPaint : public QObject {
public:
    FullPaint() { qApp->installEventFilter(this); }

    double cpu = 0; // the CPU the last opening took, in ms: the rest was waiting for the X server and the window manager

    double after(const std::function<void()> &open)
    {
        m_done = -1;
        const double t0 = nowMs(), cpu0 = cpuMs();
        open();
        QEventLoop loop;
        m_loop = &loop;
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        m_loop = nullptr;
        cpu = m_doneCpu - cpu0;
        return m_done < 0 ? -1 : m_done - t0;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_loop && m_done < 0 && event->type() == QEvent::Paint && watched->isWidgetType()) {
            const QWidget *window = static_cast<QWidget *>(watched)->window();
            if (window->objectName() != "Stage" || static_cast<QPaintEvent *>(event)->rect().size() != window->size())
                return false;
            // Timed once this paint is done and flushed to the screen.
            QTimer::singleShot(0, this, [this] {
                m_done = nowMs();
                m_doneCpu = cpuMs();
                if (m_loop)
                    m_loop->quit();
            });
        }
        return false;
    }

private:
    QEventLoop *m_loop = nullptr;
    double m_done = -1, m_doneCpu = 0;
};

// What a row's CPU is set beside: the bare window that scrolls as that row's stage does.
enum class Floor { None, OnePixel, FivePixels };

struct Row {
    QByteArray name;
    Floor floor = Floor::None;
    bool isFloor = false;
    double cpuShare = 0;
    int moves = 0;
    Spread interval{0, 0, 0};
    int largestMove = 0;
    double stagePixelsPerMove = 0;
    QString state;
};

// Starts `start`, lets it settle (the stage's value line gone), then watches it for `seconds`:
// the CPU used, the stage's moves and the pixels painted on it.
Row measure(const QByteArray &name, StageWindow *stage, int seconds, const std::function<void()> &start,
            Floor floor = Floor::None)
{
    start();
    cpuShareOver(2000);
    std::vector<double> at;
    int largest = 0;
    QMetaObject::Connection connection;
    if (stage)
        connection = QObject::connect(stage, &StageWindow::moved, [&](int pixels) {
            at.push_back(nowMs());
            largest = std::max(largest, std::abs(pixels));
        });
    PaintedPixels painted(stage, PaintedPixels::Area::Region); // the stage paints each strip on its own
    std::fprintf(stderr, "measuring: %s\n", name.data()); // where a profiler can be switched on
    Row row;
    row.name = name;
    row.floor = floor;
    row.cpuShare = cpuShareOver(seconds * 1000);
    std::fprintf(stderr, "measured: %s\n", name.data());
    QObject::disconnect(connection);
    row.moves = int(at.size());
    if (at.size() > 2) {
        std::vector<double> gaps;
        for (std::size_t i = 1; i < at.size(); ++i)
            gaps.push_back(at[i] - at[i - 1]);
        row.interval = spread(gaps);
        row.largestMove = largest;
        row.stagePixelsPerMove = double(painted.pixels) / at.size();
    }
    if (stage)
        row.state = stage->isVisible() ? stage->accessibleDescription() : "closed";
    return row;
}

void print(const Row &r, const std::vector<Row> &rows)
{
    double floorSum = 0;
    int floors = 0;
    for (const Row &f : rows)
        if (f.isFloor && r.floor != Floor::None && f.floor == r.floor) {
            floorSum += f.cpuShare;
            ++floors;
        }
    const QByteArray ratio = floors == 0 ? "-" : QByteArray::number(r.cpuShare / (floorSum / floors), 'f', 2);
    if (r.moves > 2)
        std::printf("%-52s %8.2f %7s %7d %9.2f %9.2f %9.2f %8d %11.0f  %s\n", r.name.data(), r.cpuShare,
                    ratio.data(), r.moves, r.interval.median, r.interval.p99, r.interval.max, r.largestMove,
                    r.stagePixelsPerMove, qPrintable(r.state));
    else
        std::printf("%-52s %8.2f %7s %7d %9s %9s %9s %8s %11s  %s\n", r.name.data(), r.cpuShare, ratio.data(),
                    r.moves, "-", "-", "-", "-", "-", qPrintable(r.state));
}

// Pace keys on a steady beat while the stage rolls: up, down, up..., the pace between 30 and 33 lines a minute.
class PaceStorm {
public:
    PaceStorm(StageWindow *stage, int milliseconds) : m_stage(stage)
    {
        m_beat.setInterval(milliseconds);
        QObject::connect(&m_beat, &QTimer::timeout, [this] { press(); });
    }
    void start() { m_beat.start(); }
    // Ends on a key down: the pace it started at.
    void stop()
    {
        m_beat.stop();
        if (!m_up)
            press();
    }

private:
    void press()
    {
        QTest::keyClick(m_stage, m_up ? Qt::Key_Up : Qt::Key_Down);
        m_up = !m_up;
    }
    StageWindow *m_stage;
    QTimer m_beat;
    bool m_up = true;
};

// The floor: Qt's own frames of that kind, 1 pixel a frame as the stage's roll at 30 lines a minute,
// 5 as it follows the pad's roll at speed 2 (with that roll running).
void measureFloors(std::vector<Row> &rows, const char *when, int seconds, const std::function<void()> &padRoll,
                   const std::function<void()> &padPause)
{
    {
        BareScroll bare(1);
        rows.push_back(measure(QByteArray("floor ") + when + ": a bare window, 1 px a frame", nullptr, seconds,
                               [&bare] { bare.start(); }, Floor::OnePixel));
    }
    {
        BareScroll bare(5);
        rows.push_back(measure(
            QByteArray("floor ") + when + ": a bare window, 5 px a frame, pad rolling", nullptr, seconds,
            [&] {
                bare.start();
                padRoll();
            },
            Floor::FivePixels));
        padPause();
    }
    rows[rows.size() - 2].isFloor = rows.back().isFloor = true;
}

// The stage's own roll with the band view off, then on (W, where the settings say) while
// bench/band_fire.py keeps 49 clients following and hostile ones at it: the server's work is on a
// thread of its own, so the frames must not notice.
void measureBand(std::vector<Row> &rows, StageWindow *stage, int seconds, const QString &fire)
{
    const auto roll = [stage] {
        QTest::keyClick(stage, Qt::Key_Home);
        QTest::keyClick(stage, Qt::Key_Space);
    };
    rows.push_back(measure("the stage's roll, the band view off", stage, seconds, roll, Floor::OnePixel));
    QTest::keyClick(stage, Qt::Key_Space); // paused
    QTest::keyClick(stage, Qt::Key_W);
    const QRegularExpression where("band view at http://([^:/]+):(\\d+)/, code (\\d{6})");
    QRegularExpressionMatch at;
    for (int i = 0; i < 50 && !(at = where.match(stage->accessibleDescription())).hasMatch(); ++i)
        cpuShareOver(100);
    if (!at.hasMatch()) {
        std::fprintf(stderr, "the band view did not start: %s\n", qPrintable(stage->accessibleDescription()));
        return;
    }
    QProcess clients;
    clients.setProcessChannelMode(QProcess::ForwardedChannels);
    rows.push_back(measure(
        "the stage's roll, the band view under fire", stage, seconds,
        [&] {
            // Its clients go on 4 s past the row, which starts 2 s after this.
            clients.start("/usr/bin/python3", {fire, at.captured(1), at.captured(2), at.captured(3), QString::number(seconds + 4)});
            roll();
        },
        Floor::OnePixel));
    QTest::keyClick(stage, Qt::Key_Space); // paused
    if (!clients.waitForFinished(60000) || clients.exitCode() != 0)
        rows.back().state = "its clients failed: " + clients.errorString();
    QTest::keyClick(stage, Qt::Key_W); // stopped
}

// The table, after the times of the openings and song keys (none with STAGE_ROWS=band).
int printAll(const std::vector<Row> &rows, StageWindow *stage, const QByteArray &text, int seconds,
             const std::vector<double> &opens, const std::vector<double> &songKeys,
             const std::vector<double> &songKeysCpu)
{
    std::printf("stage %dx%d, lyric %d bytes, %d s a row\n", stage->width(), stage->height(), int(text.size()),
                seconds);
    const QByteArray slowSync = qgetenv("VERSIDRA_SLOW_SYNC_MS");
    std::printf("syncs %s\n", qgetenv("LD_PRELOAD").contains("slowsync") && !slowSync.isEmpty()
                                   ? qPrintable("slowed by " + slowSync + " ms each (preloaded)")
                                   : "at the disk's own speed");
    if (!opens.empty())
        std::printf("open_again_after_show_median_ms=%.2f (of %d)\n", spread(opens).median, int(opens.size()));
    if (!songKeys.empty())
        std::printf("song_key_to_full_paint_median_ms=%.2f slowest=%.2f of which CPU %.2f (of %d, Right and Left;"
                " %d not painted in 5 s)\n",
                spread(songKeys).median, *std::max_element(songKeys.begin(), songKeys.end()),
                spread(songKeysCpu).median, int(songKeys.size()),
                int(std::count(songKeys.begin(), songKeys.end(), -1.0)));
    std::printf("%-52s %8s %7s %7s %9s %9s %9s %8s %11s  %s\n", "", "CPU %", "x floor", "moves", "median ms",
                "p99 ms", "max ms", "max px", "px painted", "the stage's own account");
    for (const Row &r : rows)
        print(r, rows);
    Application::destroyWindows();
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // "open": only the first opening, which makes the stage, timed once a run.
    const bool openOnly = argc > 1 && qstrcmp(argv[1], "open") == 0;
    const int seconds = argc > 1 && !openOnly ? std::atoi(argv[1]) : 20;
    const LongSong song(2); // a set of two, for the song keys
    const QByteArray &text = song.text;
    LSheet->Judul->setCurrentIndex(0);
    LSheet->JudulClick();
    LSheet->ShowClick();
    cpuShareOver(500);

    FullPaint paint;
    if (openOnly) {
        const double wall = paint.after([] { LSheet->toggleStage(); });
        std::printf("%.2f %.2f\n", wall, paint.cpu);
        Application::destroyWindows();
        return 0;
    }

    const auto padRoll = [](int speed) {
        return [speed] {
            LSheet->ShowClick(); // from the top
            LSheet->Speed->setValue(speed);
            LSheet->GulungClick();
        };
    };
    // STAGE_ROWS=band: only the floors and the band view's rows.
    const bool bandOnly = qgetenv("STAGE_ROWS") == "band";
    const QString fire = qEnvironmentVariable("VERSIDRA_BAND_FIRE");
    std::vector<Row> rows;
    if (!bandOnly) {
        rows.push_back(measure("the pad's roll alone, speed 1 (no stage made)", nullptr, seconds, padRoll(1)));
        LSheet->PauseButtonClick();
        rows.push_back(measure("the pad's roll alone, speed 2 (no stage made)", nullptr, seconds, padRoll(2)));
        LSheet->PauseButtonClick();
    }
    const auto padPause = [] { LSheet->PauseButtonClick(); };
    measureFloors(rows, "before", seconds, padRoll(2), padPause);

    // F11 to the first full paint, the stage made and closed, each time just after a Show
    // (what the stage shows is laid out again).
    LSheet->toggleStage();
    cpuShareOver(300);
    std::vector<double> opens;
    for (int i = 0; i < (bandOnly ? 0 : 11); ++i) {
        LSheet->toggleStage();
        LSheet->ShowClick();
        cpuShareOver(300);
        opens.push_back(paint.after([] { LSheet->toggleStage(); }));
        cpuShareOver(300);
    }
    StageWindow *stage = LSheet->stage();
    // A song key to the new song's first full paint: Right to the second song, Left back to the first.
    std::vector<double> songKeys, songKeysCpu;
    for (int i = 0; i < (bandOnly ? 0 : 22); ++i) {
        const Qt::Key key = i % 2 ? Qt::Key_Left : Qt::Key_Right;
        songKeys.push_back(paint.after([stage, key] { QTest::keyClick(stage, key); }));
        songKeysCpu.push_back(paint.cpu);
        cpuShareOver(300);
    }
    cpuShareOver(3500); // the song's title on the value line gone

    if (bandOnly) {
        measureBand(rows, stage, seconds, fire);
        LSheet->toggleStage();
        measureFloors(rows, "after", seconds, padRoll(2), padPause);
        return printAll(rows, stage, text, seconds, opens, songKeys, songKeysCpu);
    }
    rows.push_back(measure("the stage open, paused", stage, seconds, [] {}));
    const char *modes[] = {"the stage's roll, mirror none", "the stage's roll, mirror horizontal",
                           "the stage's roll, mirror vertical", "the stage's roll, mirror both"};
    for (const char *mode : modes) {
        rows.push_back(measure(
            mode, stage, seconds,
            [stage] {
                QTest::keyClick(stage, Qt::Key_Home);
                QTest::keyClick(stage, Qt::Key_Space);
            },
            Floor::OnePixel));
        QTest::keyClick(stage, Qt::Key_Space); // paused
        QTest::keyClick(stage, Qt::Key_M); // the next mode
    }
    // Back to no mirror: the same roll with a count-in of 3 s (C: off, 3, 5, 10 s) and the time shown
    // (T), each put back after.
    rows.push_back(measure(
        "the stage's roll, count-in 3 s, the time shown", stage, seconds,
        [stage] {
            QTest::keyClick(stage, Qt::Key_C);
            QTest::keyClick(stage, Qt::Key_T);
            QTest::keyClick(stage, Qt::Key_Home);
            QTest::keyClick(stage, Qt::Key_Space);
        },
        Floor::OnePixel));
    QTest::keyClick(stage, Qt::Key_Space); // paused
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(stage, Qt::Key_C); // 5, 10 s, off
    QTest::keyClick(stage, Qt::Key_T);
    // The stage following the pad's roll, in each mirror mode too.
    const char *following[] = {"the pad's roll, speed 2, the stage following", "the same, the stage mirrored horizontal",
                               "the same, the stage mirrored vertical", "the same, the stage mirrored both"};
    for (const char *mode : following) {
        rows.push_back(measure(mode, stage, seconds, padRoll(2), Floor::FivePixels));
        LSheet->PauseButtonClick();
        QTest::keyClick(stage, Qt::Key_M);
    }
    // Back to no mirror: the stage's own roll through the pace keys.
    const std::pair<const char *, int> storms[] = {{"the stage's roll, pace keys twice a second", 500},
                                                   {"the stage's roll, a pace key every 1.5 s", 1500}};
    for (const auto &[name, milliseconds] : storms) {
        PaceStorm storm(stage, milliseconds);
        rows.push_back(measure(
            name, stage, seconds,
            [stage, &storm] {
                QTest::keyClick(stage, Qt::Key_Home);
                QTest::keyClick(stage, Qt::Key_Space);
                storm.start();
            },
            Floor::OnePixel));
        storm.stop();
        QTest::keyClick(stage, Qt::Key_Space); // paused
        cpuShareOver(2000); // the last pace written
    }
    if (!fire.isEmpty())
        measureBand(rows, stage, seconds, fire);
    LSheet->toggleStage();
    rows.push_back(measure("the pad's roll, speed 2, the stage closed", stage, seconds, padRoll(2)));
    LSheet->PauseButtonClick();
    measureFloors(rows, "after", seconds, padRoll(2), padPause);

    return printAll(rows, stage, text, seconds, opens, songKeys, songKeysCpu);
}
