#pragma once
// The catalogue file: one "title;file name" line per record, each ended by
// CR LF. The reader takes any line end and works through a 4096-byte window,
// so its memory stays bounded whatever the file's size.
#include "core/catalogue.h"
#include "core/filestamp.h"

#include <cstddef>
#include <functional>
#include <optional>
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
    std::optional<FileStamp> stamp;       // the file as it was read, when read from one
};

// Reads the file at path (bytes, as the catalogue holds names). Throws
// "Cannot open file %s" or "Line too long".
ReadResult read(const std::string &path);

// The reader asks its source for up to this many bytes at a time: many
// windows for each system call, and still a small buffer.
inline constexpr std::size_t BlockSize = 64 * 1024;

// The reader over any source: source(buffer, size) puts up to size bytes
// there and returns how many, 0 at the end. It is asked for more only when
// the window lacks bytes. Exposed for the tests and the fuzzer.
using Source = std::function<std::size_t(char *buffer, std::size_t size)>;
ReadResult readFrom(const Source &source);

} // namespace CatalogueFile
