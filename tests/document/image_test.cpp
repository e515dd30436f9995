/*
 * Checks what the kinds of picture have in common: telling the kind from a file name, making an
 * object of it, counting its uses, its entry in a record list and its data in a stream named after
 * its id. Where the picture format does not matter a fake kind is used: FakeBody makes its stream
 * bytes, and FakeImageKinds installs its maker for as long as that object lives.
 */
#include "document/image.h"

#include <gtest/gtest.h>

#include <string>

#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "document/fakeimagekind.h"
#include "platform/storage/bytearchive.h"
#include "platform/storage/compoundstorage.h"
#include "support/recordbytes.h"

using namespace stg;

namespace {

// The same mode makes the scratch storage and the stream in it. Exclusive sharing means a stream
// has to be released before it can be opened again.
constexpr uint32_t kElement = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;

std::unique_ptr<Storage> ScratchWith(const std::string& name, const std::string& bytes)
{
    std::unique_ptr<Storage> storage = Storage::Create("", kElement);
    // The stream is closed when the function returns, so the caller can open it exclusively right
    // away.
    std::unique_ptr<Stream> s = storage->CreateStream(name, kElement);
    s->Write(bytes.data(), bytes.size());
    return storage;
}

}  // namespace

TEST(Image, KindFromPathGoesByTheLastPartsExtensionInAnyCase)
{
    // Kind 0 means no picture. The extension has to match in full, so wmf2, jpeg and tiff fail
    // where wmf, jpg and tif pass. Either slash ends the folder part, so the dot in
    // folder.bmp/file does not count.
    struct Case {
        const char* path;
        uint8_t kind;
    } cases[] = {
        {"logo.bmp", kImageKindRaster},
        {"LOGO.JPG", kImageKindRaster},
        {"c:\\pictures\\scan.Tif", kImageKindRaster},
        {"/home/u/a.b.gif", kImageKindRaster},
        {"x.bif", kImageKindRaster},
        {"x.pcx", kImageKindRaster},
        {"x.tga", kImageKindRaster},
        {"drawing.wmf", kImageKindMetafile},
        {"DRAWING.WMF", kImageKindMetafile},
        {"drawing.wmf2", 0},
        {"photo.jpeg", 0},
        {"tiff.tiff", 0},
        {"noextension", 0},
        {"folder.bmp/file", 0},
        {"folder.bmp\\file", 0},
        {"trailing.", 0},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IMAGE::KindFromPath(c.path), c.kind) << c.path;
}

TEST(Image, StreamNameIsTheIdAsASignedDecimal)
{
    // The 32 bits are read as signed: uint32_t(-10) is 4294967286 but names the stream "-10", and
    // 0x80000000 turns into the lowest int.
    EXPECT_EQ(IMAGE::StreamName(17), "17");
    EXPECT_EQ(IMAGE::StreamName(uint32_t(-10)), "-10");
    EXPECT_EQ(IMAGE::StreamName(0), "0");
    EXPECT_EQ(IMAGE::StreamName(0x7FFFFFFF), "2147483647");
    EXPECT_EQ(IMAGE::StreamName(0x80000000u), "-2147483648");
    EXPECT_EQ(FAKEIMAGE(kImageKindRaster, uint32_t(-11)).GetStreamName(), "-11");
}

TEST(Image, TheFactoryMakesOnlyTheTwoKinds)
{
    // The two kinds are 159 and 160, the tags 0x9F and 0xA0 of their list entries, so 158 and 161
    // are the nearest misses.
    for (int kind : {0, 1, 24, 158, 161, 255})
        EXPECT_EQ(IMAGE::Create(uint8_t(kind), 5), nullptr) << kind;
    for (uint8_t kind : {kImageKindMetafile, kImageKindRaster}) {
        std::unique_ptr<IMAGE> image = IMAGE::Create(kind, 5);
        if (!image)
            continue;  // that kind is not part of the build yet
        EXPECT_EQ(image->GetKind(), kind);
        EXPECT_EQ(image->GetId(), 5u);
        EXPECT_FALSE(image->IsLoaded());
        EXPECT_EQ(image->GetSize(), 0u);
    }
}

TEST(Image, AnInstalledMakerStandsInUntilItIsRemoved)
{
    {
        // The inner block ends the life of fakes, which takes its maker away again. Even while
        // installed, it makes nothing for kind 7.
        FakeImageKinds fakes;
        std::unique_ptr<IMAGE> image = IMAGE::Create(kImageKindRaster, 9);
        ASSERT_NE(image, nullptr);
        EXPECT_NE(dynamic_cast<FAKEIMAGE*>(image.get()), nullptr);
        EXPECT_EQ(IMAGE::Create(7, 9), nullptr);
    }
    std::unique_ptr<IMAGE> after = IMAGE::Create(kImageKindRaster, 9);
    // This holds for a null pointer as well, since dynamic_cast passes null through.
    EXPECT_EQ(dynamic_cast<FAKEIMAGE*>(after.get()), nullptr);
}

TEST(Image, ANewImageHasNoLinksUsesOrFlags)
{
    FAKEIMAGE image(kImageKindRaster, 3);
    EXPECT_EQ(image.GetNext(), nullptr);
    EXPECT_EQ(image.GetPrev(), nullptr);
    EXPECT_EQ(image.GetRefCount(), 0);
    EXPECT_FALSE(image.IsInImages());
    EXPECT_FALSE(image.IsKept());
    EXPECT_FALSE(image.IsLoaded());
}

TEST(Image, UseCountsStayWithinSixteenBits)
{
    FAKEIMAGE image(kImageKindRaster, 3);
    // The count stops at both ends: a release at 0 stays at 0, and the second AddRef from 0xFFFE
    // stays at 0xFFFF instead of wrapping to 0.
    image.ReleaseRef();
    EXPECT_EQ(image.GetRefCount(), 0);
    image.SetRefCount(0xFFFE);
    image.AddRef();
    image.AddRef();
    EXPECT_EQ(image.GetRefCount(), 0xFFFF);
}

TEST(Image, TheListEntryIsTheKindTagALengthOfFourAndTheId)
{
    const std::string written = Write([](RECORDARCHIVE& ra) {
        FAKEIMAGE(kImageKindRaster, 17).WriteListEntry(&ra, kImageKindRaster);
        FAKEIMAGE(kImageKindMetafile, uint32_t(-10)).WriteListEntry(&ra, kImageKindMetafile);
    });
    // The length takes 16 bits and the id 32, low byte first, so -10 is stored as F6 FF FF FF.
    EXPECT_EQ(written, Bytes({0xA0, 4, 0, 17, 0, 0, 0, 0x9F, 4, 0, 0xF6, 0xFF, 0xFF, 0xFF}));
}

TEST(Image, ReadingAListEntryTakesTheIdWithinItsLength)
{
    // A longer leaf has its surplus skipped; the next record follows.
    RecordReader in(Bytes({0xA0, 6, 0, 17, 0, 0, 0, 0xEE, 0xEE, 0xFF}));
    ASSERT_EQ(in.ra.ReadTag(), 0xA0);
    EXPECT_EQ(ReadImageListEntry(&in.ra), 17u);
    EXPECT_EQ(in.ra.ReadTag(), 0xFF);

    // Two bytes are too few for the id, and the 0xFF behind them lies outside the leaf, so it may
    // not be borrowed.
    RecordReader shortLeaf(Bytes({0xA0, 2, 0, 17, 0, 0xFF}));
    shortLeaf.ra.ReadTag();
    try {
        ReadImageListEntry(&shortLeaf.ra);
        FAIL() << "a short leaf was taken";
    } catch (const CIntException& e) {
        EXPECT_EQ(e.code(), int32_t(ids::DamagedRecord));
    }
}

TEST(Image, LoadFromStorageReadsTheStreamNamedByTheId)
{
    std::unique_ptr<Storage> storage = ScratchWith("17", FakeBody("abc"));
    FAKEIMAGE image(kImageKindRaster, 17);
    ASSERT_TRUE(image.LoadFromStorage(storage.get()));
    ASSERT_TRUE(image.IsLoaded());
    EXPECT_EQ(std::string(image.GetHandle()->begin(), image.GetHandle()->end()), "abc");
    // The stream was released: it can be opened exclusively again.
    EXPECT_NE(storage->OpenStream("17", STGM_SHARE_EXCLUSIVE | STGM_READWRITE), nullptr);
}

TEST(Image, LoadFromStorageFailsQuietlyOnMissingOrBrokenStreams)
{
    // A body starts with a 4-byte count of the data after it, so 100 with two bytes behind it
    // cannot be met. The first case has a good body and fails by its name alone, as image 17 looks
    // for "17".
    struct Case {
        const char* what;
        std::string name;
        std::string body;
    } cases[] = {
        {"no such stream", "18", FakeBody("abc")},
        {"count beyond the stream", "17", Bytes({100, 0, 0, 0, 'a', 'b'})},
        {"count cut short", "17", Bytes({3, 0})},
        {"empty stream", "17", ""},
        {"huge count", "17", Bytes({0xFF, 0xFF, 0xFF, 0xFF})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Storage> storage = ScratchWith(c.name, c.body);
        FAKEIMAGE image(kImageKindRaster, 17);
        EXPECT_FALSE(image.LoadFromStorage(storage.get()));
        EXPECT_FALSE(image.IsLoaded());
    }
    FAKEIMAGE image(kImageKindRaster, 17);
    EXPECT_FALSE(image.LoadFromStorage(nullptr));
}

TEST(Image, DroppingTheDataLeavesItToBeReadAgain)
{
    std::unique_ptr<IMAGE> image = FakeImageWith(kImageKindRaster, 4, "xyz");
    ASSERT_TRUE(image->IsLoaded());
    image->DropData();
    EXPECT_FALSE(image->IsLoaded());
    EXPECT_EQ(image->GetSize(), 0u);
}

TEST(Image, MovingIntoAStorageWritesWhatSavingWritesAndDropsTheData)
{
    // Bits with room to spare are framed in place, others copied; the bodies are the same, with
    // the metafile's trailing words.
    for (uint8_t kind : {kImageKindRaster, kImageKindMetafile}) {
        for (size_t spare : {size_t(0), size_t(16)}) {
            // Gives a fresh block on each call, because SetHandle takes the block over. reserve
            // sets the capacity apart from the five bytes in use, and that spare room decides
            // which way the move goes.
            auto bits = [spare] {
                auto block = std::make_unique<ImageBlock>();
                block->reserve(5 + spare);
                block->assign({1, 2, 3, 4, 5});
                return block;
            };
            std::unique_ptr<IMAGE> saved = IMAGE::Create(kind, 3), moved = IMAGE::Create(kind, 3);
            ASSERT_TRUE(saved && moved);
            saved->SetHandle(bits());
            moved->SetHandle(bits());
            std::unique_ptr<Storage> a = Storage::Create("", kElement), b = Storage::Create("", kElement);
            ASSERT_TRUE(saved->SaveToStorage(a.get()));
            ASSERT_TRUE(moved->MoveToStorage(b.get())) << int(kind) << " " << spare;
            EXPECT_FALSE(moved->IsLoaded());
            EXPECT_EQ(StreamBytes(*b, "3"), StreamBytes(*a, "3")) << int(kind) << " " << spare;
            // The moved image has lost its data, so what it loads here can come from the stream
            // alone.
            ASSERT_TRUE(moved->LoadFromStorage(b.get()));
            EXPECT_EQ(*moved->GetHandle(), *bits());
        }
    }
    std::unique_ptr<IMAGE> empty = IMAGE::Create(kImageKindRaster, 4);
    std::unique_ptr<Storage> storage = Storage::Create("", kElement);
    // An image without data has nothing to move, and the refusal must not leave an empty stream
    // behind.
    EXPECT_FALSE(empty->MoveToStorage(storage.get()));
    EXPECT_EQ(storage->OpenStream("4", STGM_SHARE_EXCLUSIVE | STGM_READWRITE), nullptr);
}
