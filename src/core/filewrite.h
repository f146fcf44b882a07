#pragma once
// Replacing a file without ever losing the old one: the bytes go to a new
// file beside it, which takes the old file's place only once every byte is
// on the disk; it keeps the old file's owner, group, mode, ACL and extended
// attributes. In a folder that takes no new file, for a file with more than
// one name, one mounted into place, or where the new file could not keep what
// the old one had (another user's file, say), the bytes are written over the
// old ones, a synced copy of which is kept first (see KeptCopies) and put back
// on a failure. Either way a failed save leaves the old file exactly as it
// was, or says where its old bytes are. The new file's short name is
// unpredictable, and a save removes what killed saves of the user's left in
// the folder.
#include <string>

namespace FileWrite {

namespace KeptCopies {
struct Copy;
}

// A symbolic link is written through to the file it names (created if
// missing); the link stays. In a sticky folder that everyone may write, only
// a link of the user's or of the folder's owner is followed, wherever it
// stands in the path; there a file of another user's is written only when
// the folder's owner owns it and it has no other name. Throws "Cannot create
// file %s" when the file cannot be made or replaced: a file the user may not
// write (for root: one without any write bit; folders likewise), a new file
// in a folder the user may not write, a link loop or one not followed, no
// such folder, no ordinary file by that name (a folder, a named pipe), or
// (naming the copy) no room to keep the old bytes before writing in place.
// Throws "Stream write error" when the disk takes fewer bytes than written or
// cannot confirm them (a failing sync); "Stream write error. The file as it
// was is kept in %s" when, written in place, the old bytes could not be put
// back either. A save that wrote the file removes the copies that saves of it
// which did not finish left.
void replace(const std::string &path, const std::string &bytes);

// Puts back the file as the copy kept it, byte for byte, as a save does (in
// place where a save would write in place); the copy goes. Throws as replace.
void putBack(const KeptCopies::Copy &copy);

} // namespace FileWrite
