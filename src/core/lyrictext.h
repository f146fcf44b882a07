#pragma once
// A lyric's text as the pad shows it, and back to the file's bytes. The
// bytes are shown as UTF-8 when they are valid UTF-8 to their last byte,
// otherwise as Windows-1252; a UTF-8 byte-order mark is kept aside, not
// shown, and written back. Unchanged text gives back the very bytes it came from.
#include "core/text.h"

#include <string>
#include <string_view>

namespace LyricText {

struct Decoded {
    std::string text; // UTF-8, without the byte-order mark
    Text::Encoding encoding = Text::Encoding::Utf8;
    bool byteOrderMark = false;
};

Decoded decode(std::string_view bytes);

// The text in the encoding it was loaded with where every character fits,
// otherwise UTF-8; the byte-order mark goes back in front of UTF-8 text.
std::string encode(std::string_view utf8, Text::Encoding encoding, bool byteOrderMark);

// Lines of a text whose breaks are all CR LF, as the pad shows it; a break at
// the very end opens no further line, so "" has 0 lines and "a" and "a\r\n"
// have 1. A UTF-8 byte-order mark is not shown and makes no line.
int lineCount(std::string_view text);

} // namespace LyricText
