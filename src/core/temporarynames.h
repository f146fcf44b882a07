#pragma once
// The names a save gives its new file before the rename: ".versidra-", 10
// random lower-case letters and digits, so that no other user can take them
// beforehand, and a tag of 6 more made from those with a key only the user
// has (kept in the state folder), so that the user's saves can tell their
// own names from anyone else's by the name alone. A save holds a lock on its
// file while it runs; a file of the user's name left unlocked was left by a
// save that no longer runs (killed midway), and the next save in the folder
// removes it. Other users' names, however many, cost a save no more than as
// many names of any other kind: it never looks at them.
#include <string>

namespace FileWrite::TemporaryNames {

// Random lower-case letters and digits, from the system's source.
std::string randomLetters(std::size_t count);

// A new name of that kind. Without a state folder to keep the key in, its
// tag is random: no save takes it for its own.
std::string fresh();

// Locks the open file as a running save's. False only when another process
// holds it (removing it as a leftover this very moment); a file system without
// locks leaves it unlocked, and then no save takes it for a leftover.
bool hold(int fd);

// Removes the leftovers in the open folder: regular files of the user's own
// names that the user owns and no save holds. Nothing else is touched,
// opened, or even looked at.
void removeLeftovers(int folder);

} // namespace FileWrite::TemporaryNames
