#pragma once
// Keeps the stage's settings on the disk without a frame ever waiting for it:
// a change is written a second after the last one, by a thread of its own, so
// that a run of pace keys costs one write and the roll goes on meanwhile. What
// still waits is written at once when the stage closes, and before the keeper goes.
#include "stage/stagesettings.h"

#include <QThreadPool>
#include <QTimer>

#include <optional>

class SettingsKeeper : public QObject {
public:
    static constexpr int DelayMs = 1000;

    explicit SettingsKeeper(QObject *parent = nullptr);
    ~SettingsKeeper() override;

    void keep(const Stage::Settings &settings);
    // What waits, written now on this thread, after a write already under way.
    void keepNow();

private:
    void writeInTheBackground();

    QTimer m_later;
    std::optional<Stage::Settings> m_waiting;
    QThreadPool m_writer; // one thread: writes land in the order they were asked for
};
