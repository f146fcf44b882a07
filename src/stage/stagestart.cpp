// The stage asked for on the command line: checked before any window is
// made, opened once the main window shows.
#include "stage/stagestart.h"

#include "stage/stagescreen.h"
#include "stage/stagewindow.h"

#include "core/text.h"

#include <cstdio>
#include <cstdlib>

namespace Stage {

void checkStartRequest(const StartRequest &request)
{
    if (request.open && !request.screen.isEmpty() && !screenNamed(request.screen)) {
        std::fprintf(stderr, "versidra: there is no screen %s; the screens are: %s\n",
                     Text::escaped(request.screen.toStdString()).c_str(), Text::escaped(screenList().toStdString()).c_str());
        std::exit(2);
    }
}

void openAtStart(const StartRequest &request, const std::function<StageWindow *()> &stage)
{
    Settings settings = Settings::load();
    // The band view kept on starts with the program; the stage, which it follows, is made for it.
    if (!request.open && !request.mirrorGiven && !request.bandGiven) {
        if (settings.band)
            stage();
        return;
    }
    if (request.mirrorGiven)
        settings.mirror = request.mirror;
    if (request.bandGiven) {
        settings.band = true;
        settings.bandAddress = request.bandAddress;
        settings.bandPort = request.bandPort;
    }
    if (!request.screen.isEmpty())
        settings.screen = screenNamed(request.screen)->name();
    settings.save();
    if (request.open)
        stage()->open(settings.screen);
    else if (settings.band)
        stage();
}

} // namespace Stage
