// Versidra's own start-up steps, as the program runs them, with the watch added.
#include "firstpaint.h"

#include "application.h"
#include "lyricpad.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FirstPaint::Watch watch;
    Application::initialise();
    Application::startUp();
    LSheet->show();
    app.exec();
    Application::destroyWindows();
    return 0;
}
