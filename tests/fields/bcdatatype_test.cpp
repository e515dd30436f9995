/*
 * Checks the barcode field's data type from its settings and texts to the drawn symbol. Many tests
 * set up a BC_DATATYPE, by hand or through Make, and compare its answers with a table of cases.
 * The record tests put the expected bytes together with the small helpers, load them and compare
 * what is saved. The drawing tests look at the ink on a canvas, and one has the zbarimg program
 * decode a saved picture, so that program has to be installed. The sample text matters throughout,
 * as it stands in for an empty value in validation and drawing.
 */
#include "fields/bcdatatype.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <QProcess>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "document/core/enginestrings.h"
#include "fields/datatypes.h"
#include "platform/storage/bytestream.h"
#include "platform/strings/stringtable.h"
#include "support/recordbytes.h"
#include "support/tempdir.h"
#include "support/testcanvas.h"
#include "text/fonttable.h"

namespace {

using Settings = BC_DATATYPE::Settings;

std::unique_ptr<BC_DATATYPE> Make(uint16_t symbology, uint32_t flag3 = 0, uint16_t rotation = 0,
                                  uint32_t fixedSize = 0)
{
    auto t = std::make_unique<BC_DATATYPE>();
    Settings s;
    s.symbology = symbology;
    s.flag3 = flag3;
    s.rotation = rotation;
    s.fixedSize = fixedSize;
    t->SetSettings(s);
    return t;
}

// Leaf 0x81 holds the settings as 16-bit words in the order of the Settings members. A whole leaf
// has nine; passing fewer makes one the reader must refuse.
std::string SettingsLeaf(std::initializer_list<int> words)
{
    std::string payload;
    for (int w : words)
        payload += Le16(w);
    return Leaf(0x81, payload);
}

std::string Counted(const std::string& text)
{
    return Le16(int(text.size())) + text;
}

std::string Message(unsigned id)
{
    return EngineStrings().Load(id);
}

}  // namespace

TEST(BarcodeDataType, Identity)
{
    std::unique_ptr<DATATYPE> t(CreateDataType(typeid_::Barcode));
    ASSERT_TRUE(dynamic_cast<BC_DATATYPE*>(t.get()));
    EXPECT_EQ(t->GetTypeId(), 4);
    EXPECT_EQ(t->GetValueClass(), 2);
    EXPECT_TRUE(t->IsEmpty());
    EXPECT_TRUE(t->HasTextEntry());
    EXPECT_TRUE(t->SelectAllOnEdit());
    EXPECT_FALSE(t->AllowsFormatting());
    EXPECT_EQ(static_cast<BC_DATATYPE&>(*t).GetSettings(), Settings{});
    EXPECT_EQ(Settings{}.symbology, 8);
    EXPECT_EQ(Settings{}.flag1, 1u);
}

TEST(BarcodeDataType, RotationCodes)
{
    struct Case {
        int rotation;
        int32_t code;
    };
    // The angle is brought into one turn of 3600 and goes to the nearest quarter: 0, 900, 1800 and
    // 2700 give the codes 0, 1, -1 and 2, with a half-way angle such as 450 going up. So -460
    // becomes 3140, which is below 3150 and gives 2, and 32767 leaves 367, which gives 0.
    const Case cases[] = {{0, 0},      {440, 0},   {449, 0},   {450, 1},    {900, 1},   {1349, 1},
                          {1350, -1},  {1800, -1}, {2249, -1}, {2250, 2},   {2700, 2},  {3149, 2},
                          {3150, 0},   {3599, 0},  {3600, 0},  {4500, 1},   {-900, 2},  {-1800, -1},
                          {-2700, 1},  {-1, 0},    {-460, 2},  {32767, 0}, {-32768, 0}};
    // The angle is passed unsigned but has to be read as signed. -900 arrives as 64636; taken as
    // such it would leave 3436 and give 0 instead of 2.
    for (const Case& c : cases)
        EXPECT_EQ(BC_DATATYPE::RotationCode(uint16_t(int16_t(c.rotation))), c.code) << c.rotation;
}

TEST(BarcodeDataType, SampleTexts)
{
    struct Case {
        uint16_t symbology;
        uint32_t flag3;
        const char* sample;
    };
    const Case cases[] = {
        {8, 0, "01234567"},       {8, 1, "01234567"},      // variable length: eight digits
        {4, 0, "0123456789012"},  {4, 1, "012345678901"},  // EAN-13: 12 and one added, one less with flag 3
        {5, 0, "01234567"},       {5, 1, "0123456"},       // EAN-8
        {24, 0, "01234567890123"}, {99, 0, "01234567"},    // a number that names no symbology
    };
    for (const Case& c : cases) {
        auto t = Make(c.symbology, c.flag3);
        EXPECT_EQ(t->MakeSampleText(), c.sample) << c.symbology << " " << c.flag3;
        // The sample becomes the default without the check SetDefaultText makes. For EAN-8 the
        // sample 01234567 has a wrong check digit and would be refused there.
        t->SetSampleDefault();
        EXPECT_EQ(t->DefaultText(), c.sample);
    }
}

TEST(BarcodeDataType, FixedSizes)
{
    struct Case {
        uint16_t symbology;
        int rotation;
        uint32_t fixed;
        SIZE size;
    };
    // EAN-13 is 37.29 x 25.93 mm: 2114 x 1470 twips.
    const Case cases[] = {
        {4, 0, 0, {0, 0}},        {4, 0, 1, {2114, 1470}},  {4, 900, 1, {1470, 2114}},
        {4, 1800, 1, {2114, 1470}}, {4, -900, 1, {1470, 2114}}, {5, 0, 1, {1515, 1208}},
        {99, 0, 1, {0, 0}},
    };
    // A quarter turn swaps width and height and a half turn does not. An unknown symbology has no
    // fixed size even with the setting on.
    for (const Case& c : cases) {
        const auto t = Make(c.symbology, 0, uint16_t(int16_t(c.rotation)), c.fixed);
        EXPECT_EQ(t->IsFixedSize(), c.fixed != 0);
        // Filled with 7s, so that the cases expecting 0, 0 fail if GetFixedSize leaves the
        // argument alone.
        SIZE size{7, 7};
        t->GetFixedSize(&size);
        EXPECT_EQ(size, c.size) << c.symbology << " " << c.rotation;
    }
}

TEST(BarcodeDataType, ValidationMessages)
{
    struct Case {
        uint16_t symbology;
        uint32_t flag3;
        std::string text;
        bool ok;
        std::string error;
    };
    const std::string bad = Message(ids::BarcodeBadCharacter);
    const std::string length = Message(ids::BarcodeBadLength);
    const std::string refused = Message(ids::BarcodeRefused);
    // The position in the bad character message counts from 1: in 4006381x3393 the x is the
    // eighth. For 400638133393 the digits weighted 1, 3, 1, 3 and so on add up to 89, so the check
    // digit is 1 and a final 2 is refused. The EAN-13 sample sums to 98 and does end in 2; the
    // EAN-8 sample needs 5 but ends in 7.
    const Case cases[] = {
        {8, 0, "Any text", true, ""},
        {8, 0, "", true, ""},  // the sample is checked
        {8, 0, std::string(47, 'x'), true, ""},
        {8, 0, std::string(48, 'x'), false, length},  // refused, not cut to 47
        {4, 1, "400638133393", true, ""},
        {4, 0, "4006381333931", true, ""},
        {4, 1, "40063813339", false, length},
        {4, 1, "4006381x3393", false, bad + "8."},
        {0, 0, "ab", false, bad + "1."},
        {4, 0, "4006381333932", false, refused},  // a wrong check digit
        {4, 0, "", true, ""},                     // its sample happens to carry the right one
        {5, 0, "", false, refused},               // this one's does not
        {99, 0, "1", false, refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.symbology) + " " + c.text);
        auto t = Make(c.symbology, c.flag3);
        std::string error = "unchanged";
        EXPECT_EQ(t->ValidateText(c.text, error, true), c.ok);
        EXPECT_EQ(error, c.ok ? "unchanged" : c.error);
        // The default takes only what passes.
        EXPECT_EQ(t->SetDefaultText(c.text, error, 0), c.ok);
        EXPECT_EQ(t->DefaultText(), c.ok ? c.text : "");
    }
}

TEST(BarcodeDataType, PropertiesRecordRoundTripsByteForByte)
{
    // The type id opens the group, then come the settings, the value and the default text as
    // leaves, and 0xFF closes it.
    const std::string bytes = Bytes({4}) + SettingsLeaf({4, 1, 1, 0, 900, 1, 3, 1, 1}) +
                              Leaf(0x82, Counted("4006381333931")) + Leaf(0x83, Counted("012345678901")) +
                              Bytes({0xFF});
    BC_DATATYPE t;
    bool ok = false;
    // ReadGroup returns what follows the group, so getting the Z shows that loading stopped right
    // after the closing byte.
    EXPECT_EQ(ReadGroup(bytes + "Z", [&](RECORDARCHIVE& ra) { ok = t.LoadProperties(ra); }), 'Z');
    EXPECT_TRUE(ok);
    EXPECT_EQ(t.GetSettings(), (Settings{4, 1, 1, 0, 900, 1, 3, 1, 1}));
    EXPECT_EQ(t.Value(), "4006381333931");
    EXPECT_EQ(t.DefaultText(), "012345678901");
    EXPECT_EQ(Write([&](RECORDARCHIVE& ra) { t.SaveProperties(ra); }), bytes);

    std::unique_ptr<DATATYPE> copy(t.Clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(Write([&](RECORDARCHIVE& ra) { copy->SaveProperties(ra); }), bytes);

    // A new type writes its defaults and empty texts.
    BC_DATATYPE fresh;
    EXPECT_EQ(Write([&](RECORDARCHIVE& ra) { fresh.SaveProperties(ra); }),
              Bytes({4}) + SettingsLeaf({8, 1, 0, 0, 0, 0, 0, 0, 0}) + Leaf(0x82, Le16(0)) + Leaf(0x83, Le16(0)) +
                  Bytes({0xFF}));
}

TEST(BarcodeDataType, PropertiesReaderTakesFlagsAsOneOnlyWhenOneAndSkipsTheUnknown)
{
    // The words 2, 0xFFFF and 3 in flag places are read as 0, while rotation 10 and option 7 are
    // plain numbers and stay. The leaf 0x90 is unknown, and the inner group has its own 0x81,
    // which must not be taken for the settings of the outer one.
    const std::string bytes = Bytes({4}) + Leaf(0x90, "future") + SettingsLeaf({19, 2, 1, 0xFFFF, 10, 1, 7, 3, 1}) +
                              Bytes({7}) + Leaf(0x81, "nested") + Bytes({0xFF}) + Bytes({0xFF});
    BC_DATATYPE t;
    EXPECT_EQ(ReadGroup(bytes + "Z", [&](RECORDARCHIVE& ra) { t.LoadProperties(ra); }), 'Z');
    EXPECT_EQ(t.GetSettings(), (Settings{19, 0, 1, 0, 10, 1, 7, 0, 1}));

    // A settings leaf short of its nine words fails the load.
    const std::string shortLeaf = Bytes({4}) + SettingsLeaf({8, 1, 0}) + Bytes({0xFF});
    EXPECT_NE(IntExceptionCode([&] { ReadGroup(shortLeaf, [&](RECORDARCHIVE& ra) { t.LoadProperties(ra); }); }), 0);
}

TEST(BarcodeDataType, FillValueRecord)
{
    BC_DATATYPE t;
    t.SetValueText("ABC-123");
    stg::MemoryStream stream;
    {
        stg::CArchive ar(stream, stg::CArchive::store);
        EXPECT_TRUE(t.SaveValue(ar));
        ar.Close();
    }
    const std::string expected = Le16(2) + Le32(7) + "ABC-123";
    EXPECT_EQ(std::string(stream.Bytes().begin(), stream.Bytes().end()), expected);

    struct Case {
        std::string bytes;
        bool ok;
        std::string value;
    };
    const std::string longText(250, 'q');
    // Class 3 is read as a text too. A length of 1000 with five characters behind it, or no length
    // at all, fails the load and leaves the value empty.
    const Case cases[] = {
        {Le16(2) + Le32(7) + "ABC-123", true, "ABC-123"},
        {Le16(3) + Le32(250) + longText, true, longText},
        {Le16(4) + Le32(8) + std::string(8, '\0') + "rest", true, ""},  // another class: skipped, value emptied
        {Le16(2) + Le32(1000) + "short", false, ""},
        {Le16(2), false, ""},
    };
    for (const Case& c : cases) {
        BC_DATATYPE back;
        // With an old value in place, an empty result shows that the load cleared it.
        back.SetValueText("old");
        stg::MemoryStream in(c.bytes);
        stg::CArchive ar(in, stg::CArchive::load);
        EXPECT_EQ(back.LoadValue(ar), c.ok);
        EXPECT_EQ(back.Value(), c.value);
    }
}

TEST(BarcodeDataType, SqlValueGoesInChunksAsAText)
{
    std::string value;
    for (int i = 0; i < 600; ++i)
        value += char('A' + i % 26);
    BC_DATATYPE t;
    t.SetValueText(value);
    SQLVALUE holder(SQL_VARCHAR);
    std::string sent;
    std::vector<SQLLEN> lengths;
    int16_t result = 0;
    t.BeginSqlTransfer();
    // A result of 1 ends the transfer. The guard keeps a transfer that does not report it from
    // looping for ever.
    for (int guard = 0; guard < 10 && result != 1; ++guard) {
        SQLLEN length = -99;
        result = t.GetSqlValue(&holder, &length);
        lengths.push_back(length);
        if (length > 0) {
            ASSERT_LE(length, SQLLEN(SQLVALUE::kBufferSize));
            sent.append(static_cast<const char*>(holder.GetData()), size_t(length));
        }
    }
    // 600 letters and the terminator make 601 bytes: 256, 256 and 89. A last call with length 0
    // reports the end.
    EXPECT_EQ(lengths, (std::vector<SQLLEN>{256, 256, 89, 0}));
    EXPECT_EQ(sent, value + '\0');

    // A holder without a text buffer gets NULL.
    SQLVALUE number(SQL_DOUBLE);
    SQLLEN length = 0;
    t.BeginSqlTransfer();
    EXPECT_EQ(t.GetSqlValue(&number, &length), 1);
    EXPECT_EQ(length, SQL_NULL_DATA);

    // From a column.
    BC_DATATYPE back;
    std::strcpy(static_cast<char*>(holder.GetData()), "12345");
    holder.Indicator() = 5;
    back.SetFromSqlValue(&holder);
    EXPECT_EQ(back.Value(), "12345");
    EXPECT_TRUE(back.AppendSqlData(&holder, 5));
    EXPECT_EQ(back.Value(), "1234512345");
    holder.Indicator() = SQL_NULL_DATA;
    back.SetFromSqlValue(&holder);
    EXPECT_EQ(back.Value(), "");
}

TEST(BarcodeDataType, ValuesCompareOverTheShorterLengthWithoutCase)
{
    BC_DATATYPE a, b;
    a.SetValueText("abc");
    b.SetValueText("ABCDEF");
    // Only the first three letters are compared, so abc equals ABCDEF. Such equality is not
    // transitive: abc would equal ABCXYZ as well, while the two long texts differ.
    EXPECT_TRUE(a.IsEqualTo(b));
    EXPECT_TRUE(b.IsEqualTo(a));
    b.SetValueText("ABD");
    EXPECT_TRUE(a.IsLessThan(b));
    EXPECT_EQ(a.m_modified, 1u);
    a.ClearValue();
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(a.m_modified, 0u);
}

TEST(BarcodeDataType, CopySettingsAndTheBlock)
{
    BC_DATATYPE t;
    t.SetSettings(Settings{3, 0, 1, 1, 900, 1, 0xFFFF, 1, 1});
    t.SetValueText("A123A");
    std::string error;
    t.SetDefaultText("B9B", error, 0);
    BC_DATATYPE copy;
    // This takes over the value and the default text too, not just the settings.
    copy.CopySettings(t);
    EXPECT_EQ(copy.GetSettings(), t.GetSettings());
    EXPECT_EQ(copy.Value(), "A123A");
    EXPECT_EQ(copy.DefaultText(), "B9B");

    const std::string_view text = "A1A";
    const barcode::BarcodeRequest r = t.BuildBarcodeBlock(0x123456, &text);
    EXPECT_EQ(r.symbology, 3);
    EXPECT_FALSE(r.showText);
    EXPECT_TRUE(r.checkAdded);
    EXPECT_TRUE(r.flag2);
    EXPECT_TRUE(r.fixedSize);
    EXPECT_EQ(r.rotationCode, 1);
    EXPECT_EQ(r.option, -1);
    EXPECT_EQ(r.barColour, 0x123456u);
    EXPECT_EQ(r.backColour, 0xFFFFFFu);
    EXPECT_EQ(r.data, "A1A");
    EXPECT_EQ(r.flags, barcode::kFlagsBase | barcode::kExtraFlag);  // flag 4 of a group A symbology

    struct Case {
        uint16_t symbology;
        uint32_t flag2, flag4;
        bool extra;
    };
    // One bit has two sources: for symbology 0 it follows flag4 alone, for 4 flag2 alone, and for
    // 8 it stays off with both set.
    const Case cases[] = {{0, 0, 1, true}, {0, 1, 0, false}, {4, 1, 0, true}, {4, 0, 1, false}, {8, 1, 1, false}};
    for (const Case& c : cases) {
        Settings s;
        s.symbology = c.symbology;
        s.flag2 = c.flag2;
        s.flag4 = c.flag4;
        t.SetSettings(s);
        const barcode::BarcodeRequest block = t.BuildBarcodeBlock(0, nullptr);
        EXPECT_EQ((block.flags & barcode::kExtraFlag) != 0, c.extra) << c.symbology;
        EXPECT_EQ(block.data, t.MakeSampleText());
    }
    EXPECT_TRUE(BC_DATATYPE::IsSymbologyGroupA(22));
    EXPECT_TRUE(BC_DATATYPE::IsSymbologyGroupB(24));
    EXPECT_FALSE(BC_DATATYPE::IsSymbologyGroupA(4));
    EXPECT_FALSE(BC_DATATYPE::IsSymbologyGroupB(0));
}

TEST(BarcodeDataType, EditorFormatIsCourierNewOfTenPoints)
{
    FCHARFMT field;
    field.bold = 1;
    field.color = 0xFF;
    // Size and face are replaced while bold and colour come from the field. The size is in twips,
    // 20 to the point, so 200 is ten points.
    const FCHARFMT editor = BC_DATATYPE::EditorFormat(field);
    EXPECT_EQ(editor.size, 200);
    EXPECT_EQ(editor.bold, 1);
    EXPECT_EQ(editor.color, 0xFFu);
    const FONTENTRY* face = SystemFontTable().GetEntry(editor.face);
    ASSERT_TRUE(face);
    EXPECT_EQ(std::string(face->Face()), "Courier New");
}

TEST(BarcodeDataType, DrawsTheValueOrTheSample)
{
    // 2 x 0.5 inch at 300 dpi.
    const RECT rect{0, 0, 2880, 720};
    // The rectangle is 600 by 150 pixels on a canvas of 700 by 200, so ink outside it would show.
    // The picture is copied because the canvas ends with the call.
    auto draw = [&](BC_DATATYPE& t, uint16_t mode, QImage* out = nullptr) {
        TestCanvas canvas(700, 200, 300);
        EXPECT_TRUE(t.DrawValue(&canvas.Dc(), &rect, FCHARFMT{}, 0, 0xFFFF, nullptr, mode));
        EXPECT_TRUE(canvas.InkWithin(RECT{0, 0, 600, 150}));
        if (out)
            *out = canvas.Image().copy();
        return canvas.InkCount();
    };
    BC_DATATYPE empty;
    QImage sample, drawn;
    EXPECT_GT(draw(empty, 1, &sample), 0);
    BC_DATATYPE digits;
    digits.SetValueText("01234567");
    draw(digits, 1, &drawn);
    EXPECT_EQ(drawn, sample) << "an empty value draws the sample";
    BC_DATATYPE other;
    other.SetValueText("OTHER");
    draw(other, 2, &drawn);
    EXPECT_EQ(drawn, sample) << "draw mode 2 draws the sample";

    // A value longer than a symbol holds draws nothing rather than other data.
    BC_DATATYPE tooLong;
    tooLong.SetValueText(std::string(48, '7'));
    // DrawValue still returns true, which the lambda checks; 48 characters are one more than the
    // 47 that pass validation.
    EXPECT_EQ(draw(tooLong, 1), 0);
    // So does a stored symbology number that names none.
    auto unknown = Make(99);
    EXPECT_EQ(draw(*unknown, 1), 0);
}

TEST(BarcodeDataType, ADrawnValueReadsBack)
{
    BC_DATATYPE t;
    t.SetValueText("PELMO-2026-0042");
    TestCanvas canvas(1000, 300, 300);
    // At 300 dpi this is pixels 75 to 900 across and 75 to 225 down, which leaves white around the
    // symbol; a reader needs that margin to find it.
    const RECT rect{360, 360, 4320, 1080};
    ASSERT_TRUE(t.DrawValue(&canvas.Dc(), &rect, FCHARFMT{}, 0, 0xFFFF, nullptr, 1));
    TempDir dir;
    const std::string path = dir.File("field.png");
    ASSERT_TRUE(canvas.Image().save(QString::fromStdString(path), "PNG"));
    QProcess zbar;
    zbar.start("zbarimg", {"--quiet", "--raw", QString::fromStdString(path)});
    ASSERT_TRUE(zbar.waitForFinished(20000));
    EXPECT_EQ(zbar.readAllStandardOutput().toStdString(), "PELMO-2026-0042\n");
}

TEST(BarcodeDataType, PictureContextsDrawThroughABitmap)
{
    BC_DATATYPE t;
    t.SetValueText("PICTURE");
    const RECT rect{0, 0, 1440, 720};
    TestCanvas canvas(200, 100);
    canvas.Dc().SetKind(kDcPicture);
    // Without the item's extents there is no bitmap size: drawing fails.
    EXPECT_FALSE(t.DrawValue(&canvas.Dc(), &rect, FCHARFMT{}, 0, 0xFFFF, nullptr, 1));
    // 1440 units map to 96 pixels, so the rectangle of 1440 by 720 comes out as 96 by 48, the area
    // the ink is checked against.
    canvas.Dc().SetItemExtents(1440, 1440, 96, 96);
    EXPECT_TRUE(t.DrawValue(&canvas.Dc(), &rect, FCHARFMT{}, 0, 0xFFFF, nullptr, 1));
    EXPECT_GT(canvas.InkCount(), 0);
    EXPECT_TRUE(canvas.InkWithin(RECT{0, 0, 96, 48}));
    // Extents that would ask for a huge bitmap are refused.
    canvas.Dc().SetItemExtents(1, 1, 100000, 100000);
    // One unit is now 100000 pixels, so the rectangle would ask for a bitmap 144 million pixels
    // wide.
    EXPECT_FALSE(t.DrawValue(&canvas.Dc(), &rect, FCHARFMT{}, 0, 0xFFFF, nullptr, 1));
}
