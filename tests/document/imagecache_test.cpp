/*
 * Checks the cache between image fields and the storage that holds their pictures. An id names a
 * stream, the NextID stream supplies unused ids, and a chain of at most 30 images saves reading
 * streams again. A new picture gets a new stream and its id is noted as made, while the id it
 * replaces is noted as given up. OnFillDataSaved then deletes the given-up streams, OnCloseUnsaved
 * the made ones, and Reset releases the storage. RecordingUi supplies the clipboard, the picked
 * file and the answers, and notes the messages shown.
 */
#include "document/imagecache.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMimeData>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/core/enginestrings.h"
#include "document/dc/viewdc.h"
#include "document/image.h"
#include "document/core/cmdtarget.h"
#include "document/fakeimagekind.h"
#include "document/imageinterface.h"
#include "document/vicimage.h"
#include "document/wmfimage.h"
#include "fields/imagedatatype.h"
#include "platform/drawing/cdc.h"
#include "platform/images/metafilewriter.h"
#include "platform/storage/compoundstorage.h"
#include "support/formcontents.h"
#include "support/picturefixtures.h"
#include "support/recordbytes.h"
#include "support/recordingui.h"
#include "support/tempdir.h"
#include "support/testcanvas.h"

using namespace stg;

namespace {

// Transacted, so changes reach the file or the parent storage with a commit. That lets the tests
// tell what was committed from what was merely written.
constexpr uint32_t kCreateFile = STGM_TRANSACTED | STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr uint32_t kOutside = STGM_SHARE_EXCLUSIVE | STGM_READWRITE;

std::unique_ptr<Storage> Scratch()
{
    std::unique_ptr<Storage> s = Storage::Create("", kCreateFile);
    // An ASSERT returns without a value, which a function with a result cannot do, hence EXPECT.
    EXPECT_TRUE(s);
    return s;
}

// A raster image read from a picture file the test writes, stored under the id.
void StoreRaster(const TempDir& dir, Storage& storage, uint32_t id, int w = 12, int h = 8)
{
    std::unique_ptr<IMAGE> image = IMAGE::Create(kImageKindRaster, id);
    ASSERT_TRUE(image);
    // The id is part of the file name, so that several pictures can share one directory.
    const std::string path = WriteFixture(dir, "field" + std::to_string(id) + ".bmp", "BMP", Pattern::TrueColor, w, h);
    ASSERT_TRUE(image->LoadFromFile(path));
    ASSERT_TRUE(image->SaveToStorage(&storage));
}

// A metafile that fills its window with blue.
std::vector<uint8_t> BlueMetafile()
{
    MetafileWriter w;
    w.SetMapMode(MM_ANISOTROPIC);
    w.SetWindowOrg(0, 0);
    w.SetWindowExt(100, 50);
    // The brush has to be selected before PatBlt, because PATCOPY paints with the current brush.
    w.SelectObject(w.CreateBrushIndirect(BS_SOLID, RGB(0, 0, 255)));
    w.PatBlt(0, 0, 100, 50, PATCOPY);
    return w.Bits();
}

QImage GreenPicture()
{
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::green);
    return image;
}

// What the clipboard may offer.
enum Offer : unsigned { kPicture = 1, kMetafile = 2, kBadMetafile = 4, kBadDib = 8, kText = 16 };

// Builds clipboard contents from Offer bits, which can be combined: kPicture | kText is 17 and
// puts in both. Without a bit the answer is null, the empty clipboard.
std::unique_ptr<QMimeData> Clipboard(unsigned offer)
{
    if (offer == 0)
        return nullptr;
    auto data = std::make_unique<QMimeData>();
    if (offer & kPicture)
        data->setImageData(GreenPicture());
    if (offer & kMetafile) {
        const std::vector<uint8_t> bits = BlueMetafile();
        data->setData(WMF_IMAGE::kMimeType, WMF_IMAGE::EncodePicture(MM_ANISOTROPIC, 0, 0, bits));
    }
    // The type is right and the contents are not, so pasting looks possible and then fails. The
    // length is given because the string holds zero bytes, at the first of which a plain char
    // pointer would end.
    if (offer & kBadMetafile)
        data->setData(WMF_IMAGE::kMimeType, QByteArray("\x08\0\0\0\0\0\0\0\0\0\0\0no metafile", 23));
    if (offer & kBadDib)
        data->setData(VIC_IMAGE::kMimeType, QByteArray(30, 'x'));
    if (offer & kText)
        data->setText("words");
    return data;
}

// A form's image file on disk holding the streams, committed.
std::string ImageFile(const TempDir& dir, const std::string& name,
                      const std::function<void(const TempDir&, Storage&)>& fill)
{
    // The commit is needed because the mode is transacted; without it a later open would find none
    // of the streams. The file is closed on return, so the test can open it exclusively.
    const std::string path = dir.File(name);
    std::unique_ptr<Storage> file = Storage::Create(path, kCreateFile);
    EXPECT_TRUE(file);
    fill(dir, *file);
    EXPECT_EQ(file->Commit(), StgResult::Ok);
    return path;
}

}  // namespace

TEST(ImageCache, NextIdCountsFromOneAndPersistsInItsFile)
{
    TempDir dir;
    const std::string path = dir.File("fields.qvi");
    {
        // The file starts without a NextID stream, and the scope closes it before the cache opens
        // it exclusively.
        std::unique_ptr<Storage> file = Storage::Create(path, kCreateFile);
        ASSERT_TRUE(file);
        ASSERT_EQ(file->Commit(), StgResult::Ok);
    }
    IMAGECACHE cache;
    EXPECT_EQ(cache.NextId(), 0u);  // no storage
    cache.SetStorage(Storage::Open(path, kOutside));
    ASSERT_TRUE(cache.GetStorage());
    EXPECT_EQ(cache.NextId(), 1u);
    // The stream names the next id, not the last one handed out: 1 was given, so it holds 2.
    EXPECT_EQ(StreamBytes(*cache.GetStorage(), "NextID"), Le32(2));
    EXPECT_EQ(cache.NextId(), 2u);
    EXPECT_EQ(cache.NextId(), 3u);
    // Storage::Open below runs before SetStorage does, so without this line the cache would still
    // hold the file exclusively when it is opened again.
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
    // root itself is not committed here. The child's commit reaches its parent, and the parent is
    // where the test looks.
    std::unique_ptr<Storage> fields = root->OpenStorage("ImageFieldStorage", STGM_SHARE_EXCLUSIVE | STGM_READ);
    ASSERT_TRUE(fields);
    EXPECT_EQ(StreamBytes(*fields, "NextID"), Le32(2));

    // A storage the cache did not write to is not committed.
    fields.reset();
    cache.SetStorage(root->OpenStorage("ImageFieldStorage", STGM_TRANSACTED | kOutside));
    // This write goes past the cache, which therefore sees nothing of its own to commit. The
    // transacted storage is released as it was opened, and stream 9 is lost.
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
    // Streams 7 and 12 make 13 the lowest id above the images; "Other" is no number and does not
    // count. A counter is believed if it has its four bytes and lies beyond the images: 20 stands,
    // while 5 would run into stream 7 two ids later. Bytes after the first four are ignored.
    const Case cases[] = {
        {"no counter", "", 13},
        {"a damaged counter", Bytes({5, 0}), 13},
        {"a counter of 0", Le32(0), 13},
        {"a counter behind the images", Le32(5), 13},
        {"a counter ahead of them", Le32(20), 20},
        {"a counter of 0xFFFFFFFF", Le32(-1), 13},
        {"a one-byte counter", Bytes({9}), 13},
        {"a counter with bytes after it", Le32(20) + "xy", 20},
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
        // The counter is put right as well: after 13 it holds 14, whatever was there before.
        EXPECT_EQ(StreamBytes(*cache.GetStorage(), "NextID"), Le32(int32_t(c.expected + 1)));
    }

    // At the top of the ids: the next free one from the counter on, never 0 or 0xFFFFFFFF.
    struct Top {
        const char* what;
        std::vector<std::string> streams;
        std::string counter;
        uint32_t first, second;
    };
    // Stream "-2" is id 0xFFFFFFFE, and one more would be 0xFFFFFFFF, so counting starts again at
    // 1. In the second case 1 and 2 are taken, which leaves 3 and 4. In the third the counter's 7
    // is free and 8 is taken, so 7 is followed by 9.
    const Top tops[] = {
        {"an image of id 0xFFFFFFFE", {"-2"}, "", 1, 2},
        {"an image of id 0xFFFFFFFF and a broken counter", {"1", "2", "-1"}, Le32(-1), 3, 4},
        {"an image of id 0xFFFFFFFF and a counter below it", {"-1", "8"}, Le32(7), 7, 9},
    };
    for (const Top& c : tops) {
        SCOPED_TRACE(c.what);
        IMAGECACHE cache;
        cache.SetStorage(Scratch());
        for (const std::string& name : c.streams)
            PutStream(*cache.GetStorage(), name, "x");
        if (!c.counter.empty())
            PutStream(*cache.GetStorage(), "NextID", c.counter);
        EXPECT_EQ(cache.NextId(), c.first);
        EXPECT_EQ(cache.NextId(), c.second);
    }

    // An element of the counter's name that is no stream is left alone.
    {
        IMAGECACHE cache;
        cache.SetStorage(Scratch());
        // A sub-storage occupies the name, so there is no stream to count in. NextId answers 0
        // instead of replacing it.
        ASSERT_TRUE(cache.GetStorage()->CreateStorage("NextID", STGM_CREATE | kOutside));
        EXPECT_EQ(cache.NextId(), 0u);
        EXPECT_TRUE(cache.GetStorage()->OpenStorage("NextID", STGM_SHARE_EXCLUSIVE | STGM_READ));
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
    // The 3 can be read but not moved on to 4, so handing it out would give the same id again on
    // the next call.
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
    // A second image reads the same stream without the cache, which gives the bytes to compare
    // with.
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
    // The ids that could not be read left nothing in the chain.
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
    // New images go to the front. 30 fit, so adding 31 pushes out 1 at the far end.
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
    // This image has the id of a chained one but is another object. Remove and MoveToFront go by
    // the pointer, so the chained 11 stays and the count does not change.
    std::unique_ptr<IMAGE> stranger = IMAGE::Create(kImageKindRaster, 11);
    cache.Remove(stranger.get());
    EXPECT_FALSE(cache.MoveToFront(stranger.get()));
    EXPECT_EQ(cache.GetCount(), 29);
    EXPECT_TRUE(cache.Find(11));
    // 2 has moved to the front, 3 was dropped and 10 removed, which leaves 4 as the least recent.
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
    // The rectangle leaves a margin on the canvas, so comparing whole canvases also catches paint
    // outside it.
    const RECT r = TwRect(5, 4, 29, 20);

    TestCanvas expected(40, 30);
    std::unique_ptr<IMAGE> direct = IMAGE::Create(kImageKindRaster, 3);
    ASSERT_TRUE(direct->LoadFromStorage(cache.GetStorage()));
    direct->Draw(&expected.Dc(), r.left, r.top, r.right, r.bottom);
    // Without this check two blank canvases would pass for a match.
    ASSERT_GT(expected.InkCount(), 0);

    // Through the drawing context that carries the cache, as image fields draw.
    TestCanvas canvas(40, 30);
    canvas.Dc().SetImageCache(&cache);
    EXPECT_TRUE(canvas.Dc().GetImageCache()->DrawImage(&canvas.Dc(), r.left, r.top, r.right, r.bottom, 3,
                                                        kImageKindRaster));
    EXPECT_EQ(canvas.Image(), expected.Image());

    // The object stays in the chain and just its data goes, so finding the id is not enough:
    // DrawImage has to notice the missing data and read the stream again.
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
    // An absent picture and an unreadable one have different placeholders. The check after this
    // makes sure that the comparisons below can tell them apart.
    const QImage missing = placeholder(ids::NoPicture), unreadable = placeholder(ids::PictureUnreadable);
    ASSERT_NE(missing, unreadable);

    RecordingUi ui;
    struct Case {
        const char* what;
        std::string stream;  // empty: no stream
        // Refers to one of the two pictures above, which outlive the table.
        const QImage& shown;
    };
    // No stream at all counts as no picture; a stream that yields no data counts as unreadable.
    // The first damaged body promises 1000 bytes and has 10, the next is too short for its 4-byte
    // size, and the last promises 0.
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
        // Drawn twice, because a failed read must not leave something in the chain that changes
        // the second answer.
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
    // The size of 64 matches the bytes behind it, so reading the stream succeeds and the trouble
    // starts with decoding. Both kinds get the same bytes to try.
    PutStream(*garbage.GetStorage(), "4", Le32(64) + std::string(64, '\x7F'));
    TestCanvas blank(120, 60);
    garbage.DrawImage(&blank.Dc(), r.left, r.top, r.right, r.bottom, 4, kImageKindRaster);
    garbage.DrawImage(&blank.Dc(), r.left, r.top, r.right, r.bottom, 4, kImageKindMetafile);
    EXPECT_TRUE(ui.shown.empty());
}

TEST(ImageCache, ThirtyOneImagesDrawnInTurnDropTheFirst)
{
    // With the fake kind three bytes are picture enough. It has to be installed before the first
    // DrawImage, which is where the images are made.
    FakeImageKinds fakes;
    IMAGECACHE cache;
    cache.SetStorage(Scratch());
    for (uint32_t id = 1; id <= 31; ++id)
        PutStream(*cache.GetStorage(), std::to_string(id), FakeBody("\xFF\x01\x02"));
    const RECT r = TwRect(0, 0, 20, 10);
    // Drawing an id that is not in the chain reads it and puts it in front, so after 31 different
    // ids the first one has been pushed out.
    for (uint32_t id = 1; id <= 31; ++id) {
        TestCanvas canvas(20, 10);
        EXPECT_TRUE(cache.DrawImage(&canvas.Dc(), r.left, r.top, r.right, r.bottom, id, kImageKindRaster)) << id;
    }
    EXPECT_EQ(cache.GetCount(), IMAGECACHE::kMaxImages);
    EXPECT_EQ(cache.Find(1), nullptr);
    for (uint32_t id = 2; id <= 31; ++id)
        EXPECT_TRUE(cache.Find(id)) << id;

    // The first comes back from its stream and pushes out the next oldest.
    TestCanvas canvas(20, 10);
    EXPECT_TRUE(cache.DrawImage(&canvas.Dc(), r.left, r.top, r.right, r.bottom, 1, kImageKindRaster));
    EXPECT_TRUE(cache.Find(1));
    EXPECT_EQ(cache.Find(2), nullptr);
}

TEST(ImageCache, AnImageDrawnTwiceReadsItsStreamOnce)
{
    TempDir dir;
    RecordingUi ui;
    IMAGECACHE cache;
    cache.SetStorage(Scratch());
    StoreRaster(dir, *cache.GetStorage(), 3);
    const RECT r = TwRect(2, 2, 30, 20);
    TestCanvas first(32, 24);
    ASSERT_TRUE(cache.DrawImage(&first.Dc(), r.left, r.top, r.right, r.bottom, 3, kImageKindRaster));

    // Were the stream read again, the second drawing would show its damage.
    PutStream(*cache.GetStorage(), "3", Le32(500) + "short");
    TestCanvas second(32, 24);
    // Success here shows that the chained data was used, since the stream now promises 500 bytes
    // and has 5.
    EXPECT_TRUE(cache.DrawImage(&second.Dc(), r.left, r.top, r.right, r.bottom, 3, kImageKindRaster));
    EXPECT_EQ(second.Image(), first.Image());
    EXPECT_TRUE(ui.shown.empty());
}

TEST(ImageCache, PasteMakesARasterImageWheneverThereIsAPicture)
{
    struct Case {
        const char* what;
        unsigned offer;
        bool canPaste;
        uint8_t kind;  // 0: the paste fails
    };
    // CanPaste goes by the types on offer and not by their contents, so it says yes to both
    // damaged cases and the paste itself fails. When a picture and a metafile are both there, the
    // picture is taken.
    const Case cases[] = {
        {"a picture and a metafile", kPicture | kMetafile, true, kImageKindRaster},
        {"a picture", kPicture, true, kImageKindRaster},
        {"a picture and text", kPicture | kText, true, kImageKindRaster},
        {"a metafile", kMetafile, true, kImageKindMetafile},
        {"an empty clipboard", 0, false, 0},
        {"text only", kText, false, 0},
        {"a metafile picture that holds no metafile", kBadMetafile, true, 0},
        {"damaged raster bytes", kBadDib, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingUi ui;
        ui.clipboard = Clipboard(c.offer);
        IMAGECACHE cache;
        cache.SetStorage(Scratch());
        // This stream stands for the picture the field has now. As there is no counter yet, its id
        // makes 4 the next one.
        PutStream(*cache.GetStorage(), "3", "the field's picture");
        EXPECT_EQ(cache.CanPaste(), c.canPaste);

        // Starts with a value no case expects, so the 4 of a success and the 0 of a failure must
        // both have been written by PasteImage.
        uint32_t id = 77;
        uint8_t kind = 0;
        EXPECT_EQ(cache.PasteImage(3, &id, &kind), c.kind != 0);
        // The id is used up either way.
        EXPECT_EQ(StreamBytes(*cache.GetStorage(), "NextID"), Le32(5));
        EXPECT_TRUE(cache.GetStorage()->HasElement("3"));
        if (c.kind == 0) {
            EXPECT_EQ(id, 0u);
            EXPECT_FALSE(cache.GetStorage()->HasElement("4"));
            // A failed paste notes nothing: the field keeps image 3, so 3 is not given up, and no
            // stream 4 was made.
            EXPECT_TRUE(cache.GivenUpIds().empty());
            EXPECT_TRUE(cache.MadeIds().empty());
            continue;
        }
        EXPECT_EQ(id, 4u);
        EXPECT_EQ(kind, c.kind);
        ASSERT_TRUE(cache.Find(4));
        EXPECT_FALSE(cache.Find(4)->IsLoaded());  // chained without its data
        EXPECT_EQ(cache.GivenUpIds(), std::set<uint32_t>{3});
        EXPECT_EQ(cache.MadeIds(), std::set<uint32_t>{4});
        TestCanvas canvas(20, 10);
        const RECT r = TwRect(0, 0, 20, 10);
        // The chained image has no data, so this draws from the new stream and shows that the
        // pasted picture was stored in full.
        EXPECT_TRUE(cache.DrawImage(&canvas.Dc(), r.left, r.top, r.right, r.bottom, id, kind));
        EXPECT_GT(canvas.InkCount(), 0);
        EXPECT_TRUE(ui.shown.empty());
    }

    // Without a storage nothing is pasted and nothing is used up.
    RecordingUi ui;
    ui.clipboard = Clipboard(kPicture);
    IMAGECACHE none;
    uint32_t id = 9;
    // The kind is optional; a null pointer is accepted for it.
    EXPECT_FALSE(none.PasteImage(0, &id, nullptr));
    EXPECT_EQ(id, 0u);
}

TEST(ImageCache, ImportTakesThePictureFileThatIsPicked)
{
    TempDir dir;
    const std::string bitmap = WriteFixture(dir, "photo.bmp", "BMP", Pattern::Colors16, 9, 7);
    const std::string metafile = dir.File("drawing.wmf");
    {
        MetafileWriter w;
        w.SetMapMode(MM_ANISOTROPIC);
        w.SetWindowExt(100, 50);
        w.PatBlt(0, 0, 100, 50, BLACKNESS);
        ASSERT_TRUE(w.WritePlaceableFile(metafile, RECT{0, 0, 100, 50}));
    }
    WriteFileBytes(dir.File("notes.txt"), std::string("not a picture"));

    struct Case {
        const char* what;
        std::optional<std::string> picked;  // nullopt: cancelled
        uint8_t kind;                       // 0: the import fails
        bool usesAnId;
        bool tells;  // a message from the picture's kind
    };
    // Cancelling comes before an id is taken, so it uses none. A picked file uses one up even when
    // no picture comes of it. The messages come from a picture kind that fails to read its file,
    // so notes.txt, which has no kind, fails silently.
    const Case cases[] = {
        {"a bitmap", bitmap, kImageKindRaster, true, false},
        {"a placeable metafile", metafile, kImageKindMetafile, true, false},
        {"the dialog cancelled", std::nullopt, 0, false, false},
        {"a file of no picture kind", dir.File("notes.txt"), 0, true, false},
        {"a bitmap that is not there", dir.File("gone.bmp"), 0, true, true},
        {"a metafile that is not there", dir.File("gone.wmf"), 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingUi ui;
        ui.AnswerFile(c.picked);
        IMAGECACHE cache;
        cache.SetStorage(Scratch());
        uint32_t id = 77;
        uint8_t kind = 0;
        // The old id 0 means that the field has no image yet, so there is nothing to give up even
        // on success.
        EXPECT_EQ(cache.ImportImage(0, &id, &kind), c.kind != 0);
        EXPECT_EQ(cache.GetStorage()->HasElement("NextID"), c.usesAnId);
        if (c.usesAnId) {
            EXPECT_EQ(StreamBytes(*cache.GetStorage(), "NextID"), Le32(2));
        }
        EXPECT_EQ(!ui.shown.empty(), c.tells);
        EXPECT_TRUE(cache.GivenUpIds().empty());  // the field had no image
        if (c.kind == 0) {
            // A cancelled dialog leaves the caller's id alone at 77, while a failed import sets it
            // to 0.
            EXPECT_EQ(id, c.picked ? 0u : 77u);
            EXPECT_FALSE(cache.GetStorage()->HasElement("1"));
            continue;
        }
        EXPECT_EQ(id, 1u);
        EXPECT_EQ(kind, c.kind);
        std::unique_ptr<IMAGE> stored = IMAGE::Create(kind, 1);
        EXPECT_TRUE(stored->LoadFromStorage(cache.GetStorage()));
        std::unique_ptr<IMAGE> direct = IMAGE::Create(kind, 1);
        ASSERT_TRUE(direct->LoadFromFile(*c.picked));
        // The same file reaches these two images by different ways, one through the cache and its
        // stream, the other directly. Equal bytes mean that nothing was lost on the way.
        EXPECT_EQ(*stored->GetHandle(), *direct->GetHandle());
    }
}

// The field's earlier image survives until the fill data without it is saved; a close
// without saving keeps it and drops the new one, and the ids handed out stay used.
TEST(ImageCache, AReplacedImageStaysUntilTheFillDataIsSaved)
{
    enum class End { Saved, ClosedUnsaved, JustReleased };
    struct Case {
        const char* what;
        End end;
        std::vector<const char*> kept, gone;
    };
    // The file starts with images 2 and 3. The test replaces 3 by 4 and deletes 2, so saving
    // leaves 4, closing unsaved goes back to 2 and 3, and a bare Reset removes no stream.
    const Case cases[] = {
        {"saved", End::Saved, {"4"}, {"2", "3"}},
        {"closed without saving", End::ClosedUnsaved, {"2", "3"}, {"4"}},
        {"released without a word", End::JustReleased, {"2", "3", "4"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        RecordingUi ui;
        const std::string path = ImageFile(dir, "fields.qvi", [](const TempDir& d, Storage& s) {
            StoreRaster(d, s, 2);
            StoreRaster(d, s, 3);
            PutStream(s, "NextID", Le32(4));
        });
        IMAGECACHE cache;
        cache.SetStorage(Storage::Open(path, kOutside));
        ASSERT_TRUE(cache.GetStorage());
        const RECT r = TwRect(0, 0, 20, 10);
        TestCanvas canvas(20, 10);
        // Drawing puts 3 into the chain, so that its removal can be seen below, and gives the
        // picture to compare with later.
        ASSERT_TRUE(cache.DrawImage(&canvas.Dc(), r.left, r.top, r.right, r.bottom, 3, kImageKindRaster));

        // One field takes a new picture, another loses its own.
        ui.clipboard = Clipboard(kPicture);
        uint32_t id = 0;
        uint8_t kind = 0;
        ASSERT_TRUE(cache.PasteImage(3, &id, &kind));
        EXPECT_EQ(id, 4u);
        EXPECT_TRUE(cache.DeleteImage(2, false));
        // A replaced image leaves the chain at once, although its stream is still there.
        EXPECT_EQ(cache.Find(3), nullptr);
        for (const char* name : {"2", "3", "4"})
            EXPECT_TRUE(cache.GetStorage()->HasElement(name)) << name;
        TestCanvas again(20, 10);
        // The given-up image can still be drawn from its stream. This matters because fill data
        // that has not been saved may yet be dropped, and the field then shows this picture again.
        EXPECT_TRUE(cache.DrawImage(&again.Dc(), r.left, r.top, r.right, r.bottom, 3, kImageKindRaster));
        EXPECT_EQ(again.Image(), canvas.Image());

        if (c.end == End::Saved) {
            EXPECT_TRUE(cache.OnFillDataSaved());
        } else if (c.end == End::ClosedUnsaved) {
            EXPECT_TRUE(cache.OnCloseUnsaved());
        }
        // The cache has to let go of the file before it can be opened again below. Reset also
        // forgets both sets of ids, which would mean nothing in another storage.
        cache.Reset();
        EXPECT_TRUE(cache.GivenUpIds().empty());
        EXPECT_TRUE(cache.MadeIds().empty());

        std::unique_ptr<Storage> file = Storage::Open(path, STGM_SHARE_EXCLUSIVE | STGM_READ);
        ASSERT_TRUE(file);
        for (const char* name : c.kept)
            EXPECT_TRUE(file->HasElement(name)) << name;
        for (const char* name : c.gone)
            EXPECT_FALSE(file->HasElement(name)) << name;
        // 5 in all three endings: even where stream 4 was dropped, its id is not handed out a
        // second time.
        EXPECT_EQ(StreamBytes(*file, "NextID"), Le32(5));
        EXPECT_TRUE(ui.shown.empty());
    }

    // In the form's own storage the save reaches the form with the form's commit.
    TempDir dir;
    RecordingUi ui;
    std::unique_ptr<Storage> root = Scratch();
    IMAGECACHE cache;
    cache.SetStorage(root->CreateStorage("ImageFieldStorage", kCreateFile));
    StoreRaster(dir, *cache.GetStorage(), 1);
    PutStream(*cache.GetStorage(), "NextID", Le32(2));
    ui.clipboard = Clipboard(kMetafile);
    uint32_t id = 0;
    ASSERT_TRUE(cache.PasteImage(1, &id, nullptr));
    // Checked without a Reset afterwards, so it is the save itself that brings the deletion, the
    // new stream and the counter to the parent.
    ASSERT_TRUE(cache.OnFillDataSaved());
    std::unique_ptr<Storage> fields = root->OpenStorage("ImageFieldStorage", STGM_SHARE_EXCLUSIVE | STGM_READ);
    ASSERT_TRUE(fields);
    EXPECT_FALSE(fields->HasElement("1"));
    EXPECT_TRUE(fields->HasElement("2"));
    EXPECT_EQ(StreamBytes(*fields, "NextID"), Le32(3));
}

TEST(ImageCache, DeleteAsksAndLeavesTheStreamToTheSave)
{
    struct Case {
        const char* what;
        bool storage;
        uint32_t id;
        bool ask;
        int answer;
        bool result;
        bool asked;
        bool givenUp;
    };
    // Id 0 is no image, so deleting it succeeds even without a storage and gives nothing up. The
    // question is asked for it all the same, and No makes the answer false. A real id needs a
    // storage, or there is no stream to give up.
    const Case cases[] = {
        {"id 0", true, 0, false, ui::IDYES, true, false, false},
        {"id 0, asked", true, 0, true, ui::IDYES, true, true, false},
        {"id 0, refused", true, 0, true, ui::IDNO, false, true, false},
        {"id 0 without a storage", false, 0, false, ui::IDYES, true, false, false},
        {"an image", true, 5, false, ui::IDYES, true, false, true},
        {"an image, asked", true, 5, true, ui::IDYES, true, true, true},
        {"an image, refused", true, 5, true, ui::IDNO, false, true, false},
        {"an image without a storage", false, 5, false, ui::IDYES, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingUi ui;
        ui.Answer(c.answer);
        FakeImageKinds fakes;
        IMAGECACHE cache;
        if (c.storage) {
            cache.SetStorage(Scratch());
            PutStream(*cache.GetStorage(), "5", FakeBody("abc"));
        }
        // The image is chained by hand, so that it is there in the cases without a storage as
        // well.
        cache.AddFront(FakeImageWith(kImageKindRaster, 5, "abc"));
        const std::vector<ElementInfo> before = c.storage ? cache.GetStorage()->Elements() : std::vector<ElementInfo>{};

        EXPECT_EQ(cache.DeleteImage(c.id, c.ask), c.result);
        // 570 is the number of the question that DeleteImage puts.
        EXPECT_EQ(ui.Showed(570), c.asked);
        EXPECT_EQ(cache.GivenUpIds().count(5) == 1, c.givenUp);
        // The chained image goes once the question is answered Yes.
        EXPECT_EQ(cache.Find(5) == nullptr, c.id == 5 && (!c.ask || c.answer == ui::IDYES));
        if (c.storage) {
            // The number of elements stays the same, as giving an image up touches neither its
            // stream nor the counter.
            EXPECT_EQ(cache.GetStorage()->Elements().size(), before.size());
        }
    }
}

TEST(ImageCache, CopyPutsThePictureOnTheClipboardOnlyWhenThereIsOne)
{
    // A marker and not stream contents: a case that carries it gets a real picture from
    // StoreRaster in the loop below.
    const std::string kPictureStream = "a picture";
    TempDir dir;
    {
        RecordingUi ui;
        IMAGECACHE cache;
        cache.SetStorage(Scratch());
        StoreRaster(dir, *cache.GetStorage(), 3);
        EXPECT_TRUE(cache.CopyImage(3, kImageKindRaster));
        EXPECT_EQ(ui.clipboardSets, 1);
        ASSERT_TRUE(ui.clipboard);
        EXPECT_TRUE(ui.clipboard->hasFormat(VIC_IMAGE::kMimeType));
        EXPECT_TRUE(ui.shown.empty());
    }

    struct Case {
        const char* what;
        std::string stream;  // empty: none; kPictureStream: a good picture
        uint32_t id;
        uint8_t kind;
        bool storage;
        bool clipboard;  // there is a clipboard to put it on
    };
    // The last case has a good picture and fails for want of a clipboard alone. Kind 7 is none
    // that IMAGE::Create knows, so a readable stream does not help there.
    const Case cases[] = {
        {"no stream", "", 3, kImageKindRaster, true, true},
        {"a short stream", Le32(900) + "abc", 3, kImageKindRaster, true, true},
        {"a stream without its size", Bytes({1}), 3, kImageKindMetafile, true, true},
        {"id 0", "", 0, kImageKindRaster, true, true},
        {"an unknown kind", Le32(4) + "abcd", 3, 7, true, true},
        {"no storage", "", 3, kImageKindRaster, false, true},
        {"no clipboard", kPictureStream, 3, kImageKindRaster, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingUi ui;
        // Text is put there beforehand, because a copy that fails must leave the clipboard as it
        // was.
        ui.clipboard = Clipboard(kText);
        ui.hasClipboard = c.clipboard;
        IMAGECACHE cache;
        if (c.storage) {
            cache.SetStorage(Scratch());
            if (c.stream == kPictureStream)
                StoreRaster(dir, *cache.GetStorage(), 3);
            else if (!c.stream.empty())
                PutStream(*cache.GetStorage(), "3", c.stream);
        }
        EXPECT_FALSE(cache.CopyImage(c.id, c.kind));
        // 571 is the message for a failed copy, the same one for each of these causes.
        EXPECT_TRUE(ui.Showed(571));
        ASSERT_TRUE(ui.clipboard);
        EXPECT_EQ(ui.clipboard->text(), QString("words"));
    }
}

TEST(ImageCache, AReadOnlyFormShowsItsImagesAndTakesNoNewOnes)
{
    TempDir dir;
    RecordingUi ui;
    const std::string path = ImageFile(dir, "fields.qvi", [](const TempDir& d, Storage& s) {
        StoreRaster(d, s, 6);
        PutStream(s, "NextID", Le32(7));
    });
    IMAGECACHE cache;
    cache.SetStorage(Storage::Open(path, STGM_SHARE_EXCLUSIVE | STGM_READ));
    ASSERT_TRUE(cache.GetStorage());
    std::unique_ptr<Stream> stream = cache.OpenImageStream(6, false);
    ASSERT_TRUE(stream);
    EXPECT_FALSE(stream->IsWritable());
    // Closed before DrawImage needs the same stream.
    stream.reset();
    EXPECT_EQ(cache.OpenImageStream(8, true), nullptr);

    const RECT r = TwRect(0, 0, 20, 10);
    TestCanvas canvas(20, 10);
    EXPECT_TRUE(cache.DrawImage(&canvas.Dc(), r.left, r.top, r.right, r.bottom, 6, kImageKindRaster));
    EXPECT_GT(canvas.InkCount(), 0);

    ui.clipboard = Clipboard(kPicture);
    uint32_t id = 5;
    // No id can be taken from a read-only storage, so the paste ends before anything is written
    // and the id comes back as 0.
    EXPECT_FALSE(cache.PasteImage(6, &id, nullptr));
    EXPECT_EQ(id, 0u);
    EXPECT_TRUE(cache.CopyImage(6, kImageKindRaster));
    // With no id given up there is nothing to delete, so the save succeeds although the storage
    // cannot be written.
    EXPECT_TRUE(cache.OnFillDataSaved());
    cache.Reset();
    std::unique_ptr<Storage> file = Storage::Open(path, STGM_SHARE_EXCLUSIVE | STGM_READ);
    EXPECT_EQ(StreamBytes(*file, "NextID"), Le32(7));
    EXPECT_TRUE(file->HasElement("6"));
}

TEST(ImageCache, CommandUpdatesFollowTheStorageTheFieldAndTheClipboard)
{
    enum class Store { None, Writable, ReadOnly };
    struct Case {
        const char* what;
        Store store;
        unsigned offer;
        uint32_t imageId;
        uint32_t command;
        bool handled;
        bool enabled;
    };
    // Without a storage the cache answers for any command, FileSave included, and disables it;
    // with one it passes FileSave on. Copy needs an image id and works read-only. Import needs a
    // writable storage, paste needs that and something to paste, and cut stays disabled
    // throughout.
    const Case cases[] = {
        {"copy, no storage", Store::None, kPicture, 5, cmd::EditCopy, true, false},
        {"import, no storage", Store::None, kPicture, 5, cmd::ImportPicture, true, false},
        {"cut, no storage", Store::None, kPicture, 5, cmd::EditCut, true, false},
        {"paste, no storage", Store::None, kPicture, 5, cmd::EditPaste, true, false},
        {"any other command, no storage", Store::None, kPicture, 5, cmd::FileSave, true, false},
        {"copy of no image", Store::Writable, 0, 0, cmd::EditCopy, true, false},
        {"copy of an image", Store::Writable, 0, 5, cmd::EditCopy, true, true},
        {"import", Store::Writable, 0, 0, cmd::ImportPicture, true, true},
        {"cut", Store::Writable, kPicture, 5, cmd::EditCut, true, false},
        {"paste of nothing", Store::Writable, kText, 5, cmd::EditPaste, true, false},
        {"paste of a picture", Store::Writable, kPicture, 5, cmd::EditPaste, true, true},
        {"paste of a metafile", Store::Writable, kMetafile, 0, cmd::EditPaste, true, true},
        {"another command", Store::Writable, kPicture, 5, cmd::FileSave, false, false},
        {"copy, read-only", Store::ReadOnly, kPicture, 5, cmd::EditCopy, true, true},
        {"import, read-only", Store::ReadOnly, kPicture, 5, cmd::ImportPicture, true, false},
        {"paste, read-only", Store::ReadOnly, kPicture, 5, cmd::EditPaste, true, false},
    };
    TempDir dir;
    // A file without streams is enough here, since the updates go by the field's id and do not
    // look for its stream.
    const std::string path = ImageFile(dir, "fields.qvi", [](const TempDir&, Storage&) {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingUi ui;
        ui.clipboard = Clipboard(c.offer);
        IMAGECACHE cache;
        if (c.store == Store::Writable)
            cache.SetStorage(Scratch());
        else if (c.store == Store::ReadOnly)
            cache.SetStorage(Storage::Open(path, STGM_SHARE_EXCLUSIVE | STGM_READ));
        IMAGEDATATYPE type;
        type.SetImageId(c.imageId);
        type.SetImageKind(kImageKindRaster);
        bool modified = false;
        CCmdUI state(c.command);
        EXPECT_EQ(cache.OnImageCommand(c.command, CN_UPDATE_COMMAND_UI, &state, nullptr, &type, &modified), c.handled);
        // A handled update must also set the command's state, and one that is passed on must leave
        // that to others.
        EXPECT_EQ(state.m_answered, c.handled);
        EXPECT_EQ(state.m_enabled, c.enabled);
        EXPECT_FALSE(modified);
        EXPECT_TRUE(ui.shown.empty());
    }
}

TEST(ImageCache, CommandsGiveTheFieldItsNewImage)
{
    TempDir dir;
    RecordingUi ui;
    IMAGECACHE cache;
    cache.SetStorage(Scratch());
    StoreRaster(dir, *cache.GetStorage(), 1);
    IMAGEDATATYPE type;
    type.SetImageId(1);
    type.SetImageKind(kImageKindRaster);
    // Cleared after the setters, so that a 1 found later was put there by a command.
    type.m_modified = 0;
    bool modified = false;

    // Cut does nothing; other commands and codes are not the cache's.
    EXPECT_TRUE(cache.OnImageCommand(cmd::EditCut, CN_COMMAND, nullptr, nullptr, &type, &modified));
    EXPECT_FALSE(cache.OnImageCommand(cmd::FileSave, CN_COMMAND, nullptr, nullptr, &type, &modified));
    // 7 is neither of the two codes the cache answers to, so even a command it knows is passed on.
    EXPECT_FALSE(cache.OnImageCommand(cmd::EditCopy, 7, nullptr, nullptr, &type, &modified));
    EXPECT_EQ(ui.clipboardSets, 0);
    EXPECT_FALSE(modified);

    // Copying changes the clipboard and not the field, so modified stays false. The paste below
    // takes up what this leaves on the clipboard.
    EXPECT_TRUE(cache.OnImageCommand(cmd::EditCopy, CN_COMMAND, nullptr, nullptr, &type, &modified));
    EXPECT_EQ(ui.clipboardSets, 1);
    EXPECT_FALSE(modified);

    // The copied picture pasted back comes as a new image; the old one waits for the save.
    EXPECT_TRUE(cache.OnImageCommand(cmd::EditPaste, CN_COMMAND, nullptr, nullptr, &type, &modified));
    EXPECT_TRUE(modified);
    EXPECT_EQ(type.GetImageId(), 2u);
    EXPECT_EQ(type.GetImageKind(), kImageKindRaster);
    EXPECT_EQ(type.m_modified, 1u);
    EXPECT_EQ(cache.GivenUpIds(), std::set<uint32_t>{1});

    // A cancelled import changes nothing.
    modified = false;
    type.m_modified = 0;
    ui.AnswerFile(std::nullopt);
    EXPECT_TRUE(cache.OnImageCommand(cmd::ImportPicture, CN_COMMAND, nullptr, nullptr, &type, &modified));
    EXPECT_FALSE(modified);
    EXPECT_EQ(type.GetImageId(), 2u);
    EXPECT_EQ(type.m_modified, 0u);

    ui.AnswerFile(WriteFixture(dir, "logo.gif", "GIF", Pattern::Colors200, 8, 8));
    EXPECT_TRUE(cache.OnImageCommand(cmd::ImportPicture, CN_COMMAND, nullptr, nullptr, &type, &modified));
    EXPECT_TRUE(modified);
    // The cancelled import took no id, so this one gets 3 and not 4.
    EXPECT_EQ(type.GetImageId(), 3u);
    EXPECT_EQ(type.GetImageKind(), kImageKindRaster);
    // Given-up ids add up until the save: 1 went with the paste and 2 with this import, although 2
    // was itself made since the storage was set.
    EXPECT_EQ(cache.GivenUpIds(), (std::set<uint32_t>{1, 2}));
    EXPECT_TRUE(ui.shown.empty());
}
