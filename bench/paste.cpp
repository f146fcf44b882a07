// A large paste into the lyric pad: the time Paste holds the program's loop,
// the time until the pad is drawn again with the pasted text laid out to its
// end, and the process's peak memory.
// One size a run, so that each peak is its own: bench/paste.sh runs the sizes.
// Usage: bench_paste LINES [EVERY]: a line separator (shown by a stand-in) in
// every EVERY-th line, none when 0 (the default).
#include "app/application.h"
#include "mainwindow/mainwindow.h"
#include "widgets/lyricpadedit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

long peakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int every = argc > 2 ? std::atoi(argv[2]) : 0;
    Application::initialise();
    Application::startUp();
    LSheet->show();
    QCoreApplication::processEvents();

    QString text;
    for (int i = 0; i < lines; ++i) {
        text += QString("Line %1 of a long, long song to sing").arg(i);
        if (every > 0 && i % every == 0)
            text += QChar(0x2028);
        text += '\n';
    }
    LSheet->LyricPad->setFocus(); // pasted into as a user does, the caret in it
    QApplication::clipboard()->setText(text);
    const long before = peakKb();

    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::time_point from) {
        return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
    };
    const auto t0 = Clock::now();
    LSheet->Paste1->trigger();
    const double pasted = ms(t0);         // the program's loop stood still this long
    // The rest is laid out from the loop a step at a time, but for the caret's
    // first blink, which lays out the text up to the caret at once: the longest
    // step is the longest the program then stands still.
    double longest = 0;
    QTextDocument *document = LSheet->LyricPad->document();
    while (document->lastBlock().layout()->lineCount() == 0) {
        const auto step = Clock::now();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        longest = std::max(longest, ms(step));
    }
    const double laidOut = ms(t0);

    std::printf("lines=%d stand_in_every=%d bytes=%lld paste_ms=%.0f laid_out_ms=%.0f longest_step_ms=%.0f peak_mb=%.1f peak_before_mb=%.1f\n",
                lines, every, (long long)text.toUtf8().size(), pasted, laidOut, longest, peakKb() / 1024.0, before / 1024.0);
    Application::destroyWindows();
    return 0;
}
