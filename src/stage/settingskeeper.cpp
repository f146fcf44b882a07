/*
 * Holds the latest settings until a restartable timer hands them to a one-thread pool, or
 * keepNow() saves them on the calling thread.
 */
#include "stage/settingskeeper.h"

#include <utility>

SettingsKeeper::SettingsKeeper(QObject *parent) : QObject(parent)
{
    m_writer.setMaxThreadCount(1);
    m_later.setSingleShot(true);
    m_later.setInterval(DelayMs);
    connect(&m_later, &QTimer::timeout, this, &SettingsKeeper::writeInTheBackground);
}

SettingsKeeper::~SettingsKeeper()
{
    keepNow();
}

void SettingsKeeper::keep(const Stage::Settings &settings)
{
    m_waiting = settings;
    m_later.start(); // again from now: the last of a run of changes is what is written
}

void SettingsKeeper::keepNow()
{
    m_later.stop();
    // An older write still under way must finish first, or it could land over the newer settings.
    m_writer.waitForDone();
    if (m_waiting)
        std::exchange(m_waiting, std::nullopt)->save();
}

void SettingsKeeper::writeInTheBackground()
{
    if (!m_waiting)
        return;
    // The task owns its settings, and emptying m_waiting keeps keepNow() from saving them twice.
    m_writer.start([settings = *std::exchange(m_waiting, std::nullopt)] { settings.save(); });
}
