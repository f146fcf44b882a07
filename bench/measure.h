#pragma once
// Shared by the in-process benchmarks: clocks, the CPU share of a stretch of
// the event loop, and the pixels painted meanwhile.
#include <QCoreApplication>
#include <QEventLoop>
#include <QPaintEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace Measure {

inline double cpuMs()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

inline double nowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Runs the event loop for ms and gives the CPU used, in % of one core.
inline double cpuShareOver(int ms)
{
    const double cpu = cpuMs(), wall = nowMs();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return 100 * (cpuMs() - cpu) / (nowMs() - wall);
}

struct Spread {
    double median, p99, max;
};

inline Spread spread(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values[std::size_t(values.size() * 0.99)], values.back()};
}

// The lyric the benchmarks show and roll: 32 KB of short lines, CR LF ended;
// each song of a set its own words.
inline QByteArray longLyric(int song = 0)
{
    static const char *const words[] = {"of a long, long song to sing", "of another song, as long again"};
    QByteArray text;
    for (int i = 0; text.size() + 40 <= 32758; ++i)
        text += "Line " + QByteArray::number(i) + ' ' + words[song % 2] + "\r\n";
    return text;
}

// The pixels painted while it watches (in one window, or in all), so that a
// figure from a window that is not on the screen cannot pass for one. A
// paint event's area is its bounding rectangle, which is what most widgets
// paint, or its region, for a widget that paints each rectangle of it alone.
class PaintedPixels : public QObject {
public:
    enum class Area { BoundingRect, Region };
    explicit PaintedPixels(const QWidget *window = nullptr, Area area = Area::BoundingRect)
        : m_window(window), m_area(area)
    {
        qApp->installEventFilter(this);
    }
    long long pixels = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint
            && (!m_window || (watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == m_window))) {
            const auto *paint = static_cast<QPaintEvent *>(event);
            if (m_area == Area::Region)
                for (const QRect &r : paint->region())
                    pixels += qint64(r.width()) * r.height();
            else
                pixels += qint64(paint->rect().width()) * paint->rect().height();
        }
        return false;
    }

private:
    const QWidget *m_window;
    Area m_area;
};

} // namespace Measure
