/*
 * Implements a table line as an orthogonal line that owns its style but asks its table for its
 * position. The table pointer and the column and row pair identify the line, and the table works
 * out the segment and outer edges from the line passed to it. Without a table the stored rectangle
 * serves instead.
 */
#include "objects/fbdry.h"

#include <memory>
#include <new>

#include "document/border.h"
#include "document/core/recordarchive.h"
#include "document/dc/viewdc.h"
#include "objects/ftable.h"

FBDRY::FBDRY() = default;

FBDRY::~FBDRY() = default;

bool FBDRY::Init(FTABLE* table, uint16_t column, uint16_t row)
{
    if (!CreateAttributes())
        return false;
    SetTableAndIndex(table, column, row);
    return true;
}

bool FBDRY::InitFrom(const BORDER& border, FTABLE* table, uint16_t column, uint16_t row)
{
    if (!InitAttributes(border))
        return false;
    SetTableAndIndex(table, column, row);
    return true;
}

void FBDRY::SetTableAndIndex(FTABLE* table, uint16_t column, uint16_t row)
{
    m_table = table;
    m_column = column;
    m_row = row;
}

// Table, column and row stay as they are, so a style can be copied between lines without changing
// their places.
void FBDRY::CopyFrom(const FBDRY& other)
{
    FORTHLINE::CopyFrom(other);
}

int32_t FBDRY::GetOuterLeft(VIEWDC* dc)
{
    return m_table ? m_table->GetLineOuterLeft(dc, this) : m_rect.left;
}

int32_t FBDRY::GetOuterTop(VIEWDC* dc)
{
    return m_table ? m_table->GetLineOuterTop(dc, this) : m_rect.top;
}

int32_t FBDRY::GetOuterRight(VIEWDC* dc)
{
    return m_table ? m_table->GetLineOuterRight(dc, this) : m_rect.right;
}

int32_t FBDRY::GetOuterBottom(VIEWDC* dc)
{
    return m_table ? m_table->GetLineOuterBottom(dc, this) : m_rect.bottom;
}

void FBDRY::Save(RECORDARCHIVE& ra, uint8_t tag)
{
    // The base line's record is nested as a group of its own inside this one, and Load looks for
    // it there. Table, column and row are not written; they have to be set again through
    // SetTableAndIndex.
    ra.BeginGroup(tag);
    FORTHLINE::Save(ra, objtag::OrthLine);
    ra.EndGroup();
}

void FBDRY::Load(RECORDARCHIVE& ra, FONTTABLE* faces)
{
    RECORDARCHIVE::Nesting nest(ra);
    for (;;) {
        const uint8_t tag = ra.ReadTag();
        if (tag == kGroupEnd)
            return;
        if (tag == objtag::OrthLine)
            FORTHLINE::Load(ra, faces);
        else
            SkipRecord(ra, tag);
    }
}

FORMOBJ* FBDRY::Clone()
{
    // The copy points to the same table and place, but the table is not told of it. The caller
    // owns it.
    std::unique_ptr<FBDRY> copy(new (std::nothrow) FBDRY());
    BORDER border;
    GetBorder(border);
    if (!copy || !copy->InitFrom(border, m_table, m_column, m_row))
        return nullptr;
    copy->SetStyleSource(m_styleSource);
    copy->SetPage(0);
    copy->StoreRect(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
    copy->SetSelected(0);
    copy->SetNext(nullptr);
    copy->SetPrev(nullptr);
    return copy.release();
}

void FBDRY::GetLineRect(RECT* out, VIEWDC* dc)
{
    if (m_table)
        m_table->GetLineSegment(out, dc, this);
    else
        GetRect(out);
}

int FBDRY::HitTestHandles(VIEWDC* dc, int32_t x, int32_t y)
{
    if (!HitsBody(dc, x, y))
        return -1;
    RECT segment;
    GetLineRect(&segment, dc);
    // A segment 300 wide and 20 high gives 4; one 20 wide and 300 high gives 7, as does a square
    // one.
    const bool lessHighThanWide = int64_t(segment.bottom) - segment.top < int64_t(segment.right) - segment.left;
    return lessHighThanWide ? 4 : 7;
}

int FBDRY::GetCursorShape() const
{
    // With both indices at kNone the line is an outer one. Otherwise the row decides: column 2
    // without a row gives 1, and a line with a row gives 2.
    if (m_column == kNone && m_row == kNone)
        return 0;
    return m_row == kNone ? 1 : 2;
}
