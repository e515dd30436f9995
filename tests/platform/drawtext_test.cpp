// Text laid out in a rectangle: line ends, breaks between words, mnemonic prefixes, measuring.
#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "platform/drawing/cdc.h"
#include "platform/drawing/drawtext.h"

namespace {

struct Measured {
    int32_t height;
    RECT rect;
};

// DT_CALCRECT makes DrawText measure without drawing and write the measured size back into r, so
// both the return value and the rectangle can be checked.
Measured Measure(CDC& dc, const std::string& text, int32_t width, unsigned format)
{
    // The origin is off zero to show that sizes are added to it, and the height of 1 means that a
    // correct bottom can come only from the layout.
    RECT r{10, 20, 10 + width, 21};
    const int32_t h = DrawText(&dc, text, &r, format | DT_CALCRECT);
    return {h, r};
}

}  // namespace

TEST(DrawText, BreaksAtLineEndsAndBetweenWords)
{
    CDC dc;
    // An information context is enough for measuring and needs no image to draw on.
    dc.CreateIC(DeviceKind::Display, 96, 96);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    // Expected sizes are taken from the same context, so the cases do not depend on which font it
    // selects.
    const int32_t h = tm.tmHeight;
    const int32_t word = dc.GetTextExtent("word").cx;
    const int32_t two = dc.GetTextExtent("word word").cx;
    struct Case {
        const char* what;
        std::string text;
        int32_t width;
        unsigned format;
        int lines;
        int32_t widest;
    };
    // A width of two - 1 is one unit too narrow for "word word", which forces the break at the
    // space. CR LF counts as one line end, so the four words with three different ends make 4
    // lines.
    const Case cases[] = {
        {"one line", "word word", 1000, DT_WORDBREAK, 1, two},
        {"two words on two lines", "word word", two - 1, DT_WORDBREAK, 2, word},
        {"spaces at a break are not measured", "word    word", two - 1, DT_WORDBREAK, 2, word},
        {"without word breaks one line", "word word", word, 0, 1, two},
        {"CR LF, LF and CR end lines", "word\r\nword\nword\rword", 1000, DT_WORDBREAK, 4, word},
        {"an empty line between", "word\n\nword", 1000, DT_WORDBREAK, 3, word},
        {"a word wider than the box keeps its line", "wordwordword word", word, DT_WORDBREAK, 2,
         dc.GetTextExtent("wordwordword").cx},
        {"a prefix is not measured", "&word", 1000, DT_WORDBREAK, 1, word},
        {"a doubled prefix is one ampersand", "a&&b", 1000, DT_WORDBREAK, 1, dc.GetTextExtent("a&b").cx},
        {"without prefixes the ampersand stays", "&word", 1000, DT_NOPREFIX, 1, dc.GetTextExtent("&word").cx},
        {"a last ampersand goes", "word&", 1000, 0, 1, word},
        {"nothing at all", "", 1000, DT_WORDBREAK, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Measured m = Measure(dc, c.text, c.width, c.format);
        // The returned height and the rectangle must agree: 3 lines give 3 * h and a bottom of 20
        // + 3 * h. Empty text gives 0 and shrinks the rectangle to its top left corner.
        EXPECT_EQ(m.height, c.lines * h);
        EXPECT_EQ(m.rect.bottom, 20 + c.lines * h);
        EXPECT_EQ(m.rect.right, 10 + c.widest);
        EXPECT_EQ(m.rect.left, 10);
    }
}

TEST(DrawText, DrawsInsideItsRectangleAndUnderlinesThePrefixed)
{
    QImage image(200, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        CDC dc(&image);
        // A transparent background leaves the white fill alone, so changed pixels come from the
        // text and its underline.
        dc.SetBkMode(TRANSPARENT);
        RECT box{10, 10, 60, 30};
        // The text needs far more than the 50 units of width, so it wraps downwards and tests the
        // bottom edge as well as the right one.
        DrawText(&dc, "&Wide words that run far past the box", &box, DT_WORDBREAK);
    }
    bool inside = false;
    bool outside = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Anything but pure white counts as ink, so the faint edge pixels of smoothed glyphs
            // are held to the box too.
            if (image.pixel(x, y) == qRgb(255, 255, 255))
                continue;
            (x >= 10 && x < 60 && y >= 10 && y < 30 ? inside : outside) = true;
        }
    // Without this check a call that drew nothing would pass the one for the outside.
    EXPECT_TRUE(inside);
    EXPECT_FALSE(outside);

    // The underline: a row below the first letter's baseline in the text colour.
    QImage plain(200, 60, QImage::Format_RGB32);
    plain.fill(Qt::white);
    {
        CDC dc(&plain);
        dc.SetBkMode(TRANSPARENT);
        RECT box{10, 10, 190, 50};
        DrawText(&dc, "Wide", &box, DT_WORDBREAK);
    }
    QImage marked(200, 60, QImage::Format_RGB32);
    marked.fill(Qt::white);
    {
        CDC dc(&marked);
        dc.SetBkMode(TRANSPARENT);
        RECT box{10, 10, 190, 50};
        DrawText(&dc, "&Wide", &box, DT_WORDBREAK);
    }
    // Both calls use the same box, format and letters, so the prefix is what makes the images
    // differ.
    EXPECT_NE(plain, marked);
}
