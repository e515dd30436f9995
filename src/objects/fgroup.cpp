/*
 * Answers for a group by walking its member list and merging what the members say. Hit, fill,
 * border, format and alignment questions walk from the tail, so the last member able to answer
 * wins; unions, counts and copies walk from the head. CreateAttributes makes the list and must run
 * before loading, drawing or measuring. The owner list is only borrowed, and Load takes from it
 * the factory that the member list is given. Nested groups answer through the same virtual calls.
 */
#include "objects/fgroup.h"

#include <algorithm>

#include "document/border.h"
#include "document/core/recordarchive.h"
#include "document/fobjlist.h"

namespace {

// Tags of the parts inside a group's record. Save writes them and Load matches them, so with a
// changed value Load would skip that part of records already written.
constexpr uint8_t kBaseGroup = 1;
constexpr uint8_t kMemberList = 41;

}  // namespace

FGROUP::FGROUP()
{
    InitTracker(RECT{}, 18);
    m_tracker.handleSize = 90;
}

FGROUP::~FGROUP() = default;

bool FGROUP::CreateAttributes()
{
    // Replaces the list, so a second call drops the one in use.
    m_members = std::make_unique<FOBJLIST>();
    return true;
}

bool FGROUP::ContainsObject(const FORMOBJ* object) const
{
    if (!m_members)
        return false;
    for (FORMOBJ* m = m_members->GetTail(); m; m = m->GetPrev()) {
        if (m == object)
            return true;
        // The tag check is what makes the cast valid. The search compares addresses only, and the
        // group it starts from does not count as its own member.
        if (m->GetTypeTag() == objtag::Group && static_cast<FGROUP*>(m)->ContainsObject(object))
            return true;
    }
    return false;
}

void FGROUP::Save(RECORDARCHIVE& ra, uint8_t tag)
{
    ra.BeginGroup(tag);
    FORMOBJ::Save(ra, kBaseGroup);
    m_members->Save(ra, kMemberList, false);
    ra.EndGroup();
}

void FGROUP::Load(RECORDARCHIVE& ra, FONTTABLE* faces)
{
    RECORDARCHIVE::Nesting nest(ra);
    // The factory has to be in place before the loop reaches the member list. Without an owner,
    // the list keeps the factory it already has.
    if (m_owner)
        m_members->SetFactory(&m_owner->GetFactory());
    // The parts may come in either order, and an unknown tag is skipped as a whole record, so the
    // loop ends only at the group's end tag or by an exception.
    for (;;) {
        uint8_t tag = ra.ReadTag();
        if (tag == kGroupEnd)
            return;
        if (tag == kBaseGroup)
            FORMOBJ::Load(ra, faces);
        else if (tag == kMemberList)
            m_members->Load(ra, faces);
        else
            SkipRecord(ra, tag);
    }
}

void FGROUP::Draw(VIEWDC* dc)
{
    m_members->DrawPage(dc, int16_t(m_page));
}

bool FGROUP::IsDrawnIn(VIEWDC*)
{
    return true;
}

bool FGROUP::HitTest(VIEWDC* dc, int32_t x, int32_t y)
{
    // A point in a gap between members misses, because the union rectangle plays no part here.
    for (FORMOBJ* m = m_members->GetTail(); m; m = m->GetPrev())
        if (m->HitTest(dc, x, y))
            return true;
    return false;
}

FORMOBJ* FGROUP::FindFillTarget(VIEWDC* dc, int32_t x, int32_t y)
{
    for (FORMOBJ* m = m_members->GetTail(); m; m = m->GetPrev())
        if (FORMOBJ* target = m->FindFillTarget(dc, x, y))
            return target;
    return nullptr;
}

FORMOBJ* FGROUP::Clone()
{
    auto copy = std::make_unique<FGROUP>();
    if (!copy->CreateAttributes())
        return nullptr;
    copy->m_members->SetFactory(&m_members->GetFactory());
    // A member whose Clone gives null is left out, and the copy goes on with the rest.
    for (FORMOBJ* m = m_members->GetHead(); m; m = m->GetNext())
        if (FORMOBJ* member = m->Clone())
            copy->m_members->PlaceOnPage(member, m_page);
    // The copy remembers the same owner list but is not inserted into it here.
    copy->m_owner = m_owner;
    return copy.release();
}

// Draw and Clone hand m_page to the list, so the members' pages have to follow the group's.
void FGROUP::SetPage(uint16_t page)
{
    m_page = page;
    for (FORMOBJ* m = m_members->GetHead(); m; m = m->GetNext())
        m->SetPage(page);
}

// The union is taken over rotated rectangles, so a turned member counts with the space it covers.
// A group with no members gives all zeros.
void FGROUP::GetRect(RECT* out)
{
    RECT u{};
    for (FORMOBJ* m = m_members->GetHead(); m; m = m->GetNext()) {
        RECT r;
        m->GetRotatedRect(&r);
        u = CombineRects(u, r);
    }
    *out = u;
}

void FGROUP::GetBoundingRect(RECT* out, VIEWDC* dc)
{
    RECT u{};
    for (FORMOBJ* m = m_members->GetHead(); m; m = m->GetNext()) {
        RECT r;
        m->GetRotatedBoundingRect(&r, dc);
        u = CombineRects(u, r);
    }
    *out = u;
}

// Moves the group without resizing it: right and bottom are ignored. With the group at left 100,
// top 200, a call with 150, 180 gives dx 50 and dy -20, and a member spanning 120 to 220 across
// then spans 170 to 270.
void FGROUP::SetRect(int32_t left, int32_t top, int32_t, int32_t)
{
    RECT g;
    GetRect(&g);
    int64_t dx = int64_t(left) - g.left, dy = int64_t(top) - g.top;
    // The sum is made in 64 bits and held to the 32-bit range, so a far move cannot wrap around; a
    // member pushed against that limit may lose some of its size.
    auto moved = [](int32_t v, int64_t d) {
        int64_t r = v + d;
        return int32_t(std::clamp<int64_t>(r, INT32_MIN, INT32_MAX));
    };
    for (FORMOBJ* m = m_members->GetTail(); m; m = m->GetPrev()) {
        RECT r;
        m->GetRect(&r);
        m->SetRect(moved(r.left, dx), moved(r.top, dy), moved(r.right, dx), moved(r.bottom, dy));
    }
}

int16_t FGROUP::GetImageCount()
{
    int count = 0;
    for (FORMOBJ* m = m_members->GetHead(); m; m = m->GetNext())
        count += m->GetImageCount();
    // The sum is kept in an int and capped: two members with 20000 images each answer 32767, where
    // a plain cast of 40000 would turn negative.
    return int16_t(std::min(count, int(INT16_MAX)));
}

uint8_t FGROUP::UsesImage(uint32_t imageId)
{
    for (FORMOBJ* m = m_members->GetHead(); m; m = m->GetNext())
        if (m->UsesImage(imageId))
            return 1;
    return 0;
}

// Gives a style only when the members share both type and style source. Two texts with one style
// answer that style; a text and a line answer null, as does an empty group.
FORMOBJ* FGROUP::GetStyleSource()
{
    FORMOBJ* first = m_members->GetHead();
    if (!first)
        return nullptr;
    FORMOBJ* style = first->GetStyleSource();
    for (FORMOBJ* m = first->GetNext(); m; m = m->GetNext())
        if (m->GetTypeTag() != first->GetTypeTag() || m->GetStyleSource() != style)
            return nullptr;
    return style;
}

bool FGROUP::GetBorder(BORDER& out)
{
    for (FORMOBJ* m = m_members->GetTail(); m; m = m->GetPrev())
        if (m->GetBorder(out))
            return true;
    // Marks the border as undefined, so the caller does not take old contents for a member's
    // border.
    out.SetUndefined();
    return false;
}

bool FGROUP::GetCharFormat(FCHARFMT& out)
{
    for (FORMOBJ* m = m_members->GetTail(); m; m = m->GetPrev())
        if (m->GetCharFormat(out))
            return true;
    // The caller's format is left as it was until character formats can mark their parts
    // unchanged.
    return false;
}

bool FGROUP::GetShadow(SHADOW& out)
{
    for (FORMOBJ* m = m_members->GetTail(); m; m = m->GetPrev())
        if (m->GetShadow(out))
            return true;
    return false;
}

bool FGROUP::GetAlignment(uint8_t* out)
{
    for (FORMOBJ* m = m_members->GetTail(); m; m = m->GetPrev())
        if (m->GetAlignment(out))
            return true;
    *out = 0x5D;
    return false;
}

void FGROUP::SetHighlight(uint32_t flag)
{
    for (FORMOBJ* m = m_members->GetTail(); m; m = m->GetPrev())
        m->SetHighlight(flag);
    m_highlight = flag;
}

bool FGROUP::GetSelectedObject(FORMOBJ** out)
{
    // A selected group is reported before its members are asked, so a selected member inside it
    // stays hidden from the caller.
    if (m_selected == 1) {
        *out = this;
        return true;
    }
    for (FORMOBJ* m = m_members->GetTail(); m; m = m->GetPrev())
        if (m->GetSelectedObject(out))
            return true;
    *out = nullptr;
    return false;
}

// Fails as soon as a member is neither text nor group. Otherwise it answers true, but writes the
// value only when the members agree: 90 and 90 give 90, while 90 and 0 leave the caller's value
// untouched. An empty group writes 0xFFFF.
bool FGROUP::GetRotation(uint16_t* out)
{
    uint16_t common = 0xFFFF;
    bool mixed = false, any = false;
    for (FORMOBJ* m = m_members->GetTail(); m; m = m->GetPrev()) {
        uint8_t tag = m->GetTypeTag();
        if (tag != objtag::Text && tag != objtag::Group)
            return false;
        // The start value stands when a nested group is mixed and writes nothing; it is then
        // compared like any other rotation.
        uint16_t value = 0xFFFF;
        m->GetRotation(&value);
        if (!any) {
            common = value;
            any = true;
        } else if (value != common) {
            mixed = true;
        }
    }
    if (!mixed)
        *out = common;
    return true;
}

bool FGROUP::Customize(const USERDETAILS* details)
{
    for (FORMOBJ* m = m_members->GetHead(); m; m = m->GetNext())
        m->Customize(details);
    return true;
}

bool FGROUP::HasClientItem(COleClientItem* item)
{
    return m_members->HasClientItem(item);
}

bool FGROUP::ShowsClientItem(COleClientItem* item)
{
    return m_members->ShowsClientItem(item);
}

int16_t FGROUP::DeleteMembersByTag(uint8_t tag)
{
    return m_members->DeleteByTag(tag);
}

int16_t FGROUP::DeleteMembersByTagPruning(uint8_t tag)
{
    return m_members->DeleteByTagPruning(tag);
}

int FGROUP::TrackerCursorCode(VIEWDC* dc, const POINT& clientPoint)
{
    // An unselected group sets no pointer of its own: its members answer for themselves.
    if (m_selected != 1)
        return -1;
    // Walks the members just as HitTest does, so the move pointer shows exactly where a click
    // would hit.
    for (FORMOBJ* m = m_members->GetTail(); m; m = m->GetPrev())
        if (m->HitTest(dc, clientPoint.x, clientPoint.y))
            return 8;
    return -1;
}
