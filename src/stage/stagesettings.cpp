/*
 * Turns the stage's choices into text and back, and keeps them in one INI file between runs.
 * Settings::load starts from the defaults and takes over what the file holds where it is
 * acceptable, so a bad entry does not spoil the others. Settings::save writes the same keys in the
 * same wording. Both reach the file through store(), which may give none: load then returns the
 * defaults and save writes nothing.
 */
#include "stage/stagesettings.h"

#include "core/countin.h"
#include "core/bandaddress.h"
#include "core/settingsfile.h"
#include "core/stageroll.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

namespace Stage {

namespace {

// These texts are what the file holds, and their positions are the enums' values: a reordered
// table would change the meaning of saved settings, and a reworded text would no longer be
// recognised in them.
const char *const kMirrorNames[] = {"none", "horizontal", "vertical", "both"};
const char *const kColoursNames[] = {"white on black", "yellow on black", "black on white", "green on black"};
const char *const kReadingNames[] = {"1/4", "1/3", "2/5", "1/2"};

// The index of name among names, or -1.
template <std::size_t N> int indexOf(const char *const (&names)[N], const QString &name)
{
    // The match is exact, case included; a missing key arrives here as an empty string and matches
    // no name.
    for (std::size_t i = 0; i < N; ++i)
        if (name == QLatin1String(names[i]))
            return int(i);
    return -1;
}

// The enum's value named among names, in the enum's order; false, and value left, for any other name.
template <typename T, std::size_t N> bool fromName(const char *const (&names)[N], const QString &name, T *value)
{
    const int i = indexOf(names, name);
    if (i >= 0)
        *value = T(i);
    return i >= 0;
}

// The settings file, or none when it is not one that may be opened. Only this
// one file: Qt's own search would also open files beside it unlooked at.
std::unique_ptr<QSettings> store()
{
    const QString path =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Versidra/Versidra.conf";
    // Checked before QSettings is made, since that reads the file at its path.
    const SettingsFileCheck check = checkSettingsFile(QFile::encodeName(path).toStdString());
    if (!check.setAsideAs.empty())
        std::fprintf(stderr, "versidra: %s is larger than 1 MiB: set aside as %s; the stage starts from its defaults\n",
                     QFile::encodeName(path).constData(), check.setAsideAs.c_str());
    if (!check.usable)
        return nullptr;
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

// A whole number within [min, max], or fallback.
int readInt(const QSettings &s, const char *key, int min, int max, int fallback)
{
    bool ok = false;
    // Out of range means fallback, not the nearest bound: with 1 to 10 allowed, 12 gives the
    // fallback and not 10.
    const int value = s.value(key).toString().toInt(&ok);
    return ok && value >= min && value <= max ? value : fallback;
}

} // namespace

QString mirrorName(Mirror mirror)
{
    return kMirrorNames[int(mirror)];
}

bool mirrorFromName(const QString &name, Mirror *mirror)
{
    return fromName(kMirrorNames, name, mirror);
}

QString coloursName(Colours colours)
{
    return kColoursNames[int(colours)];
}

bool coloursFromName(const QString &name, Colours *colours)
{
    return fromName(kColoursNames, name, colours);
}

QColor ink(Colours colours)
{
    // There is no default label, so a compiler that checks switches over enums can point out a
    // colour added later and not handled here.
    switch (colours) {
    case Colours::YellowOnBlack: return QColor(255, 230, 0);
    case Colours::BlackOnWhite: return Qt::black;
    case Colours::GreenOnBlack: return QColor(0, 230, 64);
    case Colours::WhiteOnBlack: break;
    }
    return Qt::white;
}

QColor paper(Colours colours)
{
    return lightPaper(colours) ? Qt::white : Qt::black;
}

bool lightPaper(Colours colours)
{
    // The picture also chooses by this whether the reading line darkens or lightens the ground, so
    // it has to agree with what paper() returns.
    return colours == Colours::BlackOnWhite;
}

QString readingHeightName(ReadingHeight height)
{
    return kReadingNames[int(height)];
}

bool readingHeightFromName(const QString &name, ReadingHeight *height)
{
    return fromName(kReadingNames, name, height);
}

double readingFraction(ReadingHeight height)
{
    // Each share has to match its text in kReadingNames; on a stage 900 pixels high, Quarter puts
    // the reading line at 225.
    switch (height) {
    case ReadingHeight::Quarter: return 1 / 4.0;
    case ReadingHeight::TwoFifths: return 2 / 5.0;
    case ReadingHeight::Half: return 1 / 2.0;
    case ReadingHeight::Third: break;
    }
    return 1 / 3.0;
}

Mirror nextMirror(Mirror mirror)
{
    // The remainder brings the last mirror back to the first: 3 + 1 = 4, and 4 % 4 = 0. The 4 goes
    // with the number of names in kMirrorNames.
    return Mirror((int(mirror) + 1) % 4);
}

Settings Settings::load()
{
    Settings kept;
    const std::unique_ptr<QSettings> s = store();
    if (!s)
        return kept;
    kept.screen = s->value("stage/screen").toString();
    // Left without a value on purpose: it is read only when the name was recognised and has set
    // it.
    Mirror mirror;
    if (mirrorFromName(s->value("stage/mirror").toString(), &mirror))
        kept.mirror = mirror;
    kept.lines = readInt(*s, "stage/lines", MinLines, MaxLines, DefaultLines);
    kept.pace = readInt(*s, "stage/pace", StageRoll::MinPace, StageRoll::MaxPace, StageRoll::DefaultPace);
    // Any other text, or none, means regular.
    kept.bold = s->value("stage/weight").toString() == "bold";
    bool ok = false;
    const double spacing = s->value("stage/spacing").toString().toDouble(&ok);
    if (ok && spacing >= MinSpacing && spacing <= MaxSpacing)
        kept.spacing = spacing;
    kept.margins = readInt(*s, "stage/margins", 0, MaxMargins, kept.margins);
    Colours colours;
    if (coloursFromName(s->value("stage/colours").toString(), &colours))
        kept.colours = colours;
    kept.centred = s->value("stage/alignment").toString() == "centre";
    ReadingHeight reading;
    if (readingHeightFromName(s->value("stage/reading-line").toString(), &reading))
        kept.reading = reading;
    const int countIn = readInt(*s, "stage/count-in", 0, 10, 0);
    // A number from 0 to 10 that is not one of CountIn's steps becomes 0 too, not the nearest
    // step.
    kept.countIn = CountIn::isStep(countIn) ? countIn : 0;
    kept.timeShown = s->value("stage/time").toString() == "shown";
    std::vector<SongMemory::Song> songs;
    // The file states the array's length itself, so it is capped before the loop trusts it.
    const int count = std::min<int>(s->beginReadArray("songs"), int(SongMemory::Limit));
    for (int i = 0; i < count; ++i) {
        s->setArrayIndex(i);
        const QByteArray file = s->value("file").toByteArray();
        // An entry without a file name is dropped. A song's unusable pace or lines fall back to
        // the stage's own, which is why those are read before the songs.
        if (!file.isEmpty())
            songs.push_back({file.toStdString(), readInt(*s, "pace", StageRoll::MinPace, StageRoll::MaxPace, kept.pace),
                             readInt(*s, "lines", MinLines, MaxLines, kept.lines)});
    }
    // Until the array is ended, keys are looked up inside "songs", and the band's would not be
    // found.
    s->endArray();
    kept.songs.restore(songs);
    kept.band = s->value("band/on").toString() == "true";
    const std::optional<BandAddress> where = BandAddress::parse(s->value("band/address").toString().toStdString());
    if (where) { // else every address, the usual port
        kept.bandAddress = QString::fromStdString(where->address);
        kept.bandPort = where->port;
    }
    return kept;
}

void Settings::save() const
{
    // Nothing kept where something other than a settings file stands: it is not ours to replace.
    const std::unique_ptr<QSettings> s = store();
    if (!s)
        return;
    // Nothing is checked for range here; load does that when it reads. QSettings writes what is
    // pending at the latest when s is destroyed on return.
    s->setValue("stage/screen", screen);
    s->setValue("stage/mirror", mirrorName(mirror));
    s->setValue("stage/lines", lines);
    s->setValue("stage/pace", pace);
    s->setValue("stage/weight", bold ? "bold" : "regular");
    s->setValue("stage/spacing", QString::number(spacing, 'f', 1));
    s->setValue("stage/margins", margins);
    s->setValue("stage/colours", coloursName(colours));
    s->setValue("stage/alignment", centred ? "centre" : "start");
    s->setValue("stage/reading-line", readingHeightName(reading));
    s->setValue("stage/count-in", countIn);
    s->setValue("stage/time", timeShown ? "shown" : "hidden");
    const std::vector<SongMemory::Song> kept = songs.songs();
    // The length is written with the array, so after a list shrinks from 5 songs to 3, load stops
    // at 3 even if older entries remain in the file.
    s->beginWriteArray("songs", int(kept.size()));
    for (int i = 0; i < int(kept.size()); ++i) {
        s->setArrayIndex(i);
        s->setValue("file", QByteArray::fromStdString(kept[std::size_t(i)].file)); // a name's bytes, whatever they are
        s->setValue("pace", kept[std::size_t(i)].pace);
        s->setValue("lines", kept[std::size_t(i)].lines);
    }
    s->endArray();
    s->setValue("band/on", band ? "true" : "false");
    // As the command line writes it, brackets around an IPv6 address.
    const QString host = bandAddress.contains(':') ? '[' + bandAddress + ']' : bandAddress;
    // With an empty address only the colon and the port are written, such as ":8080".
    s->setValue("band/address", host + ':' + QString::number(bandPort));
}

} // namespace Stage
