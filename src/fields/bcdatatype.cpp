/*
 * Turns a barcode's text and settings into requests for the barcode library and carries both
 * through records, archives, the editor and database columns. ValidateText and DrawValue build
 * their request in BuildBarcodeBlock, so a text is checked under the same settings it is drawn
 * with. Drawing then splits: a picture context gets the symbol by way of a bitmap, another context
 * gets it straight through a changed mapping. CreateEditor measures the editor and keeps its size
 * for PositionEditor, so it has to run first. Records hold settings, value and default, while
 * SaveValue and LoadValue move the value alone.
 */
#include "fields/bcdatatype.h"

#include <sqlext.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "document/dc/fdrawctx.h"
#include "document/dc/viewdc.h"
#include "fields/checkfield.h"
#include "fields/leafbytes.h"
#include "fields/textdatatype.h"
#include "fields/valueclass.h"
#include "platform/codepage/cp1252.h"
#include "platform/drawing/cdc.h"
#include "platform/drawing/muldiv.h"
#include "platform/storage/bytearchive.h"
#include "platform/strings/stringtable.h"
#include "text/fedithandle.h"
#include "text/ffontcache.h"
#include "text/fonttable.h"
#include "views/core/fbaseview.h"

namespace {

// The tags belong to the stored record: SaveProperties writes them and LoadProperties picks the
// leaf by them, so a changed number makes existing records lose that leaf.
constexpr uint8_t kSettingsLeaf = 0x81;
constexpr uint8_t kValueLeaf = 0x82;
constexpr uint8_t kDefaultLeaf = 0x83;
constexpr int32_t kVariableSampleChars = 8;
// A picture's symbol is drawn into a bitmap first; larger ones are refused.
constexpr int32_t kMaxPictureSide = 8192;

// Any non-zero flag is stored as 1, the one word that Flag reads back as set; a stored 2 would
// load as 0.
uint16_t Word(uint32_t flag)
{
    return flag ? 1 : 0;
}

uint32_t Flag(uint16_t word)
{
    return word == 1 ? 1 : 0;
}

// An inch is 1440 twips or 2540 hundredths of a millimetre, so 720 twips give 1270.
int32_t TwipsToHimetric(int32_t twips)
{
    return MulDiv(twips, 2540, 1440);
}

}  // namespace

// ---- records ----

void BC_DATATYPE::SaveProperties(RECORDARCHIVE& ra) const
{
    const Settings& s = m_settings;
    ra.BeginGroup(typeid_::Barcode);
    ra.StartLeaf();
    // The order is the stored format: LoadProperties fills Settings by position from w[0] to w[8],
    // so a word moved here must move there too.
    for (uint16_t word : {s.symbology, Word(s.flag1), Word(s.flag2), Word(s.flag3), s.rotation, Word(s.flag4),
                          s.option, Word(s.fixedSize), Word(s.flag5)})
        ra.PutU16(word);
    ra.WriteLeaf(kSettingsLeaf);
    RECORDWIDELEAF value;
    PutCountedBytes(value, m_value);
    ra.WriteLeaf(kValueLeaf, value);
    RECORDWIDELEAF fallback;
    PutCountedBytes(fallback, m_default);
    ra.WriteLeaf(kDefaultLeaf, fallback);
    ra.EndGroup();
}

bool BC_DATATYPE::LoadProperties(RECORDARCHIVE& ra)
{
    RECORDARCHIVE::Nesting level(ra);
    // The leaves may come in any order. One that is absent leaves its member as it was before the
    // load.
    for (uint8_t tag = ra.ReadTag(); tag != kGroupEnd; tag = ra.ReadTag()) {
        if (tag == kSettingsLeaf) {
            RECORDLEAF leaf = ra.ReadLeaf();
            uint16_t w[9];
            for (uint16_t& word : w)
                word = leaf.GetU16();  // a short leaf fails the load
            // Assigned after all nine words are in, so a leaf that ends early leaves the old
            // settings whole.
            m_settings = Settings{w[0], Flag(w[1]), Flag(w[2]), Flag(w[3]), w[4],
                                  Flag(w[5]), w[6], Flag(w[7]), Flag(w[8])};
        } else if (tag == kValueLeaf) {
            RECORDLEAF leaf = ra.ReadLeaf();
            m_value = GetCountedBytes(leaf);
        } else if (tag == kDefaultLeaf) {
            RECORDLEAF leaf = ra.ReadLeaf();
            m_default = GetCountedBytes(leaf);
        } else {
            // Stepping over an unknown tag keeps the archive at the start of the next one, so
            // records with further leaves still load.
            SkipRecord(ra, tag);
        }
    }
    return true;
}

bool BC_DATATYPE::SaveValue(stg::CArchive& ar) const
{
    WriteTextValue(ar, GetValueClass(), m_value);
    return true;
}

bool BC_DATATYPE::LoadValue(stg::CArchive& ar)
{
    // Emptied before anything is read: a head that cannot be read, or a value of another class,
    // leaves an empty text and not the previous one.
    m_value.clear();
    uint16_t valueClass = 0;
    uint32_t count = 0;
    if (!ReadValueHead(ar, valueClass, count))
        return false;
    // A value of another class is passed over by its byte count, which leaves the archive at the
    // next item. The load then succeeds with an empty value.
    if (valueClass != valueclass::ShortText && valueClass != valueclass::LongText)
        return SkipArchiveBytes(ar, count);
    return ReadValueBytes(ar, count, m_value);
}

// ---- the value ----

bool BC_DATATYPE::GetValueText(std::string& out) const
{
    out = m_value;
    return true;
}

bool BC_DATATYPE::SetValueText(std::string_view text)
{
    // The comparison has to come before the assignment; setting the same text again leaves both
    // marks alone.
    if (text != m_value) {
        m_modified = 1;
        m_changed = 1;
    }
    m_value = text;
    return true;
}

bool BC_DATATYPE::ValidateText(std::string_view text, std::string& error, bool checkRule) const
{
    (void)checkRule;
    const StringTable& strings = EngineStrings();
    // The library takes the whole text: one it cannot hold is refused, never cut.
    const barcode::BarcodeResult result = barcode::CheckBarcode(BuildBarcodeBlock(0, &text));
    if (result.error != barcode::kAccepted) {
        // The library's number goes between the loaded message and a full stop, so 3 makes the
        // message end in "3.". Sixteen characters hold any 32-bit number with its sign.
        if (result.error == barcode::kBadCharacter) {
            char digits[16];
            const auto end = std::to_chars(digits, digits + sizeof digits, result.number).ptr;
            error = strings.Load(ids::BarcodeBadCharacter);
            error.append(digits, end);
            error += '.';
        } else if (result.error == barcode::kBadLength) {
            error = strings.Load(ids::BarcodeBadLength);
        } else {
            error = strings.Load(ids::BarcodeRefused);
        }
        return false;
    }
    return true;
}

void BC_DATATYPE::ClearValue()
{
    // Unlike FreeValue, which drops just the text, this also runs the base class's clearing.
    DATATYPE::ClearValue();
    m_value.clear();
}

bool BC_DATATYPE::ApplyDefault(uint32_t counter)
{
    (void)counter;
    // Copied straight into the value: m_modified and m_changed stay as they are, unlike in
    // SetValueText.
    m_value = m_default;
    return true;
}

bool BC_DATATYPE::GetDefaultText(std::string& out, uint32_t counter) const
{
    (void)counter;
    out = m_default;
    return true;
}

bool BC_DATATYPE::SetDefaultText(std::string_view text, std::string& error, uint32_t counter)
{
    (void)counter;
    // A refused text leaves the old default in place and its reason in error. An empty text is
    // checked as the sample, and if that passes the default becomes empty.
    if (!ValidateText(text, error, true))
        return false;
    m_default = text;
    return true;
}

int BC_DATATYPE::Compare(const DATATYPE& other) const
{
    const auto* theirs = dynamic_cast<const BC_DATATYPE*>(&other);
    if (!theirs)
        return 0;
    // The longer text's tail takes no part, so "12" and "1234" compare as equal, and 0 is also the
    // answer for another data type.
    const size_t n = std::min(m_value.size(), theirs->m_value.size());
    return cp1252::CompareNoCase(std::string_view(m_value).substr(0, n), std::string_view(theirs->m_value).substr(0, n));
}

DATATYPE* BC_DATATYPE::Clone() const
{
    // The caller owns the copy. The unique_ptr frees it if copying a string runs out of memory,
    // and the caller then gets null.
    try {
        auto copy = std::make_unique<BC_DATATYPE>();
        copy->CopySettings(*this);
        return copy.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void BC_DATATYPE::CopySettings(const BC_DATATYPE& other)
{
    // The transfer position and the editor's size belong to one object's work in progress and are
    // not copied.
    m_settings = other.m_settings;
    m_value = other.m_value;
    m_default = other.m_default;
}

// ---- the library's request ----

bool BC_DATATYPE::IsSymbologyGroupA(int32_t symbology)
{
    // The two groups decide which flag BuildBarcodeBlock looks at for kExtraFlag: flag4 for these
    // symbologies, flag2 for those of group B. No symbology is in both.
    switch (symbology) {
    case 0: case 1: case 2: case 3: case 10: case 21: case 22: return true;
    default: return false;
    }
}

bool BC_DATATYPE::IsSymbologyGroupB(int32_t symbology)
{
    switch (symbology) {
    case 4: case 5: case 19: case 20: case 23: case 24: return true;
    default: return false;
    }
}

int32_t BC_DATATYPE::RotationCode(uint16_t tenths)
{
    // The word holds a signed angle: -900 is a quarter turn clockwise.
    const int32_t degrees = ((int32_t(int16_t(tenths)) / 10) % 360 + 360) % 360;
    // Each quadrant is centred on its right angle: 44 gives 0, 45 gives 1. The word 64636 is -900
    // as a signed value, becomes -90, then 270 after the wrap, and ends as 2. Tenths are cut
    // before the test, so 449 counts as 44 degrees.
    if (degrees < 45 || degrees >= 315)
        return 0;
    if (degrees < 135)
        return 1;
    if (degrees < 225)
        return -1;
    return 2;
}

barcode::BarcodeRequest BC_DATATYPE::BuildBarcodeBlock(COLORREF colour, const std::string_view* text) const
{
    const Settings& s = m_settings;
    barcode::BarcodeRequest r;
    r.symbology = s.symbology;
    r.showText = s.flag1 != 0;
    r.checkAdded = s.flag3 != 0;
    r.rotationCode = GetRotationCode();
    r.flag2 = s.flag2 != 0;
    r.fixedSize = s.fixedSize != 0;
    // The stored word is read as signed: 65535 reaches the library as -1.
    r.option = int32_t(int16_t(s.option));
    r.barColour = colour;
    r.backColour = 0x00FFFFFF;
    r.flags = barcode::kFlagsBase;
    // Symbology 4 with flag2 set gets the extra flag, and symbology 0 needs flag4 for it. The
    // default symbology 8 is in neither group, so no setting gives it the flag.
    if ((s.flag4 && IsSymbologyGroupA(s.symbology)) || (s.flag2 && IsSymbologyGroupB(s.symbology)))
        r.flags |= barcode::kExtraFlag;
    // Null and empty texts both end as the sample, so a field without a value still has something
    // to draw.
    if (text && !text->empty())
        r.data = *text;
    else
        r.data = MakeSampleText();
    return r;
}

std::string BC_DATATYPE::MakeSampleText() const
{
    barcode::SymbologyInfo info;
    barcode::GetSymbologyInfo(m_settings.symbology, info);
    int32_t n = kVariableSampleChars;
    // With a data length of 12 and one added character the sample has 13 digits, "0123456789012",
    // or 12 when flag3 is set. A data length of 0 keeps the variable length chosen above.
    if (info.dataLength != 0)
        n = info.dataLength + info.added - (m_settings.flag3 ? 1 : 0);
    std::string sample;
    for (int32_t i = 0; i < n; ++i)
        sample += char('0' + i % 10);
    return sample;
}

void BC_DATATYPE::GetFixedSize(SIZE* out) const
{
    if (!out)
        return;
    *out = SIZE{0, 0};
    // A size that is not fixed answers 0 x 0, already stored in out, so the caller can tell it
    // from a real one.
    if (!IsFixedSize())
        return;
    barcode::SymbologyInfo info;
    barcode::GetSymbologyInfo(m_settings.symbology, info);
    int32_t w = info.width, h = info.height;
    const int32_t code = GetRotationCode();
    // Codes 1 and 2 are the quarter turns, 90 and 270 degrees, where width and height change
    // places. A half turn, code -1, keeps them.
    if (code == 1 || code == 2)
        std::swap(w, h);
    *out = SIZE{MulDiv(w, 1440, 2540), MulDiv(h, 1440, 2540)};
}

void BC_DATATYPE::SetSampleDefault()
{
    // The sample depends on the symbology and flag3, so the settings must be in place before this
    // call. Later changes to them do not alter the default.
    m_default = MakeSampleText();
}

FCHARFMT BC_DATATYPE::EditorFormat(const FCHARFMT& fieldFormat)
{
    FCHARFMT format = fieldFormat;
    // When the font table has no place for the face, the field's own face stays and just the size
    // changes.
    const int16_t face = SystemFontTable().FindOrAddFace(FONTENTRY("Courier New", 0x31, 0));
    if (face >= 0)
        format.face = uint16_t(face);
    // Ten points at 72 to the inch are 200 twips.
    format.size = uint16_t(MulDiv(10, 1440, 72));
    return format;
}

// ---- editing ----

bool BC_DATATYPE::IsEditChanged() const
{
    // Without an open editor nothing counts as changed. With one, the typed text is compared with
    // the value, so typing a character and deleting it again is no change.
    return m_editor && m_editor->GetText() != m_value;
}

SIZE BC_DATATYPE::MeasureEditor(const FDRAWCTX& ctx, const FCHARFMT& format, int32_t characters)
{
    TEXTMETRIC metrics{};
    FFONTCACHE& cache = FontMetricCache();
    cache.GetTextMetrics(ctx.m_kind, ctx.m_referencePrinter, ctx.m_layoutByte, format, 0, &metrics, nullptr);
    // The width is the widest of the 256 character widths times the character count, so it
    // suffices whichever characters are typed: 20 characters of at most 120 twips give 2400.
    // Without a width table it stays 0.
    int32_t widest = 0;
    if (const uint16_t* widths = cache.GetPrinterWidthTable(ctx.m_referencePrinter, ctx.m_layoutByte, format, 0))
        widest = *std::max_element(widths, widths + 256);
    // Multiplied in 64 bits and cut to the 32-bit maximum, so a large count cannot wrap to a
    // negative width.
    return SIZE{int32_t(std::min<int64_t>(int64_t(characters) * widest, INT32_MAX)), std::max<int32_t>(metrics.tmHeight, 0)};
}

RECT BC_DATATYPE::CentreIn(const RECT& within, SIZE size)
{
    // The sums are made in 64 bits, because the difference of two 32-bit edges can overflow; clamp
    // brings the results back.
    int64_t left = within.left, top = within.top;
    const int64_t width = int64_t(within.right) - within.left, height = int64_t(within.bottom) - within.top;
    // A width of 400 within 0 to 1000 starts at 300 and ends at 700. A size that does not fit
    // starts at the near edge and reaches past the far one.
    if (width > size.cx)
        left += (width - size.cx) / 2;
    if (height > size.cy)
        top += (height - size.cy) / 2;
    const auto clamp = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    return RECT{clamp(left), clamp(top), clamp(left + size.cx), clamp(top + size.cy)};
}

namespace {

// The device rectangle of the part placed inside a value rectangle, in proportion to the
// value rectangle's device and form sizes.
RECT DevicePart(const RECT& device, const RECT& form, const RECT& part)
{
    // Multiplying before dividing keeps the fraction: with a form 1000 wide shown on 500 device
    // units from 100, a part at 300 lands at 100 + 300 * 500 / 1000 = 250. A form size of 0 puts
    // the edge at the device rectangle's start.
    const auto scale = [](int64_t v, int64_t deviceSize, int64_t formSize) {
        return formSize == 0 ? 0 : v * deviceSize / formSize;
    };
    const int64_t dw = int64_t(device.right) - device.left, dh = int64_t(device.bottom) - device.top;
    const int64_t fw = int64_t(form.right) - form.left, fh = int64_t(form.bottom) - form.top;
    const auto clamp = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    return RECT{clamp(device.left + scale(int64_t(part.left) - form.left, dw, fw)),
                clamp(device.top + scale(int64_t(part.top) - form.top, dh, fh)),
                clamp(device.left + scale(int64_t(part.right) - form.left, dw, fw)),
                clamp(device.top + scale(int64_t(part.bottom) - form.top, dh, fh))};
}

}  // namespace

void BC_DATATYPE::CreateEditor(FDRAWCTX* ctx, const RECT* deviceRect, const RECT* formRect, FCHARFMT format,
                               uint8_t alignment, uint16_t lineHeight, const uint32_t* backColor,
                               const uint32_t* altBackColor, FBASEVIEW* view, FORMOBJ* field, uint32_t createHidden)
{
    (void)lineHeight, (void)createHidden;
    // Without a context or either rectangle no editor can be placed, so one that is still open is
    // closed too.
    if (!ctx || !deviceRect || !formRect) {
        DestroyEditor();
        return;
    }
    // The symbol goes: the field is painted again round the editor.
    if (view)
        view->InvalidateRect(deviceRect, true);
    const FCHARFMT editorFormat = EditorFormat(format);
    barcode::SymbologyInfo info;
    barcode::GetSymbologyInfo(m_settings.symbology, info);
    // A data length of 13 gives room for 13 characters, one of 40 is held to 20, and a variable
    // length, 0, gets 20.
    const int32_t characters = info.dataLength > 0 ? std::min(info.dataLength, kEditorChars) : kEditorChars;
    // Kept in the member because PositionEditor centres the editor with it later without measuring
    // again.
    m_editorSize = MeasureEditor(*ctx, editorFormat, characters);
    // The editor is centred in form units, in which its size is measured, and then carried over to
    // the device in the field's own proportion, so both rectangles describe the same place.
    const RECT form = CentreIn(*formRect, m_editorSize);
    const RECT device = DevicePart(*deviceRect, *formRect, form);
    try {
        std::string text;
        GetValueText(text);
        OpenEditor(ctx, device, form, text, editorFormat, alignment, FEDITHANDLE::kNaturalLineHeight, backColor,
                   altBackColor, view, field, 0);
    } catch (const std::bad_alloc&) {
        // Running out of memory while the text is fetched or the editor opened must not leave a
        // half-made editor behind.
        DestroyEditor();
    }
}

bool BC_DATATYPE::EndEdit(FBASEVIEW* view, RECT fieldDeviceRect, bool skipValidation, bool keepValue)
{
    // The whole field is invalidated, not just the editor's place, because the symbol that comes
    // back can cover the full value rectangle.
    if (view)
        view->InvalidateRect(&fieldDeviceRect, true);
    return DATATYPE::EndEdit(view, fieldDeviceRect, skipValidation, keepValue);
}

void BC_DATATYPE::PositionEditor(FBASEVIEW* view, FORMOBJ* field)
{
    (void)field;
    if (!m_editor || !view || !m_owner)
        return;
    VIEWDC dc;
    // The context is prepared first because the inner rectangle and the zoom below are both taken
    // from it.
    if (!view->PrepareViewDC(&dc))
        return;
    RECT outer, inner;
    m_owner->GetCheckFieldRect(&outer);
    m_owner->GetCheckBoxInside(&dc, outer, &inner);
    // Centred in document units, the unit of m_editorSize, and converted to client units
    // afterwards; the other order would mix the two.
    RECT device = CentreIn(inner, m_editorSize);
    view->DocToClient(&device);
    m_editor->MoveEditor(device, true);
    m_editor->SetZoom(dc.GetZoomX(), dc.GetZoomY(), dc.GetStretchX(), dc.GetStretchY());
    // Laid out again last, when both the new rectangle and the new zoom are set.
    m_editor->Reformat();
}

// ---- drawing ----

bool BC_DATATYPE::DrawValue(VIEWDC* dc, const RECT* rect, FCHARFMT format, uint8_t alignment, uint16_t lineHeight,
                            FORMOBJ* field, uint16_t drawMode)
{
    (void)alignment, (void)lineHeight, (void)field;
    // No editor of this engine covers the field, so the symbol is always drawn.
    if (!dc || !dc->GetDC() || !rect)
        return false;
    const std::string_view value = m_value;
    const barcode::BarcodeRequest request = BuildBarcodeBlock(format.color, drawMode == 2 ? nullptr : &value);
    // An empty or overlarge rectangle counts as drawn, since there is nothing to show in it. The
    // 64-bit differences keep far-apart edges from wrapping.
    const int64_t width = int64_t(rect->right) - rect->left, height = int64_t(rect->bottom) - rect->top;
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX)
        return true;
    const SIZE size{TwipsToHimetric(int32_t(width)), TwipsToHimetric(int32_t(height))};
    // These sizes become window extents below, where a zero or negative one would collapse or flip
    // the mapping.
    if (size.cx <= 0 || size.cy <= 0)
        return true;
    LOGFONT font;
    BuildLogFont(format, &font, 0);
    // Replaces the height set by BuildLogFont: a format size of 200 gives 20, and the sign of the
    // size is dropped.
    font.lfHeight = std::abs(int32_t(int16_t(format.size))) / 10;

    if (dc->GetKind() == kDcPicture)
        return DrawIntoPicture(dc, *rect, size, font, request);

    CDC* cdc = dc->GetDC();
    // Converted while the field's own mapping is still in force; after SetMapMode the same call
    // would give other numbers.
    RECT device = *rect;
    cdc->LPtoDP(&device);
    // The mapping and the clipping set below are undone together by RestoreDC, so the caller's
    // context comes back as it was.
    const int saved = cdc->SaveDC();
    // The size rectangle, in hundredths of a millimetre, spans the field's device rectangle.
    cdc->SetMapMode(MM_ANISOTROPIC);
    cdc->SetWindowOrg(0, 0);
    // A field 1440 twips wide gets a window 2540 units across, whatever its width in device
    // pixels.
    cdc->SetWindowExt(size.cx, size.cy);
    cdc->SetViewportOrg(device.left, device.top);
    cdc->SetViewportExt(device.right - device.left, device.bottom - device.top);
    const RECT target{0, 0, size.cx, size.cy};
    cdc->IntersectClipRect(target);
    barcode::DrawBarcode(*cdc, target, font, request);
    cdc->RestoreDC(saved);
    return true;
}

bool BC_DATATYPE::DrawIntoPicture(VIEWDC* dc, const RECT& rect, SIZE size, const LOGFONT& font,
                                  const barcode::BarcodeRequest& request) const
{
    barcode::BarcodeResult result;
    const std::unique_ptr<barcode::BarcodeSymbol> symbol = barcode::MakeBarcodeSymbol(request, result);
    // Text the library refuses yields no symbol, and the failure goes back to DrawValue's caller.
    if (!symbol)
        return false;
    // The bitmap has the size the item's picture gives the rectangle.
    const int32_t* ext = dc->GetItemExtents();
    // Scales by the item's extents: a width of 2540 in an item 5080 wide that takes 200 pixels
    // gives 100 pixels. An extent of zero or less gives 0, which is refused below.
    const int32_t pixelsX = ext[0] > 0 && ext[2] > 0 ? MulDiv(size.cx, ext[2], ext[0]) : 0;
    const int32_t pixelsY = ext[1] > 0 && ext[3] > 0 ? MulDiv(size.cy, ext[3], ext[1]) : 0;
    if (pixelsX <= 0 || pixelsY <= 0 || pixelsX > kMaxPictureSide || pixelsY > kMaxPictureSide)
        return false;
    CDC memory;
    if (!memory.CreateCompatibleDC(nullptr))
        return false;
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(&memory, pixelsX, pixelsY))
        return false;
    // The previous bitmap is kept so that it can be selected back before bitmap and memory go out
    // of scope.
    const CBitmap old = memory.SelectObject(bitmap);
    // The same units as on the direct path, so the symbol is drawn with the same target and font,
    // while the viewport spreads it over the bitmap's pixels.
    memory.SetMapMode(MM_ANISOTROPIC);
    memory.SetWindowExt(size.cx, size.cy);
    memory.SetViewportExt(pixelsX, pixelsY);
    const RECT target{0, 0, size.cx, size.cy};
    // A new bitmap's contents are undefined, so the ground is painted white before the symbol.
    memory.FillSolidRect(target, 0x00FFFFFF);
    symbol->Draw(memory, target, font);
    // The source size is in the memory context's logical units, not pixels, because its mapping
    // applies to the copy; the destination is in the units of the caller's context.
    const bool drawn = dc->GetDC()->StretchBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                                               &memory, 0, 0, size.cx, size.cy, SRCCOPY);
    memory.SelectObject(old);
    return drawn;
}

// ---- database ----

int16_t BC_DATATYPE::GetSqlValue(SQLVALUE* holder, SQLLEN* length)
{
    // m_transferPos carries the place reached from one chunk to the next, so BeginSqlTransfer has
    // to reset it before a new transfer.
    return SendSqlTextChunk(m_value, m_transferPos, holder, length);
}

bool BC_DATATYPE::AppendSqlData(const SQLVALUE* chunk, SQLLEN length)
{
    // A null column empties the value, whereas a missing chunk below adds nothing. Other chunks
    // are appended to what is there, so the value must be empty before a column's first chunk.
    if (length == SQL_NULL_DATA) {
        m_value.clear();
        return true;
    }
    if (!chunk)
        return true;
    const char* text = chunk->Text();
    // The text ends at its terminator or the buffer's size, and a smaller length cuts it further.
    // A length above what the buffer holds, or a negative one, leaves n alone.
    size_t n = strnlen(text, SQLVALUE::kBoundSize);
    if (length >= 0 && SQLULEN(length) < n)
        n = size_t(length);
    try {
        m_value.append(text, n);
    } catch (const std::bad_alloc&) {
        // A value that could not be completed is emptied, so no partial text passes for the whole.
        m_value.clear();
        return false;
    }
    return true;
}

void BC_DATATYPE::SetFromSqlValue(const SQLVALUE* holder)
{
    if (!holder)
        return;
    try {
        // The indicator is looked at before the text, since a null column has no text to take.
        // Here the text replaces the value in one piece, unlike in AppendSqlData.
        if (holder->Indicator() == SQL_NULL_DATA)
            m_value.clear();
        else
            m_value = holder->Text();
    } catch (const std::bad_alloc&) {
        m_value.clear();
    }
}
