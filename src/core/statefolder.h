#pragma once
// The program's folder for what it keeps between runs that is not the
// user's document: $XDG_STATE_HOME/versidra, else ~/.local/state/versidra
// (the XDG base directories). Only the user may enter it.
#include <string>

namespace FileWrite::StateFolder {

// Its name; empty when the user has no home folder. A relative
// XDG_STATE_HOME is passed over, as the XDG rules ask.
std::string path();

// The folder open for reading (and as a place to make files in), made when
// asked with each missing folder above it, for the user alone; -1 when it is
// missing, cannot be made, or is not the user's own. One that others may
// enter is closed to them when it is made use of.
int open(bool make);

} // namespace FileWrite::StateFolder
