/*
 * Checks the stored form and the editing of a string list. The nesting under test is group 7
 * holding group 'A', which holds a 0x81 head leaf (flag word, then count word) and group 1 with
 * one 0x82 leaf per string; a 0xFF byte closes a group. Tests spell those bytes out by hand,
 * compare them with what SaveList writes, and pass them to LoadList to see what comes back. A byte
 * such as 'Z' placed after the group shows whether the reader stopped exactly at its end.
 */
#include "fields/fieldvalues.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/core/enginestrings.h"
#include "support/recordbytes.h"

namespace {

// Puts a 16-bit length in front of the characters, so "one" becomes the word 3 and three letters,
// and an empty string is the word 0 alone.
std::string Counted(const std::string& s)
{
    return Le16(int(s.size())) + s;
}

std::string Head(int flag, int count)
{
    return Leaf(0x81, Le16(flag) + Le16(count));
}

// Reads group 7 (its tag first) as a field does; answers the list and the byte after it.
std::unique_ptr<FIELDVALUES> LoadList(const std::string& bytes, int* next = nullptr)
{
    // LoadGroup hands over a raw pointer that the caller owns, or null when it builds no list; the
    // unique_ptr returned below takes that ownership.
    FIELDVALUES* list = nullptr;
    const int after = ReadGroup(bytes, [&](RECORDARCHIVE& ra) { list = FIELDVALUES::LoadGroup(ra); });
    if (next)
        *next = after;
    return std::unique_ptr<FIELDVALUES>(list);
}

std::string SaveList(const FIELDVALUES& list)
{
    return Write([&](RECORDARCHIVE& ra) { list.SaveGroup(ra, 7); });
}

}  // namespace

TEST(FieldValues, EmptyListBytes)
{
    LISTBOXVALUES list;
    // Group 1 is written even without strings, so the three closing bytes end group 1, group 'A'
    // and group 7 in that order.
    const std::string expected = Bytes({7, 'A'}) + Head(0, 0) + Bytes({1, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(SaveList(list), expected);
    int next = 0;
    auto back = LoadList(expected + "Z", &next);
    EXPECT_EQ(next, 'Z');
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetTypeCode(), 'A');
    EXPECT_EQ(static_cast<LISTBOXVALUES&>(*back).GetCount(), 0);
}

TEST(FieldValues, ListRoundTrips)
{
    LISTBOXVALUES list;
    list.Add("one");
    list.Add("");
    // 300 does not fit in one byte, so this string uses both bytes of its length word. The empty
    // string before it still gets a leaf and keeps its place.
    list.Add(std::string(300, 'w'));
    // A non-zero argument is stored as 1: the head expected below is Head(1, 3), not Head(5, 3).
    list.SetListOnly(5);
    const std::string expected = Bytes({7, 'A'}) + Head(1, 3) + Bytes({1}) + Leaf(0x82, Counted("one")) +
                                 Leaf(0x82, Counted("")) + Leaf(0x82, Counted(std::string(300, 'w'))) +
                                 Bytes({0xFF, 0xFF, 0xFF});
    EXPECT_EQ(SaveList(list), expected);
    auto back = LoadList(expected);
    ASSERT_NE(back, nullptr);
    auto& values = static_cast<LISTBOXVALUES&>(*back);
    EXPECT_EQ(values.Strings(), list.Strings());
    EXPECT_EQ(values.GetListOnly(), 1u);
    EXPECT_EQ(SaveList(values), expected);
}

TEST(FieldValues, OnlyFlagWordOneIsListOnly)
{
    // The reader tests for exactly 1, not for non-zero, so 2 and 0xFFFF load as off.
    for (int flag : {0, 1, 2, 0xFFFF}) {
        auto back = LoadList(Bytes({7, 'A'}) + Head(flag, 0) + Bytes({1, 0xFF, 0xFF, 0xFF}));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(static_cast<LISTBOXVALUES&>(*back).GetListOnly(), flag == 1 ? 1u : 0u) << flag;
    }
}

TEST(FieldValues, ReaderSkipsUnknownRecords)
{
    // Unknown records stand at three depths: leaf 0x90 and the empty group 4 inside group 'A',
    // leaf 0x83 among the strings, and leaf 0x85 after group 'A' has closed. The head's count of 1
    // covers 0x82 leaves, so the 0x83 leaf must not be counted.
    const std::string bytes = Bytes({7, 'A'}) + Leaf(0x90, "x") + Head(0, 1) + Bytes({4, 0xFF}) + Bytes({1}) +
                              Leaf(0x83, "odd") + Leaf(0x82, Counted("v")) + Bytes({0xFF, 0xFF}) +
                              Leaf(0x85, "later") + Bytes({0xFF, 'Z'});
    int next = 0;
    auto back = LoadList(bytes, &next);
    EXPECT_EQ(next, 'Z');
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(static_cast<LISTBOXVALUES&>(*back).Strings(), std::vector<std::string>{"v"});
}

TEST(FieldValues, UnknownTypeCodeIsPassedOverWhole)
{
    // The list's own group holds records that would misread as the field's.
    const std::string unknown = Bytes({7, 'B'}) + Head(1, 1) + Bytes({1}) + Leaf(0x82, Counted("x")) +
                                Bytes({0xFF, 0xFF, 0xFF});
    const std::string after = Leaf(0x84, Le32(77));
    int next = 0;
    EXPECT_EQ(LoadList(unknown + after, &next), nullptr);
    EXPECT_EQ(next, 0x84);
    // The record after the group is read in step.
    Read(unknown + after, [&](RECORDARCHIVE& ra) {
        // The caller takes tag 7 off the archive itself; LoadGroup starts with the type code that
        // follows.
        ASSERT_EQ(ra.ReadTag(), 7);
        EXPECT_EQ(FIELDVALUES::LoadGroup(ra), nullptr);
        ASSERT_EQ(ra.ReadTag(), 0x84);
        EXPECT_EQ(ra.ReadLeaf().GetU32(), 77u);
    });
    // A leaf in place of the type code, and a group without any.
    EXPECT_EQ(LoadList(Bytes({7, 0x81, 1, 0, 'q', 0xFF, 'Z'}), &next), nullptr);
    EXPECT_EQ(next, 'Z');
    EXPECT_EQ(LoadList(Bytes({7, 0xFF, 'Z'}), &next), nullptr);
    EXPECT_EQ(next, 'Z');
}

TEST(FieldValues, CountsThatDisagreeWithTheStringsAreRefused)
{
    struct Case {
        const char* what;
        // The count written in the head, as against the number of 0x82 leaves that really follow.
        int count;
        int leaves;
    };
    const Case cases[] = {
        {"negative", -1, 0}, {"negative with leaves", -2, 2}, {"too few", 2, 1},
        {"too many", 1, 2},  {"huge without leaves", 30000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = Bytes({7, 'A'}) + Head(0, c.count) + Bytes({1});
        for (int i = 0; i < c.leaves; ++i)
            bytes += Leaf(0x82, Counted("s"));
        bytes += Bytes({0xFF, 0xFF, 0xFF});
        // A wrong count ends in the DamagedRecord code being thrown, not in a null or shortened
        // list.
        EXPECT_EQ(IntExceptionCode([&] { LoadList(bytes); }), int32_t(ids::DamagedRecord));
    }
}

TEST(FieldValues, CloneAndEditing)
{
    LISTBOXVALUES list;
    list.Add("b");
    list.InsertAt("a", 0);
    list.InsertAt("d", 99);  // past the end: appended
    // The list is a, b, d here, so index 2 puts "c" before "d".
    list.InsertAt("c", 2);
    EXPECT_EQ(list.Strings(), (std::vector<std::string>{"a", "b", "c", "d"}));
    list.SetAt("B", 1);
    // Index 4 is one past the last of four strings and changes nothing; the same goes for the swap
    // with 9 below.
    list.SetAt("x", 4);
    list.Swap(0, 3);
    list.Swap(1, 1);
    list.Swap(0, 9);
    EXPECT_EQ(list.Strings(), (std::vector<std::string>{"d", "B", "c", "a"}));
    list.RemoveAt(1);
    // Neither -1 nor 3, one past the end of the three strings left, removes anything.
    list.RemoveAt(-1);
    list.RemoveAt(3);
    EXPECT_EQ(list.Strings(), (std::vector<std::string>{"d", "c", "a"}));
    list.SetListOnly(1);

    std::unique_ptr<FIELDVALUES> copy(list.Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(SaveList(*copy), SaveList(list));

    // The old entry shows that the clearing callback runs before the first string is added;
    // otherwise "stale" would stay in the box.
    std::vector<std::string> box{"stale"};
    copy->FillListBox([&] { box.clear(); }, [&](const std::string& s) { box.push_back(s); });
    EXPECT_EQ(box, list.Strings());

    LISTBOXVALUES sized(3);
    EXPECT_EQ(sized.GetCount(), 3);
    EXPECT_EQ(LISTBOXVALUES(-4).GetCount(), 0);
    FIELDVALUES base;
    EXPECT_EQ(base.Clone(), nullptr);
    EXPECT_TRUE(base.IsUsable());
}
