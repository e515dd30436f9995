/*
 * Checks a field type that does not interpret its property group but keeps the bytes and writes
 * them back unchanged, also from a clone. Without stored bytes it writes an empty group under its
 * own type id.
 */
#include "fields/keptdatatype.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/recordbytes.h"

TEST(KeptDataType, ValueClassByTypeId)
{
    struct Case {
        uint8_t id;
        uint16_t valueClass;
    };
    const Case cases[] = {{1, 4}, {2, 6}, {4, 2}, {5, 5}};
    for (const Case& c : cases) {
        KEPTDATATYPE t(c.id);
        EXPECT_EQ(t.GetTypeId(), c.id);
        EXPECT_EQ(t.GetValueClass(), c.valueClass);
        EXPECT_TRUE(t.IsEmpty());
    }
}

TEST(KeptDataType, StoredGroupIsWrittenBackByteForByte)
{
    for (uint8_t id : {1, 2, 4, 5}) {
        SCOPED_TRACE(int(id));
        // The nested group has a closing 0xFF of its own, so the copy must follow the nesting
        // rather than stop at the first 0xFF. The 600-byte leaf needs both bytes of a 16-bit
        // length.
        const std::string group = Bytes({id}) + Leaf(0x81, Le16(0x1234) + "pic") + Bytes({3}) +
                                  Leaf(0x82, "inner") + Bytes({0xFF}) + Leaf(0xA0, std::string(600, 'x')) +
                                  Bytes({0xFF});
        KEPTDATATYPE t(id);
        bool ok = false;
        EXPECT_EQ(ReadGroup(group + "Z", [&](RECORDARCHIVE& ra) { ok = t.LoadProperties(ra); }), 'Z');
        EXPECT_TRUE(ok);
        // The kept bytes include the group's own tag and closing byte.
        EXPECT_EQ(t.StoredBytes(), group);
        EXPECT_EQ(Write([&](RECORDARCHIVE& ra) { t.SaveProperties(ra); }), group);

        std::unique_ptr<DATATYPE> copy(t.Clone());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetTypeId(), id);
        EXPECT_EQ(Write([&](RECORDARCHIVE& ra) { copy->SaveProperties(ra); }), group);
    }
}

TEST(KeptDataType, WithoutStoredGroupWritesAnEmptyOne)
{
    KEPTDATATYPE t(5);
    EXPECT_EQ(Write([&](RECORDARCHIVE& ra) { t.SaveProperties(ra); }), Bytes({5, 0xFF}));
    std::unique_ptr<DATATYPE> copy(t.Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Write([&](RECORDARCHIVE& ra) { copy->SaveProperties(ra); }), Bytes({5, 0xFF}));
}
