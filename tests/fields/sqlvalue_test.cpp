/*
 * Checks how an ODBC column type decides the way a value is held: its value class, C type and
 * short code, the limits it puts on input, and the storage inside SQLVALUE. The mapping functions
 * are tested first, since the class they give also governs where GetData points. Bits, numbers and
 * timestamps live in members of the SQLVALUE, short text and binary data in a buffer of its own,
 * and long texts in one static buffer shared by the instances. Assign and TerminateAt have to
 * respect these differences.
 */
#include "fields/sqlvalue.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <cstring>
#include <string>

#include "fields/valueclass.h"

TEST(ValueClass, SqlTypesMapToClassesCTypesAndCodes)
{
    struct Case {
        int16_t sqlType;
        int16_t valueClass;
        int16_t cType;
        const char* code;
    };
    // The numeric types listed with class 4 are fetched as double, and the date, time and
    // timestamp types as a timestamp. SQL_BIGINT has no class and gives the same empty answers as
    // the unknown type 999.
    const Case cases[] = {
        {SQL_BIT, 5, SQL_C_BIT, "B"},
        {SQL_TINYINT, 4, SQL_C_DOUBLE, "N"},
        {SQL_NUMERIC, 4, SQL_C_DOUBLE, "N"},
        {SQL_DECIMAL, 4, SQL_C_DOUBLE, "N"},
        {SQL_INTEGER, 4, SQL_C_DOUBLE, "N"},
        {SQL_SMALLINT, 4, SQL_C_DOUBLE, "N"},
        {SQL_FLOAT, 4, SQL_C_DOUBLE, "N"},
        {SQL_REAL, 4, SQL_C_DOUBLE, "N"},
        {SQL_DOUBLE, 4, SQL_C_DOUBLE, "N"},
        {SQL_BINARY, 7, SQL_C_BINARY, "Bin"},
        {SQL_VARBINARY, 7, SQL_C_BINARY, "Bin"},
        {SQL_LONGVARBINARY, 7, SQL_C_BINARY, "Bin"},
        {SQL_LONGVARCHAR, 3, SQL_C_CHAR, "LT"},
        {SQL_CHAR, 2, SQL_C_CHAR, "ST"},
        {SQL_VARCHAR, 2, SQL_C_CHAR, "ST"},
        {SQL_DATE, 6, SQL_C_TIMESTAMP, "D"},
        {SQL_TIME, 6, SQL_C_TIMESTAMP, "D"},
        {SQL_TIMESTAMP, 6, SQL_C_TIMESTAMP, "D"},
        {SQL_BIGINT, 0, 0, ""},
        {0, 0, 0, ""},
        {999, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sqlType);
        EXPECT_EQ(SqlTypeToValueClass(c.sqlType), c.valueClass);
        EXPECT_EQ(SqlTypeToCType(c.sqlType), c.cType);
        // Filled beforehand to show that a type without a class empties the string.
        std::string code = "stale";
        GetValueClassCode(code, c.sqlType);
        EXPECT_EQ(code, c.code);
    }
}

TEST(ValueClass, NewColumnsGetTheirClassType)
{
    // Indexed by value class. The mapping is not an exact inverse: SQL_CHAR has class 2, but class
    // 2 gives SQL_VARCHAR. Classes without a column type, and numbers outside the table, give 0.
    const int16_t expected[] = {0, 0, SQL_VARCHAR, SQL_LONGVARCHAR, SQL_DOUBLE, SQL_BIT, SQL_TIMESTAMP, SQL_VARBINARY, 0};
    for (int16_t cls = 0; cls < 9; ++cls)
        EXPECT_EQ(ValueClassToSqlType(cls), expected[cls]) << cls;
    EXPECT_EQ(ValueClassToSqlType(-1), 0);
}

TEST(ColumnLimits, StartWithoutLimits)
{
    COLUMNLIMITS l;
    // -1 stands for no limit. That leaves 0 free as a real length or scale.
    EXPECT_EQ(l.length, -1);
    EXPECT_EQ(l.integer, 0u);
    EXPECT_EQ(l.largest, -1.0);
    EXPECT_EQ(l.smallestMagnitude, -1.0);
    EXPECT_EQ(l.scale, -1);
}

TEST(ColumnLimits, FollowTheSqlType)
{
    struct Case {
        int16_t sqlType;
        uint32_t integer;
        double largest;
        double smallest;
        int16_t scale;
    };
    // The smallest value is held as a magnitude, so 128 stands for -128. The scale of 2 passed
    // below is kept for SQL_DECIMAL and SQL_NUMERIC and stays -1 for the other types.
    const Case cases[] = {
        {SQL_TINYINT, 1, 127, 128, -1},
        {SQL_SMALLINT, 1, 32767, 32768, -1},
        {SQL_INTEGER, 1, 2147483647.0, 2147483648.0, -1},
        {SQL_BIGINT, 1, 2147483647.0, 2147483648.0, -1},  // 32-bit limits, though class 0
        {SQL_DECIMAL, 0, -1, -1, 2},
        {SQL_NUMERIC, 0, -1, -1, 2},
        {SQL_DOUBLE, 0, -1, -1, -1},
        {SQL_VARCHAR, 0, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sqlType);
        COLUMNLIMITS l;
        l.SetFromSqlType(c.sqlType, 12, 2);
        EXPECT_EQ(l.length, 12);
        EXPECT_EQ(l.integer, c.integer);
        EXPECT_EQ(l.largest, c.largest);
        EXPECT_EQ(l.smallestMagnitude, c.smallest);
        EXPECT_EQ(l.scale, c.scale);
    }
}

TEST(ColumnLimits, UnbindingKeepsTheLength)
{
    COLUMNLIMITS l;
    l.SetFromSqlType(SQL_INTEGER, 10, 0);
    l.SetFromSqlType(SQL_VARCHAR, 40, 0);
    l.SetFromSqlType(SQL_SMALLINT, 5, 0);
    // Type 0 resets the numeric limits and the scale but ignores its own length of 99, so the 5
    // from the SQL_SMALLINT binding remains.
    l.SetFromSqlType(0, 99, 3);
    EXPECT_EQ(l.length, 5);
    EXPECT_EQ(l.integer, 0u);
    EXPECT_EQ(l.largest, -1.0);
    EXPECT_EQ(l.smallestMagnitude, -1.0);
    EXPECT_EQ(l.scale, -1);
    // A precision past i32 is the largest length, not a negative one.
    l.SetFromSqlType(SQL_LONGVARCHAR, 0xFFFFFFFFu, 0);
    EXPECT_EQ(l.length, INT32_MAX);
}

TEST(SqlValue, StorageFollowsTheClass)
{
    // For these classes GetData gives the address of the matching member, so the pointer is good
    // only as long as the SQLVALUE itself.
    SQLVALUE bit(SQL_BIT);
    EXPECT_EQ(bit.GetData(), &bit.Bit());
    SQLVALUE number(SQL_INTEGER);
    EXPECT_EQ(number.GetData(), &number.Double());
    SQLVALUE date(SQL_TIMESTAMP);
    EXPECT_EQ(date.GetData(), &date.Timestamp());
    // Without a class there is no storage and GetData is null, yet Text still gives an empty
    // string that can be read.
    SQLVALUE none(SQL_BIGINT);
    EXPECT_EQ(none.GetData(), nullptr);
    EXPECT_EQ(std::string(none.Text()), "");

    SQLVALUE text(SQL_VARCHAR), bin(SQL_VARBINARY);
    ASSERT_NE(text.GetData(), nullptr);
    ASSERT_NE(bin.GetData(), nullptr);
    EXPECT_NE(text.GetData(), bin.GetData());
    EXPECT_EQ(text.Indicator(), 0);
    EXPECT_EQ(text.GetSqlType(), SQL_VARCHAR);
    EXPECT_EQ(text.GetValueClass(), 2);
}

TEST(SqlValue, LongTextsShareOneBuffer)
{
    // What is written through one long text shows up in the other, so a long text has to be used
    // or copied before the next one is put in the buffer.
    SQLVALUE a(SQL_LONGVARCHAR), b(SQL_LONGVARCHAR);
    EXPECT_EQ(a.GetData(), SQLVALUE::LongTextBuffer());
    EXPECT_EQ(b.GetData(), SQLVALUE::LongTextBuffer());
    std::strcpy(static_cast<char*>(a.GetData()), "shared");
    EXPECT_STREQ(b.Text(), "shared");
    a.FreeBuffer();  // never frees the shared buffer
    EXPECT_EQ(a.GetData(), SQLVALUE::LongTextBuffer());
}

TEST(SqlValue, TerminateAtWritesOnlyIntoTextBuffers)
{
    SQLVALUE text(SQL_CHAR);
    // Fills the bound part without a terminator, so the text length shows whether TerminateAt
    // wrote a zero.
    std::memset(text.GetData(), 'a', SQLVALUE::kBoundSize);
    // -1 is the value of ODBC's SQL_NULL_DATA. It is no position in the text, so nothing is cut.
    text.TerminateAt(-1);
    EXPECT_EQ(std::string(text.Text()).size(), SQLVALUE::kBoundSize);  // bounded by the buffer
    text.TerminateAt(5000);  // past the buffer: nothing written
    EXPECT_EQ(std::string(text.Text()).size(), SQLVALUE::kBoundSize);
    text.TerminateAt(3);
    EXPECT_STREQ(text.Text(), "aaa");

    SQLVALUE bin(SQL_BINARY);
    std::memset(bin.GetData(), 7, SQLVALUE::kBufferSize);
    // In binary data a zero at index 2 would overwrite a value byte, so the 7 has to survive.
    bin.TerminateAt(2);
    EXPECT_EQ(static_cast<uint8_t*>(bin.GetData())[2], 7);
}

TEST(SqlValue, AssignTakesTypeAndACopyOfTheBuffer)
{
    SQLVALUE source(SQL_VARCHAR);
    std::strcpy(static_cast<char*>(source.GetData()), "copied");
    source.Indicator() = 6;

    SQLVALUE holder(SQL_DOUBLE);
    holder.Double() = 1.5;
    holder.Indicator() = 8;
    holder.Assign(source);
    EXPECT_EQ(holder.GetSqlType(), SQL_VARCHAR);
    // The pointers must differ: with a shared buffer, both objects would change and release the
    // same memory.
    ASSERT_NE(holder.GetData(), source.GetData());
    EXPECT_STREQ(holder.Text(), "copied");
    EXPECT_EQ(holder.Indicator(), 8);  // not copied

    SQLVALUE longText(SQL_LONGVARCHAR);
    holder.Assign(longText);
    EXPECT_EQ(holder.GetData(), SQLVALUE::LongTextBuffer());
    // The source is a temporary that is gone after this statement, so holder has to point to its
    // own bit member and not to the source's.
    holder.Assign(SQLVALUE(SQL_BIT));
    EXPECT_EQ(holder.GetData(), &holder.Bit());
    // Assigning a value to itself must leave its type as it was.
    holder.Assign(holder);
    EXPECT_EQ(holder.GetSqlType(), SQL_BIT);
}
