#include "core/catalogue.h"

#include "core/error.h"
#include "core/text.h"

#include <algorithm>

bool Saved = true;

CatalogueRecord &Catalogue::cell(std::size_t row)
{
    if (row >= m_rows.size())
        m_rows.resize(row + 1);
    return m_rows[row];
}

// Both rows exist before the copy: a reference into the table taken before
// it grows would read freed memory.
void Catalogue::copyRow(std::size_t from, std::size_t to)
{
    cell(std::max(from, to));
    m_rows[to] = m_rows[from];
}

// The title list takes no item beyond the count's range and no position
// beyond its end; either refusal comes before anything has changed.
void Catalogue::insertTitle(std::size_t position, const std::string &title)
{
    if (position > m_titles.size() || m_recordCount >= MaxRecords)
        throw VersidraError(Messages::UnableToInsertLine);
    m_titles.insert(m_titles.begin() + static_cast<std::ptrdiff_t>(position), Text::cutBytes(title));
}

void Catalogue::ResetCatalogue()
{
    m_titles.clear();
    m_rowCount = 1;
    m_recordCount = 0;
}

void Catalogue::AppendRecord(const std::string &title, const std::string &fileName)
{
    insertTitle(m_titles.size(), title);
    cell(m_recordCount) = {Text::cutBytes(title), Text::cutBytes(fileName)};
    ++m_rowCount;
    ++m_recordCount;
}

void Catalogue::requireRecord(std::uint8_t row) const
{
    if (row >= m_recordCount)
        throw VersidraError(Messages::ListIndexOutOfBounds);
}

void Catalogue::RemoveRecord(std::uint8_t row, const std::string &title, const std::string &fileName)
{
    requireRecord(row);
    m_deleted = {Text::cutBytes(title), Text::cutBytes(fileName), row, true};
    m_titles.erase(m_titles.begin() + row);
    // Move every later row up, the spare row included; the old spare row keeps its texts.
    for (std::size_t r = std::size_t(row) + 1; r <= m_recordCount; ++r)
        copyRow(r, r - 1);
    --m_rowCount;
    --m_recordCount;
}

void Catalogue::RestoreRecord()
{
    if (!m_deleted.Valid)
        return;
    insertTitle(m_deleted.Index, m_deleted.Title);
    for (std::size_t r = m_recordCount + 1; r-- > m_deleted.Index;)
        copyRow(r, r + 1);
    m_deleted.Valid = false;
    cell(m_deleted.Index) = {m_deleted.Title, m_deleted.FileName};
    ++m_recordCount;
    ++m_rowCount;
}

void Catalogue::ReplaceRecord(std::uint8_t row, const std::string &title, const std::string &fileName)
{
    requireRecord(row);
    m_titles[row] = Text::cutBytes(title);
    cell(row) = {m_titles[row], Text::cutBytes(fileName)};
}

CatalogueRecord Catalogue::RecordAt(std::uint16_t row) const
{
    return row < m_rows.size() ? m_rows[row] : CatalogueRecord{};
}
