/*
 * Makes a field behave as a cell of a table: the cell keeps its own style, data type and values,
 * while its name and rectangles are computed by the table from its column and row.
 * SetTableAndIndex ties the two together, and the geometry calls fall back on the stored rectangle
 * when there is no table. Drawing goes through DrawInRect, either with an interior the table has
 * already computed or with one the cell asks for.
 */
#include "objects/fcell.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <new>

#include "document/border.h"
#include "document/borderline.h"
#include "document/core/recordarchive.h"
#include "document/dc/viewdc.h"
#include "document/shade.h"
#include "fields/datatype.h"
#include "fields/datatypes.h"
#include "fields/fieldvalues.h"
#include "objects/ftable.h"
#include "platform/drawing/cdc.h"

namespace {

// The widest drop-down button of a cell, in device pixels.
constexpr int32_t kDropButtonPixels = 13;

}  // namespace

FCELL::FCELL() = default;

FCELL::~FCELL() = default;

bool FCELL::Init(FTABLE* table, uint16_t column, uint16_t row)
{
    if (!CreateAttributes())
        return false;
    SetTableAndIndex(table, column, row);
    return true;
}

bool FCELL::InitFrom(uint8_t alignment, const SHADE* shade, const BORDER* border, const FCHARFMT* format,
                     FTABLE* table, uint16_t column, uint16_t row)
{
    if (!InitParts(alignment, shade, border, format))
        return false;
    SetTableAndIndex(table, column, row);
    return true;
}

void FCELL::SetTableAndIndex(FTABLE* table, uint16_t column, uint16_t row)
{
    m_table = table;
    m_column = column;
    m_row = row;
}

void FCELL::CopyFrom(const FCELL& other)
{
    FFIELD::CopyFrom(other);
}

void FCELL::GetTableOriginRect(RECT* out) const
{
    if (m_table)
        m_table->GetCellRect(out, 0, 0);
    else
        *out = m_rect;
}

// On false neither output is written. The origin is the rectangle of cell (0, 0), whichever cell
// is asked.
bool FCELL::GetTableOrigin(RECT* out, const FORMOBJ** table) const
{
    if (!m_table)
        return false;
    GetTableOriginRect(out);
    if (table)
        *table = m_table;
    return true;
}

void FCELL::SetFieldId(int16_t id)
{
    // The base stores the id first, so the table finds the new one in place when it is told.
    FFIELD::SetFieldId(id);
    if (m_table)
        m_table->CellIdChanged();
}

// Each output may be null when the caller does not need it; on false none is written.
bool FCELL::GetCellPlace(FORMOBJ** table, uint16_t* column, uint16_t* row) const
{
    if (!m_table)
        return false;
    if (table)
        *table = m_table;
    if (column)
        *column = m_column;
    if (row)
        *row = m_row;
    return true;
}

// ---- The record ----

void FCELL::Save(RECORDARCHIVE& ra, uint8_t tag)
{
    ra.BeginGroup(tag);
    // The field's record goes in as a nested group, the only one Load reads; other tags are
    // skipped. The cell's place in the table is not part of the record.
    FFIELD::Save(ra, objtag::Field);
    ra.EndGroup();
}

void FCELL::Load(RECORDARCHIVE& ra, FONTTABLE* faces)
{
    RECORDARCHIVE::Nesting nest(ra);
    for (;;) {
        const uint8_t tag = ra.ReadTag();
        if (tag == kGroupEnd)
            return;
        if (tag == objtag::Field)
            FFIELD::Load(ra, faces);
        else
            SkipRecord(ra, tag);
    }
}

FORMOBJ* FCELL::Clone()
{
    std::unique_ptr<FCELL> copy(new (std::nothrow) FCELL());
    uint8_t alignment = 0;
    GetAlignment(&alignment);
    BASICSHADE shade;
    const bool shaded = GetShade(shade);
    BORDER border;
    // FCELL's own GetBorder always answers false, so the base version is named here; otherwise the
    // copy would lose the border the field holds.
    const bool framed = FFIELD::GetBorder(border);
    FCHARFMT format;
    GetCharFormat(format);
    if (!copy || !copy->InitFrom(alignment, shaded ? &shade : nullptr, framed ? &border : nullptr, &format,
                                 m_table, m_column, m_row))
        return nullptr;
    copy->SetPage(0);
    copy->SetRect(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
    copy->SetSelected(0);
    copy->SetNext(nullptr);
    copy->SetPrev(nullptr);
    copy->SetStoredName(m_name);
    copy->SetStyleSource(m_styleSource);
    // The copy gets a data type of its own, or null when this cell has none.
    copy->SetDataType(GetDataType() ? GetDataType()->Clone() : nullptr);
    return copy.release();
}

void FCELL::SetValueList(const FIELDVALUES* values)
{
    // Null clears the list. The caller keeps its values, since the cell works on a clone, and a
    // failed clone leaves the earlier list in place.
    if (!values) {
        SetValues(nullptr);
        return;
    }
    FIELDVALUES* copy = values->Clone();
    if (!copy)
        return;
    SetValues(copy);
    PlaceList(int32_t(std::min<int64_t>(int64_t(m_rect.bottom) - m_rect.top, INT32_MAX)));
}

// ---- Name and geometry, from the table ----

void FCELL::GetName(std::string& out)
{
    // For a table "Orders", column "Qty" and row 0 the result is "Orders.Qty[1]": rows count from
    // 0 inside and from 1 in names.
    if (!m_table) {
        out = m_name;
        return;
    }
    std::string column;
    m_table->GetColumnName(column, m_column);
    out = m_table->GetStoredName();
    out += '.';
    out += column;
    out += '[';
    char digits[8];
    // The sum is made as an int, so row 65535 gives 65536 and does not wrap to 0. to_chars adds no
    // terminator, hence the append up to its end pointer.
    out.append(digits, std::to_chars(digits, digits + sizeof digits, int(m_row) + 1).ptr);
    out += ']';
}

void FCELL::GetRect(RECT* out)
{
    if (m_table)
        m_table->GetCellRect(out, m_column, m_row);
    else
        *out = m_rect;
}

void FCELL::GetInnerRect(RECT* out, VIEWDC* dc)
{
    if (m_table)
        m_table->GetCellContentRect(out, dc, this);
    else
        GetRect(out);
}

void FCELL::GetBoundingRect(RECT* out, VIEWDC* dc)
{
    if (m_table)
        m_table->GetCellInteriorRect(out, dc, this);
    else
        GetRect(out);
}

void FCELL::GetTrackerRect(RECT* out, VIEWDC* dc)
{
    // The tracker sits 15 units inside the content rectangle on every side: 100 to 400 becomes 115
    // to 385.
    RECT inner;
    GetInnerRect(&inner, dc);
    *out = RECT{BORDERDEVICE::Clamp32(int64_t(inner.left) + 15), BORDERDEVICE::Clamp32(int64_t(inner.top) + 15),
                BORDERDEVICE::Clamp32(int64_t(inner.right) - 15), BORDERDEVICE::Clamp32(int64_t(inner.bottom) - 15)};
}

// A cell shows no frame of its own: out is left untouched, and the setter below ignores what it is
// given. The border kept by the base stays reachable through FFIELD::GetBorder.
bool FCELL::GetBorder(BORDER&)
{
    return false;
}

void FCELL::SetBorder(const BORDER*) {}

bool FCELL::ApplyCharFormat(const FCHARFMT* format, FBASEVIEW* view)
{
    return FORMOBJ::ApplyCharFormat(format, view);
}

FFIELD* FCELL::GetCellAbove()
{
    // Row 0 has no cell above; without the test the index would be -1. GetCellBelow leaves the end
    // of the table to GetCell.
    return m_table && m_row > 0 ? m_table->GetCell(m_column, m_row - 1) : nullptr;
}

FFIELD* FCELL::GetCellBelow()
{
    return m_table ? m_table->GetCell(m_column, m_row + 1) : nullptr;
}

void FCELL::GetDropButtonRect(RECT* out, VIEWDC* dc)
{
    FFIELD::GetDropButtonRect(out, dc);
    if (!dc || !dc->GetDC())
        return;
    // 13 device pixels as twips, by the context's scale alone.
    CDC* cdc = dc->GetDC();
    // With both origins at 0, DPtoLP converts a length and not a position. They are put back at
    // once, as later drawing relies on them.
    const POINT windowOrg = cdc->SetWindowOrg(0, 0);
    const POINT viewportOrg = cdc->SetViewportOrg(0, 0);
    POINT p{kDropButtonPixels, 0};
    cdc->DPtoLP(&p, 1);
    cdc->SetWindowOrg(windowOrg.x, windowOrg.y);
    cdc->SetViewportOrg(viewportOrg.x, viewportOrg.y);
    // Only narrows the button, keeping its right edge. At 15 twips a pixel p.x is 195, so a button
    // from 1000 to 1300 then starts at 1105.
    if (int64_t(out->right) - out->left > p.x)
        out->left = out->right - p.x;
}

// ---- Drawing ----

void FCELL::Draw(VIEWDC* dc)
{
    DrawInRect(dc, nullptr);
}

// True also when there is nothing to draw: no device, a cell out of view or no data type.
// Otherwise the result is that of the type's DrawValue.
bool FCELL::DrawInRect(VIEWDC* dc, const RECT* rect)
{
    if (!dc || !dc->GetDC())
        return true;
    RECT r;
    if (rect)
        r = *rect;
    else
        GetBoundingRect(&r, dc);
    // Tested before the fill and the value, so cells outside the clip cost little. The test needs
    // the rectangle relative to the origin, while r itself stays in page coordinates for FillRect.
    if (!dc->GetDC()->RectVisible(BORDERDEVICE::Normalized(BORDERDEVICE::PageRectLessOrigin(dc, r))))
        return true;
    // In this mode the fill and the tracker are left out, but the value is still drawn.
    const bool fieldsOnly = dc->GetFieldsOnly() != 0;
    if (!fieldsOnly) {
        BASICSHADE shade;
        if (GetShade(shade))
            shade.FillRect(dc, r);
        DrawTracker(dc);
    }
    DATATYPE* type = GetDataType();
    if (!type)
        return true;
    RECT value = r;
    const uint8_t id = type->GetTypeId();
    // Other types get the whole interior. For these four, an interior from 1000 to 1500 leaves
    // 1030 to 1470 for the text.
    if (id == typeid_::Number || id == typeid_::Date || id == typeid_::Text || id == typeid_::Memo) {
        // A cell has no border: its text rectangle is its interior 30 twips in on the left and
        // right. The table hands over the interior it has already computed.
        if (rect)
            value = RECT{BORDERDEVICE::Clamp32(int64_t(r.left) + 30), r.top, BORDERDEVICE::Clamp32(int64_t(r.right) - 30),
                         r.bottom};
        else
            GetTextRect(&value, dc);
    }
    FCHARFMT format;
    GetCharFormat(format);
    uint8_t alignment = 0;
    GetAlignment(&alignment);
    uint16_t lineHeight = kNaturalLineHeight;
    void* attr = nullptr;
    // The natural line height stands unless the attribute exists and its pointer is not null.
    if (GetAttribute(kAttrLineHeight, &attr) && attr)
        lineHeight = *static_cast<const uint16_t*>(attr);
    // Shifted only now, because GetTextRect and the inset above both give page coordinates.
    const RECT moved = BORDERDEVICE::PageRectLessOrigin(dc, value);
    return type->DrawValue(dc, &moved, format, alignment, lineHeight, this, dc->GetDrawMode());
}
