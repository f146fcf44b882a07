// The roll under a real X server: tick interval (median, 99th percentile)
// and CPU time per tick while rolling a 32 KB lyric, beside a bare 50 ms
// precise timer in the same process; and the time Show takes for that lyric.
#include "application.h"
#include "lyric2.h"
#include "lyricpad.h"
#include "speedspinbox.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

double cpuMs()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Ticks {
    double median, p99, cpuPerTick;
};

// Counts `count` ticks of timer after a first one, measuring the intervals between them.
Ticks measure(QTimer *timer, int count)
{
    std::vector<double> at;
    double cpuStart = 0, cpuEnd = 0;
    QEventLoop loop;
    const auto connection = QObject::connect(timer, &QTimer::timeout, [&] {
        at.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count());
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
    std::sort(gaps.begin(), gaps.end());
    return {gaps[gaps.size() / 2], gaps[std::size_t(gaps.size() * 0.99)], (cpuEnd - cpuStart) / count};
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 400;
    Application::initialise();
    Application::startUp();
    LSheet->show();

    QTemporaryDir dir;
    const QString path = dir.filePath("lyric.txt");
    QFile lyric(path);
    lyric.open(QIODevice::WriteOnly);
    QByteArray text;
    for (int i = 0; text.size() + 40 <= 32758; ++i)
        text += "Line " + QByteArray::number(i) + " of a long, long song to sing\r\n";
    lyric.write(text);
    lyric.close();
    RegSheet->AppendRecord("Long song", QFile::encodeName(path).toStdString());
    LSheet->FormActivate();
    QTimer::singleShot(300, &app, &QCoreApplication::quit);
    app.exec(); // shown and painted

    // Show, timed over 21 runs.
    std::vector<double> shows;
    for (int i = 0; i < 21; ++i) {
        LSheet->Judul->setCurrentIndex(0);
        LSheet->JudulClick();
        const auto t0 = std::chrono::steady_clock::now();
        LSheet->ShowClick();
        QCoreApplication::processEvents(); // and its first paint
        shows.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(shows.begin(), shows.end());

    QTimer bare;
    bare.setInterval(50);
    bare.setTimerType(Qt::PreciseTimer);
    bare.start();
    const Ticks idle = measure(&bare, count);
    bare.stop();

    LSheet->Speed->setValue(1); // slow enough not to reach the end
    LSheet->GulungClick();
    const Ticks roll = measure(LSheet->Timer1, count);

    std::printf("show_32k_ms=%.2f bytes=%d\n", shows[shows.size() / 2], int(text.size()));
    std::printf("%-26s %10s %10s %14s\n", "over 400 ticks", "median ms", "p99 ms", "CPU ms/tick");
    std::printf("%-26s %10.2f %10.2f %14.3f\n", "bare 50 ms precise timer", idle.median, idle.p99, idle.cpuPerTick);
    std::printf("%-26s %10.2f %10.2f %14.3f\n", "rolling a 32 KB lyric", roll.median, roll.p99, roll.cpuPerTick);
    Application::destroyWindows();
    return 0;
}
