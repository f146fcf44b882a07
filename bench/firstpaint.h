#pragma once
// Start-up measurement shared by the two start programs: time from T0 (the
// launcher's clock reading, in ns, passed in the environment) to the first
// paint event of any widget, and the peak resident memory, printed as
// "first_paint_ms=... peak_rss_kb=..." once the first paint is done.
#include <QApplication>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace FirstPaint {

inline double msSinceT0()
{
    const long long t0 = qEnvironmentVariable("T0").toLongLong();
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return double(ts.tv_sec * 1000000000LL + ts.tv_nsec - t0) / 1e6;
}

inline long peakRssKb()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

class Watch : public QObject {
public:
    Watch() { qApp->installEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && m_ms < 0) {
            m_ms = msSinceT0();
            QTimer::singleShot(0, qApp, [this] {
                std::printf("first_paint_ms=%.1f peak_rss_kb=%ld\n", m_ms, peakRssKb());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(o, e);
    }

private:
    double m_ms = -1;
};

} // namespace FirstPaint
