/*
 * Turns the stage's song and place into compact JSON for the band's pages, and a page's text back
 * into a stage command. Each outgoing object carries a "type" for the receiver to tell them apart
 * by. No state is kept between calls, so the view's thread and the server's may both use these
 * functions.
 */
#include "bandmessages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
QByteArray encoded(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonValue textOrNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}
}

namespace BandMessages {
QByteArray hello(bool lead)
{
    return encoded({{"type", "hello"}, {"role", lead ? "lead" : "follow"}});
}

QByteArray song(const StageBand::Song &song)
{
    // Lines without a title still count as a song, with "" as its title; only when both are empty
    // is the title null.
    const bool shown = !song.title.isEmpty() || !song.lines.isEmpty();
    return encoded({{"type", "song"},
                    {"title", shown ? QJsonValue(song.title) : QJsonValue(QJsonValue::Null)},
                    {"lines", QJsonArray::fromStringList(shown ? song.lines : QStringList())},
                    {"index", song.index},
                    {"count", song.count},
                    {"next", textOrNull(song.next)},
                    {"reading", song.reading}});
}

QByteArray place(const StageBand::Place &place)
{
    return encoded({{"type", "place"},
                    {"line", place.line},
                    {"speed", place.linesPerSecond},
                    {"rolling", place.rolling},
                    {"pace", place.pace}});
}

std::optional<StageBand::Command> command(const QByteArray &message)
{
    static const std::pair<const char *, StageBand::Command> commands[] = {
        {"start", StageBand::Command::StartOrPause}, {"slower", StageBand::Command::Slower},
        {"faster", StageBand::Command::Faster},      {"back", StageBand::Command::PageBack},
        {"on", StageBand::Command::PageOn},          {"previous", StageBand::Command::PreviousSong},
        {"next", StageBand::Command::NextSong},
    };
    // Text that is not JSON, or is no object, gives an empty object here, so it ends at the type
    // check.
    const QJsonObject object = QJsonDocument::fromJson(message).object();
    if (object.value("type") != "lead")
        return std::nullopt;
    const QJsonValue asked = object.value("do");
    // Names match exactly: "faster" gives Faster, "Faster" gives none.
    for (const auto &[name, command] : commands)
        if (asked == name)
            return command;
    return std::nullopt;
}
}
