#include "fields/imagedatatype.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <memory>
#include <string>
#include <vector>

#include "support/fillvalue.h"
#include "support/recordbytes.h"
#include "support/testcanvas.h"

namespace {

std::vector<int> KeyOf(uint32_t id, uint8_t kind)
{
    uint8_t key[IMAGEDATATYPE::kKeyLength];
    IMAGEDATATYPE::EncodeKey(id, kind, key);
    return std::vector<int>(key, key + IMAGEDATATYPE::kKeyLength);
}

// Notes the arguments of each draw call and returns a result that the test can change between
// calls.
struct RecordingCache : IMAGEDRAWER {
    bool DrawImage(VIEWDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t id,
                   uint8_t kind) override
    {
        calls.push_back({dc, RECT{left, top, right, bottom}, id, kind});
        return answer;
    }
    struct Call {
        VIEWDC* dc;
        RECT rect;
        uint32_t id;
        uint8_t kind;
    };
    std::vector<Call> calls;
    bool answer = false;
};

}  // namespace

TEST(ImageDataType, KeyCases)
{
    // The id is split into five base-254 digits, lowest first, and 1 is added to each digit and to
    // the kind. So 254 is digits 0, 1, 0, 0, 0 and is stored as 2 in the second place, while 253
    // still fits the first place as 254. The digit bytes therefore run from 1 to 254 and are not
    // zero.
    EXPECT_EQ(KeyOf(0, 0xA0), (std::vector<int>{1, 1, 1, 1, 1, 0xA1}));
    EXPECT_EQ(KeyOf(254, 0x9F), (std::vector<int>{1, 2, 1, 1, 1, 0xA0}));
    EXPECT_EQ(KeyOf(253, 0), (std::vector<int>{254, 1, 1, 1, 1, 1}));
    EXPECT_EQ(KeyOf(4294967295u, 0xA0), (std::vector<int>{16, 33, 25, 9, 2, 0xA1}));
    // 254 and 64516, which is 254 times 254, are the first ids to need a second and a third digit.
    for (uint32_t id : {0u, 1u, 254u, 64516u, 123456789u, 4294967295u}) {
        uint8_t key[IMAGEDATATYPE::kKeyLength];
        IMAGEDATATYPE::EncodeKey(id, 0x9F, key);
        uint32_t backId = 0;
        uint8_t backKind = 0;
        IMAGEDATATYPE::DecodeKey(key, backId, backKind);
        EXPECT_EQ(backId, id);
        EXPECT_EQ(backKind, 0x9F);
    }
}

TEST(ImageDataType, KeyGoesToTheColumnAndBack)
{
    IMAGEDATATYPE image;
    image.SetImageId(4294967295u);
    image.SetImageKind(0xA0);
    SQLVALUE holder(SQL_VARBINARY);
    SQLLEN length = 0;
    EXPECT_EQ(image.GetSqlValue(&holder, &length), 1);
    EXPECT_EQ(length, 6);
    const auto* bytes = static_cast<const uint8_t*>(holder.GetData());
    // The byte after the key is zero, but the reported length of 6 leaves it out.
    EXPECT_EQ(std::vector<int>(bytes, bytes + 7), (std::vector<int>{16, 33, 25, 9, 2, 0xA1, 0}));

    // SetFromSqlValue goes by the holder's indicator, while GetSqlValue gave its length through a
    // separate argument, so the indicator has to be set here.
    holder.Indicator() = 6;
    IMAGEDATATYPE back;
    back.SetFromSqlValue(&holder);
    EXPECT_EQ(back.GetImageId(), 4294967295u);
    EXPECT_EQ(back.GetImageKind(), 0xA0);

    // NULL, a short value and a zero digit name no picture.
    for (SQLLEN indicator : {SQLLEN(SQL_NULL_DATA), SQLLEN(3)}) {
        holder.Indicator() = indicator;
        back.SetFromSqlValue(&holder);
        EXPECT_TRUE(back.IsEmpty());
        // Gives the object an id again, so that the next pass has something to empty.
        back.SetImageId(5);
    }
    holder.Indicator() = 6;
    // EncodeKey adds 1 to each digit, so it cannot produce this zero.
    static_cast<uint8_t*>(holder.GetData())[2] = 0;
    back.SetFromSqlValue(&holder);
    EXPECT_TRUE(back.IsEmpty());

    SQLVALUE number(SQL_DOUBLE);
    // A numeric holder cannot carry the key: the call still answers 1, but the length says NULL.
    EXPECT_EQ(image.GetSqlValue(&number, &length), 1);
    EXPECT_EQ(length, SQL_NULL_DATA);
}

TEST(ImageDataType, PropertiesAreAnEmptyGroup)
{
    IMAGEDATATYPE image;
    EXPECT_EQ(Write([&](RECORDARCHIVE& ra) { image.SaveProperties(ra); }), Bytes({7, 0xFF}));
    // Leaves and a nested group in stored properties are read past, up to the end of group 7.
    const std::string stored = Bytes({7}) + Leaf(0x81, "xyz") + Bytes({2}) + Leaf(0x82, "q") + Bytes({0xFF, 0xFF, 'Z'});
    bool ok = false;
    EXPECT_EQ(ReadGroup(stored, [&](RECORDARCHIVE& ra) { ok = image.LoadProperties(ra); }), 'Z');
    EXPECT_TRUE(ok);
}

TEST(ImageDataType, FillValue)
{
    IMAGEDATATYPE image;
    image.SetImageId(0x01020304);
    image.SetImageKind(0xA0);
    const std::string saved = SaveFillValue(image);
    // The layout is the class word 7, a 32-bit byte count, then the id in four bytes and the kind
    // in one, hence the count of 5.
    EXPECT_EQ(saved, Le16(7) + Le32(5) + Le32(0x01020304) + Bytes({0xA0}));

    IMAGEDATATYPE back;
    EXPECT_TRUE(LoadFillValue(back, saved));
    EXPECT_EQ(back.GetImageId(), 0x01020304u);
    EXPECT_EQ(back.GetImageKind(), 0xA0);
    // Loading a stored value does not count as a modification, unlike SetImageId.
    EXPECT_EQ(back.m_modified, 0u);

    size_t rest = 0;
    EXPECT_TRUE(LoadFillValue(back, Le16(2) + Le32(3) + "abc" + "Z", &rest));  // another class: skipped
    EXPECT_EQ(back.GetImageId(), 0x01020304u);
    EXPECT_EQ(rest, 1u);
    // The count of 7 covers the five bytes in use and two surplus ones, which must be skipped to
    // leave just "Z".
    EXPECT_TRUE(LoadFillValue(back, Le16(7) + Le32(7) + Le32(9) + Bytes({0x9F, 1, 2}) + "Z", &rest));
    EXPECT_EQ(back.GetImageId(), 9u);
    EXPECT_EQ(rest, 1u);
    EXPECT_TRUE(LoadFillValue(back, Le16(7) + Le32(2) + Bytes({1, 2}) + "Z", &rest));  // too short a reference
    EXPECT_EQ(back.GetImageId(), 9u);
    EXPECT_EQ(rest, 1u);
    // The count promises five bytes and four follow, so the load fails; the record below ends
    // before its count.
    EXPECT_FALSE(LoadFillValue(back, Le16(7) + Le32(5) + Le32(9)));
    EXPECT_FALSE(LoadFillValue(back, Le16(7)));
}

TEST(ImageDataType, ValueAndClone)
{
    IMAGEDATATYPE image;
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_TRUE(image.IsSelectOnly());
    EXPECT_FALSE(image.HasTextEntry());
    image.SetImageId(3);
    EXPECT_EQ(image.m_modified, 1u);
    EXPECT_FALSE(image.IsEmpty());
    std::string error;
    EXPECT_TRUE(image.SetRule(false, 299, "x", "", error));
    EXPECT_TRUE(image.SetDefaultText("x", error, 0));

    std::unique_ptr<DATATYPE> copy(image.Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetTypeId(), typeid_::Image);
    // Clone gives an object of the same type without the value: the id 3 set above is not carried
    // over.
    EXPECT_TRUE(copy->IsEmpty());

    image.ClearValue();
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_EQ(image.m_modified, 0u);
}

TEST(ImageDataType, DrawsThroughTheContextsImageStore)
{
    TestCanvas canvas(40, 40);
    IMAGEDATATYPE image;
    image.SetImageId(12);
    image.SetImageKind(0x9F);
    const RECT r{30, 40, 500, 600};
    // Without a store the call still answers true and leaves the canvas blank.
    EXPECT_TRUE(image.DrawValue(&canvas.Dc(), &r, FCHARFMT{}, 0, 0xFFFF, nullptr, 1));  // no store
    EXPECT_EQ(canvas.InkCount(), 0);

    RecordingCache cache;
    canvas.Dc().SetImageCache(&cache);
    // With a store, its answer becomes the result of DrawValue.
    EXPECT_FALSE(image.DrawValue(&canvas.Dc(), &r, FCHARFMT{}, 0, 0xFFFF, nullptr, 1));
    cache.answer = true;
    EXPECT_TRUE(image.DrawValue(&canvas.Dc(), &r, FCHARFMT{}, 0, 0xFFFF, nullptr, 1));
    EXPECT_TRUE(image.DrawValue(&canvas.Dc(), &r, FCHARFMT{}, 0, 0xFFFF, nullptr, 2));
    // Two calls for three draws: the one with 2 as its last argument never reached the store.
    ASSERT_EQ(cache.calls.size(), 2u);
    EXPECT_EQ(cache.calls[0].dc, &canvas.Dc());
    // The rectangle runs far past the 40 by 40 canvas and is handed on unclipped.
    EXPECT_EQ(cache.calls[0].rect, r);
    EXPECT_EQ(cache.calls[0].id, 12u);
    EXPECT_EQ(cache.calls[0].kind, 0x9F);
    // The cache is declared after the canvas and destroyed first, so the context must let go of
    // its pointer here.
    canvas.Dc().SetImageCache(nullptr);
}
