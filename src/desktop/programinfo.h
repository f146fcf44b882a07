#pragma once
// The application object's part that the windows use: the program's title,
// its help file name and the about box. What makes and runs the windows is
// above them (app/application.h).
#include <QString>

class TAboutBox;

namespace Application {

void setTitle(const QString &title);
QString title();
void setHelpFile(const QString &name);
QString helpFile();

// The about box, made on the first call (start-up's first paint shows nothing
// of it) and kept, with its note and its place, until releaseAboutBox().
TAboutBox *aboutBox();
void releaseAboutBox();

} // namespace Application
