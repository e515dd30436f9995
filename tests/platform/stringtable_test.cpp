#include "app/model/wizardstrings.h"
#include "platform/strings/stringtable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StringTable, FormHeaderIs77BytesEndingInEofMark)
{
    const std::string header = EngineStrings().Load(103);
    ASSERT_EQ(header.size(), 77u);
    EXPECT_EQ(header.back(), '\x1A');
    EXPECT_EQ(header.substr(0, 14), "ZEPHRIX-01\r\n\r\n");
}

TEST(StringTable, EngineAndWizardTexts)
{
    struct Case {
        const StringTable& table;
        unsigned id;
        std::string text;
    };
    const Case cases[] = {
        {EngineStrings(), 199, "The form could not be read. Error code: "},
        {EngineStrings(), 554, "No Database"},
        {EngineStrings(), 325, "Times New Roman"},
        {EngineStrings(), 1114, "Failed to Save AutoIncrement Counter"},
        {WizardStrings(), 107, "@"},
        {WizardStrings(), 128, "The Pelmo Utiliy will create"},
        {WizardStrings(), 333, "There are no library forms available to customize.\nPelmo Utility will now exit."},
        {WizardStrings(), 2014, "Personel"},
        {WizardStrings(), 2027, "COMPETITION"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_TRUE(c.table.Has(c.id));
        EXPECT_EQ(c.table.Load(c.id), c.text);
    }
}

TEST(StringTable, TablesAreSeparate)
{
    // Both tables hold 131, each with its own text; 103 is the engine's only.
    ASSERT_TRUE(EngineStrings().Has(131));
    ASSERT_TRUE(WizardStrings().Has(131));
    EXPECT_NE(EngineStrings().Load(131), WizardStrings().Load(131));
    EXPECT_EQ(WizardStrings().Load(131), "The merge operation was successful");
    EXPECT_FALSE(WizardStrings().Has(103));
    EXPECT_TRUE(WizardStrings().Load(103).empty());
}

TEST(StringTable, LookupByIdKeepsEveryByte)
{
    static const StringEntry entries[] = {
        MakeStringEntry(7, "seven"),
        MakeStringEntry(2, "a\0b\xFF"),
        MakeStringEntry(7, "second seven"),
        MakeStringEntry(0, ""),
        {9, nullptr, 4},
    };
    const StringTable table(entries);
    EXPECT_EQ(table.Load(2), std::string("a\0b\xFF", 4));
    EXPECT_EQ(table.Load(7), "seven");  // the first of two entries counts
    EXPECT_TRUE(table.Has(0));
    EXPECT_TRUE(table.Load(0).empty());
    EXPECT_TRUE(table.Load(9).empty());
    EXPECT_FALSE(table.Has(3));
    EXPECT_TRUE(table.Load(3).empty());
    EXPECT_FALSE(StringTable(nullptr, 0).Has(0));
}

}  // namespace
