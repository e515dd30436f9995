/*
 * Checks a doubly linked list whose links sit in the elements themselves, so the list joins
 * objects that the test owns. The first test walks it in both directions, because a link set on
 * one side alone shows up as a wrong sequence in the other; the second fills it to its limit.
 */
#include "document/core/hvlist.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Numbered : HVELEMENT {
    explicit Numbered(int n) : number(n) {}
    int number;
};

// The cast down holds because the tests put nothing but Numbered elements in.
std::vector<int> Forward(const HVLIST& list)
{
    std::vector<int> out;
    for (HVELEMENT* e = list.GetFirst(); e; e = e->GetNext())
        out.push_back(static_cast<Numbered*>(e)->number);
    return out;
}

std::vector<int> Backward(const HVLIST& list)
{
    std::vector<int> out;
    for (HVELEMENT* e = list.GetLast(); e; e = e->GetPrev())
        out.push_back(static_cast<Numbered*>(e)->number);
    return out;
}

}  // namespace

TEST(ElementList, AppendsInsertsAndRemovesWithItsCount)
{
    Numbered one(1), two(2), three(3), four(4);
    HVLIST list;
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetFirst(), nullptr);
    EXPECT_TRUE(list.Append(&one));
    EXPECT_TRUE(list.Append(&three));
    // Insert places the element before the given one; with a null position it goes to the end.
    EXPECT_TRUE(list.Insert(&two, &three));
    EXPECT_TRUE(list.Insert(&four, nullptr));
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_EQ(Forward(list), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Backward(list), (std::vector<int>{4, 3, 2, 1}));
    list.Remove(&one);
    list.Remove(&four);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(Forward(list), (std::vector<int>{2, 3}));
    EXPECT_EQ(one.GetNext(), nullptr);
    EXPECT_FALSE(list.Append(nullptr));
}

TEST(ElementList, AFullListTakesNoMore)
{
    std::vector<std::unique_ptr<Numbered>> elements;
    HVLIST list;
    for (int i = 0; i < HVLIST::kMaxCount; ++i) {
        elements.push_back(std::make_unique<Numbered>(i));
        ASSERT_TRUE(list.Append(elements.back().get()));
    }
    Numbered extra(-1);
    EXPECT_FALSE(list.Append(&extra));
    EXPECT_FALSE(list.Insert(&extra, list.GetFirst()));
    EXPECT_EQ(list.GetCount(), HVLIST::kMaxCount);
    // A refused element must stay unlinked.
    EXPECT_EQ(extra.GetNext(), nullptr);
    while (HVELEMENT* e = list.GetFirst())
        list.Remove(e);
}
