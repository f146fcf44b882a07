#include "core/lyrictext.h"

namespace LyricText {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A UTF-8 text's byte-order mark, which is not shown; in a Windows-1252 text the
// same bytes are three characters of it.
bool startsWithMark(std::string_view bytes, Text::Encoding encoding)
{
    return encoding == Text::Encoding::Utf8 && bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark;
}

} // namespace

Decoded decode(std::string_view bytes)
{
    Decoded decoded;
    decoded.encoding = Text::encodingOf(bytes);
    if (startsWithMark(bytes, decoded.encoding)) {
        decoded.byteOrderMark = true;
        bytes.remove_prefix(kByteOrderMark.size());
    }
    decoded.text = Text::toDisplay(bytes);
    return decoded;
}

std::string encode(std::string_view utf8, Text::Encoding encoding, bool byteOrderMark)
{
    if (encoding == Text::Encoding::Utf8 && byteOrderMark)
        return std::string(kByteOrderMark) + std::string(utf8);
    return Text::encode(utf8, encoding);
}

int lineCount(std::string_view text)
{
    if (startsWithMark(text, Text::encodingOf(text))) // shown as nothing: a text of only the mark is empty
        text.remove_prefix(kByteOrderMark.size());
    if (text.empty())
        return 0;
    int breaks = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n", at + 2))
        ++breaks;
    const bool endsWithBreak = text.size() >= 2 && text.substr(text.size() - 2) == "\r\n";
    return endsWithBreak ? breaks : breaks + 1;
}

} // namespace LyricText
