// A host for the formula library in tests and benchmarks: named fields with values, tables
// whose cells are named Table.Column[row], the ranges down a column, and an archive in memory.
// It records the order in which the library sets field values.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/formula/formulahost.h"

class FakeFormulaHost : public formula::FormulaHost {
public:
    struct Field {
        // What a calculation reads first, together.
        bool exists = false;
        uint8_t kind = 1;  // 1 number, 2 text, 0 takes no formula value
        uint8_t valueKind = formula::CALCVALUE::kNoValue;
        bool valueSet = false;
        uint16_t code = 0;
        double number = 0;
        // For a table cell: its table, column and row (from 1); table 0 for a plain field.
        int table = 0, column = 0, row = 0;
        std::string name;
        std::string text;
    };

    // Field ids are given from 1 up, in the order fields and cells are made.
    uint16_t AddField(std::string_view name, uint8_t kind = 1);
    // A table of columns and rows; the cell ids run row by row. Answers the first cell's id.
    uint16_t AddTable(std::string_view name, const std::vector<std::string>& columns, int rows);
    uint16_t Id(std::string_view name) const;  // 0 when no field has the name
    uint16_t Cell(std::string_view table, std::string_view column, int row) const;
    void RemoveField(uint16_t id);
    void RenameField(uint16_t id, std::string_view name);

    void SetNumber(uint16_t id, double v);
    void SetText(uint16_t id, std::string_view text);
    const Field& Get(uint16_t id) const { return m_fields.at(id); }
    double Number(uint16_t id) const { return m_fields.at(id).number; }

    // The fields whose values the library set, in order.
    std::vector<uint16_t> setOrder;
    // The archive: written bytes append; reads take from readPos.
    std::string archive;
    size_t readPos = 0;
    double today = 35300;

    bool FindFieldIdByName(std::string_view name, uint16_t& id) override;
    bool FieldExists(uint16_t id) override;
    bool IsFieldValueSet(uint16_t id) override;
    bool SetFieldValueSet(uint16_t id, bool set) override;
    bool CopyFieldName(uint16_t id, std::string& name) override;
    uint16_t GetNextRangeCellId(uint32_t range, uint16_t cell) override;
    uint8_t GetFieldFormulaKind(uint16_t id) override;
    void GetFieldValue(uint16_t id, formula::CALCVALUE& out) override;
    bool ParseRangeRef(std::string_view text, uint32_t& range) override;
    bool IsValidRange(uint32_t range) override;
    bool GetRangeText(uint32_t range, std::string& text) override;
    bool IsRangeValueSet(uint32_t range) override;
    void SetFieldValue(uint16_t id, const formula::CALCVALUE& value) override;
    bool ReadWord(int16_t& out) override;
    bool ReadByte(uint8_t& out) override;
    bool ReadBytesReversed(uint8_t* buffer, int16_t count) override;
    void WriteWord(uint16_t value) override;
    void WriteByte(uint8_t value) override;
    void WriteBytesReversed(const uint8_t* buffer, int16_t count) override;
    void SkipRecord(uint8_t tag) override;
    double Today() override { return today; }

private:
    Field* Find(uint16_t id) { return id < m_count && m_fields[id].exists ? &m_fields[id] : nullptr; }
    uint16_t NewField(std::string name, uint8_t kind);

    std::vector<Field> m_fields{Field()};  // by id; id 0 is no field
    size_t m_count = 1;                    // m_fields.size(), kept for the lookups
    std::map<std::string, uint16_t, std::less<>> m_names;
    // By table, column and row - 1: the cell ids.
    std::vector<std::vector<std::vector<uint16_t>>> m_tables{{}};
    std::vector<std::string> m_tableNames{""};
};
