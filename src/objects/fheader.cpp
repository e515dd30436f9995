/*
 * Gives a text object a fill of its own and lets a table decide its rectangle. Init or InitFrom
 * comes first: they make the shade, which Load and CopyFrom only fill, and bind the header to a
 * table, column and row. Those three values are the key for each geometry question; the stored
 * rectangle serves only while there is no table. Draw uses that geometry, paints the fill and then
 * leaves the text to the base class.
 */
#include "objects/fheader.h"

#include <new>

#include "document/borderline.h"
#include "document/core/cintexception.h"
#include "document/core/recordarchive.h"
#include "document/dc/viewdc.h"
#include "document/shade.h"
#include "objects/ftable.h"
#include "platform/drawing/cdc.h"

FHEADER::FHEADER() = default;

FHEADER::~FHEADER() = default;

bool FHEADER::Init(FTABLE* table, uint16_t column, uint16_t row)
{
    m_shade.reset(new (std::nothrow) BASICSHADE());
    if (!m_shade)
        return false;
    if (!CreateAttributes()) {
        // The shade is dropped again and the table is not yet set, so a failed call leaves the
        // header unbound and without a fill.
        m_shade.reset();
        return false;
    }
    SetTableAndIndex(table, column, row);
    SetText(" ");
    return true;
}

bool FHEADER::InitFrom(const SHADE* shade, const FCHARFMT* format, uint8_t alignment, FTABLE* table,
                       uint16_t column, uint16_t row)
{
    m_shade.reset(new (std::nothrow) BASICSHADE());
    if (!m_shade)
        return false;
    if (!InitFormat(format, alignment)) {
        m_shade.reset();
        return false;
    }
    // A null shade is allowed and leaves the new shade with its defaults.
    if (shade)
        m_shade->CopyFrom(*shade);
    SetAlignment(&alignment);
    SetTableAndIndex(table, column, row);
    SetText(" ");
    return true;
}

// The table pointer is borrowed: GetRect and GetInnerRect follow it whenever it is set, so the
// table must outlive the header or be replaced by null here.
void FHEADER::SetTableAndIndex(FTABLE* table, uint16_t column, uint16_t row)
{
    m_table = table;
    m_column = column;
    m_row = row;
}

// Table, column and row are left alone, so a copy changes how a header looks but not where it
// stands.
void FHEADER::CopyFrom(const FHEADER& other)
{
    FTEXTOBJ::CopyFrom(other);
    if (m_shade && other.m_shade)
        m_shade->CopyFrom(*other.m_shade);
}

void FHEADER::SetOwnShade(const SHADE& shade)
{
    if (m_shade)
        m_shade->CopyFrom(shade);
}

int FHEADER::TakeEditorText(std::string_view text)
{
    SetText(text.empty() ? std::string_view(" ") : text);
    return 1;
}

// ---- The record ----

void FHEADER::Save(RECORDARCHIVE& ra, uint8_t tag)
{
    ra.BeginGroup(tag);
    FTEXTOBJ::Save(ra, objtag::Text);
    if (m_shade)
        m_shade->Save(ra, kShadeGroup);
    ra.EndGroup();
}

void FHEADER::Load(RECORDARCHIVE& ra, FONTTABLE* faces)
{
    RECORDARCHIVE::Nesting nest(ra);
    for (;;) {
        const uint8_t tag = ra.ReadTag();
        if (tag == kGroupEnd)
            break;
        // A shade part met by a header without a shade falls through to SkipRecord, which keeps
        // the reader at the start of the next tag.
        if (tag == objtag::Text)
            FTEXTOBJ::Load(ra, faces);
        else if (tag == kShadeGroup && m_shade)
            m_shade->Load(ra);
        else
            SkipRecord(ra, tag);
    }
    // A header's text is never empty.
    if (GetTextString().IsEmpty())
        SetText(" ");
}

// Rebuilds the header through InitFrom, then replaces the single space set there with the real
// text. The copy points to the same table, column and row, but starts unselected and in no list.
FORMOBJ* FHEADER::Clone()
{
    std::unique_ptr<FHEADER> copy(new (std::nothrow) FHEADER());
    FCHARFMT format;
    GetCharFormat(format);
    uint8_t alignment = 0;
    GetAlignment(&alignment);
    if (!copy || !copy->InitFrom(m_shade.get(), &format, alignment, m_table, m_column, m_row))
        return nullptr;
    try {
        // Running out of memory here becomes a null answer, and the unique_ptr frees the half-made
        // copy.
        copy->SetText(GetText());
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    copy->SetStyleSource(m_styleSource);
    copy->SetPage(m_page);
    copy->StoreRect(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
    copy->SetStoredRotation(m_rotation);
    copy->SetSelected(0);
    copy->SetNext(nullptr);
    copy->SetPrev(nullptr);
    return copy.release();
}

// ---- Geometry, from the table ----

void FHEADER::GetRect(RECT* out)
{
    if (m_table)
        m_table->GetHeaderRect(out, m_column, m_row);
    else
        *out = m_rect;
}

void FHEADER::GetInnerRect(RECT* out, VIEWDC* dc)
{
    if (m_table)
        m_table->GetHeaderInteriorRect(out, dc, m_column, m_row);
    else
        GetRect(out);
}

void FHEADER::GetBoundingRect(RECT* out, VIEWDC* dc)
{
    GetInnerRect(out, dc);
}

bool FHEADER::GetShade(SHADE& out)
{
    // When the style source gives an answer, even false, it is final; the header's own shade
    // counts only when there is no such answer.
    if (std::optional<bool> styled = AskStyleSource([&](FORMOBJ& s) { return s.GetShade(out); }))
        return *styled;
    if (m_shade)
        out.CopyFrom(*m_shade);
    return true;
}

int FHEADER::HitTestHandles(VIEWDC* dc, int32_t x, int32_t y)
{
    // Just the body code 8 passes. A handle code such as 3 becomes -1, so a header cannot be
    // resized by its handles.
    return FTEXTOBJ::HitTestHandles(dc, x, y) == 8 ? 8 : -1;
}

// ---- Drawing ----

void FHEADER::Draw(VIEWDC* dc)
{
    if (!dc || !dc->GetDC())
        return;
    RECT rotated;
    GetRotatedRect(&rotated);
    // Skips the work when the clip region shows nothing of the header. The rotated rectangle is
    // used because turned text can cover other ground than the plain one.
    if (!dc->GetDC()->RectVisible(BORDERDEVICE::Normalized(BORDERDEVICE::PageRectLessOrigin(dc, rotated))))
        return;
    RECT inside;
    GetBoundingRect(&inside, dc);
    BASICSHADE shade;
    // The fill must come before the text, or it would cover it.
    if (GetShade(shade))
        shade.FillRect(dc, inside);
    FTEXTOBJ::Draw(dc);
}
