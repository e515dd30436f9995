/*
 * Checks the cells of a small table: their neighbours, their built names, their place, their
 * drawing, their drop button and their clones. The tests reach cells through the table, which
 * supplies the column names, lines and positions, while the value, shade and value list are set on
 * the cell itself. Most tests start from the same grid and change it before asking or drawing, so
 * each test has a table of its own.
 */
#include "objects/fcell.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/border.h"
#include "document/dc/viewdc.h"
#include "document/shade.h"
#include "fields/datatype.h"
#include "fields/fieldvalues.h"
#include "objects/ftable.h"
#include "support/recordbytes.h"
#include "support/tablefixture.h"
#include "support/testcanvas.h"

namespace {

// In pixels at 96 dpi, the columns span 20 to 120 and 120 to 220, and the four rows are 30 high
// starting at 20. The expected rectangles below follow from these numbers.
std::unique_ptr<FTABLE> Grid()
{
    // Two columns of four rows; column 1 is named Qty.
    std::unique_ptr<FTABLE> table =
        MakeTable({{Tw(20), Tw(120), Tw(220)}, {Tw(20), Tw(50), Tw(80), Tw(110), Tw(140)}});
    table->SetColumnName(1, "Qty");
    return table;
}

std::string NameOf(FORMOBJ* o)
{
    std::string name;
    o->GetName(name);
    return name;
}

}  // namespace

TEST(Cell, NeighboursStayInTheColumn)
{
    std::unique_ptr<FTABLE> table = Grid();
    struct Case {
        int column, row;
        FFIELD* above;
        FFIELD* below;
    };
    // The column's ends give null. The bottom of column 0 in the last case must not run on into
    // the top of column 1.
    const Case cases[] = {
        {1, 0, nullptr, table->GetCell(1, 1)},
        {1, 3, table->GetCell(1, 2), nullptr},
        {1, 2, table->GetCell(1, 1), table->GetCell(1, 3)},
        {0, 3, table->GetCell(0, 2), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row));
        FCELL* cell = table->GetCell(c.column, c.row);
        EXPECT_EQ(cell->GetCellAbove(), c.above);
        EXPECT_EQ(cell->GetCellBelow(), c.below);
    }
}

TEST(Cell, ItsNameIsBuiltFromTheTableOnRequest)
{
    std::unique_ptr<FTABLE> table = Grid();
    // Rows count from 0 in the code and from 1 in the name, so row 3 ends in [4].
    EXPECT_EQ(NameOf(table->GetCell(1, 0)), "Order.Qty[1]");
    EXPECT_EQ(NameOf(table->GetCell(1, 3)), "Order.Qty[4]");
    // Only the table is renamed. The cell's next name follows it, so no name may be kept in the
    // cell.
    table->SetStoredName("Invoice");
    EXPECT_EQ(NameOf(table->GetCell(1, 0)), "Invoice.Qty[1]");
    // Long names are not cut anywhere.
    const std::string longName(300, 'N');
    table->SetColumnName(0, longName);
    EXPECT_EQ(NameOf(table->GetCell(0, 1)), "Invoice." + longName + "[2]");
}

TEST(Cell, TheFieldOrderPlacesItByTheTablesFirstCell)
{
    std::unique_ptr<FTABLE> table = Grid();
    RECT origin;
    const FORMOBJ* owner = nullptr;
    // The question goes to the cell at column 1, row 2, but the rectangle that comes back is the
    // one of column 0, row 0.
    ASSERT_TRUE(table->GetCell(1, 2)->GetTableOrigin(&origin, &owner));
    EXPECT_EQ(owner, table.get());
    EXPECT_EQ(origin, TwRect(20, 20, 120, 50));
    FFIELD field;
    // A field outside a table has no origin to report and says so by returning false.
    EXPECT_FALSE(field.GetTableOrigin(&origin, &owner));
}

TEST(Cell, ItDrawsNoBorderOfItsOwn)
{
    // A cell record whose field carries a thick border.
    FFIELD field;
    ASSERT_TRUE(field.CreateAttributes());
    BORDER thick;
    thick.SetWidth(90);
    field.SetBorder(&thick);
    const std::string fieldRecord = Save(field);
    std::unique_ptr<FTABLE> table = Grid();
    FCELL* cell = table->GetCell(0, 0);
    // A cell record is the tag 26, a complete field record and a closing 0xFF. Wrapping a saved
    // field this way gives the cell stored border data it would not get from the table.
    Read(Bytes({26}) + fieldRecord + Bytes({0xFF}), *cell);
    BORDER border;
    EXPECT_FALSE(cell->GetBorder(border));
    BASICSHADE yellow;
    yellow.SetBackground(0x00FFFF);
    // Foreground and background are equal, so the shade is yellow whatever its pattern paints, and
    // yellow pixels can be counted.
    yellow.SetForeground(0x00FFFF);
    cell->SetShade(&yellow);
    cell->GetDataType()->SetValueText("Value");

    TestCanvas canvas(260, 180);
    RECT inside;
    cell->GetBoundingRect(&inside, &canvas.Dc());
    EXPECT_TRUE(cell->DrawInRect(&canvas.Dc(), &inside));
    // The rectangle is in twips and the canvas counts pixels, hence the division by 15. A 90-twip
    // border would show as 6 pixels of ink around the value.
    EXPECT_TRUE(canvas.InkWithin(RECT{inside.left / 15, inside.top / 15, inside.right / 15, inside.bottom / 15}));
    EXPECT_GT(canvas.Count(0x00FFFF), 0);
    EXPECT_GT(canvas.Count(0), 0);  // the value
}

TEST(Cell, InAFieldsOnlyContextOnlyTheValueIsDrawn)
{
    std::unique_ptr<FTABLE> table = Grid();
    FCELL* cell = table->GetCell(0, 0);
    BASICSHADE yellow;
    yellow.SetBackground(0x00FFFF);
    yellow.SetForeground(0x00FFFF);
    cell->SetShade(&yellow);
    cell->GetDataType()->SetValueText("Value");
    TestCanvas canvas(260, 180);
    // The flag sits on the context, so it must be set before the table draws, and it affects the
    // whole table.
    canvas.Dc().SetFieldsOnly(1);
    table->Draw(&canvas.Dc());
    EXPECT_EQ(canvas.Count(0x00FFFF), 0);
    RECT interior;
    cell->GetBoundingRect(&interior, &canvas.Dc());
    // All the ink has to lie within this one cell's interior, which also rules out the table's
    // lines. The ink count after it makes sure an empty canvas does not pass.
    EXPECT_TRUE(canvas.InkWithin(RECT{interior.left / 15, interior.top / 15, interior.right / 15, interior.bottom / 15}));
    EXPECT_GT(canvas.InkCount(), 0);
}

TEST(Cell, ItsDropButtonIsAtMostThirteenPixelsWide)
{
    std::unique_ptr<FTABLE> table = Grid();
    FCELL* cell = table->GetCell(1, 0);
    LISTBOXVALUES values;
    values.Add("One");
    values.Add("Two");
    cell->SetValueList(&values);
    ASSERT_TRUE(cell->GetValues());
    // The cell ends at 50, so its list starts right there and is 30 high, the height of one row.
    EXPECT_EQ(cell->GetListRect().top, Tw(50));
    EXPECT_EQ(cell->GetListRect().bottom, Tw(80));
    TestCanvas canvas(260, 180);
    RECT button, inner;
    cell->GetDropButtonRect(&button, &canvas.Dc());
    cell->GetInnerRect(&inner, &canvas.Dc());
    EXPECT_EQ(button.right, inner.right);
    // The cell is 100 pixels wide, so the limit of 13 decides the width. The button sits at the
    // right inside edge.
    EXPECT_EQ(button.right - button.left, Tw(13));
    // A null list takes the values away again, and the cell then reports none.
    cell->SetValueList(nullptr);
    EXPECT_FALSE(cell->GetValues());
}

TEST(Cell, ACopyBelongsToTheSameTableAndPlace)
{
    std::unique_ptr<FTABLE> table = Grid();
    FCELL* cell = table->GetCell(1, 2);
    cell->GetDataType()->SetValueText("Seven");
    // The clone is owned here but refers to the table it came from. Its name can therefore still
    // be built from that table's name, column and row.
    std::unique_ptr<FORMOBJ> copy(cell->Clone());
    auto* c = dynamic_cast<FCELL*>(copy.get());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->GetTable(), table.get());
    EXPECT_EQ(c->GetColumn(), 1);
    EXPECT_EQ(c->GetRow(), 2);
    EXPECT_EQ(c->GetPage(), 0);
    std::string value;
    ASSERT_TRUE(c->GetDataType()->GetValueText(value));
    EXPECT_EQ(value, "Seven");
    EXPECT_EQ(NameOf(c), "Order.Qty[3]");
    EXPECT_FALSE(c->QueryPermissionA());
    EXPECT_EQ(c->GetHandleMask(), 0x0Fu);
}
