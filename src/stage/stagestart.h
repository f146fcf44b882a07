#pragma once
// The stage asked for on the command line.
#include "core/bandaddress.h"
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
    bool bandGiven = false; // --band[=[ADDRESS:]PORT]: the band view on, there
    QString bandAddress;
    int bandPort = BandAddress::DefaultPort;
};

// An unknown screen ends the program as a wrong command line does: the
// screen named and those there are on standard error, exit status 2.
void checkStartRequest(const StartRequest &request);
// Opens the stage, which stage() makes, when the command line asked for it;
// what it gave is kept (the band view too, which the stage starts once it is given one).
void openAtStart(const StartRequest &request, const std::function<StageWindow *()> &stage);

} // namespace Stage
