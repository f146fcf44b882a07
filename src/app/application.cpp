#include "app/application.h"

#include "band/bandview.h"
#include "desktop/errorboundary.h"
#include "desktop/inputrouting.h"
#include "desktop/minimisetogether.h"
#include "mainwindow/mainwindow.h"
#include "sheet/registrationsheet.h"
#include "mainwindow/unfinishedsave.h"

#include <QApplication>
#include <QStyleFactory>

namespace Application {

void initialise()
{
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    // Only the main window ends the program, also while the sheet is open.
    QApplication::setQuitOnLastWindowClosed(false);
}

void createWindows()
{
    LSheet = new TLSheet;
    // Owned by the main window, which ends the stage before it.
    LSheet->setStageBand(new BandView(LSheet));
    RegSheet = new TRegSheet;
    new MinimiseTogether(LSheet, RegSheet);
    new InputRouting(LSheet->menuKeys(), LSheet);
    LSheet->installStageKey(RegSheet);
}

void startUp()
{
    setTitle("Versidra");
    setHelpFile("versidra.hlp");
    createWindows();
}

int run(const std::string &catalogue, const Stage::StartRequest &stage)
{
    QGuiApplication::setDesktopFileName("io.github.versidra.Versidra");
    initialise();
    Stage::checkStartRequest(stage);
    startUp();
    LSheet->show();
    Stage::openAtStart(stage, [] { return LSheet->stage(); });
    // Once the loop runs, so that a box it shows opens over the shown window;
    // one after the other, so that no box opens inside another's.
    QMetaObject::invokeMethod(
        LSheet,
        [catalogue] {
            if (!catalogue.empty())
                runHandler([&] { LSheet->loadCatalogue(catalogue); });
            runHandler(UnfinishedSave::offerAll);
        },
        Qt::QueuedConnection);
    QApplication::exec();
    destroyWindows();
    return 0;
}

void destroyWindows()
{
    releaseAboutBox();
    delete RegSheet;
    delete LSheet;
    RegSheet = nullptr;
    LSheet = nullptr;
}

} // namespace Application
