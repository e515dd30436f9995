// Fills made of many rectangles at once: a list fill covers what the rectangles filled one at a
// time cover, under any mapping; figures built of row spans paint each of their pixels once.
#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "platform/drawing/cdc.h"
#include "platform/drawing/crgn.h"
#include "platform/drawing/gdidefs.h"
#include "platform/drawing/gdiobjects.h"

namespace {

QImage White(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// A case maps x to (x - windowOrg) * viewportExt / windowExt + viewportOrg. "shifted" takes x = 3
// to 3 + 3 + 2 = 8; "shrunk" gives 3 pixels to 7 units across, so the one-unit gaps between cells
// become narrower than half a pixel.
struct MappingCase {
    const char* name;
    int mode;
    POINT windowOrg;
    SIZE windowExt;
    POINT viewportOrg;
    SIZE viewportExt;
};

// GDI takes extents only in the isotropic and anisotropic modes, so the mode is set first, and the
// text and twips cases can leave their extents zero.
void Prepare(CDC& dc, const MappingCase& m)
{
    dc.SetMapMode(m.mode);
    dc.SetWindowExt(m.windowExt);
    dc.SetViewportExt(m.viewportExt);
    dc.SetWindowOrg(m.windowOrg);
    dc.SetViewportOrg(m.viewportOrg);
}

// Cells of strips across and along, touching and apart, with empty, reversed and far-off ones.
std::vector<RECT> Cells()
{
    std::vector<RECT> cells;
    // Three units wide at a step of four, these cells stay one unit apart: 3 to 6, then 7 to 10.
    for (int32_t x = 3; x < 90; x += 4)
        cells.push_back(RECT{x, 10, x + 3, 13});
    // Height and step are both 3, so each cell's bottom edge is the next one's top: 5 to 8, then 8
    // to 11.
    for (int32_t y = 5; y < 70; y += 3)
        cells.push_back(RECT{40, y, 44, y + 3});
    cells.push_back(RECT{50, 50, 50, 60});
    cells.push_back(RECT{70, 60, 60, 50});
    cells.push_back(RECT{-5, 20, 7, 25});
    cells.push_back(RECT{2000000000, 0, INT32_MAX, 10});
    // The width of this one, 2^32 - 1, does not fit in 32 bits, so edges have to be scaled and
    // clipped without subtracting them as int32_t.
    cells.push_back(RECT{INT32_MIN, 30, INT32_MAX, 31});
    for (int32_t x = 10; x < 60; x += 7)
        cells.push_back(RECT{x, 40 + x / 10, x + 5, 44 + x / 10});
    return cells;
}

}  // namespace

TEST(CdcFillList, CoversWhatTheRectanglesOneByOneCover)
{
    const MappingCase mappings[] = {
        {"text", MM_TEXT, {}, {}, {}, {}},
        {"shifted", MM_TEXT, {-3, 4}, {}, {2, -1}, {}},
        {"shrunk", MM_ANISOTROPIC, {5, -2}, {7, 3}, {1, 2}, {3, 2}},
        {"grown", MM_ANISOTROPIC, {0, 0}, {2, 3}, {-4, 1}, {3, 5}},
        {"flipped", MM_ANISOTROPIC, {0, 0}, {1, 1}, {95, 79}, {-1, -1}},
        {"twips", MM_TWIPS, {0, 0}, {}, {0, 80}, {}},
    };
    const std::vector<RECT> cells = Cells();
    for (const MappingCase& m : mappings) {
        // A hatched brush also shows whether the pattern stays aligned when many rectangles are
        // filled in one call.
        for (bool hatched : {false, true}) {
            const CBrush brush = hatched ? CBrush(HS_DIAGCROSS, RGB(200, 0, 40)) : CBrush(RGB(10, 20, 230));
            QImage single = White(96, 80), listed = White(96, 80);
            {
                // The scope destroys the DC before the two images are compared.
                CDC dc(&single, 96, 96);
                Prepare(dc, m);
                for (const RECT& r : cells)
                    dc.FillRect(r, brush);
            }
            {
                CDC dc(&listed, 96, 96);
                Prepare(dc, m);
                dc.FillRectList(cells, brush);
                // Nothing at all is nothing drawn.
                dc.FillRectList({}, brush);
            }
            EXPECT_EQ(listed, single) << m.name << (hatched ? ", hatched" : ", solid");
        }
    }
}

TEST(CdcFillList, FiguresPaintEachPixelOnce)
{
    // Inverting paints a pixel back white when it is painted twice: every pixel of the figure
    // must come out inverted once, and none outside it.
    const POINT comb[] = {{2, 2}, {58, 2}, {58, 40}, {50, 40}, {50, 10}, {42, 10}, {42, 40}, {34, 40}, {34, 10},
                          {26, 10}, {26, 40}, {18, 40}, {18, 10}, {10, 10}, {10, 40}, {2, 40}};
    const POINT zigzag[] = {{2, 44}, {20, 58}, {38, 44}, {56, 58}, {56, 62}, {38, 50}, {20, 62}, {2, 50}};
    // The five points are joined as a pentagram whose middle is wound twice: ALTERNATE leaves it
    // white, WINDING inverts it.
    const POINT star[] = {{30, 1}, {48, 58}, {2, 22}, {58, 22}, {12, 58}};
    struct Case {
        const char* name;
        int kind;  // 0 round rectangle, 1 ellipse, 2 polygon
        RECT box;
        const POINT* points;
        int count;
        int fillMode;
    } cases[] = {
        {"round rectangle", 0, {3, 5, 55, 60}, nullptr, 0, ALTERNATE},
        {"flat round rectangle", 0, {1, 20, 59, 26}, nullptr, 0, ALTERNATE},
        {"ellipse", 1, {4, 2, 57, 61}, nullptr, 0, ALTERNATE},
        {"comb", 2, {}, comb, 16, WINDING},
        {"zigzag", 2, {}, zigzag, 8, ALTERNATE},
        {"star, even-odd", 2, {}, star, 5, ALTERNATE},
        {"star, winding", 2, {}, star, 5, WINDING},
    };
    for (const Case& c : cases) {
        QImage image = White(60, 64);
        CRgn region;
        {
            CDC dc(&image, 96, 96);
            // R2_NOT ignores the brush and pen colours and inverts what is there: white turns to
            // 0, and a second pass would turn it back.
            dc.SetROP2(R2_NOT);
            dc.SelectObject(CBrush(RGB(0, 0, 0)));
            dc.SetPolyFillMode(c.fillMode);
            if (c.kind == 2) {
                // The region has no outline, so the polygon is drawn without a pen. The other two
                // kinds keep the DC's default pen, so their outline and fill together must touch a
                // pixel just once.
                dc.SelectStockObject(NULL_PEN);
                dc.Polygon(c.points, c.count);
                region.CreatePolygonRgn(c.points, c.count, c.fillMode);
            } else if (c.kind == 1) {
                dc.Ellipse(c.box);
                region.CreateEllipticRgnIndirect(c.box);
            } else {
                dc.RoundRect(c.box.left, c.box.top, c.box.right, c.box.bottom, 18, 14);
                region.CreateRoundRectRgn(c.box.left, c.box.top, c.box.right, c.box.bottom, 18, 14);
            }
        }
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ASSERT_EQ(image.pixel(x, y) & 0xFFFFFF, region.PtInRegion(x, y) ? 0u : 0xFFFFFFu)
                    << c.name << " at " << x << "," << y;
    }
}
