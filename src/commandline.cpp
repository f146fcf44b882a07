#include "commandline.h"

#include "version.h"
#include "stage/stagestart.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace CommandLine {

QString read(int argc, char *argv[])
{
    // Decoded as Qt decodes every file name, so that encoding it again gives
    // back its bytes; a name that is not valid text is refused when it is loaded.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    // --stage takes an optional value, which the parser cannot: taken out here, before "--".
    Stage::StartRequest stage;
    bool noScreenNamed = false; // "--stage=" with nothing after it
    for (qsizetype i = 1; i < arguments.size() && arguments[i] != "--";) {
        if (arguments[i] == "--stage" || arguments[i].startsWith("--stage=")) {
            stage.open = true;
            noScreenNamed = noScreenNamed || arguments[i] == "--stage=";
            stage.screen = arguments.takeAt(i).section('=', 1);
        } else {
            ++i;
        }
    }

    QCommandLineParser parser;
    parser.setApplicationDescription("Keep a catalogue of songs and roll their lyrics up the screen.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({"stage", "Open the stage at start, full screen; --stage=SCREEN on that screen "
                               "(a number from 1, or a name such as HDMI-1)."});
    parser.addOption({"mirror", "Mirror the stage for prompter glass: none, horizontal, vertical or both.", "MODE"});
    parser.addPositionalArgument("FILE", "A catalogue file (.ldb) to load at start.", "[FILE]");

    // Parsed before Qt's own handling, which ends a wrong command line with 1, not 2.
    const bool parsed = parser.parse(arguments);
    const QStringList files = parser.positionalArguments();
    const bool mirrorKnown = !parser.isSet("mirror") || Stage::mirrorFromName(parser.value("mirror"), &stage.mirror);
    if (!parsed || files.size() > 1 || files.contains(QString()) || !mirrorKnown || noScreenNamed) {
        if (parsed && !mirrorKnown)
            std::fprintf(stderr, "versidra: unknown mirror %s; it is none, horizontal, vertical or both\n",
                         qPrintable(parser.value("mirror")));
        std::fprintf(stderr, "%s\n", qPrintable(parser.helpText().section('\n', 0, 0)));
        std::exit(2);
    }
    if (parser.isSet("version")) {
        std::printf("Versidra %s\n", VERSIDRA_VERSION);
        std::exit(0);
    }
    parser.process(arguments); // --help and --help-all: Qt prints them and ends the program with 0
    stage.mirrorGiven = parser.isSet("mirror");
    Stage::setStartRequest(stage);

    if (files.isEmpty())
        return QString();
    return QDir::current().absoluteFilePath(files.first());
}

} // namespace CommandLine
