#pragma once
// The two ways FileWrite::replace puts the bytes on the disk. Neither throws:
// replace turns the outcome into the program's message.
#include <string>
#include <sys/stat.h>

namespace FileWrite {

// InPlace: a new file cannot stand in for the old one; write over it instead.
enum class Outcome { Written, CannotCreate, WriteError, InPlace };

// A complete new file, written unnamed in target's folder, then put in place
// of target, the folder synced after. It takes old's permissions, owner,
// group and extended attributes (its ACL among them); InPlace, with nothing
// changed, when it may not have them or target cannot be renamed over (a file
// mounted into place). Without old it is a new file by the umask.
Outcome writeNewFile(const std::string &folder, const std::string &target, const std::string &bytes,
                     const struct stat *old);

// The bytes written over the existing file, for a folder that takes no new
// file, a file with more than one name, or one a new file could not stand in
// for; if that fails, the old bytes are put back.
Outcome writeInPlace(const std::string &target, const std::string &bytes);

} // namespace FileWrite
