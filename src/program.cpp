// Start-up: name the program and its help, create the three windows, run, end with 0.
#include "application.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    return Application::run();
}
