// Start-up: read the command line, name the program and its help, create the
// three windows, load the catalogue named on the command line, run, end with 0.
#include "application.h"
#include "commandline.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv); // takes Qt's own options out of argv
    const QString catalogue = CommandLine::read(argc, argv);
    return Application::run(catalogue);
}
