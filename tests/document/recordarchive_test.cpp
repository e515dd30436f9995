/*
 * Checks the record encoding from both sides: bytes produced through RECORDARCHIVE are compared
 * literally, and literal bytes are read back through it. A record starts with a one-byte tag. A
 * leaf follows its tag with a 16-bit length, low byte first, and that many bytes; a group holds
 * further records until a 0xFF byte. A malformed record or an oversized value raises an engine
 * exception carrying a string id, while a stream that ends too soon raises CArchiveException. The
 * last test works mainly on CArchive, the buffered layer beneath.
 */
#include "document/core/recordarchive.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "platform/storage/bytearchive.h"
#include "support/recordbytes.h"

using stg::CArchive;
using stg::CArchiveException;
using stg::MemoryStream;

namespace {

// Reads with a fresh archive over bytes; returns what the reader says.
template <typename F>
auto Read(const std::string& bytes, F reader)
{
    // The reader's result is returned by value because r dies here; a pointer or view into the
    // record would dangle.
    RecordReader r(bytes);
    return reader(r.ra);
}

}  // namespace

TEST(RecordArchive, LeafFieldsAreStagedAndWrittenWithTheirLength)
{
    std::string out = Write([](RECORDARCHIVE& ra) {
        ra.StartLeaf();
        ra.PutU8(0x12);
        ra.PutU16(0x3456);
        ra.PutI32(-2);
        ra.PutString("Ab");
        ra.PutString("");
        ra.WriteLeaf(0x81);
    });
    // The length 15 is 1 + 2 + 4 for the numbers, 2 + 3 for "Ab" and 2 + 1 for the empty string. A
    // string's count includes its terminating zero, so "Ab" counts 3 and "" counts 1.
    EXPECT_EQ(out, Bytes({0x81, 15, 0, 0x12, 0x56, 0x34, 0xFE, 0xFF, 0xFF, 0xFF, 3, 0, 'A', 'b', 0, 1, 0, 0}));
}

TEST(RecordArchive, GroupsNestAndEnd)
{
    std::string out = Write([](RECORDARCHIVE& ra) {
        ra.BeginGroup(5);
        ra.BeginGroup(1);
        ra.EndGroup();
        ra.StartLeaf();
        ra.WriteLeaf(0x90);
        ra.EndGroup();
    });
    // EndGroup takes no tag: the first 0xFF closes group 1, the last one group 5. The empty leaf
    // 0x90 still carries its two length bytes.
    EXPECT_EQ(out, Bytes({5, 1, 0xFF, 0x90, 0, 0, 0xFF}));
}

TEST(RecordArchive, FixedTextIsPaddedAndCut)
{
    std::string out = Write([](RECORDARCHIVE& ra) {
        ra.StartLeaf();
        ra.PutFixedText("abc", 5);
        ra.PutFixedText("abcdef", 4);
        ra.WriteLeaf(0x81);
    });
    // Five bytes hold "abc" and two zeros; four bytes hold "abc" and one zero, since a cut text
    // gives up its last place to the terminator. Together they make the 9 of the length.
    EXPECT_EQ(out, Bytes({0x81, 9, 0, 'a', 'b', 'c', 0, 0, 'a', 'b', 'c', 0}));
    // Reading does not insist on that terminator: with no zero in the field, all four bytes are
    // the text.
    std::string unterminated = Bytes({'w', 'x', 'y', 'z'});
    EXPECT_EQ(Read(Bytes({4, 0}) + unterminated, [](RECORDARCHIVE& ra) { return ra.ReadLeaf().GetFixedText(4); }),
              "wxyz");
}

TEST(RecordArchive, LeafOverStagingIsRefusedWholeAndWritesNothing)
{
    MemoryStream stream;
    CArchive ar(stream, CArchive::store);
    RECORDARCHIVE ra(ar);
    ra.StartLeaf();
    ra.PutBytes(std::string(500, 'x').data(), 500);
    // The string needs 2 + 20 + 1 = 23 bytes, which would bring the 500 staged ones to 523, past
    // the 512 a leaf can stage.
    EXPECT_EQ(IntExceptionCode([&] { ra.PutString(std::string(20, 'y')); }), int32_t(ids::ValueTooLong));
    // Numbers meet the same limit: three of them can fill 500 up to 512, and the fourth would make
    // 516.
    EXPECT_EQ(IntExceptionCode([&] { ra.PutU32(1); ra.PutU32(2); ra.PutU32(3); ra.PutU32(4); }), int32_t(ids::ValueTooLong));
    ar.Close();
    // WriteLeaf was not reached, so not even a tag or a length has gone to the stream.
    EXPECT_EQ(stream.Size(), 0u);

    // A string of 509 characters is the longest that fits alone.
    std::string longest = Write([](RECORDARCHIVE& r) {
        r.StartLeaf();
        r.PutString(std::string(509, 'n'));
        r.WriteLeaf(0x81);
    });
    // Three bytes of tag and length, then 2 of count, 509 characters and the zero, which is
    // exactly 512.
    EXPECT_EQ(longest.size(), 3u + 512u);
}

TEST(RecordArchive, CountedStringsReadToTheirFirstZero)
{
    struct Case {
        std::string payload;
        std::string expected;
    } cases[] = {
        {Bytes({1, 0, 0}), ""},
        {Bytes({4, 0, 'a', 'b', 'c', 0}), "abc"},
        {Bytes({4, 0, 'a', 0, 'c', 0}), "a"},
        {Bytes({3, 0, 'a', 'b', 'c'}), "abc"},  // no terminator: the count ends it
    };
    for (const Case& c : cases) {
        // The payload's size goes into the low length byte and the high byte is zero, so a payload
        // added to the table must stay under 256 bytes.
        std::string leaf = std::string(1, char(c.payload.size())) + std::string(1, '\0') + c.payload;
        EXPECT_EQ(Read(leaf, [](RECORDARCHIVE& ra) { return ra.ReadLeaf().GetString(); }), c.expected);
    }
    // The argument of GetString caps the result: of "abc" two characters are returned.
    EXPECT_EQ(Read(Bytes({6, 0, 4, 0, 'a', 'b', 'c', 0}), [](RECORDARCHIVE& ra) { return ra.ReadLeaf().GetString(2); }),
              "ab");
}

TEST(RecordArchive, ShortLeafFailsAndLongLeafIsSkippedPastItsSurplus)
{
    // A leaf of 3 bytes read as a u32.
    EXPECT_EQ(IntExceptionCode([] { Read(Bytes({3, 0, 1, 2, 3, 0xFF}), [](RECORDARCHIVE& ra) { return ra.ReadLeaf().GetU32(); }); }),
              int32_t(ids::DamagedRecord));
    // A counted string whose count runs past the leaf.
    EXPECT_EQ(IntExceptionCode([] { Read(Bytes({4, 0, 9, 0, 'a', 'b'}), [](RECORDARCHIVE& ra) { return ra.ReadLeaf().GetString(); }); }),
              int32_t(ids::DamagedRecord));
    // A leaf with 2 bytes more than its reader takes: the next tag is read in step.
    uint8_t next = Read(Bytes({4, 0, 7, 0, 9, 9, 0x42}), [](RECORDARCHIVE& ra) {
        // The leaf's length, not what was taken from it, decides where the next tag lies: 4 bytes,
        // 2 of them used, the two 9s dropped.
        EXPECT_EQ(ra.ReadLeaf().GetU16(), 7);
        return ra.ReadTag();
    });
    EXPECT_EQ(next, 0x42);
}

TEST(RecordArchive, SkipRecordPassesOverLeavesAndNestedGroups)
{
    struct Case {
        const char* what;
        std::string record;  // tag first
    } cases[] = {
        {"leaf", Bytes({0x90, 2, 0, 0xAA, 0xBB})},
        {"empty leaf", Bytes({0x90, 0, 0})},
        {"empty group", Bytes({7, 0xFF})},
        {"nested", Bytes({7, 8, 0x81, 1, 0, 0xFF, 9, 0xFF, 0xFF, 0x82, 0, 0, 0xFF})},
        {"leaf holding 0xFF bytes", Bytes({7, 0x81, 3, 0, 0xFF, 0xFF, 5, 0xFF})},
    };
    for (const Case& c : cases) {
        // The 0x55 behind the record is a sentinel. Reading it as the next tag proves that exactly
        // the record was consumed, neither a byte less nor a byte more.
        std::string stream = c.record + Bytes({0x55});
        auto [tail, captured] = Read(stream, [](RECORDARCHIVE& ra) {
            uint8_t tag = ra.ReadTag();
            // The tag has already been read, so it is handed over, and the captured text must
            // begin with it to equal the whole record.
            std::string bytes = CaptureRecord(ra, tag);
            return std::make_pair(ra.ReadTag(), bytes);
        });
        EXPECT_EQ(tail, 0x55) << c.what;
        EXPECT_EQ(captured, c.record) << c.what;
        EXPECT_EQ(Read(stream,
                       [](RECORDARCHIVE& ra) {
                           SkipRecord(ra, ra.ReadTag());
                           return ra.ReadTag();
                       }),
                  0x55)
            << c.what;
    }
}

TEST(RecordArchive, StreamEndingEarlyRaisesEndOfFile)
{
    // Each cut ends at another place in the parse; in the third, the 0xFF closes group 8 and group
    // 7 is left open.
    std::string cuts[] = {
        Bytes({0x90, 5, 0, 1, 2}),      // inside a leaf
        Bytes({0x90, 5}),               // inside a length
        Bytes({7, 8, 0x81, 0, 0, 0xFF}), // before the outer group's end
    };
    for (const std::string& bytes : cuts) {
        EXPECT_THROW(Read(bytes, [](RECORDARCHIVE& ra) { SkipRecord(ra, ra.ReadTag()); return 0; }), CArchiveException);
    }
    // A leaf promising 5 bytes with one behind it fails as an ended stream, not as a damaged
    // record.
    EXPECT_THROW(Read(Bytes({5, 0, 1}), [](RECORDARCHIVE& ra) { return ra.ReadLeaf().Size(); }), CArchiveException);
}

TEST(RecordArchive, NestingBeyondTheLimitIsRefused)
{
    // Each call holds its guard while it goes deeper, so descend(ra, n) has n + 1 guards alive at
    // its deepest point. That is why kMaxNesting - 1 just passes and kMaxNesting is one too many.
    // The stream is empty: the refusal comes from the count alone.
    std::function<void(RECORDARCHIVE&, int)> descend = [&](RECORDARCHIVE& ra, int level) {
        RECORDARCHIVE::Nesting guard(ra);
        if (level > 0)
            descend(ra, level - 1);
    };
    MemoryStream stream;
    CArchive ar(stream, CArchive::load);
    RECORDARCHIVE ra(ar);
    EXPECT_NO_THROW(descend(ra, RECORDARCHIVE::kMaxNesting - 1));
    EXPECT_EQ(IntExceptionCode([&] { descend(ra, RECORDARCHIVE::kMaxNesting); }), int32_t(ids::DamagedRecord));
    EXPECT_NO_THROW(descend(ra, 3));  // the count unwinds after a refusal
}

TEST(ByteArchive, BufferBoundariesAndFlushBackToTheStream)
{
    // Values straddling the 512-byte buffer come back whole.
    std::string out = Write([](RECORDARCHIVE& ra) {
        for (uint32_t i = 0; i < 1000; ++i)
            ra.WriteRawU32(i * 2654435761u);
    });
    ASSERT_EQ(out.size(), 4000u);
    MemoryStream stream(out);
    CArchive ar(stream, CArchive::load);
    // Value 0 is four zero bytes; one is read and three are skipped, so the loop resumes at value
    // 1.
    EXPECT_EQ(ar.ReadU8(), uint8_t(0));
    ar.Skip(3);
    for (uint32_t i = 1; i < 1000; ++i)
        ASSERT_EQ(ar.ReadU32(), i * 2654435761u);
    EXPECT_THROW(ar.ReadU8(), CArchiveException);

    // Flush on a loading archive leaves the stream where the archive stood.
    MemoryStream s2(out);
    CArchive a2(s2, CArchive::load);
    a2.ReadU16();
    a2.Flush();
    // The archive reads ahead into its buffer, so Flush has to move the stream back to the two
    // bytes really consumed.
    EXPECT_EQ(s2.Position(), 2u);
}
