// libFuzzer target for the catalogue reader. The input's first byte sets the
// size of the pieces the source hands out. Whenever the reader succeeds, its
// records must equal those of a plain reading of the whole text at once:
// the window may refuse a file, but never change what it yields.
#include "core/cataloguefile.h"
#include "core/error.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<CatalogueRecord> plainReading(const std::string &text)
{
    std::vector<CatalogueRecord> records;
    const auto take = [&](std::string line) {
        line.resize(std::min<std::size_t>(line.size(), 255));
        const std::size_t semi = line.find(';');
        if (semi != std::string::npos && records.size() < 255)
            records.push_back({line.substr(0, semi), line.substr(semi + 1)});
    };
    std::string line;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\0' || c == '\x1A')
            break;
        if (c == '\n' || c == '\r') {
            take(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty())
        take(line);
    return records;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t piece = std::size_t(data[0]) * 17 + 1;
    const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    std::size_t at = 0;
    try {
        const CatalogueFile::ReadResult result = CatalogueFile::readFrom([&](char *buffer, std::size_t room) {
            const std::size_t n = std::min({room, piece, text.size() - at});
            std::copy(text.data() + at, text.data() + at + n, buffer);
            at += n;
            return n;
        });
        if (!(result.records == plainReading(text)))
            std::abort();
        for (const CatalogueRecord &r : result.records)
            if (r.Title.find(';') != std::string::npos || r.Title.size() + 1 + r.FileName.size() > 255)
                std::abort();
    } catch (const VersidraError &) {
    }
    return 0;
}
