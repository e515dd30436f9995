/*
 * Checks how a text value travels to and from an SQL buffer in pieces. Send opens a transfer,
 * calls GetSqlValue until it returns 1, and closes it, keeping a copy of every piece because one
 * holder buffer is reused. The other direction starts from ClearForFetch or a set value, and
 * SetFromSqlValue or AppendSqlData reads the holder's buffer by the length or indicator given.
 */
#include "fields/textdatatype.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A result of 2 goes with a delivered piece; 1 ends the transfer, with length 0 after a complete
// value.
struct Chunk {
    int16_t result;
    SQLLEN length;
    std::string bytes;
};

// Every call of a transfer until the type says the value is complete.
std::vector<Chunk> Send(TEXTDATATYPE& t, SQLVALUE& holder)
{
    std::vector<Chunk> chunks;
    t.BeginSqlTransfer();
    for (int guard = 0; guard < 100; ++guard) {
        Chunk c;
        // A length the transfer does not produce, so a call that leaves it unset shows up in the
        // checks.
        c.length = -99;
        c.result = t.GetSqlValue(&holder, &c.length);
        if (c.length > 0)
            c.bytes.assign(static_cast<const char*>(holder.GetData()), size_t(c.length));
        chunks.push_back(c);
        if (c.result == 1)
            break;
    }
    t.EndSqlTransfer();
    return chunks;
}

}  // namespace

TEST(TextDataTypeSql, LongValueGoesInChunksOf256)
{
    std::string value;
    for (int i = 0; i < 600; ++i)
        value += char('a' + i % 26);
    for (int16_t type : {SQL_VARCHAR, SQL_LONGVARCHAR}) {
        SCOPED_TRACE(type);
        MEMODATATYPE t;
        t.SetValueText(value);
        SQLVALUE holder(type);
        const std::vector<Chunk> chunks = Send(t, holder);
        ASSERT_EQ(chunks.size(), 4u);
        EXPECT_EQ(chunks[0].length, 256);
        EXPECT_EQ(chunks[1].length, 256);
        // The terminator is sent too: 600 - 2 * 256 = 88 characters, plus one zero byte, is 89.
        EXPECT_EQ(chunks[2].length, 89);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(chunks[i].result, 2);
        EXPECT_EQ(chunks[3].result, 1);
        EXPECT_EQ(chunks[3].length, 0);
        EXPECT_EQ(chunks[0].bytes + chunks[1].bytes + chunks[2].bytes, value + '\0');

        // Sent again from the start after a new begin.
        EXPECT_EQ(Send(t, holder).size(), 4u);
    }
}

TEST(TextDataTypeSql, EmptyValue)
{
    TEXTDATATYPE t;
    SQLVALUE longText(SQL_LONGVARCHAR);
    std::vector<Chunk> chunks = Send(t, longText);
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0].result, 2);
    EXPECT_EQ(chunks[0].length, 1);
    EXPECT_EQ(chunks[0].bytes, "\x1A");
    EXPECT_EQ(chunks[1].result, 1);
    EXPECT_EQ(chunks[1].length, 0);

    // And back: one end mark is an empty value.
    longText.Indicator() = 1;
    // The holder's buffer still has the mark from the transfer above, so setting the indicator is
    // enough to imitate a fetch.
    TEXTDATATYPE back;
    back.ClearForFetch();
    back.SetFromSqlValue(&longText);
    EXPECT_TRUE(back.IsEmpty());
    EXPECT_TRUE(back.AppendSqlData(&longText, 1));
    EXPECT_TRUE(back.IsEmpty());

    SQLVALUE varchar(SQL_VARCHAR);
    chunks = Send(t, varchar);
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0].result, 2);
    EXPECT_EQ(chunks[0].length, 1);
    EXPECT_EQ(chunks[0].bytes, std::string(1, '\0'));
    EXPECT_EQ(chunks[1].result, 1);
}

TEST(TextDataTypeSql, HolderWithoutBufferGetsNull)
{
    TEXTDATATYPE t;
    t.SetValueText(std::string(300, 'x'));
    SQLVALUE number(SQL_DOUBLE);
    // Starts at 0 so that SQL_NULL_DATA must have been written by the call.
    SQLLEN length = 0;
    t.BeginSqlTransfer();
    EXPECT_EQ(t.GetSqlValue(&number, &length), 1);
    EXPECT_EQ(length, SQL_NULL_DATA);
    EXPECT_EQ(t.GetSqlValue(nullptr, &length), 1);
}

TEST(TextDataTypeSql, PiecesAreAppended)
{
    SQLVALUE chunk(SQL_LONGVARCHAR);
    char* buffer = static_cast<char*>(chunk.GetData());
    TEXTDATATYPE t;
    t.ClearForFetch();

    // A piece's length is the whole rest of the value: more than 16 bits hold.
    std::memset(buffer, 'a', 255);
    buffer[255] = 0;
    // Cut to 16 bits, 65539 would be 3 and only "aaa" would arrive. The 256-byte buffer has 255
    // characters and a terminator, so 255 are taken.
    EXPECT_TRUE(t.AppendSqlData(&chunk, SQLLEN(65536 + 3)));
    EXPECT_EQ(t.Value(), std::string(255, 'a'));
    std::strcpy(buffer, "tail");
    EXPECT_TRUE(t.AppendSqlData(&chunk, SQL_NO_TOTAL));
    std::strcpy(buffer, "\x1A");
    EXPECT_TRUE(t.AppendSqlData(&chunk, 1));  // an end mark after text is text
    EXPECT_EQ(t.Value(), std::string(255, 'a') + "tail\x1A");
    std::strcpy(buffer, "abcdef");
    // Here the length is the shorter limit: two of the six characters before the terminator are
    // taken.
    EXPECT_TRUE(t.AppendSqlData(&chunk, 2));
    EXPECT_EQ(t.Value().substr(t.Value().size() - 2), "ab");

    EXPECT_TRUE(t.AppendSqlData(&chunk, SQL_NULL_DATA));
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_TRUE(t.AppendSqlData(nullptr, 5));
}

TEST(TextDataTypeSql, SetFromSqlValue)
{
    SQLVALUE holder(SQL_VARCHAR);
    std::strcpy(static_cast<char*>(holder.GetData()), "fetched");
    holder.Indicator() = 7;
    TEXTDATATYPE t;
    t.SetFromSqlValue(&holder);
    EXPECT_EQ(t.Value(), "fetched");

    // NULL leaves nothing of the buffer's earlier bytes.
    holder.Indicator() = SQL_NULL_DATA;
    t.SetFromSqlValue(&holder);
    EXPECT_TRUE(t.IsEmpty());

    std::strcpy(static_cast<char*>(holder.GetData()), "\x1A");
    holder.Indicator() = 1;
    // The old text must be replaced, not extended: the result is the mark alone, without "before"
    // in front.
    t.SetValueText("before");
    t.SetFromSqlValue(&holder);
    EXPECT_EQ(t.Value(), "\x1A");  // only an empty value takes the mark as empty
}
