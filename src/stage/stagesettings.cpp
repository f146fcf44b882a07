#include "stage/stagesettings.h"

#include "core/stageroll.h"

#include <QSettings>

namespace Stage {

namespace {

const char *const kMirrorNames[] = {"none", "horizontal", "vertical", "both"};

QSettings store()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Versidra", "Versidra");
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
    const QSettings s = store();
    Settings kept;
    kept.screen = s.value("stage/screen").toString();
    Mirror mirror;
    if (mirrorFromName(s.value("stage/mirror").toString(), &mirror))
        kept.mirror = mirror;
    kept.lines = readInt(s, "stage/lines", MinLines, MaxLines, DefaultLines);
    kept.pace = readInt(s, "stage/pace", StageRoll::MinPace, StageRoll::MaxPace, StageRoll::DefaultPace);
    return kept;
}

void Settings::save() const
{
    QSettings s = store();
    s.setValue("stage/screen", screen);
    s.setValue("stage/mirror", mirrorName(mirror));
    s.setValue("stage/lines", lines);
    s.setValue("stage/pace", pace);
}

} // namespace Stage
