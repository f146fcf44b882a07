#pragma once
// The names a save gives its new file before the rename: ".versidra-" and 16
// random lower-case letters and digits, so that no other user can take them
// beforehand. A save holds a lock on its file while it runs; a file of that
// name left unlocked was left by a save that no longer runs (killed midway),
// and the next save in the folder removes it.
#include <string>

namespace FileWrite::TemporaryNames {

// 16 random lower-case letters and digits (about 82 bits), from the system's source.
std::string randomLetters();

// A new name of that kind.
std::string fresh();

// Locks the open file as a running save's. False only when another process
// holds it (removing it as a leftover this very moment); a file system without
// locks leaves it unlocked, and then no save takes it for a leftover.
bool hold(int fd);

// Removes the leftovers in the open folder: regular files of exactly that name
// that the user owns and no save holds. Nothing else is touched, nor opened:
// other users' names are passed over at a look.
void removeLeftovers(int folder);

} // namespace FileWrite::TemporaryNames
