/*
 * Draws a symbol for each entry of the symbology table and has the external zbarimg program read
 * it back, then checks refusals, rotation and colours. Request fills in the two fields a symbol
 * needs and the tests change the rest; Check runs the maker and the checker side by side. Decode
 * passes the image through a file in a temporary directory, so the reading test needs zbarimg on
 * the search path.
 */
#include "platform/barcode/barcodesymbol.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QString>
#include <cstdio>
#include <map>
#include <string>

#include "platform/barcode/symbologytable.h"
#include "platform/drawing/cdc.h"
#include "support/tempdir.h"

namespace {

using barcode::BarcodeRequest;
using barcode::BarcodeResult;

BarcodeRequest Request(int32_t symbology, const std::string& data)
{
    BarcodeRequest r;
    r.symbology = symbology;
    r.data = data;
    return r;
}

// Holds two rules for each request passed in: a symbol comes back exactly when the error is
// kAccepted, and CheckBarcode gives the same error and number as making the symbol.
BarcodeResult Check(const BarcodeRequest& r)
{
    BarcodeResult result;
    const bool made = barcode::MakeBarcodeSymbol(r, result) != nullptr;
    EXPECT_EQ(made, result.error == barcode::kAccepted);
    // Checking alone answers the same.
    const BarcodeResult checked = barcode::CheckBarcode(r);
    EXPECT_EQ(checked.error, result.error);
    EXPECT_EQ(checked.number, result.number);
    return result;
}

// What zbarimg reads from the picture, one symbol a line.
std::string Decode(const QImage& image, const TempDir& dir)
{
    // The same name is used for each symbol, so the picture before is overwritten and one
    // directory serves the whole table.
    const std::string path = dir.File("symbol.png");
    if (!image.save(QString::fromStdString(path), "PNG"))
        return "<not saved>";
    QProcess zbar;
    zbar.start("zbarimg", {"--quiet", "--raw", QString::fromStdString(path)});
    // Also false when the program could not be started. The text returned then holds no barcode
    // data, so the caller's search fails and prints it.
    if (!zbar.waitForFinished(20000))
        return "<zbarimg did not finish>";
    return zbar.readAllStandardOutput().toStdString();
}

}  // namespace

TEST(BarcodeSymbol, EverySymbologyOfTheTableDrawsWhatItsDataSays)
{
    struct Case {
        const char* data;
        bool checkAdded;  // fixed lengths: the encoder adds the check digit
        bool zbarReads;
        // UPC-E 0123456 stands for UPC-A 01234500006 with check digit 5, and zbar puts one more
        // zero in front: 0012345000065.
        const char* read = nullptr;  // what zbar reports when it is not the data itself
    };
    // zbar reads no Code 11, 2 of 5 other than interleaved, Telepen, PDF417, Data Matrix,
    // Aztec, POSTNET, Micro QR or MSI; it reports UPC-E as its UPC-A digits.
    const std::map<int32_t, Case> cases = {
        {0, {"CODE39-TEST", false, true}},     {1, {"CODE 39 X", false, true}},
        {2, {"12345678", false, true}},        {3, {"A40156B", false, true}},
        {4, {"4006381333931", false, true}},   {5, {"96385074", false, true}},
        {6, {"CODE93", false, true}},          {7, {"12-34", false, false}},
        {8, {"Code 128 value", false, true}},  {9, {"Set B 42", false, true}},
        {10, {"12345", false, false}},         {11, {"Telepen", false, false}},
        {12, {"PDF417 data", false, false}},    {13, {"QR data 13", false, true}},
        {14, {"Data Matrix", false, false}},   {15, {"Aztec", false, false}},
        {16, {"12345", false, false}},         {17, {"1234567", false, true}},
        {18, {"MICRO", false, false}},         {19, {"036000291452", false, true}},
        {20, {"0123456", true, true, "0012345000065"}},         {21, {"LOGMARS1", false, true}},
        {22, {"1234", false, false}},          {23, {"9780306406157", false, true}},
        {24, {"1234567890123", true, true}},
    };
    TempDir dir;
    for (const barcode::SymbologyEntry& entry : barcode::Symbologies()) {
        SCOPED_TRACE(entry.name);
        const auto found = cases.find(entry.number);
        // Stops the test when a symbology is added to the table without a case here, before the
        // end iterator is used.
        ASSERT_NE(found, cases.end()) << "every symbology has a case";
        const Case& c = found->second;
        BarcodeRequest request = Request(entry.number, c.data);
        request.checkAdded = c.checkAdded;
        BarcodeResult result;
        auto symbol = barcode::MakeBarcodeSymbol(request, result);
        ASSERT_TRUE(symbol) << "error " << result.error;
        // Print resolution, three pixels to a module (four for matrix codes), and a margin.
        const int module = entry.matrix ? 4 : 3, margin = 60;
        // Whole pixels to a module keep the bar edges on pixel borders. The margin of 60 pixels is
        // the quiet zone, 20 modules wide at three pixels and 15 at four.
        const int w = int(symbol->Width() * module), h = int(symbol->Height() * module);
        QImage image(w + 2 * margin, h + 2 * margin, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The context ends with this block, before the image is saved for zbarimg.
            CDC dc(&image, 300, 300);
            LOGFONT font;
            font.SetFaceName("Arial");
            symbol->Draw(dc, RECT{margin, margin, margin + w, margin + h}, font);
        }
        if (!c.zbarReads) {
            std::printf("[ skipped  ] %s: zbar cannot read this symbology\n", entry.name);
            continue;
        }
        const std::string read = Decode(image, dir);
        // A search rather than a comparison, since zbar ends its output with a newline and may
        // report an added check digit after the data.
        EXPECT_NE(read.find(c.read ? c.read : c.data), std::string::npos) << "zbar read: " << read;
    }
}

TEST(BarcodeSymbol, RefusalsGiveTheirCodes)
{
    struct Case {
        int32_t symbology;
        std::string data;
        bool checkAdded;
        int32_t rotation;
        int32_t error;
        int32_t number;
    };
    // The number is the place of the refused character counted from one: the x in 40063813x393 is
    // the ninth. The check digit of 400638133393 comes from 20 + 3 * 23 = 89, which needs 1 to
    // reach 90, so a final 2 is refused. With checkAdded the encoder wants twelve digits, and both
    // eleven and thirteen are a bad length.
    const Case cases[] = {
        {8, "ANY TEXT", false, 0, barcode::kAccepted, 0},
        {4, "400638133393", true, 0, barcode::kAccepted, 0},    // the check digit is added
        {4, "4006381333931", false, 0, barcode::kAccepted, 0},  // and given
        {4, "4006381333932", false, 0, barcode::kBadCheck, 0},
        {4, "40063813339", true, 0, barcode::kBadLength, 0},
        {4, "4006381333931", true, 0, barcode::kBadLength, 0},
        {4, "40063813x393", true, 0, barcode::kBadCharacter, 9},
        {0, "lower", false, 0, barcode::kBadCharacter, 1},
        {2, "12a4", false, 0, barcode::kBadCharacter, 3},
        {3, "1A2", false, 0, barcode::kBadCharacter, 2},  // start and stop letters only at the ends
        {8, "", false, 0, barcode::kBadLength, 0},
        {8, std::string(47, 'x'), false, 0, barcode::kAccepted, 0},
        {8, std::string(48, 'x'), false, 0, barcode::kBadLength, 0},
        {25, "1", false, 0, barcode::kBadSettings, 0},
        {-1, "1", false, 0, barcode::kBadSettings, 0},
        {8, "1", false, 3, barcode::kBadSettings, 0},
        {8, "1", false, -2, barcode::kBadSettings, 0},
        {8, "1", false, 2, barcode::kAccepted, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.symbology) + " " + c.data);
        BarcodeRequest r = Request(c.symbology, c.data);
        r.checkAdded = c.checkAdded;
        r.rotationCode = c.rotation;
        const BarcodeResult result = Check(r);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.number, c.number);
    }
}

TEST(BarcodeSymbol, RotationTurnsTheSymbolAndColoursAreTheRequests)
{
    BarcodeRequest r = Request(8, "ROTATE");
    // With no text the symbol consists of bars and background, which the exact pixel count at the
    // end relies on.
    r.showText = false;
    BarcodeResult result;
    auto upright = barcode::MakeBarcodeSymbol(r, result);
    ASSERT_TRUE(upright);
    // Both codes are quarter turns, so the upright width and height change places.
    for (int32_t code : {1, 2}) {
        r.rotationCode = code;
        auto turned = barcode::MakeBarcodeSymbol(r, result);
        ASSERT_TRUE(turned);
        EXPECT_FLOAT_EQ(turned->Width(), upright->Height());
        EXPECT_FLOAT_EQ(turned->Height(), upright->Width());
    }

    r.rotationCode = 0;
    // Request colours hold red in the low byte, while the image's pixels hold it in the high one.
    // That is why 0x000000FF is looked for as 0xFF0000 below.
    r.barColour = 0x000000FF;   // red
    r.backColour = 0x0000FF00;  // green
    QImage image(300, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        CDC dc(&image);
        EXPECT_TRUE(barcode::DrawBarcode(dc, RECT{10, 10, 290, 90}, LOGFONT{}, r));
        // The strip for the refused symbol crosses the white border above the first one, so a
        // background painted there would lower the white count of 30000 - 22400 = 7600.
        r.symbology = 99;
        EXPECT_FALSE(barcode::DrawBarcode(dc, RECT{0, 0, 300, 5}, LOGFONT{}, r));
    }
    int red = 0, green = 0, white = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y) & 0xFFFFFF;
            red += p == 0xFF0000;
            green += p == 0x00FF00;
            white += p == 0xFFFFFF;
        }
    EXPECT_GT(red, 0);
    EXPECT_GT(green, 0);
    // The three counts together cover the whole image, which leaves no room for a blended edge
    // pixel.
    EXPECT_EQ(red + green + white, image.width() * image.height());
    EXPECT_EQ(white, 300 * 100 - 280 * 80) << "a refused symbol draws nothing, not even its background";
}
