#pragma once
// The catalogue store: the records in a row table with one spare row behind
// them, the title list that mirrors their titles, and the buffer of the last
// deleted record. Rows beyond the count keep their texts (nothing is ever
// erased), so a row read after a reset or a delete still gives what it held.
#include <cstdint>
#include <string>
#include <vector>

struct CatalogueRecord {
    std::string Title;
    std::string FileName;
    bool operator==(const CatalogueRecord &o) const { return Title == o.Title && FileName == o.FileName; }
};

struct DeletedRecordBuffer {
    std::string Title;
    std::string FileName;
    std::uint8_t Index = 0;
    bool Valid = false;
};

// True while the catalogue holds no unsaved change; shared by every window.
extern bool Saved;

class Catalogue {
public:
    // The most records the 8-bit count holds.
    static constexpr int MaxRecords = 255;

    void ResetCatalogue();
    void AppendRecord(const std::string &title, const std::string &fileName);
    void RemoveRecord(std::uint8_t row, const std::string &title, const std::string &fileName);
    void RestoreRecord();
    void ReplaceRecord(std::uint8_t row, const std::string &title, const std::string &fileName);
    CatalogueRecord RecordAt(std::uint16_t row) const;
    const std::vector<std::string> &Titles() const { return m_titles; }

    std::uint8_t RecordCount() const { return m_recordCount; }
    std::int32_t RowCount() const { return m_rowCount; }
    const DeletedRecordBuffer &DeletedRecord() const { return m_deleted; }

    // The registration sheet's pick, kept with the store; no operation touches it.
    std::uint8_t SelIndex = 0;
    bool Picked = false;

private:
    CatalogueRecord &cell(std::size_t row);
    void copyRow(std::size_t from, std::size_t to);
    void requireRecord(std::uint8_t row) const;
    void insertTitle(std::size_t position, const std::string &title);

    std::vector<CatalogueRecord> m_rows; // every row ever written
    std::vector<std::string> m_titles;
    std::int32_t m_rowCount = 1;
    std::uint8_t m_recordCount = 0;
    DeletedRecordBuffer m_deleted;
};
