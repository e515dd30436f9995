/*
 * Checks a drawing context that turns points about a rectangle's centre, adds an offset and passes
 * them to a device context. Results are read back from the device, as its current position or as
 * pixels, and compared with geometry worked out here or with the same call made directly. Further
 * tests cover text, copying, the recorded window and viewport mapping, and the conversion of
 * lengths. The order matters in the mapping: a point is turned first and moved afterwards, while a
 * clip rectangle is only moved.
 */
#include "document/dc/fdrawctx.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "document/dc/frotation.h"
#include "document/dc/viewdc.h"
#include "platform/drawing/cdc.h"
#include "support/testcanvas.h"

namespace {

constexpr COLORREF kWhite = 0x00FFFFFF;
constexpr double kPi = 3.14159265358979323846;

// The rotation's rounded constants and its final truncation put points up to two units from
// the exact turn.
constexpr int kTolerance = 2;

// A context in device units on the canvas, turning by `tenths` about the centre of `about`.
FDRAWCTX DeviceContext(TestCanvas& c, int32_t ox, int32_t oy, int16_t tenths, RECT about)
{
    // In MM_TEXT one unit is one pixel, so positions sent to the device can be compared with
    // expected pixels directly. The zoom and stretch values are all 100 here.
    c.Device().SetMapMode(MM_TEXT);
    return FDRAWCTX(&c.Device(), ox, oy, kDcScreen, 0, 991, 100, 100, 100, 100, tenths, about.left, about.top,
                    about.right, about.bottom);
}

// Where a point lands: turned counter-clockwise on the page (y down) about the rectangle's
// centre, then moved by the offset; worked out here from the geometry, not the rotation record.
POINT Expected(POINT p, int16_t tenths, RECT about, int32_t ox, int32_t oy)
{
    // Angles are in tenths of a degree, so 900 becomes pi / 2. With y growing downwards, a quarter
    // turn takes (0, 0) about (100, 50) from dx = -100, dy = -50 to x = 100 - 50 = 50 and y = 50 +
    // 100 = 150.
    const double a = tenths * kPi / 1800.0;
    const double cx = (about.left + about.right) / 2.0, cy = (about.top + about.bottom) / 2.0;
    const double dx = p.x - cx, dy = p.y - cy;
    return POINT{int32_t(std::lround(cx + dx * std::cos(a) + dy * std::sin(a))) + ox,
                 int32_t(std::lround(cy - dx * std::sin(a) + dy * std::cos(a))) + oy};
}

// The tolerance applies to each axis separately, so the accepted area is a square.
bool Near(POINT a, POINT b, int tolerance) { return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance; }

std::string Show(POINT p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

// Searches a square around the point and skips what falls outside the image, so points near or
// beyond the canvas edge can be asked about too.
bool InkNear(TestCanvas& c, POINT p, int radius)
{
    for (int y = p.y - radius; y <= p.y + radius; ++y)
        for (int x = p.x - radius; x <= p.x + radius; ++x)
            if (x >= 0 && y >= 0 && x < c.Image().width() && y < c.Image().height() && c.Pixel(x, y) != kWhite)
                return true;
    return false;
}

// No turn, the three quarter turns, two angles off the axes and a negative one, which turns
// clockwise.
const int16_t kAngles[] = {0, 900, 1800, 2700, 300, 1234, -450};

}  // namespace

// Points go through the rotation, then the offset: the device context's current position
// shows where each landed.
TEST(DrawContextMapping, PointsLandWhereTheTurnPutsThem)
{
    const RECT about{0, 0, 200, 100};
    // The second point is the centre of the rectangle, which no angle moves: it should land at
    // (110, 70) within the tolerance. The point (-37, 412) lies well outside the rectangle and
    // must turn just the same.
    const POINT points[] = {{0, 0}, {100, 50}, {200, 50}, {100, 0}, {-37, 412}, {150, 90}};
    for (int16_t tenths : kAngles) {
        TestCanvas c(10, 10);
        FDRAWCTX ctx = DeviceContext(c, 10, 20, tenths, about);
        for (POINT p : points) {
            SCOPED_TRACE(testing::Message() << "angle " << tenths << " point " << Show(p));
            ctx.MoveTo(p.x, p.y);
            const POINT got = c.Device().GetCurrentPosition();
            const POINT want = Expected(p, tenths, about, 10, 20);
            // Without a turn there is nothing to round, so the sum of point and offset has to
            // match exactly.
            if (tenths == 0)
                EXPECT_EQ(got, (POINT{p.x + 10, p.y + 20}));
            else
                EXPECT_TRUE(Near(got, want, kTolerance)) << Show(got) << " want " << Show(want);

            // LineTo turns its point the same way.
            ctx.LineTo(p.x + 1, p.y);
            // The end of the line becomes the current position, so LineTo can be checked in the
            // same way as MoveTo.
            EXPECT_TRUE(Near(c.Device().GetCurrentPosition(), Expected(POINT{p.x + 1, p.y}, tenths, about, 10, 20),
                             tenths == 0 ? 0 : kTolerance));
        }
    }
}

TEST(DrawContextMapping, QuarterTurnPutsTheOriginCornerAtTheRotationOrigin)
{
    TestCanvas c(10, 10);
    FDRAWCTX ctx = DeviceContext(c, 10, 20, 900, RECT{0, 0, 200, 100});
    FROTATION rot;
    rot.Set(0, 0, 200, 100, 900);
    ctx.MoveTo(0, 0);
    // The rotation record's origin is where its turn puts the point (0, 0). The context has to
    // land on the same spot plus its offset, without any tolerance.
    EXPECT_EQ(c.Device().GetCurrentPosition(), (POINT{rot.OriginX() + 10, rot.OriginY() + 20}));
    // A quarter turn counter-clockwise about (100, 50) takes the top-left corner to (50, 150).
    EXPECT_TRUE(Near(c.Device().GetCurrentPosition(), POINT{60, 170}, 1));
}

// A small rectangle drawn edge by edge turns as a whole: its corners and edge middles carry
// ink where the turn puts them, its inside stays white, and nothing lands outside it.
TEST(DrawContextMapping, SmallRectangleTurnsAsAWhole)
{
    // The turn is about (100, 80), while the drawn rectangle is centred on (100, 75). A rectangle
    // turned about its own centre would end up in the wrong place.
    const RECT about{60, 40, 140, 120};
    const POINT corners[4] = {{80, 60}, {120, 60}, {120, 90}, {80, 90}};
    for (int16_t tenths : kAngles) {
        SCOPED_TRACE(testing::Message() << "angle " << tenths);
        TestCanvas c(220, 220);
        FDRAWCTX ctx = DeviceContext(c, 5, 7, tenths, about);
        ctx.MoveTo(corners[0].x, corners[0].y);
        // Four lines from the starting corner; i % 4 brings the last one back to corner 0 and
        // closes the shape.
        for (int i = 1; i <= 4; ++i)
            ctx.LineTo(corners[i % 4].x, corners[i % 4].y);

        POINT want[4];
        // Start at the opposite extremes so that the first corner sets all four bounds.
        int minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
        for (int i = 0; i < 4; ++i) {
            want[i] = Expected(corners[i], tenths, about, 5, 7);
            minX = std::min(minX, want[i].x), maxX = std::max(maxX, want[i].x);
            minY = std::min(minY, want[i].y), maxY = std::max(maxY, want[i].y);
        }
        // Corner (80, 60) moved by (5, 7) is (85, 67), and (120, 90) becomes (125, 97). The pixels
        // one column further out must stay white, so an unturned rectangle is placed exactly.
        if (tenths == 0) {
            EXPECT_NE(c.Pixel(85, 67), kWhite);
            EXPECT_NE(c.Pixel(125, 97), kWhite);
            EXPECT_EQ(c.Pixel(84, 67), kWhite);
            EXPECT_EQ(c.Pixel(126, 97), kWhite);
        }
        // Corners alone could carry ink even if an edge went astray, so the middle of each edge is
        // checked as well.
        for (int i = 0; i < 4; ++i) {
            const POINT a = want[i], b = want[(i + 1) % 4];
            EXPECT_TRUE(InkNear(c, a, kTolerance)) << "corner " << Show(a);
            EXPECT_TRUE(InkNear(c, POINT{(a.x + b.x) / 2, (a.y + b.y) / 2}, kTolerance)) << "edge from " << Show(a);
        }
        // The inside centre is 15 from the nearest edges, so a radius of 5 stays clear of them
        // even with two units of rounding.
        const POINT centre = Expected(POINT{100, 75}, tenths, about, 5, 7);
        EXPECT_FALSE(InkNear(c, centre, 5)) << "inside at " << Show(centre);
        // Every inked pixel must lie within the bounds of the turned corners, widened by the
        // tolerance. The first stray one ends the test.
        for (int y = 0; y < c.Image().height(); ++y)
            for (int x = 0; x < c.Image().width(); ++x)
                if (c.Pixel(x, y) != kWhite) {
                    ASSERT_TRUE(x >= minX - kTolerance && x <= maxX + kTolerance && y >= minY - kTolerance &&
                                y <= maxY + kTolerance)
                        << "stray ink at " << Show(POINT{x, y});
                }
    }
}

// Text goes to the turned and moved point; its clip rectangle is moved but not turned. The
// same call made straight on the device context at those places gives the same pixels.
TEST(DrawContextText, AnchorIsTurnedAndClipIsOnlyMoved)
{
    const RECT about{0, 0, 200, 100};
    const RECT clip{20, 10, 90, 40};
    const char text[] = "Wg";
    for (int16_t tenths : {int16_t(0), int16_t(900), int16_t(1234)}) {
        SCOPED_TRACE(testing::Message() << "angle " << tenths);
        // The anchor is turned by the rotation record itself and not by Expected, because
        // comparing whole images leaves no room for a rounding difference of a unit.
        FROTATION rot;
        rot.Set(about.left, about.top, about.right, about.bottom, tenths);
        POINT anchor{30, 15};
        rot.RotatePoint(&anchor);
        anchor.x += 10, anchor.y += 20;
        // The clip gets the offset alone, at each of the angles, and keeps its width of 70 and
        // height of 30.
        const RECT moved{clip.left + 10, clip.top + 20, clip.right + 10, clip.bottom + 20};

        // The clip is passed both times, but only the second set of options asks for it to be
        // filled and to cut the text.
        for (unsigned options : {0u, ETO_OPAQUE | ETO_CLIPPED}) {
            TestCanvas drawn(240, 240), direct(240, 240);
            // Both devices need the same mapping and background colour, or the images would differ
            // for reasons that have nothing to do with the context.
            for (TestCanvas* c : {&drawn, &direct}) {
                c->Device().SetMapMode(MM_TEXT);
                c->Device().SetBkColor(RGB(255, 0, 0));
            }
            FDRAWCTX ctx = DeviceContext(drawn, 10, 20, tenths, about);
            EXPECT_TRUE(ctx.ExtTextOut(30, 15, options, &clip, text, 2, nullptr));
            direct.Device().ExtTextOut(anchor.x, anchor.y, options, &moved, "Wg");
            // Two blank images would also be equal, so there has to be some ink before the
            // comparison counts.
            EXPECT_GT(drawn.InkCount(), 0);
            EXPECT_TRUE(drawn.Image() == direct.Image()) << "options " << options;
        }
    }
}

TEST(DrawContextText, OpaqueClipIsFilledUnturned)
{
    TestCanvas c(120, 120);
    c.Device().SetBkColor(RGB(255, 0, 0));
    FDRAWCTX ctx = DeviceContext(c, 5, 7, 900, RECT{0, 0, 200, 100});
    const RECT clip{10, 10, 30, 20};
    // With no characters to draw, the opaque background is all that can leave ink. The context
    // turns by 90 degrees, so a clip turned with it would be 10 wide and 20 high.
    ctx.ExtTextOut(50, 50, ETO_OPAQUE | ETO_CLIPPED, &clip, "", 0, nullptr);
    // Filled exactly at the clip moved by (5, 7): columns 15..34, rows 17..26.
    EXPECT_EQ(c.Pixel(15, 17), RGB(255, 0, 0));
    EXPECT_EQ(c.Pixel(34, 26), RGB(255, 0, 0));
    // These pixels lie just outside the left, right and bottom edges. Together with the count of
    // 200 they fix the filled area exactly.
    EXPECT_EQ(c.Pixel(14, 17), kWhite);
    EXPECT_EQ(c.Pixel(35, 26), kWhite);
    EXPECT_EQ(c.Pixel(15, 27), kWhite);
    EXPECT_EQ(c.InkCount(), 20 * 10);
}

TEST(DrawContextText, RefusesWhatCannotBeText)
{
    TestCanvas c(40, 40);
    FDRAWCTX ctx = DeviceContext(c, 0, 0, 0, RECT{});
    // A negative count and a missing string are both refused before anything reaches the canvas.
    EXPECT_FALSE(ctx.ExtTextOut(5, 5, 0, nullptr, "abc", -1, nullptr));
    EXPECT_FALSE(ctx.ExtTextOut(5, 5, 0, nullptr, nullptr, 3, nullptr));
    EXPECT_EQ(c.InkCount(), 0);

    // Without a device context nothing is drawn and nothing breaks.
    FDRAWCTX none;
    EXPECT_FALSE(none.ExtTextOut(5, 5, 0, nullptr, "abc", 3, nullptr));
    // With no device there is no earlier position to return, so the result is a zero point.
    EXPECT_EQ(none.MoveTo(1, 2), POINT{});
    EXPECT_FALSE(none.LineTo(3, 4));
    int16_t w = 1440;
    // The width is left as it came in, not set to zero.
    none.LPtoDPWidth(&w);
    EXPECT_EQ(w, 1440);
}

// Far-off offsets and points are held to the coordinate range instead of wrapping.
TEST(DrawContextMapping, FarPointsAreHeldToTheRange)
{
    TestCanvas c(10, 10);
    FDRAWCTX ctx = DeviceContext(c, INT32_MAX, INT32_MIN, 0, RECT{});
    // INT32_MAX plus an offset of INT32_MAX does not fit in 32 bits. The sum stops at the limit,
    // and the same holds downwards for y.
    ctx.MoveTo(INT32_MAX, INT32_MIN);
    EXPECT_EQ(c.Device().GetCurrentPosition(), (POINT{INT32_MAX, INT32_MIN}));
    // The rectangle spans the whole range, so even its width is larger than a 32-bit integer can
    // hold. The centre and the turn must cope with that too.
    FDRAWCTX turned = DeviceContext(c, INT32_MAX, 0, 1234, RECT{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX});
    turned.MoveTo(INT32_MAX, INT32_MAX);
    EXPECT_EQ(c.Device().GetCurrentPosition().x, INT32_MAX);
}

TEST(DrawContextCopy, CopiesLeaveTheRecordedMappingBehind)
{
    TestCanvas c(10, 10);
    // Nearly all values differ from one another, so a copy that mixes up two members, such as the
    // two zooms, is noticed.
    FDRAWCTX ctx(&c.Device(), 11, 22, kDcPreview, 3, 994, 150, 75, 110, 90, 450, 0, 0, 1000, 500);
    ctx.SetWindowExt(1440, -1440);
    ctx.SetViewportExt(96, 96);
    ctx.SetWindowOrg(7, 8);
    ctx.SetViewportOrg(-3, -4);

    // Checks the members every way of copying has to carry over. The recorded window and viewport
    // values are left out, because they are handled differently below.
    auto expectSameValues = [&](const FDRAWCTX& copy) {
        EXPECT_EQ(copy.m_dc, &c.Device());
        EXPECT_EQ(copy.m_offsetX, 11);
        EXPECT_EQ(copy.m_offsetY, 22);
        EXPECT_EQ(copy.m_kind, kDcPreview);
        EXPECT_EQ(copy.m_layoutByte, 3);
        EXPECT_EQ(copy.m_referencePrinter, 994);
        EXPECT_EQ(copy.m_zoomX, 150);
        EXPECT_EQ(copy.m_zoomY, 75);
        EXPECT_EQ(copy.m_stretchX, 110);
        EXPECT_EQ(copy.m_stretchY, 90);
        EXPECT_EQ(copy.m_rotation.OriginX(), ctx.m_rotation.OriginX());
        EXPECT_EQ(copy.m_rotation.OriginY(), ctx.m_rotation.OriginY());
        EXPECT_EQ(copy.m_rotation.Angle(), ctx.m_rotation.Angle());
    };

    // A newly constructed copy starts with an empty mapping record, although it shares the device
    // on which the mapping was set.
    const FDRAWCTX copy(ctx);
    expectSameValues(copy);
    EXPECT_EQ(copy.m_windowExt, SIZE{});
    EXPECT_EQ(copy.m_viewportExt, SIZE{});
    EXPECT_EQ(copy.m_windowOrg, POINT{});
    EXPECT_EQ(copy.m_viewportOrg, POINT{});

    // Copying onto a context keeps the mapping recorded in that one.
    FDRAWCTX other;
    // This context has no device yet, but the extent is recorded all the same.
    other.SetWindowExt(5, 6);
    other.CopyFrom(ctx);
    expectSameValues(other);
    EXPECT_EQ(other.m_windowExt, (SIZE{5, 6}));
    // Assigning an empty context clears the device pointer, while the extent recorded in the
    // target still stays.
    other = FDRAWCTX();
    EXPECT_EQ(other.m_dc, nullptr);
    EXPECT_EQ(other.m_windowExt, (SIZE{5, 6}));
}

TEST(DrawContextCopy, MadeFromAViewContext)
{
    TestCanvas c(10, 10);
    VIEWDC& v = c.Dc();
    v.SetKind(kDcPrinter);
    v.SetLayoutByte(9);
    v.SetReferencePrinter(993);
    v.SetZoom(200, 50);
    v.SetStretch(120, 80);
    // The view's values are read when the context is built, so they are set on the view
    // beforehand. Offset, angle and rectangle do not come from the view and are passed separately.
    const FDRAWCTX ctx(v, 4, 5, 900, RECT{0, 0, 200, 100});
    EXPECT_EQ(ctx.m_dc, v.GetDC());
    EXPECT_EQ(ctx.m_kind, kDcPrinter);
    EXPECT_EQ(ctx.m_layoutByte, 9);
    EXPECT_EQ(ctx.m_referencePrinter, 993);
    EXPECT_EQ(ctx.m_zoomX, 200);
    EXPECT_EQ(ctx.m_zoomY, 50);
    EXPECT_EQ(ctx.m_stretchX, 120);
    EXPECT_EQ(ctx.m_stretchY, 80);
    FROTATION rot;
    rot.Set(0, 0, 200, 100, 900);
    EXPECT_EQ(ctx.m_rotation.OriginX(), rot.OriginX());
    EXPECT_EQ(ctx.m_rotation.OriginY(), rot.OriginY());
}

// The mapping set through the context is recorded with its signs and reaches the device.
TEST(DrawContextMapping, MappingIsRecordedAndSet)
{
    TestCanvas c(10, 10);
    FDRAWCTX ctx(&c.Device(), 0, 0, kDcScreen, 0, 991, 100, 100, 100, 100, 0, 0, 0, 0, 0);
    const SIZE oldWindow = c.Device().GetWindowExt();
    // Each setter returns the value it replaces, as the device calls do. The viewport extent below
    // returns (96, 96) because the canvas already had it.
    EXPECT_EQ(ctx.SetWindowExt(2880, -2880), oldWindow);
    EXPECT_EQ(ctx.SetViewportExt(96, 96), (SIZE{96, 96}));
    EXPECT_EQ(ctx.SetWindowOrg(100, -200), (POINT{0, 0}));
    EXPECT_EQ(ctx.SetViewportOrg(3, 4), (POINT{0, 0}));
    EXPECT_EQ(ctx.m_windowExt, (SIZE{2880, -2880}));
    EXPECT_EQ(ctx.m_viewportExt, (SIZE{96, 96}));
    EXPECT_EQ(ctx.m_windowOrg, (POINT{100, -200}));
    EXPECT_EQ(ctx.m_viewportOrg, (POINT{3, 4}));
    EXPECT_EQ(c.Device().GetWindowExt(), (SIZE{2880, -2880}));
    EXPECT_EQ(c.Device().GetWindowOrg(), (POINT{100, -200}));
    EXPECT_EQ(c.Device().GetViewportOrg(), (POINT{3, 4}));
    // Setting the origin again returns the (100, -200) stored by the earlier call, signs included.
    EXPECT_EQ(ctx.SetWindowOrg(0, 0), (POINT{100, -200}));
}

// Lengths convert without the origins: 1440 twips is one inch whatever the scroll position,
// and the origins are as they were afterwards.
TEST(DrawContextLengths, LengthsIgnoreTheOrigins)
{
    struct Case {
        POINT windowOrg, viewportOrg;
    };
    // Origins are moved one side at a time and then both together, with negative values among
    // them, so an origin that leaks into a length shows up in at least one case.
    const Case cases[] = {{{0, 0}, {0, 0}}, {{510, 300}, {0, 0}}, {{0, 0}, {17, -9}}, {{-7200, 14400}, {-40, 55}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << Show(k.windowOrg) << " " << Show(k.viewportOrg));
        TestCanvas c(10, 10, 96);
        CDC& dc = c.Device();
        dc.SetWindowOrg(k.windowOrg.x, k.windowOrg.y);
        dc.SetViewportOrg(k.viewportOrg.x, k.viewportOrg.y);
        // Built after the origins are set, from a view at 96 dpi, where 1440 twips are 96 pixels.
        const FDRAWCTX ctx(c.Dc(), 0, 0, 0, RECT{});

        int16_t w = 1440;
        ctx.LPtoDPWidth(&w);
        EXPECT_EQ(w, 96);
        EXPECT_EQ(ctx.LPtoDPHeight(720), 48);
        int16_t back = 96;
        ctx.DPtoLPWidth(&back);
        EXPECT_EQ(back, 1440);
        // A distance keeps its direction: -2880 * 96 / 1440 = -192 and 4320 * 96 / 1440 = 288.
        // Converting back must give the starting values.
        POINT p{-2880, 4320};
        ctx.LPtoDPOffset(&p);
        EXPECT_EQ(p, (POINT{-192, 288}));
        ctx.DPtoLPOffset(&p);
        EXPECT_EQ(p, (POINT{-2880, 4320}));

        // The conversions may not leave the device scrolled differently, since whatever is drawn
        // next would then be displaced.
        EXPECT_EQ(dc.GetWindowOrg(), k.windowOrg);
        EXPECT_EQ(dc.GetViewportOrg(), k.viewportOrg);

        // A rectangle is a position: it converts with the origins.
        RECT r{1440, 0, 2880, 1440};
        ctx.LPtoDPRect(&r);
        // With the window origin at 510 and the viewport origin at 0, the left edge is (1440 -
        // 510) * 96 / 1440 = 62. The lengths above came out as 96 in every case.
        EXPECT_EQ(r.left, (1440 - k.windowOrg.x) * 96 / 1440 + k.viewportOrg.x);
        EXPECT_EQ(r.bottom, (1440 - k.windowOrg.y) * 96 / 1440 + k.viewportOrg.y);
    }
}

TEST(DrawContextLengths, WidthsAreHeldToSixteenBits)
{
    TestCanvas c(4, 4, 2880);  // two pixels a twip
    const FDRAWCTX ctx(c.Dc(), 0, 0, 0, RECT{});
    int16_t w = 30000;
    ctx.LPtoDPWidth(&w);
    // 30000 doubles to 60000, which does not fit in 16 bits. A plain conversion would wrap to a
    // negative width, so the result is held at 32767.
    EXPECT_EQ(w, INT16_MAX);
    EXPECT_EQ(ctx.LPtoDPHeight(65535), INT16_MAX);
    // The same on the negative side: -60000 is held at -32768.
    int16_t n = -30000;
    ctx.LPtoDPWidth(&n);
    EXPECT_EQ(n, INT16_MIN);
}
