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
    EXPECT_EQ(table.View(2), std::string_view("a\0b\xFF", 4));
    EXPECT_EQ(table.Load(7), "seven");  // the first of two entries counts
    EXPECT_TRUE(table.Has(0));
    EXPECT_TRUE(table.Load(0).empty());
    EXPECT_TRUE(table.Load(9).empty());
    EXPECT_TRUE(table.View(9).empty());
    EXPECT_FALSE(table.Has(3));
    EXPECT_TRUE(table.Load(3).empty());
    EXPECT_FALSE(StringTable(nullptr, 0).Has(0));
}

// Load, View and Has answer alike for every id, held or not: the table is sorted once, so an
// id anywhere in the range is found the same way.
TEST(StringTable, LoadViewAndHasAgreeOnEveryId)
{
    const StringTable& engine = EngineStrings();
    int held = 0;
    for (unsigned id = 0; id < 5000; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(engine.Load(id), std::string(engine.View(id)));
        if (engine.Has(id))
            ++held;
        else
            EXPECT_TRUE(engine.Load(id).empty());
    }
    EXPECT_GT(held, 50);
}

}  // namespace
