#include "stage/stagesettings.h"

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

const char *const kMirrorNames[] = {"none", "horizontal", "vertical", "both"};

// The settings file, or none when it is not one that may be opened. Only this
// one file: Qt's own search would also open files beside it unlooked at.
std::unique_ptr<QSettings> store()
{
    const QString path =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Versidra/Versidra.conf";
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
    for (int i = 0; i < 4; ++i)
        if (name == kMirrorNames[i]) {
            *mirror = Mirror(i);
            return true;
        }
    return false;
}

Mirror nextMirror(Mirror mirror)
{
    return Mirror((int(mirror) + 1) % 4);
}

Settings Settings::load()
{
    Settings kept;
    const std::unique_ptr<QSettings> s = store();
    if (!s)
        return kept;
    kept.screen = s->value("stage/screen").toString();
    Mirror mirror;
    if (mirrorFromName(s->value("stage/mirror").toString(), &mirror))
        kept.mirror = mirror;
    kept.lines = readInt(*s, "stage/lines", MinLines, MaxLines, DefaultLines);
    kept.pace = readInt(*s, "stage/pace", StageRoll::MinPace, StageRoll::MaxPace, StageRoll::DefaultPace);
    std::vector<SongMemory::Song> songs;
    const int count = std::min<int>(s->beginReadArray("songs"), int(SongMemory::Limit));
    for (int i = 0; i < count; ++i) {
        s->setArrayIndex(i);
        const QByteArray file = s->value("file").toByteArray();
        if (!file.isEmpty())
            songs.push_back({file.toStdString(), readInt(*s, "pace", StageRoll::MinPace, StageRoll::MaxPace, kept.pace),
                             readInt(*s, "lines", MinLines, MaxLines, kept.lines)});
    }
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
    s->setValue("stage/screen", screen);
    s->setValue("stage/mirror", mirrorName(mirror));
    s->setValue("stage/lines", lines);
    s->setValue("stage/pace", pace);
    const std::vector<SongMemory::Song> kept = songs.songs();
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
    s->setValue("band/address", host + ':' + QString::number(bandPort));
}

} // namespace Stage
