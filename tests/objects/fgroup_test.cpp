/*
 * Checks a group object through trees of real shapes and stub members: its record, its rectangle,
 * the attributes it gathers, hit testing and drawing. Make and Group build the trees bottom-up,
 * and the order of the braces is the stacking order, with the last member on top. Only the
 * outermost group is held, by a smart pointer or an object list; the members hang from it as raw
 * pointers. Record tests push bytes through Write and ReadList, while the others call the group
 * and compare its answer with what its members hold.
 */
#include "objects/fgroup.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "document/border.h"
#include "document/core/cintexception.h"
#include "document/core/recordarchive.h"
#include "document/dc/viewdc.h"
#include "document/shade.h"
#include "document/shadow.h"
#include "objects/fbox.h"
#include "objects/fellipse.h"
#include "objects/fline.h"
#include "objects/forthline.h"
#include "platform/drawing/gdidefs.h"
#include "support/recordbytes.h"
#include "support/testcanvas.h"
#include "support/testobject.h"

namespace {

// Reads an object list's group, its tag first, with the standard factory.
void ReadList(const std::string& bytes, FOBJLIST& list)
{
    ReadGroup(bytes, [&](RECORDARCHIVE& ra) { list.Load(ra, nullptr); });
}

// Uses EXPECT because the ASSERT macros return without a value and so can't stand in a function
// that returns a pointer. The caller has to hand the new object to a group or a list.
template <class T>
T* Make(RECT r, uint16_t page = 1)
{
    auto* obj = new T();
    EXPECT_TRUE(obj->CreateAttributes());
    obj->SetRect(r.left, r.top, r.right, r.bottom);
    obj->SetPage(page);
    return obj;
}

// Adds at the tail, so the first member given lies at the bottom. The tests that search from the
// top rely on this order.
FGROUP* Group(std::initializer_list<FORMOBJ*> members, uint16_t page = 1)
{
    auto* g = new FGROUP();
    EXPECT_TRUE(g->CreateAttributes());
    for (FORMOBJ* m : members)
        g->GetMembers()->AddTail(m);
    g->SetPage(page);
    return g;
}

// A member with an image, a rotation or an alignment of its own.
class ATTROBJ : public TESTOBJ {
public:
    explicit ATTROBJ(uint8_t tag) : TESTOBJ(tag) {}
    uint8_t UsesImage(uint32_t id) override { return id == image ? 1 : 0; }
    int16_t GetImageCount() override { return image ? 1 : 0; }
    // Answers true even for a turn of 0, so an unrotated member still counts as one that has a
    // rotation.
    bool GetRotation(uint16_t* out) override
    {
        *out = turn;
        return true;
    }
    bool GetAlignment(uint8_t* out) override
    {
        // An alignment of 0 means no answer, and the caller's value is then left alone.
        if (!align)
            return false;
        *out = align;
        return true;
    }
    uint32_t image = 0;
    uint16_t turn = 0;
    uint8_t align = 0;
};

}  // namespace

// ---- Records ----

TEST(Group, RecordHoldsEachMembersFullRecord)
{
    std::unique_ptr<FGROUP> g(Group({Make<FORTHLINE>({0, 100, 500, 100})}));
    // The record's base part carries this stored rectangle and not the union of the members: zeros
    // are expected below although the line runs from (0, 100) to (500, 100).
    g->StoreRect(0, 0, 0, 0);
    g->SetPage(1);
    std::string out = Write([&](RECORDARCHIVE& ra) { g->Save(ra, 33); });
    std::string base0 = BaseGroup(1, {0, 0, 0, 0});
    std::string line = Bytes({18}) + BaseGroup(1, {0, 100, 500, 100}) +
                       Bytes({3, 0x81, 9, 0, 1, 20, 0, 1, 0, 0, 0, 0, 0, 0x82, 4, 0, 0, 0, 0, 0, 0xFF, 0xFF});
    // Tag 33 opens the group and 41 its member list. Of the last two 0xFF bytes, the first closes
    // the list and the second the group.
    EXPECT_EQ(out, Bytes({33}) + base0 + Bytes({41}) + line + Bytes({0xFF, 0xFF}));
}

TEST(Group, RoundTripRestoresMembersInOrder)
{
    FOBJLIST list;
    list.AddTail(Group({Make<FBOX>({0, 0, 100, 100}), Make<FORTHLINE>({0, 200, 900, 200}),
                        Group({Make<FELLIPSE>({50, 50, 300, 200}), Make<FLINE>({10, 10, 90, 90})}),
                        Make<FBOX>({500, 500, 600, 600})}));
    std::string saved = Write([&](RECORDARCHIVE& ra) { list.Save(ra, 40, false); });
    FOBJLIST back;
    ReadList(saved, back);
    ASSERT_EQ(back.GetCount(), 1);
    auto* g = static_cast<FGROUP*>(back.GetHead());
    ASSERT_EQ(g->GetTypeTag(), 33);
    EXPECT_EQ(g->GetOwnerList(), &back);
    std::vector<uint8_t> tags;
    // The deep walk gives a group before its members and then goes on with the group's next
    // sibling, so the inner 33 is followed by 17 and 22 before the last 19.
    for (FORMOBJ* o = back.GetHead(); o; o = back.GetNextDeep(o))
        tags.push_back(o->GetTypeTag());
    EXPECT_EQ(tags, (std::vector<uint8_t>{33, 19, 18, 33, 17, 22, 19}));
    // Tags alone would not show a lost rectangle or attribute; saving again and comparing the
    // bytes does.
    EXPECT_EQ(Write([&](RECORDARCHIVE& ra) { back.Save(ra, 40, false); }), saved);
}

TEST(Group, HostileMemberRecords)
{
    // A cell record (tag 26) and unknown records inside the member list are skipped;
    // a box member is read.
    std::string box = Bytes({19, 1, 0x81, 18, 0, 1, 0}) + Le32(5) + Le32(5) + Le32(50) + Le32(50) + Bytes({0xFF, 0xFF});
    // The unknown leaf 0x99 (two length bytes, then one byte of data) stands before the member
    // list and the empty group 7 after it, so skipping is tried in the group itself as well as
    // among its members. The group has no base part, so its rectangle can only come from the box.
    std::string record = Bytes({40, 33, 0x99, 1, 0, 0, 41, 26, 0x81, 1, 0, 0, 0xFF}) + box +
                         Bytes({0xB0, 0, 0, 0xFF, 7, 0xFF, 0xFF, 0xFF});
    FOBJLIST list;
    ReadList(record, list);
    ASSERT_EQ(list.GetCount(), 1);
    auto* g = static_cast<FGROUP*>(list.GetHead());
    ASSERT_EQ(g->GetMembers()->GetCount(), 1);
    RECT r;
    g->GetRect(&r);
    EXPECT_EQ(r, (RECT{5, 5, 50, 50}));

    // Groups nested without end are refused.
    std::string deep = Bytes({40});
    // Each turn opens two levels, a group and its member list, and nothing closes them: 800 levels
    // in all.
    for (int i = 0; i < 400; ++i)
        deep += Bytes({33, 41});
    FOBJLIST refused;
    EXPECT_THROW(ReadList(deep, refused), CIntException);
}

// ---- Geometry ----

TEST(Group, RectangleIsTheUnionOfTheMembers)
{
    struct Case {
        const char* what;
        std::vector<RECT> members;
        RECT expected;
    };
    // A start without width and height is dropped, but a flat line is not: the line from x 0 to
    // 400 keeps its ends in the result, which would otherwise be just the box, 100 to 200. The
    // extremes have a width that doesn't fit in 32 bits, so the union has to compare edges and not
    // sizes.
    const Case cases[] = {
        {"none", {}, {0, 0, 0, 0}},
        {"one", {{10, 20, 30, 40}}, {10, 20, 30, 40}},
        {"two apart", {{10, 20, 30, 40}, {100, 5, 200, 25}}, {10, 5, 200, 40}},
        {"nested inside", {{0, 0, 1000, 1000}, {10, 10, 20, 20}}, {0, 0, 1000, 1000}},
        // A first member of no size is taken and then replaced by the next, as an empty start.
        {"point first", {{5, 5, 5, 5}, {100, 100, 200, 200}}, {100, 100, 200, 200}},
        {"line then box", {{0, 50, 400, 50}, {100, 0, 200, 300}}, {0, 0, 400, 300}},
        {"extremes", {{INT32_MIN, 0, 0, 10}, {0, 0, INT32_MAX, INT32_MAX}}, {INT32_MIN, 0, INT32_MAX, INT32_MAX}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<FGROUP> g(Group({}));
        for (const RECT& r : c.members)
            g->GetMembers()->AddTail(Make<FBOX>(r));
        RECT r;
        g->GetRect(&r);
        EXPECT_EQ(r, c.expected);
    }
}

TEST(Group, BoundingRectangleIncludesTheMembersLines)
{
    // At 1440 dpi a pixel is one twip, so no rounding blurs the expected edges.
    TestCanvas canvas(64, 64, 1440);
    std::unique_ptr<FGROUP> g(Group({Make<FBOX>({100, 100, 500, 500}), Make<FORTHLINE>({0, 1000, 2000, 1000})}));
    RECT r;
    g->GetBoundingRect(&r, &canvas.Dc());
    EXPECT_EQ(r, (RECT{0, 90, 2000, 1010}));
    std::unique_ptr<FGROUP> empty(Group({}));
    // The rectangle still holds the last result, so the zeros show that an empty group writes its
    // answer.
    empty->GetBoundingRect(&r, &canvas.Dc());
    EXPECT_EQ(r, (RECT{0, 0, 0, 0}));
}

TEST(Group, MovingKeepsSizesAndLandsTheCorner)
{
    struct Case {
        RECT to;
        RECT first, second;
    };
    // Only the left and top of the target count. The group starts at (1000, 1000), its left taken
    // from one member and its top from another; moving to (100, 100) adds -900 to each edge, so
    // 1050 becomes 150.
    const Case cases[] = {
        {{100, 100, 0, 0}, {100, 150, 300, 250}, {250, 100, 350, 400}},
        {{0, 0, 99999, 99999}, {0, 50, 200, 150}, {150, 0, 250, 300}},
        {{-1000, -5, 0, 0}, {-1000, 45, -800, 145}, {-850, -5, -750, 295}},
    };
    for (const Case& c : cases) {
        FBOX* a = Make<FBOX>({1000, 1050, 1200, 1150});
        FBOX* b = Make<FBOX>({1150, 1000, 1250, 1300});
        FLINE* inner = Make<FLINE>({1000, 1050, 1200, 1150});
        std::unique_ptr<FGROUP> g(Group({a, Group({b, inner})}));
        g->SetRect(c.to.left, c.to.top, c.to.right, c.to.bottom);
        RECT r;
        a->GetRect(&r);
        EXPECT_EQ(r, c.first);
        b->GetRect(&r);
        EXPECT_EQ(r, c.second);
        inner->GetRect(&r);
        EXPECT_EQ(r, c.first);
        g->GetRect(&r);
        EXPECT_EQ(r.left, c.to.left);
        EXPECT_EQ(r.top, c.to.top);
    }
}

TEST(Group, MovingNearTheLimitsDoesNotWrap)
{
    // The group starts at 0, so each edge should move by 1000. INT32_MAX + 1000 would wrap to a
    // negative number; the edge stops at INT32_MAX instead, and the group gets narrower.
    std::unique_ptr<FGROUP> g(Group({Make<FBOX>({0, 0, 100, 100}), Make<FBOX>({INT32_MAX - 10, 0, INT32_MAX, 10})}));
    g->SetRect(1000, 0, 0, 0);
    RECT r;
    g->GetRect(&r);
    EXPECT_EQ(r.left, 1000);
    EXPECT_EQ(r.right, INT32_MAX);
}

// ---- Attributes ----

TEST(Group, AttributeGettersAskFromTheTop)
{
    FBOX* box = Make<FBOX>({0, 0, 10, 10});
    BORDER red;
    red.SetColor(0xFF);
    box->SetBorder(&red);
    SHADOW drop;
    drop.SetOffset(30, 30);
    box->SetShadow(&drop);
    FORTHLINE* line = Make<FORTHLINE>({0, 0, 10, 0});
    // Lies on top and has neither border nor shadow to give, so the search must go on below it.
    auto* plain = new TESTOBJ(20);
    std::unique_ptr<FGROUP> g(Group({box, line, plain}));

    // The line is the topmost member with a border; only the box has a shadow.
    BORDER b;
    EXPECT_TRUE(g->GetBorder(b));
    EXPECT_EQ(b.GetColor(), 0u);
    SHADOW s;
    EXPECT_TRUE(g->GetShadow(s));
    EXPECT_EQ(s, drop);

    std::unique_ptr<FGROUP> bare(Group({new TESTOBJ(20), Group({})}));
    BORDER none;
    EXPECT_FALSE(bare->GetBorder(none));
    EXPECT_TRUE(none.IsUndefined());
    SHADOW untouched;
    untouched.SetOffset(7, 8);
    EXPECT_FALSE(bare->GetShadow(untouched));
    EXPECT_EQ(untouched.GetOffsetX(), 7);
    uint8_t align = 0;
    EXPECT_FALSE(bare->GetAlignment(&align));
    // Unlike the shadow, the alignment is overwritten when no member answers, so callers must go
    // by the return value.
    EXPECT_EQ(align, 0x5D);
}

TEST(Group, RotationOfTextMembers)
{
    auto text = [](uint16_t turn) {
        auto* t = new ATTROBJ(21);
        t->turn = turn;
        return t;
    };
    struct Case {
        const char* what;
        // A function and not a group, so nothing is allocated until the loop puts the result into
        // its smart pointer.
        std::function<FGROUP*()> make;
        bool answer;
        uint16_t value;  // 1234: left as it was
    };
    // Members that disagree still give true but leave the value alone, so a caller has to preset
    // it to notice. One member without a rotation makes the whole answer false.
    const Case cases[] = {
        {"mixed", [&] { return Group({text(900), text(0)}); }, true, 1234},
        {"same", [&] { return Group({text(900), text(900)}); }, true, 900},
        {"with a box", [&] { return Group({text(900), Make<FBOX>({0, 0, 1, 1})}); }, false, 1234},
        {"empty", [&] { return Group({}); }, true, 0xFFFF},
        {"nested", [&] { return Group({text(450), Group({text(450)})}); }, true, 450},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<FGROUP> g(c.make());
        uint16_t value = 1234;
        EXPECT_EQ(g->GetRotation(&value), c.answer);
        EXPECT_EQ(value, c.value);
    }
}

TEST(Group, ImagesOfAnyMember)
{
    // The only image is in the bottom member, so the search can't stop at the members above it.
    auto* first = new ATTROBJ(24);
    first->image = 7;
    std::unique_ptr<FGROUP> g(Group({first, Group({new ATTROBJ(24)}), Make<FBOX>({0, 0, 1, 1})}));
    EXPECT_TRUE(g->UsesImage(7));
    EXPECT_FALSE(g->UsesImage(8));
    EXPECT_EQ(g->GetImageCount(), 1);
}

// ---- Hit testing and drawing ----

TEST(Group, HitTestAndFillTargetsFromTheTop)
{
    TestCanvas canvas(64, 64, 1440);
    auto* under = new TESTOBJ(20);
    under->m_fillTarget = true;
    auto* over = new TESTOBJ(20);
    over->m_fillTarget = true;
    FBOX* box = Make<FBOX>({0, 0, 1000, 1000});
    FELLIPSE* ellipse = Make<FELLIPSE>({2000, 0, 3000, 1000});
    std::unique_ptr<FGROUP> g(Group({under, box, Group({ellipse, over})}));
    EXPECT_TRUE(g->HitTest(&canvas.Dc(), 500, 500));
    EXPECT_TRUE(g->HitTest(&canvas.Dc(), 2500, 500));
    EXPECT_FALSE(g->HitTest(&canvas.Dc(), 2050, 50));  // the ellipse's corner
    // Lies in the gap between box and ellipse, inside the group's rectangle: members are tested,
    // not the union.
    EXPECT_FALSE(g->HitTest(&canvas.Dc(), 1500, 500));
    EXPECT_EQ(g->FindFillTarget(&canvas.Dc(), 0, 0), over);

    // Only a selected group sets the move pointer over its members.
    EXPECT_EQ(g->TrackerCursorCode(&canvas.Dc(), POINT{500, 500}), -1);
    g->SetSelected(1);
    EXPECT_EQ(g->TrackerCursorCode(&canvas.Dc(), POINT{500, 500}), 8);
    EXPECT_EQ(g->TrackerCursorCode(&canvas.Dc(), POINT{1500, 500}), -1);
}

TEST(GroupDrawing, MembersAreDrawnAtEveryDepth)
{
    TestCanvas canvas(120, 120);  // 96 dpi: 15 twips a pixel
    // A red-filled box at (10, 10)-(50, 50) px inside a nested group, a line at y = 80 px.
    FBOX* box = Make<FBOX>({150, 150, 750, 750});
    BASICSHADE red;
    red.SetPattern(10);
    red.SetForeground(RGB(255, 0, 0));
    box->SetShade(&red);
    FORTHLINE* line = Make<FORTHLINE>({150, 1200, 1500, 1200});
    FOBJLIST list;
    list.AddTail(Group({Group({box}), line}));
    list.GetHead()->SetPage(1);
    EXPECT_TRUE(list.DrawPage(&canvas.Dc(), 1));
    EXPECT_EQ(canvas.Pixel(30, 30), RGB(255, 0, 0));
    EXPECT_EQ(canvas.Pixel(10, 30), RGB(0, 0, 0));  // the frame
    EXPECT_EQ(canvas.Pixel(60, 30), RGB(255, 255, 255));
    EXPECT_EQ(canvas.Pixel(50, 80), RGB(0, 0, 0));
    // The line covers 1190 to 1210 twips, and row 82 starts at 1230.
    EXPECT_EQ(canvas.Pixel(50, 82), RGB(255, 255, 255));

    // Members on another page than the group are not drawn.
    TestCanvas other(120, 120);
    EXPECT_TRUE(list.DrawPage(&other.Dc(), 2));
    EXPECT_EQ(other.Pixel(30, 30), RGB(255, 255, 255));
}
