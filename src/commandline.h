#pragma once
// The command line: at most one catalogue file to load at start, and the
// options -h/--help, --help-all and -v/--version. Read once the application
// object has taken Qt's own options (-platform, -style, -session...) out of
// argv, and before any window is made.
#include <QString>

namespace CommandLine {

// --help, --help-all and --version print to standard output and end the
// program with 0; an unknown option, more than one file or an empty file name
// prints the usage line to standard error and ends it with 2. Otherwise returns
// the catalogue file to load, as an absolute name (the registration sheet's
// browser moves the current folder), or an empty string when none is given.
QString read(int argc, char *argv[]);

} // namespace CommandLine
