#pragma once
// What the stage keeps between runs: its screen (by name), mirror, type size
// and pace, its looks (weight, spacing, margins, colours, alignment, the
// reading line's height), the count-in and whether the time shows, each
// song's own pace and type size, and the band view, in the settings file. Whatever is missing or makes no sense reads
// as the default; so does a file that is no settings file (stage/settingsfile.h),
// and nothing is written over that.
#include "core/bandaddress.h"
#include "core/songmemory.h"

#include <QColor>
#include <QString>

namespace Stage {

enum class Mirror { None, Horizontal, Vertical, Both };

// "none", "horizontal", "vertical", "both"; the word's mirror, or false for any other word.
QString mirrorName(Mirror mirror);
bool mirrorFromName(const QString &name, Mirror *mirror);
Mirror nextMirror(Mirror mirror);

enum class Colours { WhiteOnBlack, YellowOnBlack, BlackOnWhite, GreenOnBlack };
// "white on black", "yellow on black", "black on white", "green on black"; as above for the words.
QString coloursName(Colours colours);
bool coloursFromName(const QString &name, Colours *colours);
// The type's colour and the ground's.
QColor ink(Colours colours);
QColor paper(Colours colours);
// Whether the ground is the light one: what is drawn over it darkens instead of lightening.
bool lightPaper(Colours colours);

// Where the reading line stands, down the stage's height: 1/4, 1/3, 2/5 or 1/2.
enum class ReadingHeight { Quarter, Third, TwoFifths, Half };
QString readingHeightName(ReadingHeight height);
bool readingHeightFromName(const QString &name, ReadingHeight *height);
double readingFraction(ReadingHeight height);

struct Settings {
    static constexpr int MinLines = 4, MaxLines = 30, DefaultLines = 9;
    static constexpr int MaxMargins = 25;
    static constexpr double MinSpacing = 1.0, MaxSpacing = 2.0;

    QString screen;     // empty: none kept
    Mirror mirror = Mirror::None;
    int lines = DefaultLines; // the type size: lines on the stage's height
    int pace = 20;      // lines per minute
    bool bold = false;  // the type's weight
    double spacing = 1.0; // the row's height over the type's, as a share of the usual: 1.0 to 2.0
    int margins = 5;    // each side margin, per cent of the stage's width: 0 to 25
    Colours colours = Colours::WhiteOnBlack;
    bool centred = false; // each line from its own direction's start, or centred
    ReadingHeight reading = ReadingHeight::Third;
    int countIn = 0;    // seconds counted down before the roll starts: 0 (off), 3, 5 or 10
    bool timeShown = false; // the roll's time and progress in a corner
    SongMemory songs;   // each song's own pace and type size
    // The band view: whether it runs, and where it listens (an empty address: every one of the machine).
    bool band = false;
    QString bandAddress;
    int bandPort = BandAddress::DefaultPort;

    static Settings load();
    void save() const;
};

} // namespace Stage
