#pragma once
// What the stage keeps between runs: its screen (by name), mirror, type size
// and pace, each song's own pace and type size, and the band view, in the settings file. Whatever is missing or makes no sense reads
// as the default; so does a file that is no settings file (stage/settingsfile.h),
// and nothing is written over that.
#include "core/bandaddress.h"
#include "core/songmemory.h"

#include <QString>

namespace Stage {

enum class Mirror { None, Horizontal, Vertical, Both };

// "none", "horizontal", "vertical", "both"; the word's mirror, or false for any other word.
QString mirrorName(Mirror mirror);
bool mirrorFromName(const QString &name, Mirror *mirror);
Mirror nextMirror(Mirror mirror);

struct Settings {
    static constexpr int MinLines = 4, MaxLines = 30, DefaultLines = 9;

    QString screen;     // empty: none kept
    Mirror mirror = Mirror::None;
    int lines = DefaultLines; // the type size: lines on the stage's height
    int pace = 20;      // lines per minute
    SongMemory songs;   // each song's own pace and type size
    // The band view: whether it runs, and where it listens (an empty address: every one of the machine).
    bool band = false;
    QString bandAddress;
    int bandPort = BandAddress::DefaultPort;

    static Settings load();
    void save() const;
};

} // namespace Stage
