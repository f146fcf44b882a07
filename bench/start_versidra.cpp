// Versidra's own run, exactly as the program makes it, with the watch added.
#include "firstpaint.h"

#include "app/application.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FirstPaint::Watch watch;
    return Application::run();
}
