// A header of a table: a column header in the strip above the grid or a row header in the
// strip left of it. A text object with a shade of its own whose place comes from its table.
// Its text is never empty. Only the table makes, reads, writes, lays out, draws and destroys
// it, so customizing a form never reaches a header.
#pragma once

#include <cstdint>
#include <memory>

#include "objects/ftextobj.h"

class BASICSHADE;
class FTABLE;

class FHEADER : public FTEXTOBJ {
public:
    static constexpr uint16_t kNone = 0xFFFF;
    static constexpr uint8_t kShadeGroup = 2;

    FHEADER();
    ~FHEADER() override;

    // A new shade and the text object's attributes, the table and the pair, the text " ";
    // false when they cannot be made.
    bool Init(FTABLE* table, uint16_t column, uint16_t row);
    bool InitFrom(const SHADE* shade, const FCHARFMT* format, uint8_t alignment, FTABLE* table,
                  uint16_t column, uint16_t row);
    void SetTableAndIndex(FTABLE* table, uint16_t column, uint16_t row);
    // Text, format, alignment, line height and the base attributes, then the shade.
    void CopyFrom(const FHEADER& other);

    FTABLE* GetTable() const { return m_table; }
    uint16_t GetColumn() const { return m_column; }
    uint16_t GetRow() const { return m_row; }
    const BASICSHADE* OwnShade() const { return m_shade.get(); }
    // The object's SetShade leaves headers alone (attributes are set on the table's parts
    // one by one); this sets the header's own fill.
    void SetOwnShade(const SHADE& shade);

    // The text an editor hands back; an empty one leaves a single space. Answers 1.
    int TakeEditorText(std::string_view text);

    void Save(RECORDARCHIVE& ra, uint8_t tag) override;
    uint8_t GetTypeTag() const override { return objtag::Header; }
    void Load(RECORDARCHIVE& ra, FONTTABLE* faces) override;
    void Draw(VIEWDC* dc) override;
    FORMOBJ* Clone() override;
    void GetRect(RECT* out) override;
    void GetInnerRect(RECT* out, VIEWDC* dc) override;
    void GetBoundingRect(RECT* out, VIEWDC* dc) override;
    bool GetShade(SHADE& out) override;
    bool QueryPermissionA() override { return false; }
    bool QueryPermissionB() override { return false; }
    bool QueryPermissionC() override { return false; }
    int HitTestHandles(VIEWDC* dc, int32_t x, int32_t y) override;
    uint32_t GetHandleMask() override { return 0x0F; }

private:
    std::unique_ptr<BASICSHADE> m_shade;
    FTABLE* m_table = nullptr;
    uint16_t m_column = kNone;
    uint16_t m_row = kNone;
};
