#include "sampleforms.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "app/model/formslibrary.h"
#include "database/datalink.h"
#include "database/datalinklist.h"
#include "document/fdocument.h"
#include "document/fieldaccess.h"
#include "document/flayout.h"
#include "document/formobj.h"
#include "fields/bcdatatype.h"
#include "fields/checkdatatype.h"
#include "fields/datatype.h"
#include "fields/fieldvalues.h"
#include "fields/textdatatype.h"
#include "objects/fbarcode.h"
#include "objects/ffield.h"
#include "objects/fline.h"
#include "platform/paths/programpaths.h"
#include "support/recordingui.h"

namespace fs = std::filesystem;

namespace {

std::string LibraryDir()
{
    const char* bin = std::getenv("PELMO_BIN_DIR");
    return std::string(bin ? bin : "bin") + "/FormsLib";
}

// Every file of the built library, loaded.
template <typename Look>
void ForEachLibraryForm(Look look)
{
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
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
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
        std::string before = FileBytes(entry.path());
        auto mtime = fs::last_write_time(entry.path());
        FDOCUMENT doc;
        EXPECT_TRUE(doc.LoadFormStorage(entry.path().string()));
        FLAYOUT* layout = doc.GetLayouts().GetFirstLayout();
        ASSERT_NE(layout, nullptr);
        EXPECT_TRUE(layout->m_paperWidth == 11906 || layout->m_paperWidth == 12240 ||
                    layout->m_paperHeight == 11906 || layout->m_paperHeight == 12240);
        EXPECT_EQ(layout->m_orientation == 1, layout->m_paperWidth > layout->m_paperHeight);
        doc.CloseFormStorage();
        EXPECT_EQ(FileBytes(entry.path()), before);
        EXPECT_EQ(fs::last_write_time(entry.path()), mtime);
        ++count;
    }
    EXPECT_EQ(size_t(count), sampleforms::Catalogue().size() * sampleforms::Styles().size());
    EXPECT_TRUE(ui.shown.empty());
}

// The library is written at build time; what it stores must not depend on where.
TEST(SampleForms, TheDataLinksNameNoBuildFolder)
{
    RecordingUi ui;
    ForEachLibraryForm([](FDOCUMENT& doc) {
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
        std::vector<RECT> texts;
        std::vector<std::pair<POINT, POINT>> lines;
        for (FORMOBJ* o = list.GetHead(); o; o = list.GetNextDeep(o)) {
            if (o->GetTypeTag() == objtag::Text || o->AsField()) {
                RECT r;
                o->GetRect(&r);
                texts.push_back(r);
            } else if (o->GetTypeTag() == objtag::Line) {
                const FLINE* line = static_cast<FLINE*>(o);
                lines.emplace_back(line->GetStart(), line->GetEnd());
            }
        }
        ASSERT_FALSE(lines.empty());
        for (const auto& [from, to] : lines) {
            constexpr int kSteps = 200;
            for (int i = 0; i <= kSteps; ++i) {
                const int32_t x = from.x + (to.x - from.x) * i / kSteps, y = from.y + (to.y - from.y) * i / kSteps;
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
    paths::SetProgramDirectory(fs::path(LibraryDir()).parent_path().string());
    FORMSLIBRARY library;
    ASSERT_TRUE(library.Init());
    std::vector<std::string> shown;
    for (const CATEGORYENTRY& category : library.Categories())
        shown.push_back(category.name);
    EXPECT_EQ(shown, (std::vector<std::string>{"Accounting", "COMPETITION", "Office", "Sales"}));
    std::string path;
    ASSERT_TRUE(library.GetCategoryPath("COMPETITION", path));
    for (int16_t i = 0; i < 4; ++i) {
        const STYLEENTRY& style = library.Styles()[size_t(i)];
        SCOPED_TRACE(style.name);
        FORMFILELIST files;
        ASSERT_TRUE(files.Fill(style.pattern, path));
        ASSERT_EQ(files.GetCount(), 1);
        EXPECT_EQ(files.Files()[0], path + "/Competition Survey." + sampleforms::Styles()[size_t(i)]);
    }
    paths::SetProgramDirectory("");
    EXPECT_TRUE(ui.shown.empty());
}

// Every form that is filled in has its fields: valid names and unique ids below the next id
// the form hands out, and a field order that lists each field once, in reading order.
TEST(SampleForms, FieldsHaveUniqueIdsAndTheFieldOrderIsTheReadingOrder)
{
    RecordingUi ui;
    ForEachLibraryForm([](FDOCUMENT& doc) {
        FOBJLIST& list = doc.GetMainObjects();
        std::vector<FORMOBJ*> fields;
        std::set<int16_t> ids;
        std::set<std::string> names;
        for (FORMOBJ* o = list.GetHead(); o; o = list.GetNextDeep(o))
            if (FieldAccess* field = o->AsField()) {
                fields.push_back(o);
                EXPECT_EQ(o->ValidateName(o->GetStoredName()), 0u) << o->GetStoredName();
                EXPECT_TRUE(names.insert(o->GetStoredName()).second) << o->GetStoredName();
                EXPECT_GT(field->GetFieldId(), 0);
                EXPECT_LT(uint16_t(field->GetFieldId()), doc.GetNextFieldId());
                EXPECT_TRUE(ids.insert(field->GetFieldId()).second) << field->GetFieldId();
            }
        FOBJREFARRAY& order = doc.GetFieldOrder();
        ASSERT_EQ(size_t(order.GetCount()), fields.size());
        for (FORMOBJ* field : fields)
            EXPECT_TRUE(order.Contains(field));
        for (int16_t i = 1; i < order.GetCount(); ++i)
            EXPECT_LE(CompareObjectPosition(order.GetAt(int16_t(i - 1)), order.GetAt(i)), 0) << i;
    });
    EXPECT_TRUE(ui.shown.empty());
}

namespace {

struct ExpectedField {
    const char* name;
    const char* defaultText;  // as the field shows it with the form's counter
    uint8_t type;
    std::vector<std::string> values;  // the value list, none when empty
};

FFIELD* FieldNamed(FDOCUMENT& doc, const std::string& name)
{
    FOBJLIST& list = doc.GetMainObjects();
    for (FORMOBJ* o = list.GetHead(); o; o = list.GetNextDeep(o))
        if (o->AsField() && o->GetStoredName() == name)
            return dynamic_cast<FFIELD*>(o);
    return nullptr;
}

}  // namespace

TEST(SampleForms, TheBusinessFormsHaveTheirFillInFieldsInEveryStyle)
{
    constexpr uint8_t T = typeid_::Text, M = typeid_::Memo, N = typeid_::Number, D = typeid_::Date;
    const std::vector<std::string> payment{"Cash", "Cheque", "Card", "Invoice"};
    const std::vector<ExpectedField> sender{{"Sender", "@Name", T, {}},
                                            {"Sender_Address", "@Address", M, {}},
                                            {"Sender_Tel", "@Tel", T, {}},
                                            {"Sender_EMail", "@EMail", T, {}}};
    const auto ordering = [&](const char* party, const char* number) {
        std::vector<ExpectedField> fields = sender;
        fields.push_back({party, "", T, {}});
        fields.push_back({number, "1000", N, {}});
        fields.push_back({"Payment", "", T, payment});
        fields.push_back({"Tax_Rate", "0.2", N, {}});
        fields.push_back({"Description_1", "", T, {}});
        fields.push_back({"Qty_12", "", N, {}});
        fields.push_back({"Price_12", "", N, {}});
        fields.push_back({"Total", "", N, {}});
        return fields;
    };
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
         {{"Employee", "", T, {}}, {"Week_Ending", "", D, {}}, {"Mon_Start", "", T, {}},
          {"Sun_Hours", "", N, {}}, {"Total_Hours", "", N, {}}, {"Notes", "", M, {}}}},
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
                ASSERT_NE(field, nullptr);
                DATATYPE* type = field->GetDataType();
                ASSERT_NE(type, nullptr);
                EXPECT_EQ(type->GetTypeId(), expected.type);
                std::string text;
                type->GetDefaultText(text, doc.GetCounter());
                EXPECT_EQ(text, expected.defaultText);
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

// Labels and fields do not overlap one another: a text's box and a field's box share no area.
TEST(SampleForms, NoFieldOverlapsATextOrAnotherField)
{
    RecordingUi ui;
    ForEachLibraryForm([](FDOCUMENT& doc) {
        FOBJLIST& list = doc.GetMainObjects();
        std::vector<RECT> texts, fields;
        for (FORMOBJ* o = list.GetHead(); o; o = list.GetNextDeep(o)) {
            RECT r;
            o->GetRect(&r);
            if (o->GetTypeTag() == objtag::Text)
                texts.push_back(r);
            else if (o->AsField())
                fields.push_back(r);
        }
        const auto overlap = [](const RECT& a, const RECT& b) {
            return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
        };
        for (size_t i = 0; i < fields.size(); ++i) {
            for (const RECT& t : texts)
                EXPECT_FALSE(overlap(fields[i], t)) << "field at " << fields[i].left << ", " << fields[i].top
                                                    << " over the text at " << t.left << ", " << t.top;
            for (size_t j = i + 1; j < fields.size(); ++j)
                EXPECT_FALSE(overlap(fields[i], fields[j])) << fields[i].left << ", " << fields[i].top;
        }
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
            FFIELD* standard = FieldNamed(doc, "Delivery_Standard");
            ASSERT_NE(standard, nullptr);
            // The three ways are the members of one group: a radio group, one checked.
            int checked = 0, members = 0;
            for (FORMOBJ* o = doc.GetMainObjects().GetHead(); o; o = o->GetNext()) {
                FOBJLIST* group = o->GetMembers();
                if (!group || group->GetHead() != standard)
                    continue;
                for (FORMOBJ* m = group->GetHead(); m; m = m->GetNext(), ++members) {
                    auto* box = dynamic_cast<CHECK_DATATYPE*>(static_cast<FFIELD*>(m)->GetDataType());
                    ASSERT_NE(box, nullptr);
                    EXPECT_TRUE(box->IsRadio());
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
        const FBARCODE* barcode = nullptr;
        for (FORMOBJ* o = invoice.GetMainObjects().GetHead(); o; o = o->GetNext())
            if (o->GetTypeTag() == objtag::Barcode)
                barcode = dynamic_cast<const FBARCODE*>(o);
        ASSERT_NE(barcode, nullptr) << style;
        ASSERT_NE(barcode->Barcode(), nullptr);
        EXPECT_EQ(barcode->Barcode()->GetSettings().symbology, 8);
        std::string text;
        barcode->Barcode()->GetDefaultText(text, 0);
        EXPECT_EQ(text, "INV-2026-0001");
        invoice.CloseFormStorage();
    }
}
