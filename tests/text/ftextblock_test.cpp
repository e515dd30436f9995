// The text block and its layout driver: what is laid out and painted within the rectangle,
// fixed line heights, empty texts, link areas, rotation. Widths and heights come from a table;
// the painting tests draw the real faces at those widths.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

#include "document/dc/fdrawctx.h"
#include "document/dc/viewdc.h"
#include "support/testcanvas.h"
#include "text/formatcode.h"
#include "text/ftextblock.h"
#include "text/textbuffer.h"
#include "text/textline.h"

namespace {

// Bytes below 32 are 0 wide, a space 50, any other byte 100, scaled by size / 240; ascent is
// 4/5 and descent 1/5 of the size.
class FlatMeasure : public TextMeasure {
public:
    const uint16_t* PrinterWidths(const FDRAWCTX&, const FCHARFMT& f, uint16_t) override { return Table(f); }
    const uint16_t* DeviceWidths(const FDRAWCTX&, const FCHARFMT& f, uint16_t) override { return Table(f); }
    FONTHEIGHTS Heights(const FDRAWCTX&, const FCHARFMT& f, uint16_t) override
    {
        return FONTHEIGHTS{f.size, f.size * 4 / 5, f.size / 5};
    }

private:
    const uint16_t* Table(const FCHARFMT& f)
    {
        auto [it, added] = m_tables.try_emplace(f.size);
        if (added)
            for (int c = 0; c < 256; ++c)
                it->second[size_t(c)] = uint16_t((c < 32 ? 0 : c == 32 ? 50 : 100) * f.size / 240);
        return it->second.data();
    }
    std::map<uint16_t, std::array<uint16_t, 256>> m_tables;
};

std::string Code(uint8_t letter, int16_t value)
{
    return EncodeFormatCode(letter, value);
}

class BlockTest : public ::testing::Test {
protected:
    void SetUp() override { SetTextMeasure(&m_measure); }
    void TearDown() override { SetTextMeasure(nullptr); }

    FlatMeasure m_measure;
    FDRAWCTX m_ctx;  // measures only
};

int InkInRows(TestCanvas& canvas, int fromRow, int toRow)
{
    int n = 0;
    for (int y = fromRow; y < toRow; ++y)
        for (int x = 0; x < canvas.Image().width(); ++x)
            if (canvas.Pixel(x, y) != 0xFFFFFF)
                ++n;
    return n;
}

}  // namespace

TEST_F(BlockTest, LaysOutTheLinesWhoseBaselinesFit)
{
    // Four lines of 240 (baselines 192, 432, 672, 912) in 500 twips' width.
    struct Case {
        int16_t height;
        uint16_t inset;
        int16_t bottom;
    };
    const Case cases[] = {
        {600, 0, 720},    // the third line's baseline lies below: its bottom is the answer
        {600, 100, 720},  // visible bottom 500
        {600, 200, 480},  // visible bottom 400
        {10, 0, 480},     // the first line always counts, the second is where it stops
        {0, 0, 480},
        {2000, 0, 960},  // everything fits: the text's height
        {912, 0, 960},
    };
    for (const Case& c : cases) {
        FTEXTBLOCK block(FCHARFMT{}, 0, 500, c.height, 0);
        ASSERT_TRUE(block.LoadText("aaaa bbbb cccc dddd"));
        block.SetBottomInset(c.inset);
        EXPECT_EQ(block.Layout(&m_ctx, nullptr, false), c.bottom) << c.height << " " << c.inset;
        block.FreeText();
    }
}

TEST_F(BlockTest, PaintsOnlyWhatItLaysOut)
{
    FCHARFMT format;
    format.size = 480;  // lines of 480 twips: 32 rows each
    FTEXTBLOCK block(format, 0, 1000, 1200, 0);
    ASSERT_TRUE(block.LoadText("HHHH HHHH HHHH HHHH"));
    TestCanvas canvas(200, 160);
    FDRAWCTX ctx(canvas.Dc(), 0, 0, 0, RECT{});
    EXPECT_EQ(block.Layout(&ctx, nullptr, true), 1440);
    EXPECT_GT(InkInRows(canvas, 0, 32), 0);
    EXPECT_GT(InkInRows(canvas, 32, 64), 0);
    EXPECT_EQ(InkInRows(canvas, 64, 160), 0);
    block.FreeText();
}

TEST_F(BlockTest, AFixedLineHeightBelowTheFontMovesTheTextDown)
{
    FCHARFMT format;
    format.size = 480;  // natural lines of 480
    struct Case {
        uint16_t lineHeight;
        uint16_t firstTop;
        int16_t bottom;
    };
    for (const Case& c : {Case{300, 180, 780}, Case{480, 0, 960}, Case{600, 0, 1200}, Case{0, 480, 480}}) {
        FTEXTBLOCK block(format, 0, 5000, 5000, 0);
        ASSERT_TRUE(block.LoadText("aa\nbb"));
        block.SetLineHeight(c.lineHeight);
        EXPECT_EQ(block.Layout(&m_ctx, nullptr, false), c.bottom) << c.lineHeight;
        EXPECT_EQ(block.GetFirstLineTop(), c.firstTop) << c.lineHeight;
        block.FreeText();
    }
}

TEST_F(BlockTest, EmptyAndMissingTexts)
{
    FTEXTBLOCK empty(FCHARFMT{}, 0, 1000, 1000, 0);
    ASSERT_TRUE(empty.LoadText(nullptr));
    ASSERT_NE(empty.GetText(), nullptr);
    EXPECT_TRUE(empty.GetStart() == empty.GetEnd());
    EXPECT_EQ(empty.Layout(&m_ctx, nullptr, false), 240);

    FTEXTBLOCK none(FCHARFMT{}, 0, 1000, 1000, 0);
    EXPECT_FALSE(none.GetStart().IsSet());
    EXPECT_EQ(none.Layout(&m_ctx, nullptr, false), 240);
}

TEST_F(BlockTest, LoadsWhatCanBeReadOfABrokenText)
{
    struct Case {
        std::string stored;
        std::string loaded;
    };
    const Case cases[] = {
        {"abc\x1B", "abc"},
        {"ab\x1B" "B", "abB"},
        {"a" + Code('B', 1) + "b", "a" + Code('B', 1) + "b"},
        {"a\x1BZ\x01\x01\x1B" "b", "a\x1BZ\x01\x01\x1B" "b"},  // an unknown letter is kept
        {"\x1B\x1B\x1B", ""},
    };
    for (const Case& c : cases) {
        FTEXTBLOCK block(FCHARFMT{}, 4, 300, 1000, 0);
        ASSERT_TRUE(block.LoadText(c.stored.c_str()));
        EXPECT_EQ(block.GetText()->GetText(), c.loaded);
        EXPECT_GT(block.Layout(&m_ctx, nullptr, false), 0);
    }
}

TEST_F(BlockTest, AccessorsKeepTheirValues)
{
    FCHARFMT format;
    format.bold = 1;
    FTEXTBLOCK block(format, 3, -20, 700, 3650);
    EXPECT_EQ(block.GetRect().right, 0);  // a negative width counts as 0
    EXPECT_EQ(block.GetRect().bottom, 700);
    EXPECT_EQ(block.GetRotation(), 50);
    EXPECT_EQ(block.SetAlignment(4), 3);
    EXPECT_EQ(block.GetAlignment(), 4);
    block.SetRect(RECT{100, 0, 900, 500});
    EXPECT_EQ(block.GetWrapSize().cx, 800);
    EXPECT_EQ(block.GetWrapSize().cy, 0);
    block.SetBottomInset(50);
    EXPECT_EQ(block.GetVisibleBottom(), 450);
    FCHARFMT cursor = FCHARFMT::Unchanged();
    cursor.italic = 1;
    const FCHARFMT resolved = block.ResolveFormat(cursor);
    EXPECT_EQ(resolved.bold, 1);
    EXPECT_EQ(resolved.italic, 1);
}

TEST_F(BlockTest, CollectsOneAreaPerLink)
{
    // "see " (350) does not leave room for "aaaa" in 500: the link begins on line 2, fills
    // lines 3 and 4 and ends inside line 5.
    const std::string text = "see " + Code('U', 4) + "aaaa bbbb cccc dddd" + Code('U', 0) + " end";
    FTEXTBLOCK block(FCHARFMT{}, 0, 500, 100, 0);
    ASSERT_TRUE(block.LoadText(text.c_str()));
    HLINKAREA areas[4];
    ASSERT_EQ(block.CollectLinkAreas(areas, 4, &m_ctx), 1);
    EXPECT_EQ(areas[0].m_first, (RECT{0, 240, 450, 480}));
    EXPECT_EQ(areas[0].m_middle, (RECT{0, 480, 500, 960}));
    EXPECT_EQ(areas[0].m_last, (RECT{0, 960, 400, 1200}));
    EXPECT_TRUE(areas[0].PtInArea(POINT{499, 700}));
    EXPECT_FALSE(areas[0].PtInArea(POINT{450, 1000}));
    block.FreeText();

    // Within one line, right-aligned; and one that runs to the text's end.
    FTEXTBLOCK inLine(FCHARFMT{}, 1, 1000, 100, 0);
    const std::string two = "x " + Code('U', 4) + "ab" + Code('U', 0) + " y " + Code('U', 4) + "zz";
    ASSERT_TRUE(inLine.LoadText(two.c_str()));
    ASSERT_EQ(inLine.CollectLinkAreas(areas, 4, &m_ctx), 2);
    // 750 wide in 1000 (the line-end space does not count): offset 250. The last link takes
    // the line-end space.
    EXPECT_EQ(areas[0].m_first, (RECT{400, 0, 600, 240}));
    EXPECT_TRUE(areas[0].m_last == RECT{});
    EXPECT_EQ(areas[1].m_first, (RECT{800, 0, 1050, 240}));
    inLine.FreeText();
}

TEST_F(BlockTest, StopsCollectingAtTheCapacity)
{
    std::string text;
    for (int i = 0; i < 25; ++i)
        text += Code('U', 4) + "l" + Code('U', 0) + " ";
    FTEXTBLOCK block(FCHARFMT{}, 0, 600, 100, 0);
    ASSERT_TRUE(block.LoadText(text.c_str()));
    HLINKAREA areas[30];
    EXPECT_EQ(block.CollectLinkAreas(areas, 20, &m_ctx), 20);
    EXPECT_EQ(block.CollectLinkAreas(areas, 30, &m_ctx), 25);
    EXPECT_EQ(block.CollectLinkAreas(areas, 0, &m_ctx), 0);
    EXPECT_EQ(block.CollectLinkAreas(nullptr, 5, &m_ctx), 0);
    block.FreeText();
}

TEST_F(BlockTest, DrawsTurnedAboutItsCentre)
{
    // A line of 800 x 240 at the top left of a 2000 x 400 block (its glyphs reach a little
    // further). A quarter turn about the centre (1000, 200) takes (x, y) to (y + 800, 1200 - x):
    // the ink lies within columns 48 to 76 and rows 16 to 84.
    auto draw = [](uint16_t rotation, TestCanvas& canvas) {
        FTEXTBLOCK block(FCHARFMT{}, 0, 2000, 400, rotation);
        EXPECT_TRUE(block.LoadText("HHHHHHHH"));
        EXPECT_TRUE(block.DrawOnDC(&canvas.Device(), 0, 0, kDcScreen, 0, 991, 100, 100, 100, 100));
        block.FreeText();
    };
    auto inkIn = [](TestCanvas& canvas, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (canvas.Pixel(x, y) != 0xFFFFFF)
                    ++n;
        return n;
    };
    TestCanvas turned(160, 100);
    draw(900, turned);
    const int inside = inkIn(turned, 48, 16, 76, 84);
    EXPECT_GT(inside, 50);
    EXPECT_EQ(turned.InkCount(), inside);

    TestCanvas straight(160, 100);
    draw(0, straight);
    EXPECT_GT(inkIn(straight, 0, 0, 60, 17), 50);
    EXPECT_EQ(inkIn(straight, 48, 16, 76, 84), 0);

    FTEXTBLOCK block(FCHARFMT{}, 0, 2000, 400, 0);
    EXPECT_FALSE(block.DrawOnDC(nullptr, 0, 0, kDcScreen, 0, 991, 100, 100, 100, 100));
}
