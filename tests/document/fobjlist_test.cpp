/*
 * Checks the list of form objects and the groups that nest such lists, using small test objects
 * marked by a number. A test builds a tree with Obj and Group, changes or searches it, and
 * compares the result through Values, which shows only the top level. Save and Load pass the list
 * through record bytes under tag 41, so round trips, skipped records and damaged input are tested
 * on the stored form. A list that is to load test objects first needs SetFactory, since without it
 * the standard factory is used.
 */
#include "document/fobjlist.h"

#include <gtest/gtest.h>

#include <vector>

#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "document/fobjnameindex.h"
#include "objects/fgroup.h"
#include "platform/storage/bytearchive.h"
#include "support/recordbytes.h"
#include "support/testobject.h"

namespace {

// The same 100 by 100 square is given to each object, so objects on one page lie over each other
// unless a test places them again; the number in value is what tells them apart.
TESTOBJ* Obj(uint16_t page, uint32_t value, uint8_t tag = TESTOBJ::kTag)
{
    auto* o = new TESTOBJ(tag);
    o->Place(page, RECT{0, 0, 100, 100});
    o->value = value;
    return o;
}

FGROUP* Group(std::initializer_list<FORMOBJ*> members, uint16_t page = 1)
{
    auto* g = static_cast<FGROUP*>(TestFactory().Create(33));
    g->GetMembers()->SetFactory(&TestFactory());
    for (FORMOBJ* m : members)
        g->GetMembers()->AddTail(m);
    // Setting the page after the members are linked passes it down to them, so a member built for
    // another page ends up on the group's page.
    g->SetPage(page);
    return g;
}

std::vector<uint32_t> Values(const FOBJLIST& list)
{
    std::vector<uint32_t> out;
    // A group has no value field, so it must not be cast to TESTOBJ; it shows as 1000 and its
    // members are not visited.
    for (FORMOBJ* o = list.GetHead(); o; o = o->GetNext())
        out.push_back(o->GetTypeTag() == 33 ? 1000 : static_cast<TESTOBJ*>(o)->value);
    return out;
}

std::string Save(FOBJLIST& list, bool selectedOnly = false)
{
    return Write([&](RECORDARCHIVE& ra) { list.Save(ra, 41, selectedOnly); });
}

void Load(const std::string& bytes, FOBJLIST& list)
{
    ReadGroup(bytes, [&](RECORDARCHIVE& ra) { list.Load(ra, nullptr); });
}

}  // namespace

TEST(ObjectList, LinkingKeepsTheInvariants)
{
    FOBJLIST list;
    TESTOBJ *a = Obj(1, 1), *b = Obj(1, 2), *c = Obj(1, 3);
    list.AddTail(b);
    list.AddHead(a);
    list.AddTail(c);
    EXPECT_EQ(Values(list), (std::vector<uint32_t>{1, 2, 3}));
    list.Remove(b);
    EXPECT_EQ(Values(list), (std::vector<uint32_t>{1, 3}));
    list.InsertBefore(c, b);
    list.InsertBefore(a, Obj(1, 0));
    EXPECT_EQ(Values(list), (std::vector<uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list.GetHead()->GetPrev(), nullptr);
    EXPECT_EQ(list.GetTail()->GetNext(), nullptr);
    // This deletes the objects with values 0 and 3, so c must not be used from here on. With a
    // gone too, b is left as both head and tail.
    list.RemoveAndDelete(list.GetHead());
    list.RemoveAndDelete(list.GetTail());
    list.RemoveAndDelete(a);
    EXPECT_EQ(list.GetHead(), b);
    EXPECT_EQ(list.GetTail(), b);
}

TEST(ObjectList, PlaceOnPageKeepsPageOrder)
{
    FOBJLIST list;
    TESTOBJ* p1 = Obj(1, 1);
    TESTOBJ* p2a = Obj(2, 2);
    TESTOBJ* p2b = Obj(2, 3);
    TESTOBJ* p3 = Obj(3, 4);
    for (TESTOBJ* o : {p1, p2a, p2b, p3})
        list.AddTail(o);

    TESTOBJ* fresh = Obj(0, 5);
    list.PlaceOnPage(fresh, 2);
    EXPECT_EQ(Values(list), (std::vector<uint32_t>{1, 2, 3, 5, 4}));  // after the last of page 2
    list.PlaceOnPage(p2a, 2);                                          // already there: unchanged
    EXPECT_EQ(Values(list), (std::vector<uint32_t>{1, 2, 3, 5, 4}));
    // Page 3 holds only value 4, so value 1 leaves the front and goes in behind it.
    list.PlaceOnPage(p1, 3);
    EXPECT_EQ(Values(list), (std::vector<uint32_t>{2, 3, 5, 4, 1}));
    EXPECT_EQ(p1->GetPage(), 3);
    // Nothing is left on page 1 since value 1 moved to page 3, so the object goes before the first
    // object of a higher page, here the head.
    list.PlaceOnPage(p3, 1);
    EXPECT_EQ(Values(list), (std::vector<uint32_t>{4, 2, 3, 5, 1}));

    FOBJLIST single;
    TESTOBJ* only = Obj(1, 9);
    single.PlaceOnPage(only, 4);
    single.PlaceOnPage(only, 6);
    EXPECT_EQ(only->GetPage(), 6);
    EXPECT_EQ(single.GetCount(), 1);
}

TEST(ObjectList, DrawPageAndFillTargets)
{
    FOBJLIST list;
    std::vector<const TESTOBJ*> drawn;
    TESTOBJ* below = Obj(2, 1, 20);   // a field
    TESTOBJ* above = Obj(2, 2, 18);   // something else lying over it
    for (TESTOBJ* o : {Obj(1, 0), below, above, Obj(3, 3)}) {
        o->drawLog = &drawn;
        o->m_fillTarget = true;
        list.AddTail(o);
    }
    EXPECT_TRUE(list.DrawPage(nullptr, 2));
    EXPECT_EQ(drawn, (std::vector<const TESTOBJ*>{below, above}));
    drawn.clear();
    EXPECT_TRUE(list.DrawPage(nullptr, 7));
    EXPECT_TRUE(list.DrawPage(nullptr, 0));
    EXPECT_TRUE(drawn.empty());

    // Both rectangles contain the point 5, 5. Without the last flag the object later in the list
    // wins, as it lies on top; with it the tag 18 object is passed over and the field beneath is
    // found.
    EXPECT_EQ(list.FindFillTargetAt(nullptr, 2, 5, 5, false), above);
    EXPECT_EQ(list.FindFillTargetAt(nullptr, 2, 5, 5, true), below);
    EXPECT_EQ(list.FindFillTargetAt(nullptr, 5, 5, 5, false), nullptr);
}

TEST(ObjectList, DeepWalkPassesNestedAndEmptyGroups)
{
    // a, G1{ b, G2{ c }, E{} }, E2{}, d   — E and E2 are empty groups.
    FOBJLIST list;
    TESTOBJ *a = Obj(1, 1), *b = Obj(1, 2), *c = Obj(1, 3), *d = Obj(1, 4);
    FGROUP* g2 = Group({c});
    FGROUP* e = Group({});
    FGROUP* g1 = Group({b, g2, e});
    FGROUP* e2 = Group({});
    for (FORMOBJ* o : std::initializer_list<FORMOBJ*>{a, g1, e2, d})
        list.AddTail(o);

    std::vector<FORMOBJ*> walk;
    // GetNextDeep returns a group before its members and climbs back out after the last one. From
    // c it leaves g2 and goes on to e; from the empty e it leaves g1 and reaches e2.
    for (FORMOBJ* o = list.GetHead(); o; o = list.GetNextDeep(o))
        walk.push_back(o);
    EXPECT_EQ(walk, (std::vector<FORMOBJ*>{a, g1, b, g2, c, e, e2, d}));

    // A group that is the last object of the list, and ends with a nested group.
    FOBJLIST tail;
    TESTOBJ *x = Obj(1, 5), *y = Obj(1, 6);
    FGROUP* inner = Group({y});
    FGROUP* outer = Group({x, inner});
    tail.AddTail(outer);
    walk.clear();
    for (FORMOBJ* o = tail.GetHead(); o; o = tail.GetNextDeep(o))
        walk.push_back(o);
    EXPECT_EQ(walk, (std::vector<FORMOBJ*>{outer, x, inner, y}));

    EXPECT_TRUE(g1->ContainsObject(c));
    EXPECT_FALSE(g2->ContainsObject(b));
}

TEST(ObjectList, FindByTagAndNameLooksIntoGroups)
{
    FOBJLIST list;
    TESTOBJ* member = Obj(1, 1);
    member->SetStoredName("Total");
    list.AddTail(Obj(1, 0));
    list.AddTail(Group({Obj(1, 2), member}));
    EXPECT_EQ(list.FindByTagAndName(TESTOBJ::kTag, "tOTAL"), member);
    EXPECT_EQ(list.FindByTagAndName(18, "Total"), nullptr);
    FOBJLIST empty;
    EXPECT_EQ(empty.FindByTagAndName(TESTOBJ::kTag, "Total"), nullptr);
}

TEST(ObjectList, NameIndexAnswersAsTheWalkWhileTheListGrows)
{
    auto named = [](const char* name, uint8_t tag = TESTOBJ::kTag) {
        TESTOBJ* o = Obj(1, 0, tag);
        o->SetStoredName(name);
        return o;
    };
    FOBJLIST list;
    // The index is built over an empty list and kept while the list grows, so it must pick up
    // objects added after earlier lookups.
    FOBJNAMEINDEX index(list);
    auto sameAsTheWalk = [&] {
        for (const char* name : {"Total", "tOTAL", "Sum", "Nothing", ""})
            for (uint8_t tag : {TESTOBJ::kTag, uint8_t(18), uint8_t(33)})
                EXPECT_EQ(index.Find(tag, name), list.FindByTagAndName(tag, name)) << name << " " << int(tag);
    };
    sameAsTheWalk();
    list.AddTail(named("Sum", 18));
    sameAsTheWalk();
    // Members at any depth come right after their group; an empty group is passed by.
    list.AddTail(Group({named("Sum"), Group({named("TOTAL", 18), named("Total")}), Group({})}));
    list.AddTail(Group({}));
    sameAsTheWalk();
    // Later objects of a name already taken do not take its place.
    list.AddTail(named("total"));
    list.AddTail(named("SUM", 18));
    sameAsTheWalk();
    // The head is the first object added with tag 18 and the name Sum; the one added last as SUM
    // has not replaced it.
    EXPECT_EQ(index.Find(18, "sum"), list.GetHead());
}

TEST(ObjectList, AStoredListLongerThanItsCountCanHoldFailsTheLoad)
{
    std::string group = "\x29";
    // Each object is its tag byte 0x13, which is 19, closed at once by 0xFF, so the count is
    // reached with two bytes per object.
    for (unsigned i = 0; i < FOBJLIST::kMaxObjects; ++i)
        group += "\x13\xFF";
    FOBJLIST list;
    list.SetFactory(&TestFactory());
    Load(group + "\xFF", list);
    EXPECT_EQ(list.GetCount(), FOBJLIST::kMaxObjects);

    // One object more would be dropped and lost on the next save.
    FOBJLIST longer;
    longer.SetFactory(&TestFactory());
    EXPECT_EQ(IntExceptionCode([&] { Load(group + "\x13\xFF\xFF", longer); }), int32_t(ids::DamagedRecord));
    // The objects read before the failure stay in the list; Load does not roll back here.
    EXPECT_EQ(longer.GetCount(), FOBJLIST::kMaxObjects);
}

TEST(ObjectList, SaveLoadRoundTripWithGroupsAndSkippedRecords)
{
    FOBJLIST list;
    list.SetFactory(&TestFactory());
    list.AddTail(Obj(1, 7));
    list.AddTail(Group({Obj(1, 8), Group({Obj(1, 9)})}));
    list.AddTail(Obj(2, 10, 18));
    std::string saved = Save(list);

    FOBJLIST back;
    back.SetFactory(&TestFactory());
    Load(saved, back);
    EXPECT_EQ(Values(back), (std::vector<uint32_t>{7, 1000, 10}));
    // Values hides what is inside a group, so comparing the saved bytes is what proves that the
    // nested members came back.
    EXPECT_EQ(Save(back), saved);

    // Records of cells (26), unknown tags and object tags the factory does not make are
    // skipped whole; the rest of the list is read in step.
    std::string cell = std::string("\x1A\x01\xFF\x81\x01\x00\x05\xFF", 8);
    std::string unknownBox = std::string("\x11\x01\xFF\xFF", 4);  // 17: no class here
    std::string withSkips = saved.substr(0, 1) + cell + unknownBox + saved.substr(1);
    FOBJLIST skipped;
    skipped.SetFactory(&TestFactory());
    Load(withSkips, skipped);
    EXPECT_EQ(Values(skipped), (std::vector<uint32_t>{7, 1000, 10}));

    // Records of a tag the standard factory has no class for are passed over, inside groups too.
    FOBJLIST foreign;
    foreign.AddTail(Obj(1, 1, TESTFACTORY::kForeignTag));
    foreign.AddTail(Group({Obj(1, 2, TESTFACTORY::kForeignTag)}));
    FOBJLIST standard;
    Load(Save(foreign), standard);
    ASSERT_EQ(standard.GetCount(), 1);
    EXPECT_EQ(standard.GetHead()->GetTypeTag(), 33);
    EXPECT_EQ(static_cast<FGROUP*>(standard.GetHead())->GetMembers()->GetCount(), 0);
}

TEST(ObjectList, SaveSelectedOnlyStopsAfterASelectedMember)
{
    FOBJLIST list;
    TESTOBJ *a = Obj(1, 1), *b = Obj(1, 2), *m = Obj(1, 3), *after = Obj(1, 4);
    a->SetSelected(1);
    m->SetSelected(1);
    after->SetSelected(1);
    list.AddTail(a);
    list.AddTail(b);
    // The group itself is not selected, but m inside it is: m is written on its own, without the
    // group, and the saving ends there, so the selected object after the group is left out.
    list.AddTail(Group({Obj(1, 5), m}));
    list.AddTail(after);
    FOBJLIST back;
    back.SetFactory(&TestFactory());
    Load(Save(list, true), back);
    EXPECT_EQ(Values(back), (std::vector<uint32_t>{1, 3}));
}

TEST(ObjectList, DeleteByTagWithAndWithoutPruning)
{
    FOBJLIST list;
    list.AddTail(Obj(1, 1, 18));
    list.AddTail(Group({Obj(1, 2, 18)}));
    list.AddTail(Group({Obj(1, 3, 18), Obj(1, 4)}));
    list.AddTail(Obj(1, 5));
    EXPECT_EQ(list.DeleteByTag(18), 3);
    EXPECT_EQ(list.GetCount(), 3);  // the emptied group stays

    FOBJLIST pruned;
    pruned.AddTail(Obj(1, 1, 18));
    pruned.AddTail(Group({Obj(1, 2, 18)}));
    pruned.AddTail(Group({Obj(1, 3, 18), Obj(1, 4)}));
    // The group emptied by the deletion goes too but is not counted, so the result is again 3.
    EXPECT_EQ(pruned.DeleteByTagPruning(18), 3);
    EXPECT_EQ(Values(pruned), (std::vector<uint32_t>{1000}));
}

TEST(ObjectList, GroupPassesPagesAndDetailsToItsMembers)
{
    TESTOBJ* inner = Obj(1, 1);
    TESTOBJ* outerMember = Obj(1, 2);
    FGROUP* nested = Group({inner});
    FGROUP* group = Group({outerMember, nested});
    group->SetPage(4);
    EXPECT_EQ(inner->GetPage(), 4);
    group->Customize(nullptr);
    EXPECT_EQ(inner->customized, 1);
    EXPECT_EQ(outerMember->customized, 1);

    // Moving a group moves its members by the same offset.
    inner->Place(4, RECT{50, 60, 150, 160});
    outerMember->Place(4, RECT{10, 20, 30, 40});
    // The members span 10, 20 to 150, 160. Moving the left top corner to 100, 100 is an offset of
    // 90 and 80, which puts the right bottom corner at 240, 240; the zeros passed for right and
    // bottom do not change the size.
    group->SetRect(100, 100, 0, 0);
    RECT r;
    group->GetRect(&r);
    EXPECT_EQ(r, (RECT{100, 100, 240, 240}));
    delete group;
}

TEST(ObjectList, HostileRecordsFailCleanly)
{
    FOBJLIST list;
    list.SetFactory(&TestFactory());
    list.AddTail(Obj(1, 7));
    list.AddTail(Group({Obj(1, 8), Group({Obj(1, 9)}), Group({})}));
    std::string saved = Save(list);
    // Cut anywhere: the read fails with one of the two exceptions, never more.
    for (size_t cut = 1; cut < saved.size(); ++cut) {
        FOBJLIST back;
        back.SetFactory(&TestFactory());
        try {
            Load(saved.substr(0, cut), back);
            ADD_FAILURE() << "a cut record loaded at " << cut;
        } catch (const stg::CArchiveException&) {
        } catch (const CIntException&) {
        }
    }
    // Groups nested without end are refused, not followed down the stack.
    std::string deep = std::string(1, '\x29');
    // Each pair opens a group, 0x21 or 33, and its member list, 0x29, and nothing is ever closed.
    for (int i = 0; i < 5000; ++i)
        deep += std::string("\x21\x29", 2);
    FOBJLIST back;
    back.SetFactory(&TestFactory());
    EXPECT_THROW(Load(deep, back), CIntException);
}
