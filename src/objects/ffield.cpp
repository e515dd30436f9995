/*
 * Implements a form field: a filled shape that owns a DATATYPE with its value, and may own a list
 * of choices. Drawing the value, checking it and moving it to and from archives and database
 * columns are passed to the type, while the field keeps its rectangle, border, format and list in
 * step. CreateAttributes has to run before the shade is written directly; Load calls it on the
 * base class when a part is missing. A record is read piece by piece through LoadAttribute, and
 * CopyFrom and Clone give the target a type and list of its own.
 */
#include "objects/ffield.h"

#include <algorithm>
#include <new>
#include <optional>

#include "document/border.h"
#include "document/borderline.h"
#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "document/dc/viewdc.h"
#include "document/fdocument.h"
#include "document/shade.h"
#include "document/shadow.h"
#include "fields/bcdatatype.h"
#include "fields/checkdatatype.h"
#include "fields/datatype.h"
#include "fields/datatypes.h"
#include "fields/fieldprompt.h"
#include "fields/fieldvalues.h"
#include "fields/textdatatype.h"
#include "objects/dropbuttonface.h"
#include "platform/drawing/cdc.h"
#include "platform/drawing/dcmapping.h"
#include "platform/storage/bytearchive.h"
#include "platform/strings/stringtable.h"
#include "platform/uiservices/uiservices.h"
#include "text/droplist.h"
#include "text/fedithandle.h"
#include "text/gdifontcache.h"

namespace {

// The older type codes of leaf 0x81, for fields written before types had their own groups.
uint8_t TypeOfOldCode(uint16_t code)
{
    // Any code not listed ends as Text, so 0, 1, 4 and 5 all do.
    switch (code) {
    case 2:
        return typeid_::Number;
    case 3:
        return typeid_::Date;
    case 6:
        return typeid_::Barcode;
    case 7:
        return typeid_::Image;
    default:
        return typeid_::Text;
    }
}

// A context that measures like a screen view at 100 per cent, for changes made without a view.
class MeasureContext {
public:
    MeasureContext()
    {
        m_dc.CreateIC(DeviceKind::Display, 96, 96);
        PrepareScreenContext(m_view, &m_dc, 100);
    }
    VIEWDC* Get() { return &m_view; }

private:
    // The view context is prepared on m_dc, so it is declared after it and destroyed before it.
    CDC m_dc;
    VIEWDC m_view;
};

}  // namespace

FFIELD::FFIELD()
{
    InitTracker(m_rect, kTrackDottedLine | kTrackResizeOutside);
    // GetMinTrackSize hands out this size, except for a barcode of fixed size.
    m_tracker.minSize = SIZE{90, 90};
    m_tracker.handleSize = 90;
}

FFIELD::~FFIELD()
{
    // An open editor goes while the list its filler reads is still there.
    if (m_dataType)
        m_dataType->DestroyEditor();
}

// ---- Set-up ----

DATATYPE* FFIELD::MakeType(uint8_t id)
{
    // The caller owns the result. A type that cannot be made or set up throws, and the unique_ptr
    // frees a half-made one.
    std::unique_ptr<DATATYPE> type(CreateDataType(id));
    if (!type || !type->InitDefaults())
        ThrowOutOfMemory();
    return type.release();
}

bool FFIELD::CreateAttributes()
{
    // The old type goes first, so a failure in the base class does not leave it behind.
    m_dataType.reset();
    if (!FFILLEDSHAPE::CreateAttributes())
        return false;
    std::unique_ptr<DATATYPE> type(CreateDataType(typeid_::Text));
    if (!type || !type->InitDefaults()) {
        // All or nothing: the parts the base class has just made are dropped again, so this
        // failure leaves no border, shade, shadow or type.
        m_border.reset();
        m_shade.reset();
        m_shadow.reset();
        return false;
    }
    TakeType(type.release());
    return true;
}

bool FFIELD::InitWithFormat(const FCHARFMT* format)
{
    if (!CreateAttributes())
        return false;
    if (format)
        m_format = *format;
    return true;
}

bool FFIELD::InitParts(uint8_t alignment, const SHADE* shade, const BORDER* border, const FCHARFMT* format)
{
    if (!InitWithFormat(format))
        return false;
    // The attributes must have been made by now, because the shade is written through m_shade
    // without a check of the pointer.
    SetBorder(border);
    if (shade)
        m_shade->Assign(*shade);
    m_alignment = alignment;
    return true;
}

void FFIELD::FitBorder(BORDER& border) const
{
    // A field with a drop-down list never has rounded corners.
    border.SetRounded(!m_values);
}

void FFIELD::TakeType(DATATYPE* type)
{
    // The field owns the type from here on, and the type gets a pointer back to the field. Null
    // leaves the field without a type, which the other methods allow for.
    m_dataType.reset(type);
    if (type)
        type->SetOwnerField(this);
    // The old type's editor went with it.
    FreeFillerWithoutEditor();
}

void FFIELD::SetDataType(DATATYPE* type)
{
    TakeType(type);
}

void FFIELD::SetValues(FIELDVALUES* values)
{
    // The field owns the list from here on. Whether there is a list decides the border's corners,
    // so an existing border is fitted again at once.
    m_values.reset(values);
    if (m_border)
        FitBorder(*m_border);
}

void FFIELD::PlaceList(int32_t height)
{
    // The list hangs directly below the field with the same sides: for a bottom of 500 and a
    // height of 300 it runs from 500 to 800. The sum is made in 64 bits and clamped, so a field
    // near the end of the range does not wrap.
    m_listRect.left = m_rect.left;
    m_listRect.right = m_rect.right;
    m_listRect.top = m_rect.bottom;
    m_listRect.bottom = DcMapping::Clamp32(int64_t(m_rect.bottom) + height);
}

bool FFIELD::ShowPrompt(CWnd* owner, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (m_prompt.empty())
        return false;
    FIELDPROMPTFACTORY* factory = PromptFactory();
    return factory && factory->ShowPrompt(owner, m_prompt, RECT{left, top, right, bottom});
}

void FFIELD::SetListBottom(int32_t bottom)
{
    // PlaceList takes the sides and the top from the current rectangle, so that must be in place
    // first; the given bottom then replaces the computed one.
    PlaceList(0);
    m_listRect.bottom = bottom;
}

void FFIELD::CopyFrom(const FFIELD& source)
{
    // Shade, border and shadow are copied only where both fields have them. The target keeps its
    // own rectangle, name, id and style source. Type and list are cloned, as each field deletes
    // its own, and the list takes over the source's height but is placed below this field.
    if (source.m_shade && m_shade)
        m_shade->CopyFrom(*source.m_shade);
    if (source.m_border && m_border)
        m_border->CopyFrom(*source.m_border);
    if (source.m_shadow && m_shadow)
        m_shadow->CopyFrom(*source.m_shadow);
    m_format = source.m_format;
    m_lineHeight = source.m_lineHeight;
    m_alignment = source.m_alignment;
    TakeType(source.m_dataType ? source.m_dataType->Clone() : nullptr);
    m_values.reset(source.m_values ? source.m_values->Clone() : nullptr);
    if (m_border)
        FitBorder(*m_border);
    PlaceList(int32_t(int64_t(source.m_listRect.bottom) - source.m_listRect.top));
    m_prompt = source.m_prompt;
    m_readOnly = source.m_readOnly;
    m_required = source.m_required;
    m_dbColumn = source.m_dbColumn;
}

// ---- The record ----

void FFIELD::Save(RECORDARCHIVE& ra, uint8_t tag)
{
    // FSHAPE writes the group, the base record and the attributes in this order.
    FFILLEDSHAPE::Save(ra, tag);
}

void FFIELD::SaveAttributes(RECORDARCHIVE& ra)
{
    FFILLEDSHAPE::SaveAttributes(ra);  // border, shade, shadow
    m_format.Save(ra, kFormatGroup);

    // The type group has to come before the type-code leaf: on loading, that leaf sets a type only
    // when there is none yet.
    ra.BeginGroup(kTypeGroup);
    if (m_dataType)
        m_dataType->SaveProperties(ra);
    ra.EndGroup();

    if (m_values)
        m_values->SaveGroup(ra, kValuesGroup);

    // This leaf holds 0 and 1 whatever the field's type, which is given by the type group above.
    // Read without that group, code 1 falls to the default of TypeOfOldCode and gives Text.
    ra.StartLeaf();
    ra.PutU16(0);
    ra.PutU16(1);
    ra.WriteLeaf(kTypeCodeLeaf);

    ra.StartLeaf();
    ra.PutU16(uint16_t(m_fieldId));
    ra.WriteLeaf(kIdLeaf);

    ra.StartLeaf();
    ra.PutI32(m_listRect.bottom);
    ra.WriteLeaf(kListBottomLeaf);

    if (!m_prompt.empty()) {
        // The prompt's length and its bytes, without a terminator.
        RECORDWIDELEAF prompt;
        // Count and bytes are cut at the same limit, so the 16-bit count matches what follows: a
        // prompt of 70000 bytes is stored as 65535.
        prompt.PutU16(uint16_t(std::min<size_t>(m_prompt.size(), 0xFFFF)));
        prompt.PutBytes(std::string_view(m_prompt).substr(0, 0xFFFF));
        ra.WriteLeaf(kPromptLeaf, prompt);
    }

    ra.StartLeaf();
    ra.PutU8(m_alignment);
    ra.WriteLeaf(kAlignmentLeaf);

    ra.StartLeaf();
    ra.PutU16(m_lineHeight);
    ra.WriteLeaf(kLineHeightLeaf);

    ra.StartLeaf();
    ra.PutU8(uint8_t(m_readOnly));
    ra.PutU8(uint8_t(m_required));
    ra.PutU8(uint8_t(m_dbColumn));
    ra.WriteLeaf(kFlagsLeaf);
}

void FFIELD::Load(RECORDARCHIVE& ra, FONTTABLE* faces)
{
    RECORDARCHIVE::Nesting nest(ra);
    if (!m_border || !m_shade || !m_shadow)
        FFILLEDSHAPE::CreateAttributes();
    // -1 marks the id as not read yet. If the record has no id leaf, or stores -1, the document
    // hands out the next id below; without a document the id stays -1.
    m_fieldId = -1;
    // LoadAttribute has no parameter for the font table, so it waits in a member while the records
    // are read.
    m_loadFaces = faces;
    LoadRecords(ra, faces);
    m_loadFaces = nullptr;
    m_tracker.rect = m_rect;
    if (m_fieldId == -1) {
        if (FDOCUMENT* doc = ra.GetDocument())
            m_fieldId = int16_t(doc->NextFieldId());
    }
}

bool FFIELD::LoadAttribute(RECORDARCHIVE& ra, uint8_t tag)
{
    switch (tag) {
    case kFormatGroup:
        m_format.Load(ra, m_loadFaces);
        return true;
    case kTypeGroup:
        LoadTypeGroup(ra);
        return true;
    case kValuesGroup:
        // The border is stored ahead of the list, so it has to be fitted again once the list is
        // known.
        m_values.reset(FIELDVALUES::LoadGroup(ra));
        if (m_border)
            FitBorder(*m_border);
        return true;
    case kTypeCodeLeaf:
        LoadTypeCodeLeaf(ra);
        return true;
    case kIdLeaf:
        m_fieldId = ra.ReadLeaf().GetI16();
        return true;
    case kListBottomLeaf:
        SetListBottom(ra.ReadLeaf().GetI32());
        return true;
    case kPromptLeaf: {
        RECORDLEAF leaf = ra.ReadLeaf();
        // A prompt that runs past its leaf is left as it was; the rest of the record still reads.
        try {
            m_prompt = leaf.GetString();
        } catch (const CIntException&) {
        }
        return true;
    }
    case kAlignmentLeaf:
        m_alignment = ra.ReadLeaf().GetU8();
        return true;
    case kLineHeightLeaf:
        m_lineHeight = ra.ReadLeaf().GetU16();
        return true;
    case kFlagsLeaf: {
        RECORDLEAF leaf = ra.ReadLeaf();
        m_readOnly = leaf.GetU8();
        m_required = leaf.GetU8();
        m_dbColumn = leaf.GetU8();
        return true;
    }
    default:
        return FFILLEDSHAPE::LoadAttribute(ra, tag);
    }
}

void FFIELD::LoadTypeGroup(RECORDARCHIVE& ra)
{
    RECORDARCHIVE::Nesting nest(ra);
    for (;;) {
        uint8_t tag = ra.ReadTag();
        if (tag == kGroupEnd)
            return;
        // A record with a tag outside Number to Image is skipped whole and reading goes on. A tag
        // inside the range for which no type can be made throws in MakeType.
        if (tag < typeid_::Number || tag > typeid_::Image) {
            SkipRecord(ra, tag);
            continue;
        }
        // The last type group read decides the field's type.
        m_dataType.reset();
        // The new type stays with the unique_ptr until its properties are read. If that fails, it
        // is freed and the field is left without a type, since the old one is already gone.
        std::unique_ptr<DATATYPE> type(MakeType(tag));
        if (!type->LoadProperties(ra))
            ThrowOutOfMemory();
        TakeType(type.release());
    }
}

void FFIELD::LoadTypeCodeLeaf(RECORDARCHIVE& ra)
{
    RECORDLEAF leaf = ra.ReadLeaf();
    // The first number is read only to step over it; the second is the code. With code 3 and no
    // type yet the field becomes a Date, while a type read from a type group stays.
    leaf.GetU16();
    const uint16_t code = leaf.GetU16();
    if (!m_dataType)
        TakeType(MakeType(TypeOfOldCode(code)));
}

FORMOBJ* FFIELD::Clone()
{
    std::unique_ptr<FFIELD> copy(new (std::nothrow) FFIELD());
    if (!copy || !copy->CreateAttributes())
        return nullptr;
    // The attributes are read through the getters, so the copy receives the values in effect,
    // including those a style source supplies, and not just this field's own members.
    BASICSHADE shade;
    if (GetShade(shade))
        copy->SetShade(&shade);
    BORDER border;
    if (GetBorder(border))
        copy->SetBorder(&border);
    SHADOW shadow;
    if (GetShadow(shadow))
        copy->SetShadow(&shadow);
    FCHARFMT format;
    if (GetCharFormat(format))
        copy->m_format = format;
    // The copy belongs to no list: page 0, not selected and without neighbours. This field's id is
    // not carried over.
    copy->SetPage(0);
    uint8_t alignment = 0;
    if (GetAlignment(&alignment))
        copy->m_alignment = alignment;
    void* lineHeight = nullptr;
    // GetAttribute can refuse the line height, as it does for a type that is not a TEXTDATATYPE
    // when no style source answers. The copy then gets the natural height, not the number stored
    // here.
    copy->m_lineHeight = GetAttribute(kAttrLineHeight, &lineHeight) && lineHeight
                             ? *static_cast<const uint16_t*>(lineHeight)
                             : kNaturalLineHeight;
    copy->StoreRect(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
    copy->m_tracker.rect = copy->m_rect;
    copy->SetSelected(0);
    copy->SetNext(nullptr);
    copy->SetPrev(nullptr);
    copy->SetStoredName(m_name);
    // The style source is linked only after the attributes are set, because a setter such as
    // SetBorder detaches a field from its source.
    copy->SetStyleSource(m_styleSource);

    copy->TakeType(m_dataType ? m_dataType->Clone() : nullptr);
    copy->m_readOnly = m_readOnly;
    copy->m_dbColumn = m_dbColumn;
    copy->m_required = m_required;
    // SetValues, unlike a plain reset of the pointer, also fits the border set above to the
    // presence of a list.
    copy->SetValues(m_values ? m_values->Clone() : nullptr);
    copy->PlaceList(int32_t(int64_t(m_listRect.bottom) - m_listRect.top));
    copy->m_prompt = m_prompt;
    return copy.release();
}

// ---- Attributes ----

bool FFIELD::IsBarcode() const
{
    return m_dataType && m_dataType->GetTypeId() == typeid_::Barcode;
}

bool FFIELD::GetBorder(BORDER& out)
{
    // Barcode fields have no frame.
    return !IsBarcode() && FFILLEDSHAPE::GetBorder(out);
}

void FFIELD::SetBorder(const BORDER* border)
{
    FFILLEDSHAPE::SetBorder(border);
}

bool FFIELD::GetShadow(SHADOW& out)
{
    return !IsBarcode() && FFILLEDSHAPE::GetShadow(out);
}

bool FFIELD::GetCharFormat(FCHARFMT& out)
{
    // No style source and a source that answers false both lead to the field's own format, so the
    // call succeeds either way.
    if (AskStyleSource([&](FORMOBJ& s) { return s.GetCharFormat(out); }).value_or(false))
        return true;
    out = m_format;
    return true;
}

void FFIELD::SetCharFormat(const FCHARFMT* format)
{
    if (FEDITHANDLE* editor = m_dataType ? m_dataType->GetEditor() : nullptr) {
        // While the field is edited the format goes to the editor's selection where the type
        // keeps formats; otherwise the format boxes go back to the caret's format.
        if (!format)
            return;
        if (m_dataType->AllowsFormatting())
            editor->ApplyCharFormat(*format);
        else
            editor->ReportCharFormat();
        return;
    }
    if (!DetachToSet(format))
        return;
    // The format is merged and not assigned because it may leave its size open with
    // kUnchangedSize.
    m_format.Merge(format);
}

bool FFIELD::GetAlignment(uint8_t* out)
{
    if (!out)
        return false;
    if (AskStyleSource([&](FORMOBJ& s) { return s.GetAlignment(out); }).value_or(false))
        return true;
    *out = m_alignment;
    return true;
}

void FFIELD::SetAlignment(const uint8_t* alignment)
{
    if (DetachToSet(alignment))
        m_alignment = *alignment;
}

bool FFIELD::GetAttribute(uint8_t id, void** out)
{
    // A style source's answer is final here, unlike in GetCharFormat: if it says false, the
    // field's own values are not tried.
    if (std::optional<bool> styled = AskStyleSource([&](FORMOBJ& s) { return s.GetAttribute(id, out); }))
        return *styled;
    void* value = nullptr;
    // The pointers lead into the field, so a caller must not free them, and those for type and
    // list go stale when either is replaced. Ids 1 and 2 return true with a null pointer when the
    // field has no type or list, so the result alone is not enough to go by.
    switch (id) {
    case 1:
        value = m_dataType.get();
        break;
    case 2:
        value = m_values.get();
        break;
    case 3:
        value = &m_prompt;
        break;
    case kAttrLineHeight:
        // Only texts and memos have lines.
        if (!dynamic_cast<TEXTDATATYPE*>(m_dataType.get())) {
            if (out)
                *out = nullptr;
            return false;
        }
        value = &m_lineHeight;
        break;
    default:
        return false;
    }
    if (out)
        *out = value;
    return true;
}

void FFIELD::SetAttribute(uint8_t id, const void* value)
{
    // The line height is the only attribute set this way; other ids and a null value change
    // nothing.
    if (id == kAttrLineHeight && value)
        m_lineHeight = *static_cast<const uint16_t*>(value);
}

void FFIELD::ResetToDefaults()
{
    FORMOBJ::ResetToDefaults();
    m_format.SetDefault();
    if (m_dataType && m_dataType->GetTypeId() == typeid_::Text)
        m_dataType->SetValueText(EngineStrings().Load(ids::SampleText));
}

// ---- Geometry and drawing ----

void FFIELD::SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // The list moves with the field but keeps its height, measured before the move. If it ran from
    // 500 to 800 and the field's bottom goes to 700, it then runs from 700 to 1000.
    const int64_t height = int64_t(m_listRect.bottom) - m_listRect.top;
    StoreRect(left, top, right, bottom);
    PlaceList(int32_t(std::clamp<int64_t>(height, INT32_MIN, INT32_MAX)));
}

void FFIELD::GetTrackerRect(RECT* out, VIEWDC* dc)
{
    GetBoundingRect(out, dc);
}

void FFIELD::GetValueRect(RECT* out, VIEWDC* dc)
{
    const uint8_t id = m_dataType ? m_dataType->GetTypeId() : typeid_::None;
    const bool textual =
        id == typeid_::Number || id == typeid_::Date || id == typeid_::Text || id == typeid_::Memo;
    // A drop-down list switches even a textual field to the inner rectangle, from which Draw then
    // cuts the button.
    if (textual && !m_values)
        GetTextRect(out, dc);
    else
        GetInnerRect(out, dc);
}

void FFIELD::GetDropButtonRect(RECT* out, VIEWDC* dc)
{
    RECT inner;
    GetInnerRect(&inner, dc);
    // The button is as wide as the interior is high, but at most kMaxDropButtonWidth or half the
    // field. An interior 300 high in a field 400 wide gives 200, provided the maximum is no
    // smaller. It keeps to the interior's right edge.
    const int64_t h = int64_t(inner.bottom) - inner.top;
    const int64_t half = (int64_t(m_rect.right) - m_rect.left) / 2;
    int64_t w = h;
    const int64_t cap = std::min<int64_t>(kMaxDropButtonWidth, half);
    if (cap < h)
        w = cap;
    *out = RECT{DcMapping::Clamp32(int64_t(inner.right) - w), inner.top, inner.right, inner.bottom};
}

int32_t FFIELD::GetTextHeight(VIEWDC* dc, TEXTMETRIC* out)
{
    TEXTMETRIC metrics;
    // Without a context the result is 0 and the caller's metrics are left untouched.
    if (!dc || !dc->GetDC())
        return 0;
    FCHARFMT format;
    GetCharFormat(format);
    GDIFONTCACHE& fonts = GdiFontCache();
    if (fonts.SelectFont(dc, format, 0)) {
        dc->GetDC()->GetTextMetrics(&metrics);
        fonts.RestoreFont(dc);
    }
    if (out)
        *out = metrics;
    return metrics.tmHeight;
}

void FFIELD::GetMinimumSize(SIZE* out, VIEWDC* dc)
{
    // A barcode of fixed size sets both measures itself, and neither the base class's minimum nor
    // the font plays a part.
    if (const BC_DATATYPE* bars = FixedSizeBarcode()) {
        bars->GetFixedSize(out);
        return;
    }
    FORMOBJ::GetMinimumSize(out, dc);
    const bool checkBox = m_dataType && m_dataType->GetTypeId() == typeid_::CheckBox;
    if (!m_values && !checkBox)
        return;
    // A context of its own only when the caller has none.
    std::optional<MeasureContext> fallback;
    VIEWDC* context = dc && dc->GetDC() ? dc : fallback.emplace().Get();
    // With text 240 high and an interior that starts 20 below the field's top, the height becomes
    // 240 + 2 * 20 = 280. The width stays the one from the base class.
    RECT inner;
    GetInnerRect(&inner, context);
    // One line of the font and the frame above and below it.
    out->cy = DcMapping::Clamp32(int64_t(GetTextHeight(context)) + 2 * (int64_t(inner.top) - m_rect.top));
}

void FFIELD::GetMinTrackSize(SIZE* out)
{
    if (const BC_DATATYPE* bars = FixedSizeBarcode()) {
        bars->GetFixedSize(out);
        return;
    }
    *out = m_tracker.minSize;
}

const BC_DATATYPE* FFIELD::FixedSizeBarcode() const
{
    // Null means that the size is free, and GetMinimumSize and GetMinTrackSize then use their
    // ordinary minimum.
    const auto* bars = IsBarcode() ? dynamic_cast<const BC_DATATYPE*>(m_dataType.get()) : nullptr;
    return bars && bars->IsFixedSize() ? bars : nullptr;
}

bool FFIELD::ApplyCharFormat(const FCHARFMT* format, FBASEVIEW* view)
{
    if (!format)
        return false;
    // The old format has to be read before the base class applies the new one; afterwards the size
    // comparison below would find no difference.
    FCHARFMT before;
    GetCharFormat(before);
    if (!FORMOBJ::ApplyCharFormat(format, view))
        return false;
    // Only a smaller size changes the rectangle: 240 to 200 does, 200 to 240 does not.
    // kUnchangedSize is ruled out first because it is a marker and not a size to compare.
    if (m_values && format->size != FCHARFMT::kUnchangedSize && before.size > format->size) {
        // A field with a drop-down list shrinks to one line of the smaller font.
        MeasureContext context;
        RECT inner;
        GetInnerRect(&inner, context.Get());
        const int64_t bottom = int64_t(m_rect.top) + GetTextHeight(context.Get()) +
                               2 * (int64_t(inner.top) - m_rect.top);
        // Going through SetRect takes the drop-down list along to the new bottom edge.
        SetRect(m_rect.left, m_rect.top, m_rect.right, DcMapping::Clamp32(bottom));
    }
    return true;
}

FORMOBJ* FFIELD::FindFillTarget(VIEWDC* dc, int32_t x, int32_t y)
{
    return HitTest(dc, x, y) ? this : nullptr;
}

void FFIELD::Draw(VIEWDC* dc)
{
    if (!dc || !dc->GetDC())
        return;
    CDC* cdc = dc->GetDC();
    RECT bounds;
    GetBoundingRect(&bounds, dc);
    // A field wholly outside the clipping region ends here, before any work on fonts, decoration
    // or the value.
    if (!cdc->RectVisible(BORDERDEVICE::Normalized(BORDERDEVICE::PageRectLessOrigin(dc, bounds))))
        return;

    RECT value;
    GetValueRect(&value, dc);
    const uint8_t id = m_dataType ? m_dataType->GetTypeId() : typeid_::None;
    // In this mode only the value is painted, without border, shade, shadow, drop button or
    // tracker. The value also keeps the width that the button would otherwise take.
    const bool fieldsOnly = dc->GetFieldsOnly() != 0;

    // Barcode and check-box types paint their own decoration with their value.
    if (!fieldsOnly && id != typeid_::Barcode && id != typeid_::CheckBox) {
        BORDER border;
        const bool framed = GetBorder(border);
        BASICSHADE shade;
        const bool filled = GetShade(shade);
        // In a picture a rounded border and its fill go out in one call, and the separate shadow
        // step is passed over.
        if (dc->GetKind() == kDcPicture && framed && border.GetCornerRadius() > 0) {
            border.DrawRoundRect(dc, m_rect, filled ? &shade : nullptr);
        } else {
            // The shadow comes first, so that fill and border cover the part of it that lies under
            // the field. The radius is capped for the signed 16-bit parameter: 40000 is passed as
            // 32767.
            SHADOW shadow;
            if (GetShadow(shadow))
                shadow.DrawRect(dc, bounds.left, bounds.top, bounds.right, bounds.bottom,
                                framed ? int16_t(std::min<uint16_t>(border.GetCornerRadius(), INT16_MAX)) : 0);
            if (filled) {
                if (framed)
                    border.DrawFilledRect(dc, &shade, m_rect, nullptr);
                else
                    shade.FillRect(dc, bounds);
            }
        }
        if (m_values) {
            RECT button;
            GetDropButtonRect(&button, dc);
            const RECT moved = BORDERDEVICE::PageRectLessOrigin(dc, button);
            DrawDropButtonFace(cdc, moved.left, moved.top, moved.right, moved.bottom);
            // The value ends where the button begins: with a button from 800, a value reaching to
            // 900 is cut to 800. The max keeps the rectangle from turning inside out when the
            // button starts left of the value.
            value.right = std::max(value.left, button.left);
        }
    }

    if (m_dataType) {
        // Format, alignment and line height come through the getters, not from the members, so
        // that a style source's values apply.
        FCHARFMT format;
        GetCharFormat(format);
        uint8_t alignment = 0;
        GetAlignment(&alignment);
        uint16_t lineHeight = kNaturalLineHeight;
        void* attr = nullptr;
        if (GetAttribute(kAttrLineHeight, &attr) && attr)
            lineHeight = *static_cast<const uint16_t*>(attr);
        const RECT moved = BORDERDEVICE::PageRectLessOrigin(dc, value);
        m_dataType->DrawValue(dc, &moved, format, alignment, lineHeight, this, dc->GetDrawMode());
    }

    // The tracker is drawn last so that it lies on top of the value.
    if (!fieldsOnly)
        DrawTracker(dc);
}

// ---- Services ----

bool FFIELD::Customize(const USERDETAILS* details)
{
    // A field without a type counts as a success here, whereas ApplyDefault reports false for it.
    return !m_dataType || m_dataType->Customize(details);
}

bool FFIELD::ApplyDefault(uint32_t counter)
{
    return m_dataType && m_dataType->ApplyDefault(counter);
}

void FFIELD::ResetValue(uint32_t counter)
{
    if (!m_dataType)
        return;
    // The value is cleared first and the result of ApplyDefault is ignored, so a field for which
    // no default is applied ends up empty and does not keep its old value.
    m_dataType->ClearValue();
    m_dataType->ApplyDefault(counter);
}

bool FFIELD::Validate(FBASEVIEW* view)
{
    (void)view;  // the fill view that shows the field again comes with the views
    // Read-only and locked fields pass unchecked, even when they are required and empty.
    if (m_readOnly || m_locked || !m_dataType)
        return true;
    std::string error;
    if (!m_dataType->Validate(error)) {
        ui::Services().MessageBox(error, ui::MB_OK, 0);
        return false;
    }
    // Emptiness is tested only once the type has accepted the value, so the user sees one message
    // at most per call.
    if (m_required && m_dataType->IsEmpty()) {
        ui::AfxMessageBox(ids::RequiredEmpty);
        return false;
    }
    return true;
}

void FFIELD::SaveFillValue(stg::CArchive& ar, bool byName)
{
    // The key is either the name or the 16-bit id. The stored length leaves out the terminator,
    // which is written all the same: the name Total gives the number 5 and then 6 bytes. A reader
    // has to know which kind of key was used, as nothing in the data tells.
    if (byName) {
        std::string name;
        GetName(name);
        // The key's length is 16 bits.
        if (name.size() > 0xFFFF)
            name.resize(0xFFFF);
        ar.WriteU16(uint16_t(name.size()));
        ar.Write(name.c_str(), name.size() + 1);
    } else {
        ar.WriteU16(uint16_t(m_fieldId));
    }
    if (m_dataType) {
        m_dataType->SaveValue(ar);
    } else {
        // A field without a type still writes six zero bytes after its key, so the value's place
        // in the archive is not left out.
        ar.WriteU16(0);
        ar.WriteU32(0);
    }
}

bool FFIELD::LoadFillValue(stg::CArchive& ar, bool markChange)
{
    if (!m_dataType) {
        // The stored value is read into a throwaway base type although the field cannot keep it;
        // otherwise the archive would stand at the wrong place for whatever follows. The key that
        // SaveFillValue writes is not read here, so the caller must have taken it already.
        DATATYPE none;
        return none.LoadValue(ar);
    }
    if (!m_dataType->LoadValue(ar))
        return false;
    // The marks are set only after the value was read successfully; without markChange this method
    // leaves both alone.
    if (markChange) {
        m_dataType->m_modified = 1;
        m_valueSet = 1;
    }
    return true;
}

bool FFIELD::GetParamValue(SQLVALUE* holder, SQLLEN* length)
{
    if (!m_dataType)
        return false;
    // A type with an error id is sent as SQL NULL, and that counts as success. A field without a
    // type returns false and leaves the length unset.
    if (m_dataType->m_errorId != 0) {
        *length = SQL_NULL_DATA;
        return true;
    }
    return m_dataType->GetSqlValue(holder, length) != 0;
}

void FFIELD::SetFromBoundColumn(const SQLVALUE* holder)
{
    // A NULL column leaves both the value and m_valueSet as they were, while SetFromColumnData
    // clears m_valueSet for NULL.
    if (!holder || holder->Indicator() == SQL_NULL_DATA || !m_dataType)
        return;
    m_dataType->SetFromSqlValue(holder);
    m_valueSet = 1;
}

void FFIELD::SetFromColumnData(const SQLVALUE* piece, SQLLEN length)
{
    // NULL takes back only the mark and leaves the type's value in place. Any other length goes to
    // the type to be appended, and no mark is set here.
    if (length == SQL_NULL_DATA) {
        m_valueSet = 0;
        return;
    }
    if (m_dataType)
        m_dataType->AppendSqlData(piece, length);
}

bool FFIELD::IsTextLike() const
{
    if (!m_dataType)
        return false;
    // Check boxes count here, although GetValueRect does not treat them as textual, so the two
    // lists are not interchangeable.
    switch (m_dataType->GetTypeId()) {
    case typeid_::Number:
    case typeid_::Date:
    case typeid_::Text:
    case typeid_::CheckBox:
    case typeid_::Memo:
        return true;
    default:
        return false;
    }
}

// ---- Check boxes ----

void FFIELD::DrawCheckFrame(VIEWDC* dc, const RECT& box, bool round)
{
    if (!dc || !dc->GetDC())
        return;
    BORDER border;
    const bool framed = GetBorder(border);
    BASICSHADE shade;
    const bool filled = GetShade(shade);
    // The shadow is cast by the outer edge of the border, or by the box itself when there is no
    // border. Draw leaves out the decoration of check-box types, so it is painted here around the
    // box and not around the field.
    RECT outer = box;
    if (framed)
        border.GetOuterRect(&outer, dc, box);
    SHADOW shadow;
    if (GetShadow(shadow)) {
        if (round)
            shadow.DrawEllipse(dc, outer.left, outer.top, outer.right, outer.bottom);
        else
            shadow.DrawRect(dc, outer.left, outer.top, outer.right, outer.bottom);
    }
    if (round) {
        if (filled) {
            RECT device;
            border.GetOuterDeviceRect(&device, dc, box);
            // The fill is widened by one device unit to the right and below, in 64 bits and
            // clamped so that the largest coordinate does not wrap.
            device.right = DcMapping::Clamp32(int64_t(device.right) + 1);
            device.bottom = DcMapping::Clamp32(int64_t(device.bottom) + 1);
            shade.FillEllipse(dc, device);
        }
        if (framed && border.GetStyle() != BORDER::kStyleNone)
            border.DrawForShape(box, dc, objtag::Ellipse);
        return;
    }
    // With a border, fill and outline go out in one call, and a null shade is passed when there is
    // no fill. Without one, the box is only filled, if at all.
    if (framed) {
        // The box keeps square corners whatever the field's.
        border.SetRounded(false);
        border.DrawFilledRect(dc, filled ? &shade : nullptr, box, nullptr);
    } else if (filled) {
        shade.FillRect(dc, box);
    }
}

void FFIELD::GetCheckBoxInside(VIEWDC* dc, const RECT& box, RECT* out)
{
    BORDER border;
    if (GetBorder(border))
        border.GetInnerRect(out, dc, box);
    else
        *out = box;
}

uint32_t FFIELD::GetCheckMarkColor()
{
    BORDER border;
    // Without a border the mark's colour is 0, which is black as a COLORREF.
    return GetBorder(border) ? border.GetColor() : 0;
}

bool FFIELD::GetCheckFocusRect(VIEWDC* dc, RECT* out)
{
    // A selected or highlighted field gets no focus rectangle, and the caller's rectangle is left
    // untouched.
    if (GetSelected() || GetHighlight())
        return false;
    GetBoundingRect(out, dc);
    return true;
}

FFIELD* CreateSystemField(unsigned nameId, int16_t fieldId)
{
    FCHARFMT format;
    format.SetDefault();
    // The caller owns the field that is returned; null means that it could not be allocated.
    std::unique_ptr<FFIELD> field(new (std::nothrow) FFIELD());
    if (!field)
        return nullptr;
    field->InitWithFormat(&format);
    field->SetStoredName(EngineStrings().Load(nameId));
    field->SetFieldId(fieldId);
    return field.release();
}
