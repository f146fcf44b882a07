// libFuzzer target for the catalogue reader. The input's first byte sets the
// size of the pieces the source hands out. The reader must agree on every
// input with a plain reading that follows the rules step by step, byte by
// byte: the same records, the same "more than the limit", and "Line too long"
// for the same files.
#include "core/cataloguefile.h"
#include "core/error.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Outcome {
    std::vector<CatalogueRecord> records;
    bool moreThanLimit = false;
    bool lineTooLong = false;
    bool operator==(const Outcome &o) const
    {
        return records == o.records && moreThanLimit == o.moreThanLimit && lineTooLong == o.lineTooLong;
    }
};

Outcome plainReading(const std::string &file)
{
    Outcome outcome;
    std::vector<std::string> lines;
    std::string line;     // the characters since the last line end
    bool afterCR = false; // the byte before was a CR, so an LF now only completes its line end
    bool textEnded = false;
    const auto split = [&](const std::string &bytes) {
        for (const char c : bytes) {
            const bool completesCR = afterCR && c == '\n';
            afterCR = false;
            if (completesCR)
                continue;
            if (c == '\0' || c == '\x1A') {
                textEnded = true;
                return;
            }
            if (c == '\n' || c == '\r') {
                lines.push_back(line.substr(0, 255));
                line.clear();
                afterCR = c == '\r';
            } else {
                line += c;
            }
        }
    };
    // The window: the carried bytes, then the file's next bytes up to 4096 in all.
    std::string carried;
    std::size_t read = 0;
    for (;;) {
        const std::string window = carried + file.substr(read, 4096 - carried.size());
        read += window.size() - carried.size();
        if (window.size() < 4096) {
            split(window);
            break;
        }
        const std::size_t lastLF = window.find_last_of('\n');
        if (lastLF == std::string::npos || lastLF == 0) {
            outcome.lineTooLong = true;
            return outcome;
        }
        split(window.substr(0, lastLF + 1));
        if (textEnded)
            break;
        carried = window.substr(lastLF + 1);
    }
    if (!line.empty())
        lines.push_back(line.substr(0, 255));
    for (const std::string &l : lines) {
        const std::size_t semi = l.find(';');
        if (semi == std::string::npos)
            continue;
        if (outcome.records.size() < 255)
            outcome.records.push_back({l.substr(0, semi), l.substr(semi + 1)});
        else
            outcome.moreThanLimit = true;
    }
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t piece = std::size_t(data[0]) * 17 + 1;
    const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    std::size_t at = 0;
    Outcome outcome;
    try {
        CatalogueFile::ReadResult result = CatalogueFile::readFrom([&](char *buffer, std::size_t room) {
            const std::size_t n = std::min({room, piece, text.size() - at});
            std::copy(text.data() + at, text.data() + at + n, buffer);
            at += n;
            return n;
        });
        outcome.records = std::move(result.records);
        outcome.moreThanLimit = result.moreThanLimit;
    } catch (const VersidraError &e) {
        if (std::string(e.what()) != "Line too long")
            std::abort();
        outcome.lineTooLong = true;
    }
    if (!(outcome == plainReading(text)))
        std::abort();
    return 0;
}
