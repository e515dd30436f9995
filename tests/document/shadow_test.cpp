#include "document/shadow.h"

#include <gtest/gtest.h>

#include <string>

#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "document/dc/viewdc.h"
#include "document/shade.h"
#include "platform/drawing/cdc.h"
#include "platform/drawing/crgn.h"
#include "platform/storage/bytearchive.h"
#include "support/hostilerects.h"
#include "support/recordbytes.h"
#include "support/testcanvas.h"

namespace {

std::string Save(const SHADOW& shadow, uint8_t tag = 5)
{
    return Write([&](RECORDARCHIVE& ra) { shadow.Save(ra, tag); });
}

// Reads a group (its tag first) into shadow; answers the byte that follows the group.
int Load(const std::string& bytes, SHADOW& shadow)
{
    return ReadGroup(bytes + Bytes({0x5A}), [&](RECORDARCHIVE& ra) { shadow.Load(ra); });
}

SHADOW Make(uint32_t color, int16_t x, int16_t y)
{
    SHADOW s;
    s.SetColor(color);
    s.SetOffset(x, y);
    return s;
}

constexpr uint32_t kShadow = 0x00404080;
constexpr uint32_t kWhite = 0x00FFFFFF;

// The outline of a rectangle whose top-left corner up to the notch is cut away; a notch at
// the top-left corner cuts nothing.
struct OUTLINE {
    int l, t, r, b, nx, ny;
    bool Contains(int x, int y) const { return x >= l && x < r && y >= t && y < b && !(x < nx && y < ny); }
};

// Which pixels differ from what the shadow should be: the outline moved by the offset, less
// the outline itself. At 1440 dots per inch a twip is a pixel; the origin offset puts page
// coordinate 0 at pixel `margin`.
std::string WrongPixels(TestCanvas& c, const OUTLINE& o, int dx, int dy, int margin)
{
    std::string wrong;
    const QImage& img = c.Image();
    for (int py = 0; py < img.height(); ++py) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(py));
        for (int px = 0; px < img.width(); ++px) {
            int x = px - margin, y = py - margin;
            bool expected = o.Contains(x - dx, y - dy) && !o.Contains(x, y);
            bool inked = (line[px] & 0xFFFFFF) != 0xFFFFFF;
            if (expected != inked && wrong.size() < 200)
                wrong += std::to_string(x) + "," + std::to_string(y) + (inked ? "+ " : "- ");
        }
    }
    return wrong;
}

}  // namespace

TEST(ShadowRecord, NewShadowIsBlackWithoutOffsetAndInvisible)
{
    SHADOW s;
    EXPECT_EQ(s.GetColor(), 0u);
    EXPECT_EQ(s.GetOffsetX(), 0);
    EXPECT_EQ(s.GetOffsetY(), 0);
    EXPECT_FALSE(s.IsVisible());
    EXPECT_TRUE(Make(0xFF, 0, -1).IsVisible());
    EXPECT_TRUE(Make(0xFF, 1, 0).IsVisible());
}

TEST(ShadowRecord, StoresTheYOffsetBeforeTheX)
{
    EXPECT_EQ(Save(Make(0x80, 40, -20)),
              Bytes({5, 0x81, 8, 0, 0x80, 0, 0, 0, 0xEC, 0xFF, 0x28, 0, 0xFF}));
    EXPECT_EQ(Save(SHADOW(), 9), Bytes({9, 0x81, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF}));
}

TEST(ShadowRecord, RoundTripsEveryField)
{
    const SHADOW cases[] = {
        Make(0, 0, 0),
        Make(0x80, 40, -20),
        Make(0x00C0C0C0, -32768, 32767),
        Make(0xFFFFFFFF, 1, -1),
    };
    for (const SHADOW& original : cases) {
        SHADOW back = Make(0x123456, 7, 7);
        EXPECT_EQ(Load(Save(original), back), 0x5A);
        EXPECT_EQ(back, original);
        SHADOW copy;
        copy.CopyFrom(original);
        EXPECT_EQ(copy, original);
    }
}

TEST(ShadowRecord, HostileGroupsAreSkippedOrRefused)
{
    const std::string good = Bytes({0x81, 8, 0, 0x80, 0, 0, 0, 0xEC, 0xFF, 0x28, 0});
    struct Case {
        const char* name;
        std::string bytes;
        bool loads;  // else the read fails with a damaged record
    } cases[] = {
        {"empty group", Bytes({5, 0xFF}), true},
        {"unknown leaf and nested group before",
         Bytes({5, 0x90, 2, 0, 1, 2, 3, 0x82, 0, 0, 0xFF}) + good + Bytes({0xFF}), true},
        {"surplus bytes in the leaf", Bytes({5, 0x81, 10, 0, 0x80, 0, 0, 0, 0xEC, 0xFF, 0x28, 0, 9, 9, 0xFF}), true},
        {"short leaf", Bytes({5, 0x81, 6, 0, 0x80, 0, 0, 0, 0xEC, 0xFF, 0xFF}), false},
        {"empty leaf", Bytes({5, 0x81, 0, 0, 0xFF}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SHADOW s = Make(0x111111, 3, 4);
        if (c.loads) {
            EXPECT_EQ(Load(c.bytes, s), 0x5A);
            continue;
        }
        try {
            Load(c.bytes, s);
            ADD_FAILURE() << "a short leaf was read";
        } catch (const CIntException& e) {
            EXPECT_EQ(e.code(), int32_t(ids::DamagedRecord));
        }
        EXPECT_EQ(s, Make(0x111111, 3, 4)) << "a refused leaf changed the shadow";
    }
    SHADOW s;
    EXPECT_EQ(Load(cases[1].bytes, s), 0x5A);
    EXPECT_EQ(s, Make(0x80, 40, -20));
}

TEST(ShadowRecord, TruncatedGroupFailsTheRead)
{
    for (size_t cut : {1u, 3u, 8u, 12u}) {
        std::string bytes = Save(Make(0x80, 40, -20)).substr(0, cut);
        RecordReader r(bytes);
        r.ra.ReadTag();
        SHADOW s;
        EXPECT_THROW(s.Load(r.ra), stg::CArchiveException) << cut;
    }
}

// ---- Drawing ----

TEST(ShadowDraw, RectangleShadowIsTheMovedOutlineLessTheOutline)
{
    const int offsets[][2] = {{60, 60}, {-60, 0}, {0, -45}, {-60, -60}, {60, -30}, {-30, 45}, {1, 1}};
    const int margin = 100;
    for (const auto& off : offsets) {
        for (bool notched : {false, true}) {
            SCOPED_TRACE(testing::Message() << off[0] << "," << off[1] << (notched ? " notched" : ""));
            TestCanvas c(1000 + 2 * margin, 500 + 2 * margin, 1440);
            c.Dc().SetOrigin(-margin, -margin);
            SHADOW s = Make(kShadow, int16_t(off[0]), int16_t(off[1]));
            OUTLINE o{0, 0, 1000, 500, notched ? 300 : 0, notched ? 200 : 0};
            if (notched)
                s.DrawNotchedRect(&c.Dc(), 0, 0, 1000, 500, 300, 200);
            else
                s.DrawRect(&c.Dc(), 0, 0, 1000, 500);
            EXPECT_EQ(WrongPixels(c, o, off[0], off[1], margin), "");
            EXPECT_EQ(c.Pixel(margin + 500, margin + 250), kWhite);
        }
    }
}

TEST(ShadowDraw, StripsOfTheUsualShadow)
{
    // Offsets (60, 60) behind (0, 0, 1000, 500) fill (1000, 60, 1060, 560) and (60, 500, 1060, 560).
    TestCanvas c(1100, 600, 1440);
    Make(kShadow, 60, 60).DrawRect(&c.Dc(), 0, 0, 1000, 500);
    EXPECT_EQ(c.Pixel(1000, 60), kShadow);
    EXPECT_EQ(c.Pixel(1059, 559), kShadow);
    EXPECT_EQ(c.Pixel(60, 500), kShadow);
    EXPECT_EQ(c.Pixel(59, 500), kWhite);
    EXPECT_EQ(c.Pixel(1000, 59), kWhite);
    EXPECT_EQ(c.Pixel(1060, 300), kWhite);
    EXPECT_EQ(c.Pixel(500, 560), kWhite);
    EXPECT_EQ(c.InkCount(), 60 * 500 + 1000 * 60 - 60 * 60);  // the two strips share a corner
}

TEST(ShadowDraw, NoOffsetDrawsNothing)
{
    TestCanvas c(100, 100);
    SHADOW s = Make(kShadow, 0, 0);
    s.DrawRect(&c.Dc(), 0, 0, 900, 900);
    s.DrawRect(&c.Dc(), 0, 0, 900, 900, 144);
    s.DrawEllipse(&c.Dc(), 0, 0, 900, 900);
    s.DrawNotchedRect(&c.Dc(), 0, 0, 900, 900, 300, 300);
    EXPECT_EQ(c.InkCount(), 0);
}

TEST(ShadowDraw, RoundedShadowLeavesTheBoxsOwnCornersClear)
{
    // 1440 dpi: a 1000 x 600 box with corners of radius 200, the shadow moved by (90, 90).
    TestCanvas c(1200, 800, 1440);
    SHADOW s = Make(kShadow, 90, 90);
    s.DrawRect(&c.Dc(), 0, 0, 1000, 600, 200);
    struct Probe {
        int x, y;
        bool shadow;
    } probes[] = {
        {500, 300, false},   // inside the box
        {985, 585, true},    // the box's own bottom-right corner is cut off, the moved one covers it
        {930, 530, false},   // inside the box's corner arc
        {1050, 300, true},   // beside the box
        {500, 650, true},    // below it
        {1080, 680, false},  // outside the moved box's corner arc
        {95, 95, false},     // the moved box's top-left corner lies inside the box
        {20, 650, false},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(c.Pixel(p.x, p.y), p.shadow ? kShadow : kWhite) << p.x << "," << p.y;

    // The box's fill drawn over it: no shadow shows inside the box's corners, and the
    // shadow is all around the lower right.
    BASICSHADE fill;
    fill.SetBackground(0x00FFFF00);
    fill.FillRoundRect(&c.Dc(), RECT{0, 0, 1000, 600}, 200);
    CRgn box;
    box.CreateRoundRectRgn(0, 0, 1001, 601, 400, 400);
    int leaks = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 1000; ++x)
            leaks += box.PtInRegion(x, y) && c.Pixel(x, y) == kShadow;
    EXPECT_EQ(leaks, 0);
    EXPECT_EQ(c.Pixel(1050, 300), kShadow);
}

TEST(ShadowDraw, RoundedShadowAtScreenResolutionFollowsTheOrigin)
{
    TestCanvas c(120, 100), shifted(120, 100);
    shifted.Dc().SetOrigin(-150, -75);  // 10 pixels to the right, 5 down
    for (TestCanvas* t : {&c, &shifted})
        Make(kShadow, 60, 60).DrawRect(&t->Dc(), 0, 0, 1500, 1200, 144);
    for (int y = 0; y < 95; ++y)
        for (int x = 0; x < 110; ++x)
            ASSERT_EQ(c.Pixel(x, y), shifted.Pixel(x + 10, y + 5)) << x << "," << y;
    EXPECT_EQ(c.Pixel(102, 50), kShadow);
    EXPECT_EQ(c.Pixel(50, 50), kWhite);
}

TEST(ShadowDraw, EllipseShadowShowsWithAndWithoutAClipRegion)
{
    // The moved ellipse less the object's own; a context without a clip region (a preview)
    // or a picture shows it as a clipped screen does.
    TestCanvas bare(1100, 600, 1440), clipped(1100, 600, 1440), picture(1100, 600, 1440);
    RECT all{0, 0, 1100, 600};
    ASSERT_TRUE(clipped.Dc().SetClipRect(&all));
    picture.Dc().SetKind(kDcPicture);
    picture.Dc().SetItemExtents(0, 0, 1440, 1440);
    for (TestCanvas* c : {&bare, &clipped, &picture}) {
        Make(kShadow, 60, 60).DrawEllipse(&c->Dc(), 0, 0, 1000, 500);
        EXPECT_EQ(c->Pixel(880, 440), kShadow);   // outside the ellipse, inside the moved one
        EXPECT_EQ(c->Pixel(800, 400), kWhite);    // inside the ellipse
        EXPECT_EQ(c->Pixel(990, 490), kWhite);    // outside both
        EXPECT_EQ(c->Pixel(1055, 310), kShadow);  // the moved ellipse's right end
        EXPECT_EQ(c->Pixel(500, 250), kWhite);
    }
    EXPECT_EQ(bare.Image(), clipped.Image());
    EXPECT_EQ(bare.Image(), picture.Image());

    // Filling the ellipse over it leaves nothing of the shadow inside.
    BASICSHADE fill;
    fill.SetBackground(0x00FFFF00);
    RECT device{0, 0, 1000, 500};
    fill.FillEllipse(&bare.Dc(), device);
    CRgn own;
    own.CreateEllipticRgnIndirect(device);
    int leaks = 0;
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 1000; ++x)
            leaks += own.PtInRegion(x, y) && bare.Pixel(x, y) == kShadow;
    EXPECT_EQ(leaks, 0);
}

TEST(ShadowDraw, EllipseShadowKeepsTheContextsClip)
{
    TestCanvas c(1100, 600, 1440);
    RECT top{0, 0, 1100, 300};
    ASSERT_TRUE(c.Dc().SetClipRect(&top));
    Make(kShadow, 60, 60).DrawEllipse(&c.Dc(), 0, 0, 1000, 500);
    EXPECT_EQ(c.Pixel(1055, 299), kShadow);
    EXPECT_EQ(c.Pixel(1055, 310), kWhite);  // outside the clip
    CRgn after, expected;
    ASSERT_TRUE(c.Dc().GetClipRgn(after));
    expected.CreateRectRgn(0, 0, 1100, 300);
    EXPECT_TRUE(after.EqualRgn(expected));
}

TEST(ShadowDraw, HostileRectanglesShadeOnlyTheMovedRectangle)
{
    for (uint8_t kind : {kDcScreen, kDcPrinter, kDcPicture}) {
        for (int32_t origin : {0, INT32_MAX - 3}) {
            for (const HostileRect& h : HostileRects()) {
                SCOPED_TRACE(testing::Message() << h.what << ", kind " << int(kind) << ", origin " << origin);
                TestCanvas c(40, 40);
                c.Dc().SetKind(kind);
                c.Dc().SetOrigin(origin, c.Dc().GetOriginY());
                const RECT& b = h.rect;
                const SHADOW s = Make(kShadow, -32768, 32767);
                // A shadow moved further than the box is long also covers the gap between them.
                const RECT reach = Union(Ordered(b), Moved(Ordered(b), -32768, 32767));
                const RECT allowed = Grown(TwipsToPixels(Moved(reach, -origin, 0)), 1);
                s.DrawRect(&c.Dc(), b.left, b.top, b.right, b.bottom);
                s.DrawRect(&c.Dc(), b.left, b.top, b.right, b.bottom, 32767);
                s.DrawRect(&c.Dc(), b.left, b.top, b.right, b.bottom, -32768);
                EXPECT_TRUE(c.InkWithin(allowed)) << "rectangles";
                s.DrawEllipse(&c.Dc(), b.left, b.top, b.right, b.bottom);
                EXPECT_TRUE(c.InkWithin(allowed)) << "ellipse";
                const RECT o = Ordered(b);
                s.DrawNotchedRect(&c.Dc(), b.left, b.top, b.right, b.bottom, int32_t((int64_t(o.left) + o.right) / 2),
                                  int32_t((int64_t(o.top) + o.bottom) / 2));
                EXPECT_TRUE(c.InkWithin(allowed)) << "notched rectangle";
                // A notch beyond the box takes the outline with it, but draws without harm.
                s.DrawNotchedRect(&c.Dc(), b.left, b.top, b.right, b.bottom, INT32_MIN, INT32_MAX);
            }
        }
    }
    VIEWDC empty;
    Make(kShadow, 5, 5).DrawRect(&empty, 0, 0, 10, 10);
    Make(kShadow, 5, 5).DrawEllipse(nullptr, 0, 0, 10, 10);
}
