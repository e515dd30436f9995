/*
 * Checks what the base data type answers when no derived type overrides it, and the helpers the
 * data types lean on. The base refuses to take or give a value but lets validation and drawing
 * pass, and it can still step over a value record written by another class. That stepping depends
 * on skipping a counted number of archive bytes, which has its own table of short, exact and
 * negative counts. The rest covers number formatting and the creation of types by id.
 */
#include "fields/datatype.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fields/datatypes.h"
#include "fields/numbertext.h"
#include "platform/storage/bytearchive.h"
#include "platform/storage/bytestream.h"
#include "support/fillvalue.h"
#include "support/recordbytes.h"

using stg::CArchive;
using stg::MemoryStream;

TEST(DataType, BaseAnswersForATypeWithoutValue)
{
    DATATYPE t;
    EXPECT_EQ(t.GetTypeId(), 0);
    EXPECT_EQ(t.GetValueClass(), 0);
    EXPECT_FALSE(t.IsEmpty());
    EXPECT_EQ(t.Clone(), nullptr);
    EXPECT_EQ(t.GetTextLength(), -1);
    std::string out, error;
    EXPECT_FALSE(t.GetValueText(out));
    EXPECT_FALSE(t.SetValueText("x"));
    EXPECT_TRUE(t.ValidateText("x", error, true));
    EXPECT_FALSE(t.SetRule(false, 299, "a", "", error));
    EXPECT_FALSE(t.GetDefaultText(out, 0));
    EXPECT_FALSE(t.SetDefaultText("x", error, 0));
    EXPECT_TRUE(t.DrawValue(nullptr, nullptr, FCHARFMT{}, 0, 0xFFFF, nullptr, 1));
    EXPECT_TRUE(t.Customize(nullptr));

    std::string bytes = Bytes({3, 0xFF});
    // Starts as true, so the false expected below can only come from the call inside the group.
    bool loaded = true;
    ReadGroup(bytes, [&](RECORDARCHIVE& ra) { loaded = t.LoadProperties(ra); });
    EXPECT_FALSE(loaded);
}

TEST(DataType, BaseGetValueAnswersNoValue)
{
    DATATYPE t;
    CALCVALUE v = CALCVALUE::Number(7);
    t.GetValue(&v);
    EXPECT_EQ(v.kind, CALCVALUE::kNoValue);
    t.GetValue(nullptr);
}

TEST(DataType, ClearValueClearsTheErrorAndModifiedFlag)
{
    DATATYPE t;
    t.m_errorId = 400;
    t.m_modified = 1;
    // ClearValue resets the error and m_modified but must leave m_changed alone; all three are set
    // first to tell them apart.
    t.m_changed = 1;
    t.ClearValue();
    EXPECT_EQ(t.m_errorId, 0);
    EXPECT_EQ(t.m_modified, 0u);
    EXPECT_EQ(t.m_changed, 1u);
}

TEST(DataType, SetSqlTypeSetsTheLimits)
{
    DATATYPE t;
    t.SetSqlType(5 /* SQL_SMALLINT */, 5, 0);
    EXPECT_EQ(t.m_limits.length, 5);
    EXPECT_EQ(t.m_limits.largest, 32767);
}

TEST(DataType, BaseValueRecordIsEmptyAndReadsAnyClass)
{
    DATATYPE t;
    EXPECT_EQ(SaveFillValue(t), Le16(0) + Le32(0));
    size_t rest = 0;
    // A record is a 16-bit class, a 32-bit length and that many bytes. The base skips the three
    // bytes of a class it does not know and leaves only "Z". A record cut in its data, its length
    // or before its class must fail.
    EXPECT_TRUE(LoadFillValue(t, Le16(2) + Le32(3) + "abcZ", &rest));
    EXPECT_EQ(rest, 1u);
    EXPECT_FALSE(LoadFillValue(t, Le16(2) + Le32(3) + "ab"));
    EXPECT_FALSE(LoadFillValue(t, Le16(2) + Bytes({1, 0})));
    EXPECT_FALSE(LoadFillValue(t, ""));
}

TEST(DataType, SkipArchiveBytes)
{
    struct Case {
        int64_t n;
        size_t available;
        bool ok;
        size_t rest;
    };
    // A count past the end fails and uses up what was there: 250 of 249 leaves nothing. Zero and
    // negative counts succeed without reading.
    const Case cases[] = {
        {250, 260, true, 10}, {250, 250, true, 0}, {250, 249, false, 0}, {100, 100, true, 0},
        {0, 3, true, 3},      {-5, 3, true, 3},    {1, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        MemoryStream stream(std::string(c.available, 'x'));
        CArchive ar(stream, CArchive::load);
        EXPECT_EQ(SkipArchiveBytes(ar, c.n), c.ok);
        size_t rest = 0;
        char b;
        while (ar.Read(&b, 1) == 1)
            ++rest;
        EXPECT_EQ(rest, c.rest);
    }
}

TEST(NumberText, TenDecimalsTrailingZerosDropped)
{
    struct Case {
        double value;
        bool percent;
        const char* text;
    };
    // Rounding is at the tenth decimal, so 0.00000000004 becomes "0" and 0.00000000006 becomes
    // "0.0000000001". A negative that rounds to zero loses its sign. The percent flag only appends
    // the sign; the value is not multiplied.
    const Case cases[] = {
        {0.5, false, "0.5"},
        {12, false, "12"},
        {-0.0625, false, "-0.0625"},
        {1234.5, true, "1234.5%"},
        {2.5, false, "2.5"},
        {0, false, "0"},
        {100, false, "100"},
        {1.0 / 3, false, "0.3333333333"},
        {2.0 / 3, false, "0.6666666667"},
        {0.00000000004, false, "0"},
        {0.00000000006, false, "0.0000000001"},
        {-0.00000000001, false, "0"},
        {1e15, false, "1000000000000000"},
    };
    for (const Case& c : cases) {
        std::string out = "stale";
        FormatNumberText(out, c.value, c.percent);
        EXPECT_EQ(out, c.text) << c.value;
    }
}

TEST(DataTypes, CreateMakesTheTypeOfEachId)
{
    // Indexed by id; entry 0 is a filler, as the loop starts at 1. Ids 3 and 4 share class 2, so a
    // class does not identify a type.
    const uint16_t classes[] = {0, 4, 6, 2, 2, 5, 3, 7};
    for (uint8_t id = 1; id <= 7; ++id) {
        std::unique_ptr<DATATYPE> t(CreateDataType(id));
        ASSERT_NE(t, nullptr) << int(id);
        EXPECT_EQ(t->GetTypeId(), id);
        EXPECT_EQ(t->GetValueClass(), classes[id]);
    }
    EXPECT_EQ(CreateDataType(0), nullptr);
    EXPECT_EQ(CreateDataType(8), nullptr);
    EXPECT_EQ(CreateDataType(0xFF), nullptr);
}
