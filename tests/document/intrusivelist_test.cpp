// The intrusive list that the engine's element lists share: linking at either end and
// next to an element, unlinking anywhere, whole-list exchange, emptying with and without
// deleting, counts, and the link check the text store relies on.
#include "document/core/intrusivelist.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// List element whose destructor checks that it is out of the list. The check runs for nodes owned
// by a Pool too, so a test has to unlink them all before the Pool goes out of scope.
class NODE : public IntrusiveLink<NODE> {
public:
    explicit NODE(int value, std::vector<int>* deleted = nullptr) : value(value), m_deleted(deleted) {}
    ~NODE()
    {
        // A list deletes only what it has already unlinked.
        EXPECT_EQ(GetNext(), nullptr);
        EXPECT_EQ(GetPrev(), nullptr);
        if (m_deleted)
            m_deleted->push_back(value);
    }
    // Breaks a link by hand, for the link check.
    void ForceNext(NODE* next) { SetNext(next); }
    void ForcePrev(NODE* prev) { SetPrev(prev); }

    int value;

private:
    // Null for nodes whose deletion no test counts; otherwise it must outlive the node, as the
    // destructor writes to it.
    std::vector<int>* m_deleted;
};

// The nodes a list owns in a test, kept alive here whatever the list does with them.
struct Pool {
    // The vector may move its unique_ptrs when it grows, but the nodes stay where they are, so the
    // pointers from Make and the links between nodes hold until the Pool is destroyed.
    std::vector<std::unique_ptr<NODE>> nodes;
    NODE* Make(int value)
    {
        nodes.push_back(std::make_unique<NODE>(value));
        return nodes.back().get();
    }
};

// The values head to tail, checked against the walk tail to head.
std::vector<int> Values(const IntrusiveList<NODE>& list)
{
    std::vector<int> forward, backward;
    for (const NODE* n = list.Head(); n; n = n->GetNext())
        forward.push_back(n->value);
    // Inserting at the front turns the backward walk round: 3, 2, 1 from the tail becomes 1, 2, 3.
    // A list whose forward links are right but whose back links are not then differs from the
    // forward walk.
    for (const NODE* n = list.Tail(); n; n = n->GetPrev())
        backward.insert(backward.begin(), n->value);
    EXPECT_EQ(forward, backward);
    EXPECT_TRUE(list.LinksAgree());
    EXPECT_EQ(list.Count(), forward.size());
    EXPECT_EQ(list.IsEmpty(), forward.empty());
    return forward;
}

// 1, 2, 3 linked at the tail.
void LinkOneTwoThree(IntrusiveList<NODE>& list, NODE* nodes[3])
{
    // The nodes must not be in a list already, because linking overwrites their links.
    for (int i = 0; i < 3; ++i)
        list.LinkTail(nodes[i]);
}

}  // namespace

TEST(IntrusiveList, LinksAtBothEndsAndNextToAnElement)
{
    using Step = std::function<void(IntrusiveList<NODE>&, NODE* existing[3], NODE* added)>;
    struct Case {
        const char* name;
        Step step;
        std::vector<int> expected;  // 1, 2, 3 linked first (none for the empty cases); 9 is added
        // Last and with a default, so that only the empty cases have to name it.
        bool startEmpty = false;
    };
    // A null neighbour stands for the place past the end: before none is the tail and after none
    // is the head. With 1, 2, 3 linked, LinkBefore(null, 9) gives 1, 2, 3, 9 and LinkAfter(null,
    // 9) gives 9, 1, 2, 3. In an empty list both make 9 the only element, so head and tail have to
    // be set together.
    const Case cases[] = {
        {"tail of an empty list", [](auto& l, auto*, NODE* x) { l.LinkTail(x); }, {9}, true},
        {"head of an empty list", [](auto& l, auto*, NODE* x) { l.LinkHead(x); }, {9}, true},
        {"before none in an empty list", [](auto& l, auto*, NODE* x) { l.LinkBefore(nullptr, x); }, {9}, true},
        {"after none in an empty list", [](auto& l, auto*, NODE* x) { l.LinkAfter(nullptr, x); }, {9}, true},
        {"head", [](auto& l, auto*, NODE* x) { l.LinkHead(x); }, {9, 1, 2, 3}},
        {"tail", [](auto& l, auto*, NODE* x) { l.LinkTail(x); }, {1, 2, 3, 9}},
        {"before the head", [](auto& l, NODE** e, NODE* x) { l.LinkBefore(e[0], x); }, {9, 1, 2, 3}},
        {"before the middle", [](auto& l, NODE** e, NODE* x) { l.LinkBefore(e[1], x); }, {1, 9, 2, 3}},
        {"before the tail", [](auto& l, NODE** e, NODE* x) { l.LinkBefore(e[2], x); }, {1, 2, 9, 3}},
        {"before none: the tail", [](auto& l, auto*, NODE* x) { l.LinkBefore(nullptr, x); }, {1, 2, 3, 9}},
        {"after the head", [](auto& l, NODE** e, NODE* x) { l.LinkAfter(e[0], x); }, {1, 9, 2, 3}},
        {"after the tail", [](auto& l, NODE** e, NODE* x) { l.LinkAfter(e[2], x); }, {1, 2, 3, 9}},
        {"after none: the head", [](auto& l, auto*, NODE* x) { l.LinkAfter(nullptr, x); }, {9, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pool pool;
        // Made in the empty cases as well, where they stay unlinked, so that a step can take the
        // same arguments each time.
        NODE* existing[3] = {pool.Make(1), pool.Make(2), pool.Make(3)};
        IntrusiveList<NODE> list;
        if (!c.startEmpty)
            LinkOneTwoThree(list, existing);
        c.step(list, existing, pool.Make(9));
        EXPECT_EQ(Values(list), c.expected);
        // Clears the links before the Pool deletes the nodes, whose destructors expect none.
        list.UnlinkAll();
    }
}

TEST(IntrusiveList, UnlinksAnywhereAndClearsTheLinksOfWhatItTookOut)
{
    struct Case {
        const char* name;
        int count;   // 1: the only element; 3: 1, 2, 3
        int which;   // index of the element unlinked
        std::vector<int> expected;
    };
    // The middle element has two neighbours to join; at the head or the tail the list's own end
    // pointer has to move; with a single element both ends become null.
    const Case cases[] = {
        {"head", 3, 0, {2, 3}},
        {"middle", 3, 1, {1, 3}},
        {"tail", 3, 2, {1, 2}},
        {"only element", 1, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pool pool;
        std::vector<NODE*> nodes;
        IntrusiveList<NODE> list;
        for (int i = 0; i < c.count; ++i) {
            nodes.push_back(pool.Make(i + 1));
            list.LinkTail(nodes.back());
        }
        NODE* out = nodes[size_t(c.which)];
        list.Unlink(out);
        EXPECT_EQ(Values(list), c.expected);
        // Stale links would let a walk starting at the removed node run back into the list, and
        // would trip the check in its destructor.
        EXPECT_EQ(out->GetNext(), nullptr);
        EXPECT_EQ(out->GetPrev(), nullptr);
        EXPECT_FALSE(list.Contains(out));
        if (c.expected.empty()) {
            EXPECT_EQ(list.Head(), nullptr);
            EXPECT_EQ(list.Tail(), nullptr);
        }
        // What was taken out can go back in, here at the head.
        list.LinkHead(out);
        EXPECT_EQ(list.Head(), out);
        // The count is back to its start, for instance 3 - 1 + 1 = 3, so unlinking and linking
        // keep it in step.
        EXPECT_EQ(list.Count(), size_t(c.count));
        EXPECT_TRUE(list.LinksAgree());
        list.UnlinkAll();
    }
}

TEST(IntrusiveList, FindsElementsByPlaceAndMembership)
{
    Pool pool;
    NODE* nodes[3] = {pool.Make(1), pool.Make(2), pool.Make(3)};
    // Never linked, so its links are null like those of a lone element; membership cannot be told
    // from the links alone.
    NODE* stranger = pool.Make(4);
    IntrusiveList<NODE> list;
    EXPECT_EQ(list.At(0), nullptr);
    LinkOneTwoThree(list, nodes);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(list.At(i), nodes[i]);
        EXPECT_TRUE(list.Contains(nodes[i]));
    }
    // Places count from 0, so with three elements 3 is the first place past the end; it gives
    // null, as place 0 does in an empty list.
    EXPECT_EQ(list.At(3), nullptr);
    EXPECT_FALSE(list.Contains(stranger));
    EXPECT_FALSE(list.Contains(nullptr));
    list.UnlinkAll();
}

TEST(IntrusiveList, SwapExchangesWholeContents)
{
    Pool pool;
    NODE* nodes[3] = {pool.Make(1), pool.Make(2), pool.Make(3)};
    IntrusiveList<NODE> a, b;
    LinkOneTwoThree(a, nodes);
    // The first swap is with an empty list, which must leave a with null ends and a count of 0;
    // the second exchanges two lists that both hold elements.
    a.Swap(b);
    EXPECT_EQ(Values(a), std::vector<int>{});
    EXPECT_EQ(Values(b), (std::vector<int>{1, 2, 3}));
    a.LinkTail(pool.Make(7));
    a.Swap(b);
    EXPECT_EQ(Values(a), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Values(b), std::vector<int>{7});
    // Each keeps working on what it received.
    b.Unlink(b.Head());
    // Takes out the middle node after it has been through two swaps. This works only if head, tail
    // and count all travelled with the elements; b, which held the single 7, is emptied in the
    // same way.
    a.Unlink(nodes[1]);
    EXPECT_EQ(Values(a), (std::vector<int>{1, 3}));
    EXPECT_EQ(Values(b), std::vector<int>{});
    a.UnlinkAll();
}

TEST(IntrusiveList, EmptiesWithAndWithoutDeleting)
{
    // Deleting: every element once, head first, each unlinked before its destructor runs.
    std::vector<int> deleted;
    IntrusiveList<NODE> owning;
    // Created with new and owned by nobody else, since DeleteAll deletes them; nodes from a Pool
    // would be deleted twice.
    for (int v : {1, 2, 3})
        owning.LinkTail(new NODE(v, &deleted));
    owning.DeleteAll();
    EXPECT_EQ(deleted, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Values(owning), std::vector<int>{});
    owning.DeleteAll();  // an empty list deletes nothing
    EXPECT_EQ(deleted.size(), 3u);

    // Not deleting: the elements stay, unlinked, and can be linked again.
    Pool pool;
    NODE* nodes[3] = {pool.Make(1), pool.Make(2), pool.Make(3)};
    IntrusiveList<NODE> list;
    LinkOneTwoThree(list, nodes);
    list.UnlinkAll();
    EXPECT_EQ(Values(list), std::vector<int>{});
    for (NODE* n : nodes) {
        EXPECT_EQ(n->GetNext(), nullptr);
        EXPECT_EQ(n->GetPrev(), nullptr);
    }
    // Linked in another order than before, and without node 2, so a link left from the first round
    // would show up as a wrong sequence.
    list.LinkTail(nodes[2]);
    list.LinkTail(nodes[0]);
    EXPECT_EQ(Values(list), (std::vector<int>{3, 1}));
    list.UnlinkAll();
}

// Each case spoils one link and leaves the others as they were, so the check has to compare both
// directions and both ends. In the first case 3 points back to 1 while 2 still points forward to
// 3.
TEST(IntrusiveList, LinkCheckFindsBrokenLinks)
{
    struct Case {
        const char* name;
        std::function<void(NODE* n[3])> breakIt;
        std::function<void(NODE* n[3])> repair;
    };
    const Case cases[] = {
        {"a back link that skips an element", [](NODE** n) { n[2]->ForcePrev(n[0]); },
         [](NODE** n) { n[2]->ForcePrev(n[1]); }},
        {"a head with a predecessor", [](NODE** n) { n[0]->ForcePrev(n[2]); },
         [](NODE** n) { n[0]->ForcePrev(nullptr); }},
        {"a tail with a successor", [](NODE** n) { n[2]->ForceNext(n[0]); },
         [](NODE** n) { n[2]->ForceNext(nullptr); }},
        {"a walk that ends before the tail", [](NODE** n) { n[1]->ForceNext(nullptr); },
         [](NODE** n) { n[1]->ForceNext(n[2]); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pool pool;
        NODE* nodes[3] = {pool.Make(1), pool.Make(2), pool.Make(3)};
        IntrusiveList<NODE> list;
        LinkOneTwoThree(list, nodes);
        ASSERT_TRUE(list.LinksAgree());
        c.breakIt(nodes);
        EXPECT_FALSE(list.LinksAgree());
        // The links have to be whole again before UnlinkAll, which could otherwise miss a node and
        // leave it linked when the Pool deletes it.
        c.repair(nodes);
        EXPECT_TRUE(list.LinksAgree());
        list.UnlinkAll();
    }
}
