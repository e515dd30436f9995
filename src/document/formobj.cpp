/*
 * Supplies the behaviour form objects share: rectangle and rotation, hit testing, the selection
 * frame, names, the style link and the base records. Geometry is built in layers: GetBoundingRect
 * allows for the border, GetDeviceRect adds the shadow and converts to device units, and GetRegion
 * turns that into the polygon which HitTest uses for rotated objects. The getters for border,
 * shade, shadow and format answer false here and their setters do nothing, so these attributes
 * take effect where a derived class answers for them.
 */
#include "document/formobj.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "document/border.h"
#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "document/dc/viewdc.h"
#include "document/fdocument.h"
#include "document/shade.h"
#include "document/shadow.h"
#include "platform/codepage/cp1252.h"
#include "platform/drawing/cdc.h"
#include "platform/drawing/crgn.h"
#include "platform/drawing/gdidefs.h"
#include "platform/drawing/gdiobjects.h"
#include "platform/drawing/muldiv.h"
#include "text/fcharfmt.h"

namespace {

constexpr uint8_t kBaseLeaf = 0x81;
constexpr uint8_t kNameLeaf = 0x82;
constexpr uint8_t kStyleLeaf = 0x83;
constexpr uint8_t kRotationLeaf = 0x84;

// Coordinates are added in 64 bits and then held to the 32-bit range, so an edge near INT32_MAX
// stops at the limit; a 32-bit sum would overflow, which is undefined for signed integers.
int32_t Clamp32(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

RECT Normalized(const RECT& r)
{
    return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}

// Expects left <= right and top <= bottom: an inverted rectangle would shrink instead of grow.
void Inflate(RECT* r, int32_t by)
{
    r->left = Clamp32(int64_t(r->left) - by);
    r->top = Clamp32(int64_t(r->top) - by);
    r->right = Clamp32(int64_t(r->right) + by);
    r->bottom = Clamp32(int64_t(r->bottom) + by);
}

// A logical rectangle, less the context's origin, in device units of its device context.
void ToDevice(VIEWDC* dc, RECT* r)
{
    // Without a context the rectangle stays in logical units.
    if (!dc)
        return;
    POINT p[2] = {{Clamp32(int64_t(r->left) - dc->GetOriginX()), Clamp32(int64_t(r->top) - dc->GetOriginY())},
                  {Clamp32(int64_t(r->right) - dc->GetOriginX()), Clamp32(int64_t(r->bottom) - dc->GetOriginY())}};
    // The attached device context's mapping comes first; the view context's own serves when none
    // is attached.
    if (dc->GetDC())
        dc->GetDC()->LPtoDP(p, 2);
    else
        dc->LPtoDP(p, 2);
    *r = RECT{p[0].x, p[0].y, p[1].x, p[1].y};
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

// Gives the box around both rectangles in either orientation. When a is a single point, b is
// returned as it stands, so a union can be started from a zero rectangle. A line, with one side of
// zero length, still counts as an area to include.
RECT CombineRects(const RECT& a, const RECT& b)
{
    RECT nb = Normalized(b);
    if (a.left == a.right && a.top == a.bottom)
        return b;
    RECT na = Normalized(a);
    return RECT{std::min(na.left, nb.left), std::min(na.top, nb.top), std::max(na.right, nb.right),
                std::max(na.bottom, nb.bottom)};
}

namespace {

// How many style links are being followed right now, over all objects.
int g_styleDepth = 0;

}  // namespace

// Each guard counts itself while it lives, so Allowed accepts kMaxDepth nested guards and refuses
// the next one. Load drops just a link from an object to itself; two objects naming each other as
// style would still form a ring, which such a limit can cut.
StyleDepth::StyleDepth() { ++g_styleDepth; }
StyleDepth::~StyleDepth() { --g_styleDepth; }
bool StyleDepth::Allowed() const { return g_styleDepth <= kMaxDepth; }

FORMOBJ::FORMOBJ() = default;
FORMOBJ::~FORMOBJ() = default;

void FORMOBJ::ResetTracker()
{
    int32_t width = TrackerHandleWidth();
    m_tracker.style = 0;
    m_tracker.handleSize = width;
    // Twice the handle width each way lets two corner handles stand side by side: a width of 6
    // gives 12 by 12.
    m_tracker.minSize = SIZE{2 * width, 2 * width};
}

void FORMOBJ::InitTracker(const RECT& rect, uint32_t style)
{
    // Resetting zeroes the style, so it has to come before the caller's style is stored.
    ResetTracker();
    m_tracker.rect = rect;
    m_tracker.style = style;
}

// ---- the tracker's geometry ----

namespace {

struct HandleInfo {
    bool xRight, yBottom;  // which edges the handle's x and y come from
    int centreX, centreY;
    int handleX, handleY;  // multiples of the handle size added to the edge
    int invertX, invertY;  // the code when the rectangle is inverted in x or y
};

// Codes 0 to 3 are the corners, from top left through top right and bottom right to bottom left; 4
// to 7 are the middles of the top, right, bottom and left sides. The order must match the bits of
// GetHandleMask. A multiple of -1 pulls a right or bottom handle back inside its edge.
constexpr HandleInfo kHandles[8] = {
    {false, false, 0, 0, 0, 0, 1, 3},   {true, false, 0, 0, -1, 0, 0, 2},
    {true, true, 0, 0, -1, -1, 3, 1},   {false, true, 0, 0, 0, -1, 2, 0},
    {false, false, 1, 0, 0, 0, 4, 6},   {true, false, 0, 1, -1, 0, 7, 5},
    {false, true, 1, 0, 0, -1, 6, 4},   {false, false, 0, 1, 0, 0, 5, 7},
};

}  // namespace

// Translates a handle code for a tracker rectangle whose edges have crossed. Both swaps can apply
// in turn: with right < left and bottom < top, code 0 becomes 1 and then 2, the opposite corner.
// Codes outside 0 to 7, such as the 8 for the body, pass unchanged.
int FORMOBJ::NormalizeHit(int code) const
{
    if (code < 0 || code > 7)
        return code;
    if (m_tracker.rect.right < m_tracker.rect.left)
        code = kHandles[code].invertX;
    if (m_tracker.rect.bottom < m_tracker.rect.top)
        code = kHandles[code].invertY;
    return code;
}

// Works out one handle's square from the given rectangle, or from GetTrackerRect when none is
// given. For a rectangle 0, 0, 100, 50 with size 10, no lines and handles inside, code 4 has a
// free width of 90, so x is 45 and the handle is 45, 0, 55, 10. An unknown code gives an empty
// rectangle.
void FORMOBJ::GetHandleRect(VIEWDC* dc, int code, RECT* out, const RECT* rect)
{
    RECT r;
    if (rect)
        r = *rect;
    else
        GetTrackerRect(&r, dc);
    r = Normalized(r);
    if (m_tracker.style & (kTrackSolidLine | kTrackDottedLine))
        Inflate(&r, 1);
    code = NormalizeHit(code);
    if (code < 0 || code > 7) {
        *out = RECT{};
        return;
    }
    // A negative size (from the profile) would turn the handle inside out.
    const int64_t size = std::max<int16_t>(GetHandleSize(nullptr), 0);
    // One less than the handle size, so an outside handle still shares one unit with the edge: in
    // the example the top handle would run from -9 to 1.
    if (m_tracker.style & kTrackResizeOutside)
        Inflate(&r, int32_t(size - 1));
    const HandleInfo& h = kHandles[code];
    // The handle's centring keeps 16 bits, as the tracker always has; the rest is wide and
    // held to 32 bits like every drawn coordinate.
    const int64_t width = int64_t(r.right) - r.left - size, height = int64_t(r.bottom) - r.top - size;
    const int64_t x = int64_t(h.xRight ? r.right : r.left) + h.handleX * size + int16_t(width * h.centreX) / 2;
    const int64_t y = int64_t(h.yBottom ? r.bottom : r.top) + h.handleY * size + int16_t(height * h.centreY) / 2;
    *out = RECT{Clamp32(x), Clamp32(y), Clamp32(x + size), Clamp32(y + size)};
}

// The area taken up with frame and handles, whether or not the object is selected. A handle size
// of 8 outside the rectangle plus a solid line adds 7 + 1 = 8 on each side.
void FORMOBJ::GetTrueRect(VIEWDC* dc, RECT* out)
{
    RECT r;
    GetBoundingRect(&r, dc);
    r = Normalized(r);
    int64_t grow = 0;
    if (m_tracker.style & (kTrackResizeOutside | kTrackHatchedBorder))
        grow += int64_t(m_tracker.handleSize) - 1;
    if (m_tracker.style & (kTrackSolidLine | kTrackDottedLine))
        grow += 1;
    Inflate(&r, Clamp32(grow));
    *out = r;
}

int FORMOBJ::FindHandleAt(VIEWDC* dc, int32_t x, int32_t y)
{
    uint32_t mask = GetHandleMask();
    POINT p{x, y};
    // The point is turned back, not the handles turned forward, so each handle can be tested as an
    // upright square.
    m_logicalRotation.UnrotatePoint(&p);
    RECT r;
    GetTrackerRect(&r, dc);
    // Corners have the lowest codes and so win where handles overlap. Handles left out by
    // GetHandleMask cannot be hit. Right and bottom edges are exclusive.
    for (int code = 0; code < 8; ++code) {
        if (!(mask & (1u << code)))
            continue;
        RECT h;
        GetHandleRect(dc, code, &h, &r);
        if (p.x >= h.left && p.x < h.right && p.y >= h.top && p.y < h.bottom)
            return code;
    }
    // The body test gets the original point, because HitTest allows for the rotation itself.
    return HitsBody(dc, x, y) ? 8 : -1;
}

bool FORMOBJ::HitsBody(VIEWDC* dc, int32_t x, int32_t y)
{
    if (!dc)
        return false;
    // HitTest expects device units, so the logical point loses the context's origin and is
    // converted first.
    POINT d{Clamp32(int64_t(x) - dc->GetOriginX()), Clamp32(int64_t(y) - dc->GetOriginY())};
    dc->LPtoDP(&d, 1);
    return HitTest(dc, d.x, d.y);
}

// ---- records ----

void FORMOBJ::SaveBaseLeaf(RECORDARCHIVE& ra) const
{
    // The order and widths of these fields are the record's format; Load must read them in the
    // same order.
    ra.StartLeaf();
    ra.PutU16(m_page);
    ra.PutI32(m_rect.left);
    ra.PutI32(m_rect.top);
    ra.PutI32(m_rect.right);
    ra.PutI32(m_rect.bottom);
    ra.WriteLeaf(kBaseLeaf);
}

void FORMOBJ::SaveNameLeaf(RECORDARCHIVE& ra) const
{
    ra.StartLeaf();
    ra.PutString(m_name);
    ra.WriteLeaf(kNameLeaf);
}

// Saving changes the object: detaching copies the style's values into it, and the link is then put
// back. The leaf holds the style's name, which Load looks up again. An object without a style
// writes no leaf.
void FORMOBJ::SaveStyleSourceLeaf(RECORDARCHIVE& ra)
{
    FORMOBJ* style = m_styleSource;
    if (!style)
        return;
    // The attribute groups that follow then carry the values in effect.
    DetachStyle();
    SetStyleSource(style);
    ra.StartLeaf();
    ra.PutString(style->GetStoredName());
    ra.WriteLeaf(kStyleLeaf);
}

void FORMOBJ::SaveRotationLeaf(RECORDARCHIVE& ra) const
{
    ra.StartLeaf();
    ra.PutU16(m_rotation);
    ra.WriteLeaf(kRotationLeaf);
}

void FORMOBJ::Save(RECORDARCHIVE& ra, uint8_t tag)
{
    ra.BeginGroup(tag);
    SaveBaseLeaf(ra);
    SaveNameLeaf(ra);
    SaveStyleSourceLeaf(ra);
    SaveRotationLeaf(ra);
    ra.EndGroup();
}

void FORMOBJ::Load(RECORDARCHIVE& ra, FONTTABLE* /*faces*/)
{
    RECORDARCHIVE::Nesting nest(ra);
    for (;;) {
        uint8_t tag = ra.ReadTag();
        switch (tag) {
        case kGroupEnd:
            m_tracker.rect = m_rect;
            // Set again at the end because the rotation leaf follows the base leaf: when StoreRect
            // ran, the angle of this record had not been read yet.
            m_logicalRotation.Set(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom, int16_t(m_rotation));
            return;
        case kBaseLeaf: {
            RECORDLEAF leaf = ra.ReadLeaf();
            m_page = leaf.GetU16();
            // Separate initialisers are evaluated from left to right, so the reads keep the
            // record's order. As arguments of one call they would have no fixed order.
            int32_t l = leaf.GetI32(), t = leaf.GetI32(), r = leaf.GetI32(), b = leaf.GetI32();
            m_selected = 0;
            StoreRect(l, t, r, b);
            break;
        }
        case kNameLeaf:
            m_name = ra.ReadLeaf().GetString();
            break;
        case kStyleLeaf: {
            std::string styleName = ra.ReadLeaf().GetString();
            FDOCUMENT* doc = ra.GetDocument();
            // The style is looked up by this object's own type as well as by name. Without a
            // document the object has no style.
            m_styleSource = doc ? doc->FindStyleObject(GetTypeTag(), styleName) : nullptr;
            // An object is never its own style.
            if (m_styleSource == this)
                m_styleSource = nullptr;
            break;
        }
        case kRotationLeaf:
            m_rotation = ra.ReadLeaf().GetU16();
            break;
        default:
            SkipRecord(ra, tag);
            break;
        }
    }
}

// ---- defaults of the table ----

bool FORMOBJ::IsDrawnIn(VIEWDC* dc)
{
    return !dc || !dc->GetFieldsOnly();
}

// Takes a point in device units. A rotated object is tested against the polygon from GetRegion,
// which includes the shadow and a margin of 4 units; an upright one against its outer border
// rectangle alone, with all four edges counting as hits.
bool FORMOBJ::HitTest(VIEWDC* dc, int32_t x, int32_t y)
{
    if (m_rotation != 0) {
        CRgn region;
        return GetRegion(region, dc, false, nullptr) && region.PtInRegion(x, y);
    }
    RECT r;
    GetBoundingRect(&r, dc);
    ToDevice(dc, &r);
    return r.left <= x && x <= r.right && r.top <= y && y <= r.bottom;
}
FORMOBJ* FORMOBJ::FindFillTarget(VIEWDC*, int32_t, int32_t) { return nullptr; }
void FORMOBJ::SetSelected(int32_t state) { m_selected = uint16_t(state); }
void FORMOBJ::GetTrackerRect(RECT* out, VIEWDC* dc) { GetBoundingRect(out, dc); }

void FORMOBJ::GetMinimumSize(SIZE* out, VIEWDC*)
{
    out->cx = out->cy = MulDiv(1440, 45, 2);
}

void FORMOBJ::GetMinTrackSize(SIZE* out) { *out = m_tracker.minSize; }
int FORMOBJ::GetNextWord(char*, int, uint32_t) { return 5; }
void FORMOBJ::ReplaceWord(const char*) {}
void FORMOBJ::ShowWord() {}
void FORMOBJ::DestroyEditor() {}
bool FORMOBJ::GetAttribute(uint8_t, void**) { return false; }
void FORMOBJ::Invalidate(FBASEVIEW*) {}
void FORMOBJ::ReservedViewHook(void*) {}
FORMOBJ* FORMOBJ::Clone() { return nullptr; }

// Copies position, rotation and the style link, which then points to the same style object. The
// name, the selection and the tracker stay as they were, so a copy needs those set separately.
void FORMOBJ::CopyBaseAttributes(const FORMOBJ& other)
{
    m_page = other.m_page;
    m_styleSource = other.m_styleSource;
    m_rect = other.m_rect;
    m_rotation = other.m_rotation;
    m_deviceRotation = other.m_deviceRotation;
    m_logicalRotation = other.m_logicalRotation;
}

bool FORMOBJ::GetNamePrefix(std::string&) { return false; }
bool FORMOBJ::Rename(const std::string&, bool) { return true; }
void FORMOBJ::GetName(std::string& out) { out = m_name; }

void FORMOBJ::MakeDefaultName(std::string& out, int16_t number)
{
    std::string prefix;
    GetNamePrefix(prefix);
    // Eight characters are enough: the longest 16-bit number, -32768, takes six.
    char digits[8];
    auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out = prefix + std::string(digits, end);
}

bool FORMOBJ::IsDefaultName(const std::string& name)
{
    std::string prefix;
    GetNamePrefix(prefix);
    if (name.find(prefix) == std::string::npos)
        return false;
    if (name.size() < prefix.size())
        return false;
    // Up to five characters may follow the prefix, enough for 32767, and they must be alphanumeric
    // without being letters. The bare prefix also counts as a default name.
    std::string_view rest = std::string_view(name).substr(prefix.size());
    if (rest.size() > 5)
        return false;
    for (char c : rest)
        if (!cp1252::IsAlphaNumeric(uint8_t(c)) || cp1252::IsAlpha(uint8_t(c)))
            return false;
    return true;
}

// Gives the number in a default name, and 0 for other names or a bare prefix. With the prefix
// Text, Text12 is read as 1 and then 1 * 10 + 2 = 12.
int16_t FORMOBJ::GetNameNumber(const std::string& name)
{
    if (!IsDefaultName(name))
        return 0;
    std::string prefix;
    GetNamePrefix(prefix);
    int value = 0;
    for (char c : std::string_view(name).substr(prefix.size()))
        if (c >= '0' && c <= '9')
            value = value * 10 + (c - '0');
    return int16_t(value);
}

// Returns 0 for a usable name, else the number of the message that tells why not. Trailing blanks
// are ignored, but just in the copy: the caller's string still has them and must be trimmed before
// it is stored. The first character must be a letter; after it digits and underscores are allowed
// too.
unsigned FORMOBJ::ValidateName(const std::string& name)
{
    if (name.empty())
        return 132;
    std::string copy = name;
    while (!copy.empty() && IsBlank(copy.back()))
        copy.pop_back();
    if (copy.empty() || !cp1252::IsAlpha(uint8_t(copy[0])))
        return 133;
    for (char c : copy)
        if (c != '_' && !cp1252::IsAlphaNumeric(uint8_t(c)))
            return 133;
    // A name that its record could not hold would fail the next save.
    if (copy.size() > kMaxNameLength)
        return ids::NameTooLong;
    // Brought to one leading capital before the comparison, so that with the prefix Text the name
    // TEXT12 is refused as well as Text12.
    std::string folded = cp1252::Lower(copy);
    folded[0] = char(cp1252::ToUpper(uint8_t(folded[0])));
    if (IsDefaultName(folded))
        return 134;
    return 0;
}

void FORMOBJ::SetPage(uint16_t page) { m_page = page; }

// Joins the bordered rectangle and its shadow, then converts to device units. With edges at 100
// and 200 and a shadow offset of 40, the shadow spans 140 to 240 and the result 100 to 240. The
// rotation is not applied here; GetRegion does that.
void FORMOBJ::GetDeviceRect(RECT* out, VIEWDC* dc, bool withHandles)
{
    RECT b;
    GetBoundingRect(&b, dc);
    RECT s = b;
    SHADOW shadow;
    if (GetShadow(shadow)) {
        s = RECT{Clamp32(int64_t(s.left) + shadow.GetOffsetX()), Clamp32(int64_t(s.top) + shadow.GetOffsetY()),
                 Clamp32(int64_t(s.right) + shadow.GetOffsetX()), Clamp32(int64_t(s.bottom) + shadow.GetOffsetY())};
    }
    // Room for the handles is added to the object but not to its shadow, and just while the
    // selection state is exactly 1.
    if (m_selected == 1 && withHandles)
        Inflate(&b, Clamp32(int64_t(m_tracker.handleSize) + 1));
    RECT u = CombineRects(b, s);
    ToDevice(dc, &u);
    *out = u;
}

// Builds the turned outline in device units, 4 units larger on each side. As a side effect it sets
// m_deviceRotation, which UpdateRotation uses afterwards. The corners, when wanted, come back in
// the order left top, left bottom, right bottom, right top.
bool FORMOBJ::GetRegion(CRgn& out, VIEWDC* dc, bool withHandles, POINT* corners)
{
    RECT d;
    GetDeviceRect(&d, dc, withHandles);
    Inflate(&d, 4);
    m_deviceRotation.Set(d.left, d.top, d.right, d.bottom, int16_t(m_rotation));
    POINT points[4] = {{d.left, d.top}, {d.left, d.bottom}, {d.right, d.bottom}, {d.right, d.top}};
    for (POINT& p : points)
        m_deviceRotation.RotatePoint(&p);
    if (corners)
        std::copy(points, points + 4, corners);
    return out.CreatePolygonRgn(points, 4, WINDING);
}
bool FORMOBJ::ReservedGeometryHook(void*, void*, void*, void*, void*, void*) { return true; }
void FORMOBJ::GetRect(RECT* out) { *out = m_rect; }
void FORMOBJ::GetInnerRect(RECT* out, VIEWDC* dc)
{
    BORDER border;
    if (GetBorder(border))
        border.GetInnerRect(out, dc, m_rect);
    else
        GetRect(out);
}

void FORMOBJ::GetBoundingRect(RECT* out, VIEWDC* dc)
{
    BORDER border;
    if (GetBorder(border))
        border.GetOuterRect(out, dc, m_rect);
    else
        GetRect(out);
}

void FORMOBJ::GetRotatedBoundingRect(RECT* out, VIEWDC* dc)
{
    GetBoundingRect(out, dc);
    if (m_rotation != 0)
        ComputeRotatedGeometry(out, m_logicalRotation);
}

void FORMOBJ::GetRotatedRect(RECT* out)
{
    GetRect(out);
    if (m_rotation != 0)
        ComputeRotatedGeometry(out, m_logicalRotation);
}

// Leaves a side margin of 30 units for the text. Up to a border width of 60, half the width fits
// within that margin, so it is measured from the object's rectangle; a wider border has it
// measured from the inner rectangle. With left and top at 1000 and a border of 40, the text starts
// at 1030 across and 1020 down.
void FORMOBJ::GetTextRect(RECT* out, VIEWDC* dc)
{
    RECT r;
    GetInnerRect(&r, dc);
    BORDER border;
    bool hasBorder = GetBorder(border);
    int32_t width = hasBorder ? border.GetWidth() : 0;
    if (!hasBorder || width > 60) {
        r.left = Clamp32(int64_t(r.left) + 30);
        r.right = Clamp32(int64_t(r.right) - 30);
    } else {
        r.left = Clamp32(int64_t(m_rect.left) + 30);
        r.right = Clamp32(int64_t(m_rect.right) - 30);
    }
    if (hasBorder) {
        r.top = Clamp32(int64_t(m_rect.top) + width / 2);
        r.bottom = Clamp32(int64_t(m_rect.bottom) - width / 2);
    }
    *out = r;
}

void FORMOBJ::SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    StoreRect(left, top, right, bottom);
}

// Orders the edges, so that m_rect has left <= right and top <= bottom, and brings the tracker and
// the logical rotation into line. A change made to m_rect directly would leave those two on the
// old position.
void FORMOBJ::StoreRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_rect.left = std::min(left, right);
    m_rect.right = std::max(left, right);
    m_rect.top = std::min(top, bottom);
    m_rect.bottom = std::max(top, bottom);
    m_tracker.rect = m_rect;
    m_logicalRotation.Set(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom, int16_t(m_rotation));
}

// Works in device units with the turn that GetRegion last set, so GetRegion has to run for the
// current position first. The rectangle is left alone when the angle is 0.
void FORMOBJ::UpdateRotation(RECT* rect)
{
    if (m_rotation != 0)
        ComputeRotatedGeometry(rect, m_deviceRotation);
}

// The result is upright again and usually larger than the object; a 100 by 40 rectangle given a
// quarter turn yields a box of 40 by 100.
void FORMOBJ::ComputeRotatedGeometry(RECT* rect, FROTATION rotation)
{
    // The bounding box of the four corners, turned.
    POINT corners[4] = {{rect->left, rect->top}, {rect->right, rect->top}, {rect->right, rect->bottom}, {rect->left, rect->bottom}};
    for (POINT& p : corners)
        rotation.RotatePoint(&p);
    RECT box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const POINT& p : corners) {
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
    *rect = box;
}

int16_t FORMOBJ::GetImageCount() { return 0; }
bool FORMOBJ::GetImageId(uint32_t*) { return false; }
uint8_t FORMOBJ::UsesImage(uint32_t) { return 0; }
void FORMOBJ::SetImageId(uint32_t) {}

void FORMOBJ::ResetToDefaults()
{
    // 1440 * 5 / 72 is 100, so the left and top edges start at 190.
    int32_t d = MulDiv(1440, 5, 72) + 90;
    SetRect(d, d, 1250, 1250);
    m_page = 1;
    // The links are cleared without telling the neighbours, so the object must not be in a list at
    // this point; they would go on pointing to it.
    SetNext(nullptr);
    SetPrev(nullptr);
    m_name.clear();
    m_selected = 0;
    m_styleSource = nullptr;
    m_rotation = 0;
}

FORMOBJ* FORMOBJ::GetStyleSource() { return m_styleSource; }
bool FORMOBJ::GetBorder(BORDER&) { return false; }
bool FORMOBJ::GetShade(SHADE&) { return false; }
bool FORMOBJ::GetCharFormat(FCHARFMT&) { return false; }
bool FORMOBJ::GetAlignment(uint8_t*) { return false; }
bool FORMOBJ::GetSpareAttribute(void*) { return false; }
bool FORMOBJ::GetShadow(SHADOW&) { return false; }
void FORMOBJ::SetBorder(const BORDER*) {}
void FORMOBJ::SetShade(const SHADE*) {}
void FORMOBJ::SetCharFormat(const FCHARFMT*) {}
void FORMOBJ::SetAlignment(const uint8_t*) {}

// The present format is fetched just to learn whether the object has one. The view is invalidated
// on both sides of the change, so that the area before and the area after are both repainted.
bool FORMOBJ::ApplyCharFormat(const FCHARFMT* format, FBASEVIEW* view)
{
    FCHARFMT current;
    if (!GetCharFormat(current))
        return false;
    Invalidate(view);
    SetCharFormat(format);
    Invalidate(view);
    return true;
}

bool FORMOBJ::ApplyAlignment(const uint8_t* alignment, FBASEVIEW* view)
{
    uint8_t current = 0;
    if (!GetAlignment(&current))
        return false;
    SetAlignment(alignment);
    Invalidate(view);
    return true;
}

void FORMOBJ::SetSpareAttribute(void*) {}
void FORMOBJ::SetShadow(const SHADOW*) {}
void FORMOBJ::SetAttribute(uint8_t, const void*) {}
void FORMOBJ::SetStyleSource(FORMOBJ* source) { m_styleSource = source; }

void FORMOBJ::DetachStyle()
{
    // Each attribute that answers while the link stands is copied into the object itself.
    BORDER border;
    BASICSHADE shade;
    SHADOW shadow;
    FCHARFMT format;
    bool hasBorder = GetBorder(border);
    bool hasShade = GetShade(shade);
    uint8_t alignment = 0;
    bool hasAlignment = GetAlignment(&alignment);
    bool hasFormat = GetCharFormat(format);
    void* lineHeight = nullptr;
    uint16_t height = 0;
    bool hasHeight = GetAttribute(kAttrLineHeight, &lineHeight) && lineHeight;
    // The value is copied out now, because the pointer may lead into the style's storage and is
    // not to be relied on once the link is cut.
    if (hasHeight)
        height = *static_cast<const uint16_t*>(lineHeight);
    bool hasShadow = GetShadow(shadow);
    // Cut between reading and writing: the getters above had to answer with the style in force,
    // and the setters below act on an object that stands alone.
    m_styleSource = nullptr;
    if (hasBorder)
        SetBorder(&border);
    if (hasShade)
        SetShade(&shade);
    if (hasAlignment)
        SetAlignment(&alignment);
    if (hasFormat)
        SetCharFormat(&format);
    if (hasShadow)
        SetShadow(&shadow);
    if (hasHeight)
        SetAttribute(kAttrLineHeight, &height);
}

// Drops the style without changing how the object looks, since DetachStyle first stores the values
// in effect.
void FORMOBJ::ClearStyleSource()
{
    if (GetStyleSource())
        DetachStyle();
    SetStyleSource(nullptr);
}

// The band may be given from any corner. The object counts when its turned rectangle lies wholly
// within, edges touching included; border and shadow are not considered.
bool FORMOBJ::IsInsideRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    RECT band{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    RECT r;
    GetRotatedRect(&r);
    return r.left >= band.left && r.top >= band.top && r.right <= band.right && r.bottom <= band.bottom;
}

void FORMOBJ::GetRotationRecord(FROTATION* out) { *out = m_logicalRotation; }
void FORMOBJ::SetHighlight(uint32_t flag) { m_highlight = flag; }

// Just state 1 counts as selected. The output is written in either case, so callers may test the
// pointer as well as the result.
bool FORMOBJ::GetSelectedObject(FORMOBJ** out)
{
    bool selected = m_selected == 1;
    *out = selected ? this : nullptr;
    return selected;
}

bool FORMOBJ::QueryPermissionA() { return true; }
bool FORMOBJ::QueryPermissionB() { return true; }
bool FORMOBJ::QueryPermissionC() { return true; }

bool FORMOBJ::GetRotation(uint16_t* out)
{
    *out = 0;
    return true;
}

bool FORMOBJ::GetEditWindow(CWnd** out)
{
    *out = nullptr;
    return false;
}

bool FORMOBJ::Customize(const USERDETAILS*) { return true; }
bool FORMOBJ::HasOpenEditor() { return false; }
void FORMOBJ::PlaceEditor(FBASEVIEW*) {}
void FORMOBJ::RefreshEditor() {}
bool FORMOBJ::HasClientItem(COleClientItem*) { return false; }
bool FORMOBJ::ShowsClientItem(COleClientItem*) { return false; }
int16_t FORMOBJ::DeleteMembersByTag(uint8_t) { return 0; }
// Draws the frame line, not the handles, and just on screen in an active view, for an object that
// is selected or highlighted. A style without a line draws nothing.
void FORMOBJ::DrawTracker(VIEWDC* vdc)
{
    CDC* dc = vdc ? vdc->GetDC() : nullptr;
    if (!dc || dc->IsPrinting() || !vdc->GetActiveView())
        return;
    FORMOBJ* selected = nullptr;
    if (!m_highlight && !GetSelectedObject(&selected))
        return;
    if (!(m_tracker.style & (kTrackSolidLine | kTrackDottedLine)))
        return;
    RECT r;
    GetTrackerRect(&r, vdc);
    r = Normalized(r);
    // One device unit, in logical units, measured with the origins at 0.
    POINT windowOrg = dc->SetWindowOrg(0, 0);
    POINT viewportOrg = dc->SetViewportOrg(0, 0);
    // With an origin other than 0 the converted point would include that shift as well as the
    // scale. At 15 logical units to a pixel, 1, 1 becomes 15, 15.
    POINT unit{1, 1};
    dc->DPtoLP(&unit, 1);
    dc->SetWindowOrg(windowOrg.x, windowOrg.y);
    dc->SetViewportOrg(viewportOrg.x, viewportOrg.y);
    // Rectangle leaves out its right and bottom edges, so without the extra unit the frame would
    // fall a pixel short there.
    r.right = Clamp32(int64_t(r.right) + unit.x);
    r.bottom = Clamp32(int64_t(r.bottom) + unit.y);
    const int64_t ox = vdc->GetOriginX(), oy = vdc->GetOriginY();

    CPen pen = (m_tracker.style & kTrackDottedLine) ? CPen(PS_DOT, 0, 0) : CPen(CGdiObject::Stock(BLACK_PEN));
    CPen oldPen = dc->SelectObject(pen);
    CBrush oldBrush = dc->SelectObject(CBrush(CGdiObject::Stock(NULL_BRUSH)));
    int oldRop = dc->SetROP2(R2_COPYPEN);
    if (m_rotation == 0) {
        dc->Rectangle(Clamp32(r.left - ox), Clamp32(r.top - oy), Clamp32(r.right - ox), Clamp32(r.bottom - oy));
    } else {
        // Rectangle cannot draw at an angle, so the corners are turned in logical units before the
        // origin is taken off; the fifth point repeats the first to close the line.
        POINT p[5] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {}};
        for (int i = 0; i < 4; ++i) {
            m_logicalRotation.RotatePoint(&p[i]);
            p[i] = POINT{Clamp32(p[i].x - ox), Clamp32(p[i].y - oy)};
        }
        p[4] = p[0];
        dc->Polyline(p, 5);
    }
    // The previous objects are selected back before the local pen goes out of scope.
    dc->SetROP2(oldRop);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}
bool FORMOBJ::SetTrackerCursor(FBASEVIEW*, uint32_t) { return false; }
void FORMOBJ::SetHandleCursor(int) {}
// Returns a handle code from 0 to 7, 8 for the body or -1 for a miss. Without a resize style no
// handle can be hit.
int FORMOBJ::HitTestHandles(VIEWDC* dc, int32_t x, int32_t y)
{
    if (m_tracker.style & (kTrackResizeInside | kTrackResizeOutside))
        return FindHandleAt(dc, x, y);
    return HitsBody(dc, x, y) ? 8 : -1;
}

// The corners are present at any size. The middle handles join in when three handles fit along a
// side with more than 4 units to spare: at size 10 a width of 35 adds the top and bottom middles,
// bits 4 and 6, while 34 does not. Height does the same for bits 5 and 7.
uint32_t FORMOBJ::GetHandleMask()
{
    int64_t size = m_tracker.handleSize;
    int64_t width = std::abs(int64_t(m_tracker.rect.right) - m_tracker.rect.left);
    int64_t height = std::abs(int64_t(m_tracker.rect.bottom) - m_tracker.rect.top);
    uint32_t mask = 0x0F;
    if (width - 3 * size > 4)
        mask |= 0x50;
    if (height - 3 * size > 4)
        mask |= 0xA0;
    return mask;
}

// Handles inside the rectangle shrink to half its shorter side, so that opposite ones do not
// overlap: size 8 in a rectangle of 100 by 12 becomes 6. Outside handles keep their full size.
int16_t FORMOBJ::GetHandleSize(const RECT* rect)
{
    int32_t size = m_tracker.handleSize;
    if (!(m_tracker.style & kTrackResizeOutside)) {
        RECT r = rect ? *rect : m_tracker.rect;
        int64_t w = std::abs(int64_t(r.right) - r.left), h = std::abs(int64_t(r.bottom) - r.top);
        size = int32_t(std::min<int64_t>(size, std::min(w, h) / 2));
    }
    return int16_t(std::clamp<int32_t>(size, INT16_MIN, INT16_MAX));
}
