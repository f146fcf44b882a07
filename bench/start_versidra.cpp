// Versidra's own run, exactly as the program makes it, with the watch added;
// "--stage" asks for the stage at start as the program's command line does.
#include "firstpaint.h"

#include "app/application.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FirstPaint::Watch watch;
    Stage::StartRequest stage;
    stage.open = QCoreApplication::arguments().contains("--stage");
    return Application::run(std::string(), stage);
}
