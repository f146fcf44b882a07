// A large paste into the lyric pad, at the end of its text: the time Paste
// holds the program's loop, the time until the text's end (where the caret
// is) is laid out, the longest the loop does not answer from the paste until
// two seconds after that (two blinks of the caret, which may lay out what is
// still missing at once), and the process's peak memory.
// One size a run, so that each peak is its own: bench/paste.sh runs the sizes.
// Usage: bench_paste LINES [EVERY [INTO]]: a line separator (shown by a
// stand-in) in every EVERY-th line, none when 0 (the default); INTO is
// "greeting" (the default: the pad as the program starts) or "large": the
// same lines pasted first, laid out, and then pasted again, the second paste
// measured.
#include "app/application.h"
#include "mainwindow/mainwindow.h"
#include "widgets/lyricpadedit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point from)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

long peakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct Figures {
    double paste = 0, laidOut = 0, longest = 0;
};

// Pastes at the end of the pad's text from the event loop, as a user's Ctrl+V
// comes, and watches the loop with a timer of 5 ms: the longest gap between
// its ticks is the longest the program does not answer.
Figures pasteAtTheEnd()
{
    Figures figures;
    Clock::time_point pasted, ticked = Clock::now();
    bool watching = false;
    QEventLoop loop;
    QTimer::singleShot(0, [&] {
        LSheet->LyricPad->setFocus();
        LSheet->LyricPad->moveCursor(QTextCursor::End);
        watching = true;
        pasted = Clock::now();
        LSheet->Paste1->trigger();
        figures.paste = msSince(pasted);
    });
    QTimer watch;
    watch.setTimerType(Qt::PreciseTimer);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        figures.longest = std::max(figures.longest, msSince(ticked));
        ticked = Clock::now();
        if (!watching)
            return;
        if (figures.laidOut == 0 && LSheet->LyricPad->document()->lastBlock().layout()->lineCount() > 0)
            figures.laidOut = msSince(pasted);
        if (figures.laidOut > 0 && msSince(pasted) > figures.laidOut + 2000)
            loop.quit();
    });
    watch.start(5);
    loop.exec();
    return figures;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int every = argc > 2 ? std::atoi(argv[2]) : 0;
    const bool intoLarge = argc > 3 && std::strcmp(argv[3], "large") == 0;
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
    QApplication::clipboard()->setText(text);
    if (intoLarge)
        pasteAtTheEnd();
    const long before = peakKb();
    const Figures f = pasteAtTheEnd();

    std::printf("lines=%d stand_in_every=%d into=%s bytes=%lld paste_ms=%.0f laid_out_ms=%.0f longest_step_ms=%.0f "
                "peak_mb=%.1f peak_before_mb=%.1f\n",
                lines, every, intoLarge ? "large" : "greeting", (long long)text.toUtf8().size(), f.paste, f.laidOut,
                f.longest, peakKb() / 1024.0, before / 1024.0);
    Application::destroyWindows();
    return 0;
}
