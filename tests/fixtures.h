#pragma once
// Small file fixtures shared by the tests.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace Fixture {

// The file's bytes, or "<missing>" when it cannot be read.
inline QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline bool write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Runs fn. Should it leave a reader waiting to open the FIFO at path (as
// opening one for reading waits for a writer) for longer than patienceMs, a
// writer opens and closes it until fn ends, so that the reader reads its end:
// a hang then fails the test instead of stalling the run. Whether fn ended
// without that; nothing is done to path unless it is a FIFO.
inline bool endsWithoutWaitingOn(const QString &path, const std::function<void()> &fn, int patienceMs = 5000)
{
    std::atomic<bool> ended{false}, letGo{false};
    std::thread watch([&] {
        const auto patience = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
        while (!ended && std::chrono::steady_clock::now() < patience)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const QByteArray name = QFile::encodeName(path);
        struct stat st {};
        while (!ended) {
            // Non-blocking, a writer's open of a FIFO succeeds only while a reader waits on it.
            const int fd = ::lstat(name.constData(), &st) == 0 && S_ISFIFO(st.st_mode)
                               ? ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)
                               : -1;
            if (fd >= 0) {
                letGo = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    fn();
    ended = true;
    watch.join();
    return !letGo;
}

} // namespace Fixture
