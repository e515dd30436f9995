/*
 * Checks a table from its stored record through building, lookups, renaming and copying to
 * drawing. The record tests put bytes together with TableRecord or the single-part helpers, read
 * them into an FTABLE and look at the parts or at what Save writes back. Lookup tests work on
 * OrderTable, whose cell ids encode column and row, and drawing tests on PageTable. A table has no
 * cells or lines to ask for until Read, Build or MakeTable has set up its grid. Tables put into a
 * document, group or list are released from their unique_ptr first, so pointers to their cells are
 * taken before that.
 */
#include "objects/ftable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/model/wizardstrings.h"
#include "document/border.h"
#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "document/core/userdetails.h"
#include "document/fdocument.h"
#include "document/fobjlist.h"
#include "document/shade.h"
#include "document/shadow.h"
#include "fields/datatype.h"
#include "objects/fbdry.h"
#include "objects/fcell.h"
#include "objects/fgroup.h"
#include "objects/fheader.h"
#include "objects/objectfactory.h"
#include "platform/strings/stringtable.h"
#include "support/goldenimage.h"
#include "support/recordbytes.h"
#include "support/recordingui.h"
#include "support/tablefixture.h"
#include "support/testcanvas.h"

namespace {

// The length counts the closing zero: "Qty" gives 4, 0, the three letters and a 0.
std::string Text(const std::string& s)
{
    return Le16(int(s.size() + 1)) + s + std::string(1, '\0');
}

// The records of single parts, written by the parts themselves.
std::string CellRecord(int16_t id)
{
    // A part can be set up and saved without a table, so null stands in for the owner. The cells
    // differ in their id alone; column and row are 0 in each.
    FCELL cell;
    EXPECT_TRUE(cell.Init(nullptr, 0, 0));
    cell.SetFieldId(id);
    cell.StoreRect(100, 200, 1100, 500);
    return Write([&](RECORDARCHIVE& ra) { cell.Save(ra, objtag::Cell); });
}

// The width doubles as the line's identity: after reading, it tells which record ended up in which
// place.
std::string LineRecord(uint16_t width, uint16_t page = 1)
{
    FBDRY line;
    EXPECT_TRUE(line.Init(nullptr, FBDRY::kNone, FBDRY::kNone));
    BORDER border;
    border.SetWidth(width);
    line.SetBorder(&border);
    line.SetPage(page);
    return Write([&](RECORDARCHIVE& ra) { line.Save(ra, objtag::Boundary); });
}

std::string HeaderRecord(const std::string& text)
{
    // Row and column headers are made with the same arguments, so a header's place in the table
    // can come only from its position in the record.
    FHEADER header;
    EXPECT_TRUE(header.Init(nullptr, 0, FHEADER::kNone));
    header.SetText(text);
    header.SetPage(1);
    return Write([&](RECORDARCHIVE& ra) { header.Save(ra, objtag::Header); });
}

// A table of C columns and R rows in the order the record keeps: cells get ids 100 + 10c + r,
// grid lines widths 10 + k (vertical) and 40 + k (horizontal), header lines 70 + k and
// 90 + k, the strips' outer lines 80 and 100, headers the texts Ck and Rk.
struct TableRecord {
    int columns = 3, rows = 2;
    bool columnHeaders = true, rowHeaders = true;

    std::string Counts() const
    {
        // The last value has no flag or count in it; it is there to show that the reserved word
        // survives a round trip.
        return Leaf(0x81, Le16(columns) + Le16(rows) + Le16(columnHeaders) + Le16(rowHeaders) + Le16(0x1234));
    }
    std::string Positions() const
    {
        // There is one more edge than columns or rows. With 3 by 2 the leaf holds x 1000, 2500,
        // 4000, 5500 and then y 2000, 2400, 2800: 7 values in 14 bytes.
        std::string p;
        for (int c = 0; c <= columns; ++c)
            p += Le16(1000 + 1500 * c);
        for (int r = 0; r <= rows; ++r)
            p += Le16(2000 + 400 * r);
        return Leaf(0x82, p);
    }
    std::string Grid() const
    {
        // Cells go column by column, then the vertical lines, then the horizontal ones. Both kinds
        // of line carry the same tag, so the reader can tell them apart only by counting: with 3
        // by 2, the first 4 are vertical and the next 3 horizontal.
        std::string g = Bytes({0x42});
        for (int c = 0; c < columns; ++c)
            for (int r = 0; r < rows; ++r)
                g += CellRecord(int16_t(100 + 10 * c + r));
        for (int k = 0; k <= columns; ++k)
            g += LineRecord(uint16_t(10 + k));
        for (int k = 0; k <= rows; ++k)
            g += LineRecord(uint16_t(40 + k));
        return g + Bytes({0xFF});
    }
    std::string ColumnHeaders() const
    {
        // After the columns + 1 dividing lines comes the strip's outer line. It is stored on page
        // 7, unlike the others on page 1, to show that it keeps its own page. RowHeaders follows
        // the same pattern.
        std::string g = Bytes({0x43});
        for (int k = 0; k <= columns; ++k)
            g += LineRecord(uint16_t(70 + k));
        g += LineRecord(80, 7);
        for (int c = 0; c < columns; ++c)
            g += HeaderRecord("C" + std::to_string(c));
        return g + Bytes({0xFF});
    }
    std::string RowHeaders() const
    {
        std::string g = Bytes({0x52});
        for (int k = 0; k <= rows; ++k)
            g += LineRecord(uint16_t(90 + k));
        g += LineRecord(100, 7);
        for (int r = 0; r < rows; ++r)
            g += HeaderRecord("R" + std::to_string(r));
        return g + Bytes({0xFF});
    }
    std::string Names() const
    {
        std::string g = Bytes({0x4E});
        for (int c = 0; c < columns; ++c)
            g += Leaf(0x83, Text("Col" + std::to_string(c)));
        return g + Bytes({0xFF});
    }
    std::string Shadow() const { return Bytes({5}) + Leaf(0x81, Le32(0x808080) + Le16(60) + Le16(45)) + Bytes({0xFF}); }
    std::string Body() const
    {
        // This is the order Save writes. The round-trip tests compare whole byte strings, so
        // moving a group here breaks them even if the table could still read it.
        return Counts() + Positions() + Grid() + (columnHeaders ? ColumnHeaders() : "") +
               (rowHeaders ? RowHeaders() : "") + Names() + Shadow();
    }
    // The base rectangle is fixed to the default 3 by 2 grid: 1000 + 3 * 1500 = 5500 and 2000 + 2
    // * 400 = 2800. Other sizes need a rectangle of their own. The underscore keeps the name from
    // hiding the helper Bytes inside the struct.
    std::string Bytes_() const { return Bytes({15}) + BaseGroup(1, {1000, 2000, 5500, 2800}) + Body() + Bytes({0xFF}); }
};

uint16_t WidthOf(FBDRY* line)
{
    BORDER border;
    EXPECT_TRUE(line->GetBorder(border));
    return border.GetWidth();
}

}  // namespace

// ---- The record ----

TEST(Table, ARecordWithBothHeaderStripsRoundTripsInItsOrder)
{
    const TableRecord record;
    const std::string bytes = record.Bytes_();
    FTABLE table;
    Read(bytes, table);
    EXPECT_EQ(Save(table), bytes);

    ASSERT_EQ(table.GetColumnCount(), 3);
    ASSERT_EQ(table.GetRowCount(), 2);
    EXPECT_TRUE(table.HasColumnHeaders());
    EXPECT_TRUE(table.HasRowHeaders());
    EXPECT_EQ(table.GetReserved(), 0x1234);
    // The cells were saved as column 0, row 0 and without a table, so column, row and owner must
    // be filled in by the read, from the order of the records. The cell at (2, 1), for example,
    // has id 121.
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 2; ++r) {
            FCELL* cell = table.GetCell(c, r);
            EXPECT_EQ(cell->GetFieldId(), 100 + 10 * c + r);
            EXPECT_EQ(cell->GetColumn(), c);
            EXPECT_EQ(cell->GetRow(), r);
            EXPECT_EQ(cell->GetTable(), &table);
        }
    }
    for (int k = 0; k <= 3; ++k) {
        EXPECT_EQ(WidthOf(table.GetVerticalLine(k)), 10 + k);
        EXPECT_EQ(table.GetVerticalLine(k)->GetColumn(), k);
        EXPECT_EQ(table.GetVerticalLine(k)->GetRow(), FBDRY::kNone);
        EXPECT_EQ(WidthOf(table.GetColumnHeaderLine(k)), 70 + k);
        EXPECT_EQ(table.GetColumnHeaderLine(k)->GetPage(), 1);
        EXPECT_EQ(table.GetX(k), 1000 + 1500 * k);
    }
    for (int k = 0; k <= 2; ++k) {
        EXPECT_EQ(WidthOf(table.GetHorizontalLine(k)), 40 + k);
        EXPECT_EQ(table.GetHorizontalLine(k)->GetRow(), k);
        EXPECT_EQ(WidthOf(table.GetRowHeaderLine(k)), 90 + k);
        EXPECT_EQ(table.GetY(k), 2000 + 400 * k);
    }
    EXPECT_EQ(WidthOf(table.GetColumnHeaderTopLine()), 80);
    EXPECT_EQ(WidthOf(table.GetRowHeaderLeftLine()), 100);
    // The strips' outer lines keep the page of their own records.
    EXPECT_EQ(table.GetColumnHeaderTopLine()->GetPage(), 7);
    EXPECT_EQ(table.GetRowHeaderLeftLine()->GetPage(), 7);
    EXPECT_EQ(table.GetColumnHeader(2)->GetText(), "C2");
    EXPECT_EQ(table.GetColumnHeader(2)->GetColumn(), 2);
    EXPECT_EQ(table.GetRowHeader(1)->GetText(), "R1");
    EXPECT_EQ(table.GetRowHeader(1)->GetRow(), 1);
    std::string name;
    table.GetColumnName(name, 1);
    EXPECT_EQ(name, "Col1");
}

TEST(Table, WithoutHeadersNoHeaderGroupsAreWritten)
{
    TableRecord record;
    record.columnHeaders = record.rowHeaders = false;
    const std::string bytes = record.Bytes_();
    FTABLE table;
    Read(bytes, table);
    EXPECT_EQ(Save(table), bytes);
    EXPECT_EQ(table.GetColumnHeaderTopLine(), nullptr);
    EXPECT_EQ(table.GetRowHeader(0), nullptr);

    // A new table written whole: no 0x43 or 0x52 group after the grid.
    FTABLE built;
    ASSERT_TRUE(built.Build(2, 2, false, false));
    const std::string written = Save(built);
    // The expected grid group is written from the table's own parts and then searched for in the
    // whole record. The byte right after it must open the names group (0x4E); a header strip would
    // put 0x43 or 0x52 there.
    const std::string grid = Write([&](RECORDARCHIVE& ra) {
        ra.BeginGroup(0x42);
        for (int c = 0; c < 2; ++c)
            for (int r = 0; r < 2; ++r)
                built.GetCell(c, r)->Save(ra, objtag::Cell);
        for (int k = 0; k <= 2; ++k)
            built.GetVerticalLine(k)->Save(ra, objtag::Boundary);
        for (int k = 0; k <= 2; ++k)
            built.GetHorizontalLine(k)->Save(ra, objtag::Boundary);
        ra.EndGroup();
    });
    const size_t at = written.find(grid);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(written[at + grid.size()], char(0x4E));
}

TEST(Table, ReadsBackWhatItWrites)
{
    std::unique_ptr<FTABLE> table = MakeTable({{500, 2000, 3500}, {1000, 1400, 1800, 2200}, true, true, 700, 0});
    ASSERT_TRUE(table);
    table->GetCell(1, 2)->SetPrompt("How many");
    table->SetColumnName(1, "Qty");
    table->GetColumnHeader(1)->SetText("Quantity");
    const std::string bytes = Save(*table);
    FTABLE back;
    Read(bytes, back);
    EXPECT_EQ(Save(back), bytes);
    EXPECT_EQ(back.GetCell(1, 2)->GetPrompt(), "How many");
    std::string name;
    back.GetColumnName(name, 1);
    EXPECT_EQ(name, "Qty");
    EXPECT_EQ(back.GetColumnHeader(1)->GetText(), "Quantity");
}

// Records that do not fit the grid they build are never stored outside it.
TEST(Table, RecordsThatDoNotFitTheGridStayOutsideIt)
{
    const TableRecord one{1, 1, false, false};
    const std::string base = Bytes({15}) + BaseGroup(1, {1000, 2000, 2500, 2400});
    const std::string positions = one.Positions();
    const std::string line = LineRecord(15);
    struct Case {
        const char* what;
        std::string body;
        int32_t exception;  // the load's CIntException, 0 for none
    };
    // With one column and one row the grid takes 1 cell and 2 + 2 lines, so six lines leave two
    // over. Surplus or misplaced parts are dropped without an error, but counts that cannot be
    // right end the load: 200 + 55 = 255 is one over the limit, and 0xFFFF and 0x8000 read as
    // signed 16-bit values are -1 and -32768.
    const std::vector<Case> cases = {
        {"more cells than the counts", one.Counts() + positions + Bytes({0x42}) + CellRecord(7) + CellRecord(8) +
                                           CellRecord(9) + Bytes({0xFF}), 0},
        {"more lines than the counts", one.Counts() + positions + Bytes({0x42}) + line + line + line + line + line +
                                           line + Bytes({0xFF}), 0},
        {"column headers without their flag", one.Counts() + positions + TableRecord{1, 1, true, false}.ColumnHeaders(), 0},
        {"row headers without their flag", one.Counts() + positions + TableRecord{1, 1, false, true}.RowHeaders(), 0},
        {"more headers than columns", TableRecord{1, 1, true, false}.Counts() + positions + Bytes({0x43}) +
                                          HeaderRecord("a") + HeaderRecord("b") + HeaderRecord("c") + line + line +
                                          line + line + Bytes({0xFF}), 0},
        {"more names than columns", one.Counts() + TableRecord{3, 1, false, false}.Names(), 0},
        {"a name longer than its leaf", one.Counts() + Bytes({0x4E}) + Leaf(0x83, Le16(400) + "Qty") + Bytes({0xFF}), 0},
        {"a short positions leaf", one.Counts() + Leaf(0x82, Le16(1000)), 0},
        {"parts before the counts", Bytes({0x42}) + CellRecord(7) + line + Bytes({0xFF}) + positions + one.Counts(), 0},
        {"counts whose sum passes 254", Leaf(0x81, Le16(200) + Le16(55) + Le16(0) + Le16(0) + Le16(0)), ids::DamagedRecord},
        {"a negative column count", Leaf(0x81, Le16(0xFFFF) + Le16(2) + Le16(0) + Le16(0) + Le16(0)), ids::DamagedRecord},
        {"a negative row count", Leaf(0x81, Le16(2) + Le16(0x8000) + Le16(1) + Le16(1) + Le16(0)), ids::DamagedRecord},
        {"a short counts leaf", Leaf(0x81, Le16(2) + Le16(2)), ids::DamagedRecord},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FTABLE table;
        const int32_t code = IntExceptionCode([&] { Read(base + c.body + Bytes({0xFF}), table); });
        EXPECT_EQ(code, c.exception);
        // This holds for refused records too: a failed load must not leave the bad counts in the
        // table.
        EXPECT_LE(int(table.GetColumnCount()) + table.GetRowCount(), FTABLE::kMaxColumnsAndRows);
        if (code != 0)
            continue;
        // Whatever was read, the table writes what it holds and reads it back the same.
        FTABLE back;
        // The bytes compared are those of the second and third table, not the first one's. The
        // test thus asks for a form that is stable after one round trip.
        Read(Save(table), back);
        const std::string saved = Save(back);
        FTABLE again;
        Read(saved, again);
        EXPECT_EQ(Save(again), saved);
    }
}

TEST(Table, ExtraPartsAreSkippedAndTheRestTakesItsPlace)
{
    // Cell 8 is surplus and is skipped without using up a place among the lines: 11 and 12 become
    // the vertical lines, 41 and 42 the horizontal ones, and 99 is dropped. The name leaf claims
    // 400 characters but holds three, so the name is cut to "Qty", and "More" has no column to go
    // to. The record has no base group and is read all the same.
    const TableRecord one{1, 1, false, false};
    FTABLE table;
    Read(Bytes({15}) + one.Counts() + Leaf(0x82, Le16(1000)) + Bytes({0x42}) + CellRecord(7) + CellRecord(8) +
             LineRecord(11) + LineRecord(12) + LineRecord(41) + LineRecord(42) + LineRecord(99) + Bytes({0xFF}) +
             Bytes({0x4E}) + Leaf(0x83, Le16(400) + "Qty") + Leaf(0x83, Text("More")) + Bytes({0xFF, 0xFF}),
         table);
    EXPECT_EQ(table.GetCell(0, 0)->GetFieldId(), 7);
    EXPECT_EQ(WidthOf(table.GetVerticalLine(1)), 12);
    EXPECT_EQ(WidthOf(table.GetHorizontalLine(1)), 42);
    EXPECT_EQ(table.GetX(0), 1000);
    EXPECT_EQ(table.GetX(1), 0);  // not in the short leaf
    std::string name;
    table.GetColumnName(name, 0);
    EXPECT_EQ(name, "Qty");
}

// ---- Building ----

TEST(Table, ColumnLetters)
{
    // The letters have no zero, so this is not plain base 26: after Z (25) comes AA (26), not BA.
    // One letter covers 26 columns and two cover 676, which makes 701 the last with two.
    const std::pair<int, const char*> cases[] = {{0, "A"}, {1, "B"}, {25, "Z"}, {26, "AA"}, {27, "AB"}, {51, "AZ"}, {52, "BA"}, {701, "ZZ"}};
    for (const auto& [column, letters] : cases)
        EXPECT_EQ(FTABLE::ColumnLetters(column), letters) << column;
}

TEST(Table, ANewGridHasDefaultTextsAndNames)
{
    FTABLE table;
    ASSERT_TRUE(table.Build(28, 3, true, true));
    EXPECT_EQ(table.GetColumnHeader(0)->GetText(), "A");
    EXPECT_EQ(table.GetColumnHeader(27)->GetText(), "AB");
    EXPECT_EQ(table.GetRowHeader(2)->GetText(), "3");
    std::string name;
    table.GetColumnName(name, 26);
    EXPECT_EQ(name, EngineStrings().Load(ids::ColumnPrefix) + "AA");
    EXPECT_EQ(table.GetCell(27, 2)->GetDataType()->GetTypeId(), typeid_::Text);
    EXPECT_EQ(table.GetCell(28, 0), nullptr);
    EXPECT_EQ(table.GetCell(0, 3), nullptr);
    EXPECT_EQ(table.GetCell(-1, 0), nullptr);
    // 200 + 55 passes the limit of 254 and -1 is no count, so both builds are refused. Afterwards
    // the earlier grid of 28 by 3 is gone as well, so a caller cannot count on the old cells after
    // a failed Build. An empty grid is allowed.
    EXPECT_FALSE(table.Build(200, 55, false, false));
    EXPECT_FALSE(table.Build(-1, 2, false, false));
    EXPECT_EQ(table.GetColumnCount(), 0);
    EXPECT_EQ(table.GetCell(0, 0), nullptr);
    EXPECT_TRUE(table.Build(0, 0, true, true));
}

TEST(Table, AColumnNameFitsItsLeaf)
{
    FTABLE table;
    ASSERT_TRUE(table.Build(1, 1, false, false));
    // The name is cut when it is set, not when it is saved, so the table in memory and the one
    // read back agree.
    table.SetColumnName(0, std::string(600, 'Q'));
    std::string name;
    table.GetColumnName(name, 0);
    EXPECT_EQ(name.size(), FTABLE::kMaxColumnNameLength);
    FTABLE back;
    EXPECT_EQ(IntExceptionCode([&] { Read(Save(table), back); }), 0);
    back.GetColumnName(name, 0);
    EXPECT_EQ(name, std::string(FTABLE::kMaxColumnNameLength, 'Q'));
}

// ---- Lookups ----

namespace {

// Three columns by four rows with ids 10 * (c + 1) + r, so column 2, row 3 has 33. Column 0 keeps
// its default name. The lookup tests write these ids out as numbers and depend on the formula.
std::unique_ptr<FTABLE> OrderTable()
{
    std::unique_ptr<FTABLE> table = MakeTable({{0, 1000, 2000, 3000}, {0, 300, 600, 900, 1200}});
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 4; ++r)
            table->GetCell(c, r)->SetFieldId(int16_t(10 * (c + 1) + r));
    table->SetColumnName(2, "Qty");
    table->SetColumnName(1, "Item");
    return table;
}

}  // namespace

TEST(Table, CellsAreFoundByNameAndId)
{
    std::unique_ptr<FTABLE> table = OrderTable();
    struct Case {
        const char* name;
        int id;  // -1 none
    };
    // A name is table.column[row] with rows counted from 1, so "Order.Qty[1]" is column 2, row 0,
    // id 30. Upper and lower case matter, and the row has to be in its plain form: "01" and "+1"
    // are refused. The eleven-digit row must fail rather than wrap round to a valid one.
    const Case cases[] = {
        {"Order.Qty[1]", 30}, {"Order.Qty[4]", 33}, {"Order.Item[2]", 21}, {"order.Qty[1]", -1},
        {"Order.Qty[0]", -1}, {"Order.Qty[5]", -1}, {"Order.Qty[01]", -1}, {"Order.Qty[1", -1},
        {"Order.Qty1]", -1},  {"Order.qty[1]", -1}, {"Order.[1]", -1},     {"Order", -1},
        {"OrderX.Qty[1]", -1}, {"Order.Qty[+1]", -1}, {"Order.Qty[99999999999]", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint16_t id = 0;
        EXPECT_EQ(table->FindCellByName(c.name, &id), c.id >= 0);
        if (c.id >= 0) {
            EXPECT_EQ(id, c.id);
        }
    }
    std::string name;
    table->GetCell(2, 0)->GetName(name);
    EXPECT_EQ(name, "Order.Qty[1]");
    EXPECT_EQ(table->FindCellById(22), table->GetCell(1, 2));
    EXPECT_EQ(table->FindCellById(99), nullptr);
    // A changed id is found by its new value, not its old one.
    table->GetCell(1, 2)->SetFieldId(77);
    EXPECT_EQ(table->FindCellById(22), nullptr);
    EXPECT_EQ(table->FindCellById(77), table->GetCell(1, 2));
}

TEST(Table, CellsAreFoundThroughTheDocumentAlsoInGroups)
{
    FDOCUMENT doc;
    std::unique_ptr<FTABLE> loose = OrderTable();
    std::unique_ptr<FTABLE> grouped = OrderTable();
    grouped->SetStoredName("Invoice");
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 4; ++r)
            grouped->GetCell(c, r)->SetFieldId(int16_t(200 + 10 * c + r));
    FCELL* inGroup = grouped->GetCell(2, 3);
    auto* group = new FGROUP();
    ASSERT_TRUE(group->CreateAttributes());
    group->GetMembers()->AddTail(grouped.release());
    FCELL* looseCell = loose->GetCell(0, 1);
    doc.GetMainObjects().AddTail(loose.release());
    doc.GetMainObjects().AddTail(group);

    EXPECT_EQ(doc.FindFieldById(11), looseCell);
    EXPECT_EQ(doc.FindFieldById(223), inGroup);
    EXPECT_EQ(doc.FindFieldById(500), nullptr);
    uint16_t id = 0;
    EXPECT_TRUE(doc.FindFieldIdByName("Invoice.Qty[4]", &id));
    EXPECT_EQ(id, 223);
    EXPECT_TRUE(doc.FindFieldIdByName("Order.Item[1]", &id));
    EXPECT_EQ(id, 20);
    EXPECT_FALSE(doc.FindFieldIdByName("Invoice.Qty[5]", &id));
    std::vector<FORMOBJ*> found;
    // The results keep the order of the ids asked for, with null in the place of an id that no
    // field has.
    doc.FindFieldsById({223, 11, 500}, found);
    EXPECT_EQ(found, (std::vector<FORMOBJ*>{inGroup, looseCell, nullptr}));
}

TEST(Table, RangesStayInOneColumnAndEndAtTheLastCell)
{
    std::unique_ptr<FTABLE> table = OrderTable();
    FCELL* row1 = table->GetCell(2, 1);
    struct Case {
        const char* what;
        const FCELL* from;
        uint16_t end;
        const FCELL* next;
    };
    // The next cell is the one directly below, as long as the end cell lies in a lower row. Only
    // the end's row counts: 13 is in column 0, row 3, yet from column 2, row 1 it still leads on
    // to column 2, row 2. An end above, in the same row or not found stops the walk.
    const Case cases[] = {
        {"from the last row", table->GetCell(2, 3), 33, nullptr},
        {"the end in the same row", row1, 31, nullptr},
        {"the end two rows down", row1, 33, table->GetCell(2, 2)},
        {"the end's column is not compared", row1, 13, table->GetCell(2, 2)},
        {"the end above", row1, 30, nullptr},
        {"no cell has the end id", row1, 99, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(table->GetNextCellInRange(c.from, c.end), c.next);
        EXPECT_EQ(table->GetNextCellIdInRange(c.from, c.end), c.next ? uint16_t(c.next->GetFieldId()) : 0);
    }
    // Visiting a range from its first cell down to its last.
    std::vector<int> visited;
    // The walk hands out the cells after the given one, so the loop begins with the first cell
    // itself. 12 is in row 2, which ends it after 10, 11 and 12.
    for (const FCELL* cell = table->GetCell(0, 0); cell; cell = table->GetNextCellInRange(cell, 12))
        visited.push_back(cell->GetFieldId());
    EXPECT_EQ(visited, (std::vector<int>{10, 11, 12}));
}

// ---- Naming, copying, customizing ----

TEST(Table, RenameNormalisesAndRefusesATakenName)
{
    RecordingUi ui;
    FDOCUMENT doc;
    std::unique_ptr<FTABLE> other = OrderTable();
    other->SetStoredName("Invoice");
    doc.GetMainObjects().AddTail(other.release());
    FTABLE table;
    // Rename writes the tidied name back into its argument: the spaces at the end go and the first
    // letter is raised. Unlike the cell lookup, the check for a taken name does not let a
    // difference in case through, so "INVOICE" clashes with "Invoice". The two refusals show one
    // message each and the success none.
    std::string name = "prices  ";
    EXPECT_TRUE(table.Rename(name, &doc));
    EXPECT_EQ(name, "Prices");
    name = "INVOICE";
    EXPECT_FALSE(table.Rename(name, &doc));
    name = "9lives";
    EXPECT_FALSE(table.Rename(name, &doc));
    EXPECT_EQ(ui.Ids(), (std::vector<unsigned>{ids::TableNameTaken, 133}));
    std::string prefix;
    EXPECT_TRUE(table.GetNamePrefix(prefix));
    EXPECT_EQ(prefix, EngineStrings().Load(ids::TablePrefix));
}

TEST(Table, ACopyHasTheSameGridOnPageZero)
{
    std::unique_ptr<FTABLE> table = MakeTable({{500, 2000, 3500}, {1000, 1400, 1800}, true, false, 0, 700});
    table->SetPage(3);
    table->GetCell(1, 1)->GetDataType()->SetValueText("Copied");
    table->GetCell(1, 1)->SetFieldId(42);
    table->GetColumnHeader(0)->SetText("Item");
    table->SetColumnName(0, "Item");
    std::unique_ptr<FORMOBJ> copy(table->Clone());
    auto* t = dynamic_cast<FTABLE*>(copy.get());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->GetPage(), 0);
    EXPECT_EQ(t->GetStoredName(), "Order");
    std::string value;
    ASSERT_TRUE(t->GetCell(1, 1)->GetDataType()->GetValueText(value));
    EXPECT_EQ(value, "Copied");
    // The value, texts and positions are copied but the field id is not, so original and copy do
    // not answer to the same id. The cell must also point to the copy as its table, or it would
    // refer to the original.
    EXPECT_EQ(t->GetCell(1, 1)->GetFieldId(), -1);
    EXPECT_EQ(t->GetCell(1, 1)->GetTable(), t);
    EXPECT_EQ(t->GetColumnHeader(0)->GetText(), "Item");
    // Two columns and two rows both have three edges, so one loop covers x and y.
    for (int i = 0; i <= 2; ++i) {
        EXPECT_EQ(t->GetX(i), table->GetX(i));
        EXPECT_EQ(t->GetY(i), table->GetY(i));
    }
    RECT a, b;
    table->GetCell(1, 1)->GetRect(&a);
    t->GetCell(1, 1)->GetRect(&b);
    EXPECT_EQ(a, b);
}

TEST(Table, CustomizingLeavesCellsAndHeadersAsTheyAre)
{
    USERDETAILS details;
    ASSERT_TRUE(details.Init(WizardStrings()));
    // The details do hold a name, so a text that stays "@Name" was left alone by Customize, not
    // merely left without a value to put in.
    details.SetText(detailids::Name, "Jane Doe");
    std::unique_ptr<FTABLE> table = MakeTable({{0, 1000}, {0, 300}, true, false, 0, -300});
    table->GetCell(0, 0)->GetDataType()->SetValueText("@Name");
    table->GetColumnHeader(0)->SetText("@Name");
    EXPECT_TRUE(table->Customize(&details));
    std::string value;
    ASSERT_TRUE(table->GetCell(0, 0)->GetDataType()->GetValueText(value));
    EXPECT_EQ(value, "@Name");
    EXPECT_EQ(table->GetColumnHeader(0)->GetText(), "@Name");
}

// ---- Drawing ----

namespace {

// An order table with both header strips, lines of three widths, shaded headers, a shadow
// and values in its cells.
std::unique_ptr<FTABLE> PageTable()
{
    std::unique_ptr<FTABLE> table = MakeTable(
        {{Tw(60), Tw(200), Tw(270), Tw(360)}, {Tw(60), Tw(90), Tw(120), Tw(150), Tw(180)}, true, true, Tw(30), Tw(30)});
    BORDER thin, thick, heavy;
    // At 15 twips to the pixel these widths are 1, 3 and 4 pixels. Thick lines frame the table,
    // the heavy one runs between the column headers and the first row, and thin ones divide the
    // rest.
    thin.SetWidth(15);
    thick.SetWidth(45);
    heavy.SetWidth(60);
    heavy.SetColor(0x800000);
    for (int k = 0; k <= 3; ++k) {
        table->GetVerticalLine(k)->SetBorder(k == 0 || k == 3 ? &thick : &thin);
        table->GetColumnHeaderLine(k)->SetBorder(&thin);
    }
    for (int k = 0; k <= 4; ++k) {
        table->GetHorizontalLine(k)->SetBorder(k == 0 ? &heavy : k == 4 ? &thick : &thin);
        table->GetRowHeaderLine(k)->SetBorder(&thin);
    }
    table->GetColumnHeaderTopLine()->SetBorder(&thick);
    table->GetRowHeaderLeftLine()->SetBorder(&thick);
    BASICSHADE grey;
    grey.SetForeground(0xD0D0D0);
    grey.SetBackground(0xD0D0D0);
    const char* headers[] = {"Item", "Qty", "Price"};
    for (int c = 0; c < 3; ++c) {
        table->GetColumnHeader(c)->SetText(headers[c]);
        table->GetColumnHeader(c)->SetOwnShade(grey);
    }
    BASICSHADE pale;
    pale.SetForeground(0xE0FFFF);
    pale.SetBackground(0xE0FFFF);
    const char* items[] = {"Paper", "Toner", "Stapler", "Pens"};
    const char* counts[] = {"10", "2", "1", "24"};
    const char* prices[] = {"4.50", "61.00", "12.95", "0.80"};
    for (int r = 0; r < 4; ++r) {
        table->GetCell(0, r)->GetDataType()->SetValueText(items[r]);
        table->GetCell(1, r)->GetDataType()->SetValueText(counts[r]);
        table->GetCell(2, r)->GetDataType()->SetValueText(prices[r]);
        if (r % 2 == 1)
            for (int c = 0; c < 3; ++c)
                table->GetCell(c, r)->SetShade(&pale);
    }
    SHADOW shadow;
    shadow.SetColor(0x808080);
    shadow.SetOffset(90, 90);
    table->SetOwnShadow(shadow);
    // DrawPage is asked for page 1 in the golden image test, so the table has to be on it.
    table->SetPage(1);
    return table;
}

}  // namespace

// Regenerate on purpose with
//   PELMO_UPDATE_GOLDEN=1 build-asan/tests/pelmo-tests-objects --gtest_filter='Table.APageWithATable*'
TEST(Table, APageWithATableDrawsAsTheGoldenImage)
{
    FOBJLIST list;
    list.AddTail(PageTable().release());
    TestCanvas canvas(400, 220);
    ASSERT_TRUE(list.DrawPage(&canvas.Dc(), 1));
    EXPECT_TRUE(golden::Matches(canvas.Image(), "table.png"));
}

TEST(Table, TheShadowLeavesOutTheEmptyCorner)
{
    std::unique_ptr<FTABLE> table = PageTable();
    TestCanvas canvas(400, 220);
    table->Draw(&canvas.Dc());
    EXPECT_GT(canvas.Count(0x808080), 0);
    // Right of and below the table the shadow shows; in the corner above the row headers
    // and left of the column headers nothing is drawn.
    EXPECT_EQ(canvas.Pixel(363, 120), 0x808080u);
    // The row header strip reaches 30 pixels left of the grid's edge at 60, which puts its outer
    // line at 30. That line is 3 pixels wide and so covers 29 to 31.
    EXPECT_EQ(canvas.InkBox().left, 29);
    // Row 45 crosses the empty corner, which spans 30 to 60 both ways. The 55 pixels from 0 stop
    // short of the line at 60, so a single dot missing here means ink in the corner or left of the
    // table.
    EXPECT_EQ(canvas.Row(45, 0, 55), std::string(55, '.'));
}
