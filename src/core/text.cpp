/*
 * Tells UTF-8 from Windows-1252 and converts between them, cuts texts to a byte limit and escapes
 * control characters. Everything rests on sequenceLength, which judges one character at a time:
 * bytes valid throughout count as UTF-8, anything else as Windows-1252. encodingOf gives the
 * choice that toDisplay makes, so a caller can later hand it to encode and get bytes of the same
 * kind back.
 */
#include "core/text.h"

#include <cstdint>

namespace Text {

std::string cutBytes(std::string_view bytes, std::size_t limit)
{
    return std::string(bytes.substr(0, limit));
}

std::string cutUtf8(std::string_view utf8, std::size_t limit)
{
    if (utf8.size() <= limit)
        return std::string(utf8);
    // The byte at end is the first one dropped; if it is a continuation byte, the cut falls inside
    // a character. For 61 C3 A9 with limit 2, end steps from A9 back to C3, leaving only 61.
    std::size_t end = limit;
    // Step back over continuation bytes to the start of the cut character.
    while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
        --end;
    return std::string(utf8.substr(0, end));
}

namespace {

// Length of the valid UTF-8 sequence starting at i; 0 when it is invalid or
// cut off by the end of the data.
int sequenceLength(std::string_view s, std::size_t i)
{
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80)
        return 1;
    int len;
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
    // C0 and C1 are left out because they could only begin overlong forms of ASCII.
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F; // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        // The narrowed second byte keeps out overlong forms here, and after F4 code points above
        // U+10FFFF.
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    for (int k = 1; k < len; ++k) {
        if (i + k >= s.size())
            return 0;
        const unsigned char n = b(i + k);
        if (k == 1 ? (n < lo || n > hi) : (n & 0xC0) != 0x80)
            return 0;
    }
    return len;
}

// Writes three bytes at most, so cp must stay below 0x10000; bytes and kHighControls entries do.
// 0xE9 becomes C3 A9.
void appendUtf8(std::string &out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Windows-1252 bytes 0x80..0x9F; the unassigned ones keep their C1 code point.
constexpr std::uint16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

bool isValidUtf8(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        const int len = sequenceLength(bytes, i);
        // Zero has to end the loop here, as i would not move on. Empty input never gets this far
        // and is valid.
        if (len <= 0)
            return false;
        i += static_cast<std::size_t>(len);
    }
    return true;
}

std::string fromWindows1252(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        // Outside 0x80..0x9F a Windows-1252 byte equals its code point.
        appendUtf8(out, c >= 0x80 && c <= 0x9F ? kHighControls[c - 0x80] : c);
    }
    return out;
}

Encoding encodingOf(std::string_view bytes)
{
    return isValidUtf8(bytes) ? Encoding::Utf8 : Encoding::Windows1252;
}

std::string encode(std::string_view utf8, Encoding encoding)
{
    if (encoding == Encoding::Utf8)
        return std::string(utf8);
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const int len = sequenceLength(utf8, i);
        // Input that is not valid UTF-8 goes back unchanged, dropping what was converted so far.
        if (len <= 0)
            return std::string(utf8);
        std::uint32_t cp = static_cast<unsigned char>(utf8[i]);
        if (len > 1) {
            // Strips the length marker from the lead byte: three bytes leave the mask 0x0F, so E2
            // 82 AC gives 2, then 0x82, then 0x20AC, which the table turns into byte 0x80.
            cp &= 0xFFu >> (len + 1);
            for (int k = 1; k < len; ++k)
                cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + std::size_t(k)]) & 0x3F);
        }
        i += std::size_t(len);
        // Code points 0x80..0x9F must go through the table: only the five unassigned ones are in
        // it, and the others have no byte in 1252.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
            continue;
        }
        int byte = -1;
        for (int k = 0; k < 32; ++k)
            if (kHighControls[k] == cp)
                byte = 0x80 + k;
        if (byte < 0)
            return std::string(utf8); // a character 1252 cannot hold: all of it as UTF-8
        out += static_cast<char>(byte);
    }
    return out;
}

std::string toDisplay(std::string_view bytes)
{
    return encodingOf(bytes) == Encoding::Utf8 ? std::string(bytes) : fromWindows1252(bytes);
}

std::string escaped(std::string_view bytes)
{
    std::string shown;
    shown.reserve(bytes.size());
    for (const char c : bytes) {
        // Unsigned, so that bytes from 0x80 up do not compare as negative and get escaped as
        // controls.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n')
            shown += "\\n";
        else if (c == '\t')
            shown += "\\t";
        else if (c == '\r')
            shown += "\\r";
        else if (c == '\\')
            shown += "\\\\";
        else if (byte < 0x20 || byte == 0x7f) {
            static const char hex[] = "0123456789abcdef";
            shown += "\\x";
            // High half first: 0x1b gives 1, then b.
            shown += hex[byte >> 4];
            shown += hex[byte & 15];
        } else
            shown += c;
    }
    return shown;
}

} // namespace Text
