#pragma once
// The command line, read before any Qt object is made, so that the help, the
// version and a wrong command line need no display: the program's options,
// Qt's own (-platform, -style, -reverse...) up to "--", and at most one
// catalogue file. Every option is listed in one table in commandline.cpp.
#include "stage/stagestart.h"

#include <string>
#include <vector>

namespace CommandLine {

struct Start {
    // The catalogue file to load at start: the bytes given, made absolute and
    // clean (the registration sheet's browser moves the current folder);
    // empty when none is given.
    std::string catalogue;
    // The program's name and Qt's own options with their values, ended by a
    // null pointer: QApplication's argv. What follows "--" is never in it.
    std::vector<char *> qtArguments;
    // --stage[=SCREEN] and --mirror=MODE; the screen is checked once Qt lists the screens.
    Stage::StartRequest stage;
};

// --help, --help-all and --version print to standard output and end the
// program with 0. A wrong command line (an unknown option, a missing or
// unwanted value, more than one file, an empty file name) says what is wrong
// and prints the usage line to standard error, then ends the program with 2.
// When the help or the version cannot be written (a full disk, a closed
// output), that is said on standard error and the program ends with 1.
Start read(int argc, char *argv[]);

} // namespace CommandLine
