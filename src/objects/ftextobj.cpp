/*
 * Implements a byte string with embedded format codes and the form object that shows it. The
 * string keeps a zero-terminated buffer cut at a maximum length, and an empty string holds no
 * buffer. The object adds a base format, an alignment and a line height to the text; a style
 * source, when set, is asked for these before the object's own values. Loading repairs the text
 * and maps its face codes to the system font table, so later steps can walk the codes directly.
 * Drawing collects the values in effect, clips on screen and leaves the painting to an edit
 * handle.
 */
#include "objects/ftextobj.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "document/border.h"
#include "document/core/cintexception.h"
#include "document/core/recordarchive.h"
#include "document/core/userdetails.h"
#include "document/dc/viewdc.h"
#include "document/fdocument.h"
#include "platform/drawing/cdc.h"
#include "platform/drawing/crgn.h"
#include "platform/drawing/gdidefs.h"
#include "platform/strings/stringtable.h"
#include "text/fedithandle.h"
#include "text/fonttable.h"
#include "text/formatcode.h"
#include "text/textbuffer.h"
#include "text/textpos.h"

// ---- TEXTSTRING ----

void TEXTSTRING::Alloc(uint32_t size)
{
    // The old buffer goes before the new one is requested, so after a failed allocation the string
    // is empty.
    Clear();
    if (size == 0)
        return;
    // The size includes the terminating zero: 6 gives a length of 5, and the cap allows for the
    // extra byte.
    size = std::min<uint32_t>(size, uint32_t(kMaxLength) + 1);
    // The empty parentheses zero the buffer, which is where the terminator comes from in Set.
    char* bytes = new (std::nothrow) char[size]();
    if (!bytes)
        ThrowOutOfMemory();
    m_bytes.reset(bytes);
    m_length = uint16_t(size - 1);
}

void TEXTSTRING::Clear()
{
    m_bytes.reset();
    m_length = 0;
}

void TEXTSTRING::Assign(const TEXTSTRING& other)
{
    // Set frees the buffer before copying, so assigning a string to itself would read freed
    // memory.
    if (&other == this)
        return;
    Set(other.View());
}

// The text must not point into this string's own buffer, which Alloc releases before the copy.
// Text beyond the maximum length is dropped silently.
void TEXTSTRING::Set(std::string_view text)
{
    if (text.empty()) {
        Clear();
        return;
    }
    text = text.substr(0, kMaxLength);
    Alloc(uint32_t(text.size()) + 1);
    std::memcpy(m_bytes.get(), text.data(), text.size());
}

void TEXTSTRING::Append(const char* text)
{
    if (text)
        Append(std::string_view(text));
}

void TEXTSTRING::Append(std::string_view text)
{
    if (text.empty())
        return;
    if (IsEmpty()) {
        Set(text);
        return;
    }
    // Keeps what fits: with room for 3 more bytes, an append of 10 adds the first 3.
    const size_t total = std::min<size_t>(size_t(m_length) + text.size(), kMaxLength);
    const size_t added = total - m_length;
    char* bytes = new (std::nothrow) char[total + 1];
    if (!bytes)
        ThrowOutOfMemory();
    std::memcpy(bytes, m_bytes.get(), m_length);
    std::memcpy(bytes + m_length, text.data(), added);
    bytes[total] = 0;
    // The old buffer is released after both copies, so a failed allocation leaves the text as it
    // was, and the appended text may come from this very string.
    m_bytes.reset(bytes);
    m_length = uint16_t(total);
}

// The offset must be that of a code's first byte; nothing here checks it. An offset past the end
// changes nothing.
void TEXTSTRING::RemoveFormatCode(uint16_t offset)
{
    if (offset >= m_length)
        return;
    // A code cut short by the end of the text is removed as far as it goes.
    const uint16_t count = uint16_t(std::min<int>(fmtcode::kCodeLength, m_length - offset));
    // The rest moves left with its terminating zero.
    std::memmove(m_bytes.get() + offset, m_bytes.get() + offset + count, size_t(m_length - offset - count) + 1);
    m_length = uint16_t(m_length - count);
    // Gives up the buffer too, so pointers taken from the text before the call may no longer be
    // valid.
    if (m_length == 0)
        Clear();
}

// ---- FTEXTOBJ ----

namespace {

int32_t Clamp32(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

RECT LessOrigin(const RECT& r, const VIEWDC& dc)
{
    return RECT{Clamp32(int64_t(r.left) - dc.GetOriginX()), Clamp32(int64_t(r.top) - dc.GetOriginY()),
                Clamp32(int64_t(r.right) - dc.GetOriginX()), Clamp32(int64_t(r.bottom) - dc.GetOriginY())};
}

// Subtracts in 64 bits, then saturates: an extent of 40000 becomes 32767, and a reversed pair
// stays negative.
int32_t ExtentAsI16(int32_t from, int32_t to)
{
    return int32_t(std::clamp<int64_t>(int64_t(to) - from, INT16_MIN, INT16_MAX));
}

// A stored face index as an index into the system table.
int16_t SystemFace(const FONTTABLE* stored, int16_t face)
{
    FONTTABLE& system = SystemFontTable();
    // Without a stored table the index is taken as a system index already, and falls back to 0
    // when the system table has no such entry.
    if (stored)
        return system.MapFace(*stored, face);
    return system.GetEntry(face) ? face : int16_t(0);
}

// Rewrites each face code of the store from the stored table's indices to the system's.
void MapFaceCodes(TEXTBUFFER& buffer, const FONTTABLE* stored)
{
    TEXTPOS pos = buffer.GetStart();
    while (pos.IsSet() && !pos.IsAtEnd()) {
        if (!pos.IsCodeStart()) {
            if (!pos.Next())
                break;
            continue;
        }
        // Reading moves pos behind the code, so its start is kept for the replacement.
        TEXTPOS at = pos;
        FORMATCODE code;
        if (!pos.ReadFormatCode(&code))
            break;
        // The unchanged value is a marker and not an index, so it must not be mapped.
        if (code.letter != fmtcode::kFace || code.value == fmtcode::kUnchangedValue)
            continue;
        const int16_t face = SystemFace(stored, code.value);
        if (face == code.value)
            continue;
        // The replacement leaves at behind the new code; pos went stale with the edit.
        if (!at.ReplaceFormatCode(fmtcode::kFace, face))
            break;
        // Going on behind the new code keeps it from being mapped twice. If 3 maps to 5 and 5 to
        // 7, reading it again would turn 3 into 7.
        pos = at;
    }
}

// Whether format sets the part a code letter belongs to.
bool SetsPartOf(uint8_t letter, const FCHARFMT& format)
{
    switch (letter) {
    case fmtcode::kStrikeOut:
        return format.strikeOut != FCHARFMT::kUnchangedFlag;
    case fmtcode::kBold:
        return format.bold != FCHARFMT::kUnchangedFlag;
    case fmtcode::kItalic:
        return format.italic != FCHARFMT::kUnchangedFlag;
    case fmtcode::kUnderline:
        return format.underline != FCHARFMT::kUnchangedFlag;
    case fmtcode::kSize:
        return format.size != FCHARFMT::kUnchangedSize;
    case fmtcode::kFace:
        return format.face != FCHARFMT::kUnchangedFace;
    // Three channel codes and the default colour code all belong to the one colour of the format,
    // so setting a colour displaces all four.
    case fmtcode::kRed:
    case fmtcode::kGreen:
    case fmtcode::kBlue:
    case fmtcode::kDefaultColor:
        return format.color != FCHARFMT::kUnchangedColor;
    // Codes with other letters belong to no part of the format, and StripFormatCodes leaves them
    // in the text.
    default:
        return false;
    }
}

}  // namespace

FTEXTOBJ::FTEXTOBJ()
{
    m_page = 0;
    m_rect = RECT{};
    InitTracker(m_rect, kTrackDottedLine | kTrackResizeOutside);
    m_tracker.minSize = SIZE{90, 90};
    m_tracker.handleSize = 90;
}

FTEXTOBJ::~FTEXTOBJ() = default;

// There is nothing to create here, but InitFormat and Clone check the result and give up on false.
bool FTEXTOBJ::CreateAttributes() { return true; }

bool FTEXTOBJ::InitFormat(const FCHARFMT* format, uint8_t alignment)
{
    if (!CreateAttributes())
        return false;
    // Without a format the current one stays, while the alignment is set either way.
    if (format)
        m_format = *format;
    m_alignment = alignment;
    return true;
}

// Copies the other object's own values, not those of its style source, which is where it differs
// from Clone.
void FTEXTOBJ::CopyFrom(const FTEXTOBJ& other)
{
    if (&other == this)
        return;
    CopyBaseAttributes(other);
    m_text.Assign(other.m_text);
    m_format = other.m_format;
    m_alignment = other.m_alignment;
    m_lineHeight = other.m_lineHeight;
}

// ---- records ----

void FTEXTOBJ::Save(RECORDARCHIVE& ra, uint8_t tag)
{
    ra.BeginGroup(tag);
    // First: with a style source it gives the object the values in effect.
    FORMOBJ::Save(ra, kBaseGroup);
    m_format.Save(ra, kFormatGroup);
    SaveText(ra);
    ra.StartLeaf();
    ra.PutU16(m_lineHeight);
    ra.WriteLeaf(kLineHeightLeaf);
    ra.EndGroup();
}

void FTEXTOBJ::SaveText(RECORDARCHIVE& ra) const
{
    // Written past the staging area, which would refuse a long text.
    const uint16_t count = uint16_t(m_text.GetLength() + 1);
    ra.WriteRawU8(kTextLeaf);
    // The 3 bytes are the alignment and the 16-bit count. For "Hello" the count is 6 with its
    // zero, and the leaf is 9 bytes long.
    ra.WriteRawU16(uint16_t(count + 3));
    ra.WriteRawU8(m_alignment);
    ra.WriteRawU16(count);
    ra.WriteRaw(m_text.GetText(), count);
}

void FTEXTOBJ::Load(RECORDARCHIVE& ra, FONTTABLE* faces)
{
    RECORDARCHIVE::Nesting nest(ra);
    const FDOCUMENT* doc = ra.GetDocument();
    // A table passed in wins over the document's. With neither, the face codes are treated as
    // system indices.
    const FONTTABLE* stored = faces ? faces : doc ? doc->GetLoadFaceTable() : nullptr;
    // Records are taken by tag in any order up to the group's end; a record that is absent leaves
    // its member as it was.
    for (;;) {
        const uint8_t tag = ra.ReadTag();
        switch (tag) {
        case kGroupEnd:
            return;
        case kBaseGroup:
            FORMOBJ::Load(ra, faces);
            break;
        case kFormatGroup:
            m_format.Load(ra, stored);
            break;
        case kTextLeaf:
            LoadText(ra, stored);
            break;
        case kLineHeightLeaf:
            m_lineHeight = ra.ReadLeaf().GetU16();
            break;
        default:
            // An unknown record is skipped whole, so the records after it can still be read.
            SkipRecord(ra, tag);
            break;
        }
    }
}

void FTEXTOBJ::LoadText(RECORDARCHIVE& ra, const FONTTABLE* faces)
{
    RECORDLEAF leaf = ra.ReadLeaf();
    const uint8_t alignment = leaf.GetU8();
    const uint16_t count = leaf.GetU16();
    // A count past the leaf's end takes what the leaf holds; bytes past the count are skipped.
    const std::string stored = leaf.GetRaw(std::min<size_t>(count, leaf.Remaining()));
    m_text.Clear();
    m_alignment = alignment;
    try {
        // The store cuts the text at a zero byte and drops broken codes, so that the walk below
        // and every later reader agree on where the codes are.
        const std::string text = RepairFlatText(stored);
        // Without a code there is no face to map, and the store would hand the text back as
        // it went in.
        if (text.find(char(fmtcode::kEsc)) == std::string::npos) {
            // Set applies the length limit here as it does to the mapped text below.
            m_text.Set(text);
            return;
        }
        TEXTBUFFER buffer;
        buffer.LoadFlatText(text);  // already repaired; the repair leaves such a text as it is
        MapFaceCodes(buffer, faces);
        m_text.Set(buffer.GetText());
    } catch (const std::bad_alloc&) {
        // Reported the same way as a failed allocation in TEXTSTRING.
        ThrowOutOfMemory();
    }
}

// ---- drawing ----

void FTEXTOBJ::Draw(VIEWDC* dc)
{
    if (!dc || !dc->GetDC())
        return;
    // Tests the rotated bounds, since turned text can lie outside the unrotated rectangle.
    RECT r;
    GetRotatedRect(&r);
    if (dc->GetDC()->RectVisible(LessOrigin(r, *dc)))
        DrawText(dc, nullptr);
}

// Paints the text and returns the painter's result; heightOut goes straight to the painter and may
// be null, as in Draw.
bool FTEXTOBJ::DrawText(VIEWDC* dc, uint16_t* heightOut)
{
    if (!dc || !dc->GetDC())
        return false;
    RECT r;
    GetTextRect(&r, dc);
    r = LessOrigin(r, *dc);
    const int32_t width = ExtentAsI16(r.left, r.right);
    const int32_t height = ExtentAsI16(r.top, r.bottom);

    // A style source's values when the object has one.
    FCHARFMT format = m_format;
    GetCharFormat(format);
    uint8_t alignment = m_alignment;
    GetAlignment(&alignment);
    uint16_t lineHeight = m_lineHeight;
    void* value = nullptr;
    if (GetAttribute(kAttrLineHeight, &value) && value)
        lineHeight = *static_cast<const uint16_t*>(value);

    CDC* cdc = dc->GetDC();
    // The clipping set below must not outlast this call, so the context's state is saved first.
    const int saved = cdc->SaveDC();
    if (dc->GetKind() == kDcScreen) {
        // The screen keeps text inside its object; printing lets it run over.
        if (m_rotation == 0) {
            cdc->IntersectClipRect(r);
        } else {
            // A rectangle cannot clip rotated text, so the object's region is used; if there is
            // none to be had, the text is drawn without this clip. The context keeps its own copy
            // of the region, which may therefore end with this block.
            CRgn region;
            if (GetRegion(region, dc, false, nullptr))
                cdc->ExtSelectClipRgn(&region, RGN_AND);
        }
    }
    FEDITHANDLE painter;
    const bool done = painter.DrawText(cdc, r.left, r.top, dc->GetKind(), int16_t(int8_t(dc->GetLayoutByte())),
                                       dc->GetReferencePrinter(), dc->GetZoomX(), dc->GetZoomY(), dc->GetStretchX(),
                                       dc->GetStretchY(), m_text.GetText(), format, alignment, lineHeight, width,
                                       height, m_rotation, heightOut);
    // SaveDC returns 0 on failure, and then there is no state to go back to.
    if (saved)
        cdc->RestoreDC(saved);
    return done;
}

// ---- attributes ----

bool FTEXTOBJ::GetAttribute(uint8_t id, void** out)
{
    // The style source's answer is final here even when it is false, whereas GetCharFormat and
    // GetAlignment fall back on the object's own value in that case. The pointer handed out refers
    // to the live value, not a copy.
    if (std::optional<bool> styled = AskStyleSource([&](FORMOBJ& s) { return s.GetAttribute(id, out); }))
        return *styled;
    if (id != kAttrLineHeight || !out)
        return false;
    *out = &m_lineHeight;
    return true;
}

// Sets the object's own line height; the value must point to a 16-bit number. GetAttribute still
// asks a style source first.
void FTEXTOBJ::SetAttribute(uint8_t id, const void* value)
{
    if (id == kAttrLineHeight && value)
        m_lineHeight = *static_cast<const uint16_t*>(value);
}

bool FTEXTOBJ::GetCharFormat(FCHARFMT& out)
{
    if (AskStyleSource([&](FORMOBJ& s) { return s.GetCharFormat(out); }).value_or(false))
        return true;
    out = m_format;
    return true;
}

bool FTEXTOBJ::GetAlignment(uint8_t* out)
{
    if (!out)
        return false;
    if (AskStyleSource([&](FORMOBJ& s) { return s.GetAlignment(out); }).value_or(false))
        return true;
    *out = m_alignment;
    return true;
}

void FTEXTOBJ::SetCharFormat(const FCHARFMT* format)
{
    if (!format)
        return;
    // Detached before the merge, because the getters would otherwise keep answering from the style
    // source and hide the new format.
    if (m_styleSource)
        DetachStyle();
    m_format.Merge(format);
    // Codes in the text would override the new base format, so those for the parts just set are
    // removed: setting bold drops bold codes and keeps italic ones.
    StripFormatCodes(format);
}

void FTEXTOBJ::SetAlignment(const uint8_t* alignment)
{
    if (!alignment)
        return;
    if (m_styleSource)
        DetachStyle();
    m_alignment = *alignment;
}

void FTEXTOBJ::StripFormatCodes(const FCHARFMT* format)
{
    if (!format)
        return;
    uint16_t i = 0;
    while (i < m_text.GetLength()) {
        // Fetched anew on each pass, since removing the last code of a text frees the buffer.
        const char* bytes = m_text.GetText();
        if (uint8_t(bytes[i]) != fmtcode::kEsc) {
            ++i;
            continue;
        }
        // A lone escape byte at the end has no letter to judge, so the walk stops there.
        if (i + 1 >= m_text.GetLength())
            break;
        if (SetsPartOf(uint8_t(bytes[i + 1]), *format)) {
            // What follows moves up to i: look there again.
            m_text.RemoveFormatCode(i);
            continue;
        }
        // Steps over the whole code, so that a value byte equal to the escape byte is not taken
        // for the start of another code.
        i = uint16_t(i + fmtcode::kCodeLength);
    }
}

bool FTEXTOBJ::GetRotation(uint16_t* out)
{
    if (!out)
        return false;
    *out = m_rotation;
    return true;
}

// ---- customizing, cloning, defaults ----

bool FTEXTOBJ::Customize(const USERDETAILS* details)
{
    if (!details)
        return true;
    const DETAILITEM* match = details->FindTagAtStart(m_text.View());
    if (!match)
        return true;
    const std::string value = USERDETAILS::ValueWithoutCarriageReturns(*match);
    // The value replaces the whole text, including whatever followed the tag at its start. An
    // empty value leaves the text empty.
    m_text.Clear();
    m_text.Append(std::string_view(value));
    return true;
}

// Returns an object the caller owns, or null when it cannot be created. The text copy may still
// throw on lack of memory, and the unique pointer then frees the half-built copy.
FORMOBJ* FTEXTOBJ::Clone()
{
    std::unique_ptr<FTEXTOBJ> copy(new (std::nothrow) FTEXTOBJ());
    if (!copy || !copy->CreateAttributes())
        return nullptr;
    copy->m_text.Assign(m_text);
    if (!m_styleSource) {
        copy->m_format = m_format;
        copy->m_alignment = m_alignment;
        copy->m_lineHeight = m_lineHeight;
    } else {
        // With a style source the copy's own members receive the values in effect, so they match
        // what the source gives at this moment.
        void* value = nullptr;
        if (GetAttribute(kAttrLineHeight, &value) && value)
            copy->m_lineHeight = *static_cast<const uint16_t*>(value);
        GetAlignment(&copy->m_alignment);
        GetCharFormat(copy->m_format);
    }
    copy->SetStyleSource(m_styleSource);
    copy->SetPage(m_page);
    copy->SetStoredRotation(m_rotation);
    copy->StoreRect(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
    copy->SetSelected(0);
    // The copy belongs to no list yet, so it must not carry over the original's neighbours or its
    // selection.
    copy->SetNext(nullptr);
    copy->SetPrev(nullptr);
    return copy.release();
}

void FTEXTOBJ::ResetToDefaults()
{
    FORMOBJ::ResetToDefaults();
    m_format.SetDefault();
    // The initial text comes from the string table and replaces whatever the object held.
    m_text.Set(EngineStrings().Load(kDefaultTextId));
}
