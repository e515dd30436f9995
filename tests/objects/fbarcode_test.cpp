/*
 * Exercises a barcode object and a field carrying a barcode type: drawing, saving, cloning, hit
 * testing and minimum size. The helpers build a record by hand as a byte string, nesting a type
 * group inside a complete object record that ends in 0xFF. Tests read that string into a fresh
 * object, check what it holds, then save it and compare bytes, so a change in field order or width
 * shows as a mismatch. Attributes must be created before a barcode has a type to read into, draw
 * or configure.
 */
#include "objects/fbarcode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/border.h"
#include "document/core/recordarchive.h"
#include "document/fobjlist.h"
#include "document/shade.h"
#include "document/shadow.h"
#include "fields/bcdatatype.h"
#include "objects/ffield.h"
#include "support/recordbytes.h"
#include "support/testcanvas.h"

namespace {

// Packs each setting as a 16-bit word in the order given. The callers pass nine, in the member
// order of BC_DATATYPE::Settings, so reordering either side breaks the round trip.
std::string Settings(std::initializer_list<int> words)
{
    std::string payload;
    for (int w : words)
        payload += Le16(w);
    return Leaf(0x81, payload);
}

// Both colours take 32 bits and the pattern 16, followed by a zero word; the group opens with 2
// and closes with 0xFF.
std::string ShadeGroup(uint32_t fore, uint32_t back, int pattern)
{
    return Bytes({2}) + Leaf(0x82, Le32(int32_t(fore)) + Le32(int32_t(back)) + Le16(pattern) + Le16(0)) + Bytes({0xFF});
}

std::string FormatGroup(uint8_t bold, uint32_t color, uint16_t size)
{
    return Bytes({4}) + Leaf(0x81, Bytes({bold, 0, 0, 0}) + Le32(int32_t(color)) + Le16(0) + Le16(size)) +
           Bytes({0xFF});
}

// Two groups are opened here, 0x31 and 4 inside it, hence the two closing 0xFF bytes. Each string
// carries its length as a 16-bit prefix: "CODE" becomes the word 4 and then its four characters.
std::string TypeGroup(std::initializer_list<int> words, const std::string& value, const std::string& fallback)
{
    return Bytes({0x31, 4}) + Settings(words) + Leaf(0x82, Le16(int(value.size())) + value) +
           Leaf(0x83, Le16(int(fallback.size())) + fallback) + Bytes({0xFF, 0xFF});
}

// The groups stand in the order in which the object saves them, since tests compare this string
// with saved output directly. The page is always 2 here, which the clone test relies on.
std::string Record(const std::string& type)
{
    return Bytes({16}) + BaseGroup(2, RECT{1440, 1440, 5760, 2880}) + ShadeGroup(0x0000FF, 0xFFFFFF, 3) + type +
           FormatGroup(1, 0x00FF00, 200) + Bytes({0xFF});
}

// Uses EXPECT_TRUE because the ASSERT macros return without a value and cannot be used in a
// function that returns one.
std::unique_ptr<FBARCODE> NewBarcode()
{
    auto b = std::make_unique<FBARCODE>();
    EXPECT_TRUE(b->CreateAttributes());
    return b;
}

}  // namespace

TEST(Barcode, ANewObjectShowsTheSampleOfSymbology8)
{
    auto b = NewBarcode();
    ASSERT_TRUE(b->Barcode());
    EXPECT_EQ(b->Barcode()->GetSettings().symbology, 8);
    EXPECT_EQ(b->Barcode()->DefaultText(), "01234567");
    EXPECT_EQ(b->GetTypeTag(), objtag::Barcode);
    BORDER border;
    SHADOW shadow;
    EXPECT_FALSE(b->GetBorder(border));
    EXPECT_FALSE(b->GetShadow(shadow));
    SIZE min;
    b->GetMinTrackSize(&min);
    EXPECT_EQ(min, (SIZE{90, 90}));

    b->SetRect(Tw(10), Tw(10), Tw(310), Tw(110));
    TestCanvas canvas(400, 200);
    b->Draw(&canvas.Dc());
    EXPECT_GT(canvas.InkCount(), 0);
    EXPECT_TRUE(canvas.InkWithin(RECT{10, 10, 310, 110}));
    // It draws its default text: the value follows it.
    EXPECT_EQ(b->Barcode()->Value(), "01234567");

    // The factory returns a base pointer, so the cast is what proves which class it made.
    std::unique_ptr<FORMOBJ> made(StandardObjectFactory().Create(objtag::Barcode));
    EXPECT_TRUE(dynamic_cast<FBARCODE*>(made.get()));
}

TEST(Barcode, RecordRoundTripsByteForByte)
{
    const std::string bytes = Record(TypeGroup({4, 1, 1, 1, 900, 0, 2, 1, 0}, "", "400638133393"));
    auto b = NewBarcode();
    Read(bytes, *b);
    EXPECT_EQ(b->GetPage(), 2);
    const BC_DATATYPE* type = b->Barcode();
    ASSERT_TRUE(type);
    EXPECT_EQ(type->GetSettings(), (BC_DATATYPE::Settings{4, 1, 1, 1, 900, 0, 2, 1, 0}));
    EXPECT_EQ(type->DefaultText(), "400638133393");
    FCHARFMT format;
    b->GetCharFormat(format);
    EXPECT_EQ(format.bold, 1);
    EXPECT_EQ(format.color, 0x00FF00u);
    EXPECT_EQ(format.size, 200);
    BASICSHADE shade;
    EXPECT_TRUE(b->GetShade(shade));
    EXPECT_EQ(Save(*b), bytes);

    // Reading back the object's own output checks that a second load and save changes nothing
    // further.
    auto again = NewBarcode();
    Read(Save(*b), *again);
    EXPECT_EQ(Save(*again), bytes);
}

TEST(Barcode, ABorderGroupAndUnknownRecordsArePassedOver)
{
    const std::string type = TypeGroup({8, 1, 0, 0, 0, 0, 0, 0, 0}, "", "CODE");
    BORDER border;
    const std::string borderGroup = Write([&](RECORDARCHIVE& ra) { border.Save(ra, 3); });
    const std::string expected = Record(type);
    std::string withExtras = expected;
    // The offset size() - 1 is that of the record's closing 0xFF, so the border, the unknown leaf
    // and the empty unknown group land inside the record, after its last known group. Saving drops
    // all three.
    withExtras.insert(withExtras.size() - 1, borderGroup + Leaf(0x9A, "later") + Bytes({0x40, 0xFF}));
    auto b = NewBarcode();
    Read(withExtras, *b);
    BORDER out;
    EXPECT_FALSE(b->GetBorder(out));
    EXPECT_EQ(b->Barcode()->DefaultText(), "CODE");
    EXPECT_EQ(Save(*b), expected);
}

TEST(Barcode, CloneKeepsFillFormatAndSettingsOnPage0WithoutAName)
{
    auto b = NewBarcode();
    Read(Record(TypeGroup({0, 0, 0, 0, 0, 1, 0, 0, 0}, "", "CODE-39")), *b);
    ASSERT_TRUE(b->Rename("Parcel", false));
    std::unique_ptr<FORMOBJ> copy(b->Clone());
    auto* c = dynamic_cast<FBARCODE*>(copy.get());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->GetPage(), 0);
    std::string name;
    c->GetName(name);
    EXPECT_EQ(name, "");
    RECT r;
    c->GetRect(&r);
    EXPECT_EQ(r, (RECT{1440, 1440, 5760, 2880}));
    EXPECT_EQ(c->Barcode()->GetSettings(), b->Barcode()->GetSettings());
    EXPECT_EQ(c->Barcode()->DefaultText(), "CODE-39");
    // A clone starts on page 0 and without a name. With those two put back, its bytes must equal
    // the source's, so anything else the copy lost would show up here.
    c->SetPage(2);
    ASSERT_TRUE(c->Rename("Parcel", false));
    EXPECT_EQ(Save(*c), Save(*b));

    BC_DATATYPE settings;
    EXPECT_TRUE(b->GetBarcodeSettings(settings));
    EXPECT_EQ(settings.DefaultText(), "CODE-39");
    // Without CreateAttributes there is no barcode type, so asking for the settings reports false.
    FBARCODE bare;
    EXPECT_FALSE(bare.GetBarcodeSettings(settings));
    bare.SetBarcodeSettings(&settings);  // no type to copy into: nothing happens
}

TEST(Barcode, AFixedSizeMovesButDoesNotResize)
{
    TestCanvas canvas(400, 300);
    auto b = NewBarcode();
    b->SetRect(Tw(20), Tw(20), Tw(200), Tw(120));
    b->SetSelected(1);
    // Without a fixed size the handle just outside the corner resizes.
    const int32_t corner = Tw(20) - 30;
    const int handle = b->HitTestHandles(&canvas.Dc(), corner, corner);
    EXPECT_TRUE(handle >= 0 && handle < 8) << handle;

    BC_DATATYPE fixed;
    BC_DATATYPE::Settings s;
    s.symbology = 4;
    s.fixedSize = 1;
    fixed.SetSettings(s);
    b->SetBarcodeSettings(&fixed);
    // The same point that gave a resize handle, 0 to 7, now misses. The corner itself and a point
    // inside answer 8, the code for the body, so the object can still be dragged.
    EXPECT_EQ(b->HitTestHandles(&canvas.Dc(), corner, corner), -1);
    EXPECT_EQ(b->HitTestHandles(&canvas.Dc(), Tw(20), Tw(20)), 8);
    EXPECT_EQ(b->HitTestHandles(&canvas.Dc(), Tw(100), Tw(60)), 8);
    EXPECT_EQ(b->HitTestHandles(&canvas.Dc(), Tw(300), Tw(250)), -1);
}

TEST(Barcode, AFieldOfFixedSizeAnswersItsSymbologysSize)
{
    FFIELD field;
    ASSERT_TRUE(field.CreateAttributes());
    // The pointer is used again after the field receives it: the later SetSettings call must
    // change the size the field answers, so the field has to keep this very object and not a copy.
    auto* type = new BC_DATATYPE();
    field.SetDataType(type);
    SIZE min;
    field.GetMinTrackSize(&min);
    EXPECT_EQ(min, (SIZE{90, 90}));
    BC_DATATYPE::Settings s;
    s.symbology = 4;
    s.rotation = 900;
    s.fixedSize = 1;
    type->SetSettings(s);
    field.GetMinTrackSize(&min);
    EXPECT_EQ(min, (SIZE{1470, 2114}));
    SIZE least;
    // Passing a null context shows that a fixed size is worked out from the settings alone, and it
    // agrees with the tracking size.
    field.GetMinimumSize(&least, nullptr);
    EXPECT_EQ(least, (SIZE{1470, 2114}));
    BORDER border;
    EXPECT_FALSE(field.GetBorder(border));
}
