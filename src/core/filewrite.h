#pragma once
// Replacing a file without ever losing the old one: the bytes go to a new
// file beside it, which takes the old file's place only once every byte is
// on the disk. On any failure the old file is exactly as it was.
#include <string>

namespace FileWrite {

// Throws "Cannot create file %s" when the file cannot be made or replaced
// (also an existing file without any write permission bit, or a folder
// without one, whoever runs the program), and "Stream write error" when the
// disk takes fewer bytes than written.
void replace(const std::string &path, const std::string &bytes);

} // namespace FileWrite
