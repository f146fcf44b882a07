#include "core/cataloguefile.h"

#include "core/error.h"
#include "core/text.h"

#include "core/inputfile.h"

#include <algorithm>
#include <cstring>

namespace CatalogueFile {

std::vector<std::string> BuildCatalogueLines(const Catalogue &catalogue)
{
    std::vector<std::string> lines;
    lines.reserve(catalogue.RecordCount());
    for (std::uint16_t row = 0; row < catalogue.RecordCount(); ++row) {
        const CatalogueRecord record = catalogue.RecordAt(row);
        lines.push_back(Text::cutBytes(record.Title + ";" + record.FileName));
    }
    return lines;
}

namespace {

// Bytes that split or end a record when the file is read back.
bool breaksRecord(const std::string &text)
{
    return text.find_first_of(std::string("\r\n\0\x1A", 4)) != std::string::npos;
}

VersidraError refused(std::string title, const std::string &why)
{
    // The message travels as a C string: a NUL in the title would cut off the rest.
    title.erase(std::remove(title.begin(), title.end(), '\0'), title.end());
    return VersidraError("The record \"", title, "\" cannot be saved: " + why);
}

} // namespace

void checkSavable(const Catalogue &catalogue)
{
    for (std::uint16_t row = 0; row < catalogue.RecordCount(); ++row) {
        const CatalogueRecord record = catalogue.RecordAt(row);
        if (record.Title.find(';') != std::string::npos)
            throw refused(record.Title, "its title holds a \";\"");
        if (breaksRecord(record.Title) || breaksRecord(record.FileName))
            throw refused(record.Title, "its title or file name holds a line break, NUL or Ctrl-Z");
        if (record.Title.size() + 1 + record.FileName.size() > Text::MaxLength)
            throw refused(record.Title, "its title and file name together are longer than 254 bytes");
    }
}

std::string fileBytes(const std::vector<std::string> &lines)
{
    std::string bytes;
    std::size_t size = 0;
    for (const std::string &line : lines)
        size += line.size() + 2;
    bytes.reserve(size);
    for (const std::string &line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

namespace {

// A line of the text, of which the first 255 bytes count: its record, if
// they hold a ";", goes into the result.
void takeRecord(const char *line, std::size_t length, ReadResult &result)
{
    length = std::min(length, Text::MaxLength);
    const char *semicolon = static_cast<const char *>(std::memchr(line, ';', length));
    if (!semicolon)
        return;
    if (result.records.size() >= std::size_t(Catalogue::MaxRecords)) {
        result.moreThanLimit = true; // nothing more is kept
        return;
    }
    result.records.push_back({std::string(line, semicolon), std::string(semicolon + 1, line + length)});
}

// The first `byte` in [from, to), or to.
const char *find(const char *from, const char *to, char byte)
{
    const void *at = std::memchr(from, byte, std::size_t(to - from));
    return at ? static_cast<const char *>(at) : to;
}

// Splits text free of Ctrl-Z and NUL into lines at LF, CR LF and a lone CR,
// taking their records until the limit is passed. The text ends with a line
// end, or it is the last of the whole text and its last line may have none.
void takeLines(const char *from, const char *to, ReadResult &result)
{
    while (from < to && !result.moreThanLimit) {
        const char *lf = find(from, to, '\n');
        const char *end = find(from, lf, '\r'); // the line ends at its first CR or at the LF
        takeRecord(from, std::size_t(end - from), result);
        if (end == to)
            return;
        from = end + 1;
        if (*end == '\r' && from < to && *from == '\n')
            ++from; // CR LF is one line end
    }
}

} // namespace

ReadResult readFrom(const Source &source)
{
    ReadResult result;
    // The bytes read, with room for a NUL behind them: strchrnul for Ctrl-Z
    // then stops at either stop byte, or at that NUL when there is none.
    std::vector<char> buffer(BlockSize + 1);
    char *const bytes = buffer.data();
    std::size_t begin = 0; // the window's first byte
    std::size_t end = 0;   // behind the last byte read
    std::size_t stop = 0;  // the first Ctrl-Z or NUL from begin on, or end while none has been read
    bool fileEnded = false;
    for (;;) {
        // Read only while the window lacks bytes, so that a file failing
        // part-way fails exactly when the reading needs its bytes.
        while (!fileEnded && end - begin < WindowSize) {
            if (begin > 0) { // move the window's bytes to the front, making room behind them
                std::memmove(bytes, bytes + begin, end - begin);
                end -= begin;
                stop -= begin;
                begin = 0;
            }
            const std::size_t got = source(bytes + end, BlockSize - end);
            fileEnded = got == 0;
            const bool noStopYet = stop == end;
            end += got;
            bytes[end] = '\0';
            if (noStopYet)
                stop = std::size_t(::strchrnul(bytes + stop, '\x1A') - bytes);
        }
        // The bytes split in this cycle: all of them when the file ended
        // before the window was full, else those up to the window's last LF
        // after its first byte.
        const bool lastCycle = end - begin < WindowSize;
        std::size_t cycleEnd = end;
        if (!lastCycle) {
            const void *lastLF = ::memrchr(bytes + begin + 1, '\n', WindowSize - 1);
            if (!lastLF)
                throw VersidraError("Line too long");
            cycleEnd = std::size_t(static_cast<const char *>(lastLF) - bytes) + 1;
        }
        // Past the limit only the stop bytes and the windows' LFs still count.
        takeLines(bytes + begin, bytes + std::min(cycleEnd, stop), result);
        if (lastCycle || stop < cycleEnd)
            return result; // the file or a stop byte ended the text
        begin = cycleEnd;
    }
}

ReadResult read(const std::string &path)
{
    InputFile file(path);
    if (!file.isOpen())
        throw VersidraError("Cannot open file ", path);
    ReadResult result = readFrom([&](char *buffer, std::size_t size) { return file.read(buffer, size); });
    if (file.failed())
        throw VersidraError("Cannot open file ", path);
    result.stamp = file.stamp();
    return result;
}

} // namespace CatalogueFile
