#pragma once
// The two ways FileWrite::replace puts the bytes on the disk. Neither throws:
// replace turns the outcome into the program's message.
#include <string>
#include <sys/stat.h>

namespace FileWrite {

class FilePlace;

// InPlace: a new file cannot stand in for the old one; write over it instead.
// CopyNotMade: the old bytes could not be kept before writing over them, so
// nothing was written. WriteErrorCopyKept: the write failed and the old bytes
// could not be put back either; they are in the kept copy.
enum class Outcome { Written, CannotCreate, WriteError, InPlace, CopyNotMade, WriteErrorCopyKept };

// A complete new file, written unnamed in target's folder, then put in place
// of target, the folder synced after. It takes old's permissions, owner,
// group and extended attributes (its ACL among them); InPlace, with nothing
// changed, when it may not have them or target cannot be renamed over (a file
// mounted into place). Without old it is a new file by the umask.
Outcome writeNewFile(const FilePlace &target, const std::string &bytes, const struct stat *old);

// The bytes written over the existing file, for a folder that takes no new
// file, a file with more than one name, or one a new file could not stand in
// for. First a synced copy of the old bytes is kept (see KeptCopies), removed
// once the new bytes are synced; if the write fails, the old bytes are put
// back, and the copy stays only when that fails too. copy names the copy (or
// what could not be made).
Outcome writeInPlace(const FilePlace &target, const std::string &bytes, std::string &copy);

} // namespace FileWrite
