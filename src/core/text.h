#pragma once
// Byte rules for texts: the 255-byte limit and turning stored bytes into
// something a person can read.
#include <string>
#include <string_view>

namespace Text {

inline constexpr std::size_t MaxLength = 255;

// The first `limit` bytes, whatever they are (stored texts are bytes).
std::string cutBytes(std::string_view bytes, std::size_t limit = MaxLength);

// The longest prefix of at most `limit` bytes that does not split a UTF-8
// sequence: for text that a person typed.
std::string cutUtf8(std::string_view utf8, std::size_t limit = MaxLength);

// True when the bytes are valid UTF-8 to their last byte.
bool isValidUtf8(std::string_view bytes);

// Bytes shown to a person, as UTF-8: valid UTF-8 as it is, anything else
// (a character cut short at the end included) read as Windows-1252, so that
// every byte stays.
std::string toDisplay(std::string_view bytes);

// Windows-1252 to UTF-8, for every byte (the five unassigned ones map to C1).
std::string fromWindows1252(std::string_view bytes);

// How bytes were read for showing, so that they can be written back the same.
enum class Encoding { Utf8, Windows1252 };
Encoding encodingOf(std::string_view bytes);

// UTF-8 text as bytes in the given encoding where every character fits,
// otherwise as UTF-8.
std::string encode(std::string_view utf8, Encoding encoding);

// Bytes for a message on a terminal: a line break, an escape or another
// control character shows as \n, \t, \r or \xHH, and a backslash as \\, so
// that a value given on the command line cannot break the message's line or
// drive the terminal. Every other byte stays.
std::string escaped(std::string_view bytes);

} // namespace Text
