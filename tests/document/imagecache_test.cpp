#include "document/imagecache.h"

#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <string>

#include "document/core/enginestrings.h"
#include "document/dc/viewdc.h"
#include "document/image.h"
#include "document/imageinterface.h"
#include "platform/storage/compoundstorage.h"
#include "support/picturefixtures.h"
#include "support/recordbytes.h"
#include "support/recordingui.h"
#include "support/tempdir.h"
#include "support/testcanvas.h"

using namespace stg;

namespace {

constexpr uint32_t kCreateFile = STGM_TRANSACTED | STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr uint32_t kOutside = STGM_SHARE_EXCLUSIVE | STGM_READWRITE;

std::unique_ptr<Storage> Scratch()
{
    std::unique_ptr<Storage> s = Storage::Create("", kCreateFile);
    EXPECT_TRUE(s);
    return s;
}

// A raster image read from a picture file the test writes, stored under the id.
void StoreRaster(const TempDir& dir, Storage& storage, uint32_t id, int w = 12, int h = 8)
{
    std::unique_ptr<IMAGE> image = IMAGE::Create(kImageKindRaster, id);
    ASSERT_TRUE(image);
    const std::string path = WriteFixture(dir, "field" + std::to_string(id) + ".bmp", "BMP", Pattern::TrueColor, w, h);
    ASSERT_TRUE(image->LoadFromFile(path));
    ASSERT_TRUE(image->SaveToStorage(&storage));
}

}  // namespace

TEST(ImageCache, NextIdCountsFromOneAndPersistsInItsFile)
{
    TempDir dir;
    const std::string path = dir.File("fields.qvi");
    {
        std::unique_ptr<Storage> file = Storage::Create(path, kCreateFile);
        ASSERT_TRUE(file);
        ASSERT_EQ(file->Commit(), StgResult::Ok);
    }
    IMAGECACHE cache;
    EXPECT_EQ(cache.NextId(), 0u);  // no storage
    cache.SetStorage(Storage::Open(path, kOutside));
    ASSERT_TRUE(cache.GetStorage());
    EXPECT_EQ(cache.NextId(), 1u);
    EXPECT_EQ(StreamBytes(*cache.GetStorage(), "NextID"), Le32(2));
    EXPECT_EQ(cache.NextId(), 2u);
    EXPECT_EQ(cache.NextId(), 3u);
    cache.SetStorage(nullptr);

    cache.SetStorage(Storage::Open(path, kOutside));
    EXPECT_EQ(StreamBytes(*cache.GetStorage(), "NextID"), Le32(4));
    EXPECT_EQ(cache.NextId(), 4u);
}

// In the form's own "ImageFieldStorage" the counter reaches the form with the cache's reset.
TEST(ImageCache, TheCounterIsCommittedIntoTheFormsStorage)
{
    std::unique_ptr<Storage> root = Scratch();
    IMAGECACHE cache;
    cache.SetStorage(root->CreateStorage("ImageFieldStorage", kCreateFile));
    EXPECT_EQ(cache.NextId(), 1u);
    cache.Reset();
    EXPECT_EQ(cache.GetStorage(), nullptr);
    std::unique_ptr<Storage> fields = root->OpenStorage("ImageFieldStorage", STGM_SHARE_EXCLUSIVE | STGM_READ);
    ASSERT_TRUE(fields);
    EXPECT_EQ(StreamBytes(*fields, "NextID"), Le32(2));

    // A storage the cache did not write to is not committed.
    fields.reset();
    cache.SetStorage(root->OpenStorage("ImageFieldStorage", STGM_TRANSACTED | kOutside));
    PutStream(*cache.GetStorage(), "9", "not the cache's");
    cache.SetStorage(nullptr);
    fields = root->OpenStorage("ImageFieldStorage", STGM_SHARE_EXCLUSIVE | STGM_READ);
    EXPECT_FALSE(fields->HasElement("9"));
}

TEST(ImageCache, NextIdNeverWritesOverAnImage)
{
    struct Case {
        const char* what;
        std::string counter;  // empty: no counter stream
        uint32_t expected;
    };
    const Case cases[] = {
        {"no counter", "", 13},
        {"a damaged counter", Bytes({5, 0}), 13},
        {"a counter of 0", Le32(0), 13},
        {"a counter behind the images", Le32(5), 13},
        {"a counter ahead of them", Le32(20), 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IMAGECACHE cache;
        cache.SetStorage(Scratch());
        PutStream(*cache.GetStorage(), "7", "x");
        PutStream(*cache.GetStorage(), "12", "x");
        PutStream(*cache.GetStorage(), "Other", "x");
        if (!c.counter.empty())
            PutStream(*cache.GetStorage(), "NextID", c.counter);
        EXPECT_EQ(cache.NextId(), c.expected);
        EXPECT_EQ(StreamBytes(*cache.GetStorage(), "NextID"), Le32(int32_t(c.expected + 1)));
    }

    // A read-only storage hands out nothing and is left as it was.
    TempDir dir;
    const std::string path = dir.File("readonly.qvi");
    {
        std::unique_ptr<Storage> file = Storage::Create(path, kCreateFile);
        PutStream(*file, "NextID", Le32(3));
        ASSERT_EQ(file->Commit(), StgResult::Ok);
    }
    IMAGECACHE cache;
    cache.SetStorage(Storage::Open(path, STGM_SHARE_EXCLUSIVE | STGM_READ));
    ASSERT_TRUE(cache.GetStorage());
    EXPECT_EQ(cache.NextId(), 0u);
    EXPECT_EQ(StreamBytes(*cache.GetStorage(), "NextID"), Le32(3));
}

TEST(ImageCache, GetImageReadsTheImageStreamOnce)
{
    TempDir dir;
    RecordingUi ui;
    IMAGECACHE cache;
    EXPECT_EQ(cache.GetImage(5, kImageKindRaster), nullptr);  // no storage
    cache.SetStorage(Scratch());
    StoreRaster(dir, *cache.GetStorage(), 5);

    IMAGE* image = cache.GetImage(5, kImageKindRaster);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetId(), 5u);
    EXPECT_EQ(image->GetKind(), kImageKindRaster);
    ASSERT_TRUE(image->IsLoaded());
    std::unique_ptr<IMAGE> direct = IMAGE::Create(kImageKindRaster, 5);
    ASSERT_TRUE(direct->LoadFromStorage(cache.GetStorage()));
    EXPECT_EQ(*image->GetHandle(), *direct->GetHandle());
    EXPECT_EQ(cache.Find(5), image);
    EXPECT_EQ(cache.GetCount(), 1);

    // Chained: not read again, even when its stream is gone.
    ASSERT_EQ(cache.GetStorage()->DestroyElement("5"), StgResult::Ok);
    EXPECT_EQ(cache.GetImage(5, kImageKindRaster), image);
    EXPECT_EQ(cache.GetImage(6, kImageKindRaster), nullptr);
    EXPECT_EQ(cache.GetImage(0, kImageKindRaster), nullptr);
    EXPECT_EQ(cache.Find(0), nullptr);
    EXPECT_EQ(cache.GetCount(), 1);

    // Another storage's images are not that storage's: the chain goes with the storage.
    cache.SetStorage(Scratch());
    EXPECT_EQ(cache.GetCount(), 0);
    EXPECT_EQ(cache.GetImage(5, kImageKindRaster), nullptr);
    EXPECT_TRUE(ui.shown.empty());
}

TEST(ImageCache, TheChainKeepsTheThirtyUsedLast)
{
    IMAGECACHE cache;
    cache.DropLeastRecent();  // empty: nothing
    for (uint32_t id = 1; id <= 31; ++id)
        EXPECT_TRUE(cache.AddFront(IMAGE::Create(kImageKindRaster, id)));
    EXPECT_EQ(cache.GetCount(), IMAGECACHE::kMaxImages);
    EXPECT_EQ(cache.Find(1), nullptr);
    for (uint32_t id = 2; id <= 31; ++id)
        EXPECT_TRUE(cache.Find(id)) << id;

    // Used again, an image stays; the least recent goes.
    EXPECT_TRUE(cache.MoveToFront(cache.Find(2)));
    cache.AddFront(IMAGE::Create(kImageKindMetafile, 32));
    EXPECT_TRUE(cache.Find(2));
    EXPECT_EQ(cache.Find(3), nullptr);
    EXPECT_EQ(cache.GetCount(), 30);

    cache.Remove(cache.Find(10));
    EXPECT_EQ(cache.Find(10), nullptr);
    EXPECT_EQ(cache.GetCount(), 29);
    std::unique_ptr<IMAGE> stranger = IMAGE::Create(kImageKindRaster, 11);
    cache.Remove(stranger.get());
    EXPECT_FALSE(cache.MoveToFront(stranger.get()));
    EXPECT_EQ(cache.GetCount(), 29);
    EXPECT_TRUE(cache.Find(11));
    cache.DropLeastRecent();
    EXPECT_EQ(cache.Find(4), nullptr);
    EXPECT_EQ(cache.GetCount(), 28);
}

TEST(ImageCache, DrawImagePaintsThePictureAndReadsDroppedDataAgain)
{
    TempDir dir;
    RecordingUi ui;
    IMAGECACHE cache;
    cache.SetStorage(Scratch());
    StoreRaster(dir, *cache.GetStorage(), 3);
    const RECT r = TwRect(5, 4, 29, 20);

    TestCanvas expected(40, 30);
    std::unique_ptr<IMAGE> direct = IMAGE::Create(kImageKindRaster, 3);
    ASSERT_TRUE(direct->LoadFromStorage(cache.GetStorage()));
    direct->Draw(&expected.Dc(), r.left, r.top, r.right, r.bottom);
    ASSERT_GT(expected.InkCount(), 0);

    // Through the drawing context that carries the cache, as image fields draw.
    TestCanvas canvas(40, 30);
    canvas.Dc().SetImageCache(&cache);
    EXPECT_TRUE(canvas.Dc().GetImageCache()->DrawImage(&canvas.Dc(), r.left, r.top, r.right, r.bottom, 3,
                                                        kImageKindRaster));
    EXPECT_EQ(canvas.Image(), expected.Image());

    cache.Find(3)->DropData();
    TestCanvas again(40, 30);
    EXPECT_TRUE(cache.DrawImage(&again.Dc(), r.left, r.top, r.right, r.bottom, 3, kImageKindRaster));
    EXPECT_EQ(again.Image(), expected.Image());
    EXPECT_TRUE(cache.Find(3)->IsLoaded());
    EXPECT_TRUE(ui.shown.empty());
}

TEST(ImageCache, AMissingOrDamagedImageDrawsItsPlaceholder)
{
    const RECT r = TwRect(0, 0, 120, 60);
    auto placeholder = [&](unsigned id) {
        auto canvas = std::make_unique<TestCanvas>(120, 60);
        DrawImagePlaceholder(&canvas->Dc(), r.left, r.top, r.right, r.bottom, id);
        return canvas->Image();
    };
    const QImage missing = placeholder(ids::NoPicture), unreadable = placeholder(ids::PictureUnreadable);
    ASSERT_NE(missing, unreadable);

    RecordingUi ui;
    struct Case {
        const char* what;
        std::string stream;  // empty: no stream
        const QImage& shown;
    };
    const Case cases[] = {
        {"no stream", "", missing},
        {"a body shorter than its size", Le32(1000) + std::string(10, 'x'), unreadable},
        {"no size", Bytes({1, 2}), unreadable},
        {"an empty body", Le32(0), unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IMAGECACHE cache;
        cache.SetStorage(Scratch());
        if (!c.stream.empty())
            PutStream(*cache.GetStorage(), "8", c.stream);
        for (int time = 0; time < 2; ++time) {
            TestCanvas canvas(120, 60);
            EXPECT_FALSE(cache.DrawImage(&canvas.Dc(), r.left, r.top, r.right, r.bottom, 8, kImageKindRaster));
            EXPECT_EQ(canvas.Image(), c.shown) << time;
        }
    }
    // Without a storage, and for id 0, there is no picture.
    IMAGECACHE none;
    TestCanvas canvas(120, 60);
    EXPECT_FALSE(none.DrawImage(&canvas.Dc(), r.left, r.top, r.right, r.bottom, 0, kImageKindRaster));
    EXPECT_EQ(canvas.Image(), missing);

    // A body of the right size that is no picture draws nothing and harms nothing.
    IMAGECACHE garbage;
    garbage.SetStorage(Scratch());
    PutStream(*garbage.GetStorage(), "4", Le32(64) + std::string(64, '\x7F'));
    TestCanvas blank(120, 60);
    garbage.DrawImage(&blank.Dc(), r.left, r.top, r.right, r.bottom, 4, kImageKindRaster);
    garbage.DrawImage(&blank.Dc(), r.left, r.top, r.right, r.bottom, 4, kImageKindMetafile);
    EXPECT_TRUE(ui.shown.empty());
}
