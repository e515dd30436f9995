/*
 * Checks the OLE stream readers against written and damaged bytes, then COleClientItem against
 * storages filled by the fixture writer. An item is found by its number, which names a child
 * storage such as "Embedding 3", so the number is set before OpenStorage is called. Drawing is
 * judged by the pixels of a test canvas. Failed reads must leave their output alone, and failed
 * draws must leave the canvas blank.
 */
#include <gtest/gtest.h>

#include "platform/ole/oleclientitem.h"
#include "platform/ole/olestreams.h"
#include "platform/storage/compoundstorage.h"
#include "support/olefixtures.h"
#include "support/testcanvas.h"

namespace {

constexpr uint32_t kCreate = stg::STGM_CREATE | stg::STGM_SHARE_EXCLUSIVE | stg::STGM_READWRITE;

// Each call gives a separate root storage owned by the caller, which has to outlive the use the
// items make of it.
std::unique_ptr<stg::Storage> Scratch()
{
    return stg::Storage::Create("", kCreate);
}

// A stream that cannot be opened gives an empty vector, the same result as a stream of no bytes.
std::vector<uint8_t> StreamBytes(stg::Storage& storage, const std::string& name)
{
    auto stream = storage.OpenStream(name, stg::STGM_SHARE_EXCLUSIVE | stg::STGM_READ);
    if (!stream)
        return {};
    std::vector<uint8_t> bytes(size_t(stream->Size()));
    stream->Read(bytes.data(), bytes.size());
    return bytes;
}

// Returns void because ASSERT_TRUE needs that. A failure leaves this function and marks the test
// failed, but the caller carries on.
void PutStream(stg::Storage& storage, const std::string& name, const std::vector<uint8_t>& bytes)
{
    auto stream = storage.CreateStream(name, kCreate);
    ASSERT_TRUE(stream);
    stream->Write(bytes.data(), bytes.size());
}

// Counts the calls of the protected hook, the only sign of a refusal besides the return value of
// DoVerb.
class RefusingItem : public COleClientItem {
public:
    int refused = 0;

protected:
    void OnVerbRefused(int32_t) override { ++refused; }
};

}  // namespace

TEST(OleStreams, PresentationRoundTrip)
{
    ole::Presentation p = OLEITEMWRITER::MetafilePicture(olefix::MetafileBits(), 2540, 1270, ole::DVASPECT_ICON);
    p.targetDevice = {1, 2, 3, 4, 5, 6};
    p.lindex = 7;
    p.advf = 2;
    std::vector<uint8_t> bytes = ole::WritePresentation(p);
    ole::Presentation back;
    ASSERT_TRUE(ole::ReadPresentation(bytes.data(), bytes.size(), &back));
    EXPECT_EQ(back.format, ole::CF_METAFILEPICT);
    EXPECT_EQ(back.targetDevice, p.targetDevice);
    EXPECT_EQ(back.aspect, ole::DVASPECT_ICON);
    EXPECT_EQ(back.lindex, 7u);
    EXPECT_EQ(back.advf, 2u);
    EXPECT_EQ(back.width, 2540);
    EXPECT_EQ(back.height, 1270);
    EXPECT_EQ(back.data, p.data);

    ole::Presentation named = p;
    // A format of zero means the format is given by name. back still holds the metafile format
    // from the first read, so the last check also proves that the zero is stored.
    named.format = 0;
    named.formatName = "Private Picture";
    bytes = ole::WritePresentation(named);
    ASSERT_TRUE(ole::ReadPresentation(bytes.data(), bytes.size(), &back));
    EXPECT_EQ(back.formatName, "Private Picture");
    EXPECT_EQ(back.format, 0u);
}

TEST(OleStreams, BadPresentationsAreRefused)
{
    ole::Presentation p = OLEITEMWRITER::DibPicture(olefix::DibBits(), 100, 100);
    const std::vector<uint8_t> good = ole::WritePresentation(p);
    // Overwrites four bytes with a little-endian number in a copy, so each case differs from the
    // good stream in one field.
    auto with = [&](size_t offset, uint32_t value) {
        std::vector<uint8_t> b = good;
        for (int i = 0; i < 4; ++i)
            b[offset + i] = uint8_t(value >> (8 * i));
        return b;
    };
    // This comes to 36, so the picture data starts at 40. With a size of 0xFFFFFFF0 a 32-bit sum
    // of the two would wrap to 24 and seem to fit, so the check has to avoid that overflow.
    const size_t sizeField = 8 + 4 + 24;  // format, device size, six words
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The length reads as 0x202 and that many bytes do follow, so only the limit on names can
    // refuse it, not the end of the stream.
    std::vector<uint8_t> longName(4 + 0x202, 'a');
    longName[0] = 0x02, longName[1] = 0x02, longName[2] = 0, longName[3] = 0;
    const Case cases[] = {
        {"empty", {}},
        {"cut in the header", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
        {"data past the stream", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"data size huge", with(sizeField, 0xFFFFFFF0)},
        {"target device below 4", with(8, 3)},
        {"target device past the stream", with(8, 0x7FFFFFFF)},
        {"format name too long", longName},
        {"format name past the stream", with(0, 0x100)},
    };
    for (const Case& c : cases) {
        ole::Presentation out;
        // A marker that must survive: the reader may not fill in part of the result before it
        // fails.
        out.aspect = 99;
        EXPECT_FALSE(ole::ReadPresentation(c.bytes.data(), c.bytes.size(), &out)) << c.what;
        EXPECT_EQ(out.aspect, 99u) << c.what;
    }
}

TEST(OleStreams, CompObjUserType)
{
    const std::vector<uint8_t> good = ole::WriteCompObj(olefix::ClassIdOf(1), "Paint Picture", "Paint.Picture");
    std::string type;
    ASSERT_TRUE(ole::ReadCompObjUserType(good.data(), good.size(), &type));
    EXPECT_EQ(type, "Paint Picture");

    std::vector<uint8_t> pastEnd = good;
    // A header of 28 bytes comes first. The low byte of the length becomes 255, more than the
    // stream has left. The other two cases end within the length field and within the header.
    pastEnd[28] = 0xFF;  // the user type's length
    std::vector<uint8_t> cut(good.begin(), good.begin() + 30);
    for (const auto& bad : {pastEnd, cut, std::vector<uint8_t>(good.begin(), good.begin() + 27)}) {
        std::string out = "kept";
        EXPECT_FALSE(ole::ReadCompObjUserType(bad.data(), bad.size(), &out));
        EXPECT_EQ(out, "kept");
    }
}

// Both pictures have a top row that differs in colour from the area below, so one drawn upside
// down fails. The pixel at x 19 lies just left of the rectangle and must stay white.
TEST(OleClientItem, OpensItsStorageAndDrawsEachPictureInsideTheRectangle)
{
    struct Case {
        const char* kind;
        uint32_t inside;
        uint32_t topRow;
    };
    const Case cases[] = {
        {"metafile", olefix::kMetafileRed, olefix::kMetafileBlue},
        {"dib", olefix::kDibGreen, 0x000000},
    };
    for (const Case& c : cases) {
        auto root = Scratch();
        ASSERT_EQ(olefix::Item(c.kind, "Test Object").Write(*root, 3), stg::StgResult::Ok);
        COleClientItem item;
        item.SetItemNumber(3);
        ASSERT_TRUE(item.OpenStorage(*root)) << c.kind;
        std::string type;
        EXPECT_TRUE(item.GetUserType(&type));
        EXPECT_EQ(type, "Test Object");
        SIZE extent{};
        EXPECT_TRUE(item.GetExtent(&extent, ole::DVASPECT_CONTENT));
        EXPECT_EQ(extent.cx, 1000);
        // The fixture stores a picture for the content aspect only, so there is no icon extent to
        // report.
        EXPECT_FALSE(item.GetExtent(&extent, ole::DVASPECT_ICON));

        ImageCanvas canvas(100, 100);
        const RECT rect{20, 20, 60, 60};
        ASSERT_TRUE(item.Draw(&canvas.Device(), rect, ole::DVASPECT_CONTENT)) << c.kind;
        EXPECT_TRUE(canvas.InkWithin(rect)) << c.kind;
        EXPECT_EQ(canvas.Pixel(40, 50), c.inside) << c.kind;
        EXPECT_EQ(canvas.Pixel(40, 20), c.topRow) << c.kind;
        EXPECT_EQ(canvas.Pixel(19, 40), 0xFFFFFFu) << c.kind;
        // Another aspect has no picture.
        EXPECT_FALSE(item.Draw(&canvas.Device(), rect, ole::DVASPECT_ICON));
    }
}

// Opening succeeds although the pictures are damaged, and the fault shows only in Draw. InkCount
// proves that nothing was painted before the damage was found.
TEST(OleClientItem, DamagedOrMissingPicturesDrawNothing)
{
    auto root = Scratch();
    OLEITEMWRITER w = olefix::Item("metafile", "");
    w.pictures[0].data.resize(30);  // a header and a record cut short
    OLEITEMWRITER d = olefix::Item("dib", "");
    d.pictures[0].data.resize(60);  // rows missing
    ASSERT_EQ(w.Write(*root, 1), stg::StgResult::Ok);
    ASSERT_EQ(d.Write(*root, 2), stg::StgResult::Ok);
    {
        // Opens the existing storage for writing; leaving out the create flag keeps its contents.
        // The block closes it before the loop below opens the same storage through an item.
        auto item2 = root->OpenStorage("Embedding 2", kCreate & ~stg::STGM_CREATE);
        ASSERT_TRUE(item2);
        std::vector<uint8_t> pres = StreamBytes(*item2, "\2OlePres000");
        pres.resize(pres.size() - 10);
        PutStream(*item2, "\2OlePres001", pres);  // its length past the stream
    }
    for (uint32_t number : {1u, 2u}) {
        COleClientItem item;
        item.SetItemNumber(number);
        ASSERT_TRUE(item.OpenStorage(*root));
        EXPECT_FALSE(item.GetUserType(nullptr));  // no CompObj
        ImageCanvas canvas(50, 50);
        EXPECT_FALSE(item.Draw(&canvas.Device(), RECT{0, 0, 50, 50}, ole::DVASPECT_CONTENT)) << number;
        EXPECT_EQ(canvas.InkCount(), 0) << number;
    }
    COleClientItem missing;
    missing.SetItemNumber(9);
    EXPECT_FALSE(missing.OpenStorage(*root));
    EXPECT_EQ(missing.GetStorage(), nullptr);
    ImageCanvas canvas(10, 10);
    EXPECT_FALSE(missing.Draw(&canvas.Device(), RECT{0, 0, 10, 10}, 1));
}

// The source keeps its own storage, and the clone gets a full copy with the class and every stream
// listed below.
TEST(OleClientItem, CloneCopiesTheStorageUnderTheNewNumber)
{
    auto root = Scratch();
    ASSERT_EQ(olefix::Item("dib", "Clone Me").Write(*root, 4), stg::StgResult::Ok);
    COleClientItem source;
    source.SetItemNumber(4);
    source.SetDrawAspect(ole::DVASPECT_CONTENT);
    ASSERT_TRUE(source.OpenStorage(*root));
    COleClientItem clone;
    ASSERT_TRUE(clone.CreateCloneFrom(source, *root, 7));
    EXPECT_EQ(clone.GetItemNumber(), 7u);
    ASSERT_TRUE(clone.GetStorage());
    EXPECT_TRUE(root->HasElement("Embedding 4"));
    EXPECT_EQ(clone.GetStorage()->GetClass(), source.GetStorage()->GetClass());
    // The octal escapes matter: \1 ends before the C of CompObj, while a hexadecimal escape would
    // take that C as a digit.
    for (const char* name : {"\1Ole", "\1CompObj", "\2OlePres000", "CONTENTS"})
        EXPECT_EQ(StreamBytes(*clone.GetStorage(), name), StreamBytes(*source.GetStorage(), name)) << name;

    // A source without a storage gives a clone without one.
    COleClientItem bare, bareClone;
    bare.SetItemNumber(11);
    ASSERT_TRUE(bareClone.CreateCloneFrom(bare, *root, 12));
    EXPECT_EQ(bareClone.GetStorage(), nullptr);
    EXPECT_FALSE(root->HasElement("Embedding 12"));

    // Copying into another storage puts it there whole; into its own home is nothing.
    auto other = Scratch();
    EXPECT_EQ(clone.CopyStorageTo(*root), stg::StgResult::Ok);
    EXPECT_EQ(clone.CopyStorageTo(*other), stg::StgResult::Ok);
    EXPECT_TRUE(other->HasElement("Embedding 7"));
}

// The item has no storage and no number here. CanActivate does not call the hook, so the count of
// one comes from DoVerb alone.
TEST(OleClientItem, VerbIsRefusedAndTheItemStaysLoaded)
{
    RefusingItem item;
    EXPECT_FALSE(item.CanActivate());
    EXPECT_FALSE(item.DoVerb(0));
    EXPECT_EQ(item.refused, 1);
    EXPECT_EQ(item.GetItemState(), COleClientItem::loadedState);
}
