/*
 * Checks a character format as a value, as stored bytes, as the source of a logical font, and as
 * the choice of a face that can be turned. Hand-built byte strings go through the record reader
 * into Load, and Save is compared with the same layout, so reading and writing are held to one
 * form. A loaded face index is translated into the shared system font table, and building a
 * logical font looks the face up there. Tests that use that table run under a fixture with fake
 * faces, because the table's order decides which face an index means.
 */
#include "text/fcharfmt.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "platform/drawing/cdc.h"
#include "platform/drawing/gdiobjects.h"
#include "platform/storage/bytearchive.h"
#include "support/fakefaces.h"
#include "support/fakefacesource.h"
#include "support/recordbytes.h"
#include "text/fonttable.h"

using faces::FaceInfo;
using faces::FakeFaceSource;
using faces::kArial;
using faces::kCourier;
using faces::kTimes;

namespace {

// Reads the group whose tag is the first byte; answers what is left unread.
size_t LoadGroup(const std::string& bytes, FCHARFMT& format, const FONTTABLE* stored)
{
    // Load expects the group's own tag to have been consumed already and reads on to the closing
    // 0xFF. With a null stored table the face index is taken as an index into the system table.
    RecordReader r(bytes);
    r.ra.ReadTag();
    format.Load(r.ra, stored);
    return r.Rest();
}

// Size 0x0140 is 320 twips, or 16 points. The bytes of the size and of the colour all differ, so a
// wrong byte order shows in the stored form. Face 2 is the last one in the fixture's system table,
// so it survives a load without a stored table.
FCHARFMT Sample()
{
    FCHARFMT f;
    f.bold = 1;
    f.italic = 0;
    f.strikeOut = 1;
    f.underline = FCHARFMT::kUnderlineDouble;
    f.color = 0x00332211;
    f.face = 2;
    f.size = 0x0140;
    return f;
}

// The sample's leaf as stored.
std::string SampleLeaf()
{
    // Tag 0x81 and the length 12, low byte first, then the data: one byte each for bold, italic,
    // strike-out and underline, four for the colour, two for the face and two for the size. The
    // size 0x0140 therefore ends the leaf as 0x40, 0x01.
    return Bytes({0x81, 12, 0, 1, 0, 1, 5, 0x11, 0x22, 0x33, 0x00, 2, 0, 0x40, 0x01});
}

// The base is taken by value, so a format shared by several cases stays as it was.
FCHARFMT With(std::function<void(FCHARFMT&)> change, FCHARFMT base)
{
    change(base);
    return base;
}

// A table of exactly these faces, read back from its stored form while the screen has none.
FONTTABLE TableOf(std::initializer_list<const char*> names)
{
    // Each face is a leaf of 35 bytes: the name padded to 32 and three bytes more. The 0xFF after
    // the loop ends the list.
    std::string bytes;
    for (const char* name : names) {
        bytes += Bytes({0x81, 35, 0}) + Padded(name, 32) + Bytes({0, 0x02, 0});
    }
    bytes += Bytes({0xFF});
    FakeFaceSource none;
    faces::SetScreenFaces(&none);
    FONTTABLE table(none);
    RecordReader r(bytes);
    table.Load(r.ra);
    // The fake source is a local, so the global pointer to it has to go before the function
    // returns. Screen faces that were set earlier are not put back.
    faces::SetScreenFaces(nullptr);
    return table;
}

// The system table made from a fake screen: Times New Roman 0, Arial 1, Courier New 2.
class SystemFacesTest : public ::testing::Test {
protected:
    // The screen offers four faces in another order and the printer one more, but the system table
    // starts with only three. Garamond Book stays out of it until a stored table brings it in, and
    // the mapping test counts on that.
    faces::FakeFaces m_faces{{kCourier, kArial, kTimes, {"Garamond Book", 0x12, 0}}, {{"Letter Gothic", 0x31, 0}}};
};

}  // namespace

// ---- the value ----

TEST(CharFormat, DefaultAndUnchangedFormats)
{
    // Starting from the sample makes a part that SetDefault forgets visible, except for italic,
    // which is 0 already. The default size of 240 twips is 12 points.
    FCHARFMT f = Sample();
    f.SetDefault();
    EXPECT_EQ(f.bold, 0);
    EXPECT_EQ(f.italic, 0);
    EXPECT_EQ(f.strikeOut, 0);
    EXPECT_EQ(f.underline, FCHARFMT::kUnderlineNone);
    EXPECT_EQ(f.color, 0u);
    EXPECT_EQ(f.face, 0);
    EXPECT_EQ(f.size, 240);

    // Unchanged is a marker that no real value uses. The underline kinds in these tests are 0, 3,
    // 4 and 5, which leaves 2 free, and the colour marker 0xFFFFFFFE lies above the 24 bits of an
    // RGB colour.
    f.SetUnchanged();
    EXPECT_EQ(f.bold, 2);
    EXPECT_EQ(f.italic, 2);
    EXPECT_EQ(f.strikeOut, 2);
    EXPECT_EQ(f.underline, 2);
    EXPECT_EQ(f.color, 0xFFFFFFFEu);
    EXPECT_EQ(f.face, 0xFFFE);
    EXPECT_EQ(f.size, 0xFFFE);
    EXPECT_EQ(f, FCHARFMT::Unchanged());
}

TEST(CharFormat, MergeTakesOnlyTheChangedParts)
{
    const FCHARFMT u = FCHARFMT::Unchanged();
    const FCHARFMT base = Sample();
    struct Case {
        const char* name;
        FCHARFMT change;
        FCHARFMT expected;
    };
    // A change starts with each part unchanged and sets one, so the result is the base with that
    // part replaced. Zero is a real change: black, face 0 and no underline must get through, so
    // Merge has to test for the marker and not for zero. The last case carries no marker at all
    // and replaces the whole format.
    const std::vector<Case> cases = {
        {"nothing changed", u, base},
        {"bold only", With([](FCHARFMT& f) { f.bold = 0; }, u), With([](FCHARFMT& f) { f.bold = 0; }, base)},
        {"italic on", With([](FCHARFMT& f) { f.italic = 1; }, u), With([](FCHARFMT& f) { f.italic = 1; }, base)},
        {"strike off", With([](FCHARFMT& f) { f.strikeOut = 0; }, u),
         With([](FCHARFMT& f) { f.strikeOut = 0; }, base)},
        {"underline removed", With([](FCHARFMT& f) { f.underline = 0; }, u),
         With([](FCHARFMT& f) { f.underline = 0; }, base)},
        {"colour black", With([](FCHARFMT& f) { f.color = 0; }, u), With([](FCHARFMT& f) { f.color = 0; }, base)},
        {"colour white", With([](FCHARFMT& f) { f.color = 0xFFFFFF; }, u),
         With([](FCHARFMT& f) { f.color = 0xFFFFFF; }, base)},
        {"face", With([](FCHARFMT& f) { f.face = 0; }, u), With([](FCHARFMT& f) { f.face = 0; }, base)},
        {"size", With([](FCHARFMT& f) { f.size = 480; }, u), With([](FCHARFMT& f) { f.size = 480; }, base)},
        {"a whole format", FCHARFMT{}, FCHARFMT{}},
    };
    for (const Case& c : cases) {
        FCHARFMT f = base;
        f.Merge(&c.change);
        EXPECT_EQ(f, c.expected) << c.name;
    }

    // Any underline kind goes when the change removes underlining.
    for (uint8_t kind : {FCHARFMT::kUnderlineWords, FCHARFMT::kUnderlineSingle, FCHARFMT::kUnderlineDouble}) {
        FCHARFMT f = With([kind](FCHARFMT& x) { x.underline = kind; }, base);
        const FCHARFMT remove = With([](FCHARFMT& x) { x.underline = FCHARFMT::kUnderlineNone; }, u);
        f.Merge(&remove);
        EXPECT_EQ(f.underline, FCHARFMT::kUnderlineNone) << int(kind);
    }
}

TEST(CharFormat, FormatsDifferingInAnyOnePartAreNotEqual)
{
    const FCHARFMT base = Sample();
    // Each entry alters one part and leaves the rest, for example the colour from 0x00332211 to
    // 0x00332210. A new part of the format needs an entry here, or IsEqual could ignore it without
    // a test failing.
    const std::vector<std::function<void(FCHARFMT&)>> changes = {
        [](FCHARFMT& f) { f.bold = 0; },      [](FCHARFMT& f) { f.italic = 1; },
        [](FCHARFMT& f) { f.strikeOut = 0; }, [](FCHARFMT& f) { f.underline = 4; },
        [](FCHARFMT& f) { f.color ^= 1; },    [](FCHARFMT& f) { f.face = 1; },
        [](FCHARFMT& f) { f.size = 241; },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        const FCHARFMT other = With(changes[i], base);
        EXPECT_FALSE(base.IsEqual(other)) << i;
        EXPECT_FALSE(other.IsEqual(base)) << i;
    }
    FCHARFMT copy;
    copy.Copy(&base);
    EXPECT_TRUE(copy.IsEqual(base));
}

// ---- the stored form ----

TEST(CharFormat, SaveWritesTheGroupByteForByte)
{
    // The caller chooses the group tag, 0x2A here and 0x05 below, while the leaf tag 0x81 and the
    // closing 0xFF stay the same.
    const std::string bytes = Write([](RECORDARCHIVE& ra) { Sample().Save(ra, 0x2A); });
    EXPECT_EQ(bytes, Bytes({0x2A}) + SampleLeaf() + Bytes({0xFF}));

    // The markers are written like ordinary values, so a partial format can be stored: the colour
    // 0xFFFFFFFE becomes FE FF FF FF.
    const std::string unchanged = Write([](RECORDARCHIVE& ra) { FCHARFMT::Unchanged().Save(ra, 0x05); });
    EXPECT_EQ(unchanged, Bytes({0x05, 0x81, 12, 0, 2, 2, 2, 2, 0xFE, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFE, 0xFF, 0xFF}));
}

TEST_F(SystemFacesTest, LoadReadsWhatSaveWrote)
{
    const FCHARFMT saved = Sample();
    const std::string bytes = Write([&](RECORDARCHIVE& ra) { saved.Save(ra, 0x2A); });
    FCHARFMT loaded;
    EXPECT_EQ(LoadGroup(bytes, loaded, nullptr), 0u);
    EXPECT_EQ(loaded, saved);
}

TEST_F(SystemFacesTest, LoadSkipsOtherRecordsAndSurplusBytes)
{
    struct Case {
        const char* name;
        std::string body;  // between the group tag and its end
    };
    // The second case puts a group 0x12 after the leaf, with its own 0x81 leaf and a further group
    // 0x13 inside. Load must skip it as a whole and not take the inner 0x81 for a second format.
    // In the third case the leaf has 14 bytes: the first 12 count and the last two are passed
    // over.
    const std::vector<Case> cases = {
        {"a leaf before", Bytes({0x90, 2, 0, 7, 7}) + SampleLeaf()},
        {"a group after", SampleLeaf() + Bytes({0x12, 0x81, 1, 0, 9, 0x13, 0xFF, 0xFF})},
        {"a longer leaf", Bytes({0x81, 14, 0, 1, 0, 1, 5, 0x11, 0x22, 0x33, 0x00, 2, 0, 0x40, 0x01, 0xAA, 0xBB})},
    };
    for (const Case& c : cases) {
        FCHARFMT f;
        // The 0x77 stands for the next record. With one byte left, Load has stopped exactly behind
        // the group's end; 0 would mean that it read too far, and more that it stopped inside the
        // group.
        EXPECT_EQ(LoadGroup(Bytes({0x2A}) + c.body + Bytes({0xFF, 0x77}), f, nullptr), 1u) << c.name;
        EXPECT_EQ(f, Sample()) << c.name;
    }
}

TEST_F(SystemFacesTest, HostileGroupsAreRefusedAndLeaveTheFormat)
{
    struct Case {
        const char* name;
        std::string bytes;
    };
    // In the "no end" case the leaf is complete and only the closing 0xFF is missing, so the
    // failure comes after good values were read. Load may therefore change the caller's format
    // only once the whole group has been read. The last case opens a thousand groups inside one
    // another and closes none.
    const std::vector<Case> cases = {
        {"short leaf", Bytes({0x2A, 0x81, 5, 0, 1, 1, 1, 4, 0, 0xFF})},
        {"empty leaf", Bytes({0x2A, 0x81, 0, 0, 0xFF})},
        {"length past the end", Bytes({0x2A, 0x81, 0xFF, 0xFF, 1, 2, 3})},
        {"no end", Bytes({0x2A}) + SampleLeaf()},
        {"nested without end", std::string(1000, char(0x10))},
    };
    for (const Case& c : cases) {
        FCHARFMT f = FCHARFMT::Unchanged();
        EXPECT_ANY_THROW(LoadGroup(c.bytes, f, nullptr)) << c.name;
        EXPECT_EQ(f, FCHARFMT::Unchanged()) << c.name;
    }

    // Eleven bytes are one short of the twelve a format needs. The group is otherwise well formed,
    // so the length alone must raise the error.
    FCHARFMT f;
    try {
        LoadGroup(Bytes({0x2A, 0x81, 11, 0}) + std::string(11, '\0') + Bytes({0xFF}), f, nullptr);
        ADD_FAILURE() << "an 11-byte format was read";
    } catch (const CIntException& e) {
        EXPECT_EQ(e.code(), int32_t(ids::DamagedRecord));
    }
}

TEST_F(SystemFacesTest, AGroupWithoutAFormatLeavesTheFormat)
{
    FCHARFMT f = Sample();
    // The system table holds faces 0 to 2, so mapping a face 3 would turn it into 0. That it stays
    // 3 shows that mapping happens only when a format leaf was found.
    f.face = 3;
    LoadGroup(Bytes({0x2A, 0x90, 1, 0, 0, 0xFF}), f, nullptr);
    EXPECT_EQ(f.face, 3);  // not mapped as if it came from the stored table
    EXPECT_EQ(f.size, Sample().size);
}

TEST_F(SystemFacesTest, TheStoredFaceIsMappedThroughTheStoredTable)
{
    // A document's table: Times New Roman (0), Garamond Book (1), Optima (2), Courier New (3).
    FakeFaceSource nothing;
    // Even a source without faces gives the table Times New Roman as face 0, which is why three
    // additions make four entries.
    FONTTABLE stored(nothing);
    stored.FindOrAddFace(FONTENTRY("Garamond Book", 0x12, 0));
    stored.FindOrAddFace(FONTENTRY("Optima", 0x22, 0));
    stored.FindOrAddFace(FONTENTRY("Courier New", 0x31, 0));
    ASSERT_EQ(stored.GetSize(), 4);
    FONTTABLE& system = SystemFontTable();
    const int16_t systemSize = system.GetSize();

    struct Case {
        uint16_t storedFace;
        std::string expectedFace;
    };
    // Mapping goes by name and not by number: stored face 3 is Courier New, which is face 2 in the
    // system table. Read as signed 16-bit numbers, 0x8000 and 0xFFFD are negative, so the range
    // check has to hold at both ends. 0xFFFD is also the neighbour of the unchanged marker 0xFFFE
    // and must not be taken for it.
    const std::vector<Case> cases = {
        {0, "Times New Roman"}, {3, "Courier New"}, {1, "Garamond Book"},
        {2, "Optima"},  // not in the system table (Garamond Book neither): added
        {4, "Times New Roman"}, {0x7FFF, "Times New Roman"}, {0x8000, "Times New Roman"},
        {0xFFFD, "Times New Roman"},  // outside the stored table: face 0
    };
    for (const Case& c : cases) {
        FCHARFMT saved = Sample();
        saved.face = c.storedFace;
        FCHARFMT loaded;
        LoadGroup(Write([&](RECORDARCHIVE& ra) { saved.Save(ra, 0x2A); }), loaded, &stored);
        const FONTENTRY* entry = system.GetEntry(int16_t(loaded.face));
        ASSERT_NE(entry, nullptr) << c.storedFace;
        EXPECT_EQ(entry->Face(), c.expectedFace) << c.storedFace;
    }
    EXPECT_EQ(system.GetSize(), systemSize + 2);  // Garamond Book and Optima, once each

    // An unchanged face is no index and stays unchanged.
    FCHARFMT partial = FCHARFMT::Unchanged();
    partial.bold = 1;
    FCHARFMT loaded;
    LoadGroup(Write([&](RECORDARCHIVE& ra) { partial.Save(ra, 0x2A); }), loaded, &stored);
    EXPECT_EQ(loaded, partial);
}

TEST_F(SystemFacesTest, WithoutAStoredTableAFaceOutsideTheSystemTableBecomesFace0)
{
    // With three faces in the table, 2 is the last valid index, 4 and 99 lie past the end and
    // 0x8001 is negative as a signed number. The expectation compares as int, where 0x8001 is
    // 32769, so it comes out as 0 too.
    for (uint16_t face : {uint16_t(2), uint16_t(4), uint16_t(99), uint16_t(0x8001)}) {
        FCHARFMT saved = Sample();
        saved.face = face;
        FCHARFMT loaded;
        LoadGroup(Write([&](RECORDARCHIVE& ra) { saved.Save(ra, 0x2A); }), loaded, nullptr);
        EXPECT_EQ(loaded.face, face < SystemFontTable().GetSize() ? face : 0) << face;
    }
}

// ---- logical fonts ----

TEST_F(SystemFacesTest, LogicalFontsForEachStyle)
{
    struct Case {
        const char* name;
        std::function<void(FCHARFMT&)> change;
        int32_t weight;
        uint8_t italic;
        std::string face;
        uint8_t pitchAndFamily;
    };
    // Underline and strike-through do not reach the logical font: those cases expect the same font
    // as plain text. A face index that is too high, negative as a signed number, or the unchanged
    // marker falls back to face 0.
    const std::vector<Case> cases = {
        {"plain", [](FCHARFMT&) {}, 400, 0, "Times New Roman", 0x12},
        {"bold", [](FCHARFMT& f) { f.bold = 1; }, 700, 0, "Times New Roman", 0x12},
        {"italic", [](FCHARFMT& f) { f.italic = 1; }, 400, 1, "Times New Roman", 0x12},
        {"bold italic Arial", [](FCHARFMT& f) { f.bold = f.italic = 1, f.face = 1; }, 700, 1, "Arial", 0x22},
        {"Courier New", [](FCHARFMT& f) { f.face = 2; }, 400, 0, "Courier New", 0x31},
        {"words underlined", [](FCHARFMT& f) { f.underline = 3; }, 400, 0, "Times New Roman", 0x12},
        {"single underline", [](FCHARFMT& f) { f.underline = 4; }, 400, 0, "Times New Roman", 0x12},
        {"double underline", [](FCHARFMT& f) { f.underline = 5; }, 400, 0, "Times New Roman", 0x12},
        {"struck out", [](FCHARFMT& f) { f.strikeOut = 1; }, 400, 0, "Times New Roman", 0x12},
        {"face past the table", [](FCHARFMT& f) { f.face = 40; }, 400, 0, "Times New Roman", 0x12},
        {"negative face", [](FCHARFMT& f) { f.face = 0x9000; }, 400, 0, "Times New Roman", 0x12},
        {"unchanged face", [](FCHARFMT& f) { f.face = FCHARFMT::kUnchangedFace; }, 400, 0, "Times New Roman",
         0x12},
    };
    // The cases pick faces by index, so the order of the table is settled first.
    ASSERT_EQ(SystemFontTable().GetEntry(1)->Face(), "Arial");
    for (const Case& c : cases) {
        const FCHARFMT f = With(c.change, FCHARFMT{});
        LOGFONT lf;
        lf.lfUnderline = lf.lfStrikeOut = 1;  // whatever was there goes
        BuildLogFont(f, &lf, 0);
        // A negative height asks GDI for the character height and not the cell height. It is in
        // twips here, 240 for 12 points.
        EXPECT_EQ(lf.lfHeight, -240) << c.name;
        EXPECT_EQ(lf.lfWidth, 0) << c.name;
        EXPECT_EQ(lf.lfEscapement, 0) << c.name;
        EXPECT_EQ(lf.lfOrientation, 0) << c.name;
        EXPECT_EQ(lf.lfWeight, c.weight) << c.name;
        EXPECT_EQ(lf.lfItalic, c.italic) << c.name;
        EXPECT_EQ(lf.lfUnderline, 0) << c.name;
        EXPECT_EQ(lf.lfStrikeOut, 0) << c.name;
        EXPECT_EQ(lf.lfCharSet, 0) << c.name;
        EXPECT_EQ(lf.lfPitchAndFamily, c.pitchAndFamily) << c.name;
        EXPECT_EQ(lf.FaceName(), c.face) << c.name;
        EXPECT_EQ(lf.lfOutPrecision, 0) << c.name;
        EXPECT_EQ(lf.lfClipPrecision, 0) << c.name;
        EXPECT_EQ(lf.lfQuality, 0) << c.name;
    }
}

TEST_F(SystemFacesTest, HeightsInTwipsAndInADevicesPixels)
{
    struct Case {
        uint16_t size;
        int dpi;
        int32_t twips;
        int32_t pixels;
    };
    // Pixels are size times dpi divided by 1440: 240 at 300 dpi gives 50, and 200 at 96 dpi gives
    // 13.33, which becomes 13. An unchanged size counts as the default 240, while a size of 0
    // stays 0.
    for (const Case& c : {Case{240, 96, -240, -16}, Case{240, 300, -240, -50}, Case{240, 600, -240, -100},
                          Case{200, 96, -200, -13}, Case{210, 96, -210, -14},
                          Case{FCHARFMT::kUnchangedSize, 96, -240, -16},
                          Case{0, 96, 0, 0}}) {
        FCHARFMT f;
        f.size = c.size;
        LOGFONT inTwips, inPixels;
        BuildLogFont(f, &inTwips, 0);
        CDC dc;
        dc.CreateIC(DeviceKind::Printer, c.dpi, c.dpi);
        BuildLogFontForDC(&dc, f, &inPixels, 0);
        EXPECT_EQ(inTwips.lfHeight, c.twips) << c.size << " at " << c.dpi;
        EXPECT_EQ(inPixels.lfHeight, c.pixels) << c.size << " at " << c.dpi;
        EXPECT_EQ(inPixels.FaceName(), inTwips.FaceName());
    }
}

TEST_F(SystemFacesTest, RotatedTextKeepsItsOutlineFace)
{
    // The loop names the indexes itself, so this check fails when the table grows and a face would
    // be left out.
    ASSERT_EQ(SystemFontTable().GetSize(), 3);
    for (uint16_t face : {uint16_t(0), uint16_t(1), uint16_t(2)}) {
        FCHARFMT f;
        f.face = face;
        LOGFONT lf;
        // The escapement is in tenths of a degree, so 900 is a quarter turn. It is passed on with
        // its sign, and the orientation stays 0.
        BuildLogFont(f, &lf, 900);
        EXPECT_EQ(lf.lfEscapement, 900);
        EXPECT_EQ(lf.lfOrientation, 0);
        EXPECT_EQ(lf.FaceName(), SystemFontTable().GetEntry(int16_t(face))->Face()) << face;
    }
    LOGFONT lf;
    FCHARFMT f;
    BuildLogFont(f, &lf, -450);
    EXPECT_EQ(lf.lfEscapement, -450);
}

TEST_F(SystemFacesTest, FacePitchAndFamilyAsTheDevicesReportIt)
{
    FONTTABLE& system = SystemFontTable();
    const FONTENTRY letterGothic("Letter Gothic", 0x31, 0);  // the printer's only
    const FONTENTRY unknown("Nowhere Sans", 0x22, 0);
    struct Case {
        const char* name;
        const FONTENTRY* entry;
        uint8_t expected;
    };
    const FONTENTRY* times = nullptr;
    const FONTENTRY* arial = nullptr;
    const FONTENTRY* courier = nullptr;
    ASSERT_TRUE(system.FindFace("Times New Roman", &times));
    ASSERT_TRUE(system.FindFace("Arial", &arial));
    ASSERT_TRUE(system.FindFace("Courier New", &courier));
    // These are values in the form of tmPitchAndFamily, where bit 0x01 means variable pitch, 0x02
    // vector and 0x04 TrueType. Times New Roman goes from 0x12 in its entry to 0x17, and Courier
    // New from 0x31 to 0x36 with the variable bit clear. A null entry and a face that neither
    // device has give the same 0x14.
    for (const Case& c : {Case{"null", nullptr, 0x14}, Case{"Times New Roman", times, 0x17},
                          Case{"Arial", arial, 0x27}, Case{"Courier New", courier, 0x36},
                          Case{"printer face", &letterGothic, 0x36}, Case{"unknown", &unknown, 0x14}})
        EXPECT_EQ(GetFacePitchAndFamily(c.entry), c.expected) << c.name;
}

TEST(RotatableFace, FacesThatCannotRotateAreReplaced)
{
    // MS Serif comes first in each table, so it is also the answer when no candidate is found.
    const FONTTABLE full =
        TableOf({"MS Serif", "Times New Roman", "Courier New", "Arial", "Modern", "Roman", "Script"});
    const FONTTABLE fallbacks = TableOf({"MS Serif", "Modern", "Roman"});
    const FONTTABLE bare = TableOf({"MS Serif"});
    const FONTTABLE lower = TableOf({"MS Serif", "courier new"});

    const FONTENTRY raster("MS Serif", 0x12, 0);
    struct Case {
        const char* name;
        const FONTTABLE* table;
        uint8_t pitch;  // tmPitchAndFamily
        const char* expected;
    };
    // A TrueType face is kept, and so is a vector face unless the device bit 0x08 is set: 0x13
    // stays, 0x1B is replaced. Pitch is looked at before family, so 0x10, roman but fixed, gives
    // Courier New, and 0x31, modern but variable, gives Arial. If the first choice is not in the
    // table, fixed pitch falls back to Modern, and roman and swiss to Roman.
    const std::vector<Case> cases = {
        {"TrueType roman", &full, 0x17, "MS Serif"},
        {"TrueType device face", &full, 0x0D | 0x10, "MS Serif"},
        {"vector", &full, 0x13, "MS Serif"},
        {"vector device face", &full, 0x0B | 0x10, "Times New Roman"},
        {"names ignore case", &lower, 0x30, "courier new"},
        {"raster roman", &full, 0x11, "Times New Roman"},
        {"raster decorative", &full, 0x51, "Times New Roman"},
        {"raster fixed pitch", &full, 0x30, "Courier New"},
        {"raster fixed pitch roman", &full, 0x10, "Courier New"},
        {"raster swiss", &full, 0x21, "Arial"},
        {"raster modern, variable pitch", &full, 0x31, "Arial"},
        {"raster script", &full, 0x41, "Script"},
        {"raster without family", &full, 0x01, "Script"},
        {"fixed pitch without Courier New", &fallbacks, 0x30, "Modern"},
        {"swiss without Arial", &fallbacks, 0x21, "Roman"},
        {"roman without Times New Roman", &fallbacks, 0x11, "Roman"},
        {"script without Script", &fallbacks, 0x41, "MS Serif"},  // the table's first
        {"decorative, no candidate", &bare, 0x51, "MS Serif"},
        {"fixed pitch, no candidate", &bare, 0x30, "MS Serif"},
        {"swiss, no candidate", &bare, 0x21, "MS Serif"},
    };
    for (const Case& c : cases) {
        const FONTENTRY* chosen = RotatableFace(*c.table, &raster, c.pitch);
        ASSERT_NE(chosen, nullptr) << c.name;
        EXPECT_EQ(chosen->Face(), c.expected) << c.name;
    }
}
