#include "application.h"

#include "about.h"
#include "handler.h"
#include "lyric2.h"
#include "lyricpad.h"
#include "minimisetogether.h"
#include "stage/stagestart.h"
#include "unfinishedsave.h"

#include <QApplication>
#include <QStyleFactory>

TLSheet *LSheet = nullptr;
TRegSheet *RegSheet = nullptr;

namespace {
QString g_helpFile;
TAboutBox *g_aboutBox = nullptr;
}

namespace Application {

void initialise()
{
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    // Only the main window ends the program, also while the sheet is open.
    QApplication::setQuitOnLastWindowClosed(false);
}

void setTitle(const QString &title)
{
    QCoreApplication::setApplicationName(title);
}

QString title()
{
    return QCoreApplication::applicationName();
}

void setHelpFile(const QString &name)
{
    g_helpFile = name;
}

QString helpFile()
{
    return g_helpFile;
}

void createWindows()
{
    LSheet = new TLSheet;
    RegSheet = new TRegSheet;
    new MinimiseTogether(LSheet, RegSheet);
    Stage::installKey(LSheet, RegSheet);
}

TAboutBox *aboutBox()
{
    if (!g_aboutBox)
        g_aboutBox = new TAboutBox;
    return g_aboutBox;
}

void startUp()
{
    setTitle("Versidra");
    setHelpFile("versidra.hlp");
    createWindows();
}

int run(const std::string &catalogue)
{
    QGuiApplication::setDesktopFileName("io.github.versidra.Versidra");
    initialise();
    Stage::checkStartRequest();
    startUp();
    LSheet->show();
    Stage::openAtStart(LSheet);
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
    delete g_aboutBox;
    delete RegSheet;
    delete LSheet;
    g_aboutBox = nullptr;
    RegSheet = nullptr;
    LSheet = nullptr;
}

} // namespace Application
