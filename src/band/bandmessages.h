#pragma once
// The live connection's messages: what the band's pages are told (one JSON object each),
// and the command a leader's page asks for.
#include "stage/stageband.h"

#include <QByteArray>
#include <optional>

namespace BandMessages {
QByteArray hello(bool lead);
// Only what the stage shows leaves the program: the title, the lines, the set's place and the next title.
QByteArray song(const StageBand::Song &song);
QByteArray place(const StageBand::Place &place);
// The command of a leader's message; none for anything else.
std::optional<StageBand::Command> command(const QByteArray &message);
}
