// What every drawn shape takes from its base, over boxes, ellipses, free lines and straight
// lines: copies, damaged and unknown records, the style link and its detaching, long style
// chains, and hostile rectangles stored and drawn. Each class's own file tests the rest.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "document/border.h"
#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "document/shade.h"
#include "document/shadow.h"
#include "objects/fbox.h"
#include "objects/fellipse.h"
#include "objects/fline.h"
#include "objects/forthline.h"
#include "platform/storage/bytearchive.h"
#include "support/hostilerects.h"
#include "support/recordbytes.h"
#include "support/testcanvas.h"

namespace {

// The typed tests below run once for each class in Shapes. The helpers are static and build fresh
// shapes, so no state passes between tests; tests reach them through TestFixture:: because an
// unqualified name is not looked up in a dependent base.
template <class Shape>
class ShapeContract : public ::testing::Test {
protected:
    // Boxes and ellipses also own a fill and a shadow.
    static constexpr bool kFilled = std::is_base_of_v<FFILLEDSHAPE, Shape>;

    // The attributes are created before anything is set. EXPECT_TRUE is used because ASSERT_TRUE
    // returns without a value, which does not compile in a function that has to return one.
    static std::unique_ptr<Shape> New(RECT r = {100, 200, 1100, 700})
    {
        auto shape = std::make_unique<Shape>();
        EXPECT_TRUE(shape->CreateAttributes());
        shape->SetRect(r.left, r.top, r.right, r.bottom);
        return shape;
    }
    static int Tag() { return Shape().GetTypeTag(); }
    // The record's bytes after its type tag.
    static std::string Record(const std::string& groups) { return Bytes({Tag()}) + groups; }
    // The border a shape keeps when given this one.
    static BORDER Fitted(const BORDER& border)
    {
        // A class may adjust the border it is given, so expectations are built from what a fresh
        // shape keeps, not from the raw value. The result is a copy, since the shape dies on
        // return.
        auto shape = New();
        shape->SetBorder(&border);
        return *shape->OwnBorder();
    }
};

using Shapes = ::testing::Types<FBOX, FELLIPSE, FLINE, FORTHLINE>;

// GoogleTest calls GetName for each type to label its tests. The last branch catches whatever is
// left, so a fifth type in Shapes needs its own branch or it is labelled OrthLine too.
class ShapeNames {
public:
    template <class Shape>
    static std::string GetName(int)
    {
        if constexpr (std::is_same_v<Shape, FBOX>)
            return "Box";
        else if constexpr (std::is_same_v<Shape, FELLIPSE>)
            return "Ellipse";
        else if constexpr (std::is_same_v<Shape, FLINE>)
            return "FreeLine";
        else
            return "OrthLine";
    }
};

TYPED_TEST_SUITE(ShapeContract, Shapes, ShapeNames);

// The attributes a style gives.
BASICSHADE StyleShade()
{
    BASICSHADE shade;
    shade.SetPattern(5);
    shade.SetForeground(0xFF0000);
    return shade;
}

SHADOW StyleShadow()
{
    SHADOW shadow;
    shadow.SetColor(0x808080);
    shadow.SetOffset(60, -30);
    return shadow;
}

BORDER StyleBorder()
{
    BORDER border;
    border.SetWidth(75);
    border.SetColor(0xFF);
    border.SetLineCount(2);
    return border;
}

}  // namespace

// ---- copies ----

TYPED_TEST(ShapeContract, CloneIsUnplacedWithTheAttributesItAnswers)
{
    // In the linked pass the attributes are set on the style alone and the shape's own stay as
    // created. The copy must still hold the style's values as its own, and keep the link as well.
    // The style is declared before the shape and the copy, so it outlives both raw links to it.
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "with a style source" : "own attributes");
        auto style = TestFixture::New();
        const BORDER border = StyleBorder();
        style->SetBorder(&border);
        auto shape = TestFixture::New({10, 20, 30, 40});
        if (linked) {
            shape->SetStyleSource(style.get());
        } else {
            shape->SetBorder(&border);
        }
        if constexpr (TestFixture::kFilled) {
            const BASICSHADE shade = StyleShade();
            const SHADOW shadow = StyleShadow();
            (linked ? style : shape)->SetShade(&shade);
            (linked ? style : shape)->SetShadow(&shadow);
        }
        shape->SetPage(4);
        shape->SetSelected(1);
        shape->SetStoredName("Named");

        std::unique_ptr<FORMOBJ> copy(shape->Clone());
        ASSERT_NE(copy, nullptr);
        auto* c = static_cast<TypeParam*>(copy.get());
        EXPECT_EQ(c->GetTypeTag(), TestFixture::Tag());
        EXPECT_EQ(c->GetPage(), 0);
        EXPECT_EQ(c->GetSelected(), 0);
        EXPECT_EQ(c->GetNext(), nullptr);
        EXPECT_EQ(c->GetStoredName(), "");
        EXPECT_EQ(c->GetStyleSource(), linked ? style.get() : nullptr);
        RECT r;
        c->GetRect(&r);
        EXPECT_EQ(r, (RECT{10, 20, 30, 40}));
        EXPECT_EQ(c->Tracker().rect, r);
        // Its own attributes hold what the original answered.
        EXPECT_EQ(*c->OwnBorder(), TestFixture::Fitted(border));
        if constexpr (TestFixture::kFilled) {
            EXPECT_EQ(*c->OwnShade(), StyleShade());
            EXPECT_EQ(*c->OwnShadow(), StyleShadow());
        }
    }
}

// ---- records ----

TYPED_TEST(ShapeContract, DamagedRecordsFailTheRead)
{
    struct Case {
        const char* what;
        std::string groups;
        bool archiveError;  // the stream ends before the record does
    };
    // A byte with the high bit set opens a leaf and is followed by a 16-bit length, low byte
    // first; smaller tags open groups and 0xFF closes them. A whole border leaf has 9 bytes:
    // style, width (2), line count (2), colour (4). The first case gives 4 and so stops inside the
    // line count. A leaf that is complete but too short is a damaged record, while one promising 9
    // bytes with 3 left runs off the stream and fails in the archive.
    std::vector<Case> cases = {
        {"short border leaf", Bytes({3, 0x81, 4, 0, 1, 20, 0, 1, 0xFF, 0xFF}), false},
        {"border leaf without its colour", Bytes({3, 0x81, 5, 0, 1, 20, 0, 1, 0, 0xFF, 0xFF}), false},
        {"short base leaf", Bytes({1, 0x81, 6, 0, 1, 0, 0, 0, 0, 0, 0xFF, 0xFF}), false},
        {"record cut in a group", Bytes({3, 0x81, 9, 0, 1, 20, 0}), true},
        {"no end", BaseGroup(1, RECT{0, 0, 10, 10}), true},
        {"leaf longer than the stream", Bytes({0x90, 0xFF, 0xFF, 1, 2}), true},
    };
    // Lines skip groups 2 and 5 as unknown, so short leaves in them would not fail a line's read.
    if constexpr (TestFixture::kFilled) {
        cases.push_back({"short shade leaf", Bytes({2, 0x82, 6, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF}), false});
        cases.push_back({"shade leaf of two bytes", Bytes({2, 0x82, 2, 0, 0, 0, 0xFF, 0xFF}), false});
        cases.push_back({"short shadow leaf", Bytes({5, 0x81, 3, 0, 0, 0, 0, 0xFF, 0xFF}), false});
        cases.push_back({"record cut in the shadow group", Bytes({5, 0x81}), true});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TypeParam shape;
        ASSERT_TRUE(shape.CreateAttributes());
        const std::string record = TestFixture::Record(c.groups);
        if (c.archiveError) {
            EXPECT_THROW(Read(record, shape), stg::CArchiveException);
        } else {
            // EXPECT_THROW cannot look at the exception's code, hence the written-out try.
            // ADD_FAILURE catches a read that succeeds; an exception of another type leaves the
            // test body and fails it there.
            try {
                Read(record, shape);
                ADD_FAILURE() << "read";
            } catch (const CIntException& e) {
                EXPECT_EQ(e.code(), int32_t(ids::DamagedRecord));
            }
        }
    }
}

// The shadow leaf stores y before x: 0xEC, 0xFF is -20 and 0x28, 0 is 40. Group 9 holds an empty
// group 4, so skipping it must count nesting; stopping at the first 0xFF would take the second for
// the end of the record and lose what follows. The rectangle is stored with its corners swapped,
// and the shape is selected beforehand to show that reading clears that.
TYPED_TEST(ShapeContract, ReadsGroupsInAnyOrderAndSkipsTheUnknown)
{
    // Shade and shadow groups come first; a line takes them for unknown ones.
    const std::string record =
        TestFixture::Record(Bytes({5, 0x81, 8, 0, 0x80, 0, 0, 0, 0xEC, 0xFF, 0x28, 0, 0xFF}) +
                            Bytes({9, 0x81, 2, 0, 7, 7, 4, 0xFF, 0xFF}) +  // unknown group with a nested one
                            Bytes({2, 0x82, 12, 0, 0, 0, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0, 10, 0, 0, 0, 0xFF}) +
                            Bytes({0xC3, 1, 0, 9}) +  // unknown leaf
                            Bytes({3, 0x81, 9, 0, 3, 60, 0, 2, 0, 0xFF, 0, 0, 0, 0xFF}) +
                            BaseGroup(2, RECT{900, 800, 100, 50}) + Bytes({0xFF}));
    TypeParam shape;
    ASSERT_TRUE(shape.CreateAttributes());
    shape.SetSelected(1);
    Read(record, shape);
    RECT r;
    shape.GetRect(&r);
    EXPECT_EQ(r, (RECT{100, 50, 900, 800}));  // in order
    EXPECT_EQ(shape.GetPage(), 2);
    EXPECT_EQ(shape.GetSelected(), 0);
    BORDER stored;
    stored.SetStyle(BORDER::kStyleDot);
    stored.SetWidth(60);
    stored.SetLineCount(2);
    stored.SetColor(0xFF);
    BORDER expected = TestFixture::Fitted(stored);
    expected.SetRounded(TestFixture::New()->OwnBorder()->IsRounded());  // no corner leaf: a new shape's flag stays
    EXPECT_EQ(*shape.OwnBorder(), expected);
    if constexpr (TestFixture::kFilled) {
        EXPECT_EQ(shape.OwnShadow()->GetColor(), 0x80u);
        EXPECT_EQ(shape.OwnShadow()->GetOffsetX(), 40);
        EXPECT_EQ(shape.OwnShadow()->GetOffsetY(), -20);
        EXPECT_EQ(shape.OwnShade()->GetForeground(), 0xFF0000u);
        EXPECT_EQ(shape.OwnShade()->GetPattern(), 10);
    } else {
        SHADOW shadow;
        EXPECT_FALSE(shape.GetShadow(shadow));
    }
}

TYPED_TEST(ShapeContract, UnknownRecordsAreNotKept)
{
    auto shape = TestFixture::New({300, 100, 300, 4000});
    BORDER dashed;
    dashed.SetStyle(BORDER::kStyleDash);
    dashed.SetWidth(45);
    dashed.SetLineCount(2);
    dashed.SetColor(0x00AA00);
    shape->SetBorder(&dashed);
    shape->SetStoredName("Rule");
    const std::string saved = Save(*shape);
    // The last byte of a saved record is its closing 0xFF. It is cut off, an unknown group 9 and
    // an unknown leaf 0xA0 are put in, and the end is added again. Saving must then give the bytes
    // without the extras.
    const std::string withExtras =
        saved.substr(0, saved.size() - 1) + Bytes({9, 0x82, 1, 0, 5, 0xFF}) + Bytes({0xA0, 2, 0, 1, 2}) + Bytes({0xFF});
    TypeParam back;
    ASSERT_TRUE(back.CreateAttributes());
    Read(withExtras, back);
    EXPECT_EQ(Save(back), saved);
    EXPECT_EQ(*back.OwnBorder(), *shape->OwnBorder());
    EXPECT_EQ(back.GetStoredName(), "Rule");
}

TYPED_TEST(ShapeContract, HostileRectanglesAreStoredInOrder)
{
    for (const HostileRect& h : HostileRects()) {
        SCOPED_TRACE(h.what);
        auto shape = TestFixture::New(h.rect);
        RECT r;
        shape->GetRect(&r);
        EXPECT_EQ(r, Ordered(h.rect));
        TypeParam back;
        ASSERT_TRUE(back.CreateAttributes());
        Read(Save(*shape), back);
        back.GetRect(&r);
        EXPECT_EQ(r, Ordered(h.rect));
    }
}

// ---- the style link ----

TYPED_TEST(ShapeContract, StyleSourceAnswersUntilASetterDetaches)
{
    auto style = TestFixture::New();
    const BORDER border = StyleBorder();
    style->SetBorder(&border);
    if constexpr (TestFixture::kFilled) {
        const BASICSHADE shade = StyleShade();
        const SHADOW shadow = StyleShadow();
        style->SetShade(&shade);
        style->SetShadow(&shadow);
    }
    auto shape = TestFixture::New();
    const BORDER own = *shape->OwnBorder();
    shape->SetStyleSource(style.get());
    BORDER b;
    ASSERT_TRUE(shape->GetBorder(b));
    EXPECT_EQ(b, *style->OwnBorder());
    if constexpr (TestFixture::kFilled) {
        BASICSHADE s;
        SHADOW d;
        shape->GetShade(s);
        shape->GetShadow(d);
        EXPECT_EQ(s, StyleShade());
        EXPECT_EQ(d, StyleShadow());
    }
    // The own attributes are untouched while the link stands; setting nothing keeps it.
    EXPECT_EQ(*shape->OwnBorder(), own);
    shape->SetBorder(nullptr);
    EXPECT_EQ(shape->GetStyleSource(), style.get());

    if constexpr (TestFixture::kFilled) {
        // Detaching copies the style's values; the setter then replaces its own attribute.
        SHADOW none;
        // Only the shadow is set, yet the border and shade must come from the style too: detaching
        // copies the whole set before the one attribute is replaced. Without that, the shape would
        // fall back to its old border and shade.
        shape->SetShadow(&none);
        EXPECT_EQ(shape->GetStyleSource(), nullptr);
        EXPECT_EQ(*shape->OwnBorder(), *style->OwnBorder());
        EXPECT_EQ(*shape->OwnShade(), StyleShade());
        EXPECT_FALSE(shape->OwnShadow()->IsVisible());
    } else {
        BORDER red;
        red.SetColor(0xFF);
        shape->SetBorder(&red);
        EXPECT_EQ(shape->GetStyleSource(), nullptr);
        EXPECT_EQ(*shape->OwnBorder(), TestFixture::Fitted(red));
    }
}

TYPED_TEST(ShapeContract, StyleChainsAreFollowedAndLongOnesCutShort)
{
    // Shape i takes its style from shape i - 1, so chain[3] reaches the width of 80 over three
    // links and the last shape is 19999 links from it. For the last one just an answer is
    // required, not its width, since the walk may end before the first shape.
    std::vector<std::unique_ptr<TypeParam>> chain;
    for (int i = 0; i < 20000; ++i) {
        chain.push_back(TestFixture::New());
        if (i == 0) {
            BORDER thick;
            thick.SetWidth(80);
            chain[0]->SetBorder(&thick);
        } else {
            chain[i]->SetStyleSource(chain[i - 1].get());
        }
    }
    BORDER b;
    ASSERT_TRUE(chain[3]->GetBorder(b));
    EXPECT_EQ(b.GetWidth(), 80);
    // A chain as long as a hostile style list can make answers without running down the stack.
    ASSERT_TRUE(chain.back()->GetBorder(b));
    // Drawing and cloning need the attributes too, so they must cope with the long chain just as
    // GetBorder does.
    TestCanvas canvas(20, 20);
    chain.back()->Draw(&canvas.Dc());
    std::unique_ptr<FORMOBJ> copy(chain.back()->Clone());
    EXPECT_NE(copy, nullptr);
}

// ---- hostile rectangles on a canvas ----

TYPED_TEST(ShapeContract, HostileRectanglesDrawOnlyWhereTheyClaimOnThePage)
{
    // 96 dpi: the page (150, 150, 750, 750) is (10, 10, 50, 50) px of a 60-pixel canvas.
    const RECT pagePx{10, 10, 50, 50};
    // At 96 dpi a pixel is 1440 / 96 = 15 twips, so 150 becomes 10 and 750 becomes 50. The shadow
    // offsets are the limits of 16 bits, with opposite signs, to push rectangles that already lie
    // near the 32-bit limits past them in both directions.
    for (const HostileRect& h : HostileRects()) {
        for (POINT offset : {POINT{-32768, 32767}, POINT{32767, -32768}}) {
            SCOPED_TRACE(testing::Message() << h.what << ", shadow " << offset.x << ", " << offset.y);
            TestCanvas canvas(60, 60);
            RECT page{150, 150, 750, 750};
            ASSERT_TRUE(canvas.Dc().SetClipRect(&page));
            auto shape = TestFixture::New(h.rect);
            BORDER wide;
            wide.SetWidth(65535);
            wide.SetLineCount(2);
            wide.SetStyle(BORDER::kStyleDashDot);
            shape->SetBorder(&wide);
            if constexpr (TestFixture::kFilled) {
                BASICSHADE solid;
                solid.SetPattern(10);
                solid.SetForeground(0xFF0000);
                shape->SetShade(&solid);
                SHADOW far;
                far.SetOffset(int16_t(offset.x), int16_t(offset.y));
                shape->SetShadow(&far);
            }
            shape->SetSelected(1);
            RECT device, withHandles;
            // The ink is later held to the rectangle without handles although the shape is
            // selected, so handles painted by Draw beyond that rectangle would fail the test.
            shape->GetDeviceRect(&device, &canvas.Dc(), false);
            shape->GetDeviceRect(&withHandles, &canvas.Dc(), true);
            EXPECT_TRUE(IsOrdered(device));
            EXPECT_TRUE(IsOrdered(withHandles));

            shape->Draw(&canvas.Dc());
            // The answer is not checked; the call just has to get through its arithmetic with
            // these coordinates.
            shape->HitTest(&canvas.Dc(), 30, 30);
            // Ink only on the page, and only where the shape says it draws (give or take a pixel
            // of rounding).
            EXPECT_TRUE(canvas.InkWithin(pagePx));
            EXPECT_TRUE(canvas.InkWithin(Grown(device, 1)));
        }
    }
}
