// Start-up: name the program and its help, create the three windows, run.
#include "application.h"
#include "lyricpad.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName("io.github.versidra.Versidra");
    Application::initialise();
    Application::setTitle("Versidra");
    Application::setHelpFile("versidra.hlp");
    Application::createWindows();
    LSheet->show();
    app.exec();
    Application::destroyWindows();
    return 0;
}
