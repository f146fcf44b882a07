#include "commandline.h"

#include "version.h"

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

    QCommandLineParser parser;
    parser.setApplicationDescription("Keep a catalogue of songs and roll their lyrics up the screen.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument("FILE", "A catalogue file (.ldb) to load at start.", "[FILE]");

    // Parsed before Qt's own handling, which ends a wrong command line with 1, not 2.
    const bool parsed = parser.parse(arguments);
    const QStringList files = parser.positionalArguments();
    if (!parsed || files.size() > 1 || files.contains(QString())) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.helpText().section('\n', 0, 0)));
        std::exit(2);
    }
    if (parser.isSet("version")) {
        std::printf("Versidra %s\n", VERSIDRA_VERSION);
        std::exit(0);
    }
    parser.process(arguments); // --help and --help-all: Qt prints them and ends the program with 0

    if (files.isEmpty())
        return QString();
    return QDir::current().absoluteFilePath(files.first());
}

} // namespace CommandLine
