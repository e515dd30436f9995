// The metafile image: reading placeable files and their error codes, the stream body, the paste
// extent of metafile pictures, the clipboard, and drawing stretched into a rectangle on every kind
// of drawing context.
#include "document/wmfimage.h"

#include <gtest/gtest.h>

#include <QMimeData>
#include <fstream>
#include <memory>

#include "document/core/cintexception.h"
#include "document/dc/viewdc.h"
#include "platform/drawing/cdc.h"
#include "platform/images/metafilewriter.h"
#include "platform/storage/bytearchive.h"
#include "platform/storage/bytestream.h"
#include "platform/storage/compoundstorage.h"
#include "platform/strings/stringtable.h"
#include "support/formcontents.h"
#include "support/recordingui.h"
#include "support/tempdir.h"
#include "support/testcanvas.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A metafile that fills its 0..1000 x 0..500 window with red.
MetafileWriter RedWindow()
{
    MetafileWriter w;
    w.SetMapMode(MM_ANISOTROPIC);
    w.SetWindowOrg(0, 0);
    // The records set a window but no viewport, so whoever plays them decides the target rectangle
    // and the red fill stretches to cover it.
    w.SetWindowExt(1000, 500);
    w.SelectObject(w.CreateBrushIndirect(BS_SOLID, kRed));
    w.PatBlt(0, 0, 1000, 500, PATCOPY);
    return w;
}

// The placeholder is the engine's string 601; without it nothing is drawn.
bool HasPlaceholderText()
{
    return !EngineStrings().Load(WMF_IMAGE::kCannotDrawId).empty();
}

}  // namespace

// Each case damages one part of a good file and expects a particular code. Offsets count from the
// file's start: the placeable header takes 22 bytes, the standard header the next 18, and the
// first record begins at byte 40.
TEST(MetafileImage, LoadFromFileCodesAndMessages)
{
    TempDir dir;
    RecordingUi ui;
    const Bytes good = RedWindow().PlaceableFile(RECT{0, 0, 1000, 500});
    struct Case {
        const char* name;
        Bytes bytes;
        int32_t code;
    };
    std::vector<Case> cases;
    cases.push_back({"a placeable metafile", good, 0});
    cases.push_back({"a standard metafile without the placeable header", RedWindow().Bits(), 203});
    cases.push_back({"three bytes", Bytes(good.begin(), good.begin() + 3), 205});
    cases.push_back({"the key and no more", Bytes(good.begin(), good.begin() + 4), 205});
    // Thirty bytes hold the 22-byte placeable header and 8 of the 18 bytes that follow, so reading
    // stops inside the standard header.
    cases.push_back({"the placeable header only", Bytes(good.begin(), good.begin() + 30), 205});
    cases.push_back({"short of its bits", Bytes(good.begin(), good.end() - 1), 205});
    Bytes type3 = good;
    type3[22] = 3;
    cases.push_back({"type 3", type3, 203});
    Bytes badHeader = good;
    badHeader[24] = 8;  // header size
    cases.push_back({"a header of 8 words", badHeader, 201});
    Bytes huge = good;
    huge[28] = huge[29] = huge[30] = huge[31] = 0xFF;  // size in words
    cases.push_back({"a size of 2^32 words", huge, 205});
    Bytes zero = good;
    // A size of zero is judged a bad header (201), whereas a size larger than the file counts as a
    // failed read (205).
    zero[28] = zero[29] = zero[30] = zero[31] = 0;
    cases.push_back({"a size of 0", zero, 201});
    // The first record (after both headers) claims more words than the bits hold.
    Bytes longRecord = good;
    // These are the low two bytes of the record's length, which then claims at least 65535 words.
    longRecord[40] = longRecord[41] = 0xFF;
    cases.push_back({"a record past the end of the bits", longRecord, 205});
    // The header's size cuts the end record short; the file itself goes on.
    Bytes cut = good;
    // One word less leaves only two of the end record's three words within the declared size,
    // although all the bytes are still in the file.
    cut[28] = uint8_t(cut[28] - 1);
    cases.push_back({"a record cut off by the header's size", cut, 205});
    Bytes disk = good;
    // Type 2 passes where type 3 above is refused with 203.
    disk[22] = 2;
    cases.push_back({"a disk metafile", disk, 0});
    for (const Case& c : cases) {
        const std::string path = dir.File("picture.wmf");
        WriteFileBytes(path, c.bytes);
        WMF_IMAGE image(7);
        ui.shown.clear();
        // This call returns the code without showing a message: the list was cleared just before,
        // and the checks below expect no message on success and exactly one on failure, the one
        // from LoadFromFile.
        EXPECT_EQ(image.ReadPlaceableFile(path), c.code) << c.name;
        WMF_IMAGE shown(8);
        EXPECT_EQ(shown.LoadFromFile(path), c.code == 0) << c.name;
        if (c.code == 0) {
            EXPECT_TRUE(ui.shown.empty()) << c.name;
            ASSERT_TRUE(shown.IsLoaded());
            // The placeable header is not kept.
            EXPECT_EQ(shown.GetSize(), c.bytes.size() - 22) << c.name;
            EXPECT_TRUE(std::equal(shown.GetHandle()->begin(), shown.GetHandle()->end(), c.bytes.begin() + 22));
        } else {
            EXPECT_EQ(ui.Ids(), std::vector<unsigned>{unsigned(c.code)}) << c.name;
            EXPECT_FALSE(shown.IsLoaded()) << c.name;
        }
    }
    ui.shown.clear();
    WMF_IMAGE missing(9);
    EXPECT_FALSE(missing.LoadFromFile(dir.File("missing.wmf")));
    EXPECT_EQ(ui.Ids(), std::vector<unsigned>{204});
    ui.shown.clear();
    // A path that exists but cannot be read as a file gives the same code as a missing one.
    EXPECT_FALSE(missing.LoadFromFile(dir.Path()));  // a folder
    EXPECT_EQ(ui.Ids(), std::vector<unsigned>{204});
}

// The body is a four-byte little-endian length, the metafile bits and four reserved bytes, which
// is where the eight extra bytes come from. Writing and both ways of reading must agree on this
// layout, or saved pictures stop loading.
TEST(MetafileImage, StreamBodyIsEightBytesLongerWithZeroReservedValues)
{
    TempDir dir;
    ASSERT_TRUE(RedWindow().WritePlaceableFile(dir.File("a.wmf"), RECT{0, 0, 1000, 500}));
    WMF_IMAGE image(1);
    ASSERT_TRUE(image.LoadFromFile(dir.File("a.wmf")));
    const Bytes body = SavedData(image);
    ASSERT_EQ(body.size(), image.GetSize() + 8u);
    // The top byte is widened to unsigned before the shift, because shifting an int by 24 could
    // run into the sign bit.
    EXPECT_EQ(body[0] | body[1] << 8 | body[2] << 16 | uint32_t(body[3]) << 24, image.GetSize());
    EXPECT_TRUE(std::equal(image.GetHandle()->begin(), image.GetHandle()->end(), body.begin() + 4));
    EXPECT_EQ(Bytes(body.end() - 4, body.end()), (Bytes{0, 0, 0, 0}));

    // Back through an archive and straight from a stream.
    WMF_IMAGE loaded(2);
    stg::MemoryStream in(body);
    stg::CArchive ar(in, stg::CArchive::load);
    loaded.LoadData(&ar);
    EXPECT_EQ(*loaded.GetHandle(), *image.GetHandle());
    EXPECT_EQ(loaded.GetReserved1(), 0u);
    WMF_IMAGE read(3);
    stg::MemoryStream direct(body);
    read.ReadStream(&direct);
    EXPECT_EQ(*read.GetHandle(), *image.GetHandle());
    // Saving again after a direct stream read must reproduce the body byte for byte.
    EXPECT_EQ(SavedData(read), body);

    // No data to write.
    WMF_IMAGE empty(4);
    stg::MemoryStream out;
    stg::CArchive store(out, stg::CArchive::store);
    try {
        // An image without data raises 201 instead of writing a body of length zero.
        empty.SaveData(&store);
        ADD_FAILURE() << "no exception";
    } catch (const CIntException& e) {
        EXPECT_EQ(e.code(), 201);
    }
    store.Abort();
}

TEST(MetafileImage, ShortStreamBodies)
{
    RecordingUi ui;
    const Bytes bits = RedWindow().Bits();
    // Only the two low bytes of the length are filled in, so this hand-made body is right as long
    // as the bits stay under 65536 bytes.
    Bytes body{uint8_t(bits.size()), uint8_t(bits.size() >> 8), 0, 0};
    body.insert(body.end(), bits.begin(), bits.end());
    body.insert(body.end(), {0, 0, 0, 0});
    struct Case {
        size_t keep;
        size_t kept;  // bytes of data the image keeps; SIZE_MAX: no data
        bool message;
    } cases[] = {
        // Only a whole body gives data: a short one is damaged and the picture draws its placeholder.
        {body.size(), bits.size(), false}, {body.size() - 1, SIZE_MAX, true}, {body.size() - 4, SIZE_MAX, true},
        {4 + 10, SIZE_MAX, true},           {4, SIZE_MAX, true},               {3, SIZE_MAX, true},
    };
    for (const Case& c : cases) {
        ui.shown.clear();
        WMF_IMAGE image(1);
        stg::MemoryStream stream(Bytes(body.begin(), body.begin() + ptrdiff_t(c.keep)));
        image.ReadStream(&stream);
        EXPECT_EQ(ui.Showed(600), c.message) << c.keep;
        // However the read fails, the user sees at most one message.
        EXPECT_LE(ui.shown.size(), 1u) << c.keep;
        if (c.kept == SIZE_MAX) {
            EXPECT_FALSE(image.IsLoaded()) << c.keep;
        } else {
            ASSERT_TRUE(image.IsLoaded()) << c.keep;
            EXPECT_EQ(image.GetHandle()->size(), c.kept) << c.keep;
        }
        // An archive raises instead.
        WMF_IMAGE other(2);
        stg::MemoryStream again(Bytes(body.begin(), body.begin() + ptrdiff_t(c.keep)));
        stg::CArchive ar(again, stg::CArchive::load);
        if (c.message) {
            // LoadData leaves reporting to its caller: the same short body that ReadStream answers
            // with message 600 comes out here as an exception.
            EXPECT_THROW(other.LoadData(&ar), stg::CArchiveException) << c.keep;
        }
    }
    // A claimed size of 4 GB in a short stream is refused after reading only what is there.
    WMF_IMAGE huge(3);
    stg::MemoryStream stream(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3});
    huge.ReadStream(&stream);
    EXPECT_FALSE(huge.IsLoaded());
    EXPECT_EQ(huge.GetSize(), 0u);
}

// Positive extents are hundredths of a millimetre, so 2540 is one inch: 96 pixels at 96 dpi, 300
// at 300 dpi. Negative isotropic extents give only a ratio, and the longer side becomes four
// inches: -200 by -100 yields 384 by 192. MM_TEXT extents are taken as pixels. If either side is
// zero, or comes out as zero, the result is the four-inch square.
TEST(MetafileImage, PasteExtentFollowsTheMapModeAndExtents)
{
    struct Case {
        int32_t mm, x, y, dpi;
        RECT extent;
    } cases[] = {
        {MM_ANISOTROPIC, 2540, 1270, 96, {0, 0, 96, 48}},
        {MM_ISOTROPIC, -200, -100, 96, {0, 0, 384, 192}},
        {MM_ISOTROPIC, -100, -200, 96, {0, 0, 192, 384}},
        {MM_ISOTROPIC, -100, -100, 96, {0, 0, 384, 384}},
        {MM_ISOTROPIC, 2540, 5080, 96, {0, 0, 96, 192}},  // no negative extent: hundredths of a mm
        {MM_ANISOTROPIC, 0, 0, 96, {0, 0, 384, 384}},
        {MM_ANISOTROPIC, 2540, 0, 96, {0, 0, 384, 384}},
        {MM_ANISOTROPIC, 2540, 1270, 300, {0, 0, 300, 150}},
        {MM_ANISOTROPIC, 1, 1, 96, {0, 0, 384, 384}},     // rounds to nothing: four inches
        {MM_TEXT, 120, 80, 96, {0, 0, 120, 80}},
        {MM_TWIPS, 0, 7, 96, {0, 0, 384, 384}},
        {MM_ISOTROPIC, -7, 0, 96, {0, 0, 384, 384}},
        {MM_ISOTROPIC, INT32_MIN, -1, 96, {0, 0, 384, 384}},  // rounds to nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(WMF_IMAGE::PasteExtent(c.mm, c.x, c.y, c.dpi, c.dpi), c.extent)
            << c.mm << " " << c.x << " x " << c.y << " at " << c.dpi;
}

TEST(MetafileImage, ClipboardCopyAndPaste)
{
    RecordingUi ui;
    TempDir dir;
    ASSERT_TRUE(RedWindow().WritePlaceableFile(dir.File("a.wmf"), RECT{0, 0, 1000, 500}));
    WMF_IMAGE image(1);
    ASSERT_TRUE(image.LoadFromFile(dir.File("a.wmf")));
    TestCanvas canvas(10, 10);
    RECT extent{};
    // A null data object means the clipboard: the answer is false here and turns true after the
    // copy below.
    EXPECT_FALSE(WMF_IMAGE::OffersMetafile(nullptr));
    WMF_IMAGE nothing(4);
    EXPECT_FALSE(nothing.PasteFromClipboard(&canvas.Device(), &extent, nullptr));

    ASSERT_TRUE(image.CopyToClipboard(nullptr, nullptr));
    EXPECT_EQ(ui.clipboardSets, 1);
    EXPECT_TRUE(WMF_IMAGE::OffersMetafile(nullptr));
    ASSERT_TRUE(ui.clipboard);
    const QByteArray picture = ui.clipboard->data(WMF_IMAGE::kMimeType);
    EXPECT_EQ(picture, WMF_IMAGE::EncodePicture(MM_ANISOTROPIC, 0, 0, *image.GetHandle()));  // no suggested size

    WMF_IMAGE pasted(2);
    ASSERT_TRUE(pasted.PasteFromClipboard(&canvas.Device(), &extent, nullptr));
    // The copy carried extents of 0 by 0, so pasting falls back to four inches each way, 4 * 96 =
    // 384 pixels.
    EXPECT_EQ(extent, (RECT{0, 0, 384, 384}));
    EXPECT_EQ(*pasted.GetHandle(), *image.GetHandle());

    // A picture another program put there, with a size.
    ui.clipboard = std::make_unique<QMimeData>();
    ui.clipboard->setData(WMF_IMAGE::kMimeType,
                          WMF_IMAGE::EncodePicture(MM_ANISOTROPIC, 5080, 2540, *image.GetHandle()));
    WMF_IMAGE other(5);
    ASSERT_TRUE(other.PasteFromClipboard(&canvas.Device(), &extent, nullptr));
    // 5080 hundredths of a millimetre are two inches and 2540 are one, hence 192 by 96.
    EXPECT_EQ(extent, (RECT{0, 0, 192, 96}));

    // From a data object, with a size, whatever the clipboard holds.
    QMimeData data;
    data.setData(WMF_IMAGE::kMimeType, WMF_IMAGE::EncodePicture(MM_ANISOTROPIC, 2540, 1270, *image.GetHandle()));
    WMF_IMAGE sized(3);
    ASSERT_TRUE(sized.PasteFromClipboard(&canvas.Device(), &extent, &data));
    // The clipboard still offers the 192 by 96 picture, so this smaller extent shows that the data
    // object passed in takes precedence.
    EXPECT_EQ(extent, (RECT{0, 0, 96, 48}));

    // Nothing that is a metafile.
    QMimeData none;
    none.setText("text");
    EXPECT_FALSE(WMF_IMAGE::OffersMetafile(&none));
    EXPECT_FALSE(sized.PasteFromClipboard(&canvas.Device(), &extent, &none));
    QMimeData garbage;
    // The length is given because the literal contains zero bytes, where a plain C string would
    // end: 12 bytes and then 24 characters of text make 36.
    garbage.setData(WMF_IMAGE::kMimeType, QByteArray("\x08\0\0\0\0\0\0\0\0\0\0\0junk that is no metafile", 36));
    EXPECT_FALSE(sized.PasteFromClipboard(&canvas.Device(), &extent, &garbage));
    QMimeData tiny;
    tiny.setData(WMF_IMAGE::kMimeType, QByteArray("\x08\0\0", 3));
    EXPECT_FALSE(sized.PasteFromClipboard(&canvas.Device(), &extent, &tiny));

    // Services without a clipboard: the copy fails.
    ui.hasClipboard = false;
    EXPECT_FALSE(image.CopyToClipboard(nullptr, nullptr));
}

// An image whose data was dropped is read back from the stream named after its number, here "17",
// before it is copied. The bits must therefore be saved under that name first.
TEST(MetafileImage, CopyReadsDroppedDataFromTheStorage)
{
    RecordingUi ui;
    auto storage = stg::Storage::Create("", stg::STGM_READWRITE | stg::STGM_SHARE_EXCLUSIVE);
    ASSERT_TRUE(storage);
    WMF_IMAGE image(17);
    image.SetHandle(std::make_unique<ImageBlock>(RedWindow().Bits()));
    {
        auto stream = storage->CreateStream("17", stg::STGM_CREATE | stg::STGM_READWRITE | stg::STGM_SHARE_EXCLUSIVE);
        ASSERT_TRUE(stream);
        stg::CArchive ar(*stream, stg::CArchive::store);
        image.SaveData(&ar);
        ar.Close();
    }
    // This is a copy by value, since the block behind GetHandle is given up by DropData.
    const ImageBlock bits = *image.GetHandle();
    image.DropData();
    ASSERT_TRUE(image.CopyToClipboard(storage.get(), nullptr));
    // The copy leaves the reloaded data in the image.
    EXPECT_EQ(*image.GetHandle(), bits);
    ASSERT_TRUE(ui.clipboard);
    EXPECT_EQ(ui.clipboard->data(WMF_IMAGE::kMimeType), WMF_IMAGE::EncodePicture(MM_ANISOTROPIC, 0, 0, bits));
    WMF_IMAGE other(18);
    // The storage holds no stream for number 18, and the next call has no storage to look in.
    // Neither failure may touch the clipboard, so the count below stays at one.
    EXPECT_FALSE(other.CopyToClipboard(storage.get(), nullptr));
    EXPECT_FALSE(other.CopyToClipboard(nullptr, nullptr));
    EXPECT_EQ(ui.clipboardSets, 1);
}

TEST(MetafileImage, DrawingFillsTheRectangleExactly)
{
    WMF_IMAGE image(1);
    image.SetHandle(std::make_unique<ImageBlock>(RedWindow().Bits()));
    // At 96 dpi a pixel is 1440 / 96 = 15 twips. The first rectangle runs from 150 / 15 = 10 to
    // 1500 / 15 = 100 across and from 20 to 70 down; the last is one pixel wide and two high.
    struct Case {
        int32_t left, top, right, bottom;  // twips
        int32_t originX, originY;
        RECT pixels;
    } cases[] = {
        {150, 300, 1500, 1050, 0, 0, {10, 20, 100, 70}},
        {0, 0, 1800, 1500, 0, 0, {0, 0, 120, 100}},
        {1500, 1500, 1515, 1530, 0, 0, {100, 100, 101, 102}},
    };
    for (const Case& c : cases) {
        TestCanvas canvas(120, 110);
        image.Draw(&canvas.Dc(), c.left, c.top, c.right, c.bottom);
        EXPECT_EQ(canvas.InkBox(kRed), c.pixels) << c.left << "," << c.top;
        // The box alone would miss holes. Ink equal to the box's area means every pixel inside is
        // painted and none outside.
        EXPECT_EQ(canvas.InkCount(), (c.pixels.right - c.pixels.left) * (c.pixels.bottom - c.pixels.top));
        // The device's mapping is back as it was.
        EXPECT_EQ(canvas.Device().GetWindowExt(), (SIZE{1440, 1440}));
        EXPECT_EQ(canvas.Device().GetViewportExt(), (SIZE{96, 96}));
        EXPECT_EQ(canvas.Device().GetMapMode(), MM_ANISOTROPIC);
    }
    // An empty or reversed rectangle draws nothing or a mirror, never outside the box.
    TestCanvas empty(50, 50);
    image.Draw(&empty.Dc(), 300, 300, 300, 600);
    EXPECT_EQ(empty.InkCount(), 0);
    TestCanvas reversed(50, 50);
    image.Draw(&reversed.Dc(), 600, 600, 150, 150);
    // The corners are swapped, yet the ink covers the same 10 to 40 pixels. The picture is one
    // solid colour, so only the position is checked, not the mirroring.
    EXPECT_EQ(reversed.InkBox(kRed), (RECT{10, 10, 40, 40}));
    TestCanvas far(50, 50);
    // The width here is 2^32 - 1, more than int32_t can hold. Nothing is compared afterwards; the
    // call only has to return.
    image.Draw(&far.Dc(), INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
}

TEST(MetafileImage, PicturesOfEmbeddedObjectsDrawThroughABitmap)
{
    WMF_IMAGE image(1);
    image.SetHandle(std::make_unique<ImageBlock>(RedWindow().Bits()));
    TestCanvas canvas(120, 110);
    VIEWDC& vdc = canvas.Dc();
    vdc.SetKind(kDcPicture);
    vdc.SetItemExtents(1440, 1440, 96, 96);
    image.Draw(&vdc, 150, 300, 1500, 1050);
    // The pixels match those of the direct drawing above, so the detour through a bitmap must not
    // shift or resize the picture.
    EXPECT_EQ(canvas.InkBox(kRed), (RECT{10, 20, 100, 70}));
    // The pixel just left of the rectangle stays white, so the bitmap does not spill over its
    // edge.
    EXPECT_EQ(canvas.Pixel(9, 20), kWhite);

    // Extents that make no bitmap: the placeholder text instead.
    vdc.SetItemExtents(0, 1440, 96, 96);
    TestCanvas second(200, 60);
    second.Dc().SetKind(kDcPicture);
    image.Draw(&second.Dc(), 150, 150, 1500, 750);
    EXPECT_EQ(second.InkCount() > 0, HasPlaceholderText());
    EXPECT_EQ(second.InkBox(kRed), RECT{});
}

// Three kinds of bad data take the same path: no data at all, three bytes that are too short for a
// header, and forty bytes that are long enough but hold no valid one.
TEST(MetafileImage, UnplayableDataShowsThePlaceholderText)
{
    for (int variant = 0; variant < 3; ++variant) {
        WMF_IMAGE image(1);
        if (variant == 1)
            image.SetHandle(std::make_unique<ImageBlock>(Bytes{1, 2, 3}));
        if (variant == 2)
            image.SetHandle(std::make_unique<ImageBlock>(Bytes(40, 0xFF)));
        TestCanvas canvas(200, 60);
        // The top edge is 150 / 15 = 10 pixels down, which is why rows 0 to 9 must stay white
        // below.
        image.Draw(&canvas.Dc(), 150, 150, 3000, 900);
        // Comparing two truth values covers both setups: with string 601 there must be ink,
        // without it there must be none.
        EXPECT_EQ(canvas.InkCount() > 0, HasPlaceholderText()) << variant;
        EXPECT_EQ(canvas.InkBox(kRed), RECT{}) << variant;
        // The text starts at the rectangle's top-left corner.
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 200; ++x)
                ASSERT_EQ(canvas.Pixel(x, y), kWhite) << variant;
    }
}

TEST(MetafileImage, PreviewContextsMapThroughTheirDevice)
{
    WMF_IMAGE image(1);
    image.SetHandle(std::make_unique<ImageBlock>(RedWindow().Bits()));
    TestCanvas canvas(120, 110);
    VIEWDC& vdc = canvas.Dc();
    vdc.SetKind(kDcPreview);
    // The recorded mapping says nothing; the device's own mapping is used.
    CDC* device = vdc.GetDC();
    // With no device attached, the extents set next are recorded in the context and leave the
    // device's mapping alone. The device is attached again before drawing, so the two mappings now
    // disagree.
    vdc.SetDC(nullptr);  // recorded only
    vdc.SetWindowExt(1, 1);
    vdc.SetViewportExt(1, 1);
    vdc.SetDC(device);
    image.Draw(&vdc, 150, 300, 1500, 1050);
    // Had the recorded one-to-one mapping been used, the left edge would fall at pixel 150,
    // outside the 120-pixel canvas. Ink at 10 proves that the device's mapping was taken.
    EXPECT_EQ(canvas.InkBox(kRed), (RECT{10, 20, 100, 70}));
}
