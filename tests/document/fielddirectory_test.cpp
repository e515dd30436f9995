/*
 * Exercises how a document finds, orders, validates, merges and stores its form fields, and how it
 * works with cell ranges of tables. Small builders make fields, groups, a field order and a sales
 * table, the tests put these into an FDOCUMENT, and its lookups are then asked by id, by name or
 * by position. The tests share no objects; what they have in common is the numbering: system
 * fields carry negative ids that the lookups take as uint16_t, and 0xFFFF stands for an empty
 * order entry. The range tests rest on the cell ids handed out by the table builder, so a change
 * to its shape or numbering changes their expected numbers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/core/enginestrings.h"
#include "document/fdocument.h"
#include "document/fieldaccess.h"
#include "document/fobjrefarray.h"
#include "fields/checkdatatype.h"
#include "fields/datatype.h"
#include "fields/datatypes.h"
#include "objects/fbox.h"
#include "objects/ffield.h"
#include "objects/fgroup.h"
#include "objects/ftable.h"
#include "platform/strings/stringtable.h"
#include "support/recordbytes.h"
#include "support/recordingui.h"
#include "support/tablefixture.h"
#include "support/tempdir.h"

namespace {

// Returns a raw pointer that the caller must place: the tests hand it to a list or, where no
// document is involved, wrap it in a unique_ptr. The check inside is an EXPECT because gtest's
// ASSERT macros cannot be used in a function that returns a value.
FFIELD* Field(int16_t id, const std::string& name, RECT r = {0, 0, 1000, 300}, uint16_t page = 1)
{
    auto* field = new FFIELD();
    EXPECT_TRUE(field->CreateAttributes());
    field->SetRect(r.left, r.top, r.right, r.bottom);
    field->SetPage(page);
    field->SetFieldId(id);
    field->SetStoredName(name);
    return field;
}

FGROUP* GroupOf(std::initializer_list<FORMOBJ*> members)
{
    auto* group = new FGROUP();
    EXPECT_TRUE(group->CreateAttributes());
    for (FORMOBJ* m : members)
        group->GetMembers()->AddTail(m);
    return group;
}

// The document reads a field order of these ids (0xFFFF for an empty entry).
void SetOrder(FDOCUMENT& doc, std::initializer_list<uint16_t> ids)
{
    // The count is taken from the list, so empty entries are counted too, while the closing pair
    // of 0xFF bytes lies outside it. For {3, 0xFFFF} the count is 2, followed by the two ids and
    // the closing pair.
    std::string bytes = Bytes({0x31, 0xFE}) + Le16(int(ids.size())) + Le16(2);
    for (uint16_t id : ids)
        bytes += Le16(id);
    bytes += Bytes({0xFF, 0xFF});
    Read(bytes, [&](RECORDARCHIVE& ra) { doc.GetFieldOrder().Load(ra); });
}

// Collects the names in list order, so comparing the result checks the order of the system fields
// as well as their presence.
std::vector<std::string> SystemNames(FDOCUMENT& doc)
{
    std::vector<std::string> names;
    for (FORMOBJ* o = doc.GetSystemFields().GetHead(); o; o = o->GetNext())
        names.push_back(o->GetStoredName());
    return names;
}

// The order matters: it matches the ids -2, -3, -4 and -5 that a new document gives these fields,
// so the fax number is -3 and the mail address -5.
std::vector<std::string> DefaultSystemNames()
{
    return {EngineStrings().Load(ids::SysFaxRecipient), EngineStrings().Load(ids::SysFaxNumber),
            EngineStrings().Load(ids::SysMailRecipient), EngineStrings().Load(ids::SysMailAddress)};
}

}  // namespace

TEST(FieldDirectory, FindsFieldsByIdInGroupsAndAmongTheSystemFields)
{
    FDOCUMENT doc;
    FFIELD* top = Field(1, "Top");
    FFIELD* inner = Field(2, "Inner");
    doc.GetMainObjects().AddTail(top);
    // The field sits two groups deep, so a lookup that searched just the main list or a single
    // level of groups would miss it.
    doc.GetMainObjects().AddTail(GroupOf({GroupOf({inner})}));
    EXPECT_EQ(doc.FindFieldById(1), top);
    EXPECT_EQ(doc.FindFieldById(2), inner);
    EXPECT_EQ(doc.FindFieldById(3), nullptr);
    // Fields store their id as int16_t but the lookup takes uint16_t, so -3 is passed as 0xFFFD.
    FieldAccess* fax = doc.FindFieldById(uint16_t(-3));
    ASSERT_NE(fax, nullptr);
    EXPECT_EQ(fax->AsObject()->GetStoredName(), EngineStrings().Load(ids::SysFaxNumber));

    uint16_t id = 0;
    EXPECT_TRUE(doc.FindFieldIdByName("Inner", &id));
    EXPECT_EQ(id, 2);
    EXPECT_FALSE(doc.FindFieldIdByName("inner", &id)) << "names compare with regard to case";
    EXPECT_EQ(doc.FindFieldByNameId(ids::SysMailAddress), doc.FindFieldById(uint16_t(-5)));
    // A name id that belongs to none of the four default system fields gives null, not some
    // fallback field.
    EXPECT_EQ(doc.FindFieldByNameId(ids::SysSubject), nullptr);

    std::string name;
    EXPECT_TRUE(doc.GetFieldName(2, name));
    EXPECT_EQ(name, "Inner");
    // The name is written even when the call returns false: a system field yields a general text,
    // an unknown id an empty string. Callers have to look at the result to know whether the name
    // is a real one.
    EXPECT_FALSE(doc.GetFieldName(-3, name)) << "system fields have no column";
    EXPECT_EQ(name, EngineStrings().Load(ids::SystemFieldName));
    EXPECT_FALSE(doc.GetFieldName(9, name));
    EXPECT_EQ(name, "");
}

TEST(FieldDirectory, WhatTheBindingsAskByIdAndTheirAnswersForMissingFields)
{
    FDOCUMENT doc;
    FFIELD* text = Field(1, "Text");
    FFIELD* number = Field(2, "Number");
    number->SetDataType(CreateDataType(typeid_::Number));
    // Set to 0 so that the two fields differ; the text field keeps the flag it was created with,
    // which reads as 1 below.
    number->SetDbFlag(0);
    doc.GetMainObjects().AddTail(text);
    doc.GetMainObjects().AddTail(number);
    text->GetDataType()->SetValueText("abc");

    // Starts at a value that neither call returns, so the 0 after the failed lookup proves that
    // the output is reset and not just left alone.
    uint16_t valueClass = 9;
    EXPECT_TRUE(doc.GetFieldValueClass(1, &valueClass));
    EXPECT_EQ(valueClass, 2);
    EXPECT_FALSE(doc.GetFieldValueClass(7, &valueClass));
    EXPECT_EQ(valueClass, 0);
    EXPECT_EQ(doc.GetFieldDbFlag(1), 1u);
    EXPECT_EQ(doc.GetFieldDbFlag(2), 0u);
    EXPECT_EQ(doc.GetFieldDbFlag(7), 0u);
    // The answer follows the data type, 2 for the text field and 1 for the number field, which
    // leaves 0 to mean that there is no such field.
    EXPECT_EQ(doc.GetFieldFormulaKind(1), 2);
    EXPECT_EQ(doc.GetFieldFormulaKind(2), 1);
    EXPECT_EQ(doc.GetFieldFormulaKind(7), 0);
    EXPECT_TRUE(doc.FieldExists(2));
    EXPECT_FALSE(doc.FieldExists(7));
    EXPECT_TRUE(doc.IsFieldValueSet(7)) << "no such field counts as set";
    EXPECT_TRUE(doc.SetFieldValueSet(1, 0));
    EXPECT_FALSE(doc.IsFieldValueSet(1));
    EXPECT_FALSE(doc.SetFieldValueSet(7, 0));

    CALCVALUE value;
    doc.GetFieldValue(1, &value);
    ASSERT_EQ(value.kind, CALCVALUE::kText);
    EXPECT_STREQ(value.text, "abc");
    // Preset to a number so that the missing field must overwrite the kind; otherwise the text
    // from the call before could be mistaken for an answer.
    value = CALCVALUE::Number(1);
    doc.GetFieldValue(7, &value);
    EXPECT_EQ(value.kind, CALCVALUE::kNoValue);
    const CALCVALUE text2 = CALCVALUE::Text("xyz");
    doc.SetFieldValue(1, &text2);
    std::string out;
    text->GetDataType()->GetValueText(out);
    EXPECT_EQ(out, "xyz");
    doc.SetFieldValue(7, &text2);  // nothing happens
}

TEST(FieldDirectory, FormulaCheckingARadioBoxUnchecksItsLinkedBoxes)
{
    FDOCUMENT doc;
    CHECK_DATATYPE* boxes[3] = {};
    for (int16_t id = 1; id <= 3; ++id) {
        FFIELD* field = Field(id, "Box" + std::to_string(id));
        field->SetDataType(CreateDataType(typeid_::CheckBox));
        // The downcast relies on the line before, which gave the field a check box type.
        boxes[id - 1] = static_cast<CHECK_DATATYPE*>(field->GetDataType());
        boxes[id - 1]->SetRadio(true);
        // Just the first box starts out checked, so the formula value set on box 2 has something
        // to uncheck.
        boxes[id - 1]->SetChecked(id == 1);
        doc.GetMainObjects().AddTail(field);
    }
    const CALCVALUE on = CALCVALUE::Number(1), off = CALCVALUE::Number(0);
    doc.SetFieldValue(2, &on);
    EXPECT_FALSE(boxes[0]->IsChecked());
    EXPECT_TRUE(boxes[1]->IsChecked());
    // Unchecking one leaves the others as they are.
    boxes[2]->SetChecked(true);
    doc.SetFieldValue(2, &off);
    EXPECT_FALSE(boxes[1]->IsChecked());
    EXPECT_TRUE(boxes[2]->IsChecked());
}

TEST(FieldDirectory, NextFieldIdAndTheFieldOrder)
{
    FDOCUMENT doc;
    doc.SetNextFieldId(5);
    // NextFieldId hands out the current number and then advances, so 5 and 6 are used up, while
    // GetNextFieldId reads 7 without consuming it.
    EXPECT_EQ(doc.NextFieldId(), 5);
    EXPECT_EQ(doc.NextFieldId(), 6);
    EXPECT_EQ(doc.GetNextFieldId(), 7);
    FFIELD* a = Field(3, "A");
    doc.GetMainObjects().AddTail(a);
    SetOrder(doc, {3, 0xFFFF});
    EXPECT_EQ(doc.GetFieldCount(), 2);
    EXPECT_EQ(doc.GetFieldIdAt(0), 3);
    EXPECT_EQ(doc.GetFieldIdAt(1), 0xFFFF);
    // An index past the end or below zero gives the same 0xFFFF as an empty entry, so the value
    // alone does not tell the two apart; compare the index with the count for that.
    EXPECT_EQ(doc.GetFieldIdAt(2), 0xFFFF);
    EXPECT_EQ(doc.GetFieldIdAt(-1), 0xFFFF);
    EXPECT_EQ(doc.FindOrderedFieldByName("A"), a);
    EXPECT_EQ(doc.FindOrderedFieldByName("B"), nullptr);
}

TEST(FieldDirectory, ReadingOrder)
{
    // These fields join no document, so the unique_ptrs own them. The sort moves the raw pointers
    // in the array and leaves the owners untouched.
    std::unique_ptr<FFIELD> p2(Field(1, "p2", {0, 0, 100, 100}, 2));
    std::unique_ptr<FFIELD> low(Field(2, "low", {0, 5000, 100, 5100}, 1));
    std::unique_ptr<FFIELD> right(Field(3, "right", {900, 100, 1000, 200}, 1));
    std::unique_ptr<FFIELD> left(Field(4, "left", {100, 100, 200, 200}, 1));
    std::unique_ptr<FFIELD> same(Field(5, "same", {100, 100, 300, 300}, 1));
    FORMOBJ* objects[] = {p2.get(), low.get(), right.get(), left.get(), same.get()};
    // Page 2 goes last although its field has the smallest top. On page 1, top 100 comes before
    // 5000, and within top 100 the left edge 100 comes before 900.
    SortObjectsByPosition(objects, 5);
    const std::vector<FORMOBJ*> expected{left.get(), same.get(), right.get(), low.get(), p2.get()};
    EXPECT_EQ(std::vector<FORMOBJ*>(objects, objects + 5), expected)
        << "page first, then top, then left; equal ones keep their order";
    // Their right and bottom edges differ, yet they compare equal: the size of an object plays no
    // part in the order.
    EXPECT_EQ(CompareObjectPosition(left.get(), same.get()), 0);
    EXPECT_EQ(CompareObjectPosition(p2.get(), low.get()), 1);
    EXPECT_EQ(CompareObjectPosition(left.get(), right.get()), -1);
}

TEST(FieldDirectory, ResettingDefaultsStopsAtTheFirstRefusal)
{
    RecordingUi ui;
    FDOCUMENT doc;
    FFIELD* a = Field(1, "A");
    FFIELD* b = Field(2, "B");
    std::string error;
    a->GetDataType()->SetDefaultText("first", error, 0);
    b->GetDataType()->SetDefaultText("second", error, 0);
    doc.GetMainObjects().AddTail(a);
    doc.GetMainObjects().AddTail(b);
    SetOrder(doc, {1, 2});
    // Both fields have a default here, so the reset reaches the second entry of the order and no
    // message appears.
    doc.ResetFieldDefaults(false);
    std::string text;
    b->GetDataType()->GetValueText(text);
    EXPECT_EQ(text, "second");
    EXPECT_TRUE(ui.shown.empty());

    // A field without a type refuses its default.
    a->SetDataType(nullptr);
    // A value unlike the default "second", so that a reset which carried on past the first field
    // would show.
    b->GetDataType()->SetValueText("typed");
    doc.ResetFieldDefaults(false);
    b->GetDataType()->GetValueText(text);
    EXPECT_EQ(text, "typed") << "fields after a refusal are left as they are";
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].stringId, ids::DefaultRefused);
}

TEST(FieldDirectory, ValidationWithoutAFillViewPasses)
{
    RecordingUi ui;
    FDOCUMENT doc;
    FFIELD* a = Field(1, "A");
    a->SetRequired(1);
    doc.GetMainObjects().AddTail(a);
    SetOrder(doc, {1});
    // The required field is empty in both calls. This one passes without a message, since the
    // single message counted below has to cover both calls.
    EXPECT_TRUE(doc.ValidateFields(false, false));
    EXPECT_FALSE(doc.ValidateAllFields());
    EXPECT_EQ(ui.shown.size(), 1u);
}

TEST(FieldDirectory, ANewDocumentHasTheFourSystemFields)
{
    FDOCUMENT doc;
    EXPECT_EQ(SystemNames(doc), DefaultSystemNames());
    // The ids run downwards in list order, from -2 for the first field to -5 for the fourth.
    int16_t id = -2;
    for (FORMOBJ* o = doc.GetSystemFields().GetHead(); o; o = o->GetNext(), --id) {
        ASSERT_NE(o->AsField(), nullptr);
        EXPECT_EQ(o->AsField()->GetFieldId(), id);
        EXPECT_EQ(o->AsField()->GetDataType()->GetTypeId(), typeid_::Text);
    }
}

TEST(FieldDirectory, StoredSystemFieldsReplaceTheDefaultsByNameOrId)
{
    FDOCUMENT doc;
    FOBJLIST loaded;
    // Matches a default by name although its id, 40, is not a system id. The next field does the
    // opposite: its id -5 is that of the mail address, under another name.
    FFIELD* byName = Field(40, EngineStrings().Load(ids::SysFaxNumber));
    FFIELD* byId = Field(-5, "Other");
    FFIELD* fresh = Field(-9, "Extra");
    FBOX* box = new FBOX();
    ASSERT_TRUE(box->CreateAttributes());
    FFIELD* again = Field(-9, "Extra");  // collides with the one merged just before
    loaded.AddTail(byName);
    loaded.AddTail(box);
    loaded.AddTail(byId);
    loaded.AddTail(fresh);
    loaded.AddTail(again);
    // A stored field that matches takes the default out of the list and is itself added at the
    // end, not put in the old place. The two unmatched defaults therefore come first and the
    // stored fields follow in the order they were loaded.
    doc.MergeSystemFields(loaded);
    EXPECT_EQ(SystemNames(doc),
              (std::vector<std::string>{EngineStrings().Load(ids::SysFaxRecipient),
                                        EngineStrings().Load(ids::SysMailRecipient), byName->GetStoredName(),
                                        "Other", "Extra"}));
    // The later of the two colliding fields wins, and it is the very object from the loaded list,
    // not a copy. The earlier one has been replaced, so its pointer is not used after the merge.
    EXPECT_EQ(doc.GetSystemFields().GetTail(), again);
    EXPECT_EQ(loaded.GetCount(), 1) << "objects that are not fields stay behind";
    EXPECT_EQ(loaded.GetHead(), box);
}

TEST(FieldDirectory, AnOrderReadBeforeTheStoredSystemFieldsNamesTheFieldsThatReplacedTheDefaults)
{
    // A damaged form whose field order names the default system fields' ids, read before the
    // stored system fields replace those defaults.
    FDOCUMENT doc;
    // As signed numbers, 0xFFFE is -2 and 0xFFFD is -3. The first and last entries name the same
    // field, so the merge has to update every entry that refers to a replaced default, not just
    // the first.
    SetOrder(doc, {0xFFFE, 0xFFFF, 0xFFFD, 0xFFFE});
    FOBJLIST loaded;
    FFIELD* byId = Field(-2, "Other");
    FFIELD* byName = Field(-7, EngineStrings().Load(ids::SysFaxNumber));
    loaded.AddTail(byId);
    loaded.AddTail(byName);
    doc.MergeSystemFields(loaded);
    FOBJREFARRAY& order = doc.GetFieldOrder();
    ASSERT_EQ(order.GetCount(), 4);
    EXPECT_EQ(order.GetAt(0), byId);
    EXPECT_EQ(order.GetAt(1), nullptr);
    EXPECT_EQ(order.GetAt(2), byName);
    EXPECT_EQ(order.GetAt(3), byId);
    // The entry was read as -3 but now reports -7, the id of the field that took over by name.
    EXPECT_EQ(doc.GetFieldIdAt(2), uint16_t(-7));
    // And the order writes the ids of the fields it now holds.
    const std::string saved = Write([&](RECORDARCHIVE& ra) { order.Save(ra, 0x44); });
    EXPECT_NE(saved.find(Le16(-7)), std::string::npos);
}

TEST(FieldDirectory, SystemFieldsKeepTheirValuesThroughSaveAndLoad)
{
    TempDir dir;
    RecordingUi ui;
    const std::string path = dir.File("system.qvm");
    {
        // This document ends with its block, so what the second one shows can only come from the
        // saved file.
        FDOCUMENT doc;
        FieldAccess* number = doc.FindFieldByNameId(ids::SysFaxNumber);
        ASSERT_NE(number, nullptr);
        std::string error;
        number->GetDataType()->SetDefaultText("555 0199", error, 0);
        doc.GetMainObjects().AddTail(Field(1, "Body"));
        ASSERT_TRUE(doc.SaveFormStorage(path));
    }
    FDOCUMENT doc;
    // On failure the first recorded message is printed; the check for an empty list keeps the
    // index valid when none was shown.
    ASSERT_TRUE(doc.LoadFormStorage(path)) << (ui.shown.empty() ? "" : ui.shown[0].text);
    EXPECT_EQ(SystemNames(doc), DefaultSystemNames()) << "each stored field took its default's place";
    std::string text;
    doc.FindFieldByNameId(ids::SysFaxNumber)->GetDataType()->GetDefaultText(text, 0);
    EXPECT_EQ(text, "555 0199");
    EXPECT_EQ(doc.FindFieldById(1)->AsObject()->GetStoredName(), "Body");
}

// ---- Cell ranges ----

namespace {

// A table "Sales" of columns Item and Total and twelve rows, its cells numbered from 100 down
// each column, in a group of the document's main list.
FTABLE* AddSalesTable(FDOCUMENT& doc)
{
    TableShape shape;
    // Three column edges make two columns, and the thirteen row edges, from 1000 to 4600, make
    // twelve rows.
    shape.x = {0, 2000, 3000};
    for (int i = 0; i <= 12; ++i)
        shape.y.push_back(int16_t(1000 + 300 * i));
    std::unique_ptr<FTABLE> table = MakeTable(shape, "Sales");
    if (!table)
        return nullptr;
    table->SetColumnName(0, "Item");
    table->SetColumnName(1, "Total");
    // Numbering runs down one column before the next, so a cell's id is 100 + 12 * column + row,
    // both counted from 0. Item holds 100 to 111 and Total 112 to 123.
    uint16_t id = 100;
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 12; ++r)
            table->GetCell(c, r)->SetFieldId(int16_t(id++));
    table->SetPage(1);
    // The group takes over the table from here, so the returned pointer is for looking at cells
    // while the document exists, not for deleting.
    FTABLE* raw = table.release();
    doc.GetMainObjects().AddTail(GroupOf({raw}));
    return raw;
}

uint32_t Range(uint16_t first, uint16_t last)
{
    // Packs the first id into the high 16 bits and the last into the low 16; Range(114, 120) is
    // 0x00720078.
    return uint32_t(first) << 16 | last;
}

}  // namespace

TEST(FieldDirectory, CellsOfATableInAGroupAreFoundByIdAndName)
{
    FDOCUMENT doc;
    FTABLE* table = AddSalesTable(doc);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(doc.FindFieldById(115), table->GetCell(1, 3));
    uint16_t id = 0;
    // Row numbers in texts count from 1 and cell indexes from 0, so row 4 of Total is GetCell(1,
    // 3), id 112 + 3 = 115.
    EXPECT_TRUE(doc.FindFieldIdByName("Sales.Total[4]", &id));
    EXPECT_EQ(id, 115);
}

TEST(FieldDirectory, RangeTexts)
{
    FDOCUMENT doc;
    ASSERT_NE(AddSalesTable(doc), nullptr);
    uint32_t range = 0;
    // Read as decimal: rows 7 and 10 of Total are ids 112 + 6 = 118 and 112 + 9 = 121. Taken as
    // octal, 010 would be row 8 and end at 119.
    ASSERT_TRUE(doc.ParseRangeRef("Sales.Total[007..010]", &range));
    EXPECT_EQ(range, Range(118, 121)) << "leading zeros are dropped";
    std::string text;
    ASSERT_TRUE(doc.GetRangeText(Range(114, 120), text));
    EXPECT_EQ(text, "Sales.Total[3..9]");
    // Each text breaks one rule: trailing characters, no first row, a single dot, a missing
    // bracket, no last row, an unknown column, a row past the twelfth, and nothing at all.
    for (const char* refused : {"Sales.Total[3..9]x", "Sales.Total[..9]", "Sales.Total[3.9]", "Sales.Total3..9",
                                "Sales.Total[3..]", "Sales.Nope[1..2]", "Sales.Total[3..13]", ""}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(doc.ParseRangeRef(refused, &range));
    }
    EXPECT_FALSE(doc.GetRangeText(Range(999, 120), text));
}

TEST(FieldDirectory, RangesRunDownOneColumn)
{
    FDOCUMENT doc;
    FTABLE* table = AddSalesTable(doc);
    ASSERT_NE(table, nullptr);
    doc.GetMainObjects().AddTail(Field(50, "Loose"));
    EXPECT_TRUE(doc.IsValidRange(Range(114, 120)));
    EXPECT_FALSE(doc.IsValidRange(Range(114, 103))) << "the last cell in another column";
    EXPECT_FALSE(doc.IsValidRange(Range(120, 114))) << "the last cell above the first";
    // A single cell is no range; the last cell must lie strictly below the first.
    EXPECT_FALSE(doc.IsValidRange(Range(114, 114)));
    EXPECT_FALSE(doc.IsValidRange(Range(50, 114))) << "a field is no cell";

    std::vector<uint16_t> walked{FDOCUMENT::GetRangeStartId(Range(114, 117))};
    // A next id of 0 ends the walk, so 0 cannot serve as the id of a cell in a range. The last
    // cell, 117, is still included.
    while (uint16_t next = doc.GetNextRangeCellId(Range(114, 117), walked.back()))
        walked.push_back(next);
    EXPECT_EQ(walked, (std::vector<uint16_t>{114, 115, 116, 117}));
    // A current id that is not in the range also gives 0, so a walk started from a wrong id stops
    // at once.
    EXPECT_EQ(doc.GetNextRangeCellId(Range(114, 117), 50), 0);

    EXPECT_TRUE(doc.IsRangeValueSet(Range(114, 117)));
    table->GetCell(1, 4)->SetValueSet(0);  // id 116
    EXPECT_FALSE(doc.IsRangeValueSet(Range(114, 117)));
    // The unset cell 116 lies just past this range, so it has no effect here.
    EXPECT_TRUE(doc.IsRangeValueSet(Range(114, 115)));
    // Counts as set even though 116 is unset, in line with IsFieldValueSet, which reports a
    // missing field as set.
    EXPECT_TRUE(doc.IsRangeValueSet(Range(50, 117))) << "a range that does not start at a cell";
}
