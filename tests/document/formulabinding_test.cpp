/*
 * Checks that formulas in a document read and write the values of its fields and table cells, and
 * that the formula set survives storage. FormulaForm builds the form; a test then sets input
 * values as text, runs Calculate and reads the results through the fields' data types. Formulas
 * are addressed by the id of the field they fill, while their text refers to other fields by name.
 * The storage tests write and read the set as group 71, alone and as part of the document.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/core/cintexception.h"
#include "document/fdocument.h"
#include "document/fieldaccess.h"
#include "fields/ccinterface.h"
#include "fields/datatypes.h"
#include "fields/datedatatype.h"
#include "fields/numberdatatype.h"
#include "fields/textdatatype.h"
#include "objects/ffield.h"
#include "objects/ftable.h"
#include "platform/formula/formulaset.h"
#include "support/recordbytes.h"
#include "support/recordingui.h"
#include "support/tablefixture.h"

namespace {

FFIELD* AddField(FDOCUMENT& doc, int16_t id, const std::string& name, uint8_t type)
{
    auto* field = new FFIELD();
    EXPECT_TRUE(field->CreateAttributes());
    std::unique_ptr<DATATYPE> dataType(CreateDataType(type));
    EXPECT_TRUE(dataType->InitDefaults());
    field->SetDataType(dataType.release());
    field->SetRect(0, 0, 1000, 300);
    field->SetPage(1);
    field->SetFieldId(id);
    field->SetStoredName(name);
    doc.GetMainObjects().AddTail(field);
    return field;
}

std::string Text(FieldAccess* field)
{
    std::string text;
    field->GetDataType()->GetValueText(text);
    return text;
}

double Number(FieldAccess* field)
{
    CALCVALUE value;
    field->GetDataType()->GetValue(&value);
    // A value of another kind gives -1, which none of the tests expects, so a missing result shows
    // as a failed comparison.
    return value.kind == CALCVALUE::kNumber ? value.number : -1.0;
}

// A document with number fields A, B, C = A + B, G = B * 2, H = C * 10, a text field Name and
// Shout = UPPER(Name), a date Due and Later = Due + 30, and a table T whose column Col holds
// three numbers summed into Sum.
struct FormulaForm {
    FDOCUMENT doc;
    FFIELD *a, *b, *c, *g, *h, *name, *shout, *due, *later, *sum;
    FTABLE* table = nullptr;

    FormulaForm()
    {
        a = AddField(doc, 1, "A", typeid_::Number);
        b = AddField(doc, 2, "B", typeid_::Number);
        c = AddField(doc, 3, "C", typeid_::Number);
        g = AddField(doc, 4, "G", typeid_::Number);
        h = AddField(doc, 5, "H", typeid_::Number);
        name = AddField(doc, 6, "Name", typeid_::Text);
        shout = AddField(doc, 7, "Shout", typeid_::Text);
        due = AddField(doc, 8, "Due", typeid_::Date);
        later = AddField(doc, 9, "Later", typeid_::Date);
        sum = AddField(doc, 10, "Sum", typeid_::Number);
        TableShape shape;
        shape.x = {0, 2000};
        // Two x lines and four y lines make one column of three rows.
        shape.y = {1000, 1300, 1600, 1900};
        std::unique_ptr<FTABLE> t = MakeTable(shape, "T");
        t->SetColumnName(0, "Col");
        for (int r = 0; r < 3; ++r) {
            FCELL* cell = t->GetCell(0, r);
            // Ids 20 to 22 keep the cells apart from the fields, which use 1 to 10.
            cell->SetFieldId(int16_t(20 + r));
            cell->SetDataType(CreateDataType(typeid_::Number));
            cell->GetDataType()->InitDefaults();
        }
        t->SetPage(1);
        table = t.release();
        doc.GetMainObjects().AddTail(table);
        CCINTERFACE& formulas = doc.GetFormulas();
        // The formulas come last, when the fields, the table and the column name they mention
        // exist. Rows in a range count from 1, so [1..3] covers the cells 0 to 2 filled above.
        for (auto [id, text] : {std::pair<uint16_t, const char*>{3, "A+B"}, {4, "B*2"}, {5, "C*10"},
                                {7, "UPPER(Name)"}, {9, "Due+30"}, {10, "SUM(T.Col[1..3])"}}) {
            std::string error;
            EXPECT_TRUE(formulas.AddFormula(id, text, &error)) << text << ": " << error;
        }
    }
};

}  // namespace

TEST(FormulaBinding, FieldsComputeFromFieldsCellsAndRanges)
{
    RecordingUi ui;
    FormulaForm form;
    form.a->GetDataType()->SetValueText("2");
    form.b->GetDataType()->SetValueText("3");
    form.name->GetDataType()->SetValueText("ann");
    form.due->GetDataType()->SetValueText("8/23/1996");
    // The cells receive 10, 20 and 30, hence the sum of 60.
    for (int r = 0; r < 3; ++r)
        form.table->GetCell(0, r)->GetDataType()->SetValueText(std::to_string(r + 1) + "0");
    ASSERT_TRUE(form.doc.GetFormulas().Calculate(0));
    form.doc.GetFormulas().SetAllOutOfDate();
    ASSERT_TRUE(form.doc.GetFormulas().Calculate(0));
    EXPECT_EQ(Number(form.c), 5.0);
    EXPECT_EQ(Number(form.g), 6.0);
    // H reads C, so 50 comes out only if C was computed as 5 before it.
    EXPECT_EQ(Number(form.h), 50.0);
    EXPECT_EQ(Text(form.shout), "ANN");
    // A date's value is a day number here: 35300 for the date entered, plus 30.
    EXPECT_EQ(Number(form.later), 35330.0) << "23 August 1996 and 30 days";
    EXPECT_EQ(Number(form.sum), 60.0);

    // A change reaches its dependants only, each after what it reads.
    form.g->GetDataType()->SetValueText("99");
    form.a->GetDataType()->SetValueText("7");
    ASSERT_TRUE(form.doc.GetFormulas().Calculate(1));
    EXPECT_EQ(Number(form.c), 10.0);
    EXPECT_EQ(Number(form.h), 100.0);
    EXPECT_EQ(Number(form.g), 99.0) << "G reads B only";

    std::string text;
    ASSERT_TRUE(form.doc.GetFormulas().GetFormulaString(10, text));
    EXPECT_EQ(text, "SUM(T.Col[1..3])");
}

TEST(FormulaBinding, TheSetIsGroupSeventyOneOfTheFormAndReadsBackAsItWasWritten)
{
    RecordingUi ui;
    FormulaForm form;
    const std::string contents = Write([&](RECORDARCHIVE& ra) { form.doc.WriteContents(ra); });
    FDOCUMENT back;
    // An ASSERT inside the lambda leaves only the lambda, so the checks after it still run if
    // reading fails.
    Read(contents, [&](RECORDARCHIVE& ra) { ASSERT_TRUE(back.ReadContents(ra)); });
    std::string text;
    ASSERT_TRUE(back.GetFormulas().GetFormulaString(3, text));
    EXPECT_EQ(text, "A+B");
    ASSERT_TRUE(back.GetFormulas().GetFormulaString(10, text));
    EXPECT_EQ(text, "SUM(T.Col[1..3])");
    // Writing the loaded document again must give the same bytes, which also covers what the two
    // formula texts do not show.
    EXPECT_EQ(Write([&](RECORDARCHIVE& ra) { back.WriteContents(ra); }), contents);
    EXPECT_TRUE(ui.shown.empty());
}

TEST(FormulaBinding, AGroupOfAnotherLibraryPassesThroughByteForByte)
{
    FDOCUMENT doc;
    const std::string foreign = Bytes({71}) + Leaf(0x99, "another library") + Bytes({3}) + Leaf(0x81, "x") +
                                Bytes({0xFF, 0xFF});
    CCINTERFACE& formulas = doc.GetFormulas();
    Read(foreign, [&](RECORDARCHIVE& ra) {
        // Load expects the group tag to have been read already, so the test reads it first as the
        // caller.
        ASSERT_EQ(ra.ReadTag(), 71);
        EXPECT_TRUE(formulas.Load(ra));
        EXPECT_EQ(ra.GetArchive().Read(nullptr, 0), 0u);
    });
    EXPECT_TRUE(formulas.HasFormulas());
    EXPECT_EQ(Write([&](RECORDARCHIVE& ra) { EXPECT_TRUE(formulas.SaveSet(71, ra)); }), foreign);
}

TEST(FormulaBinding, ADamagedSetFailsTheLoad)
{
    RecordingUi ui;
    FormulaForm form;
    std::string group = Write([&](RECORDARCHIVE& ra) { form.doc.GetFormulas().SaveSet(71, ra); });
    // Without this, the subtraction below could wrap around on a very short group.
    ASSERT_GT(group.size(), 12u);
    const std::string cut = group.substr(0, group.size() - 5);
    FDOCUMENT doc;
    Read(cut, [&](RECORDARCHIVE& ra) {
        ASSERT_EQ(ra.ReadTag(), 71);
        // Here the damage is reported by a false return; inside ReadDocumentGroup the same bytes
        // lead to an exception.
        EXPECT_FALSE(doc.GetFormulas().Load(ra));
    });
    // Inside a document group the damage fails the whole read cleanly.
    const std::string documentGroup = Bytes({0x7A}) + cut;
    FDOCUMENT other;
    EXPECT_THROW(Read(documentGroup,
                      [&](RECORDARCHIVE& ra) {
                          ra.ReadTag();
                          other.ReadDocumentGroup(ra);
                      }),
                 CIntException);
}

TEST(FormulaBinding, TheFunctionListAsTheFormulaDialogShowsIt)
{
    FDOCUMENT doc;
    const std::vector<std::string> names = doc.GetFormulas().GetFunctionList();
    ASSERT_EQ(names.size(), size_t(formula::FORMULA_SET::GetNumFunctions()));
    // The last entry belongs to function 1. Only the length of the shown name is compared, since
    // the names in the list do not end in an opening bracket while the function's own text may go
    // on.
    EXPECT_EQ(names.back(), std::string(formula::FORMULA_SET::GetFunction(1)).substr(0, names.back().size()));
    for (const std::string& name : names)
        EXPECT_TRUE(name.empty() || name.back() != '(') << name;
    EXPECT_GT(doc.GetFormulas().GetIndex("SUM("), 0);
}
