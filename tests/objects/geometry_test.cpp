// Object geometry, hit testing and the selection frame of the object base, through a box.
#include <gtest/gtest.h>

#include "document/border.h"
#include "document/formobj.h"
#include "document/shadow.h"
#include "objects/fbox.h"
#include "support/testcanvas.h"
#include "support/testobject.h"

namespace {

// A context whose logical units are device units.
void OneToOne(VIEWDC& dc)
{
    dc.SetWindowExt(1, 1);
    dc.SetViewportExt(1, 1);
}

}  // namespace

TEST(ObjectGeometry, HitTestIncludesTheEdges)
{
    TestCanvas canvas(400, 400);
    OneToOne(canvas.Dc());
    TESTOBJ obj;
    obj.Place(1, RECT{100, 100, 200, 200});
    // The right and bottom edges count as inside, unlike the usual half-open rectangle: 200 is a
    // hit and 201 a miss.
    EXPECT_TRUE(obj.HitTest(&canvas.Dc(), 200, 200));
    EXPECT_TRUE(obj.HitTest(&canvas.Dc(), 100, 150));
    EXPECT_FALSE(obj.HitTest(&canvas.Dc(), 201, 150));
    // Rotated objects are tested through their turned region.
    obj.SetStoredRotation(450);
    // The centre (200, 110) stays inside however the object is turned about it. The point (110,
    // 104) lies within these stored bounds, so a test that ignored the rotation would report a hit
    // there.
    obj.StoreRect(100, 100, 300, 120);
    EXPECT_TRUE(obj.HitTest(&canvas.Dc(), 200, 110));
    EXPECT_FALSE(obj.HitTest(&canvas.Dc(), 110, 104));  // a corner of the upright rectangle
}

TEST(ObjectGeometry, CombineRectsAndTextRect)
{
    // An empty rectangle adds nothing to the union, otherwise left and top would be 5 here. The
    // inverted one below is put in order first, giving 0 to 30, which already contains the second.
    EXPECT_EQ(CombineRects(RECT{5, 5, 5, 5}, RECT{10, 10, 20, 20}), (RECT{10, 10, 20, 20}));
    EXPECT_EQ(CombineRects(RECT{30, 30, 0, 0}, RECT{10, 10, 20, 20}), (RECT{0, 0, 30, 30}));
    TESTOBJ plain;
    plain.Place(1, RECT{0, 0, 1000, 500});
    RECT text;
    plain.GetTextRect(&text, nullptr);
    // The text is inset by 30 at the left and right only: 0 + 30 and 1000 - 30, with the full
    // height kept.
    EXPECT_EQ(text, (RECT{30, 0, 970, 500}));
}

TEST(ObjectGeometry, DeviceRectCoversShadowAndHandles)
{
    TestCanvas canvas(400, 400);
    OneToOne(canvas.Dc());
    FBOX box;
    ASSERT_TRUE(box.CreateAttributes());
    BORDER none;
    none.SetStyle(BORDER::kStyleNone);
    none.SetWidth(0);
    box.SetBorder(&none);
    box.SetRect(100, 100, 200, 200);
    RECT plain;
    // Baseline for both comparisons below. The box is not selected yet, so passing true adds no
    // room for handles.
    box.GetDeviceRect(&plain, &canvas.Dc(), true);

    SHADOW shadow;
    shadow.SetOffset(60, 60);
    box.SetShadow(&shadow);
    RECT shadowed;
    box.GetDeviceRect(&shadowed, &canvas.Dc(), false);
    EXPECT_EQ(shadowed.right, plain.right + 60);
    EXPECT_EQ(shadowed.bottom, plain.bottom + 60);
    EXPECT_EQ(shadowed.left, plain.left);

    box.SetSelected(1);
    RECT handles;
    box.GetDeviceRect(&handles, &canvas.Dc(), true);
    // Handles reach one unit beyond their size. Only left and top are compared, because the shadow
    // has already moved right and bottom.
    int32_t grow = box.Tracker().handleSize + 1;
    EXPECT_EQ(handles.left, plain.left - grow);
    EXPECT_EQ(handles.top, plain.top - grow);
}

TEST(SelectionFrame, DrawnOnlyInTheActiveViewForSelectedOrHighlightedObjects)
{
    struct Case {
        bool active, selected, highlighted;
        bool drawn;
    } cases[] = {
        {true, true, false, true},
        {false, true, false, false},
        {true, false, true, true},
        {true, false, false, false},
    };
    for (const Case& c : cases) {
        // Canvas and object are new for each row, so ink from an earlier row cannot count.
        TestCanvas canvas(200, 200);
        canvas.Dc().SetActiveView(c.active ? 1 : 0);
        TESTOBJ obj;
        obj.InitTracker(RECT{}, 18);
        obj.Place(1, RECT{300, 300, 1500, 1500});
        obj.SetSelected(c.selected ? 1 : 0);
        obj.SetHighlight(c.highlighted ? 1 : 0);
        obj.DrawTracker(&canvas.Dc());
        EXPECT_EQ(canvas.InkCount() > 0, c.drawn) << c.active << c.selected << c.highlighted;
    }
}
