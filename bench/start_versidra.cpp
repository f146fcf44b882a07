// Versidra's own run, exactly as the program makes it, with the watch added;
// "--stage" asks for the stage at start as the program's command line does.
#include "firstpaint.h"

#include "application.h"
#include "stage/stagestart.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FirstPaint::Watch watch;
    if (QCoreApplication::arguments().contains("--stage")) {
        Stage::StartRequest request;
        request.open = true;
        Stage::setStartRequest(request);
    }
    return Application::run();
}
