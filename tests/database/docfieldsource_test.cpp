/*
 * Checks how the fields of a form become database columns, first the name conversion alone, then
 * whole column lists. FakeFormFields takes the place of the form; a test fills it, builds the list
 * through DOCFIELDSOURCE and walks the linked COLDESC entries.
 */
#include "database/docfieldsource.h"

#include <gtest/gtest.h>

#include <map>

#include "database/coldesc.h"
#include "support/fakeformfields.h"
#include "fields/valueclass.h"

namespace {

TEST(DocFieldSourceTest, ColumnNamesOfFieldNames)
{
    // A dot turns into _T_, an opening bracket into an underscore, and a closing bracket vanishes:
    // "a.b[c]d" gives a_T_b_cd.
    const std::pair<const char*, const char*> cases[] = {
        {"Items.Qty", "Items_T_Qty"}, {"Line[2]", "Line_2"}, {"a.b[c]d", "a_T_b_cd"}, {"Plain", "Plain"}, {"", ""},
    };
    for (const auto& [field, column] : cases)
        EXPECT_EQ(DOCFIELDSOURCE::ColumnNameOf(field), column) << field;
}

TEST(DocFieldSourceTest, ColumnListTakesDatabaseFieldsInOrder)
{
    FakeFormFields form;
    form.fields = {{"Customer", valueclass::ShortText, true},
                   {"Hidden", valueclass::Number, false},
                   {"Items.Qty", valueclass::Number, true},
                   {"Gone", valueclass::Number, true, false},
                   {"Broken", valueclass::None, true}};
    DOCFIELDSOURCE source(&form);
    COLDESCLIST list;
    ASSERT_TRUE(source.BuildColumnList(list));
    ASSERT_EQ(list.GetCount(), 3);
    const COLDESC* c = list.GetFirst();
    EXPECT_EQ(c->GetName(), "Customer");
    EXPECT_EQ(c->GetFieldTag(), 1);
    EXPECT_EQ(c->GetSqlType(), ValueClassToSqlType(valueclass::ShortText));
    c = c->GetNext();
    EXPECT_EQ(c->GetName(), "Items_T_Qty");
    // The tag is the field's place in the form, counted from 1, so the skipped Hidden still
    // counts.
    EXPECT_EQ(c->GetFieldTag(), 3);
    c = c->GetNext();
    // No data type: no class, no type, no sizes.
    EXPECT_EQ(c->GetSqlType(), 0);
    EXPECT_EQ(c->GetCharLength(), -1);
    EXPECT_EQ(c->GetPrecision(), 0u);
}

TEST(DocFieldSourceTest, AtMost254Columns)
{
    // The 255th flagged field makes the build return false, but the 254 columns added before it
    // stay in the list.
    for (int flagged : {254, 255}) {
        FakeFormFields form;
        for (int i = 0; i < 300; ++i)
            form.fields.push_back({"F" + std::to_string(i), valueclass::Number, i < flagged});
        COLDESCLIST list;
        EXPECT_EQ(DOCFIELDSOURCE(&form).BuildColumnList(list), flagged == 254) << flagged;
        EXPECT_EQ(list.GetCount(), 254) << flagged;
    }
}

}  // namespace
