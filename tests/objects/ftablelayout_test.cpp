// The table's geometry: layout in a new rectangle, the line segments, the bounding rectangle,
// the hit test and the cell under a point.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "document/border.h"
#include "document/dc/viewdc.h"
#include "objects/fbdry.h"
#include "objects/fcell.h"
#include "objects/fheader.h"
#include "objects/ftable.h"
#include "support/tablefixture.h"
#include "support/testcanvas.h"

namespace {

std::vector<int> Widths(const FTABLE& table)
{
    std::vector<int> widths;
    for (int c = 0; c < table.GetColumnCount(); ++c)
        widths.push_back(table.GetX(c + 1) - table.GetX(c));
    return widths;
}

void SetWidth(FBDRY* line, uint16_t width)
{
    BORDER border;
    border.SetWidth(width);
    line->SetBorder(&border);
}

RECT RectOf(FORMOBJ* o)
{
    RECT r;
    o->GetRect(&r);
    return r;
}

}  // namespace

// Columns are scaled to the new width, and one that falls below 144 is raised to it at the cost of
// the others. {0, 4000, 4200} in 2100 scales to 2000 and 100; the second becomes 144, and the
// missing 44 come off the first, leaving 1956. With two wide columns the 44 are shared, so 1000
// and 1000 become 978 each.
TEST(TableLayout, ColumnsScaleAndKeepTheirMinimum)
{
    struct Case {
        const char* what;
        std::vector<int16_t> x;
        int32_t left, right;
        std::vector<int> widths;
    };
    // Four columns in 400 would get 100 each, so all stay at 144 and the grid ends at 576, past
    // the rectangle. A table of no width has nothing to scale: its columns start from the minimum
    // and the last takes what is left, 1000 - 144 = 856.
    const Case cases[] = {
        {"double width doubles every column", {100, 1100, 1600, 3100}, 100, 6100, {2000, 1000, 3000}},
        {"moved without resizing", {100, 1100, 1600, 3100}, 1100, 4100, {1000, 500, 1500}},
        {"four columns of 1440 shrunk to 400", {0, 1440, 2880, 4320, 5760}, 0, 400, {144, 144, 144, 144}},
        {"the excess comes from the wider column", {0, 4000, 4200}, 0, 2100, {1956, 144}},
        {"in proportion to the width above the minimum", {0, 2000, 4000, 4200}, 0, 2100, {978, 978, 144}},
        {"a table of no width", {500, 500, 500}, 0, 1000, {144, 856}},
        {"to no width", {0, 1000, 2000}, 300, 300, {144, 144}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<FTABLE> table = MakeTable({c.x, {0, 300}});
        table->SetRect(c.left, 0, c.right, 300);
        EXPECT_EQ(table->GetX(0), c.left);
        EXPECT_EQ(Widths(*table), c.widths);
        // The rectangle asked for is kept even when the grid grew beyond it.
        EXPECT_EQ(RectOf(table.get()), (RECT{c.left, 0, c.right, 300}));
    }
}

TEST(TableLayout, RowsScaleAndATableOfNoHeightGetsItsMinimum)
{
    // All four row lines start at 700, so the three rows have no height to scale. The first two
    // get the minimum of 144 and the last runs to the bottom edge, 900 - 288 = 612.
    std::unique_ptr<FTABLE> table = MakeTable({{0, 1000}, {700, 700, 700, 700}});
    table->SetRect(0, 0, 1000, 900);
    EXPECT_EQ(table->GetY(0), 0);
    EXPECT_EQ(table->GetY(1), 144);
    EXPECT_EQ(table->GetY(2), 288);
    EXPECT_EQ(table->GetY(3), 900);
}

TEST(TableLayout, MovingMovesEveryPartAndTheStrips)
{
    // The last two numbers are the top of the column-header strip and the left edge of the
    // row-header strip.
    std::unique_ptr<FTABLE> table = MakeTable({{1000, 2000, 3000}, {2000, 2300, 2600}, true, true, 1600, 400});
    const RECT cell = RectOf(table->GetCell(1, 1));
    const RECT column = RectOf(table->GetColumnHeader(1));
    const RECT row = RectOf(table->GetRowHeader(0));
    RECT left;
    table->GetRowHeaderLeftLine()->GetRect(&left);
    // The size stays 2000 by 600, so nothing is scaled and each part shifts by the same +500 and
    // -300.
    table->SetRect(1500, 1700, 3500, 2300);
    auto moved = [](RECT r) { return RECT{r.left + 500, r.top - 300, r.right + 500, r.bottom - 300}; };
    EXPECT_EQ(RectOf(table->GetCell(1, 1)), moved(cell));
    EXPECT_EQ(RectOf(table->GetColumnHeader(1)), moved(column));
    EXPECT_EQ(RectOf(table->GetRowHeader(0)), moved(row));
    RECT line;
    table->GetRowHeaderLeftLine()->GetRect(&line);
    EXPECT_EQ(line, moved(left));
    table->GetColumnHeaderTopLine()->GetRect(&line);
    // The strip's top line moves from 1600 to 1300 and spans the columns only, from 1500 to 3500,
    // not the row-header strip.
    EXPECT_EQ(line, (RECT{1500, 1300, 3500, 1300}));
}

TEST(TableLayout, AHeaderStripKeepsItsMinimumWidth)
{
    // The strip is 100 twips wide: the grid moves right to leave it 144.
    std::unique_ptr<FTABLE> table = MakeTable({{1000, 2000, 3000}, {2000, 2300}, false, true, 0, 900});
    // This is the rectangle the grid was built on, so the shift of x[0] comes from the strip's
    // minimum alone. The strip's left edge stays at 900 and the first grid line gives way, from
    // 1000 to 1044.
    table->SetRect(1000, 2000, 3000, 2300);
    EXPECT_EQ(table->GetX(0), 900 + 144);
    EXPECT_EQ(RectOf(table->GetRowHeader(0)), (RECT{900, 2000, 1044, 2300}));
}

TEST(TableLayout, LinesMeetAtTheInnerEdgesOfTheLinesTheyCross)
{
    TestCanvas canvas(200, 200);
    VIEWDC* dc = &canvas.Dc();
    std::unique_ptr<FTABLE> table = MakeTable({{Tw(20), Tw(80), Tw(140)}, {Tw(20), Tw(60), Tw(100)}});
    // 60 twips are 4 pixels at 15 twips a pixel, enough for a line to reach out on both sides of
    // its position.
    SetWidth(table->GetHorizontalLine(0), 60);
    SetWidth(table->GetHorizontalLine(2), 60);
    SetWidth(table->GetVerticalLine(0), 60);
    SetWidth(table->GetVerticalLine(2), 60);
    RECT inner, outer, middle;
    table->GetLineSegment(&inner, dc, table->GetVerticalLine(1));
    table->GetLineSegment(&outer, dc, table->GetVerticalLine(0));
    table->GetLineSegment(&middle, dc, table->GetHorizontalLine(1));
    FBDRY* h0 = table->GetHorizontalLine(0);
    FBDRY* h2 = table->GetHorizontalLine(2);
    // An inner line stops at the near edges of the outer lines it meets, while an outer line runs
    // on to their far edges, so the corners of the frame are filled.
    EXPECT_EQ(inner.top, h0->GetOuterBottom(dc));
    EXPECT_EQ(inner.bottom, h2->GetOuterTop(dc));
    EXPECT_EQ(outer.top, h0->GetOuterTop(dc));
    EXPECT_EQ(outer.bottom, h2->GetOuterBottom(dc));
    EXPECT_EQ(middle.left, table->GetVerticalLine(0)->GetOuterRight(dc));
    EXPECT_EQ(middle.right, table->GetVerticalLine(2)->GetOuterLeft(dc));
    // The segment has no thickness of its own: left and right are both the position of the line.
    EXPECT_EQ(inner.left, Tw(80));
    EXPECT_EQ(inner.right, Tw(80));
    // The outer lines must really straddle their position. If both edges fell on it, the checks
    // above could not tell an inner end from an outer one.
    EXPECT_LT(h0->GetOuterTop(dc), Tw(20));
    EXPECT_GT(h0->GetOuterBottom(dc), Tw(20));
}

TEST(TableLayout, TheBoundingRectangleTakesInTheStrips)
{
    TestCanvas canvas(200, 200);
    VIEWDC* dc = &canvas.Dc();
    std::unique_ptr<FTABLE> plain = MakeTable({{Tw(40), Tw(100)}, {Tw(40), Tw(80)}});
    std::unique_ptr<FTABLE> both = MakeTable({{Tw(40), Tw(100)}, {Tw(40), Tw(80)}, true, true, Tw(20), Tw(10)});
    RECT a, b;
    plain->GetBoundingRect(&a, dc);
    both->GetBoundingRect(&b, dc);
    // Without strips the bounds are the outer edges of the outermost grid lines; strips push out
    // the left and top sides only.
    EXPECT_EQ(a.left, plain->GetVerticalLine(0)->GetOuterLeft(dc));
    EXPECT_EQ(a.bottom, plain->GetHorizontalLine(1)->GetOuterBottom(dc));
    EXPECT_EQ(b.left, both->GetRowHeaderLeftLine()->GetOuterLeft(dc));
    EXPECT_EQ(b.top, both->GetColumnHeaderTopLine()->GetOuterTop(dc));
    EXPECT_EQ(b.right, a.right);
    EXPECT_EQ(b.bottom, a.bottom);
    // The strip lines may have a width, so the bounds can reach past their positions but must not
    // fall short of them.
    EXPECT_LE(b.left, Tw(10));
    EXPECT_LE(b.top, Tw(20));
}

TEST(TableLayout, HitsAndFillTargets)
{
    TestCanvas canvas(400, 300);
    VIEWDC* dc = &canvas.Dc();
    std::unique_ptr<FTABLE> table =
        MakeTable({{Tw(100), Tw(200), Tw(300)}, {Tw(100), Tw(150), Tw(200)}, true, true, Tw(70), Tw(40)});
    SetWidth(table->GetVerticalLine(2), 60);  // 4 pixels, two of them right of x[C]
    // The hit test and the fill target take pixels, while the table is laid out in twips, hence
    // the division by 15.
    const int32_t outerRight = table->GetVerticalLine(2)->GetOuterRight(dc) / 15;
    // Past 301, the pixel before the edge is still right of x[C] = 300, so that case lands on the
    // line and not inside the cell.
    ASSERT_GT(outerRight, 301);
    struct Case {
        const char* what;
        int32_t x, y;
        bool hit;
        FCELL* target;
    };
    // The right edge itself is outside, and a point on the last line's outer half goes to the last
    // column. Header strips count as a hit but give no cell to fill. The corner where the strips
    // would cross, x 40 to 100 and y 70 to 100, belongs to neither.
    const Case cases[] = {
        {"inside the first cell", 150, 125, true, table->GetCell(0, 0)},
        {"inside the last cell", 250, 175, true, table->GetCell(1, 1)},
        {"on the outer edge of the grid", outerRight, 125, false, nullptr},
        {"one unit inside it, right of x[C]", outerRight - 1, 125, true, table->GetCell(1, 0)},
        {"in the column-header strip", 150, 85, true, nullptr},
        {"in the row-header strip", 60, 125, true, nullptr},
        {"in the empty corner", 60, 85, false, nullptr},
        {"right of the table", 350, 125, false, nullptr},
        {"above the strips", 150, 20, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(table->HitTest(dc, c.x, c.y), c.hit);
        EXPECT_EQ(table->FindFillTarget(dc, c.x, c.y), c.target);
    }
    uint16_t column = 0, row = 0;
    // This takes twips, and column and row are found independently: 99 is left of the first line
    // at 100, yet 120 still lies in row 0.
    table->CellAt(POINT{Tw(99), Tw(120)}, &column, &row);
    EXPECT_EQ(column, FTABLE::kNone);
    EXPECT_EQ(row, 0);
}

TEST(TableLayout, CellsAndHeadersTakeTheirPlacesFromTheTable)
{
    TestCanvas canvas(400, 300);
    VIEWDC* dc = &canvas.Dc();
    std::unique_ptr<FTABLE> table =
        MakeTable({{Tw(100), Tw(200), Tw(300)}, {Tw(100), Tw(150), Tw(200)}, true, true, Tw(70), Tw(40)});
    FCELL* cell = table->GetCell(1, 0);
    RECT r, interior;
    cell->GetRect(&r);
    // The plain rectangle runs from grid line to grid line; the bounding one checked next is the
    // space left between the edges of the lines around the cell.
    EXPECT_EQ(r, TwRect(200, 100, 300, 150));
    cell->GetBoundingRect(&interior, dc);
    EXPECT_EQ(interior.left, table->GetVerticalLine(1)->GetOuterRight(dc));
    EXPECT_EQ(interior.top, table->GetHorizontalLine(0)->GetOuterBottom(dc));
    EXPECT_EQ(interior.right, table->GetVerticalLine(2)->GetOuterLeft(dc));
    EXPECT_EQ(interior.bottom, table->GetHorizontalLine(1)->GetOuterTop(dc));
    RECT tracker;
    cell->GetTrackerRect(&tracker, dc);
    // The tracker lies one pixel, 15 twips, inside the interior on each side.
    EXPECT_EQ(tracker, (RECT{interior.left + 15, interior.top + 15, interior.right - 15, interior.bottom - 15}));

    FHEADER* header = table->GetColumnHeader(0);
    header->GetRect(&r);
    EXPECT_EQ(r, TwRect(100, 70, 200, 100));
    header->GetBoundingRect(&interior, dc);
    EXPECT_EQ(interior.left, table->GetColumnHeaderLine(0)->GetOuterRight(dc));
    EXPECT_EQ(interior.top, table->GetColumnHeaderTopLine()->GetOuterBottom(dc));
    EXPECT_EQ(interior.right, table->GetColumnHeaderLine(1)->GetOuterLeft(dc));
    // The strip has no bottom line of its own: a column header ends at the top line of the grid.
    EXPECT_EQ(interior.bottom, table->GetHorizontalLine(0)->GetOuterTop(dc));
    table->GetRowHeader(1)->GetRect(&r);
    EXPECT_EQ(r, TwRect(40, 150, 100, 200));
}

TEST(TableLayout, AttributesComeFromTheFirstCellAndLine)
{
    std::unique_ptr<FTABLE> table = MakeTable({{0, 1000}, {0, 300}});
    SetWidth(table->GetVerticalLine(0), 45);
    BORDER border;
    ASSERT_TRUE(table->GetBorder(border));
    // The table answers with the border of its first vertical line, the only one given a width
    // here.
    EXPECT_EQ(border.GetWidth(), 45);
    uint8_t alignment = 9;
    EXPECT_TRUE(table->GetAlignment(&alignment));
    // A table without cells has none to answer with.
    FTABLE empty;
    ASSERT_TRUE(empty.Build(0, 0, false, false));
    EXPECT_FALSE(empty.GetAlignment(&alignment));
    FCHARFMT format;
    EXPECT_FALSE(empty.GetCharFormat(format));
    RECT laid;
    empty.LayoutGrid(&laid, 0, 0, 500, 500);
    EXPECT_EQ(empty.GetX(0), 500);
}
