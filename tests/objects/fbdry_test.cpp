/*
 * Builds small tables in memory and checks their boundary lines through the table: where each line
 * is drawn, what survives a save and read, which handle and cursor codes it reports, and what a
 * clone keeps. The table owns the picture: lines get their border from a test, but their segment
 * comes from the table, so drawing and measuring both go through it. Widths are set before the
 * table is drawn or saved, because the checks read the result of that single pass.
 */
#include "objects/fbdry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/border.h"
#include "document/dc/viewdc.h"
#include "document/shade.h"
#include "objects/fcell.h"
#include "objects/ftable.h"
#include "support/recordbytes.h"
#include "support/tablefixture.h"
#include "support/testcanvas.h"

namespace {

// Gives the line a default border in which only the width, in twips, is changed, replacing the
// border the line had before.
void SetWidth(FBDRY* line, uint16_t width)
{
    BORDER border;
    border.SetWidth(width);
    line->SetBorder(&border);
}

// The device pixels a line covers: across it its outer edges, along it its segment.
RECT Covered(FTABLE& table, FBDRY* line, VIEWDC* dc)
{
    // The segment gives the extent along the line and the outer edges give the thickness, which
    // may differ from line to line. Both are in twips, and at 96 dpi 15 twips are one pixel.
    RECT segment;
    table.GetLineSegment(&segment, dc, line);
    // A line without a row runs vertically, so its thickness is taken left to right. The column
    // header's top line is excluded here and measured as a horizontal one.
    if (line->GetRow() == FBDRY::kNone && line != table.GetColumnHeaderTopLine())
        return RECT{line->GetOuterLeft(dc) / 15, segment.top / 15, line->GetOuterRight(dc) / 15, segment.bottom / 15};
    return RECT{segment.left / 15, line->GetOuterTop(dc) / 15, segment.right / 15, line->GetOuterBottom(dc) / 15};
}

}  // namespace

TEST(Boundary, LinesOfDifferentWidthsMeetWithoutGaps)
{
    TestCanvas canvas(220, 180);
    VIEWDC* dc = &canvas.Dc();
    std::unique_ptr<FTABLE> table = MakeTable({{Tw(20), Tw(100), Tw(200)}, {Tw(20), Tw(90), Tw(160)}});
    for (int k = 0; k <= 2; ++k) {
        // Outer verticals and the middle horizontal are thick, the others thin, so every crossing
        // in the grid joins two different widths.
        SetWidth(table->GetVerticalLine(k), k == 1 ? 20 : 60);
        SetWidth(table->GetHorizontalLine(k), k == 1 ? 60 : 20);
    }
    table->Draw(dc);
    std::vector<FBDRY*> lines;
    for (int k = 0; k <= 2; ++k) {
        lines.push_back(table->GetVerticalLine(k));
        lines.push_back(table->GetHorizontalLine(k));
    }
    for (FBDRY* line : lines) {
        SCOPED_TRACE(std::to_string(line->GetColumn()) + "," + std::to_string(line->GetRow()));
        const RECT r = Covered(*table, line, dc);
        // An empty rectangle would skip the scan below and pass without looking at a single pixel,
        // so both extents must be positive first.
        ASSERT_GT(r.right, r.left);
        ASSERT_GT(r.bottom, r.top);
        // Right and bottom are exclusive, and each row across the line must be inked from end to
        // end. One white pixel breaks the match and names the row.
        for (int y = r.top; y < r.bottom; ++y)
            ASSERT_EQ(canvas.Row(y, r.left, r.right), std::string(size_t(r.right - r.left), 'X')) << "row " << y;
    }
    // The widths as drawn: 20 twips make one pixel here, 60 twips four.
    const RECT left = Covered(*table, table->GetVerticalLine(0), dc);
    const RECT middle = Covered(*table, table->GetHorizontalLine(1), dc);
    EXPECT_EQ(left.right - left.left, 4);
    EXPECT_EQ(middle.bottom - middle.top, 4);
    // Every inner line ends where the line it meets begins, and the corners close.
    EXPECT_EQ(Covered(*table, table->GetVerticalLine(1), dc).top, Covered(*table, table->GetHorizontalLine(0), dc).bottom);
    EXPECT_EQ(middle.left, left.right);
    EXPECT_EQ(canvas.Pixel(left.left, Covered(*table, table->GetHorizontalLine(0), dc).top), 0u);
    // Inside the cells nothing of the lines shows.
    EXPECT_EQ(canvas.Pixel(60, 55), 0xFFFFFFu);
    // The right edge is exclusive, so this is the first column past the thick left line.
    EXPECT_EQ(canvas.Pixel(left.right, 55), 0xFFFFFFu);
}

TEST(Boundary, AReadLineKeepsItsStyleAndTheTableGivesItsPlace)
{
    std::unique_ptr<FTABLE> table = MakeTable({{0, 1000, 2000}, {0, 300}});
    SetWidth(table->GetVerticalLine(1), 45);
    // Only the bytes link the two tables. The line's owner, column and row in the second one must
    // therefore be set up while it is read.
    const std::string bytes = Save(*table);
    FTABLE back;
    Read(bytes, back);
    FBDRY* line = back.GetVerticalLine(1);
    BORDER border;
    ASSERT_TRUE(line->GetBorder(border));
    EXPECT_EQ(border.GetWidth(), 45);
    EXPECT_EQ(line->GetTable(), &back);
    EXPECT_EQ(line->GetColumn(), 1);
    EXPECT_EQ(line->GetRow(), FBDRY::kNone);
    EXPECT_EQ(back.GetHorizontalLine(1)->GetRow(), 1);
    EXPECT_EQ(back.GetHorizontalLine(1)->GetColumn(), FBDRY::kNone);
}

TEST(Boundary, HandleCodesAndCursorsFollowTheLinesDirection)
{
    TestCanvas canvas(220, 180);
    VIEWDC* dc = &canvas.Dc();
    std::unique_ptr<FTABLE> table =
        MakeTable({{Tw(40), Tw(100), Tw(160)}, {Tw(40), Tw(90), Tw(140)}, true, false, 0, Tw(20)});
    FBDRY* vertical = table->GetVerticalLine(1);
    FBDRY* horizontal = table->GetHorizontalLine(1);
    // The point (100, 60) lies on the middle vertical, which is at x = 100, and (70, 90) lies on
    // the middle horizontal, at y = 90. The third probe is 30 pixels left of the vertical and
    // gives -1, no handle.
    EXPECT_EQ(vertical->HitTestHandles(dc, Tw(100), Tw(60)), 7);
    EXPECT_EQ(horizontal->HitTestHandles(dc, Tw(70), Tw(90)), 4);
    EXPECT_EQ(vertical->HitTestHandles(dc, Tw(70), Tw(60)), -1);
    EXPECT_EQ(vertical->GetCursorShape(), 1);
    EXPECT_EQ(horizontal->GetCursorShape(), 2);
    EXPECT_EQ(table->GetColumnHeaderTopLine()->GetCursorShape(), 0);
    // The masks share no bit: 0x50 is bits 4 and 6, 0xA0 is bits 5 and 7.
    EXPECT_EQ(vertical->GetHandleMask(), 0x50u);
    EXPECT_EQ(horizontal->GetHandleMask(), 0xA0u);
}

TEST(Boundary, ACopyKeepsItsTableAndPairOnPageZero)
{
    std::unique_ptr<FTABLE> table = MakeTable({{0, 1000, 2000}, {0, 300}});
    // With the table on page 2, the copy's page 0 checked below cannot simply be the table's page.
    table->SetPage(2);
    SetWidth(table->GetVerticalLine(2), 30);
    // The clone belongs to the caller, yet it still points at the original table, so that table
    // must outlive it here.
    std::unique_ptr<FORMOBJ> copy(table->GetVerticalLine(2)->Clone());
    auto* line = dynamic_cast<FBDRY*>(copy.get());
    ASSERT_TRUE(line);
    EXPECT_EQ(line->GetTable(), table.get());
    EXPECT_EQ(line->GetColumn(), 2);
    EXPECT_EQ(line->GetPage(), 0);
    BORDER border;
    ASSERT_TRUE(line->GetBorder(border));
    EXPECT_EQ(border.GetWidth(), 30);
}
