// libFuzzer target for the lyric's round trip: any bytes Show accepts, read
// into the pad's text and written back unchanged, give the same bytes (with
// the line breaks made CR LF and the text cut at a NUL, as reading does), and
// what the pad shows is always valid text.
#include "core/lyricfile.h"
#include "core/lyrictext.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > std::size_t(LyricFile::MaxSize))
        return 0; // refused before anything is shown
    const std::string text = LyricFile::padText(std::string(reinterpret_cast<const char *>(data), size));
    const LyricText::Decoded shown = LyricText::decode(text);
    if (!Text::isValidUtf8(shown.text))
        std::abort();
    if (LyricText::encode(shown.text, shown.encoding, shown.byteOrderMark) != text)
        std::abort();
    return 0;
}
