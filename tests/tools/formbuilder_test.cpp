/*
 * Checks how FORMBUILDER turns the description of a table into headers, cells and field ids, and
 * how it attaches formulas to fields by name. The forms are built in memory, with no file read or
 * written. A table that cannot be made must leave the document as it was, and a refused formula
 * must leave none behind. Tables come before formulas, since a formula's target and the names in
 * its text are looked up among the fields already in the document.
 */
#include "formbuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/fdocument.h"
#include "document/fieldaccess.h"
#include "document/formobj.h"
#include "fields/ccinterface.h"
#include "fields/datatype.h"
#include "fields/fieldvalues.h"
#include "objects/fcell.h"
#include "objects/fheader.h"
#include "objects/ftable.h"
#include "support/recordingui.h"

using namespace sampleforms;

namespace {

// The width is a share, not a measure: columns of 1 and 3 divide 4000 twips into 1000 and 3000.
TableColumn Column(const char* name, int32_t width)
{
    TableColumn column;
    column.name = name;
    column.width = width;
    return column;
}

// The column list is taken by value so that it can be moved into the grid. Strip sizes left at 0
// ask for a table without that strip.
TableGrid Grid(int16_t rows, std::vector<TableColumn> columns, int32_t headerHeight = 0, int32_t rowHeaderWidth = 0)
{
    TableGrid grid;
    grid.rows = rows;
    grid.columns = std::move(columns);
    grid.columnHeaderHeight = headerHeight;
    grid.rowHeaderWidth = rowHeaderWidth;
    return grid;
}

}  // namespace

TEST(FormBuilderTable, TheGridSharesTheRectangleAndTheCellsTakeIdsInReadingOrder)
{
    RecordingUi ui;
    FDOCUMENT doc;
    // Starting at 40 shows that the cells continue from the document's counter instead of
    // numbering from 1.
    doc.SetNextFieldId(40);
    FORMBUILDER b(doc, 1);
    TableGrid grid = Grid(4, {Column("Item", 1), Column("Price", 3)}, 400, 600);
    grid.columns[0].header = "Thing";
    grid.columns[1].cells.type = typeid_::Number;
    grid.columns[1].cells.picture = "0.00";
    grid.columns[1].cells.values = {"1", "2"};
    grid.columns[1].alignment = 1;
    grid.rowHeaders = {"First"};
    auto* table = static_cast<FTABLE*>(b.Table(RECT{1000, 2000, 5600, 4400}, "Items", grid, {}));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetPage(), 1);
    // The strips take 600 twips on the left and 400 on top; the columns share the rest 1 : 3,
    // the rows evenly.
    EXPECT_EQ(std::vector<int32_t>({table->GetX(0), table->GetX(1), table->GetX(2)}),
              std::vector<int32_t>({1600, 2600, 5600}));
    EXPECT_EQ(std::vector<int32_t>({table->GetY(0), table->GetY(1), table->GetY(4)}),
              std::vector<int32_t>({2400, 2900, 4400}));
    RECT r;
    table->GetRowHeader(0)->GetRect(&r);
    EXPECT_EQ(r.left, 1000);
    table->GetColumnHeader(0)->GetRect(&r);
    EXPECT_EQ(r.top, 2000);
    EXPECT_EQ(table->GetColumnHeader(0)->GetText(), "Thing");
    EXPECT_EQ(table->GetColumnHeader(1)->GetText(), "B");  // the column's letters
    EXPECT_EQ(table->GetRowHeader(0)->GetText(), "First");
    EXPECT_EQ(table->GetRowHeader(1)->GetText(), "2");
    // The column header is set down into the middle of its strip.
    void* lineHeight = nullptr;
    // The attribute comes back through an untyped pointer and is read as a 16-bit value, so the
    // cast must match how the line height is stored.
    ASSERT_TRUE(table->GetColumnHeader(0)->GetAttribute(kAttrLineHeight, &lineHeight));
    EXPECT_GT(*static_cast<uint16_t*>(lineHeight), 224);

    // Row by row from the document's next id.
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(table->GetCell(c, row)->GetFieldId(), 40 + row * 2 + c);
    EXPECT_EQ(doc.GetNextFieldId(), 48);
    FCELL* price = table->GetCell(1, 3);
    EXPECT_EQ(price->GetDataType()->GetTypeId(), typeid_::Number);
    uint8_t alignment = 0;
    ASSERT_TRUE(price->GetAlignment(&alignment));
    EXPECT_EQ(alignment, 1);
    ASSERT_NE(price->GetValues(), nullptr);
    // The drop-down list of a cell in the last row starts at the table's bottom edge, 4400, and
    // reaches below the table.
    EXPECT_EQ(price->GetListRect().top, 4400);
    EXPECT_GT(price->GetListRect().bottom, 4400);
    uint16_t id = 0;
    // Names count rows from 1 and GetCell from 0, so Price[4] is cell (1, 3) with id 40 + 3 * 2 +
    // 1 = 47.
    ASSERT_TRUE(doc.FindFieldIdByName("Items.Price[4]", &id));
    EXPECT_EQ(id, 47);
    EXPECT_EQ(doc.FindFieldById(47), price);

    ASSERT_TRUE(SetReadingOrder(doc));
    ASSERT_EQ(doc.GetFieldOrder().GetCount(), 8);
    // Index 5, for example, is column 1 of row 2: the order runs across a row before it goes down.
    for (int16_t i = 0; i < 8; ++i)
        EXPECT_EQ(doc.GetFieldOrder().GetAt(i), table->GetCell(i % 2, i / 2)) << i;
    EXPECT_TRUE(ui.shown.empty());
}

TEST(FormBuilderTable, AGridThatDoesNotFitMakesNoTable)
{
    const RECT r{1000, 1000, 5000, 5000};
    // Each case breaks one condition. In the square of 4000, 40 rows would be 100 high each,
    // shares of 100 to 1 leave the second column about 39, and a row header strip of 4000 leaves
    // no width for cells. The last case needs two ids when the counter already stands at 32767.
    const struct {
        const char* what;
        RECT r;
        std::string name;
        TableGrid grid;
        uint16_t nextId;
    } cases[] = {
        {"no rows", r, "Items", Grid(0, {Column("A", 1)}), 1},
        {"no columns", r, "Items", Grid(2, {}), 1},
        {"more rows and columns than a table holds", RECT{0, 0, 30000, 30000}, "Items",
         Grid(250, {Column("A", 1), Column("B", 1), Column("C", 1), Column("D", 1), Column("E", 1)}), 1},
        {"a row lower than the least", r, "Items", Grid(40, {Column("A", 1)}), 1},
        {"a column narrower than the least", r, "Items", Grid(2, {Column("A", 100), Column("B", 1)}), 1},
        {"a width of nothing", r, "Items", Grid(2, {Column("A", 1), Column("B", 0)}), 1},
        {"a strip lower than the least", r, "Items", Grid(2, {Column("A", 1)}, 100), 1},
        {"a strip wider than the rectangle", r, "Items", Grid(2, {Column("A", 1)}, 0, 4000), 1},
        {"a column without a name", r, "Items", Grid(2, {Column("", 1)}), 1},
        {"a column name the rules refuse", r, "Items", Grid(2, {Column("Unit price", 1)}), 1},
        {"a table name the rules refuse", r, "1 Items", Grid(2, {Column("A", 1)}), 1},
        {"past 16 bits", RECT{30000, 1000, 40000, 5000}, "Items", Grid(2, {Column("A", 1)}), 1},
        {"too few field ids left", r, "Items", Grid(2, {Column("A", 1)}), 32767},
    };
    RecordingUi ui;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FDOCUMENT doc;
        doc.SetNextFieldId(c.nextId);
        FORMBUILDER b(doc, 1);
        EXPECT_EQ(b.Table(c.r, c.name, c.grid, {}), nullptr);
        // A refusal must come before anything is added: no object in the list and no field id used
        // up.
        EXPECT_EQ(doc.GetMainObjects().GetHead(), nullptr);
        EXPECT_EQ(doc.GetNextFieldId(), c.nextId);
    }
    // Fields come from a document.
    FOBJLIST list;
    FORMBUILDER b(list, 1);
    EXPECT_EQ(b.Table(r, "Items", Grid(2, {Column("A", 1)}), {}), nullptr);
    EXPECT_TRUE(ui.shown.empty());
}

// A formula goes to the field of that name; a name the form lacks or a text the formula
// library refuses fails, and leaves no formula.
TEST(FormBuilderFormula, AttachesToTheNamedFieldAndRefusesWhatTheLibraryRefuses)
{
    RecordingUi ui;
    FDOCUMENT doc;
    FORMBUILDER b(doc, 1);
    TableGrid grid = Grid(2, {Column("Qty", 1), Column("Amount", 1)});
    // The type has to be set before Table is called, because the builder makes the cells from the
    // grid as it stands then.
    for (TableColumn& column : grid.columns)
        column.cells.type = typeid_::Number;
    ASSERT_NE(b.Table(RECT{1000, 1000, 5000, 3000}, "Items", grid, {}), nullptr);
    FieldOptions number;
    number.type = typeid_::Number;
    ASSERT_NE(b.Field(RECT{1000, 3500, 3000, 3800}, "Total", {}, {}, {}, {}, number), nullptr);

    EXPECT_TRUE(b.Formula("Items.Amount[1]", "Items.Qty[1]*2"));
    EXPECT_TRUE(b.Formula("Total", "SUM(Items.Amount[1..2])"));
    // The first two fail on their target, as the table has two rows. The other three name a real
    // field and fail on the text, so a half-attached formula would show in the check of
    // Items.Amount[2] below.
    const struct {
        const char* field;
        const char* text;
    } refused[] = {
        {"Missing", "1+1"},
        {"Items.Amount[3]", "1+1"},
        {"Items.Amount[2]", "Items.Qty[1]*"},
        {"Items.Amount[2]", "Nowhere*2"},
        {"Items.Amount[2]", ""},
    };
    for (const auto& c : refused)
        EXPECT_FALSE(b.Formula(c.field, c.text)) << c.field << " = " << c.text;

    // The result of GetFormulaString is not looked at. The text starts out empty, so a field
    // without a formula reads as "".
    const auto formulaOf = [&](const char* name) {
        uint16_t id = 0;
        EXPECT_TRUE(doc.FindFieldIdByName(name, &id)) << name;
        std::string text;
        doc.GetFormulas().GetFormulaString(id, text);
        return text;
    };
    EXPECT_EQ(formulaOf("Items.Amount[1]"), "Items.Qty[1]*2");
    EXPECT_EQ(formulaOf("Total"), "SUM(Items.Amount[1..2])");
    EXPECT_EQ(formulaOf("Items.Amount[2]"), "");

    // Without a document there is nothing to attach to.
    FOBJLIST list;
    FORMBUILDER bare(list, 1);
    EXPECT_FALSE(bare.Formula("Total", "1"));
}
