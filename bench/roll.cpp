// Show and the roll under a real X server: the time Show of a 32 KB lyric
// takes to its next paint; the CPU the program uses idle and while rolling
// that lyric, as a share of one core; and the roll's tick intervals (median,
// 99th percentile). Run by bench/roll.sh, with the accessibility bridge on.
#include "app/application.h"
#include "sheet/registrationsheet.h"
#include "mainwindow/mainwindow.h"
#include "longsong.h"
#include "measure.h"
#include "widgets/speedspinbox.h"

#include <QApplication>
#include <QComboBox>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using namespace Measure;

struct Ticks {
    double median, p99, cpuShare;
};

// Counts `count` ticks of timer after a first one: the intervals between them
// and the CPU used meanwhile.
Ticks measure(QTimer *timer, int count)
{
    std::vector<double> at;
    double cpuStart = 0, cpuEnd = 0;
    QEventLoop loop;
    const auto connection = QObject::connect(timer, &QTimer::timeout, [&] {
        at.push_back(nowMs());
        if (at.size() == 1)
            cpuStart = cpuMs();
        if (int(at.size()) == count + 1) {
            cpuEnd = cpuMs();
            loop.quit();
        }
    });
    loop.exec();
    QObject::disconnect(connection);
    std::vector<double> gaps;
    for (std::size_t i = 1; i < at.size(); ++i)
        gaps.push_back(at[i] - at[i - 1]);
    const Spread s = spread(gaps);
    return {s.median, s.p99, 100 * (cpuEnd - cpuStart) / (at.back() - at.front())};
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 400;
    const LongSong song;
    const QByteArray &text = song.text;
    // Shown and painted; not app.exec() ended by quit(), which closes every window.
    cpuShareOver(500);

    // Show, timed over 21 runs, each to its next paint and then left to settle.
    std::vector<double> shows;
    PaintedPixels showPainted;
    for (int i = 0; i < 21; ++i) {
        LSheet->Judul->setCurrentIndex(0);
        LSheet->JudulClick();
        const auto t0 = std::chrono::steady_clock::now();
        LSheet->ShowClick();
        QCoreApplication::processEvents(); // its paint
        shows.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        cpuShareOver(200);
    }
    std::sort(shows.begin(), shows.end());
    const long long showPixels = showPainted.pixels;

    const double idle = cpuShareOver(count * 50);
    LSheet->Speed->setValue(1); // slow enough not to reach the end
    PaintedPixels rollPainted;
    LSheet->GulungClick();
    const Ticks roll = measure(LSheet->Timer1, count);

    std::printf("show_32k_ms=%.2f bytes=%d painted_pixels_per_show=%lld\n", shows[shows.size() / 2],
                int(text.size()), showPixels / 21);
    std::printf("%-26s %10s %10s %12s\n", "ticks of the roll", "median ms", "p99 ms", "CPU % core");
    std::printf("%-26s %10s %10s %12.2f\n", "the program idle", "-", "-", idle);
    std::printf("%-26s %10.2f %10.2f %12.2f\n", "rolling a 32 KB lyric", roll.median, roll.p99, roll.cpuShare);
    std::printf("painted_pixels_per_tick=%.0f\n", double(rollPainted.pixels) / count);
    Application::destroyWindows();
    return 0;
}
