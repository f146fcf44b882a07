// Start-up: read the command line, name the program and its help, create the
// three windows, load the catalogue named on the command line, run, end with 0.
#include "app/application.h"
#include "app/commandline.h"

#include "core/text.h"

#include <QApplication>
#include <QList>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// While the application object is made, what Qt's platform layer says is held
// back: when it cannot open a display Qt would print a screenful and abort
// with a core dump; the program says why in one line and ends with 1 instead.
QtMessageHandler g_passOn = nullptr;
QList<std::pair<QtMsgType, QString>> g_platformSaid;

void holdPlatformMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const bool platform = context.category && QByteArrayView(context.category).startsWith("qt.qpa");
    if (type == QtFatalMsg) {
        const QString why = !g_platformSaid.isEmpty() ? g_platformSaid.first().second : message.section('\n', 0, 0);
        std::fprintf(stderr, "versidra: cannot open a window: %s\n",
                     Text::escaped(why.trimmed().toStdString()).c_str());
        std::_Exit(1);
    }
    if (platform)
        g_platformSaid.append({type, message});
    else
        g_passOn(type, context, message);
}

} // namespace

int main(int argc, char *argv[])
{
    // First, with no Qt object: the help and a wrong command line need no display.
    CommandLine::Start start = CommandLine::read(argc, argv);
    // Qt gets only its own options, so that a file named after "--" is never taken for one.
    int qtArgc = int(start.qtArguments.size()) - 1;
    g_passOn = qInstallMessageHandler(holdPlatformMessages);
    QApplication app(qtArgc, start.qtArguments.data());
    qInstallMessageHandler(g_passOn);
    for (const auto &[type, message] : std::as_const(g_platformSaid))
        g_passOn(type, QMessageLogContext("", 0, "", "qt.qpa"), message);
    return Application::run(start.catalogue, start.stage);
}
