/*
 * Keeps a fill, a character format and a barcode type together as one form object, and stores,
 * draws and copies them. CreateAttributes must have made the fill and the barcode type before they
 * can be set; Load calls it itself when either is absent. Fill and format are asked of the style
 * source first and taken from the object's own members only when it gives none. Draw uses those
 * effective values, while Save writes the object's own.
 */
#include "objects/fbarcode.h"

#include <algorithm>
#include <climits>
#include <new>

#include "document/core/recordarchive.h"
#include "document/dc/viewdc.h"
#include "document/shade.h"
#include "fields/bcdatatype.h"
#include "platform/drawing/dcmapping.h"

FBARCODE::FBARCODE()
{
    InitTracker(m_rect, kTrackDottedLine | kTrackResizeOutside);
    m_tracker.minSize = SIZE{90, 90};
    m_tracker.handleSize = 90;
}

// Defined here because the unique_ptr members need the complete BASICSHADE and BC_DATATYPE, which
// the header only declares.
FBARCODE::~FBARCODE() = default;

bool FBARCODE::CreateAttributes()
{
    // Both old parts go first and the new ones are handed over together, so a failed allocation
    // leaves the object with neither, not with one of the two.
    m_shade.reset();
    m_barcode.reset();
    std::unique_ptr<BASICSHADE> shade(new (std::nothrow) BASICSHADE());
    if (!shade)
        return false;
    std::unique_ptr<BC_DATATYPE> bars(new (std::nothrow) BC_DATATYPE());
    if (!bars)
        return false;
    bars->SetSampleDefault();
    m_shade = std::move(shade);
    m_barcode = std::move(bars);
    return true;
}

void FBARCODE::Save(RECORDARCHIVE& ra, uint8_t tag)
{
    ra.BeginGroup(tag);
    FORMOBJ::Save(ra, kBaseGroup);
    if (m_shade)
        m_shade->Save(ra, kShadeGroup);
    if (m_barcode) {
        ra.BeginGroup(kTypeGroup);
        m_barcode->SaveProperties(ra);
        ra.EndGroup();
    }
    m_format.Save(ra, kFormatGroup);
    ra.EndGroup();
}

void FBARCODE::Load(RECORDARCHIVE& ra, FONTTABLE* faces)
{
    RECORDARCHIVE::Nesting nest(ra);
    if (!m_shade || !m_barcode)
        CreateAttributes();
    for (;;) {
        const uint8_t tag = ra.ReadTag();
        if (tag == kGroupEnd)
            return;
        // The groups are told apart by tag, so their order does not matter. If CreateAttributes
        // failed, the fill and type groups fall through to SkipRecord and reading stays in step.
        if (tag == kBaseGroup) {
            FORMOBJ::Load(ra, faces);
        } else if (tag == kShadeGroup && m_shade) {
            m_shade->Load(ra);
        } else if (tag == kFormatGroup) {
            m_format.Load(ra, faces);
        } else if (tag == kTypeGroup && m_barcode) {
            RECORDARCHIVE::Nesting inner(ra);
            const uint8_t typeId = ra.ReadTag();
            if (typeId == typeid_::Barcode)
                m_barcode->LoadProperties(ra);
            else if (typeId != kGroupEnd)
                SkipRecord(ra, typeId);  // another type's group: the object keeps its own
            // An empty group has already ended with the tag read as typeId. Reading on in that
            // case would swallow the object's following groups.
            if (typeId != kGroupEnd) {
                // Anything else before the group's end is passed over.
                for (uint8_t rest = ra.ReadTag(); rest != kGroupEnd; rest = ra.ReadTag())
                    SkipRecord(ra, rest);
            }
        } else {
            SkipRecord(ra, tag);
        }
    }
}

void FBARCODE::Draw(VIEWDC* dc)
{
    if (!dc || !dc->GetDC())
        return;
    RECT r;
    GetBoundingRect(&r, dc);
    BASICSHADE shade;
    if (GetShade(shade))
        shade.FillRect(dc, r);
    FCHARFMT format;
    GetCharFormat(format);
    if (!m_barcode)
        return;
    // The fill took r in page coordinates, but the symbol needs it relative to the context's
    // origin, so the shift must come after FillRect. A left edge of 1500 with an origin of 1000
    // becomes 500.
    r.left = DcMapping::Clamp32(int64_t(r.left) - dc->GetOriginX());
    r.right = DcMapping::Clamp32(int64_t(r.right) - dc->GetOriginX());
    r.top = DcMapping::Clamp32(int64_t(r.top) - dc->GetOriginY());
    r.bottom = DcMapping::Clamp32(int64_t(r.bottom) - dc->GetOriginY());
    m_barcode->ApplyDefault(0);
    m_barcode->DrawValue(dc, &r, format, 0, 0xFFFF, nullptr, 1);
}

// The caller owns the result, which is null when the copy or its attributes cannot be made. The
// fill copied is the effective one, the format the object's own.
FORMOBJ* FBARCODE::Clone()
{
    std::unique_ptr<FBARCODE> copy(new (std::nothrow) FBARCODE());
    if (!copy || !copy->CreateAttributes())
        return nullptr;
    BASICSHADE shade;
    if (GetShade(shade))
        copy->SetShade(&shade);
    copy->SetCharFormat(&m_format);
    if (m_barcode) {
        BC_DATATYPE settings;
        GetBarcodeSettings(settings);
        copy->SetBarcodeSettings(&settings);
    }
    // Must follow SetCharFormat, which detaches any style source already attached.
    copy->SetStyleSource(m_styleSource);
    copy->SetPage(0);
    copy->StoreRect(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
    copy->SetSelected(0);
    copy->SetNext(nullptr);
    copy->SetPrev(nullptr);
    return copy.release();
}

bool FBARCODE::GetShade(SHADE& out)
{
    if (AskStyleSource([&](FORMOBJ& s) { return s.GetShade(out); }).value_or(false))
        return true;
    if (!m_shade)
        return false;
    out.CopyFrom(*m_shade);
    return true;
}

void FBARCODE::SetShade(const SHADE* shade)
{
    SetOwnAttribute(m_shade.get(), shade);
}

bool FBARCODE::GetCharFormat(FCHARFMT& out)
{
    if (AskStyleSource([&](FORMOBJ& s) { return s.GetCharFormat(out); }).value_or(false))
        return true;
    out = m_format;
    return true;
}

void FBARCODE::SetCharFormat(const FCHARFMT* format)
{
    if (!format)
        return;
    // GetCharFormat prefers the style source, so a format merged while one is attached would not
    // show.
    if (m_styleSource)
        DetachStyle();
    m_format.Merge(format);
}

bool FBARCODE::IsFixedSize() const
{
    return m_barcode && m_barcode->IsFixedSize();
}

int FBARCODE::HitTestHandles(VIEWDC* dc, int32_t x, int32_t y)
{
    // Asked on each hit test, so new barcode settings can change whether resize handles are
    // offered.
    if (!IsFixedSize())
        return FORMOBJ::HitTestHandles(dc, x, y);
    return HitsBody(dc, x, y) ? 8 : -1;
}

bool FBARCODE::GetBarcodeSettings(BC_DATATYPE& out) const
{
    if (!m_barcode)
        return false;
    out.CopySettings(*m_barcode);
    return true;
}

void FBARCODE::SetBarcodeSettings(const BC_DATATYPE* source)
{
    if (source && m_barcode)
        m_barcode->CopySettings(*source);
}
