/*
 * Drives IMAGEINTERFACE, the link by which a document record refers to an image, through saving,
 * attaching and drawing. The common path is to put a stream in a storage, append an image to an
 * IMAGELIST, attach it to a link, draw on a white canvas and look at the pixels. The link needs
 * its list set before it draws an attached image, while picture files go through the shared
 * PictureFiles() list instead. Expected values cover the stored id, the image's reference count
 * and where ink lands.
 */
#include "document/imageinterface.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <string>

#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "document/fakeimagekind.h"
#include "document/imagelist.h"
#include "document/picturefilelist.h"
#include "platform/storage/bytearchive.h"
#include "platform/storage/compoundstorage.h"
#include "support/hostilerects.h"
#include "support/recordbytes.h"
#include "support/recordingui.h"
#include "support/tempdir.h"
#include "support/testcanvas.h"

using namespace stg;

namespace {

constexpr uint32_t kElement = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
// The first body byte comes back as the low byte of a canvas pixel: FF 00 00 reads as 0x0000FF,
// and 00 00 FF as 0xFF0000.
constexpr uint32_t kRed = 0x0000FF;

// Ink (anything not white) inside and outside a pixel rectangle.
struct Ink {
    int inside = 0;
    int outside = 0;
};

Ink InkOf(TestCanvas& canvas, QRect r)
{
    Ink ink;
    const QImage& img = canvas.Image();
    // The mask drops the alpha byte of the QImage pixel, so opaque white, 0xFFFFFFFF, still counts
    // as blank.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                (r.contains(x, y) ? ink.inside : ink.outside)++;
    return ink;
}

class ImageInterfaceTest : public ::testing::Test {
protected:
    // The picture file list outlives a single test, so it is reset on both sides; the counts and
    // the id expected below assume no earlier imports.
    void SetUp() override { PictureFiles().Reset(); }
    void TearDown() override { PictureFiles().Reset(); }

    // An image of the list, its stream (holding bytes) in "Images".
    IMAGE* InForm(uint32_t id, const std::string& body)
    {
        auto image = std::make_unique<FAKEIMAGE>(kImageKindRaster, id);
        image->SetInImages(true);
        PutStream(*list.GetStorage(), image->GetStreamName(), body);
        // The pointer is taken before the move because the list becomes the owner. It stays usable
        // only as long as the list keeps the image.
        IMAGE* raw = image.get();
        list.Append(std::move(image));
        return raw;
    }

    RecordingUi ui;
    // Members are destroyed in reverse order, so the list and its images go before the fake kinds
    // they were made with.
    FakeImageKinds fakes;
    IMAGELIST list{Storage::Create("", kElement)};
    // 1440 twips are 96 pixels: 15 twips a pixel.
    TestCanvas canvas{200, 200, 96};
};

}  // namespace

TEST_F(ImageInterfaceTest, TheImageRecordIsTheCallersGroupWithLeaf169)
{
    IMAGEINTERFACE link;
    link.SetImageId(uint32_t(-10));
    // The group tag 118 comes from the caller. Leaf 169 has the length 4, low byte first, then the
    // id: -10 is 0xFFFFFFF6, stored as F6 FF FF FF. The last FF ends the group.
    EXPECT_EQ(Write([&](RECORDARCHIVE& ra) { link.Save(ra, 118); }),
              Bytes({118, 169, 4, 0, 0xF6, 0xFF, 0xFF, 0xFF, 0xFF}));

    // Read back after the group tag, with records the reader does not know.
    RecordReader in(Bytes({0x90, 1, 0, 7, 3, 0x81, 0, 0, 0xFF, 169, 4, 0, 17, 0, 0, 0, 0xFF, 0x55}));
    IMAGEINTERFACE read;
    read.Load(in.ra);
    EXPECT_EQ(read.GetImageId(), 17u);
    EXPECT_EQ(read.GetImage(), nullptr);
    // Load consumes its own end tag and nothing more, so the caller's next tag is still there to
    // read.
    EXPECT_EQ(in.ra.ReadTag(), 0x55);
}

TEST_F(ImageInterfaceTest, AShortIdLeafIsADamagedRecord)
{
    // The leaf announces two bytes where an id takes four. Loading throws instead of accepting a
    // shortened id.
    RecordReader in(Bytes({169, 2, 0, 17, 0, 0xFF}));
    IMAGEINTERFACE link;
    EXPECT_THROW(link.Load(in.ra), CIntException);
}

TEST_F(ImageInterfaceTest, EveryAttachedLinkCountsOneUse)
{
    IMAGE* image = InForm(5, FakeBody("abc"));
    IMAGE* other = InForm(6, FakeBody("abc"));
    IMAGEINTERFACE a, b;
    a.AttachImage(image);
    b.AttachImage(image);
    EXPECT_EQ(image->GetRefCount(), 2);
    EXPECT_EQ(a.GetImageId(), 5u);
    a.DetachImage();
    // The second detach has no image left to release. If it counted down again, it would take away
    // the use that b still holds.
    a.DetachImage();
    EXPECT_EQ(image->GetRefCount(), 1);
    EXPECT_EQ(a.GetImageId(), 5u);  // detaching keeps the id
    b.AttachImage(other);           // moving to another image gives the first one up
    EXPECT_EQ(image->GetRefCount(), 0);
    EXPECT_EQ(other->GetRefCount(), 1);
    EXPECT_EQ(b.GetImageId(), 6u);
}

TEST_F(ImageInterfaceTest, MarkingTheImageUsedKeepsItAndAnswersItsKind)
{
    IMAGEINTERFACE link;
    // With nothing attached the answer is 0, which callers can tell from a real kind.
    EXPECT_EQ(link.MarkImageUsed(0), 0);
    IMAGE* image = InForm(5, FakeBody("abc"));
    link.AttachImage(image);
    EXPECT_EQ(link.MarkImageUsed(0), kImageKindRaster);
    EXPECT_TRUE(image->IsKept());
}

TEST_F(ImageInterfaceTest, DrawingReadsTheDataFromWhereTheStreamLies)
{
    for (bool inImages : {true, false}) {
        SCOPED_TRACE(inImages ? "in Images" : "in scratch");
        TestCanvas c(200, 200, 96);
        // Both rounds append to the same list, so each needs its own id and stream name.
        auto fresh = std::make_unique<FAKEIMAGE>(kImageKindRaster, inImages ? 7 : 8);
        fresh->SetInImages(inImages);
        Storage& where = inImages ? *list.GetStorage() : *list.GetScratchStorage();
        // The explicit length keeps the zero bytes, which would otherwise end the string after FF.
        PutStream(where, fresh->GetStreamName(), FakeBody(std::string("\xFF\x00\x00", 3)));
        IMAGE* image = fresh.get();
        list.Append(std::move(fresh));
        IMAGEINTERFACE link;
        link.SetImageList(&list);
        link.AttachImage(image);
        // At 15 twips a pixel, 150 to 1500 becomes 10 to 100, so pixel (50, 50) lies well inside.
        link.Draw(&c.Dc(), 150, 150, 1500, 1500);
        EXPECT_TRUE(image->IsLoaded());
        EXPECT_EQ(c.Pixel(50, 50), kRed);
        EXPECT_EQ(InkOf(c, QRect(10, 10, 90, 90)).outside, 0);
    }
}

TEST_F(ImageInterfaceTest, NothingIsDrawnWithoutAnImage)
{
    IMAGEINTERFACE link;
    link.SetImageList(&list);
    // An id alone draws nothing; Draw works from the attached image.
    link.SetImageId(99);
    link.Draw(&canvas.Dc(), 0, 0, 1500, 1500);
    EXPECT_EQ(canvas.InkCount(), 0);
}

TEST_F(ImageInterfaceTest, UnreadableDataDrawsThePlaceholderInsideTheRectangleWithoutAMessage)
{
    // A body starts with a four-byte count, low byte first. 40 42 0F 00 announces 1,000,000 bytes
    // where three follow, and 9, 0 stops halfway through the count itself. Loading has to check
    // the count against the stream before relying on it.
    struct Case {
        const char* what;
        bool stream;
        std::string body;
    } cases[] = {
        {"stream missing", false, ""},
        {"empty stream", true, ""},
        {"count beyond the stream", true, Bytes({0x40, 0x42, 0x0F, 0, 1, 2, 3})},
        {"count cut short", true, Bytes({9, 0})},
        {"huge count", true, Bytes({0xFF, 0xFF, 0xFF, 0xFF})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestCanvas cv(200, 200, 96);
        // A list of its own for each case lets id 3 and stream "3" be used again without meeting
        // the previous body.
        IMAGELIST own(Storage::Create("", kElement));
        auto image = std::make_unique<FAKEIMAGE>(kImageKindRaster, 3);
        image->SetInImages(true);
        if (c.stream)
            PutStream(*own.GetStorage(), "3", c.body);
        IMAGE* raw = image.get();
        own.Append(std::move(image));
        IMAGEINTERFACE link;
        link.SetImageList(&own);
        link.AttachImage(raw);
        // 15 .. 135 pixels across, 15 .. 105 down.
        link.Draw(&cv.Dc(), 225, 225, 2025, 1575);
        // QRect takes a width and a height: 135 - 15 = 120 and 105 - 15 = 90.
        Ink ink = InkOf(cv, QRect(15, 15, 120, 90));
        EXPECT_GT(ink.inside, 0);
        EXPECT_EQ(ink.outside, 0);
        EXPECT_FALSE(raw->IsLoaded());
        EXPECT_TRUE(ui.shown.empty());
    }
}

TEST_F(ImageInterfaceTest, ThePlaceholderBreaksBetweenWordsAndCentresEachLine)
{
    // A narrow rectangle takes the text on several lines, each centred in it.
    TestCanvas wide(400, 200, 96), narrow(400, 200, 96);
    // The wide rectangle is 400 pixels across and the narrow one runs from 150 to 250, so both
    // have their middle at 200.
    DrawMissingImageText(&wide.Dc(), 0, 0, 6000, 3000);
    DrawMissingImageText(&narrow.Dc(), 2250, 0, 3750, 3000);
    // Returns the box around all ink as left, top, right, bottom. A blank canvas leaves bottom at
    // -1 and top at INT_MAX.
    auto rows = [](TestCanvas& c) {
        int top = INT_MAX, bottom = -1, left = INT_MAX, right = -1;
        const QImage& img = c.Image();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return std::array<int, 4>{left, top, right, bottom};
    };
    auto w = rows(wide), n = rows(narrow);
    // These stop the test on a blank canvas, where the height sums below would overflow.
    ASSERT_GE(w[3], 0);
    ASSERT_GE(n[3], 0);
    // The narrow text must be more than one and a half times as tall: a wide span of 10 rows asks
    // for at least 16.
    EXPECT_GT(2 * (n[3] - n[1]), 3 * (w[3] - w[1]));  // more lines
    EXPECT_GE(n[0], 150);
    EXPECT_LE(n[2], 250);
    EXPECT_NEAR((n[0] + n[2]) / 2.0, 200, 8);   // centred
    EXPECT_NEAR((w[0] + w[2]) / 2.0, 200, 8);
}

TEST_F(ImageInterfaceTest, HostileRectanglesDrawOnlyInsideThemselves)
{
    IMAGE* image = InForm(5, FakeBody(std::string("\x00\x80\x00", 3)));
    IMAGEINTERFACE link;
    link.SetImageList(&list);
    link.AttachImage(image);
    for (const HostileRect& h : HostileRects()) {
        SCOPED_TRACE(h.what);
        const RECT& r = h.rect;
        // One pixel of slack allows for rounding from twips to pixels.
        const RECT allowed = Grown(TwipsToPixels(r), 1);
        TestCanvas drawn(200, 200, 96);
        link.Draw(&drawn.Dc(), r.left, r.top, r.right, r.bottom);
        EXPECT_TRUE(drawn.InkWithin(allowed)) << "image";
        // A second canvas keeps ink of the image from being blamed on the placeholder text.
        TestCanvas missing(200, 200, 96);
        DrawMissingImageText(&missing.Dc(), r.left, r.top, r.right, r.bottom);
        EXPECT_TRUE(missing.InkWithin(allowed)) << "missing image text";
    }
}

TEST_F(ImageInterfaceTest, APictureFileIsImportedOnFirstDrawingAndDrawnFromTheScratchFile)
{
    TempDir dir;
    std::string path = dir.File("logo.bmp");
    {
        std::ofstream out(path, std::ios::binary);
        // The three bytes are no real bitmap; the fake kind takes them as the colour. The stream
        // closes with this block, so the file is complete before it is imported.
        out.write("\x00\x00\xFF", 3);
    }
    IMAGEINTERFACE link;
    EXPECT_TRUE(link.DrawImageFile(&canvas.Dc(), 150, 150, 1500, 1500, path));
    EXPECT_EQ(canvas.Pixel(50, 50), 0xFF0000u);
    ASSERT_NE(PictureFiles().Find(path), nullptr);
    EXPECT_EQ(PictureFiles().Find(path)->GetRefCount(), 0);  // drawing counts no use

    TestCanvas again(200, 200, 96);
    // Dropping the loaded data forces the second drawing to fetch it again.
    PictureFiles().Find(path)->DropData();
    EXPECT_TRUE(link.DrawImageFile(&again.Dc(), 150, 150, 1500, 1500, path));
    EXPECT_EQ(again.Pixel(50, 50), 0xFF0000u);
}

TEST_F(ImageInterfaceTest, AMissingPictureFileDrawsNothingAndShowsNoMessageWhileDrawing)
{
    TempDir dir;
    IMAGEINTERFACE link;
    // Repeated tries must stay as quiet as the first, since a window repaints many times.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(link.DrawImageFile(&canvas.Dc(), 0, 0, 1500, 1500, dir.File("missing.bmp")));
    EXPECT_FALSE(link.DrawImageFile(&canvas.Dc(), 0, 0, 1500, 1500, ""));
    EXPECT_EQ(canvas.InkCount(), 0);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(ImageInterfaceTest, APictureFileWhoseScratchStreamIsGoneDrawsThePlaceholder)
{
    TempDir dir;
    std::string path = dir.File("logo.bmp");
    {
        std::ofstream out(path, std::ios::binary);
        out << "abc";
    }
    IMAGE* image = PictureFiles().FindOrImport(path);
    ASSERT_NE(image, nullptr);
    // The picture file itself is still on disk. Removing the scratch stream is enough to lose the
    // data, as drawing does not go back to the source file.
    PictureFiles().GetScratchStorage()->DestroyElement(image->GetStreamName());
    IMAGEINTERFACE link;
    // False here does not mean a blank canvas: the placeholder is drawn, unlike for a file that
    // could not be imported.
    EXPECT_FALSE(link.DrawImageFile(&canvas.Dc(), 150, 150, 1500, 1500, path));
    EXPECT_GT(InkOf(canvas, QRect(10, 10, 90, 90)).inside, 0);
}

TEST_F(ImageInterfaceTest, AttachingAPictureFileCountsAUseAndTakesItsId)
{
    TempDir dir;
    std::string path = dir.File("logo.wmf");
    {
        std::ofstream out(path, std::ios::binary);
        out << "abc";
    }
    IMAGE* own = InForm(5, FakeBody("abc"));
    IMAGEINTERFACE link;
    link.AttachImage(own);
    ASSERT_TRUE(link.AttachImageFile(path));
    // Picture files have negative ids, held in the unsigned field, hence the cast. The id now
    // names the file while GetImage still answers the list's image, so the two need not agree.
    EXPECT_EQ(int32_t(link.GetImageId()), -10);
    EXPECT_EQ(link.GetImage(), own);  // the attached image stays
    EXPECT_EQ(PictureFiles().Find(path)->GetRefCount(), 1);
    ASSERT_TRUE(link.AttachImageFile(path));
    // Attaching the same file again adds another use and does not give up the earlier one.
    EXPECT_EQ(PictureFiles().Find(path)->GetRefCount(), 2);

    IMAGEINTERFACE other;
    other.SetImageId(4);
    EXPECT_FALSE(other.AttachImageFile(dir.File("missing.wmf")));
    // A failed attach leaves the previous id in place.
    EXPECT_EQ(other.GetImageId(), 4u);
}

TEST_F(ImageInterfaceTest, ALinkThatOutlivesItsImageFindsItGone)
{
    IMAGEINTERFACE link;
    {
        // The list is destroyed with this block and takes its image along while the link is still
        // attached.
        IMAGELIST own;
        ASSERT_TRUE(own.AddNew(FakeImageWith(kImageKindRaster, 1, "\xFF\x00\x00")));
        link.SetImageList(&own);
        link.AttachImage(own.Find(1));
        ASSERT_NE(link.GetImage(), nullptr);
    }
    // Clears the link's pointer to the destroyed list before anything can use it.
    link.SetImageList(nullptr);
    EXPECT_EQ(link.GetImage(), nullptr);
    EXPECT_EQ(link.MarkImageUsed(0), 0);
    link.Draw(&canvas.Dc(), 0, 0, 1500, 1500);
    // Detaching must not touch the count of an image that no longer exists. The id stays 1, as
    // after an ordinary detach.
    link.DetachImage();
    EXPECT_EQ(canvas.InkCount(), 0);
    EXPECT_EQ(link.GetImageId(), 1u);
}
