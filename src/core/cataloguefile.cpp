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

void checkSavable(const Catalogue &catalogue)
{
    for (std::uint16_t row = 0; row < catalogue.RecordCount(); ++row) {
        const CatalogueRecord record = catalogue.RecordAt(row);
        if (record.Title.find(';') != std::string::npos)
            throw VersidraError("The record \"" + record.Title + "\" cannot be saved: its title holds a \";\"");
        if (record.Title.size() + 1 + record.FileName.size() > Text::MaxLength)
            throw VersidraError("The record \"" + record.Title
                                + "\" cannot be saved: its title and file name together are longer than 254 bytes");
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
