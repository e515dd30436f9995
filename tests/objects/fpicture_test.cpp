/*
 * Exercises the picture form object from its bytes on disk to its pixels on a canvas, with Google
 * Test. The logo tests share one path: a small library form is written, its objects are customized
 * with a logo file, the result is saved and loaded again, and image entries, storage streams,
 * reference counts and pixels are compared. Imported files are held in PictureFiles(), which
 * outlives a single document, so the fixture resets it around each test. Most tests use fake image
 * kinds whose bytes are simply a colour; the raster tests use real picture files and skip
 * themselves when that kind cannot be created.
 */
#include "objects/fpicture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/model/wizardstrings.h"
#include "document/border.h"
#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "document/core/userdetails.h"
#include "document/fakeimagekind.h"
#include "document/fdocument.h"
#include "document/imageinterface.h"
#include "document/imagelist.h"
#include "document/picturefilelist.h"
#include "document/shade.h"
#include "document/shadow.h"
#include "formbuilder.h"
#include "objects/fgroup.h"
#include "platform/storage/bytearchive.h"
#include "platform/storage/compoundstorage.h"
#include "sampleforms.h"
#include "support/formcontents.h"
#include "support/hostilerects.h"
#include "support/recordbytes.h"
#include "support/recordingui.h"
#include "support/tempdir.h"
#include "support/testcanvas.h"

using namespace stg;
using namespace sampleforms;

namespace {

// Both modes are transacted, so what is written through the root reaches the file only with
// Commit.
constexpr uint32_t kReadOnly = STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE | STGM_READ;
constexpr uint32_t kReadWrite = STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;

// Red sits in the low byte, so kRed is 0x0000FF and kBlue 0xFF0000. The tests compare these values
// directly with what TestCanvas::Pixel returns.
constexpr uint32_t kRed = 0x0000FF, kGreen = 0x00C000, kGrey = 0x808080, kBlue = 0xFF0000, kOrange = 0x2080F0;

// Fake image data drawing in a colour (0x00BBGGRR).
std::string ColorBytes(uint32_t color)
{
    // Red goes first: kOrange, 0x2080F0, becomes the bytes F0 80 20. The brace form keeps zero
    // bytes, so the string is three bytes long even for kRed.
    return std::string{char(color & 0xFF), char((color >> 8) & 0xFF), char((color >> 16) & 0xFF)};
}

// The tags directly inside a saved picture record, in file order. SkipRecord passes over the
// contents of each one, so tags nested deeper do not appear. A record that does not start with the
// picture tag gives the single value 0, which no expected list here equals.
std::vector<uint8_t> TopLevelTags(const std::string& bytes)
{
    std::vector<uint8_t> tags;
    RecordReader in(bytes);
    if (in.ra.ReadTag() != objtag::Picture)
        return {0};
    for (uint8_t tag = in.ra.ReadTag(); tag != kGroupEnd; tag = in.ra.ReadTag()) {
        tags.push_back(tag);
        SkipRecord(in.ra, tag);
    }
    return tags;
}

// Every picture of the list, group members included.
std::vector<FPICTURE*> Pictures(FOBJLIST& list)
{
    // GetNextDeep steps into groups, where GetNext stays on one level. The pointers belong to the
    // list and are valid only as long as its objects are.
    std::vector<FPICTURE*> pictures;
    for (FORMOBJ* o = list.GetHead(); o; o = list.GetNextDeep(o))
        if (auto* p = dynamic_cast<FPICTURE*>(o))
            pictures.push_back(p);
    return pictures;
}

// Loads the file into a document of its own, which is gone again on return, so the file can be
// opened by the next step.
std::vector<IMAGELIST::Entry> EntriesOf(const std::string& path)
{
    FDOCUMENT doc;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one. The same holds for CustomizeForm and the raster lambda below.
    EXPECT_TRUE(doc.LoadFormStorage(path));
    return doc.GetImageList().Entries();
}

// Reads the storage directly, without a document, to show which image streams really are in the
// file. The root is opened for exclusive use, so a document that still has the file open must be
// closed first. The bracketed results make a failed open show up in the comparison as something
// other than an empty list.
std::vector<std::string> ImageStreams(const std::string& path)
{
    std::unique_ptr<Storage> root = Storage::Open(path, kReadOnly);
    if (!root)
        return {"<no file>"};
    std::unique_ptr<Storage> images = root->OpenStorage("Images", STGM_SHARE_EXCLUSIVE | STGM_READ);
    if (!images)
        return {"<no Images>"};
    std::vector<std::string> names;
    for (const ElementInfo& e : images->Elements())
        names.push_back(e.name);
    return names;
}

// Compares channel by channel, so a large error in one channel is not hidden by the other two. The
// channels are converted to int before subtracting, since an unsigned difference would wrap. With
// tolerance 24, 0x0000FE is near kRed, while 0x200000 added to it is not, as blue is then off by
// 32.
bool Near(uint32_t a, uint32_t b, int tolerance)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

// Pixel centres of the three pictures of the library form below.
constexpr int kLogoX = 55, kLogoY = 55;        // "Logo", top level
// At 96 dpi a pixel is 15 units, so the grouped picture's 1650 to 3000 covers pixels 110 to 200,
// with 155 in the middle. The other centres follow in the same way from 150 to 1500, which is 10
// to 100.
constexpr int kGroupedX = 155, kGroupedY = 55;  // "logo", inside a group
// Its vertical range is 1650 to 3000, which puts the centre at 155 below the first logo.
constexpr int kOtherX = 55, kOtherY = 155;      // "Photo"

// A library-style form: a "Logo" picture, a "logo" picture inside a group with a box, and a
// "Photo" picture of another image. Images 1 (the library's logo) and 2.
void WriteLibraryForm(const std::string& path, std::unique_ptr<IMAGE> logo, std::unique_ptr<IMAGE> photo)
{
    FDOCUMENT doc;
    IMAGELIST& images = doc.GetImageList();
    // The list takes over the images, which must already carry the ids 1 and 2, because the
    // pictures below are linked by those numbers.
    ASSERT_TRUE(images.AddNew(std::move(logo)));
    ASSERT_TRUE(images.AddNew(std::move(photo)));
    FORMBUILDER b(doc.GetMainObjects(), 1);
    // 15 units make a frame one pixel wide, so the pixels probed at the centres are well clear of
    // it.
    Frame frame{1, 15, 1, 0};
    b.Picture(RECT{150, 150, 1500, 1500}, frame, images, 1, "Logo");
    FORMOBJ* grouped = b.Picture(RECT{1650, 150, 3000, 1500}, frame, images, 1, "logo");
    FORMOBJ* box = b.Box(RECT{1600, 100, 3050, 1550}, Frame{1, 15, 1, 0});
    // Moves the box and the second picture down one level. Only "Logo", the group and "Photo" are
    // left at the top, so the grouped picture can be customized only by way of its group.
    b.Group({box, grouped});
    b.Picture(RECT{150, 1650, 1500, 3000}, frame, images, 2, "Photo");
    ASSERT_TRUE(doc.SaveFormStorage(path));
}

// The path is stored as given, without a look at the file. That lets the tests pass an empty path
// or one that names no file.
USERDETAILS DetailsWithLogo(const std::string& path)
{
    USERDETAILS details;
    details.Init(WizardStrings());
    details.SetImage(detailids::Logo, path);
    return details;
}

// Opens the library form, customizes every top-level object, saves it as out. The answer of
// Customize for the top-level "Logo" picture.
bool CustomizeForm(const std::string& library, const std::string& logo, const std::string& out)
{
    FDOCUMENT doc;
    EXPECT_TRUE(doc.LoadFormStorage(library));
    USERDETAILS details = DetailsWithLogo(logo);
    // Stays true when no top-level picture has exactly this name. The grouped "logo" has no say in
    // the answer, and for a form whose logo lies in a group the drawn pixels have to show the
    // result.
    bool answer = true;
    for (FORMOBJ* o = doc.GetMainObjects().GetHead(); o; o = o->GetNext()) {
        // Only top-level objects are called here. A group has to pass the call on to its members,
        // which the tests check through the grouped picture's pixel.
        bool r = o->Customize(&details);
        if (o->GetTypeTag() == objtag::Picture && o->GetStoredName() == "Logo")
            answer = r;
    }
    EXPECT_TRUE(doc.SaveFormStorage(out));
    return answer;
}

// Draws page 1 of the form file.
void DrawForm(const std::string& path, TestCanvas& canvas)
{
    // Starts from a fresh document, so what is drawn comes from the file and not from objects
    // still in memory.
    FDOCUMENT doc;
    ASSERT_TRUE(doc.LoadFormStorage(path));
    doc.GetMainObjects().DrawPage(&canvas.Dc(), 1);
}

// A PCX file of one colour: version 5, 8 bits, one plane, run-length coded, with its
// 256-colour palette at the end.
std::string PcxFile(int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    std::string header(128, '\0');
    header[0] = 10;
    header[1] = 5;
    header[2] = 1;
    header[3] = 8;
    auto put16 = [&](int at, int v) {
        header[size_t(at)] = char(v & 0xFF);
        header[size_t(at + 1)] = char((v >> 8) & 0xFF);
    };
    // The format stores the last column and row, not the size: a width of 20 is written as 19. The
    // minimums at offsets 4 and 6 stay zero.
    put16(8, width - 1);
    put16(10, height - 1);
    put16(12, 72);
    put16(14, 72);
    header[65] = 1;
    // Rows are padded to an even number of bytes: 20 stays 20 and 21 becomes 22.
    int rowBytes = (width + 1) / 2 * 2;
    put16(66, rowBytes);
    put16(68, 1);
    std::string data;
    for (int y = 0; y < height; ++y) {
        int left = rowBytes;
        while (left > 0) {
            // A run byte has its two top bits set and the length in the other six, so 63 is the
            // longest run. A row of 100 bytes becomes runs of 63 and 37. Runs end with the row, as
            // the count starts anew for each one.
            int run = std::min(left, 63);
            data.push_back(char(0xC0 | run));
            data.push_back(char(1));  // palette index 1
            left -= run;
        }
    }
    // A marker byte of value 12 is followed by 256 entries of three bytes. Index 1, which all the
    // pixels use, therefore starts at 1 + 3 = 4.
    std::string palette(769, '\0');
    palette[0] = 12;
    palette[4] = char(r);
    palette[5] = char(g);
    palette[6] = char(b);
    return header + data + palette;
}

// Asks for an image just to see whether one can be made; it is released at once.
bool RasterKindBuilt()
{
    return IMAGE::Create(kImageKindRaster, 1) != nullptr;
}

// Imports and failed imports are remembered across documents, so without the resets one test's
// logo could decide the outcome of the next. The members are destroyed after TearDown, so the
// temporary directory still exists while the imports are dropped.
class PictureTest : public ::testing::Test {
protected:
    void SetUp() override { PictureFiles().Reset(); }
    void TearDown() override { PictureFiles().Reset(); }

    TempDir dir;
    RecordingUi ui;
};

// Adds the fake image kinds for the length of a test, so that three colour bytes can serve as an
// image or as a picture file.
class FakePictureTest : public PictureTest {
protected:
    FakeImageKinds fakes;
};

}  // namespace

TEST_F(FakePictureTest, TheFactoryMakesAPictureWithItsAttributesForTag24)
{
    // No CreateAttributes call follows: an object from the factory must already have its image
    // link, border, shade and shadow. Pictures constructed directly in the tests below get them
    // from an explicit call or from Load.
    std::unique_ptr<FORMOBJ> object(CreateObjectFromTag(objtag::Picture));
    auto* picture = dynamic_cast<FPICTURE*>(object.get());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetTypeTag(), 24);
    EXPECT_NE(picture->GetImageLink(), nullptr);
    EXPECT_NE(picture->OwnBorder(), nullptr);
    EXPECT_NE(picture->OwnShade(), nullptr);
    EXPECT_NE(picture->OwnShadow(), nullptr);
    EXPECT_EQ(picture->GetImageCount(), 1);
    EXPECT_FALSE(picture->ShowsPictureFile());
    EXPECT_TRUE(StandardObjectFactory().Makes(objtag::Picture));
}

TEST_F(FakePictureTest, TheRecordHoldsBaseShadeBorderShadowAndImageInThatOrder)
{
    FPICTURE picture;
    ASSERT_TRUE(picture.CreateAttributes());
    picture.SetImageId(17);
    std::string bytes = Save(picture);
    EXPECT_EQ(TopLevelTags(bytes), (std::vector<uint8_t>{1, 2, 3, 5, 118}));
    // The image group comes last. 0x76 is its tag 118, and 11 00 00 00 is the id 17 with the low
    // byte first. The length of 10 has to be given because the text contains zero bytes and would
    // otherwise end at the first one.
    EXPECT_EQ(bytes.substr(bytes.size() - 10),
              std::string("\x76\xA9\x04\x00\x11\x00\x00\x00\xFF\xFF", 10));
}

TEST_F(FakePictureTest, TheReaderTakesTheGroupsInAnyOrderAndSkipsUnknownOnes)
{
    BASICSHADE shade;
    shade.SetBackground(0x123456);
    shade.SetTransparent(0);
    BORDER border;
    border.SetStyle(3);
    border.SetWidth(45);
    SHADOW shadow;
    shadow.SetOffset(30, -30);
    shadow.SetColor(0x654321);

    // The groups come as 118, 9, 5, 3, 2, the reverse of the saved order with an unknown one in
    // between. No picture tag is written, because Load is called with the tag already consumed.
    // The last EndGroup closes the picture record itself.
    const std::string record = Write([&](RECORDARCHIVE& ra) {
        IMAGEINTERFACE link;
        // Ids are stored unsigned, so -10 travels as 4294967286 and must be cast back to compare
        // it as a negative number.
        link.SetImageId(uint32_t(-10));
        link.Save(ra, 118);
        ra.BeginGroup(9);  // unknown
        ra.StartLeaf();
        ra.PutU32(7);
        ra.WriteLeaf(0x81);
        ra.EndGroup();
        shadow.Save(ra, 5);
        border.Save(ra, 3);
        shade.Save(ra, 2);
        ra.EndGroup();
    });
    RecordReader in(record);
    // CreateAttributes is deliberately not called: after Load the attributes must exist, since
    // they are dereferenced below.
    FPICTURE picture;
    picture.Load(in.ra, nullptr);
    EXPECT_EQ(int32_t(picture.GetImageLink()->GetImageId()), -10);
    EXPECT_EQ(*picture.OwnShade(), shade);
    EXPECT_EQ(picture.OwnBorder()->GetStyle(), 3);
    EXPECT_EQ(picture.OwnBorder()->GetWidth(), 45);
    EXPECT_EQ(*picture.OwnShadow(), shadow);
}

TEST_F(FakePictureTest, BordersAlwaysHaveSquareCorners)
{
    FPICTURE picture;
    ASSERT_TRUE(picture.CreateAttributes());
    BORDER rounded;
    rounded.SetRounded(true);
    rounded.SetCornerRadius(144);
    // The rounding has to be dropped both in the border the picture owns and in the copy that
    // GetBorder hands out, so both are looked at.
    picture.SetBorder(&rounded);
    EXPECT_FALSE(picture.OwnBorder()->IsRounded());
    BORDER got;
    ASSERT_TRUE(picture.GetBorder(got));
    EXPECT_FALSE(got.IsRounded());
}

TEST_F(FakePictureTest, AClonesImageIsTheSameImageWithOneMoreUse)
{
    // Declared before the list, so it is destroyed after it and outlives the pictures that refer
    // to its images.
    IMAGELIST images;
    ASSERT_TRUE(images.AddNew(FakeImageWith(kImageKindRaster, 4, ColorBytes(kRed))));
    IMAGE* image = images.Find(4);
    FOBJLIST list;
    FORMBUILDER b(list, 1);
    auto* picture = static_cast<FPICTURE*>(b.Picture(RECT{100, 200, 900, 800}, Frame{}, images, 4, "P"));
    EXPECT_EQ(image->GetRefCount(), 1);
    std::unique_ptr<FORMOBJ> clone(picture->Clone());
    auto* copy = dynamic_cast<FPICTURE*>(clone.get());
    ASSERT_NE(copy, nullptr);
    // The clone points to the same IMAGE object in the same list; no image data is duplicated. The
    // reference count goes from 1 to 2, back to 1 when the clone is deleted, and to 0 when the
    // list lets go of the original.
    EXPECT_EQ(copy->GetImageLink()->GetImage(), image);
    EXPECT_EQ(copy->GetImageLink()->GetImageList(), &images);
    EXPECT_EQ(image->GetRefCount(), 2);
    RECT r;
    copy->GetRect(&r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.bottom, 800);
    // The original was built for page 1, but the clone is not on a page yet.
    EXPECT_EQ(copy->GetPage(), 0);
    clone.reset();
    EXPECT_EQ(image->GetRefCount(), 1);
    list.RemoveAll();
    EXPECT_EQ(image->GetRefCount(), 0);
}

TEST_F(FakePictureTest, UsingTheImageKeepsIt)
{
    IMAGELIST images;
    ASSERT_TRUE(images.AddNew(FakeImageWith(kImageKindMetafile, 4, "abc")));
    FOBJLIST list;
    FORMBUILDER b(list, 1);
    FORMOBJ* picture = b.Picture(RECT{0, 0, 900, 900}, Frame{}, images, 4, "P");
    // The call does two things: it returns the kind of the image and marks the image as kept. A
    // picture without an image returns 0, as checked at the end.
    EXPECT_EQ(picture->UsesImage(0), kImageKindMetafile);
    EXPECT_TRUE(images.Find(4)->IsKept());
    uint32_t id = 0;
    EXPECT_TRUE(picture->GetImageId(&id));
    EXPECT_EQ(id, 4u);
    FPICTURE unattached;
    unattached.CreateAttributes();
    EXPECT_EQ(unattached.UsesImage(0), 0);
}

TEST_F(FakePictureTest, TheImageLiesOverTheFillAndUnderTheFrame)
{
    IMAGELIST images;
    ASSERT_TRUE(images.AddNew(FakeImageWith(kImageKindRaster, 4, ColorBytes(kRed))));
    ASSERT_TRUE(images.AddNew(FakeImageWith(kImageKindRaster, 5, "")));  // draws nothing
    FOBJLIST list;
    FORMBUILDER b(list, 1);
    // 10 .. 100 pixels; a 3-pixel black frame, a blue fill, a grey shadow 4 pixels off.
    b.Picture(RECT{150, 150, 1500, 1500}, Frame{1, 45, 1, 0}, images, 4, "A", Fill{false, kBlue},
              Shadow{60, 60, kGrey});
    // Covers pixels 110 to 200. Pixel 111 would lie in a three-pixel frame if style 0 drew one, so
    // blue there shows that the fill reaches the edge.
    b.Picture(RECT{1650, 150, 3000, 1500}, Frame{0, 45, 1, 0}, images, 5, "B", Fill{false, kBlue});
    TestCanvas canvas(220, 120, 96);
    list.DrawPage(&canvas.Dc(), 1);
    EXPECT_EQ(canvas.Pixel(55, 55), kRed);
    EXPECT_EQ(canvas.Pixel(11, 55), 0u);       // frame
    // The picture ends at pixel 100 and its shadow is moved by 60 units, 4 pixels, so column 102
    // can only be shadow.
    EXPECT_EQ(canvas.Pixel(102, 55), kGrey);   // shadow beside
    EXPECT_EQ(canvas.Pixel(155, 55), kBlue);   // fill where the image draws nothing
    EXPECT_EQ(canvas.Pixel(111, 55), kBlue);   // style 0: no frame
}

TEST_F(FakePictureTest, HostileRectanglesDrawOnlyWhereThePictureClaims)
{
    IMAGELIST images;
    ASSERT_TRUE(images.AddNew(FakeImageWith(kImageKindRaster, 4, ColorBytes(kRed))));
    for (const HostileRect& h : HostileRects()) {
        // The lowest possible origin pushes the conversion to device units towards overflow. The
        // device rectangle must still come out ordered, with left not beyond right and top not
        // beyond bottom.
        for (int32_t origin : {0, INT32_MIN}) {
            SCOPED_TRACE(testing::Message() << h.what << ", origin " << origin);
            FOBJLIST list;
            FORMBUILDER b(list, 1);
            // The shadow goes 6 pixels to the left and down, so the claimed rectangle must reach
            // out on those sides as well and not only cover the picture itself.
            b.Picture(h.rect, Frame{1, 60, 2, 0}, images, 4, "P", Fill{false, kBlue}, Shadow{-90, 90, kGrey});
            TestCanvas canvas(50, 50, 96);
            canvas.Dc().SetOrigin(origin, canvas.Dc().GetOriginY());
            RECT device;
            list.GetHead()->GetDeviceRect(&device, &canvas.Dc(), false);
            EXPECT_TRUE(IsOrdered(device));
            list.DrawPage(&canvas.Dc(), 1);
            // Ink may lie at most one pixel outside the rectangle that GetDeviceRect reported
            // before the drawing.
            EXPECT_TRUE(canvas.InkWithin(Grown(device, 1)));
        }
    }
}

TEST_F(FakePictureTest, OnlyANameEqualToTheLogoTagInAnyCaseIsCustomized)
{
    std::string logo = dir.File("logo.bmp");
    WriteFileBytes(logo, ColorBytes(kRed));
    USERDETAILS details = DetailsWithLogo(logo);
    // The whole name has to match apart from case. A space before or after it, an extra character
    // or a missing one leaves the picture alone.
    struct Case {
        const char* name;
        bool customized;
    } cases[] = {{"Logo", true}, {"LOGO", true}, {"logo", true}, {"lOgO", true}, {"Logo1", false},
                 {"Logo ", false}, {" Logo", false}, {"Log", false}, {"", false}, {"Photo", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FPICTURE picture;
        picture.CreateAttributes();
        picture.SetStoredName(c.name);
        // True is also the answer for a picture that is not a logo, so the result alone does not
        // tell whether anything was changed.
        EXPECT_TRUE(picture.Customize(&details));
        EXPECT_EQ(picture.ShowsPictureFile(), c.customized);
        EXPECT_EQ(picture.GetPictureFilePath(), c.customized ? logo : "");
    }
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(FakePictureTest, ALogoFromAFileSavesReloadsAndDrawsAlsoInsideAGroup)
{
    std::string library = dir.File("library.qvm"), logo = dir.File("logo.bmp");
    WriteLibraryForm(library, FakeImageWith(kImageKindRaster, 1, ColorBytes(kGrey)),
                     FakeImageWith(kImageKindRaster, 2, ColorBytes(kGreen)));
    {
        TestCanvas before(220, 220, 96);
        DrawForm(library, before);
        EXPECT_EQ(before.Pixel(kLogoX, kLogoY), kGrey);
        EXPECT_EQ(before.Pixel(kGroupedX, kGroupedY), kGrey);
    }
    WriteFileBytes(logo, ColorBytes(kRed));
    std::string out = dir.File("custom.qvm");
    EXPECT_TRUE(CustomizeForm(library, logo, out));

    // The library's logo image is gone; the file is an image of its own.
    std::vector<IMAGELIST::Entry> entries = EntriesOf(out);
    // The library's image 1 lost both its users to the import and is not saved, which leaves the
    // photo and the import.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].id, 2u);
    EXPECT_EQ(int32_t(entries[1].id), -10);
    EXPECT_EQ(entries[1].kind, kImageKindRaster);
    EXPECT_EQ(ImageStreams(out), (std::vector<std::string>{"-10", "2"}));
    {
        FDOCUMENT doc;
        ASSERT_TRUE(doc.LoadFormStorage(out));
        std::vector<FPICTURE*> pictures = Pictures(doc.GetMainObjects());
        ASSERT_EQ(pictures.size(), 3u);
        for (FPICTURE* p : pictures) {
            // After loading, the import is an ordinary image of the document, found by its id -10.
            // The pictures no longer refer to the file.
            EXPECT_FALSE(p->ShowsPictureFile());
            EXPECT_NE(p->GetImageLink()->GetImage(), nullptr) << p->GetStoredName();
        }
        // "Logo" and the grouped "logo" share one image instead of importing the file twice.
        EXPECT_EQ(doc.GetImageList().Find(uint32_t(-10))->GetRefCount(), 2);
    }
    TestCanvas after(220, 220, 96);
    DrawForm(out, after);
    EXPECT_EQ(after.Pixel(kLogoX, kLogoY), kRed);
    EXPECT_EQ(after.Pixel(kGroupedX, kGroupedY), kRed);
    EXPECT_EQ(after.Pixel(kOtherX, kOtherY), kGreen);

    // A second form of the run shows the same import.
    std::string second = dir.File("second.qvm");
    // The import made for the first form is found again by its path: it keeps the id -10 and the
    // count of picture files stays at 1.
    EXPECT_TRUE(CustomizeForm(library, logo, second));
    entries = EntriesOf(second);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(int32_t(entries[1].id), -10);
    EXPECT_EQ(PictureFiles().GetCount(), 1u);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(FakePictureTest, ACustomizedPictureDrawsTheFileBeforeItIsSaved)
{
    std::string library = dir.File("library.qvm"), logo = dir.File("logo.bmp");
    WriteLibraryForm(library, FakeImageWith(kImageKindRaster, 1, ColorBytes(kGrey)),
                     FakeImageWith(kImageKindRaster, 2, ColorBytes(kGreen)));
    WriteFileBytes(logo, ColorBytes(kRed));
    FDOCUMENT doc;
    ASSERT_TRUE(doc.LoadFormStorage(library));
    USERDETAILS details = DetailsWithLogo(logo);
    for (FORMOBJ* o = doc.GetMainObjects().GetHead(); o; o = o->GetNext())
        o->Customize(&details);
    // Both logo pictures let go of the library image at once, not only when the form is saved.
    // This is why the save leaves it out.
    EXPECT_EQ(doc.GetImageList().Find(1)->GetRefCount(), 0);
    TestCanvas canvas(220, 220, 96);
    doc.GetMainObjects().DrawPage(&canvas.Dc(), 1);
    EXPECT_EQ(canvas.Pixel(kLogoX, kLogoY), kRed);
    EXPECT_EQ(canvas.Pixel(kGroupedX, kGroupedY), kRed);
}

TEST_F(FakePictureTest, AnEmptyLogoPathLeavesThePictureOutOfTheSavedForm)
{
    std::string library = dir.File("library.qvm");
    WriteLibraryForm(library, FakeImageWith(kImageKindRaster, 1, ColorBytes(kGrey)),
                     FakeImageWith(kImageKindRaster, 2, ColorBytes(kGreen)));
    FDOCUMENT doc;
    ASSERT_TRUE(doc.LoadFormStorage(library));
    USERDETAILS details = DetailsWithLogo("");
    for (FORMOBJ* o = doc.GetMainObjects().GetHead(); o; o = o->GetNext())
        EXPECT_TRUE(o->Customize(&details));
    TestCanvas canvas(220, 220, 96);
    doc.GetMainObjects().DrawPage(&canvas.Dc(), 1);
    EXPECT_EQ(canvas.Pixel(kLogoX, kLogoY), 0xFFFFFFu);  // only frame and (white) fill
    EXPECT_EQ(canvas.Pixel(kOtherX, kOtherY), kGreen);
    std::string out = dir.File("nologo.qvm");
    ASSERT_TRUE(doc.SaveFormStorage(out));
    // The document has to let go of its storage before the file is loaded by another one. The
    // second document is closed below for the same reason, before ImageStreams opens the file.
    doc.CloseFormStorage();
    FDOCUMENT reread;
    ASSERT_TRUE(reread.LoadFormStorage(out));
    std::vector<FPICTURE*> pictures = Pictures(reread.GetMainObjects());
    // The logo inside the group is left out as well as the one at the top level, so only "Photo"
    // remains, and image 1 goes with its last users.
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0]->GetStoredName(), "Photo");
    reread.CloseFormStorage();
    EXPECT_EQ(ImageStreams(out), (std::vector<std::string>{"2"}));
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(FakePictureTest, ALogoThatCannotBeImportedKeepsTheLibraryPictureAndIsReportedOnce)
{
    std::string library = dir.File("library.qvm");
    WriteLibraryForm(library, FakeImageWith(kImageKindRaster, 1, ColorBytes(kGrey)),
                     FakeImageWith(kImageKindRaster, 2, ColorBytes(kGreen)));
    std::string missing = dir.File("missing.bmp");
    std::string out = dir.File("custom.qvm");

    FDOCUMENT doc;
    ASSERT_TRUE(doc.LoadFormStorage(library));
    USERDETAILS details = DetailsWithLogo(missing);
    // Collected before customizing and used after it, so customizing must leave the picture
    // objects in place.
    std::vector<FPICTURE*> pictures = Pictures(doc.GetMainObjects());
    for (FORMOBJ* o = doc.GetMainObjects().GetHead(); o; o = o->GetNext()) {
        bool answer = o->Customize(&details);
        if (o->GetStoredName() == "Logo") {
            EXPECT_FALSE(answer);
        }
    }
    // Two pictures ask for the same file, but only one message appears.
    EXPECT_EQ(ui.Ids(), std::vector<unsigned>{FAKEIMAGE::kUnreadableFileMessage});
    for (FPICTURE* p : pictures) {
        EXPECT_FALSE(p->ShowsPictureFile());
        EXPECT_EQ(p->LogoFailed(), p->GetStoredName() != "Photo") << p->GetStoredName();
    }
    // After a failed import both pictures still hold the library's image, so it is drawn and saved
    // as before.
    EXPECT_EQ(doc.GetImageList().Find(1)->GetRefCount(), 2);

    // Drawing shows the library logo and asks nothing.
    TestCanvas canvas(220, 220, 96);
    doc.GetMainObjects().DrawPage(&canvas.Dc(), 1);
    doc.GetMainObjects().DrawPage(&canvas.Dc(), 1);
    EXPECT_EQ(canvas.Pixel(kLogoX, kLogoY), kGrey);
    ASSERT_TRUE(doc.SaveFormStorage(out));
    EXPECT_EQ(ui.shown.size(), 1u);
    doc.CloseFormStorage();

    FDOCUMENT reread;
    ASSERT_TRUE(reread.LoadFormStorage(out));
    EXPECT_EQ(Pictures(reread.GetMainObjects()).size(), 3u);
    reread.CloseFormStorage();
    EXPECT_EQ(ImageStreams(out), (std::vector<std::string>{"1", "2"}));

    // Another form of the run does not ask again.
    EXPECT_FALSE(CustomizeForm(library, missing, dir.File("again.qvm")));
    EXPECT_EQ(ui.shown.size(), 1u);
}

TEST_F(FakePictureTest, PicturesWhoseImagesAreMissingAreToldOnceAndTheOthersStillLinked)
{
    std::string path = dir.File("form.qvm");
    {
        FDOCUMENT doc;
        IMAGELIST& images = doc.GetImageList();
        ASSERT_TRUE(images.AddNew(FakeImageWith(kImageKindRaster, 2, ColorBytes(kGreen))));
        FORMBUILDER b(doc.GetMainObjects(), 1);
        b.Picture(RECT{150, 150, 1500, 1500}, Frame{}, images, 2, "A");
        // Two pictures that refer to images the list lacks, before the good one.
        FORMOBJ* first = b.Picture(RECT{150, 150, 1500, 1500}, Frame{}, images, 71, "B");
        b.Picture(RECT{150, 150, 1500, 1500}, Frame{}, images, 72, "C");
        doc.GetMainObjects().Remove(first);
        // Moves "B" to the front, which makes the order B, A, C and then the group with D. A
        // missing image is thus met both before and after a good picture, and linking must go on
        // past each of them.
        doc.GetMainObjects().AddHead(first);
        FORMOBJ* last = b.Picture(RECT{150, 1650, 1500, 3000}, Frame{}, images, 2, "D");
        b.Group({last});
        ASSERT_TRUE(doc.SaveFormStorage(path));
    }
    FDOCUMENT doc;
    ASSERT_TRUE(doc.LoadFormStorage(path));
    // Images 71 and 72 are both missing, yet the user gets a single message for the form.
    EXPECT_EQ(ui.Ids(), std::vector<unsigned>{ids::PictureImageMissing});
    // The users are A and the grouped D. If linking had stopped at B, the count would be lower and
    // the save below could drop the image.
    EXPECT_EQ(doc.GetImageList().Find(2)->GetRefCount(), 2);
    // The next save keeps the image that the later pictures show.
    ASSERT_TRUE(doc.SaveFormStorage(""));
    doc.CloseFormStorage();
    EXPECT_EQ(ImageStreams(path), (std::vector<std::string>{"2"}));
}

TEST_F(FakePictureTest, AFormWhoseImageStreamIsMissingOrShortDrawsThePlaceholder)
{
    struct Case {
        const char* what;
        bool keep;
        std::string body;
    } cases[] = {
        {"stream missing", false, ""},
        {"stream empty", true, ""},
        {"count beyond the stream", true, std::string("\xFF\xFF\x00\x00\x01\x02", 6)},
        {"huge count", true, std::string("\xFF\xFF\xFF\xFF", 4)},
        {"count cut short", true, std::string("\x03", 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = dir.File("hostile.qvm");
        // The path is used again for each case, so the file of the previous one is removed first.
        std::remove(path.c_str());
        WriteLibraryForm(path, FakeImageWith(kImageKindRaster, 1, ColorBytes(kOrange)),
                         FakeImageWith(kImageKindRaster, 2, ColorBytes(kGreen)));
        {
            std::unique_ptr<Storage> root = Storage::Open(path, kReadWrite);
            ASSERT_TRUE(root);
            std::unique_ptr<Storage> images = root->OpenStorage("Images", STGM_SHARE_EXCLUSIVE | STGM_READWRITE);
            ASSERT_TRUE(images);
            images->DestroyElement("1");
            // Without keep the stream stays deleted. With it, a new stream of the same name holds
            // only the damaged body. The bodies have explicit lengths, as one of them contains
            // zero bytes.
            if (c.keep) {
                std::unique_ptr<Stream> s =
                    images->CreateStream("1", STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE);
                s->Write(c.body.data(), c.body.size());
            }
            // The stream and the inner storage are released before the root commits. Without the
            // commit the transacted root would discard the damage and the test would draw an
            // intact form.
            images.reset();
            ASSERT_EQ(root->Commit(), StgResult::Ok);
        }
        TestCanvas canvas(220, 220, 96);
        DrawForm(path, canvas);
        // Text, not the image, in the logo's place; the other picture as it was.
        uint32_t centre = canvas.Pixel(kLogoX, kLogoY);
        EXPECT_NE(centre, kOrange);
        int ink = 0;
        // Pixels 12 to 98 lie inside the picture's 10 to 100 and clear of its one-pixel frame, so
        // anything that is not white must be the placeholder. No pixel may be orange, a colour
        // that only the removed image would draw.
        for (int y = 12; y < 99; ++y)
            for (int x = 12; x < 99; ++x)
                if (canvas.Pixel(x, y) != 0xFFFFFFu) {
                    ++ink;
                    EXPECT_NE(canvas.Pixel(x, y), kOrange);
                }
        EXPECT_GT(ink, 0);
        EXPECT_EQ(canvas.Pixel(kOtherX, kOtherY), kGreen);
        EXPECT_TRUE(ui.shown.empty());
    }
}

// The same road with the engine's raster kind and real picture files; it runs once that kind
// is part of the build.
class RasterLogoTest : public PictureTest, public ::testing::WithParamInterface<const char*> {};

// Runs once for each format in the Values list at the instantiation. The steps are those of the
// fake logo test, but here the bytes have to be decoded for the pixels to be right.
TEST_P(RasterLogoTest, ALogoPictureFileSavesReloadsAndDraws)
{
    if (!RasterKindBuilt())
        GTEST_SKIP() << "the raster image kind is not part of the build yet";
    std::string format = GetParam();
    std::string library = dir.File("library.qvm");
    // The library's images: grey and green bitmaps read through the raster kind.
    auto raster = [&](const std::string& name, QColor color, uint32_t id) {
        QImage image(24, 16, QImage::Format_RGB32);
        image.fill(color);
        std::string path = dir.File(name);
        EXPECT_TRUE(image.save(QString::fromStdString(path), "BMP"));
        // The fake kinds are not set up in this fixture, so the id and the data go to the engine's
        // own raster kind.
        std::unique_ptr<IMAGE> made = IMAGE::Create(kImageKindRaster, id);
        EXPECT_TRUE(made->LoadFromFile(path));
        return made;
    };
    WriteLibraryForm(library, raster("grey.bmp", QColor(0x80, 0x80, 0x80), 1),
                     raster("green.bmp", QColor(0, 0xC0, 0), 2));

    std::string logo;
    if (format == "pcx") {
        // The PCX file is built by hand with PcxFile, while Qt writes the other two formats.
        logo = dir.File("logo.pcx");
        WriteFileBytes(logo, PcxFile(20, 10, 0xFF, 0, 0));
    } else {
        logo = dir.File("logo." + format);
        QImage image(32, 32, QImage::Format_RGB32);
        image.fill(QColor(0xFF, 0, 0));
        ASSERT_TRUE(image.save(QString::fromStdString(logo), format == "jpg" ? "JPG" : "BMP"));
    }
    std::string out = dir.File("custom.qvm");
    EXPECT_TRUE(CustomizeForm(library, logo, out));
    std::vector<IMAGELIST::Entry> entries = EntriesOf(out);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(int32_t(entries[1].id), -10);

    TestCanvas canvas(220, 220, 96);
    DrawForm(out, canvas);
    // JPEG is lossy, so red may come back slightly off, and all three formats share the wider
    // tolerance of 24. The green photo comes from a bitmap and is held to 8.
    EXPECT_TRUE(Near(canvas.Pixel(kLogoX, kLogoY), kRed, 24)) << std::hex << canvas.Pixel(kLogoX, kLogoY);
    EXPECT_TRUE(Near(canvas.Pixel(kGroupedX, kGroupedY), kRed, 24));
    EXPECT_TRUE(Near(canvas.Pixel(kOtherX, kOtherY), kGreen, 8));

    EXPECT_TRUE(CustomizeForm(library, logo, dir.File("second.qvm")));
    EXPECT_EQ(int32_t(EntriesOf(dir.File("second.qvm"))[1].id), -10);
    EXPECT_TRUE(ui.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Formats, RasterLogoTest, ::testing::Values("bmp", "jpg", "pcx"));

// Every form of the sample library carries the "Logo" picture (inside the letterhead group)
// with the generator's placeholder logo, and the wizard's customization replaces it.
TEST_F(PictureTest, EverySampleFormShowsALogoThatCustomizationReplaces)
{
    if (!RasterKindBuilt())
        GTEST_SKIP() << "the raster image kind is not part of the build yet";
    std::string root = dir.File("FormsLib");
    ASSERT_TRUE(WriteLibrary(root));
    QImage red(16, 16, QImage::Format_RGB32);
    red.fill(QColor(0xFF, 0, 0));
    std::string logo = dir.File("red.bmp");
    ASSERT_TRUE(red.save(QString::fromStdString(logo), "BMP"));
    // The logo's centre in pixels of a 96-dpi page: the placeholder's orange spark is there.
    constexpr int kCentre = 104;
    constexpr uint32_t kSpark = 0x288CF2;
    int forms = 0;
    for (const SampleForm& form : Catalogue()) {
        for (const std::string& style : Styles()) {
            SCOPED_TRACE(form.name + "." + style);
            std::string path = root + "/" + form.category + "/" + form.name + "." + style;
            {
                // The block closes the document before CustomizeForm opens the same file.
                FDOCUMENT doc;
                ASSERT_TRUE(doc.LoadFormStorage(path));
                std::vector<FPICTURE*> logos;
                for (FPICTURE* p : Pictures(doc.GetMainObjects()))
                    if (p->GetStoredName() == "Logo")
                        logos.push_back(p);
                // Exactly one picture may bear the name; the pointer is then compared with each
                // top-level object to show that it is a member of a group.
                ASSERT_EQ(logos.size(), 1u);
                ASSERT_NE(logos[0]->GetImageLink()->GetImage(), nullptr);
                EXPECT_EQ(logos[0]->GetImageLink()->GetImage()->GetKind(), kImageKindRaster);
                for (FORMOBJ* o = doc.GetMainObjects().GetHead(); o; o = o->GetNext())
                    EXPECT_NE(o, logos[0]);  // it lies inside the letterhead group
                TestCanvas canvas(220, 220, 96);
                doc.GetMainObjects().DrawPage(&canvas.Dc(), 1);
                uint32_t centre = canvas.Pixel(kCentre, kCentre);
                EXPECT_TRUE(Near(centre, kSpark, 16)) << std::hex << centre;
            }
            std::string out = dir.File("custom.qvm");
            std::remove(out.c_str());
            EXPECT_TRUE(CustomizeForm(path, logo, out));
            TestCanvas canvas(220, 220, 96);
            DrawForm(out, canvas);
            // A bitmap is lossless, so the red must match exactly, whereas the placeholder above
            // is compared with a tolerance.
            EXPECT_EQ(canvas.Pixel(kCentre, kCentre), kRed);
            ++forms;
        }
    }
    EXPECT_EQ(size_t(forms), Catalogue().size() * Styles().size());
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(FakePictureTest, ALogoWhoseStreamCannotBeCopiedFailsTheSave)
{
    std::string library = dir.File("library.qvm"), logo = dir.File("logo.bmp");
    WriteLibraryForm(library, FakeImageWith(kImageKindRaster, 1, ColorBytes(kGrey)),
                     FakeImageWith(kImageKindRaster, 2, ColorBytes(kGreen)));
    WriteFileBytes(logo, ColorBytes(kRed));
    FDOCUMENT doc;
    ASSERT_TRUE(doc.LoadFormStorage(library));
    USERDETAILS details = DetailsWithLogo(logo);
    for (FORMOBJ* o = doc.GetMainObjects().GetHead(); o; o = o->GetNext())
        o->Customize(&details);
    // The import's data lies in a stream of the scratch storage until a save copies it into the
    // form. Deleting that stream after a successful customization makes only the copy fail.
    IMAGE* imported = PictureFiles().Find(logo);
    ASSERT_NE(imported, nullptr);
    PictureFiles().GetScratchStorage()->DestroyElement(imported->GetStreamName());
    std::string out = dir.File("custom.qvm");
    // The save has to report failure and tell the user once, rather than write a form whose logo
    // has no data.
    EXPECT_FALSE(doc.SaveFormStorage(out));
    EXPECT_EQ(ui.Ids(), std::vector<unsigned>{ids::ImageNotWritten});
}
