// Start-up: read the command line, name the program and its help, create the
// three windows, load the catalogue named on the command line, run, end with 0.
#include "application.h"
#include "commandline.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // First, with no Qt object: the help and a wrong command line need no display.
    CommandLine::Start start = CommandLine::read(argc, argv);
    // Qt gets only its own options, so that a file named after "--" is never taken for one.
    int qtArgc = int(start.qtArguments.size()) - 1;
    QApplication app(qtArgc, start.qtArguments.data());
    Stage::setStartRequest(start.stage);
    return Application::run(start.catalogue);
}
