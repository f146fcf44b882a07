#pragma once
// The application object's part that is ours: it makes the three windows,
// the two made at start-up in this order, the about box when it is first
// asked for (desktop/programinfo.h, with the title and the help file name).
#include "desktop/programinfo.h"
#include "stage/stagestart.h"

#include <string>

namespace Application {

// The style and quitting rules that every window relies on.
void initialise();

// LSheet (the main window), then RegSheet, both hidden; then the rules
// between them and the one application-wide event filter.
void createWindows();

// Start-up before the run: the title "Versidra", the help file name
// "versidra.hlp", then the windows.
void startUp();

// The whole run inside an existing QApplication: initialise, start up, show
// the main window, open the stage when the command line asked for it, load
// the catalogue file when one is named (as Load does with the name chosen in
// its dialog), then offer back what saves that did not finish left, run the
// message loop until the window closes, destroy the windows. The catalogue's name is the file system's bytes, used as they are.
// The exit code is always 0.
int run(const std::string &catalogue = std::string(), const Stage::StartRequest &stage = {});
void destroyWindows();

} // namespace Application
