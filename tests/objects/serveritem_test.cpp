/*
 * Checks a SERVERITEM against the FDOCUMENT it is built on: the extent it reports, the picture it
 * draws and the bytes it stores. Box makes the form's content, Played turns the recorded picture
 * into pixels, and InkBox measures where those differ from white. The document is declared before
 * the item in each test, so it outlives the item that was given its address.
 */
#include "objects/serveritem.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <climits>

#include "document/fdocument.h"
#include "objects/fbox.h"
#include "platform/ole/olestreams.h"
#include "platform/storage/bytearchive.h"
#include "platform/storage/bytestream.h"
#include "support/recordingui.h"
#include "support/tempdir.h"

namespace {

// Handed out as a bare pointer, which the tests put straight into the document's object list. The
// check is EXPECT because ASSERT cannot be used in a function that returns a value.
FBOX* Box(uint16_t page, const RECT& r)
{
    auto* box = new FBOX();
    EXPECT_TRUE(box->CreateAttributes());
    box->SetRect(r.left, r.top, r.right, r.bottom);
    box->SetPage(page);
    return box;
}

// The picture played onto a white image of the page at 96 dpi.
QImage Played(const QPicture& picture, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawPicture(0, 0, picture);
    painter.end();
    return image;
}

// Grows an empty rectangle by one pixel at a time, so a wholly white image gives an empty result.
QRect InkBox(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                box |= QRect(x, y, 1, 1);
    return box;
}

}  // namespace

TEST(ServerItem, ExtentTable)
{
    struct Case {
        const char* what;
        SIZE page;
        uint32_t aspect;
        bool ok;
        SIZE extent;
    };
    // Pages are in twips and extents in hundredths of a millimetre: 12240 / 1440 is 8.5 inches,
    // times 2540 is 21590.
    const Case cases[] = {
        {"letter", {12240, 15840}, ole::DVASPECT_CONTENT, true, {21590, 27940}},
        {"icon aspect", {12240, 15840}, ole::DVASPECT_ICON, false, {-7, -7}},
        {"zero page", {0, 100}, ole::DVASPECT_CONTENT, false, {-7, -7}},
        {"negative page", {-1440, 1440}, ole::DVASPECT_CONTENT, false, {-7, -7}},
        {"too large to convert", {INT32_MAX, 1440}, ole::DVASPECT_CONTENT, false, {-7, -7}},
    };
    for (const Case& c : cases) {
        FDOCUMENT doc;
        doc.SetPageSize(c.page.cx, c.page.cy);
        SERVERITEM item(&doc);
        EXPECT_TRUE(item.IsAutoDelete());
        // The odd start value shows that a refused call leaves the size untouched.
        SIZE size{-7, -7};
        EXPECT_EQ(item.OnGetExtent(c.aspect, &size), c.ok) << c.what;
        EXPECT_EQ(size, c.extent) << c.what;
    }
}

TEST(ServerItem, DrawsPageOneOnlyInPlace)
{
    RecordingUi ui;
    {
        FDOCUMENT doc;
        doc.SetPageSize(12240, 15840);
        doc.GetMainObjects().AddTail(Box(2, {1440, 1440, 2880, 2880}));
        SERVERITEM item(&doc);
        QPicture picture;
        item.DrawPicture(&picture);
        EXPECT_TRUE(InkBox(Played(picture, 816, 1056)).isEmpty());
    }
    FDOCUMENT doc;
    doc.SetPageSize(12240, 15840);
    doc.GetMainObjects().AddTail(Box(1, {1440, 1440, 2880, 2880}));
    SERVERITEM item(&doc);
    QPicture picture;
    EXPECT_TRUE(item.DrawPicture(&picture));
    const QRect box = InkBox(Played(picture, 816, 1056));
    // An inch in from the corner, an inch wide, at 96 dpi; the frame's pen may stand out a pixel.
    EXPECT_NEAR(box.left(), 96, 2);
    EXPECT_NEAR(box.top(), 96, 2);
    // QRect's right edge is the last pixel inside, so one is added to compare with the exclusive
    // edge, 2880 * 96 / 1440 = 192.
    EXPECT_NEAR(box.right() + 1, 192, 2);
    EXPECT_NEAR(box.bottom() + 1, 192, 2);
}

TEST(ServerItem, AnEmbeddedItemStoresTheFormALinkedOneNothing)
{
    RecordingUi ui;
    TempDir dir;
    FDOCUMENT doc;
    ASSERT_TRUE(doc.SaveFormStorage(dir.File("served.qvm")));  // the images need a file
    SERVERITEM embedded(&doc);
    stg::MemoryStream stream;
    {
        stg::CArchive ar(stream, stg::CArchive::store);
        embedded.Serialize(ar);
        // Closed before the bytes are looked at, so nothing is still waiting in the archive.
        ar.Close();
    }
    ASSERT_FALSE(stream.Bytes().empty());
    EXPECT_EQ(stream.Bytes()[0], 0x8A);  // the form's header leaf

    SERVERITEM linked(&doc);
    linked.SetLinkedItem(true);
    stg::MemoryStream none;
    {
        stg::CArchive ar(none, stg::CArchive::store);
        linked.Serialize(ar);
        ar.Close();
    }
    EXPECT_TRUE(none.Bytes().empty());
}
