#pragma once
// The stage asked for on the command line.
#include "stage/stagesettings.h"

#include <QString>

#include <functional>

class StageWindow;

namespace Stage {

struct StartRequest {
    bool open = false;  // --stage
    QString screen;     // --stage=SCREEN; empty: as kept, or chosen
    bool mirrorGiven = false;
    Mirror mirror = Mirror::None; // --mirror=MODE
};

// An unknown screen ends the program as a wrong command line does: the
// screen named and those there are on standard error, exit status 2.
void checkStartRequest(const StartRequest &request);
// Opens the stage, which stage() makes, when the command line asked for it;
// what it gave is kept.
void openAtStart(const StartRequest &request, const std::function<StageWindow *()> &stage);

} // namespace Stage
