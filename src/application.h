#pragma once
// The application object's part that is ours: its title, its help file name
// and the three windows: the two made at start-up in this order, the about box
// when it is first asked for.
#include <QString>

#include <string>

class TLSheet;
class TRegSheet;
class TAboutBox;

extern TLSheet *LSheet;
extern TRegSheet *RegSheet;

namespace Application {

// The style and quitting rules that every window relies on.
void initialise();

void setTitle(const QString &title);
QString title();
void setHelpFile(const QString &name);
QString helpFile();

// LSheet (the main window), then RegSheet; both hidden.
void createWindows();

// The about box, made on the first call (start-up's first paint shows nothing
// of it) and kept, with its note and its place, until the windows go.
TAboutBox *aboutBox();

// Start-up before the run: the title "Versidra", the help file name
// "versidra.hlp", then the windows.
void startUp();

// The whole run inside an existing QApplication: initialise, start up, show
// the main window, load the catalogue file when one is named (as Load does
// with the name chosen in its dialog), then offer back what saves that did
// not finish left, run the message loop until the window closes, destroy the
// windows. The catalogue's name is the file system's
// bytes, used as they are. The exit code is always 0.
int run(const std::string &catalogue = std::string());
void destroyWindows();

} // namespace Application
