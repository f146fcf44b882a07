// Start-up: name the program and its help, create the three windows, run, end with 0.
#include "application.h"
#include "lyricpad.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName("io.github.versidra.Versidra");
    Application::initialise();
    Application::startUp();
    LSheet->show();
    app.exec();
    Application::destroyWindows();
    return 0;
}
