// The stage under a real X server, full screen at its default type size with
// a 32 KB lyric shown: the CPU the whole process uses, as a share of one core,
// while the stage rolls on its own at the pace it was given (30 lines a minute
// by bench/stage.sh) with the pad's view following, in each mirror mode, and
// while the pad rolls at speed 2 with the stage following; beside it, the
// pad's roll with no stage, measured in the same run. The intervals between
// the stage's moves and their sizes (its moved signal), and the time from F11
// to the stage's first full paint after a Show; with "open", only the first
// opening of the run, which makes the stage. Last, the floor under those rows:
// a bare full-screen Qt window scrolled as the stage is (bench/barescroll.h).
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
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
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

struct Row {
    const char *name = nullptr;
    double cpuShare = 0;
    int moves = 0;
    Spread interval{0, 0};
    int largestMove = 0;
    double stagePixelsPerMove = 0;
    QString state;
};

// Starts `start`, lets it settle (the stage's value line gone), then watches it for `seconds`:
// the CPU used, the stage's moves and the pixels painted on it.
Row measure(const char *name, StageWindow *stage, int seconds, const std::function<void()> &start)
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
    std::fprintf(stderr, "measuring: %s\n", name); // where a profiler can be switched on
    Row row;
    row.name = name;
    row.cpuShare = cpuShareOver(seconds * 1000);
    std::fprintf(stderr, "measured: %s\n", name);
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

void print(const Row &r)
{
    if (r.moves > 2)
        std::printf("%-46s %8.2f %7d %9.2f %9.2f %8d %11.0f  %s\n", r.name, r.cpuShare, r.moves, r.interval.median,
                    r.interval.p99, r.largestMove, r.stagePixelsPerMove, qPrintable(r.state));
    else
        std::printf("%-46s %8.2f %7d %9s %9s %8s %11s  %s\n", r.name, r.cpuShare, r.moves, "-", "-", "-", "-",
                    qPrintable(r.state));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // "open": only the first opening, which makes the stage, timed once a run.
    const bool openOnly = argc > 1 && qstrcmp(argv[1], "open") == 0;
    const int seconds = argc > 1 && !openOnly ? std::atoi(argv[1]) : 20;
    const LongSong song;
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
    std::vector<Row> rows;
    rows.push_back(measure("the pad's roll alone, speed 1 (no stage made)", nullptr, seconds, padRoll(1)));
    LSheet->PauseButtonClick();
    rows.push_back(measure("the pad's roll alone, speed 2 (no stage made)", nullptr, seconds, padRoll(2)));
    LSheet->PauseButtonClick();

    // F11 to the first full paint, the stage made and closed, each time just after a Show
    // (what the stage shows is laid out again).
    LSheet->toggleStage();
    cpuShareOver(300);
    std::vector<double> opens;
    for (int i = 0; i < 11; ++i) {
        LSheet->toggleStage();
        LSheet->ShowClick();
        cpuShareOver(300);
        opens.push_back(paint.after([] { LSheet->toggleStage(); }));
        cpuShareOver(300);
    }
    StageWindow *stage = LSheet->stage();

    rows.push_back(measure("the stage open, paused", stage, seconds, [] {}));
    const char *modes[] = {"the stage's roll, mirror none", "the stage's roll, mirror horizontal",
                           "the stage's roll, mirror vertical", "the stage's roll, mirror both"};
    for (const char *mode : modes) {
        rows.push_back(measure(mode, stage, seconds, [stage] {
            QTest::keyClick(stage, Qt::Key_Home);
            QTest::keyClick(stage, Qt::Key_Space);
        }));
        QTest::keyClick(stage, Qt::Key_Space); // paused
        QTest::keyClick(stage, Qt::Key_M); // the next mode
    }
    // Back to no mirror: the stage following the pad's roll, in each mirror mode too.
    const char *following[] = {"the pad's roll, speed 2, the stage following", "the same, the stage mirrored horizontal",
                               "the same, the stage mirrored vertical", "the same, the stage mirrored both"};
    for (const char *mode : following) {
        rows.push_back(measure(mode, stage, seconds, padRoll(2)));
        LSheet->PauseButtonClick();
        QTest::keyClick(stage, Qt::Key_M);
    }
    LSheet->toggleStage();
    rows.push_back(measure("the pad's roll, speed 2, the stage closed", stage, seconds, padRoll(2)));
    LSheet->PauseButtonClick();
    // The floor: Qt's own frames of that kind, 1 pixel a frame as the stage's roll at 30 lines a
    // minute, 5 as it follows the pad's roll at speed 2 (with that roll running).
    {
        BareScroll bare(1);
        rows.push_back(measure("floor: a bare window, 1 px a frame", nullptr, seconds, [&bare] { bare.start(); }));
    }
    {
        BareScroll bare(5);
        rows.push_back(measure("floor: a bare window, 5 px a frame, pad rolling", nullptr, seconds, [&] {
            bare.start();
            padRoll(2)();
        }));
        LSheet->PauseButtonClick();
    }

    std::printf("stage %dx%d, lyric %d bytes, %d s a row\n", stage->width(), stage->height(), int(text.size()),
                seconds);
    std::printf("open_again_after_show_median_ms=%.2f (of %d)\n", spread(opens).median, int(opens.size()));
    std::printf("%-46s %8s %7s %9s %9s %8s %11s  %s\n", "", "CPU %", "moves", "median ms", "p99 ms", "max px",
                "px painted", "the stage's own account");
    for (const Row &r : rows)
        print(r);
    Application::destroyWindows();
    return 0;
}
