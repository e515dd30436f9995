/*
 * Keeps the state of a check or radio box, stores and loads it, draws it and runs its label
 * editor. The state is m_value, 0 or 1, and the ways in, from clicks, formulas, archives and
 * databases, reduce their input to those two. Placement starts in GetBoxRect, which the mark, the
 * label and the invalidated areas build on, so drawing and repainting agree. Rectangles come from
 * m_owner in page units and pass through the helpers below to become device units. Without m_owner
 * nothing is placed or drawn.
 */
#include "fields/checkdatatype.h"

#include <sqlext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "document/core/recordarchive.h"
#include "document/dc/viewdc.h"
#include "document/core/cintexception.h"
#include "document/dc/fdrawctx.h"
#include "fields/checkfield.h"
#include "fields/checkfocus.h"
#include "fields/edithostfactory.h"
#include "fields/numbertext.h"
#include "fields/valueclass.h"
#include "fields/valuedrawing.h"
#include "platform/drawing/cdc.h"
#include "platform/drawing/dcmapping.h"
#include "platform/drawing/muldiv.h"
#include "platform/storage/bytearchive.h"
#include "text/fedithandle.h"
#include "text/fedithost.h"
#include "text/gdifontcache.h"
#include "views/core/fbaseview.h"

namespace {

// Leaf tags inside the check box group. SaveProperties and LoadProperties must agree on them and
// on the order of the values within each leaf.
constexpr uint8_t kStateLeaf = 129;
constexpr uint8_t kLabelLeaf = 130;
constexpr uint8_t kDefaultLeaf = 131;
// The mark's pen: 20 twips along the diagonal, 14 across.
const int32_t kMarkPenTwips = MulDiv(20, 10000, 14142);
// Compared with the tick's width after the pen inset: 15 still gets single strokes, 16 gets the
// doubled ones.
constexpr int32_t kTickDoubleFrom = 15;  // device units
constexpr uint8_t kDrawValues = 1;
constexpr uint8_t kDrawSamples = 2;
constexpr COLORREF kLabelEditingGrey = 0xC0C0C0;

// The subtraction runs in 64 bits and is clamped afterwards, so coordinates near the 32-bit limits
// stick at the limit instead of wrapping round.
RECT LessOrigin(const VIEWDC* dc, const RECT& r)
{
    const int64_t x = dc->GetOriginX(), y = dc->GetOriginY();
    return RECT{DcMapping::Clamp32(r.left - x), DcMapping::Clamp32(r.top - y), DcMapping::Clamp32(r.right - x), DcMapping::Clamp32(r.bottom - y)};
}

RECT PlusOrigin(const VIEWDC* dc, const RECT& r)
{
    const int64_t x = dc->GetOriginX(), y = dc->GetOriginY();
    return RECT{DcMapping::Clamp32(r.left + x), DcMapping::Clamp32(r.top + y), DcMapping::Clamp32(r.right + x), DcMapping::Clamp32(r.bottom + y)};
}

// The conversions below use the device without testing it, so their callers check here first.
bool HasDevice(const VIEWDC* dc)
{
    return dc && dc->GetDC();
}

// Device units as the context maps page twips (less its origin).
RECT PageToDevice(const VIEWDC* dc, const RECT& page)
{
    // The origin has to come off before LPtoDP, because the device context's mapping does not
    // include it. DeviceToPage undoes the steps in reverse order and adds it last.
    RECT r = LessOrigin(dc, page);
    POINT p[2] = {{r.left, r.top}, {r.right, r.bottom}};
    dc->GetDC()->LPtoDP(p, 2);
    return RECT{p[0].x, p[0].y, p[1].x, p[1].y};
}

RECT DeviceToPage(const VIEWDC* dc, const RECT& device)
{
    POINT p[2] = {{device.left, device.top}, {device.right, device.bottom}};
    dc->GetDC()->DPtoLP(p, 2);
    return PlusOrigin(dc, RECT{p[0].x, p[0].y, p[1].x, p[1].y});
}

// A length in twips along y on the device, at least 1.
int32_t DeviceHeightOf(const VIEWDC* dc, int32_t twips)
{
    // Two points are mapped and subtracted so that the context's offsets cancel out and only the
    // scale is left. The absolute value serves mappings whose y axis runs upwards.
    POINT p[2] = {{0, 0}, {0, twips}};
    dc->GetDC()->LPtoDP(p, 2);
    return std::max<int32_t>(1, DcMapping::Clamp32(std::llabs(int64_t(p[1].y) - p[0].y)));
}

RECT Centred(const RECT& within, int64_t side)
{
    // For an extent of 0 to 100 and a side of 30, left is (0 + 100 - 30) / 2 = 35 and right is 65.
    // A side larger than the extent sticks out at both ends.
    const int64_t left = (int64_t(within.left) + within.right - side) / 2;
    const int64_t top = (int64_t(within.top) + within.bottom - side) / 2;
    return RECT{DcMapping::Clamp32(left), DcMapping::Clamp32(top), DcMapping::Clamp32(left + side), DcMapping::Clamp32(top + side)};
}

// Device mapping for the marks, the context's own put back afterwards.
class DeviceMapping {
public:
    // SaveDC runs in the initialiser list, before the body changes the mapping, so the saved state
    // is still the caller's.
    explicit DeviceMapping(CDC* cdc) : m_cdc(cdc), m_saved(cdc->SaveDC())
    {
        cdc->SetMapMode(MM_TEXT);
        cdc->SetWindowOrg(0, 0);
        cdc->SetViewportOrg(0, 0);
    }
    ~DeviceMapping()
    {
        // SaveDC returns 0 when it fails, and then there is no saved state to go back to.
        if (m_saved)
            m_cdc->RestoreDC(m_saved);
    }
    DeviceMapping(const DeviceMapping&) = delete;
    DeviceMapping& operator=(const DeviceMapping&) = delete;

private:
    CDC* m_cdc;
    int m_saved;
};

}  // namespace

// ---- life ----

CHECK_DATATYPE::CHECK_DATATYPE() = default;

// The label editor goes with the base.
CHECK_DATATYPE::~CHECK_DATATYPE() = default;

bool CHECK_DATATYPE::InitDefaults()
{
    // Any nonzero default counts as checked. The value is set directly, so the field is not marked
    // as modified or changed.
    m_value = m_default ? 1 : 0;
    return true;
}

bool CHECK_DATATYPE::ApplyDefault(uint32_t counter)
{
    (void)counter;
    m_value = m_default ? 1 : 0;
    return true;
}

void CHECK_DATATYPE::CopyFrom(const CHECK_DATATYPE& other)
{
    // Takes the properties and the value only. The owner, the focus window, the label editor and
    // the modified marks stay those of this object, so a clone starts without a copied owner.
    m_radio = other.m_radio;
    m_value = other.m_value;
    m_style = other.m_style;
    m_boxOnRight = other.m_boxOnRight;
    m_label = other.m_label;
    m_default = other.m_default;
}

DATATYPE* CHECK_DATATYPE::Clone() const
{
    try {
        // The unique_ptr frees the copy if assigning the label runs out of memory. On success the
        // caller owns the result; a null result means there was no memory.
        auto copy = std::make_unique<CHECK_DATATYPE>();
        copy->CopyFrom(*this);
        return copy.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void CHECK_DATATYPE::SetLabel(std::string_view label)
{
    // The label ends at its first zero byte: "Yes\0No" becomes "Yes". Without one, find gives npos
    // and the minimum falls back to the whole size. The length limit is applied after that cut.
    label = label.substr(0, std::min(label.find('\0'), label.size()));
    m_label.assign(label.substr(0, kMaxLabelLength));
}

// ---- records ----

void CHECK_DATATYPE::SaveProperties(RECORDARCHIVE& ra) const
{
    // The group holds three leaves. The state leaf is a u16, a u8 and two u16, and LoadProperties
    // reads them back in just this order. The flags are written as 0 or 1 whatever the members
    // hold.
    ra.BeginGroup(typeid_::CheckBox);
    ra.StartLeaf();
    ra.PutU16(m_value == 1 ? 1 : 0);
    ra.PutU8(m_style);
    ra.PutU16(m_boxOnRight == 1 ? 1 : 0);
    ra.PutU16(m_radio == 1 ? 1 : 0);
    ra.WriteLeaf(kStateLeaf);
    RECORDWIDELEAF label;
    label.PutString(m_label);
    ra.WriteLeaf(kLabelLeaf, label);
    ra.StartLeaf();
    ra.PutU8(uint8_t(m_default));
    ra.WriteLeaf(kDefaultLeaf);
    ra.EndGroup();
}

bool CHECK_DATATYPE::LoadProperties(RECORDARCHIVE& ra)
{
    RECORDARCHIVE::Nesting level(ra);
    // The leaves may come in any order. A missing one leaves its member as it was, a repeated one
    // overwrites the earlier, and an unknown tag is skipped as a whole record so that the loop
    // stays in step up to the group's end.
    for (uint8_t tag = ra.ReadTag(); tag != kGroupEnd; tag = ra.ReadTag()) {
        if (tag == kStateLeaf) {
            RECORDLEAF leaf = ra.ReadLeaf();
            const uint16_t value = leaf.GetU16();
            const uint8_t style = leaf.GetU8();
            const uint16_t right = leaf.GetU16();
            const uint16_t radio = leaf.GetU16();
            // Only a stored 1 counts as set; a 2, for instance, loads as 0. The style byte is
            // taken as it stands.
            m_value = value == 1 ? 1 : 0;
            m_style = style;
            m_boxOnRight = right == 1 ? 1 : 0;
            m_radio = radio == 1 ? 1 : 0;
        } else if (tag == kLabelLeaf) {
            // The count includes the terminator, whose place ends the label even when it holds
            // another byte; a count of 0 has no place for one and is an empty label.
            RECORDLEAF leaf = ra.ReadLeaf();
            const uint16_t n = leaf.GetU16();
            std::string label = leaf.GetRaw(n);
            // A count of 4 with "Yes" and its terminator leaves three characters. SetLabel then
            // also cuts at an earlier zero byte and at the length limit.
            label.resize(n ? n - 1 : 0);
            SetLabel(label);
        } else if (tag == kDefaultLeaf) {
            RECORDLEAF leaf = ra.ReadLeaf();
            m_default = leaf.GetU8();
        } else {
            SkipRecord(ra, tag);
        }
    }
    return true;
}

bool CHECK_DATATYPE::SaveValue(stg::CArchive& ar) const
{
    // The head announces 8 bytes, which must match the double written below, since LoadValue uses
    // the count to find the end of the value.
    WriteValueHead(ar, GetValueClass(), 8);
    const double v = m_value == 1 ? 1.0 : 0.0;
    char raw[8];
    std::memcpy(raw, &v, 8);
    ar.Write(raw, 8);
    return true;
}

bool CHECK_DATATYPE::LoadValue(stg::CArchive& ar)
{
    uint16_t valueClass = 0;
    uint32_t count = 0;
    // A head that cannot be read fails the load, as does a double cut short. A value of another
    // class is not an error: its bytes are skipped and the present state stays.
    if (!ReadValueHead(ar, valueClass, count))
        return false;
    // Another class, or a count too short for a double, is passed over whole.
    if (valueClass != GetValueClass() || count < 8)
        return SkipArchiveBytes(ar, count);
    char raw[8];
    if (ar.Read(raw, 8) != 8)
        return false;
    // Copied bytewise because the buffer need not be aligned for a double. A stored 0.5 truncates
    // to 0 and leaves the box unchecked, while -1 checks it.
    double v;
    std::memcpy(&v, raw, 8);
    // Stored bytes are outside input: only a finite number that truncates to nonzero checks.
    m_value = std::isfinite(v) && std::trunc(v) != 0.0 ? 1 : 0;
    // Whatever follows the double is skipped so that the archive stands at the next item. The
    // count is at least 8 here, so the difference cannot be negative.
    return SkipArchiveBytes(ar, int64_t(count) - 8);
}

// ---- the value ----

void CHECK_DATATYPE::ClearValue()
{
    DATATYPE::ClearValue();
    m_value = 0;
}

void CHECK_DATATYPE::GetValue(CALCVALUE* out) const
{
    if (out)
        *out = CALCVALUE::Number(m_value == 1 ? 1.0 : 0.0);
}

void CHECK_DATATYPE::SetChecked(bool checked)
{
    const uint32_t value = checked ? 1 : 0;
    // Setting the state it already has leaves the modified and changed marks alone, so a formula
    // that yields the same result again does not mark the field.
    if (value == m_value)
        return;
    m_value = value;
    m_modified = 1;
    m_changed = 1;
}

void CHECK_DATATYPE::SetValue(const CALCVALUE* value)
{
    if (!value)
        return;
    // Any nonzero number checks the box, a fraction such as 0.5 included. A null text counts as 0
    // and unchecks it. Values of other kinds leave the state alone.
    if (value->kind == CALCVALUE::kNumber) {
        SetChecked(value->number != 0.0);
    } else if (value->kind == CALCVALUE::kText) {
        double v = 0.0;
        if (value->text)
            ReadLeadingNumber(value->text, v);
        SetChecked(v != 0.0);
    }
}

int CHECK_DATATYPE::Compare(const DATATYPE& other) const
{
    // Unchecked sorts before checked. Another data type compares as equal, since there is no
    // common order.
    const auto* check = dynamic_cast<const CHECK_DATATYPE*>(&other);
    if (!check)
        return 0;
    if (IsChecked() == check->IsChecked())
        return 0;
    return IsChecked() ? 1 : -1;
}

void CHECK_DATATYPE::Toggle(FBASEVIEW* view, FORMOBJ* field)
{
    // A plain box flips on each call. A radio box can only be switched on here; it is switched off
    // when another box of its owner takes over through ClearOtherChecks.
    if (!m_radio) {
        SetChecked(!IsChecked());
    } else {
        // A checked radio box stays as it is.
        if (IsChecked())
            return;
        SetChecked(true);
        if (m_owner)
            m_owner->ClearOtherChecks(view, this, true);
    }
    // Called for its invalidation; the rectangle itself is not used. Recalculation comes last,
    // when this box and the others it displaced already hold their new states.
    RECT box;
    GetValueDeviceRect(&box, view, field, true);
    if (m_owner)
        m_owner->RecalculateCheck(view);
}

void CHECK_DATATYPE::FocusChanged(FBASEVIEW* view, FORMOBJ* field)
{
    (void)field;
    if (!view || !m_owner)
        return;
    // The whole field is repainted, not just the box, because the focus frame comes from the
    // owner's own rectangle and may lie outside the box.
    RECT r;
    m_owner->GetCheckFieldRect(&r);
    view->DocToClient(&r);
    view->InvalidateRect(&r, true);
}

// ---- database ----

int16_t CHECK_DATATYPE::GetSqlValue(SQLVALUE* holder, SQLLEN* length)
{
    // Only a bit holder keeps the byte where it is written.
    if (!holder || holder->GetValueClass() != int16_t(valueclass::Boolean)) {
        if (length)
            *length = SQL_NULL_DATA;
        return 1;
    }
    // The result is 1 on both paths; a holder of another class is reported through the length as
    // SQL_NULL_DATA and is not written to.
    holder->Bit() = m_value == 1 ? 1 : 0;
    if (length)
        *length = 1;
    return 1;
}

void CHECK_DATATYPE::SetFromSqlValue(const SQLVALUE* holder)
{
    // A database null leaves the present state rather than clearing it. A value that is taken over
    // does not mark the field as modified.
    if (!holder || holder->GetValueClass() != int16_t(valueclass::Boolean) || holder->Indicator() == SQL_NULL_DATA)
        return;
    m_value = holder->Bit() != 0 ? 1 : 0;
}

// ---- geometry ----

void CHECK_DATATYPE::GetBoxRect(RECT* out, VIEWDC* dc, CHECKFIELD& field) const
{
    RECT r;
    field.GetCheckFieldRect(&r);
    FCHARFMT format;
    field.GetCheckCharFormat(format);
    TEXTMETRIC metrics;
    if (HasDevice(dc)) {
        GDIFONTCACHE& fonts = GdiFontCache();
        // RestoreFont belongs only to a selection that succeeded. The metrics are read in between,
        // while the field's font is in the context.
        if (fonts.SelectFont(dc, format, 0)) {
            dc->GetDC()->GetTextMetrics(&metrics);
            fonts.RestoreFont(dc);
        }
    }
    const int64_t height = int64_t(r.bottom) - r.top;
    // The side is 80 percent of the font's ascent, cut down to the field's height: an ascent of
    // 200 gives 160, but a field 120 high gives 120.
    int64_t side = std::max<int32_t>(MulDiv(metrics.tmAscent, 80, 100), 0);
    if (height < side)
        side = std::max<int64_t>(height, 0);
    RECT box;
    if (field.IsCheckCell()) {
        box = Centred(r, side);
    } else {
        // The box stands on the first text line, half the descent below its baseline. With ascent
        // 200 and descent 40 in a tall field, it ends 220 below the field's top and, being 160
        // high, starts at 60. A lower field moves it up to end at the field's bottom.
        int64_t bottom = int64_t(r.top) + metrics.tmAscent + metrics.tmDescent / 2;
        if (bottom >= r.bottom)
            bottom = r.bottom;
        const int64_t top = bottom - side;
        const int64_t left = m_boxOnRight ? int64_t(r.right) - kBoxGap - side : int64_t(r.left) + kBoxGap;
        box = RECT{DcMapping::Clamp32(left), DcMapping::Clamp32(top), DcMapping::Clamp32(left + side), DcMapping::Clamp32(bottom)};
    }
    if (HasDevice(dc)) {
        // Square on the device: the smaller extent, from the top-left corner.
        RECT d = PageToDevice(dc, box);
        // Rounding to pixels can make a square uneven, for example 13 by 12, which becomes 12 by
        // 12. The signs are kept so that an axis running the other way still grows in its own
        // direction.
        const int64_t w = int64_t(d.right) - d.left, h = int64_t(d.bottom) - d.top;
        const int64_t s = std::min(std::llabs(w), std::llabs(h));
        d.right = DcMapping::Clamp32(d.left + (w < 0 ? -s : s));
        d.bottom = DcMapping::Clamp32(d.top + (h < 0 ? -s : s));
        box = DeviceToPage(dc, d);
        // Squaring keeps the top-left corner, which can push the box off centre, so a cell centres
        // it once more with the final side.
        if (field.IsCheckCell())
            box = Centred(r, int64_t(box.right) - box.left);
    }
    *out = box;
}

void CHECK_DATATYPE::GetLabelRect(RECT* out, VIEWDC* dc, CHECKFIELD& field) const
{
    // The label gets what the box leaves of the field, on the side away from the box and one gap
    // apart. Top and bottom stay the field's own.
    RECT box;
    GetBoxRect(&box, dc, field);
    field.GetCheckFieldRect(out);
    if (m_boxOnRight)
        out->right = DcMapping::Clamp32(int64_t(box.left) - kBoxGap);
    else
        out->left = DcMapping::Clamp32(int64_t(box.right) + kBoxGap);
}

// ---- drawing ----

bool CHECK_DATATYPE::DrawValue(VIEWDC* dc, const RECT* rect, FCHARFMT format, uint8_t alignment, uint16_t lineHeight,
                               FORMOBJ* field, uint16_t drawMode)
{
    (void)lineHeight, (void)field;
    // An unknown mode draws nothing and still counts as success; only a missing device is reported
    // as failure.
    if (drawMode != kDrawValues && drawMode != kDrawSamples)
        return true;
    if (!HasDevice(dc))
        return false;
    if (drawMode == kDrawValues && m_editor) {
        // The label editor paints the field's text itself.
        if (rect)
            dc->GetDC()->FillSolidRect(*rect, kLabelEditingGrey);
        return true;
    }
    if (!m_owner)
        return true;
    RECT box;
    GetBoxRect(&box, dc, *m_owner);
    DrawBox(dc, *m_owner, box);
    // Samples show the mark even when the box is unchecked, except on a printer, where the real
    // state decides.
    if (m_value == 1 || (drawMode == kDrawSamples && dc->GetKind() != kDcPrinter))
        DrawMark(dc, *m_owner, box);
    DrawLabel(dc, *m_owner, format, alignment);
    DrawFocus(dc, *m_owner, drawMode);
    return true;
}

void CHECK_DATATYPE::DrawBox(VIEWDC* dc, CHECKFIELD& field, const RECT& box) const
{
    // A table cell has no frame of its own round a square box.
    if (field.IsCheckCell() && m_style != kDot)
        return;
    field.DrawCheckFrame(dc, box, m_style == kDot);
}

void CHECK_DATATYPE::DrawMark(VIEWDC* dc, CHECKFIELD& field, const RECT& box) const
{
    RECT inside;
    field.GetCheckBoxInside(dc, box, &inside);
    // The square and the pen width are worked out before DeviceMapping changes the context,
    // because both need the page mapping that it replaces.
    const RECT square = PageToDevice(dc, inside);
    const int32_t pen = DeviceHeightOf(dc, kMarkPenTwips);
    // In a table cell the dot is black; elsewhere the owner chooses its colour. The cross and the
    // tick are black in either case.
    const uint32_t dotColor = field.IsCheckCell() ? 0 : field.GetCheckMarkColor();
    CDC* cdc = dc->GetDC();
    DeviceMapping device(cdc);
    DrawMarkInDevice(cdc, square, m_style, pen, dotColor);
}

void CHECK_DATATYPE::DrawMarkInDevice(CDC* cdc, const RECT& square, uint8_t style, int32_t penWidth, uint32_t dotColor)
{
    if (!cdc)
        return;
    int64_t l = square.left, t = square.top, r = square.right, b = square.bottom;
    // The tick is drawn with a thick round pen, so its area shrinks by a full pen width on each
    // side to hold the strokes in. A 20 pixel square with a pen of 2 leaves 16.
    if (style == kTick)
        l += penWidth, t += penWidth, r -= penWidth, b -= penWidth;
    const int64_t w = r - l, h = b - t;
    // Checked after the inset, so a tick in a very small box disappears rather than being drawn
    // inside out.
    if (w <= 1 || h <= 1)
        return;
    const auto X = [](int64_t v) { return DcMapping::Clamp32(v); };
    if (style == kCross || style == kTick) {
        LOGBRUSH brush;
        brush.lbColor = 0;
        CPen pen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND, penWidth, brush);
        const CPen old = cdc->SelectObject(pen);
        if (style == kCross) {
            cdc->MoveTo(X(l), X(t));
            cdc->LineTo(X(r), X(b));
            // The bottom edge is exclusive, so the rising diagonal starts on the last row inside,
            // b - 1. Its end moves up by one as well, which keeps the slope at 45 degrees in a
            // square.
            cdc->MoveTo(X(l), X(b - 1));
            cdc->LineTo(X(r), X(t - 1));
        } else {
            // The vertex a quarter in from the left and up from the bottom; both arms at 45 degrees.
            const int64_t vx = l + w / 4, vy = b - h / 4;
            // In a square from 0 to 16 the vertex is at (4, 12). The long arm goes up to (16, 0)
            // and the short one to (0, 8).
            cdc->MoveTo(X(vx), X(vy));
            cdc->LineTo(X(r), X(vy - (r - vx)));
            cdc->MoveTo(X(vx), X(vy));
            cdc->LineTo(X(l), X(vy - (vx - l)));
            // A larger tick gets a second pass from one pixel below the vertex. The short arm runs
            // to the same end as before, so it tapers; the long arm runs parallel, one pixel
            // lower.
            if (w > kTickDoubleFrom) {
                cdc->MoveTo(X(vx), X(vy + 1));
                cdc->LineTo(X(l), X(vy - (vx - l)));
                cdc->MoveTo(X(vx), X(vy + 1));
                cdc->LineTo(X(r), X(vy + 1 - (r - vx)));
            }
        }
        // The old pen goes back before this one is destroyed at the end of the block, since a GDI
        // object must not be deleted while it is selected.
        cdc->SelectObject(old);
    } else if (style == kDot) {
        const int64_t dl = l + w / 4, dt = t + h / 4;
        // Taking the rounded quarter off both sides keeps the dot centred: a width of 18 gives 4 +
        // 10 + 4, where half the width would give 9 and leave 5 on the right. The same size serves
        // as height, so the dot is round.
        const int64_t dw = w - 2 * (w / 4);
        const CBrush brush{COLORREF(dotColor)};
        const CBrush oldBrush = cdc->SelectObject(brush);
        // Without a pen the ellipse has no outline, and the brush alone gives its colour.
        const CGdiObject oldPen = cdc->SelectStockObject(NULL_PEN);
        cdc->Ellipse(X(dl), X(dt), X(dl + dw), X(dt + dw));
        cdc->SelectObject(oldPen);
        cdc->SelectObject(oldBrush);
    }
}

void CHECK_DATATYPE::DrawLabel(VIEWDC* dc, CHECKFIELD& field, FCHARFMT format, uint8_t alignment) const
{
    if (m_label.empty())
        return;
    RECT label;
    GetLabelRect(&label, dc, field);
    // Alignment 4 is drawn as 0; the others pass unchanged. The origin comes off here because the
    // label rectangle is still in page units.
    DrawValueText(dc, LessOrigin(dc, label), m_label, format, alignment == 4 ? 0 : alignment, 0xFFFF);
}

void CHECK_DATATYPE::DrawFocus(VIEWDC* dc, CHECKFIELD& field, uint16_t drawMode) const
{
    // The focus frame belongs to the screen and is left out of print and preview.
    const uint8_t kind = dc->GetKind();
    if (kind == kDcPrinter || kind == kDcPreview)
        return;
    // Samples show a frame only where the context's engine option is on, and not in table cells.
    if (drawMode == kDrawSamples && (field.IsCheckCell() || !dc->GetEngineOption()))
        return;
    // While filling in, the frame follows the focus window. A cell shows its focus by its
    // selection, which the table draws.
    if (drawMode == kDrawValues && (!m_focus || field.IsCheckCell()))
        return;
    RECT frame;
    if (!field.GetCheckFocusRect(dc, &frame))
        return;
    const RECT d = LessOrigin(dc, frame);
    CDC* cdc = dc->GetDC();
    // Dotted styles work only for pens one pixel wide, and width 0 gives that at any zoom. The
    // null brush keeps the box and label already drawn inside the frame.
    CPen pen(PS_DOT, 0, COLORREF(0));
    const CPen oldPen = cdc->SelectObject(pen);
    const CGdiObject oldBrush = cdc->SelectStockObject(NULL_BRUSH);
    cdc->Rectangle(d);
    cdc->SelectObject(oldBrush);
    cdc->SelectObject(oldPen);
}

// ---- filling in ----

namespace {

bool Inside(const RECT& area, int32_t x, int32_t y)
{
    // Right and bottom are exclusive, so callers testing a rectangle's far corner pass right - 1
    // and bottom - 1.
    return x >= area.left && x < area.right && y >= area.top && y < area.bottom;
}

// The distance along one axis that brings [low, high] inside [areaLow, areaHigh] with the
// margin; 0 when it is inside.
int64_t IntoSight(int64_t low, int64_t high, int64_t areaLow, int64_t areaHigh, int64_t margin)
{
    // With an area of 0 to 100 and a margin of 10, a span from -5 to 15 gives -15 and one from 90
    // to 110 gives 20. The low end is tested first, so it wins when a span overhangs both ends.
    if (low < areaLow)
        return low - areaLow - margin;
    if (high > areaHigh)
        return high - areaHigh + margin;
    return 0;
}

}  // namespace

void CHECK_DATATYPE::CreateEditor(FDRAWCTX* ctx, const RECT* deviceRect, const RECT* formRect, FCHARFMT format,
                                  uint8_t alignment, uint16_t lineHeight, const uint32_t* backColor,
                                  const uint32_t* altBackColor, FBASEVIEW* view, FORMOBJ* field,
                                  uint32_t createHidden)
{
    (void)ctx, (void)formRect, (void)format, (void)alignment, (void)lineHeight, (void)backColor,
        (void)altBackColor, (void)createHidden;
    // Any earlier focus window goes first, even when the call then returns without making a new
    // one. A check box has no text to edit, so this window is all that filling in needs.
    m_focus.reset();
    if (!deviceRect || !m_owner)
        return;
    // Without a factory the field has no focus window, but it is still scrolled into view below.
    if (CHECKFOCUSFACTORY* factory = CheckFocusFactory()) {
        try {
            m_focus = factory->MakeFocusWindow(view, m_owner, *deviceRect);
        } catch (const std::bad_alloc&) {
            ThrowOutOfMemory();
        }
    }
    if (!view)
        return;

    // The square at the box's end of the field, against the client area.
    const RECT& r = *deviceRect;
    // The square is as high as the field and stands for the box, so the test needs no font or
    // device context.
    const int64_t side = int64_t(r.bottom) - r.top;
    const int64_t left = m_boxOnRight ? int64_t(r.right) - side : r.left;
    const RECT square{DcMapping::Clamp32(left), r.top, DcMapping::Clamp32(left + side), r.bottom};
    const RECT client = view->GetClientRect();
    const bool squareInside = Inside(client, square.left, square.top) && Inside(client, square.right - 1, square.bottom - 1);
    // The view scrolls only when the square is not fully visible while the field's top-left or
    // bottom-right corner is. A field with both corners out of view is left where it is.
    const bool fieldShows = Inside(client, r.left, r.top) || Inside(client, r.right - 1, r.bottom - 1);
    if (squareInside || !fieldShows)
        return;
    const int64_t dx = IntoSight(square.left, square.right, client.left, client.right, kScrollMargin);
    const int64_t dy = IntoSight(square.top, square.bottom, client.top, client.bottom, kScrollMargin);
    // The distance is converted as the difference of two points, so the view's scroll position
    // cancels out and only the scale applies.
    POINT from{0, 0}, to{DcMapping::Clamp32(dx), DcMapping::Clamp32(dy)};
    view->ClientToDoc(&from);
    view->ClientToDoc(&to);
    // The field's host scrolls on the field's page.
    std::unique_ptr<FEDITHOST> host(MakeEditHost(view, field));
    if (host)
        host->ScrollBy(DcMapping::Clamp32(int64_t(to.x) - from.x), DcMapping::Clamp32(int64_t(to.y) - from.y));
}

bool CHECK_DATATYPE::EndEdit(FBASEVIEW* view, RECT fieldDeviceRect, bool skipValidation, bool keepValue)
{
    (void)fieldDeviceRect, (void)skipValidation, (void)keepValue;
    // The value was already set by each click, so nothing is left to validate or take back, and
    // ending always succeeds. The focus goes to the view after the focus window is gone.
    m_focus.reset();
    if (view)
        view->SetFocus();
    return true;
}

void CHECK_DATATYPE::SetEditorFocus(uint32_t unused)
{
    (void)unused;
    if (m_focus)
        m_focus->SetFocus();
}

void CHECK_DATATYPE::PositionEditor(FBASEVIEW* view, FORMOBJ* field)
{
    (void)field;
    if (!view || !m_owner)
        return;
    // The focus window covers the whole field, whereas the label editor, which can be open without
    // it, follows the label's rectangle only.
    if (m_focus) {
        RECT r;
        m_owner->GetCheckFieldRect(&r);
        view->DocToClient(&r);
        m_focus->Move(r);
    }
    if (!m_editor)
        return;
    VIEWDC dc;
    if (!view->PrepareViewDC(&dc))
        return;
    RECT label;
    GetLabelRect(&label, &dc, *m_owner);
    view->DocToClient(&label);
    // Reformatting comes last so that the text is laid out for the new size and zoom.
    m_editor->MoveEditor(label, true);
    m_editor->SetZoom(dc.GetZoomX(), dc.GetZoomY(), dc.GetStretchX(), dc.GetStretchY());
    m_editor->Reformat();
}

// ---- the label editor ----

bool CHECK_DATATYPE::OpenLabelEditor(VIEWDC* dc, FBASEVIEW* view, FORMOBJ* field, uint32_t state)
{
    if (!HasDevice(dc) || !m_owner)
        return false;
    try {
        RECT form;
        GetLabelRect(&form, dc, *m_owner);
        // The editor needs the label in both page and device units. A view converts with its own
        // scroll position; without one, the device context's mapping is used.
        RECT device = form;
        if (view)
            view->DocToClient(&device);
        else
            device = PageToDevice(dc, form);
        FCHARFMT format;
        m_owner->GetCheckCharFormat(format);
        FDRAWCTX ctx(*dc, 0, 0, 0, RECT{0, 0, 0, 0});
        if (!OpenEditor(&ctx, device, form, m_label, format, m_owner->GetCheckAlignment(),
                        FEDITHANDLE::kNaturalLineHeight, nullptr, nullptr, view, field, 0))
            return false;
    } catch (const std::bad_alloc&) {
        // Memory may run out after the editor was partly set up, so it is removed and the label
        // stays as it was.
        DestroyEditor();
        return false;
    }
    m_editor->m_state = state;
    return true;
}

bool CHECK_DATATYPE::ClickLabel(FBASEVIEW* view, FORMOBJ* field, int32_t x, int32_t y)
{
    if (!view || !m_owner)
        return false;
    VIEWDC dc;
    if (!view->PrepareViewDC(&dc))
        return false;
    RECT label;
    // The click is in client coordinates, so the label is converted to them before the test. A
    // click on the box itself falls outside and returns false.
    GetLabelRect(&label, &dc, *m_owner);
    view->DocToClient(&label);
    if (!Inside(label, x, y))
        return false;
    // A second click in the label keeps what is being typed there.
    return m_editor || OpenLabelEditor(&dc, view, field, 0);
}

void CHECK_DATATYPE::TakeLabelText()
{
    if (!m_editor)
        return;
    // The label is plain text.
    m_editor->StripFormatCodes();
    // The editor stays open. SetLabel applies its usual cuts, so the stored label can be shorter
    // than the text on screen.
    SetLabel(m_editor->GetText());
}

void CHECK_DATATYPE::CloseLabelEditor(FBASEVIEW* view, FORMOBJ* field)
{
    if (!m_editor)
        return;
    // The text has to be taken while the editor still exists; ending and destroying it come after.
    TakeLabelText();
    m_editor->EndEdit(false);
    DestroyEditor();
    // The grey under the editor goes.
    if (view && m_owner) {
        RECT r;
        m_owner->GetCheckFieldRect(&r);
        view->DocToClient(&r);
        view->InvalidateRect(&r, true);
    }
    (void)field;
}

int CHECK_DATATYPE::GetNextWord(std::string& word, size_t size)
{
    // Without an open editor there is no text to check, and the answer is 5.
    return m_editor ? m_editor->GetNextSpellWord(word, size) : 5;
}

void CHECK_DATATYPE::ReplaceWord(const char* text)
{
    if (!m_editor || !text)
        return;
    m_editor->ReplaceSpellWord(text);
    // The label takes the replacement at once, without waiting for the editor to close.
    TakeLabelText();
}

void CHECK_DATATYPE::ShowWord()
{
    if (m_editor)
        m_editor->ShowSpellWord();
}

// ---- rectangles ----

RECT* CHECK_DATATYPE::GetLabelDeviceRect(RECT* out, FBASEVIEW* view, FORMOBJ* field, bool invalidate)
{
    (void)field;
    *out = RECT{0, 0, 0, 0};
    VIEWDC dc;
    if (!view || !m_owner || !view->PrepareViewDC(&dc))
        return out;
    RECT label, whole;
    GetLabelRect(&label, &dc, *m_owner);
    m_owner->GetCheckFieldRect(&whole);
    FCHARFMT format;
    m_owner->GetCheckCharFormat(format);
    // Zeroed so that a font that cannot be selected gives a rectangle of no height.
    TEXTMETRIC metrics{};
    GDIFONTCACHE& fonts = GdiFontCache();
    if (fonts.SelectFont(&dc, format, 0)) {
        dc.GetDC()->GetTextMetrics(&metrics);
        fonts.RestoreFont(&dc);
    }
    *out = RECT{label.left, label.top, whole.right, DcMapping::Clamp32(int64_t(label.top) + metrics.tmHeight)};
    view->DocToClient(out);
    if (invalidate)
        view->InvalidateRect(out, true);
    return out;
}

RECT* CHECK_DATATYPE::GetValueDeviceRect(RECT* out, FBASEVIEW* view, FORMOBJ* field, bool invalidate)
{
    (void)field;
    *out = RECT{0, 0, 0, 0};
    // On any failure here the caller gets the empty rectangle and nothing is invalidated.
    // Otherwise the result is the box in client coordinates, from the same calculation that
    // drawing uses.
    VIEWDC dc;
    if (!view || !m_owner || !view->PrepareViewDC(&dc))
        return out;
    GetBoxRect(out, &dc, *m_owner);
    view->DocToClient(out);
    if (invalidate)
        view->InvalidateRect(out, true);
    return out;
}

void CHECK_DATATYPE::InvalidateArea(RECT* scratch, FBASEVIEW* view)
{
    // Stands in when the caller does not want the rectangle, since the call below writes to its
    // output without testing it.
    RECT own;
    GetValueDeviceRect(scratch ? scratch : &own, view, nullptr, true);
}
