#pragma once
// File names as the system's bytes.
#include <string>
#include <string_view>

namespace FileName {

// The name made absolute against `folder` (itself absolute) and clean: no
// empty, "." or ".." parts and no trailing "/", with ".." taken away by
// name, as a shell's logical path does (`sub/../a.ldb` in /home/u is
// /home/u/a.ldb). The bytes of every part stay as they are.
std::string absoluteClean(std::string_view name, std::string_view folder);

// The folder that holds the file an absolute name names: "/srv/a.ldb" is in
// "/srv", "/a.ldb" in "/".
std::string folderOf(std::string_view name);

// A file name as a catalogue's record holds it, made one the system opens the
// same from any current folder: a relative name is taken from folder (the
// catalogue's own); an absolute or empty name stays as it is. Nothing is
// cleaned away, so links and ".." mean what they mean to the system.
std::string fromFolder(std::string_view name, std::string_view folder);

} // namespace FileName
