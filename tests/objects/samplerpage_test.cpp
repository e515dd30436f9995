// A page with one of each drawn object and attribute, drawn through the object list and
// compared with a golden image. Regenerate on purpose with
//   PELMO_UPDATE_GOLDEN=1 build-asan/tests/pelmo-tests-objects --gtest_filter='SamplerPage.*'
#include <gtest/gtest.h>

#include "document/fobjlist.h"
#include "formbuilder.h"
#include "support/goldenimage.h"
#include "support/testcanvas.h"

using namespace sampleforms;

namespace {

void BuildSampler(FOBJLIST& list)
{
    FORMBUILDER b(list, 1);
    // Borders of every style, single and double, square and rounded.
    for (int style = 0; style <= 5; ++style) {
        int32_t x = 200 + style * 1300;
        b.Box(RECT{x, 200, x + 1100, 900}, Frame{uint8_t(style), 30, 1, 0x000000});
        b.Box(RECT{x, 1100, x + 1100, 1800}, Frame{uint8_t(style), 45, 2, 0x800000, style % 2 == 1});
    }
    // Shades: solid colours and patterns, with shadows behind square and rounded boxes.
    for (int p = 0; p < 6; ++p) {
        int32_t x = 200 + p * 1300;
        b.Box(RECT{x, 2100, x + 1100, 2800}, Frame{1, 15, 1, 0}, Fill{false, 0xFFFFFF, 0x0000C0, int16_t(p * 3 + 1)});
    }
    b.Box(RECT{200, 3100, 2400, 4000}, Frame{1, 20, 1, 0}, Fill{false, 0xA0E0FF}, Shadow{90, 90, 0x606060});
    b.Box(RECT{2800, 3100, 5000, 4000}, Frame{1, 20, 1, 0x008000, true}, Fill{false, 0xC0FFC0}, Shadow{90, 90, 0x606060});
    b.Ellipse(RECT{5400, 3100, 7800, 4000}, Frame{1, 30, 1, 0x000080}, Fill{false, 0xFFE0E0}, Shadow{60, 60, 0x808080});
    // Lines: thin and thick, straight and slanted.
    b.Rule(200, 4300, 7800, 4300, Frame{1, 15, 1, 0});
    b.Rule(200, 4500, 7800, 4500, Frame{1, 60, 1, 0});
    b.Rule(200, 4700, 7800, 4700, Frame{2, 30, 1, 0x0000FF});
    b.Rule(8000, 200, 8000, 4800, Frame{1, 45, 2, 0});
    b.Line(POINT{200, 4900}, POINT{3800, 5600}, Frame{1, 15, 1, 0});
    b.Line(POINT{4200, 5600}, POINT{7800, 4900}, Frame{1, 60, 1, 0x800080});
    // A group of a rounded box, an ellipse and a rule.
    FORMOBJ* panel = b.Box(RECT{200, 5800, 3000, 6600}, Frame{1, 20, 1, 0, true}, Fill{false, 0xF0F0F0});
    FORMOBJ* mark = b.Ellipse(RECT{300, 5900, 900, 6500}, Frame{1, 20, 1, 0}, Fill{false, 0x80FFFF});
    FORMOBJ* rule = b.Rule(1000, 6300, 2900, 6300, Frame{1, 20, 1, 0});
    b.Group({panel, mark, rule});
}

}  // namespace

TEST(SamplerPage, DrawsAsTheGoldenImage)
{
    FOBJLIST list;
    BuildSampler(list);
    TestCanvas canvas(560, 460, 96);
    ASSERT_TRUE(list.DrawPage(&canvas.Dc(), 1));
    EXPECT_TRUE(golden::Matches(canvas.Image(), "sampler.png"));
}
