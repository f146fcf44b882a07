#pragma once
// The stage asked for on the command line, and the key that opens it.
#include "stage/stagesettings.h"

#include <QString>

class QWidget;
class TLSheet;

namespace Stage {

struct StartRequest {
    bool open = false;  // --stage
    QString screen;     // --stage=SCREEN; empty: as kept, or chosen
    bool mirrorGiven = false;
    Mirror mirror = Mirror::None; // --mirror=MODE
};

void setStartRequest(const StartRequest &request);
// An unknown screen ends the program as a wrong command line does: the
// screen named and those there are on standard error, exit status 2.
void checkStartRequest();
// Opens the stage when the command line asked for it; what it gave is kept.
void openAtStart(TLSheet *sheet);

// F11 in these windows opens the stage and closes it again.
void installKey(TLSheet *sheet, QWidget *otherWindow);

} // namespace Stage
