/*
 * Checks the built sample library as a user of the forms would meet it: which files exist, how
 * they load, how their objects lie on the page, what their fields hold and what their formulas
 * work out. The tests open the files under LibraryDir, so the library must be built first, and
 * none of them saves a form. The helpers walk a loaded FDOCUMENT and gather its fields, tables and
 * boxes, and the tests compare the results with lists of names, values and geometry written out
 * here. A deliberate change to a form therefore usually needs the matching list changed as well.
 */
#include "sampleforms.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "app/model/formslibrary.h"
#include "database/datalink.h"
#include "database/datalinklist.h"
#include "document/border.h"
#include "document/fdocument.h"
#include "document/fieldaccess.h"
#include "document/flayout.h"
#include "document/formobj.h"
#include "document/shade.h"
#include "fields/bcdatatype.h"
#include "fields/checkdatatype.h"
#include "fields/datatype.h"
#include "fields/datedatatype.h"
#include "fields/fieldvalues.h"
#include "fields/numberdatatype.h"
#include "fields/textdatatype.h"
#include "objects/fbarcode.h"
#include "objects/fbdry.h"
#include "objects/fcell.h"
#include "objects/ffield.h"
#include "objects/fheader.h"
#include "objects/fline.h"
#include "objects/fcontainer.h"
#include "objects/formole.h"
#include "objects/ftable.h"
#include "platform/paths/programpaths.h"
#include "support/recordingui.h"
#include "support/testcanvas.h"

namespace fs = std::filesystem;

namespace {

// The environment variable names the folder that holds FormsLib. When it is unset, the path is
// relative to the folder the tests are started from.
std::string LibraryDir()
{
    const char* bin = std::getenv("PELMO_BIN_DIR");
    return std::string(bin ? bin : "bin") + "/FormsLib";
}

// Every file of the built library, loaded.
template <typename Look>
void ForEachLibraryForm(Look look)
{
    // The directory iterator throws if the folder does not exist. A file that fails to load ends
    // the walk, but a fatal assertion inside look returns from look alone, so the next files are
    // still checked.
    for (const auto& entry : fs::recursive_directory_iterator(LibraryDir())) {
        if (!entry.is_regular_file())
            continue;
        SCOPED_TRACE(entry.path().string());
        FDOCUMENT doc;
        ASSERT_TRUE(doc.LoadFormStorage(entry.path().string()));
        look(doc);
        doc.CloseFormStorage();
    }
}

std::string FileBytes(const fs::path& path)
{
    // Binary mode keeps the bytes as stored, without translating line ends. A file that cannot be
    // opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string NameOf(FORMOBJ* o)
{
    std::string name;
    o->GetName(name);
    return name;
}

std::vector<FTABLE*> TablesOf(FDOCUMENT& doc)
{
    std::vector<FTABLE*> tables;
    FOBJLIST& list = doc.GetMainObjects();
    // GetNextDeep also steps into groups, so a table inside a group is found. The type tag is
    // checked before the static_cast, which does no check of its own.
    for (FORMOBJ* o = list.GetHead(); o; o = list.GetNextDeep(o))
        if (o->GetTypeTag() == objtag::Table)
            tables.push_back(static_cast<FTABLE*>(o));
    return tables;
}

// The fields of a form as its field directory has them: the fields of its list, group
// members included, and the cells of its tables.
std::vector<FORMOBJ*> DeepFields(FDOCUMENT& doc)
{
    std::vector<FORMOBJ*> fields;
    FOBJLIST& list = doc.GetMainObjects();
    for (FORMOBJ* o = list.GetHead(); o; o = list.GetNextDeep(o))
        if (o->AsField())
            fields.push_back(o);
    // The walk through the list does not reach into tables, so the cells are added separately.
    // GetCell takes the column first and then the row.
    for (FTABLE* table : TablesOf(doc))
        for (int c = 0; c < table->GetColumnCount(); ++c)
            for (int r = 0; r < table->GetRowCount(); ++r)
                fields.push_back(table->GetCell(c, r));
    return fields;
}

// Where a table lies with its header strips.
RECT TableArea(FTABLE& table)
{
    // A table of n columns has n + 1 vertical edges, so GetX of the column count is the right edge
    // of the last column, and the same goes for the rows. This is the area of the cells alone.
    RECT area{table.GetX(0), table.GetY(0), table.GetX(table.GetColumnCount()), table.GetY(table.GetRowCount())};
    RECT strip;
    // The first header is enough to find the strip's outer edge, as the headers of one strip start
    // at the same line. Without headers the area stays that of the cells.
    if (FHEADER* header = table.GetColumnHeader(0)) {
        header->GetRect(&strip);
        area.top = strip.top;
    }
    if (FHEADER* header = table.GetRowHeader(0)) {
        header->GetRect(&strip);
        area.left = strip.left;
    }
    return area;
}

// The boxes of a form's texts (text objects and table headers), of its fields (table cells
// included) and of its tables.
struct Boxes {
    // The three lists keep no link back to their objects. A failing check can therefore name a
    // position but not a field.
    std::vector<RECT> texts, fields, tables;
};

Boxes BoxesOf(FDOCUMENT& doc)
{
    Boxes boxes;
    FOBJLIST& list = doc.GetMainObjects();
    RECT r;
    for (FORMOBJ* o = list.GetHead(); o; o = list.GetNextDeep(o)) {
        // Each box is read for every object, but kept for texts and fields alone. Lines, pictures
        // and frames may lie under or around them and are left out.
        o->GetRect(&r);
        if (o->GetTypeTag() == objtag::Text)
            boxes.texts.push_back(r);
        else if (o->AsField())
            boxes.fields.push_back(r);
    }
    for (FTABLE* table : TablesOf(doc)) {
        boxes.tables.push_back(TableArea(*table));
        for (int c = 0; c < table->GetColumnCount(); ++c) {
            // A table may lack either strip, so headers are tested for null. Cells exist for each
            // column and row and are used directly.
            if (FHEADER* header = table->GetColumnHeader(c)) {
                header->GetRect(&r);
                boxes.texts.push_back(r);
            }
            for (int row = 0; row < table->GetRowCount(); ++row) {
                table->GetCell(c, row)->GetRect(&r);
                boxes.fields.push_back(r);
            }
        }
        for (int row = 0; row < table->GetRowCount(); ++row)
            if (FHEADER* header = table->GetRowHeader(row)) {
                header->GetRect(&r);
                boxes.texts.push_back(r);
            }
    }
    return boxes;
}

bool Overlap(const RECT& a, const RECT& b)
{
    // The comparisons are strict, so boxes that share an edge do not overlap: one ending at 100
    // and one starting at 100 are neighbours. Table cells depend on this.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Inside(const RECT& inner, const RECT& outer)
{
    // Edges count as inside here, since the outer cells and headers of a table reach exactly to
    // its area.
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

}  // namespace

TEST(SampleForms, TheBuiltLibraryHoldsEveryFormInEveryStyle)
{
    fs::path root = LibraryDir();
    ASSERT_TRUE(fs::is_directory(root)) << root;
    std::set<std::string> categories;
    for (const auto& form : sampleforms::Catalogue()) {
        categories.insert(form.category);
        for (const std::string& style : sampleforms::Styles())
            EXPECT_TRUE(fs::is_regular_file(root / form.category / (form.name + "." + style)))
                << form.category << "/" << form.name << "." << style;
    }
    // The number of categories is a lower bound, so adding one does not break the test, while the
    // list of styles below is fixed in content and order. Other tests pair that order with the
    // wizard's by index.
    EXPECT_GE(categories.size(), 3u);
    EXPECT_EQ(sampleforms::Styles(), (std::vector<std::string>{"cla", "jaz", "pro", "stk"}));
}

TEST(SampleForms, EveryLibraryFormLoadsAndLoadingWritesNothing)
{
    RecordingUi ui;
    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(LibraryDir())) {
        if (!entry.is_regular_file())
            continue;
        SCOPED_TRACE(entry.path().string());
        // Bytes and time are both noted before loading. The time would give away a rewrite that
        // happens to store the same bytes.
        std::string before = FileBytes(entry.path());
        auto mtime = fs::last_write_time(entry.path());
        FDOCUMENT doc;
        EXPECT_TRUE(doc.LoadFormStorage(entry.path().string()));
        FLAYOUT* layout = doc.GetLayouts().GetFirstLayout();
        ASSERT_NE(layout, nullptr);
        // The paper's short side may be the width or the height, depending on how the sheet lies,
        // so either one may carry the accepted measure.
        EXPECT_TRUE(layout->m_paperWidth == 11906 || layout->m_paperWidth == 12240 ||
                    layout->m_paperHeight == 11906 || layout->m_paperHeight == 12240);
        // Comparing two conditions for equality checks both directions: orientation 1 must mean
        // wider than tall, and wider than tall must mean orientation 1.
        EXPECT_EQ(layout->m_orientation == 1, layout->m_paperWidth > layout->m_paperHeight);
        doc.CloseFormStorage();
        EXPECT_EQ(FileBytes(entry.path()), before);
        EXPECT_EQ(fs::last_write_time(entry.path()), mtime);
        ++count;
    }
    // Together with the test that each expected file exists, the exact count shows that there is
    // no stray file in the library.
    EXPECT_EQ(size_t(count), sampleforms::Catalogue().size() * sampleforms::Styles().size());
    EXPECT_TRUE(ui.shown.empty());
}

// The library is written at build time; what it stores must not depend on where.
TEST(SampleForms, TheDataLinksNameNoBuildFolder)
{
    RecordingUi ui;
    ForEachLibraryForm([](FDOCUMENT& doc) {
        // The links are counted because a form without any would otherwise pass the loop without a
        // single check.
        int links = 0;
        for (DATALINK* link = doc.GetDataLinks().GetFirst(); link; link = link->GetNext(), ++links)
            EXPECT_EQ(link->GetDatabasePattern(), "*.mdb");
        EXPECT_GT(links, 0);
    });
    EXPECT_TRUE(ui.shown.empty());
}

// Free lines are drawn over whatever lies under them: none may run through a text's or a
// field's box.
TEST(SampleForms, NoFreeLineCrossesAText)
{
    RecordingUi ui;
    ForEachLibraryForm([](FDOCUMENT& doc) {
        FOBJLIST& list = doc.GetMainObjects();
        const Boxes boxes = BoxesOf(doc);
        // Texts and fields are treated alike here, so the fields' boxes are added to a copy of the
        // texts.
        std::vector<RECT> texts = boxes.texts;
        texts.insert(texts.end(), boxes.fields.begin(), boxes.fields.end());
        std::vector<std::pair<POINT, POINT>> lines;
        for (FORMOBJ* o = list.GetHead(); o; o = list.GetNextDeep(o)) {
            if (o->GetTypeTag() == objtag::Line) {
                const FLINE* line = static_cast<FLINE*>(o);
                lines.emplace_back(line->GetStart(), line->GetEnd());
            }
        }
        // Every library form is expected to have at least one free line. Without this check a
        // wrong type tag would make the test pass on nothing.
        ASSERT_FALSE(lines.empty());
        for (const auto& [from, to] : lines) {
            // Each line is tried at 201 points, both ends included, which works for slanted lines
            // as well as straight ones.
            constexpr int kSteps = 200;
            for (int i = 0; i <= kSteps; ++i) {
                // Multiplying before dividing keeps the steps even in whole numbers. From 1000 to
                // 9000, point 50 is 1000 + 8000 * 50 / 200 = 3000.
                const int32_t x = from.x + (to.x - from.x) * i / kSteps, y = from.y + (to.y - from.y) * i / kSteps;
                // A point on the edge of a box is allowed, so a rule may run along the border of a
                // field.
                for (const RECT& r : texts)
                    EXPECT_FALSE(x > r.left && x < r.right && y > r.top && y < r.bottom)
                        << "(" << x << ", " << y << ") in the text at " << r.left << ", " << r.top;
            }
        }
    });
    EXPECT_TRUE(ui.shown.empty());
}

// The wizard's first page sends the user to the competition survey under COMPETITION.
TEST(SampleForms, TheWizardListsTheSurveyUnderCompetitionInEveryStyle)
{
    RecordingUi ui;
    // The forms library looks for its folder below the program directory, so it is given the
    // parent of FormsLib. The setting is shared by the whole program and is put back to empty at
    // the end of the test.
    paths::SetProgramDirectory(fs::path(LibraryDir()).parent_path().string());
    FORMSLIBRARY library;
    ASSERT_TRUE(library.Init());
    std::vector<std::string> shown;
    for (const CATEGORYENTRY& category : library.Categories())
        shown.push_back(category.name);
    // These are the names shown to the user, not the folders: the files of COMPETITION lie in Comp
    // and those of Accounting in Accounts.
    EXPECT_EQ(shown, (std::vector<std::string>{"Accounting", "COMPETITION", "Office", "Sales"}));
    std::string path;
    // The folder is asked for by the shown name, and the files below are looked up with the path
    // that comes back.
    ASSERT_TRUE(library.GetCategoryPath("COMPETITION", path));
    // The index pairs the wizard's styles with those of sampleforms, so the two lists must keep
    // the same order.
    for (int16_t i = 0; i < 4; ++i) {
        const STYLEENTRY& style = library.Styles()[size_t(i)];
        SCOPED_TRACE(style.name);
        FORMFILELIST files;
        ASSERT_TRUE(files.Fill(style.pattern, path));
        // Each style's pattern must pick out its own file alone, although the four versions of the
        // survey lie side by side in one folder.
        ASSERT_EQ(files.GetCount(), 1);
        EXPECT_EQ(files.Files()[0], path + "/Competition Survey." + sampleforms::Styles()[size_t(i)]);
    }
    paths::SetProgramDirectory("");
    EXPECT_TRUE(ui.shown.empty());
}

// Every form that is filled in has its fields: valid names and unique ids below the next id
// the form hands out, and a field order that lists each field once, in reading order. Table
// cells are fields too, named after their table, column and row.
TEST(SampleForms, FieldsHaveUniqueIdsAndTheFieldOrderIsTheReadingOrder)
{
    RecordingUi ui;
    ForEachLibraryForm([](FDOCUMENT& doc) {
        const std::vector<FORMOBJ*> fields = DeepFields(doc);
        std::set<int16_t> ids;
        std::set<std::string> names;
        for (FORMOBJ* o : fields) {
            FieldAccess* field = o->AsField();
            RECT origin;
            // GetTableOrigin answers false for a field that is not in a table. The name rules are
            // applied to those fields alone, because a cell's name such as Items.Qty[12] is put
            // together from its table, column and row.
            if (!field->GetTableOrigin(&origin, nullptr)) {
                EXPECT_EQ(o->ValidateName(o->GetStoredName()), 0u) << o->GetStoredName();
            }
            // A set's insert reports false in second when the value was already there, so this
            // line fails on a repeated name.
            EXPECT_TRUE(names.insert(NameOf(o)).second) << NameOf(o);
            EXPECT_GT(field->GetFieldId(), 0);
            // The id is signed and the counter unsigned, so the id is cast before the two are
            // compared. The line above has already ruled out zero and negative ids.
            EXPECT_LT(uint16_t(field->GetFieldId()), doc.GetNextFieldId());
            EXPECT_TRUE(ids.insert(field->GetFieldId()).second) << field->GetFieldId();
        }
        FOBJREFARRAY& order = doc.GetFieldOrder();
        // Equal length, together with finding each of the distinct fields in the order, means that
        // no field is listed twice and nothing else is in it.
        ASSERT_EQ(size_t(order.GetCount()), fields.size());
        for (FORMOBJ* field : fields)
            EXPECT_TRUE(order.Contains(field)) << NameOf(field);
        // Comparing neighbours is enough for the whole order. Equal positions are accepted, and an
        // order of one field or none has nothing to compare.
        for (int16_t i = 1; i < order.GetCount(); ++i)
            EXPECT_LE(CompareObjectPosition(order.GetAt(int16_t(i - 1)), order.GetAt(i)), 0) << i;
    });
    EXPECT_TRUE(ui.shown.empty());
}

// The field order takes a table's cells where the table stands, row by row.
TEST(SampleForms, TheFieldOrderTakesTheCellsRowByRowBetweenTheFieldsAboveAndBelow)
{
    RecordingUi ui;
    // The row is the outer loop, so the names run Items.Item[1], Items.Description[1] and so on to
    // Items.Amount[1] before row 2 begins.
    const auto rows = [](const char* table, const std::vector<const char*>& columns, int count) {
        std::vector<std::string> names;
        for (int r = 1; r <= count; ++r)
            for (const char* column : columns)
                names.push_back(std::string(table) + "." + column + "[" + std::to_string(r) + "]");
        return names;
    };
    std::vector<std::string> invoice{"Payment"};
    // The 12 rows of 5 columns give 60 names. With Payment before them and the four sums after
    // them, the expected tail is 65 names long.
    for (const std::string& name : rows("Items", {"Item", "Description", "Qty", "Price", "Amount"}, 12))
        invoice.push_back(name);
    invoice.insert(invoice.end(), {"Subtotal", "Tax_Rate", "Tax", "Total"});
    std::vector<std::string> timesheet{"Employee", "Week_Ending"};
    for (const std::string& name : rows("Days", {"Date", "Start", "Finish", "Break", "Hours", "Project"}, 7))
        timesheet.push_back(name);
    // The notes come before the total, although the total belongs to the table above: the order
    // follows the position on the page, not the meaning.
    timesheet.insert(timesheet.end(), {"Notes", "Total_Hours"});
    const struct {
        const char* file;
        // Fields that come before the tail, such as the sender's, are not compared, so the top of
        // a form can change without touching these lists.
        std::vector<std::string> tail;  // the last names of the order
    } cases[] = {{"Accounts/Invoice", invoice}, {"Office/Timesheet", timesheet}};
    for (const auto& c : cases)
        for (const std::string& style : sampleforms::Styles()) {
            const std::string path = LibraryDir() + "/" + c.file + "." + style;
            SCOPED_TRACE(path);
            FDOCUMENT doc;
            ASSERT_TRUE(doc.LoadFormStorage(path));
            FOBJREFARRAY& order = doc.GetFieldOrder();
            // Keeps the start index below from going negative when a form has fewer fields than
            // the list.
            ASSERT_GE(size_t(order.GetCount()), c.tail.size());
            std::vector<std::string> tail;
            // Starts as many places before the end as there are expected names: an order of 70
            // fields and a tail of 65 starts at index 5.
            for (int16_t i = int16_t(order.GetCount() - int16_t(c.tail.size())); i < order.GetCount(); ++i)
                tail.push_back(NameOf(order.GetAt(i)));
            EXPECT_EQ(tail, c.tail);
            doc.CloseFormStorage();
        }
    EXPECT_TRUE(ui.shown.empty());
}

namespace {

// One row of the expectations that the test below checks against a loaded form. The name may also
// be that of a table cell.
struct ExpectedField {
    const char* name;
    const char* defaultText;  // as the field shows it with the form's counter
    uint8_t type;
    std::vector<std::string> values;  // the value list, none when empty
};

// Through the field directory, as fill data and formulas find fields and cells.
FFIELD* FieldNamed(FDOCUMENT& doc, const std::string& name)
{
    // The name gives an id and the id gives the field. The result is null when the name is
    // unknown, the id leads nowhere or the object is not an FFIELD, so callers can also use it to
    // ask whether a form has a field.
    uint16_t id = 0;
    if (!doc.FindFieldIdByName(name, &id))
        return nullptr;
    FieldAccess* field = doc.FindFieldById(id);
    return field ? dynamic_cast<FFIELD*>(field->AsObject()) : nullptr;
}

}  // namespace

TEST(SampleForms, TheBusinessFormsHaveTheirFillInFieldsInEveryStyle)
{
    constexpr uint8_t T = typeid_::Text, M = typeid_::Memo, N = typeid_::Number, D = typeid_::Date;
    const std::vector<std::string> payment{"Cash", "Cheque", "Card", "Invoice"};
    // The defaults are the tags themselves, because the library holds forms that no user's details
    // have been put into yet.
    const std::vector<ExpectedField> sender{{"Sender", "@Name", T, {}},
                                            {"Sender_Address", "@Address", M, {}},
                                            {"Sender_Tel", "@Tel", T, {}},
                                            {"Sender_EMail", "@EMail", T, {}}};
    // Four forms share one layout and differ in what the other party and the number are called.
    // Each call starts from a copy of the sender's fields, so the shared list stays as it is.
    const auto ordering = [&](const char* party, const char* number) {
        std::vector<ExpectedField> fields = sender;
        fields.push_back({party, "", T, {}});
        fields.push_back({number, "1000", N, {}});
        fields.push_back({"Payment", "", T, payment});
        fields.push_back({"Tax_Rate", "0.2", N, {}});
        fields.push_back({"Items.Item[1]", "", T, {}});
        fields.push_back({"Items.Description[1]", "", T, {}});
        // The texts are looked up in the first row and the numbers in the last, so both ends of
        // the table are covered without listing all 60 cells.
        fields.push_back({"Items.Qty[12]", "", N, {}});
        fields.push_back({"Items.Price[12]", "", N, {}});
        fields.push_back({"Items.Amount[12]", "", N, {}});
        fields.push_back({"Total", "", N, {}});
        return fields;
    };
    // The listed fields must be there, but a form may have others: nothing here fails on a field
    // that is not in its list.
    const struct {
        const char* file;
        std::vector<ExpectedField> fields;
    } cases[] = {
        {"Office/Fax Cover Sheet",
         {{"To", "", T, {}},
          {"Fax_Number", "", T, {}},
          {"From", "@Name", T, {}},
          {"From_Fax", "@Fax", T, {}},
          {"Phone", "@Tel", T, {}},
          {"Date", "", D, {}},
          {"Pages", "", N, {}},
          {"Subject", "", T, {}},
          {"Message", "", M, {}},
          {"Urgency", "", T, {"Urgent", "For review", "Please reply"}}}},
        {"Office/Memo",
         {{"To", "", T, {}}, {"From", "@Name", T, {}}, {"Date", "", D, {}}, {"Subject", "", T, {}},
          {"Body", "", M, {}}}},
        {"Office/Timesheet",
         {{"Employee", "", T, {}}, {"Week_Ending", "", D, {}}, {"Days.Date[1]", "", D, {}},
          {"Days.Start[1]", "", T, {}}, {"Days.Break[4]", "", T, {}}, {"Days.Hours[7]", "", N, {}},
          {"Days.Project[7]", "", T, {}}, {"Total_Hours", "", N, {}}, {"Notes", "", M, {}}}},
        {"Sales/Order Form", ordering("Customer", "Order_Number")},
        {"Accounts/Purchase Order", ordering("Supplier", "Order_Number")},
        {"Accounts/Invoice", ordering("Customer", "Invoice_Number")},
        {"Sales/Quotation", ordering("Customer", "Quotation_Number")},
        {"Comp/Competition Survey",
         {{"Product", "", T, {"Stationery", "Printing", "Delivery", "Design", "Something else"}},
          {"How_Often", "", T, {"Every week", "Every month", "Now and then"}},
          {"Entrant", "", T, {}}}},
    };
    RecordingUi ui;
    for (const auto& c : cases)
        for (const std::string& style : sampleforms::Styles()) {
            const std::string path = LibraryDir() + "/" + c.file + "." + style;
            SCOPED_TRACE(path);
            FDOCUMENT doc;
            ASSERT_TRUE(doc.LoadFormStorage(path));
            for (const ExpectedField& expected : c.fields) {
                SCOPED_TRACE(expected.name);
                FFIELD* field = FieldNamed(doc, expected.name);
                // A missing field ends the test, since the lines below read through the pointer.
                ASSERT_NE(field, nullptr);
                DATATYPE* type = field->GetDataType();
                ASSERT_NE(type, nullptr);
                EXPECT_EQ(type->GetTypeId(), expected.type);
                std::string text;
                // The default can depend on the form's counter, so the counter is passed in as it
                // was loaded.
                type->GetDefaultText(text, doc.GetCounter());
                EXPECT_EQ(text, expected.defaultText);
                // The cast gives null both for a field without values and for values of another
                // kind. The branch below therefore checks GetValues itself when no list is
                // expected.
                auto* list = dynamic_cast<LISTBOXVALUES*>(field->GetValues());
                if (expected.values.empty()) {
                    EXPECT_EQ(field->GetValues(), nullptr);
                } else {
                    ASSERT_NE(list, nullptr);
                    EXPECT_EQ(list->Strings(), expected.values);
                }
            }
            // The customer's or supplier's address is a memo beside the name.
            for (const char* party : {"Customer", "Supplier"})
                if (FieldNamed(doc, party)) {
                    FFIELD* address = FieldNamed(doc, std::string(party) + "_Address");
                    ASSERT_NE(address, nullptr);
                    EXPECT_EQ(address->GetDataType()->GetTypeId(), typeid_::Memo);
                }
            doc.CloseFormStorage();
        }
    EXPECT_TRUE(ui.shown.empty());
}

// Labels and fields do not overlap one another: a text's box and a field's box share no area,
// and nothing but its own parts lies on a table.
TEST(SampleForms, NoFieldOverlapsATextOrAnotherField)
{
    RecordingUi ui;
    ForEachLibraryForm([](FDOCUMENT& doc) {
        const Boxes boxes = BoxesOf(doc);
        const std::vector<RECT>& texts = boxes.texts;
        const std::vector<RECT>& fields = boxes.fields;
        // Each field is compared with every text, and with the fields after it, which takes each
        // pair of fields once and never a field with itself.
        for (size_t i = 0; i < fields.size(); ++i) {
            for (const RECT& t : texts)
                EXPECT_FALSE(Overlap(fields[i], t)) << "field at " << fields[i].left << ", " << fields[i].top
                                                    << " over the text at " << t.left << ", " << t.top;
            for (size_t j = i + 1; j < fields.size(); ++j)
                EXPECT_FALSE(Overlap(fields[i], fields[j])) << fields[i].left << ", " << fields[i].top;
        }
        // The table's own cells and headers lie inside its area, and everything else must lie
        // clear of it. A box that is partly on the table fails both conditions.
        for (const RECT& table : boxes.tables)
            for (const std::vector<RECT>* kind : {&texts, &fields})
                for (const RECT& r : *kind)
                    EXPECT_TRUE(Inside(r, table) || !Overlap(r, table))
                        << "the box at " << r.left << ", " << r.top << " on the table at " << table.left << ", "
                        << table.top;
    });
    EXPECT_TRUE(ui.shown.empty());
}

TEST(SampleForms, OrderFormsOfferOneDeliveryAtATimeAndTheInvoiceCarriesABarcode)
{
    RecordingUi ui;
    for (const std::string& style : sampleforms::Styles()) {
        for (const char* file : {"Sales/Order Form", "Accounts/Purchase Order"}) {
            const std::string path = LibraryDir() + "/" + file + "." + style;
            SCOPED_TRACE(path);
            FDOCUMENT doc;
            ASSERT_TRUE(doc.LoadFormStorage(path));
            // The standard delivery serves as the landmark: it has to be the first member of its
            // group for the search below to find that group.
            FFIELD* standard = FieldNamed(doc, "Delivery_Standard");
            ASSERT_NE(standard, nullptr);
            // The three ways are the members of one group: a radio group, one checked.
            int checked = 0, members = 0;
            // Goes through the top level alone, as the group itself is wanted. Objects that are
            // not groups have no member list and are skipped.
            for (FORMOBJ* o = doc.GetMainObjects().GetHead(); o; o = o->GetNext()) {
                FOBJLIST* group = o->GetMembers();
                if (!group || group->GetHead() != standard)
                    continue;
                // The members are counted in the loop's step. If the group is not found, the count
                // stays 0 and the check for 3 fails.
                for (FORMOBJ* m = group->GetHead(); m; m = m->GetNext(), ++members) {
                    auto* box = dynamic_cast<CHECK_DATATYPE*>(static_cast<FFIELD*>(m)->GetDataType());
                    ASSERT_NE(box, nullptr);
                    EXPECT_TRUE(box->IsRadio());
                    // IsChecked counts as 0 or 1, so the sum is the number of marked ways. It must
                    // be exactly 1, as a radio group with none or two would not be a valid start.
                    checked += box->IsChecked();
                }
            }
            EXPECT_EQ(members, 3);
            EXPECT_EQ(checked, 1);
            FFIELD* wrap = FieldNamed(doc, "Gift_Wrap");
            ASSERT_NE(wrap, nullptr);
            EXPECT_EQ(wrap->GetDataType()->GetTypeId(), typeid_::CheckBox);
            doc.CloseFormStorage();
        }
        FDOCUMENT invoice;
        ASSERT_TRUE(invoice.LoadFormStorage(LibraryDir() + "/Accounts/Invoice." + style));
        // Starts as null and is set when a barcode is met at the top level of the form, so an
        // invoice without one stops at the check below the loop.
        const FBARCODE* barcode = nullptr;
        for (FORMOBJ* o = invoice.GetMainObjects().GetHead(); o; o = o->GetNext())
            if (o->GetTypeTag() == objtag::Barcode)
                barcode = dynamic_cast<const FBARCODE*>(o);
        ASSERT_NE(barcode, nullptr) << style;
        ASSERT_NE(barcode->Barcode(), nullptr);
        EXPECT_EQ(barcode->Barcode()->GetSettings().symbology, 8);
        std::string text;
        // The number shown is the barcode's default text, read with the counter at 0.
        barcode->Barcode()->GetDefaultText(text, 0);
        EXPECT_EQ(text, "INV-2026-0001");
        invoice.CloseFormStorage();
    }
}

namespace {

// A typed value as the field shows it: numbers through their pictures.
std::string Shown(DATATYPE* type, std::string_view typed)
{
    // The typed text is stored in the field itself, so the cell keeps the value afterwards. That
    // does no harm to the library, because the document is closed without being saved.
    std::string text;
    if (!type->SetValueText(typed))
        return "(refused)";
    if (auto* number = dynamic_cast<NUMBERDATATYPE*>(type)) {
        // Formatting a number needs a width for each of the 256 character codes. As the text alone
        // is compared, each gets a width of 1 and the advances are not used.
        const std::vector<uint16_t> widths(256, 1);
        std::vector<int32_t> advances;
        number->FormatPicture(widths.data(), text, advances, nullptr);
    } else {
        type->GetValueText(text);
    }
    return text;
}

std::vector<std::string> HeaderTexts(FTABLE& table, bool columns)
{
    // Missing headers are skipped rather than added as empty texts, so a table without row headers
    // gives an empty list, which is what the cases expect for the item tables.
    std::vector<std::string> texts;
    for (int i = 0; i < (columns ? table.GetColumnCount() : table.GetRowCount()); ++i)
        if (FHEADER* header = columns ? table.GetColumnHeader(i) : table.GetRowHeader(i))
            texts.emplace_back(header->GetText());
    return texts;
}

}  // namespace

// The item grids are tables: a strip of column headers on the style's band, the style's rules
// between the rows, and cells that take numbers and dates in their pictures.
TEST(SampleForms, TheItemGridsAreTablesWithHeadedColumnsAndTypedCells)
{
    // Each value is typed into the last row of its column: 1234.5 typed as a price must show as
    // $1,234.50, with the separator, two decimals and the currency sign coming from the cell's
    // picture.
    const struct {
        const char* file;
        const char* table;
        int16_t rows;
        std::vector<std::string> columns;  // the headers' texts, as the columns are named
        std::vector<std::string> rowHeaders;
        // A typed value and how a cell of the column shows it.
        std::vector<std::pair<std::string, std::pair<std::string, std::string>>> values;
    } cases[] = {
        {"Accounts/Invoice", "Items", 12, {"Item", "Description", "Qty", "Price", "Amount"}, {},
         {{"Qty", {"1234", "1,234"}}, {"Price", {"1234.5", "$1,234.50"}}, {"Description", {"Toner", "Toner"}}}},
        {"Sales/Quotation", "Items", 12, {"Item", "Description", "Qty", "Price", "Amount"}, {},
         {{"Qty", {"12", "12"}}, {"Price", {"0.5", "$0.50"}}, {"Amount", {"6", "$6.00"}}}},
        {"Sales/Order Form", "Items", 12, {"Item", "Description", "Qty", "Price", "Amount"}, {}, {{"Qty", {"2000", "2,000"}}}},
        {"Accounts/Purchase Order", "Items", 12, {"Item", "Description", "Qty", "Price", "Amount"}, {},
         {{"Price", {"99", "$99.00"}}}},
        {"Office/Timesheet", "Days", 7, {"Date", "Start", "Finish", "Break", "Hours", "Project"},
         {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"},
         {{"Hours", {"7.5", "7.50"}}, {"Start", {"8:30", "8:30"}}}},
    };
    // The day's picture depends on the style: month first in two of them, day first in the other
    // two.
    const std::map<std::string, std::string> dayPictures{{"cla", "m/d"}, {"jaz", "m/d"}, {"pro", "d/m"}, {"stk", "d/m"}};
    RecordingUi ui;
    for (const auto& c : cases)
        for (const std::string& style : sampleforms::Styles()) {
            const std::string path = LibraryDir() + "/" + c.file + "." + style;
            SCOPED_TRACE(path);
            FDOCUMENT doc;
            ASSERT_TRUE(doc.LoadFormStorage(path));
            const std::vector<FTABLE*> tables = TablesOf(doc);
            // The form must have exactly one table, which the line below then takes as the first
            // in the list.
            ASSERT_EQ(tables.size(), 1u);
            FTABLE& table = *tables[0];
            EXPECT_EQ(table.GetStoredName(), c.table);
            ASSERT_EQ(size_t(table.GetColumnCount()), c.columns.size());
            ASSERT_EQ(table.GetRowCount(), c.rows);
            ASSERT_TRUE(table.HasColumnHeaders());
            EXPECT_EQ(table.HasRowHeaders(), !c.rowHeaders.empty());
            EXPECT_EQ(HeaderTexts(table, true), c.columns);
            EXPECT_EQ(HeaderTexts(table, false), c.rowHeaders);
            for (int col = 0; col < table.GetColumnCount(); ++col) {
                std::string name;
                // The column's name and its header text are stored separately. They are the same
                // in these forms, so one list is compared with both.
                table.GetColumnName(name, col);
                EXPECT_EQ(name, c.columns[size_t(col)]);
            }
            // Headers on the style's band (none in stk), the rules of the style between rows:
            // dashed in jaz.
            BASICSHADE band;
            ASSERT_TRUE(table.GetColumnHeader(0)->GetShade(band));
            // Compares two conditions, so a missing band in another style fails just as a band in
            // stk does.
            EXPECT_EQ(band.GetTransparent() != 0, style == "stk");
            BORDER rule;
            ASSERT_TRUE(table.GetHorizontalLine(1)->GetBorder(rule));
            // Border style 2 is expected for jaz and 1 for the other styles.
            EXPECT_EQ(rule.GetStyle(), style == "jaz" ? 2 : 1);
            // Every cell is a field of the form: found by its name through the directory.
            for (const auto& [column, shown] : c.values) {
                SCOPED_TRACE(column);
                // The row number in the name is the row count, as names count from 1: the last
                // quantity of an invoice is Items.Qty[12].
                const std::string cellName = std::string(c.table) + "." + column + "[" + std::to_string(c.rows) + "]";
                FFIELD* cell = FieldNamed(doc, cellName);
                ASSERT_NE(cell, nullptr);
                const FORMOBJ* owner = nullptr;
                RECT origin;
                // A cell knows the table it belongs to. Comparing the addresses shows that the
                // directory led to a cell of this very table.
                EXPECT_TRUE(cell->GetTableOrigin(&origin, &owner));
                EXPECT_EQ(owner, &table);
                EXPECT_EQ(Shown(cell->GetDataType(), shown.first), shown.second);
            }
            // One side is made a std::string so that the characters are compared. Two plain char
            // pointers would compare their addresses.
            if (c.table == std::string("Days")) {
                auto* date = dynamic_cast<DATEDATATYPE*>(FieldNamed(doc, "Days.Date[3]")->GetDataType());
                ASSERT_NE(date, nullptr);
                EXPECT_EQ(date->GetPicture(), dayPictures.at(style));
            }
            doc.CloseFormStorage();
        }
    EXPECT_TRUE(ui.shown.empty());
}

namespace {

// Reads a field's value as the formulas see it. The kind is checked as well, because the number
// means something only in a value of the number kind. EXPECT is used since the function returns a
// value.
double NumberOf(FDOCUMENT& doc, const std::string& name)
{
    uint16_t id = 0;
    EXPECT_TRUE(doc.FindFieldIdByName(name, &id)) << name;
    CALCVALUE value;
    doc.GetFieldValue(id, &value);
    EXPECT_EQ(value.kind, CALCVALUE::kNumber) << name;
    return value.number;
}

// Stands in for a user typing a number. The value is stored and marked as set before Calculate is
// called with the id of the changed field, so the formulas that depend on it work with the new
// number.
void SetNumber(FDOCUMENT& doc, const std::string& name, double number)
{
    uint16_t id = 0;
    ASSERT_TRUE(doc.FindFieldIdByName(name, &id)) << name;
    const CALCVALUE value = CALCVALUE::Number(number);
    doc.SetFieldValue(id, &value);
    doc.SetFieldValueSet(id, 1);
    ASSERT_TRUE(doc.GetFormulas().Calculate(id)) << name;
}

}  // namespace

// The order forms work out their sums: each line's amount, the subtotal, the tax at the form's
// rate and the total, with the formulas read back from the form in their fields' names.
TEST(SampleForms, TheOrderFormsCalculateTheirAmountsAndTotalsInEveryStyle)
{
    // Twelve amounts and three sums make 15 formulas. They must match character for character, so
    // a change in how a formula is written needs the same change here.
    std::vector<std::pair<std::string, std::string>> formulas;
    for (int r = 1; r <= 12; ++r) {
        const std::string n = "[" + std::to_string(r) + "]";
        formulas.push_back({"Items.Amount" + n, "Items.Qty" + n + "*Items.Price" + n});
    }
    formulas.push_back({"Subtotal", "SUM(Items.Amount[1..12])"});
    formulas.push_back({"Tax", "Subtotal*Tax_Rate"});
    formulas.push_back({"Total", "Subtotal+Tax"});
    RecordingUi ui;
    for (const char* file : {"Accounts/Invoice", "Sales/Quotation", "Sales/Order Form", "Accounts/Purchase Order"})
        for (const std::string& style : sampleforms::Styles()) {
            const std::string path = LibraryDir() + "/" + file + "." + style;
            SCOPED_TRACE(path);
            FDOCUMENT doc;
            ASSERT_TRUE(doc.LoadFormStorage(path));
            // Catches a form that was stored without formulas before the loop reports each of
            // them.
            ASSERT_TRUE(doc.GetFormulas().HasFormulas());
            for (const auto& [name, expected] : formulas) {
                uint16_t id = 0;
                ASSERT_TRUE(doc.FindFieldIdByName(name, &id)) << name;
                std::string text;
                ASSERT_TRUE(doc.GetFormulas().GetFormulaString(id, text)) << name;
                EXPECT_EQ(text, expected) << name;
            }
            // The fields the user fills in have none.
            uint16_t qty = 0;
            ASSERT_TRUE(doc.FindFieldIdByName("Items.Qty[1]", &qty));
            std::string none;
            // Either answer will do for a field without a formula: a false result, or true with an
            // empty text.
            EXPECT_FALSE(doc.GetFormulas().GetFormulaString(qty, none) && !none.empty());

            // A new fill starts from the defaults: the rate at 20%.
            uint16_t rate = 0;
            ASSERT_TRUE(doc.FindFieldIdByName("Tax_Rate", &rate));
            // The default has to be put into the field's value first. Tax is worked out from the
            // value, so without this step it would not start from the rate of 0.2.
            doc.FindFieldById(rate)->ResetValue(doc.GetCounter());
            ASSERT_TRUE(doc.GetFormulas().Calculate(rate));
            // Two lines, the first and the last, at the default rate and then at 5%.
            SetNumber(doc, "Items.Qty[1]", 3);
            // The amount needs both factors, so it is read after the price is in: 3 * 2.5 = 7.5.
            SetNumber(doc, "Items.Price[1]", 2.5);
            EXPECT_DOUBLE_EQ(NumberOf(doc, "Items.Amount[1]"), 7.5);
            SetNumber(doc, "Items.Qty[12]", 10);
            SetNumber(doc, "Items.Price[12]", 1234.5);
            EXPECT_DOUBLE_EQ(NumberOf(doc, "Items.Amount[12]"), 12345);
            // The ten empty lines between count as nothing: 7.5 + 12345 = 12352.5. The comparisons
            // allow for tiny rounding differences, since a rate such as 0.2 has no exact binary
            // form.
            EXPECT_DOUBLE_EQ(NumberOf(doc, "Subtotal"), 12352.5);
            EXPECT_DOUBLE_EQ(NumberOf(doc, "Tax_Rate"), 0.2);
            EXPECT_DOUBLE_EQ(NumberOf(doc, "Tax"), 2470.5);
            EXPECT_DOUBLE_EQ(NumberOf(doc, "Total"), 14823);
            // Changes the rate alone. The subtotal stays at 12352.5, the tax becomes 617.625, and
            // the total must follow although it does not name the rate itself.
            SetNumber(doc, "Tax_Rate", 0.05);
            EXPECT_DOUBLE_EQ(NumberOf(doc, "Tax"), 617.625);
            EXPECT_DOUBLE_EQ(NumberOf(doc, "Total"), 12970.125);
            // A changed line carries through to the total.
            SetNumber(doc, "Items.Qty[12]", 0);
            // The change passes through the whole chain: the amount falls to 0, the subtotal to
            // 7.5, the tax at 5% to 0.375 and the total to 7.875.
            EXPECT_DOUBLE_EQ(NumberOf(doc, "Items.Amount[12]"), 0);
            EXPECT_DOUBLE_EQ(NumberOf(doc, "Subtotal"), 7.5);
            EXPECT_DOUBLE_EQ(NumberOf(doc, "Total"), 7.875);
            doc.CloseFormStorage();
        }
    EXPECT_TRUE(ui.shown.empty());
}

TEST(SampleForms, TheLetterheadCarriesAnEmbeddedChartThatDraws)
{
    RecordingUi ui;
    for (const char* style : {"cla", "jaz", "pro", "stk"}) {
        FDOCUMENT doc;
        ASSERT_TRUE(doc.LoadFormStorage(LibraryDir() + "/Office/Letterhead." + style));
        // Set when an OLE frame is met at the top level of the form. The cast leaves it null if
        // the object is not a FORMOLE, and the check below then stops the test.
        FORMOLE* frame = nullptr;
        for (FORMOBJ* o = doc.GetMainObjects().GetHead(); o; o = o->GetNext())
            if (o->GetTypeTag() == objtag::Ole)
                frame = dynamic_cast<FORMOLE*>(o);
        ASSERT_NE(frame, nullptr) << style;
        // The frame alone is not enough. The embedded item must have been loaded with it, as the
        // next lines ask it for its type.
        ASSERT_NE(frame->GetClientItem(), nullptr);
        std::string type;
        EXPECT_TRUE(frame->GetClientItem()->GetUserType(&type));
        EXPECT_EQ(type, "Graph Chart");
        EXPECT_TRUE(frame->GetKeepAspect());  // a listed application
        // The canvas is memory that can be inspected afterwards, so the drawing is judged by the
        // pixels it leaves.
        TestCanvas canvas(1000, 1200);
        frame->Draw(&canvas.Dc());
        RECT item;
        // The rectangle is asked for after drawing and with the same canvas, so it describes where
        // the item was placed in this drawing.
        frame->GetItemRect(&item, &canvas.Dc(), false);
        EXPECT_GT(canvas.InkCount(), 1000) << style;
        // Fifteen units of the rectangle make one pixel of the canvas, so a left edge of 1500
        // becomes pixel 100. The margin of one pixel at the left and top and two at the right and
        // bottom allows for the division rounding down and for edges drawn on the border.
        EXPECT_TRUE(canvas.InkWithin(RECT{item.left / 15 - 1, item.top / 15 - 1, item.right / 15 + 2, item.bottom / 15 + 2}));
        doc.CloseFormStorage();
    }
    EXPECT_TRUE(ui.Ids().empty());
}
