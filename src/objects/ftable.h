// The table (type tag 15): a grid of cells that are fields, separated by lines of their own
// style, with optional strips of column headers above and row headers left of the grid and
// a shadow. The table owns its cells, lines and headers; they stand in no object list. Here:
// the grid and its record (ftable.cpp), the lookups of cells by id, name and range, and the
// geometry, layout, hit test and drawing that the parts take their places from
// (ftablelayout.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "document/formobj.h"
#include "objects/fcell.h"

class FBDRY;
class FDOCUMENT;
class FHEADER;

class FTABLE : public FORMOBJ {
public:
    static constexpr uint16_t kNone = 0xFFFF;
    // The positions leaf fits the record's staging area: C + R + 2 positions of two bytes.
    static constexpr int kMaxColumnsAndRows = 254;
    static constexpr size_t kMaxColumnNameLength = 509;
    // The narrowest column, row and header strip the layout leaves.
    static constexpr int32_t kMinExtent = 144;

    // Groups and leaves of the record.
    static constexpr uint8_t kBaseGroup = 1;
    static constexpr uint8_t kShadowGroup = 5;
    static constexpr uint8_t kCountsLeaf = 0x81;
    static constexpr uint8_t kPositionsLeaf = 0x82;
    static constexpr uint8_t kColumnNameLeaf = 0x83;
    static constexpr uint8_t kGridGroup = 0x42;
    static constexpr uint8_t kColumnHeaderGroup = 0x43;
    static constexpr uint8_t kRowHeaderGroup = 0x52;
    static constexpr uint8_t kNamesGroup = 0x4E;

    FTABLE();
    ~FTABLE() override;

    // Replaces the whole grid with new default parts; false (and no parts) when the counts
    // are negative or too many, or a part cannot be made.
    bool Build(int16_t columns, int16_t rows, bool columnHeaders, bool rowHeaders);
    void FreeParts();

    int16_t GetColumnCount() const { return m_columns; }
    int16_t GetRowCount() const { return m_rows; }
    bool HasColumnHeaders() const { return m_hasColumnHeaders; }
    bool HasRowHeaders() const { return m_hasRowHeaders; }
    uint16_t GetReserved() const { return m_reserved; }

    // The parts; null outside the grid.
    FCELL* GetCell(int column, int row) const;
    FBDRY* GetVerticalLine(int k) const;
    FBDRY* GetHorizontalLine(int k) const;
    FBDRY* GetColumnHeaderTopLine() const { return m_columnHeaderTop.get(); }
    FBDRY* GetColumnHeaderLine(int k) const;
    FHEADER* GetColumnHeader(int c) const;
    FBDRY* GetRowHeaderLeftLine() const { return m_rowHeaderLeft.get(); }
    FBDRY* GetRowHeaderLine(int k) const;
    FHEADER* GetRowHeader(int r) const;

    // Positions in twips; 0 outside the grid.
    int32_t GetX(int i) const;
    int32_t GetY(int j) const;
    void SetX(int i, int16_t x);
    void SetY(int j, int16_t y);
    // The object's SetShadow leaves tables alone (their attributes live in their parts);
    // this sets the table's own shadow.
    void SetOwnShadow(const SHADOW& shadow);
    // An empty text outside the grid.
    void GetColumnName(std::string& out, int column) const;
    void SetColumnName(int column, const std::string& name);
    // The letters of a column: A to Z, then AA, AB and on.
    static std::string ColumnLetters(int column);

    // The first cell whose name is exactly the text; false when none.
    bool FindCellByName(const std::string& name, uint16_t* id);
    // The cell one row below in the same column, not below the row of the cell with the end
    // id; null when there is none.
    FCELL* GetNextCellInRange(const FCELL* cell, uint16_t endId);
    uint16_t GetNextCellIdInRange(const FCELL* cell, uint16_t endId);

    // Checks and normalises a proposed name in place: the name rules, then trailing blanks
    // removed and the case folded, then no other table of the document's main list may have
    // it. False, with the message shown, when refused.
    bool Rename(std::string& name, FDOCUMENT* document);
    using FORMOBJ::Rename;

    // ---- Geometry (ftablelayout.cpp) ----
    int32_t GetLineOuterLeft(VIEWDC* dc, FBDRY* line);
    int32_t GetLineOuterRight(VIEWDC* dc, FBDRY* line);
    int32_t GetLineOuterTop(VIEWDC* dc, FBDRY* line);
    int32_t GetLineOuterBottom(VIEWDC* dc, FBDRY* line);
    void GetLineSegment(RECT* out, VIEWDC* dc, FBDRY* line);
    void GetCellRect(RECT* out, uint16_t column, uint16_t row) const;
    void GetCellInteriorRect(RECT* out, VIEWDC* dc, const FCELL* cell);
    void GetCellContentRect(RECT* out, VIEWDC* dc, FCELL* cell);
    void GetHeaderRect(RECT* out, uint16_t column, uint16_t row) const;
    void GetHeaderInteriorRect(RECT* out, VIEWDC* dc, uint16_t column, uint16_t row);
    // The column and row under a point in twips: the last with its start not past the
    // point, kNone before the first.
    void CellAt(POINT point, uint16_t* column, uint16_t* row) const;
    bool HitTestGrid(VIEWDC* dc, int32_t x, int32_t y);
    // New positions for a new rectangle, and every part placed; answers the rectangle.
    void LayoutGrid(RECT* out, int32_t left, int32_t top, int32_t right, int32_t bottom);
    void ApplyLayout(int32_t stripLeft, int32_t stripTop);

    // ---- The object's operations ----
    bool CreateAttributes() override { return true; }
    void Save(RECORDARCHIVE& ra, uint8_t tag) override;
    uint8_t GetTypeTag() const override { return objtag::Table; }
    void Load(RECORDARCHIVE& ra, FONTTABLE* faces) override;
    void Draw(VIEWDC* dc) override;
    bool IsDrawnIn(VIEWDC* dc) override { (void)dc; return true; }
    bool HitTest(VIEWDC* dc, int32_t x, int32_t y) override;
    FORMOBJ* FindFillTarget(VIEWDC* dc, int32_t x, int32_t y) override;
    FORMOBJ* Clone() override;
    bool GetNamePrefix(std::string& out) override;
    void SetPage(uint16_t page) override;
    void GetBoundingRect(RECT* out, VIEWDC* dc) override;
    void SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    bool GetBorder(BORDER& out) override;
    bool GetShade(SHADE& out) override;
    bool GetCharFormat(FCHARFMT& out) override;
    bool GetAlignment(uint8_t* out) override;
    bool GetShadow(SHADOW& out) override;
    bool GetEditWindow(CWnd** out) override;
    // The first cell with the id, column by column; null when none.
    FCELL* FindCellById(uint16_t id) override;
    // A cell's id changed: the id index is made again on the next miss.
    void CellIdChanged() { m_idIndexStale = true; }
    FieldAccess* FindCellByName(const std::string& name) override;
    FieldAccess* GetCellAt(int column, int row) override;

private:
    void LoadCounts(RECORDARCHIVE& ra);
    void LoadPositions(RECORDARCHIVE& ra);
    void LoadGrid(RECORDARCHIVE& ra, FONTTABLE* faces);
    void LoadHeaders(RECORDARCHIVE& ra, FONTTABLE* faces, bool columns);
    void LoadNames(RECORDARCHIVE& ra);
    bool CopyPartsFrom(const FTABLE& other);
    // The outer edges of a line's segment with the line's border in the scratch border.
    RECT OuterOf(VIEWDC* dc, FBDRY* line, const RECT& segment);
    RECT VerticalSegmentOf(FBDRY* line) const;
    RECT HorizontalSegmentOf(FBDRY* line) const;
    void DrawCells(VIEWDC* dc);

    uint16_t m_reserved = 0;
    int16_t m_columns = 0;
    int16_t m_rows = 0;
    bool m_hasColumnHeaders = false;
    bool m_hasRowHeaders = false;
    std::vector<int16_t> m_x;
    std::vector<int16_t> m_y;
    std::vector<std::string> m_columnNames;
    std::vector<std::unique_ptr<FBDRY>> m_verticalLines;
    std::vector<std::unique_ptr<FBDRY>> m_horizontalLines;
    std::vector<std::unique_ptr<FCELL>> m_cells;  // column by column
    std::unique_ptr<FBDRY> m_columnHeaderTop;
    std::vector<std::unique_ptr<FBDRY>> m_columnHeaderLines;
    std::vector<std::unique_ptr<FHEADER>> m_columnHeaders;
    std::unique_ptr<FBDRY> m_rowHeaderLeft;
    std::vector<std::unique_ptr<FBDRY>> m_rowHeaderLines;
    std::vector<std::unique_ptr<FHEADER>> m_rowHeaders;
    std::unique_ptr<SHADOW> m_shadow;
    // Cells by field id (the first of an id); checked on every hit, rebuilt on a miss.
    std::unordered_map<uint16_t, FCELL*> m_idIndex;
    bool m_idIndexStale = true;
};
