/*
 * Checks that a shade (two colours, a pattern number and a transparency flag) survives its byte
 * form and paints the right pixels. The record tests write a shade through a record archive,
 * compare the bytes, and read good, old and damaged groups back. The fill tests paint on a small
 * white canvas and compare pixels with a table of the patterns, as the kind of context decides how
 * a fill is aligned, enlarged and clipped. The last tests look into the shared store of patterns,
 * whose cache outlives a single test, so what it holds depends on earlier calls.
 */
#include "document/shade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "document/dc/viewdc.h"
#include "platform/drawing/cdc.h"
#include "platform/drawing/crgn.h"
#include "platform/storage/bytearchive.h"
#include "support/hostilerects.h"
#include "support/recordbytes.h"
#include "support/testcanvas.h"

namespace {

// The tag becomes the first byte of the result, ahead of the shade's own leaf, so a test can pass
// another value to see that it is written through.
std::string Save(const SHADE& shade, uint8_t tag = 2)
{
    return Write([&](RECORDARCHIVE& ra) { shade.Save(ra, tag); });
}

// Reads a group (its tag first) into shade; answers the byte that follows the group.
int Load(const std::string& bytes, SHADE& shade)
{
    // The extra 0x5A stands behind the group. Getting it back shows that Load consumed the group
    // up to and including its end byte and nothing beyond, which matters when more records follow.
    return ReadGroup(bytes + Bytes({0x5A}), [&](RECORDARCHIVE& ra) { shade.Load(ra); });
}

BASICSHADE Make(uint32_t fg, uint32_t bg, int16_t pattern, uint16_t transparent)
{
    BASICSHADE s;
    s.SetForeground(fg);
    s.SetBackground(bg);
    s.SetPattern(pattern);
    s.SetTransparent(transparent);
    return s;
}

// A shade of another kind, for the copies that must not take from it.
class OTHERSHADE : public SHADE {
public:
    // Both overrides are empty only to make the class concrete. The tests use its objects as the
    // source of a copy, never as the target.
    void CopyFrom(const SHADE&) override {}
    void Assign(const SHADE&) override {}
};

// The twenty patterns as the fill patterns have always looked: eight rows from the top,
// the high bit leftmost, a set bit in the background colour.
constexpr uint8_t kRows[20][8] = {
    {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}, {0xff, 0xbf, 0xff, 0xfb, 0xff, 0xbf, 0xff, 0xfb},
    {0x77, 0xff, 0xdd, 0xff, 0x77, 0xff, 0xdd, 0xff}, {0x77, 0xdd, 0x77, 0xdd, 0x77, 0xdd, 0x77, 0xdd},
    {0x77, 0xaa, 0xdd, 0xaa, 0x77, 0xaa, 0xdd, 0xaa}, {0x55, 0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55, 0xaa},
    {0x88, 0x55, 0x22, 0x55, 0x88, 0x55, 0x22, 0x55}, {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22},
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00}, {0x00, 0x40, 0x00, 0x04, 0x00, 0x40, 0x00, 0x04},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, {0x00, 0xff, 0xff, 0xff, 0x00, 0xff, 0xff, 0xff},
    {0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77}, {0x77, 0xbb, 0xdd, 0xee, 0x77, 0xbb, 0xdd, 0xee},
    {0x77, 0xee, 0xdd, 0xbb, 0x77, 0xee, 0xdd, 0xbb}, {0x00, 0x77, 0x77, 0x77, 0x00, 0x77, 0x77, 0x77},
    {0x77, 0xaa, 0xdd, 0xaa, 0x77, 0xaa, 0xdd, 0xaa}, {0xff, 0xf7, 0xf7, 0xf7, 0x88, 0xf7, 0xf7, 0xf7},
    {0x0f, 0xf0, 0xff, 0xff, 0x0f, 0xf0, 0xff, 0xff}, {0xbb, 0xbb, 0xbb, 0xbb, 0x77, 0x77, 0x77, 0x77},
};

// True means the pixel takes the background colour, false the foreground. The coordinates repeat
// every eight pixels and must not be negative, because the remainder of a negative number would
// index outside the row.
bool Bit(int pattern, int x, int y)
{
    // The shift binds tighter than the mask. For pattern 1 at (1, 1) the row is 0xbf, shifted
    // right by 6 gives 2, and its low bit is 0: a foreground pixel.
    return kRows[pattern][y % 8] >> (7 - x % 8) & 1;
}

constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr uint32_t kFg = 0x00302010;  // distinct bytes, so a swapped channel shows
constexpr uint32_t kBg = 0x00C0B0A0;
constexpr uint32_t kGrey = 0x00808080;

// Twips for whole pixels at 96 dots per inch.
constexpr int32_t Px(int32_t pixels)
{
    // An inch is 1440 twips, so a pixel at 96 dots per inch is 1440 / 96 = 15 twips. The tests at
    // other resolutions must not use this and work out their twips themselves.
    return pixels * 15;
}

RECT Twips(int32_t l, int32_t t, int32_t r, int32_t b)
{
    return RECT{Px(l), Px(t), Px(r), Px(b)};
}

// Pixels of the canvas in the colour, as a set of "x,y" marks, for comparing shapes.
std::string Mask(TestCanvas& c, uint32_t color)
{
    // The result is a picture in text, one line per pixel row with '#' where the colour matches.
    // Two equal strings therefore mean the same shape at the same place, and a failure prints
    // readably.
    std::string m;
    for (int y = 0; y < c.Image().height(); ++y) {
        for (int x = 0; x < c.Image().width(); ++x)
            m.push_back(c.Pixel(x, y) == color ? '#' : '.');
        m.push_back('\n');
    }
    return m;
}

// A device clip of the whole canvas, so that the context has a clip region of its own.
void ClipAll(TestCanvas& c)
{
    RECT all{0, 0, c.Image().width(), c.Image().height()};
    // ASSERT_TRUE leaves only this helper when it fails. The calling test is marked as failed but
    // runs on.
    ASSERT_TRUE(c.Dc().SetClipRect(&all));
}

}  // namespace

TEST(ShadeRecord, NewShadeIsOpaqueBlackOnWhitePatternZero)
{
    // The byte form checked at the end shows the whole layout: the tag, leaf 0x82 with its
    // two-byte length 12, two colours of four bytes, pattern and transparency of two bytes each,
    // then 0xFF to close the group.
    BASICSHADE s;
    EXPECT_EQ(s.GetForeground(), 0u);
    EXPECT_EQ(s.GetBackground(), 0xFFFFFFu);
    EXPECT_EQ(s.GetPattern(), 0);
    EXPECT_FALSE(s.IsTransparent());
    EXPECT_EQ(Save(s), Bytes({2, 0x82, 12, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0xFF}));
}

TEST(ShadeRecord, ByteFormOfEveryField)
{
    // Numbers are stored low byte first, so 0x00332211 becomes 11 22 33 00. A pattern of -3 is
    // 0xFFFD in sixteen bits and becomes FD FF.
    EXPECT_EQ(Save(Make(0x00332211, 0x00665544, 13, 1), 7),
              Bytes({7, 0x82, 12, 0, 0x11, 0x22, 0x33, 0, 0x44, 0x55, 0x66, 0, 13, 0, 1, 0, 0xFF}));
    // The pattern is a signed number.
    EXPECT_EQ(Save(Make(0, 0, -3, 0)), Bytes({2, 0x82, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFD, 0xFF, 0, 0, 0xFF}));
}

TEST(ShadeRecord, RoundTripsAndCopiesEveryField)
{
    // The values reach the ends of each field: a colour with its top byte set, the lowest signed
    // pattern and the highest flag value. None may be clamped or reduced to a plain yes or no on
    // the way.
    const BASICSHADE cases[] = {
        BASICSHADE(),
        Make(0x00332211, 0x00665544, 13, 1),
        Make(0xFFFFFFFF, 0, 19, 0),
        Make(0x80, 0x8000, -32768, 0xFFFF),
        Make(0, 0xFFFFFF, 25, 0),  // out of range: kept as stored, drawn as pattern 0
    };
    for (const BASICSHADE& original : cases) {
        // The target starts with values that differ from the defaults, so a field that Load forgot
        // to set would show up in the comparison.
        BASICSHADE back = Make(1, 2, 3, 4);
        EXPECT_EQ(Load(Save(original), back), 0x5A);
        EXPECT_EQ(back, original);

        BASICSHADE copied, assigned;
        copied.CopyFrom(original);
        // The source is passed as the interface type, so Assign itself has to find out that it
        // holds a shade of its own kind before it can take the fields.
        assigned.Assign(static_cast<const SHADE&>(original));
        EXPECT_EQ(copied, original);
        EXPECT_EQ(assigned, original);
    }
}

TEST(ShadeRecord, CopiesFromAnotherKindOfShadeChangeNothing)
{
    BASICSHADE s = Make(1, 2, 3, 4);
    OTHERSHADE other;
    s.CopyFrom(other);
    s.Assign(other);
    EXPECT_EQ(s, Make(1, 2, 3, 4));
    EXPECT_EQ(Save(other), "");  // the interface itself stores nothing
}

TEST(ShadeRecord, OldLeafMakesPlainWhiteTransparent)
{
    // Leaf 0x81 is the older form, ten bytes with two colours and a pattern but no flag. Loading
    // it leaves the flag alone, unless the background is exactly 0xFFFFFF and the pattern is 0;
    // then the flag becomes 1 whatever it was.
    struct Case {
        uint32_t background;
        int16_t pattern;
        uint16_t before;
        uint16_t after;
    } cases[] = {
        {0xFFFFFF, 0, 0, 1},   // plain white was how "no fill" was stored
        {0xFFFFFF, 5, 0, 0},   // a pattern keeps the flag as it was
        {0xFFFFFF, 5, 1, 1},
        {0xFFFFFE, 0, 0, 0},   // not quite white
        {0x00FFFFFF, 0, 7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.background << " pattern " << c.pattern);
        // The colour is taken apart into its low three bytes, lowest first. The pattern is written
        // as one byte and a zero, which is enough for the small numbers used here.
        std::string group = Bytes({2, 0x81, 10, 0, 0x44, 0x33, 0x22, 0}) +
                            Bytes({int(c.background & 0xFF), int(c.background >> 8 & 0xFF),
                                   int(c.background >> 16 & 0xFF), 0, c.pattern, 0, 0xFF});
        // The flag is preset because this leaf cannot supply it. The result has to show either
        // this value kept or the 1 set by the white rule.
        BASICSHADE s = Make(0, 0, 0, c.before);
        EXPECT_EQ(Load(group, s), 0x5A);
        EXPECT_EQ(s, Make(0x223344, c.background, c.pattern, c.after));
    }
}

TEST(ShadeRecord, HostileGroupsAreSkippedOrRefused)
{
    // A whole new leaf without the group's tag and end byte, so it can be placed between other
    // parts: three bytes of header and twelve of data.
    const std::string good = Bytes({0x82, 12, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 1, 0});
    const BASICSHADE goodShade = Make(1, 2, 3, 1);
    // A leaf longer than needed is read and its surplus skipped, while a shorter one fails the
    // read. In the second case the nested group holds an empty leaf 0x81; it must be skipped with
    // its group, as it would fail if taken for the shade's own old leaf.
    struct Case {
        const char* name;
        std::string bytes;
        bool loads;  // else the read fails with a damaged record
    } cases[] = {
        {"empty group", Bytes({2, 0xFF}), true},
        {"unknown leaf and nested group before",
         Bytes({2, 0x83, 1, 0, 9, 0x10, 0x81, 0, 0, 0xFF}) + good + Bytes({0xFF}), true},
        {"surplus bytes in the leaf", Bytes({2, 0x82, 14, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 1, 0, 8, 8, 0xFF}), true},
        {"new leaf cut to the old length", Bytes({2, 0x82, 10, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0xFF}), false},
        {"old leaf too short", Bytes({2, 0x81, 8, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0xFF}), false},
        {"good leaf, then a short one", Bytes({2}) + good + Bytes({0x82, 1, 0, 0, 0xFF}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BASICSHADE s = Make(9, 9, 9, 0);
        if (c.loads) {
            EXPECT_EQ(Load(c.bytes, s), 0x5A);
            continue;
        }
        // A failed read must not leave half a leaf behind. In the last case the complete first
        // leaf has already been applied when the short second one fails, so the expected state
        // there is the good shade and not the starting one.
        BASICSHADE before = s;
        try {
            Load(c.bytes, s);
            ADD_FAILURE() << "a short leaf was read";
        } catch (const CIntException& e) {
            EXPECT_EQ(e.code(), int32_t(ids::DamagedRecord));
        }
        // Only whole leaves change the shade.
        if (c.bytes.size() > good.size() + 1 && c.bytes.substr(1, good.size()) == good)
            before = goodShade;
        EXPECT_EQ(s, before);
    }
    // The loop checked only that loading ended at the right byte. This also checks the values,
    // which must come from the good leaf behind the unknown ones.
    BASICSHADE s;
    EXPECT_EQ(Load(cases[1].bytes, s), 0x5A);
    EXPECT_EQ(s, goodShade);
}

TEST(ShadeRecord, TruncatedGroupFailsTheRead)
{
    // The full group has 17 bytes. The cuts leave only the tag, end inside the leaf's length, end
    // inside the background colour, and drop nothing but the closing 0xFF.
    for (size_t cut : {1u, 3u, 10u, 16u}) {
        std::string bytes = Save(Make(1, 2, 3, 1)).substr(0, cut);
        RecordReader r(bytes);
        // Load expects the group's tag to have been consumed already, so it is read here first.
        r.ra.ReadTag();
        BASICSHADE s;
        // Running out of bytes raises the archive's own exception, unlike a leaf that is present
        // but too short, which is reported as a damaged record.
        EXPECT_THROW(s.Load(r.ra), stg::CArchiveException) << cut;
    }
}

// ---- Screen fills ----

TEST(ShadeFill, EveryPatternFillsItsCellAlignedToTheDevice)
{
    for (int p = 0; p < 20; ++p) {
        SCOPED_TRACE(testing::Message() << "pattern " << p);
        TestCanvas c(40, 40);
        BASICSHADE s = Make(kFg, kBg, int16_t(p), 0);
        // Starting off the cell grid: the cells stay on the device's grid.
        s.FillRect(&c.Dc(), Twips(3, 5, 35, 37));
        std::string wrong;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                bool inside = x >= 3 && x < 35 && y >= 5 && y < 37;
                // The pattern is looked up by canvas position, not by distance from the rectangle.
                // With pattern 18 the first filled pixel (3, 5) uses row 0xf0, column 3, and is
                // background; counted from the rectangle it would be row 0x0f, column 0, and
                // foreground.
                uint32_t expected = !inside ? kWhite : Bit(p, x, y) ? kBg : kFg;
                // The list of wrong pixels stops growing at about 200 characters, so that a
                // completely wrong fill still gives a readable message.
                if (c.Pixel(x, y) != expected && wrong.size() < 200)
                    wrong += std::to_string(x) + "," + std::to_string(y) + " ";
            }
        EXPECT_EQ(wrong, "");
    }
}

TEST(ShadeFill, ColoursAreTakenAsBlueGreenRed)
{
    // Red sits in the lowest byte: 0x00102030 must show as red 0x30, green 0x20 and blue 0x10.
    struct Case {
        uint32_t color;
        int red, green, blue;
    } cases[] = {
        {0x000000FF, 255, 0, 0},
        {0x0000FF00, 0, 255, 0},
        {0x00FF0000, 0, 0, 255},
        {0x00102030, 0x30, 0x20, 0x10},
    };
    for (const Case& k : cases) {
        for (int16_t pattern : {0, 10}) {
            TestCanvas c(10, 10);
            // Pattern 0 shows only the background, pattern 10 only the foreground.
            BASICSHADE s = pattern == 0 ? Make(0, k.color, 0, 0) : Make(k.color, 0, 10, 0);
            s.FillRect(&c.Dc(), Twips(0, 0, 10, 10));
            QRgb px = c.Image().pixel(4, 4);
            EXPECT_EQ(qRed(px), k.red) << std::hex << k.color;
            EXPECT_EQ(qGreen(px), k.green) << std::hex << k.color;
            EXPECT_EQ(qBlue(px), k.blue) << std::hex << k.color;
            EXPECT_EQ(c.Pixel(4, 4), k.color);
        }
    }
}

TEST(ShadeFill, NewShadeFillsWhiteAndATransparentOneNothing)
{
    TestCanvas c(20, 20);
    // The canvas is painted grey first, since a white fill could not be told from an untouched
    // white canvas. Right and bottom edges are exclusive: a box from 5 to 15 fills pixels 5 to 14.
    c.Device().FillSolidRect(Twips(0, 0, 20, 20), kGrey);
    BASICSHADE s;
    s.FillRect(&c.Dc(), Twips(5, 5, 15, 15));
    EXPECT_EQ(c.Pixel(5, 5), kWhite);
    EXPECT_EQ(c.Pixel(14, 14), kWhite);
    EXPECT_EQ(c.Pixel(15, 15), kGrey);
    EXPECT_EQ(c.Pixel(4, 4), kGrey);

    TestCanvas t(20, 20);
    // Pattern 10 would be solid foreground, so ignoring the flag in one of the three fills would
    // leave ink on the canvas.
    BASICSHADE clear = Make(kFg, kBg, 10, 1);
    clear.FillRect(&t.Dc(), Twips(0, 0, 20, 20));
    clear.FillRoundRect(&t.Dc(), Twips(0, 0, 20, 20), 60);
    clear.FillEllipse(&t.Dc(), RECT{0, 0, 20, 20});
    EXPECT_EQ(t.InkCount(), 0);
}

TEST(ShadeFill, PatternOutsideTheTwentyFillsLikePatternZero)
{
    for (int16_t pattern : {20, 25, -1, 32767, -32768}) {
        for (uint8_t kind : {kDcScreen, kDcPrinter}) {
            TestCanvas c(20, 20), zero(20, 20);
            c.Dc().SetKind(kind);
            zero.Dc().SetKind(kind);
            Make(kFg, kBg, pattern, 0).FillRect(&c.Dc(), Twips(2, 2, 18, 18));
            Make(kFg, kBg, 0, 0).FillRect(&zero.Dc(), Twips(2, 2, 18, 18));
            EXPECT_EQ(Mask(c, kBg), Mask(zero, kBg)) << pattern << " kind " << int(kind);
            // Comparing the masks alone would also pass if neither canvas were painted. Pattern 0
            // is all background, so the whole 16 x 16 box must have that colour.
            EXPECT_EQ(c.Count(kBg), 16 * 16);
        }
    }
    EXPECT_EQ(GetPatternBrush(25), GetPatternBrush(0));
    EXPECT_NE(GetPatternBrush(5), GetPatternBrush(0));
    EXPECT_NE(GetPatternBrush(0), nullptr);
}

TEST(ShadeFill, FollowsTheScrollOrigin)
{
    TestCanvas c(40, 40);
    // The origin is subtracted from the rectangle: x from 12 to 20 becomes 2 to 10, and y from 0
    // to 8 becomes 5 to 13. The sampled pixels lie on both sides of those edges.
    c.Dc().SetOrigin(Px(10), Px(-5));
    Make(kFg, kBg, 10, 0).FillRect(&c.Dc(), Twips(12, 0, 20, 8));
    EXPECT_EQ(c.Pixel(2, 5), kFg);
    EXPECT_EQ(c.Pixel(9, 12), kFg);
    EXPECT_EQ(c.Pixel(10, 12), kWhite);
    EXPECT_EQ(c.Pixel(2, 4), kWhite);
    EXPECT_EQ(c.Count(kFg), 8 * 8);
}

TEST(ShadeFill, ReversedRectangleFillsAsTheNormalOne)
{
    for (uint8_t kind : {kDcScreen, kDcPrinter}) {
        TestCanvas normal(30, 30), reversed(30, 30);
        normal.Dc().SetKind(kind);
        reversed.Dc().SetKind(kind);
        // Pattern 5 is a checkerboard, so the masks would also differ if reversing the corners
        // shifted the pattern's alignment, not just if it moved the edges.
        Make(kFg, kBg, 5, 0).FillRect(&normal.Dc(), Twips(4, 6, 24, 20));
        Make(kFg, kBg, 5, 0).FillRect(&reversed.Dc(), Twips(24, 20, 4, 6));
        EXPECT_EQ(Mask(reversed, kFg), Mask(normal, kFg)) << int(kind);
    }
}

// ---- Rounded rectangles and ellipses ----

TEST(ShadeFill, RoundedRectangleIsFilledWithAndWithoutAClipRegion)
{
    // A 100 x 70 box with corners of radius 20 pixels.
    const RECT box = Twips(10, 10, 110, 80);
    // One context has no clip region and the other has one covering the whole canvas. A fill that
    // clips to its shape has to put back a different state in each case, yet must paint the same
    // pixels.
    TestCanvas bare(120, 90), clipped(120, 90);
    ClipAll(clipped);
    Make(kFg, kBg, 10, 0).FillRoundRect(&bare.Dc(), box, Px(20));
    Make(kFg, kBg, 10, 0).FillRoundRect(&clipped.Dc(), box, Px(20));

    // The top-left arc is centred at (30, 30) with radius 20. The middle of pixel (14, 14) is
    // about 21.9 away and stays white, that of (20, 20) about 13.4 away and is filled.
    for (TestCanvas* c : {&bare, &clipped}) {
        EXPECT_EQ(c->Pixel(60, 45), kFg);   // middle
        EXPECT_EQ(c->Pixel(10, 45), kFg);   // left edge, between the corners
        EXPECT_EQ(c->Pixel(60, 10), kFg);   // top edge
        EXPECT_EQ(c->Pixel(109, 79), kWhite);  // the bottom-right corner is cut off
        EXPECT_EQ(c->Pixel(10, 10), kWhite);
        EXPECT_EQ(c->Pixel(14, 14), kWhite);   // outside the corner's arc
        EXPECT_EQ(c->Pixel(20, 20), kFg);      // inside it
        EXPECT_EQ(c->Pixel(110, 45), kWhite);
    }
    EXPECT_EQ(Mask(bare, kFg), Mask(clipped, kFg));
    // Only the corners are cut: the box less about four corners of (4 - pi) r^2 / 4.
    int filled = bare.Count(kFg);
    // With r = 20 the four corners lose about (4 - pi) * 400 = 343 pixels, leaving about 6657 of
    // 7000. The limits of 6600 and 6800 allow for rounding along the arcs.
    EXPECT_GT(filled, 100 * 70 - 400);
    EXPECT_LT(filled, 100 * 70 - 200);
}

TEST(ShadeFill, ClippedRoundedFillKeepsTheContextsClip)
{
    TestCanvas c(120, 90);
    // The clip crosses the box, so the fill must combine its shape with this region. Replacing the
    // region would paint the right half as well.
    RECT left{0, 0, 60, 90};
    ASSERT_TRUE(c.Dc().SetClipRect(&left));
    Make(kFg, kBg, 10, 0).FillRoundRect(&c.Dc(), Twips(10, 10, 110, 80), Px(20));
    EXPECT_EQ(c.Pixel(59, 45), kFg);
    EXPECT_EQ(c.Pixel(60, 45), kWhite);  // outside the context's clip

    // The clip is the context's again: a later square fill reaches the box's cut corner,
    // but not past the clip.
    CRgn after;
    ASSERT_TRUE(c.Dc().GetClipRgn(after));
    CRgn expected;
    expected.CreateRectRgn(0, 0, 60, 90);
    EXPECT_TRUE(after.EqualRgn(expected));
    // Both colours are the same, so whatever the pattern the fill paints one colour, and each
    // pixel it reaches can be recognised.
    Make(kBg, kBg, 10, 0).FillRect(&c.Dc(), Twips(0, 0, 120, 90));
    EXPECT_EQ(c.Pixel(10, 10), kBg);
    EXPECT_EQ(c.Pixel(61, 10), kWhite);
}

TEST(ShadeFill, FillWithoutAClipRegionLeavesNoClipBehind)
{
    TestCanvas c(120, 90);
    Make(kFg, kBg, 10, 0).FillRoundRect(&c.Dc(), Twips(10, 10, 110, 80), Px(20));
    Make(kFg, kBg, 10, 0).FillEllipse(&c.Dc(), RECT{10, 10, 110, 80});
    CRgn none;
    // A false answer means that the context has no clip region. One left behind by either shape
    // would also keep the next fill from covering the canvas.
    EXPECT_FALSE(c.Dc().GetClipRgn(none));
    Make(kBg, kBg, 10, 0).FillRect(&c.Dc(), Twips(0, 0, 120, 90));
    EXPECT_EQ(c.Count(kBg), 120 * 90);
}

TEST(ShadeFill, RoundedFillInAPictureIsPaintedDirectly)
{
    // Pictures of embedded objects take no clip regions: the shape is painted instead.
    TestCanvas c(120, 90);
    c.Dc().SetKind(kDcPicture);
    // The box runs from 6 to 106 and is moved right by 4 to 10 to 110, so it lands where the other
    // rounded tests have it.
    c.Dc().SetOrigin(Px(-4), 0);  // the shape follows the origin offset
    CDC& dev = c.Device();
    const CPen pen = dev.GetCurrentPen();
    const CBrush brush = dev.GetCurrentBrush();
    // These colours differ from the shade's own, so a fill that left its colours in the device
    // would be noticed below.
    dev.SetTextColor(kGrey);
    dev.SetBkColor(kWhite);
    Make(kFg, kBg, 10, 0).FillRoundRect(&c.Dc(), Twips(6, 10, 106, 80), Px(20));
    // Pen, brush and colours are put back.
    EXPECT_TRUE(dev.GetCurrentPen() == pen);
    EXPECT_TRUE(dev.GetCurrentBrush() == brush);
    EXPECT_EQ(dev.GetTextColor(), kGrey);
    EXPECT_EQ(dev.GetBkColor(), kWhite);
    EXPECT_EQ(c.Pixel(60, 45), kFg);
    EXPECT_EQ(c.Pixel(11, 45), kFg);
    EXPECT_EQ(c.Pixel(9, 45), kWhite);
    EXPECT_EQ(c.Pixel(10, 10), kWhite);
    EXPECT_EQ(c.Pixel(20, 20), kFg);
    EXPECT_EQ(c.Pixel(108, 78), kWhite);
}

TEST(ShadeFill, EllipseIsFilledWithAndWithoutAClipRegion)
{
    // FillEllipse takes its rectangle in device pixels, while the two rectangle fills take twips.
    // No conversion with Px belongs here.
    const RECT device{10, 10, 110, 80};
    TestCanvas bare(120, 90), clipped(120, 90), picture(120, 90);
    ClipAll(clipped);
    picture.Dc().SetKind(kDcPicture);
    picture.Dc().SetItemExtents(0, 0, 96, 96);  // its device frame
    for (TestCanvas* c : {&bare, &clipped, &picture}) {
        Make(kFg, kBg, 10, 0).FillEllipse(&c->Dc(), device);
        EXPECT_EQ(c->Pixel(60, 45), kFg);
        EXPECT_EQ(c->Pixel(12, 45), kFg);
        EXPECT_EQ(c->Pixel(60, 11), kFg);
        EXPECT_EQ(c->Pixel(12, 12), kWhite);
        EXPECT_EQ(c->Pixel(107, 77), kWhite);
        EXPECT_EQ(c->Pixel(60, 81), kWhite);
    }
    // Only the two screen contexts must match pixel for pixel. The picture context is held to the
    // sample points above.
    EXPECT_EQ(Mask(bare, kFg), Mask(clipped, kFg));
    // About pi / 4 of the box.
    EXPECT_NEAR(bare.Count(kFg), 100 * 70 * 0.785, 100);
}

TEST(ShadeFill, EllipseFillIsClippedToTheContext)
{
    TestCanvas c(120, 90);
    // The clip ends in the middle of the ellipse, so row 44 is the last that may be painted and
    // row 45 must stay white though it lies inside the shape.
    RECT top{0, 0, 120, 45};
    ASSERT_TRUE(c.Dc().SetClipRect(&top));
    Make(kFg, kBg, 10, 0).FillEllipse(&c.Dc(), RECT{10, 10, 110, 80});
    EXPECT_EQ(c.Pixel(60, 44), kFg);
    EXPECT_EQ(c.Pixel(60, 45), kWhite);
    CRgn after, expected;
    ASSERT_TRUE(c.Dc().GetClipRgn(after));
    expected.CreateRectRgn(0, 0, 120, 45);
    EXPECT_TRUE(after.EqualRgn(expected));
}

TEST(ShadeFill, HostileRectanglesFillOnlyTheirOwnPixels)
{
    for (uint8_t kind : {kDcScreen, kDcPrinter, kDcPicture, kDcPreview}) {
        // The 5 keeps the negation below within range: -(INT32_MIN + 5) is 2147483643, while
        // INT32_MIN itself has no positive counterpart in 32 bits.
        for (int32_t origin : {0, INT32_MIN + 5}) {
            for (const HostileRect& h : HostileRects()) {
                SCOPED_TRACE(testing::Message() << h.what << ", kind " << int(kind) << ", origin " << origin);
                TestCanvas c(30, 30);
                c.Dc().SetKind(kind);
                c.Dc().SetOrigin(origin, c.Dc().GetOriginY());
                // Worked from the inside out: the corners are put in order, moved by the origin,
                // turned into pixels and widened by one pixel for rounding. Ink beyond that means
                // the fill's own arithmetic went wrong.
                const RECT allowed = Grown(TwipsToPixels(Moved(Ordered(h.rect), -origin, 0)), 1);
                BASICSHADE s = Make(kFg, kBg, 7, 0);
                s.FillRect(&c.Dc(), h.rect);
                EXPECT_TRUE(c.InkWithin(allowed)) << "rectangle";
                // The corner sizes are the two ends of the sixteen-bit range. Both fills go onto
                // the canvas that already has the plain rectangle, so the check after them covers
                // the ink of all three.
                s.FillRoundRect(&c.Dc(), h.rect, 32767);
                s.FillRoundRect(&c.Dc(), h.rect, -32768);
                EXPECT_TRUE(c.InkWithin(allowed)) << "rounded rectangles";
                // The ellipse's rectangle is in device units already.
                TestCanvas e(30, 30);
                e.Dc().SetKind(kind);
                e.Dc().SetOrigin(origin, e.Dc().GetOriginY());
                s.FillEllipse(&e.Dc(), h.rect);
                EXPECT_TRUE(e.InkWithin(Grown(Ordered(h.rect), 1))) << "ellipse";
            }
        }
    }
    // A context without a device, and no context at all.
    VIEWDC empty;
    // A new shade is opaque, so these calls cannot end early because of transparency. Nothing is
    // compared; returning without a crash is the whole test.
    BASICSHADE s;
    s.FillRect(&empty, Twips(0, 0, 5, 5));
    s.FillRoundRect(nullptr, Twips(0, 0, 5, 5), 30);
    s.FillEllipse(nullptr, RECT{0, 0, 5, 5});
}

TEST(ShadeFill, HugeRectangleFillsTheWholeCanvas)
{
    for (uint8_t kind : {kDcScreen, kDcPrinter}) {
        TestCanvas c(50, 50, 600);
        c.Dc().SetKind(kind);
        // Each edge fits into 32 bits but the width of 4000000000 does not, so a fill that
        // subtracts the edges in 32 bits would overflow.
        Make(kFg, kBg, 5, 0).FillRect(&c.Dc(), RECT{-2000000000, -2000000000, 2000000000, 2000000000});
        EXPECT_EQ(c.Count(kFg) + c.Count(kBg), 50 * 50) << int(kind);
        // Both colours must occur, as a fill that lost its pattern at this size would still cover
        // the canvas.
        EXPECT_GT(c.Count(kFg), 0);
        EXPECT_GT(c.Count(kBg), 0);
    }
}

// ---- Printers ----

TEST(ShadePrinter, SolidPatternsFillSolid)
{
    // A shade counts as solid if its pattern is all one colour or its two colours are equal. The
    // checkerboard with equal colours must thus give one flat colour, and pattern 25 falls back to
    // pattern 0.
    struct Case {
        uint32_t fg, bg;
        int16_t pattern;
        uint32_t expected;
    } cases[] = {
        {kFg, kBg, 0, kBg},
        {kFg, kBg, 10, kFg},
        {kFg, kFg, 5, kFg},  // both colours alike
        {kFg, kBg, 25, kBg},
    };
    for (const Case& k : cases) {
        TestCanvas c(40, 40, 600);
        c.Dc().SetKind(kDcPrinter);
        Make(k.fg, k.bg, k.pattern, 0).FillRect(&c.Dc(), RECT{24, 24, 72, 72});  // 10 to 30 pixels
        EXPECT_EQ(c.Count(k.expected), 20 * 20) << k.pattern;
        EXPECT_EQ(c.Pixel(10, 10), k.expected);
        EXPECT_EQ(c.Pixel(30, 30), kWhite);
    }
}

TEST(ShadePrinter, PatternsAreTiledEnlargedToTheResolution)
{
    // The scale is the resolution divided by 96, rounded down but at least 1: 600 / 96 = 6.25
    // gives 6, and 50 dpi gives 1.
    struct Case {
        int dpi;
        int scale;
        int16_t pattern;
    } cases[] = {
        {600, 6, 5}, {600, 6, 13}, {96, 1, 17}, {300, 3, 18}, {1200, 12, 11}, {50, 1, 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.dpi << " dpi, pattern " << k.pattern);
        // 250 x 230 pixels from (7, 9): several whole enlargements, cut at the right and bottom.
        const int w = 250, h = 230, x0 = 7, y0 = 9;
        TestCanvas c(x0 + w + 3, y0 + h + 3, k.dpi);
        c.Dc().SetKind(kDcPrinter);
        // The division drops fractions: at 600 dpi, 7 pixels are 16.8 twips and become 16. That is
        // why the expected edges are not taken from x0 and y0 but from converting the rounded
        // rectangle back.
        auto twips = [&](int px) { return int32_t(int64_t(px) * 1440 / k.dpi); };
        RECT r{twips(x0), twips(y0), twips(x0 + w), twips(y0 + h)};
        // Exact pixel positions at this resolution.
        POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
        c.Dc().LPtoDP(corners, 2);
        Make(kFg, kBg, k.pattern, 0).FillRect(&c.Dc(), r);
        std::string wrong;
        for (int y = 0; y < c.Image().height(); ++y)
            for (int x = 0; x < c.Image().width(); ++x) {
                bool inside = x >= corners[0].x && x < corners[1].x && y >= corners[0].y && y < corners[1].y;
                // On a printer the cells start at the box's corner, not at the device's origin. At
                // 600 dpi a pixel 13 to the right of the corner is in cell column 13 / 6 = 2. Left
                // of or above the box the values mean nothing, and the next line does not use
                // them.
                int cx = (x - corners[0].x) / k.scale, cy = (y - corners[0].y) / k.scale;
                uint32_t expected = !inside ? kWhite : Bit(k.pattern, cx, cy) ? kBg : kFg;
                if (c.Pixel(x, y) != expected && wrong.size() < 200)
                    wrong += std::to_string(x) + "," + std::to_string(y) + " ";
            }
        EXPECT_EQ(wrong, "");
    }
}

TEST(ShadePrinter, RoundedAndEllipseFillsAreTiledInsideTheShape)
{
    TestCanvas c(200, 200, 600);
    c.Dc().SetKind(kDcPrinter);
    RECT page{0, 0, 200, 200};
    ASSERT_TRUE(c.Dc().SetClipRect(&page));
    // 12 twips to 5 pixels: a box of 10..190 pixels with corners of 40 pixels.
    Make(kFg, kBg, 5, 0).FillRoundRect(&c.Dc(), RECT{24, 24, 456, 456}, 96);
    // 6 x 6 checks from the box's corner: row 15 of cells is row 7 of the pattern.
    EXPECT_EQ(c.Pixel(10, 100), kBg);
    // Counted from the corner at 10, pixel (16, 100) is in column 6 / 6 = 1 and row 90 / 6 = 15,
    // which is pattern row 7, 0xaa, with bit 0: foreground. Pixel (16, 94) is in row 14, pattern
    // row 6, 0x55, with bit 1: background.
    EXPECT_EQ(c.Pixel(16, 100), kFg);
    EXPECT_EQ(c.Pixel(16, 94), kBg);
    EXPECT_EQ(c.Pixel(12, 12), kWhite);
    EXPECT_EQ(c.Pixel(189, 189), kWhite);

    TestCanvas e(200, 200, 600);
    e.Dc().SetKind(kDcPrinter);
    ASSERT_TRUE(e.Dc().SetClipRect(&page));
    Make(kFg, kBg, 10, 0).FillEllipse(&e.Dc(), RECT{10, 10, 190, 190});
    EXPECT_EQ(e.Pixel(100, 100), kFg);
    EXPECT_EQ(e.Pixel(12, 12), kWhite);
    CRgn after, expected;
    ASSERT_TRUE(e.Dc().GetClipRgn(after));
    expected.CreateRectRgn(0, 0, 200, 200);
    EXPECT_TRUE(after.EqualRgn(expected));
}

TEST(ShadePatterns, EnlargementsAreFourByFourCopiesOfTheScaledCell)
{
    SHADEPATTERNS& p = SHADEPATTERNS::Instance();
    // A size is 8 pixels times 4 copies times the scale, for each direction on its own: scales 2
    // and 3 give 64 x 96. A scale of 0 is treated as 1, and pattern 30 as pattern 0.
    struct Case {
        int16_t pattern;
        uint16_t xs, ys;
        int width, height;
    } cases[] = {
        {5, 6, 6, 192, 192}, {5, 1, 1, 32, 32}, {13, 2, 3, 64, 96}, {17, 0, 0, 32, 32}, {30, 1, 1, 32, 32},
    };
    for (const Case& k : cases) {
        CBitmap b = p.GetScaledBitmap(k.pattern, k.xs, k.ys);
        ASSERT_FALSE(b.IsNull());
        EXPECT_TRUE(b.IsMonochrome());
        EXPECT_EQ(b.GetSize(), (SIZE{k.width, k.height}));
        // The one-bit image is converted so that its pixels can be read as colours. White stands
        // for a set bit, which is a background pixel of the fill.
        QImage img = b.Image().convertToFormat(QImage::Format_RGB32);
        int xs = std::max<int>(k.xs, 1), ys = std::max<int>(k.ys, 1);
        int pattern = k.pattern < 20 ? k.pattern : 0;
        int wrong = 0;
        for (int y = 0; y < k.height; ++y)
            for (int x = 0; x < k.width; ++x)
                wrong += ((img.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) != Bit(pattern, x / xs, y / ys);
        EXPECT_EQ(wrong, 0) << k.pattern;
    }
}

TEST(ShadePatterns, CacheKeepsTheFiveMostRecentlyUsedEnlargements)
{
    using Key = SHADEPATTERNS::ScaledKey;
    SHADEPATTERNS& p = SHADEPATTERNS::Instance();
    // Scales no other test asks for, so the cache's contents are known.
    for (uint16_t s = 41; s <= 45; ++s)
        p.GetScaledBitmap(3, s, 1);
    // The keys are listed with the latest use first. Five new keys fill the whole cache, so
    // whatever earlier tests left in it has been pushed out by now.
    EXPECT_EQ(p.CachedKeys(), (std::vector<Key>{{3, 45, 1}, {3, 44, 1}, {3, 43, 1}, {3, 42, 1}, {3, 41, 1}}));

    CBitmap again = p.GetScaledBitmap(3, 43, 1);  // a hit moves to the front
    EXPECT_EQ(p.CachedKeys(), (std::vector<Key>{{3, 43, 1}, {3, 45, 1}, {3, 44, 1}, {3, 42, 1}, {3, 41, 1}}));
    EXPECT_TRUE(again == p.GetScaledBitmap(3, 43, 1));  // the same bitmap, not a new one

    p.GetScaledBitmap(3, 46, 1);  // a sixth pair: the least recently used goes
    // The hit on 43 saved it from being last, so 41 was the oldest and had to go.
    EXPECT_EQ(p.CachedKeys(), (std::vector<Key>{{3, 46, 1}, {3, 43, 1}, {3, 45, 1}, {3, 44, 1}, {3, 42, 1}}));
    // A bitmap the cache let go of is still the caller's to use.
    CBitmap old = p.GetScaledBitmap(3, 42, 1);
    // Five further scales push out every older entry, including 42, which had just been moved to
    // the front. The caller's copy must keep its 42 * 32 by 32 pixels all the same.
    for (uint16_t s = 47; s <= 51; ++s)
        p.GetScaledBitmap(3, s, 1);
    EXPECT_EQ(old.GetSize(), (SIZE{42 * 32, 32}));
    // A pattern out of range is cached as pattern 0.
    p.GetScaledBitmap(99, 52, 1);
    // The number is brought into range before the key is made, so all patterns out of range share
    // one entry per scale instead of using up several places.
    EXPECT_EQ(p.CachedKeys().front(), (Key{0, 52, 1}));
}

TEST(ShadePatterns, PatternBrushesAndTheBrushCacheAreSetUpWithTheFirstShade)
{
    // The shade is constructed before anything else because the brushes used below are set up with
    // the first shade.
    BASICSHADE s;
    CBrush* navy = GetCachedBrush(0x00800000);
    EXPECT_EQ(navy, GetCachedBrush(0x00800000));  // one of the sixteen cached brushes
    // Releasing a cached brush must not destroy it: the cache still holds it, so the pointer can
    // be looked at on the next line.
    ReleaseCachedBrush(navy);
    EXPECT_FALSE(navy->IsNull());

    for (int16_t pattern : {0, 5, 19, 25}) {
        CBrush brush;
        ASSERT_TRUE(SHADEPATTERNS::CreatePatternBrush(brush, pattern));
        EXPECT_TRUE(brush.IsMonoPattern());
        QImage img = brush.Pattern().convertToFormat(QImage::Format_RGB32);
        int p = pattern < 20 ? pattern : 0;
        int wrong = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                wrong += ((img.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) != Bit(p, x, y);
        EXPECT_EQ(wrong, 0) << pattern;
        // A pattern out of range has to lead to the same bits as pattern 0, not just to a brush
        // that looks alike.
        EXPECT_EQ(SHADEPATTERNS::Bits(pattern), SHADEPATTERNS::Bits(int16_t(p)));
    }
}
