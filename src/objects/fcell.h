// A cell of a table: a complete field (id, data type, value, format, shade, editing) that
// knows its table and its place in the grid, and takes its name, its rectangles and its
// neighbours above and below from the table. A cell has no border of its own: the table's
// lines separate cells. Only the table makes, reads, writes, lays out, draws and destroys it.
#pragma once

#include <cstdint>

#include "objects/ffield.h"

class FIELDVALUES;
class FTABLE;

class FCELL : public FFIELD {
public:
    FCELL();
    ~FCELL() override;

    // The field's attributes, then the table and the pair; false when they cannot be made.
    bool Init(FTABLE* table, uint16_t column, uint16_t row);
    bool InitFrom(uint8_t alignment, const SHADE* shade, const BORDER* border, const FCHARFMT* format,
                  FTABLE* table, uint16_t column, uint16_t row);
    void SetTableAndIndex(FTABLE* table, uint16_t column, uint16_t row);
    void CopyFrom(const FCELL& other);

    FTABLE* GetTable() const { return m_table; }
    uint16_t GetColumn() const { return m_column; }
    uint16_t GetRow() const { return m_row; }

    // The rectangle of the table's first cell, by which the field order places every cell.
    void GetTableOriginRect(RECT* out) const;
    // Shade, selection frame and value inside the rectangle its table gives (null: its own
    // interior); no border and no shadow.
    bool DrawInRect(VIEWDC* dc, const RECT* rect);
    // A copy of the list (null deletes the cell's), opening right below the cell.
    virtual void SetValueList(const FIELDVALUES* values);

    void Save(RECORDARCHIVE& ra, uint8_t tag) override;
    uint8_t GetTypeTag() const override { return objtag::Cell; }
    void Load(RECORDARCHIVE& ra, FONTTABLE* faces) override;
    void Draw(VIEWDC* dc) override;
    void GetTrackerRect(RECT* out, VIEWDC* dc) override;
    FORMOBJ* Clone() override;
    // Table name, ".", column name, "[", row from 1, "]".
    void GetName(std::string& out) override;
    void GetRect(RECT* out) override;
    void GetInnerRect(RECT* out, VIEWDC* dc) override;
    void GetBoundingRect(RECT* out, VIEWDC* dc) override;
    bool GetBorder(BORDER& out) override;
    void SetBorder(const BORDER* border) override;
    bool ApplyCharFormat(const FCHARFMT* format, FBASEVIEW* view) override;
    bool QueryPermissionA() override { return false; }
    bool QueryPermissionB() override { return false; }
    bool QueryPermissionC() override { return false; }
    uint32_t GetHandleMask() override { return 0x0F; }
    FFIELD* GetCellAbove() override;
    FFIELD* GetCellBelow() override;
    void GetDropButtonRect(RECT* out, VIEWDC* dc) override;
    bool GetTableOrigin(RECT* out, const FORMOBJ** table) const override;
    bool GetCellPlace(FORMOBJ** table, uint16_t* column, uint16_t* row) const override;
    void SetFieldId(int16_t id) override;

private:
    FTABLE* m_table = nullptr;
    uint16_t m_column = 0;
    uint16_t m_row = 0;
};
