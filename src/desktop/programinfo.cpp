/*
 * Keeps the program's title in Qt's application name, and the help file name and the about box in
 * file-level variables.
 */
#include "desktop/programinfo.h"

#include "widgets/about.h"

#include <QCoreApplication>

namespace {
QString g_helpFile;
TAboutBox *g_aboutBox = nullptr;
} // namespace

namespace Application {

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

TAboutBox *aboutBox()
{
    if (!g_aboutBox)
        g_aboutBox = new TAboutBox;
    return g_aboutBox;
}

void releaseAboutBox()
{
    delete g_aboutBox;
    // The null lets a later aboutBox() make a new box instead of returning the deleted one.
    g_aboutBox = nullptr;
}

} // namespace Application
