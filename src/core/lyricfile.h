#pragma once
// Lyric files: plain text of at most 32758 bytes, read up to the first NUL,
// with every line break made CR LF and every other byte kept.
#include "core/error.h"

#include <string>
#include <string_view>

namespace LyricFile {

inline constexpr long MaxSize = 32758;

// The file could not be opened: Show reports it in a box of its own.
class CannotOpen : public VersidraError {
public:
    explicit CannotOpen(const std::string &path) : VersidraError("Cannot open file ", path) {}
};

// Throws CannotOpen (also for a read that fails part-way), or "Text greater than 32K" for a file over 32758 bytes.
std::string read(const std::string &path);

// Cut at the first NUL; CR LF, a lone CR and a lone LF each become CR LF.
std::string padText(std::string_view bytes);

} // namespace LyricFile
