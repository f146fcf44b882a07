#include "core/lyricfile.h"

#include "core/inputfile.h"

namespace LyricFile {

std::string read(const std::string &path)
{
    InputFile file(path);
    if (!file.isOpen())
        throw CannotOpen(path);
    if (file.size() > MaxSize)
        throw VersidraError("Text greater than 32K");
    std::string bytes(std::size_t(file.size()), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const std::size_t n = file.read(bytes.data() + got, bytes.size() - got);
        if (n == 0)
            break; // the file got shorter: what it holds now
        got += n;
    }
    if (file.failed())
        throw CannotOpen(path); // a part of the text is no text to show or save back
    bytes.resize(got);
    return padText(bytes);
}

std::string padText(std::string_view bytes)
{
    bytes = bytes.substr(0, bytes.find('\0'));
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 16);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            text += "\r\n";
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            text += c;
        }
    }
    return text;
}

} // namespace LyricFile
