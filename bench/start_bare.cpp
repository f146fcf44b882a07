// The floor: a bare QMainWindow with a menu, shown the plain Qt way.
#include "firstpaint.h"

#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FirstPaint::Watch watch;
    QMainWindow window;
    window.menuBar()->addMenu("&File")->addAction("&Exit");
    window.resize(403, 330);
    window.show();
    return app.exec();
}
