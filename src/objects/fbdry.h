// A line of a table: a grid line between columns or rows, a line of a header strip, or the
// outer line of a header strip. An orthogonal line with its own style whose place, and how
// far its ends reach, come from its table. Only the table makes, reads, writes, lays out,
// draws and destroys its lines.
#pragma once

#include <cstdint>

#include "objects/forthline.h"

class FTABLE;

class FBDRY : public FORTHLINE {
public:
    static constexpr uint16_t kNone = 0xFFFF;

    FBDRY();
    ~FBDRY() override;

    // Attributes made, then the table and the pair; false when they cannot be made.
    bool Init(FTABLE* table, uint16_t column, uint16_t row);
    bool InitFrom(const BORDER& border, FTABLE* table, uint16_t column, uint16_t row);
    void SetTableAndIndex(FTABLE* table, uint16_t column, uint16_t row);
    // The base attributes and the border of another line.
    void CopyFrom(const FBDRY& other);

    FTABLE* GetTable() const { return m_table; }
    uint16_t GetColumn() const { return m_column; }
    uint16_t GetRow() const { return m_row; }

    // The edges of the area the line covers with its width, from the table.
    int32_t GetOuterLeft(VIEWDC* dc);
    int32_t GetOuterTop(VIEWDC* dc);
    int32_t GetOuterRight(VIEWDC* dc);
    int32_t GetOuterBottom(VIEWDC* dc);

    void Save(RECORDARCHIVE& ra, uint8_t tag) override;
    uint8_t GetTypeTag() const override { return objtag::Boundary; }
    void Load(RECORDARCHIVE& ra, FONTTABLE* faces) override;
    FORMOBJ* Clone() override;
    int HitTestHandles(VIEWDC* dc, int32_t x, int32_t y) override;
    // The segment the table gives.
    void GetLineRect(RECT* out, VIEWDC* dc) override;

    // The cursor shape over the line (there is no cursor service yet to set it): 0 the
    // arrow for a strip's outer line, 1 left-right for a vertical line, 2 up-down.
    int GetCursorShape() const;

private:
    FTABLE* m_table = nullptr;
    uint16_t m_column = kNone;
    uint16_t m_row = kNone;
};
