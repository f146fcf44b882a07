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

} // namespace FileName
