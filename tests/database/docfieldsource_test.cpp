#include "database/docfieldsource.h"

#include <gtest/gtest.h>

#include <map>

#include "database/coldesc.h"
#include "database/formfields.h"
#include "fields/valueclass.h"

namespace {

// A field order with names, value classes and database flags, no document behind it.
class FakeFields : public FORMFIELDS {
public:
    struct Field {
        std::string name;
        uint16_t valueClass;
        bool db;
        bool exists = true;
    };
    std::vector<Field> fields;

    int16_t GetFieldCount() const override { return int16_t(fields.size()); }
    uint16_t GetFieldIdAt(int16_t index) const override
    {
        if (index < 0 || size_t(index) >= fields.size() || !fields[size_t(index)].exists)
            return 0xFFFF;
        return uint16_t(index + 1);
    }
    bool GetFieldName(int16_t id, std::string& out) const override
    {
        out.clear();
        if (id < 1 || size_t(id) > fields.size())
            return false;
        out = fields[size_t(id - 1)].name;
        return true;
    }
    bool GetFieldValueClass(uint16_t id, uint16_t* out) const override
    {
        *out = id >= 1 && id <= fields.size() ? fields[id - 1u].valueClass : 0;
        return *out != 0;
    }
    uint32_t GetFieldDbFlag(uint16_t id) const override
    {
        return id >= 1 && id <= fields.size() && fields[id - 1u].db ? 1 : 0;
    }
    bool IsFieldModified(uint16_t) override { return false; }
};

TEST(DocFieldSourceTest, ColumnNamesOfFieldNames)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Items.Qty", "Items_T_Qty"}, {"Line[2]", "Line_2"}, {"a.b[c]d", "a_T_b_cd"}, {"Plain", "Plain"}, {"", ""},
    };
    for (const auto& [field, column] : cases)
        EXPECT_EQ(DOCFIELDSOURCE::ColumnNameOf(field), column) << field;
}

TEST(DocFieldSourceTest, ColumnListTakesDatabaseFieldsInOrder)
{
    FakeFields form;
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
    EXPECT_EQ(c->GetFieldTag(), 3);
    c = c->GetNext();
    // No data type: no class, no type, no sizes.
    EXPECT_EQ(c->GetSqlType(), 0);
    EXPECT_EQ(c->GetCharLength(), -1);
    EXPECT_EQ(c->GetPrecision(), 0u);
}

TEST(DocFieldSourceTest, AtMost254Columns)
{
    for (int flagged : {254, 255}) {
        FakeFields form;
        for (int i = 0; i < 300; ++i)
            form.fields.push_back({"F" + std::to_string(i), valueclass::Number, i < flagged});
        COLDESCLIST list;
        EXPECT_EQ(DOCFIELDSOURCE(&form).BuildColumnList(list), flagged == 254) << flagged;
        EXPECT_EQ(list.GetCount(), 254) << flagged;
    }
}

}  // namespace
