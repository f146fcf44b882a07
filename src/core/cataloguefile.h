#pragma once
// The catalogue file: one "title;file name" line per record, each ended by
// CR LF. The reader takes any line end and works through a 4096-byte window,
// so its memory stays bounded whatever the file's size.
#include "core/catalogue.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace CatalogueFile {

inline constexpr std::size_t WindowSize = 4096;

// One line per record, in row order, each cut at 255 bytes.
std::vector<std::string> BuildCatalogueLines(const Catalogue &catalogue);

// Refuses, before anything is written, a record that would not come back as
// it is: a title holding ";", a title or file name holding CR, LF, NUL or
// Ctrl-Z, or a line longer than 255 bytes.
void checkSavable(const Catalogue &catalogue);

// The file's bytes for the lines: each followed by CR LF, nothing else.
std::string fileBytes(const std::vector<std::string> &lines);

struct ReadResult {
    std::vector<CatalogueRecord> records; // the first 255 records, in file order
    bool moreThanLimit = false;           // the file held more
};

// Splits bytes handed in pieces into lines by the catalogue's line rules:
// LF, CR LF and a lone CR end a line; Ctrl-Z or NUL ends the text; a line
// keeps its first 255 bytes. Each line goes to the sink as it ends.
class LineSplitter {
public:
    template <class Sink> bool feed(const char *data, std::size_t size, Sink &&sink);
    // The end of the data: the characters since the last line end, if any, are a line.
    template <class Sink> void finish(Sink &&sink);

private:
    std::string m_line;
    std::size_t m_length = 0; // characters of the line, the dropped ones included
    bool m_pendingCR = false;
    bool m_ended = false;
};

// Reads the file at path (bytes, as the catalogue holds names). Throws
// "Cannot open file %s" or "Line too long".
ReadResult read(const std::string &path);

// The reader over any source: read(buffer, size) returns the bytes it put
// there, 0 at the end. Exposed for the tests and the fuzzer.
template <class Source> ReadResult readFrom(Source &&source);

// --- implementation of the templates ---

template <class Sink> bool LineSplitter::feed(const char *data, std::size_t size, Sink &&sink)
{
    const auto endLine = [&] {
        sink(m_line);
        m_line.clear();
        m_length = 0;
    };
    // Ordinary bytes are taken a run at a time, up to the next CR, LF, Ctrl-Z or NUL.
    const auto ordinary = [](char c) { return c != '\r' && c != '\n' && c != '\x1A' && c != '\0'; };
    std::size_t i = 0;
    while (i < size && !m_ended) {
        const char c = data[i];
        if (m_pendingCR) {
            m_pendingCR = false;
            endLine();
            if (c == '\n') {
                ++i;
                continue;
            }
        }
        if (ordinary(c)) {
            std::size_t end = i + 1;
            while (end < size && ordinary(data[end]))
                ++end;
            if (m_line.size() < 255)
                m_line.append(data + i, std::min(end - i, 255 - m_line.size()));
            m_length += end - i;
            i = end;
            continue;
        }
        if (c == '\r')
            m_pendingCR = true;
        else if (c == '\n')
            endLine();
        else
            finish(sink); // Ctrl-Z or NUL
        ++i;
    }
    return !m_ended;
}

template <class Sink> void LineSplitter::finish(Sink &&sink)
{
    if (m_ended)
        return;
    if (m_pendingCR) {
        m_pendingCR = false;
        sink(m_line);
        m_line.clear();
        m_length = 0;
    }
    if (m_length > 0)
        sink(m_line);
    m_line.clear();
    m_length = 0;
    m_ended = true;
}

void takeRecord(const std::string &line, ReadResult &result);
[[noreturn]] void lineTooLong();

template <class Source> ReadResult readFrom(Source &&source)
{
    ReadResult result;
    LineSplitter splitter;
    const auto sink = [&](const std::string &line) { takeRecord(line, result); };
    char window[WindowSize];
    std::size_t carried = 0;
    for (;;) {
        std::size_t filled = carried;
        while (filled < WindowSize) {
            const std::size_t got = source(window + filled, WindowSize - filled);
            if (got == 0)
                break;
            filled += got;
        }
        if (filled < WindowSize) { // the file ended: this is the last cycle
            splitter.feed(window, filled, sink);
            splitter.finish(sink);
            return result;
        }
        std::size_t lastLF = WindowSize - 1;
        while (lastLF > 0 && window[lastLF] != '\n') // the window's first byte is not looked at
            --lastLF;
        if (lastLF == 0)
            lineTooLong();
        if (!splitter.feed(window, lastLF + 1, sink))
            return result; // Ctrl-Z or NUL ended the text
        carried = filled - (lastLF + 1);
        std::copy(window + lastLF + 1, window + filled, window);
    }
}

} // namespace CatalogueFile
