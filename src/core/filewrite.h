#pragma once
// Replacing a file without ever losing the old one: the bytes go to a new
// file beside it, which takes the old file's place only once every byte is
// on the disk. In a folder that takes no new file, or where the new file could
// not keep the old one's owner and group (another user's file), the bytes are
// written over the old ones and put back on a failure. Either way a failed
// save leaves the old file exactly as it was.
#include <string>

namespace FileWrite {

// A symbolic link is written through to the file it names (created if
// missing); the link stays. Throws "Cannot create file %s" when the file
// cannot be made or replaced: a file the user may not write (for root: one
// without any write bit; folders likewise), a new file in a folder the user
// may not write, a link loop, no such folder, or no ordinary file by that
// name. Throws "Stream write error" when the disk takes fewer bytes than
// written.
void replace(const std::string &path, const std::string &bytes);

} // namespace FileWrite
