/*
 * Checks the array that holds the field order of a form as references to its objects, stored as a
 * 16-bit count, an entry size and one id per entry. The tests feed hand-written records to Load
 * and compare the bytes of Save, so the stored form itself is fixed here. An entry whose id
 * matches no field of the document stays in place as null.
 */
#include "document/fobjrefarray.h"

#include <gtest/gtest.h>

#include "document/core/cintexception.h"
#include "document/core/recordarchive.h"
#include "document/fdocument.h"
#include "platform/storage/bytearchive.h"
#include "support/recordbytes.h"
#include "support/recordingui.h"
#include "support/testobject.h"

namespace {

std::string Save(const FOBJREFARRAY& order)
{
    return Write([&](RECORDARCHIVE& ra) { order.Save(ra, 68); });
}

void Load(const std::string& bytes, FOBJREFARRAY& order)
{
    ReadGroup(bytes, [&](RECORDARCHIVE& ra) { order.Load(ra); });
}

}  // namespace

TEST(FieldOrder, EmptyOrderAndUnknownIds)
{
    RecordingUi ui;
    FDOCUMENT doc;
    FOBJREFARRAY empty(&doc);
    EXPECT_EQ(Save(empty), Bytes({68, 0x31, 0xFE, 0, 0, 2, 0, 0xFF, 0xFF}));

    // Ids no field of the document has load as empty entries and save as 0xFFFF.
    FOBJREFARRAY order(&doc);
    // Three entries of 2 bytes each: ids 5, 0xFFFF and 9. None is found, yet the count stays 3, so
    // positions are kept.
    Load(Bytes({68, 0x31, 0xFE, 3, 0, 2, 0, 5, 0, 0xFF, 0xFF, 9, 0, 0xFF, 0xFF}), order);
    ASSERT_EQ(order.GetCount(), 3);
    EXPECT_EQ(order.GetAt(0), nullptr);
    EXPECT_EQ(order.GetAt(-1), nullptr);
    EXPECT_EQ(order.GetAt(3), nullptr);
    EXPECT_EQ(Save(order), Bytes({68, 0x31, 0xFE, 3, 0, 2, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    TESTOBJ stranger;
    EXPECT_EQ(order.IndexOf(&stranger), -1);
}

TEST(FieldOrder, WideEntriesAreReadByTheirIdAndNarrowOnesRefused)
{
    FOBJREFARRAY order(nullptr);
    // With an entry size of 4, the id is the first two bytes and the sevens after it are passed
    // over.
    Load(Bytes({68, 0x31, 0xFE, 2, 0, 4, 0, 1, 0, 7, 7, 2, 0, 7, 7, 0xFF, 0xC0, 0, 0, 0xFF}), order);
    EXPECT_EQ(order.GetCount(), 2);
    // One byte cannot hold a 16-bit id, so the size itself is refused; the next record claims
    // 32767 entries and holds one, so it fails by running out of input.
    EXPECT_THROW(Load(Bytes({68, 0x31, 0xFE, 2, 0, 1, 0, 1, 2, 0xFF, 0xFF}), order), CIntException);
    EXPECT_THROW(Load(Bytes({68, 0x31, 0xFE, 0xFF, 0x7F, 2, 0, 1, 0}), order), stg::CArchiveException);
}

TEST(FieldOrder, AddAppendsUntilTheStoredCountIsFull)
{
    FOBJREFARRAY order(nullptr);
    TESTOBJ a, b;
    EXPECT_TRUE(order.Add(&a));
    // Null is a valid entry and takes up a position, so b lands at index 2.
    EXPECT_TRUE(order.Add(nullptr));
    EXPECT_TRUE(order.Add(&b));
    ASSERT_EQ(order.GetCount(), 3);
    EXPECT_EQ(order.GetAt(0), &a);
    EXPECT_EQ(order.GetAt(1), nullptr);
    EXPECT_EQ(order.IndexOf(&b), 2);
    // The count is stored as a signed 16-bit number: the array refuses to outgrow it.
    while (order.GetCount() < FOBJREFARRAY::kMaxEntries)
        ASSERT_TRUE(order.Add(&a));
    EXPECT_FALSE(order.Add(&b));
    EXPECT_EQ(order.GetCount(), FOBJREFARRAY::kMaxEntries);
    EXPECT_EQ(order.IndexOf(&b), 2);
}
