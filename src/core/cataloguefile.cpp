#include "core/cataloguefile.h"

#include "core/error.h"
#include "core/text.h"

#include "core/inputfile.h"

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
    return VersidraError("The record \"" + title + "\" cannot be saved: " + why);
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

void takeRecord(const std::string &line, ReadResult &result)
{
    if (result.moreThanLimit)
        return; // nothing more is kept
    const std::size_t semicolon = line.find(';');
    if (semicolon == std::string::npos)
        return;
    if (result.records.size() >= std::size_t(Catalogue::MaxRecords)) {
        result.moreThanLimit = true;
        return;
    }
    result.records.push_back({line.substr(0, semicolon), line.substr(semicolon + 1)});
}

void lineTooLong()
{
    throw VersidraError("Line too long");
}

ReadResult read(const std::string &path)
{
    InputFile file(path);
    if (!file.isOpen())
        throw VersidraError("Cannot open file " + path);
    ReadResult result = readFrom([&](char *buffer, std::size_t size) { return file.read(buffer, size); });
    if (file.failed())
        throw VersidraError("Cannot open file " + path);
    return result;
}

} // namespace CatalogueFile
