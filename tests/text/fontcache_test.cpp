/*
 * Checks the two font caches against numbers that can be worked out by hand: FFONTCACHE, which
 * answers text metrics and character widths, and GDIFONTCACHE, which makes fonts and selects them
 * into a context. Tests that depend on a printer run on ReferenceTest, whose reference printer has
 * a chosen resolution and is dropped again after the test. Hits and misses are told apart by the
 * caches' measure counters, by the addresses they hand back and by comparing fonts. The arithmetic
 * that pulls screen widths toward the printer's is also tested by itself, on plain arrays.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/dc/fprinterlist.h"
#include "document/dc/viewdc.h"
#include "platform/drawing/cdc.h"
#include "platform/drawing/gdiobjects.h"
#include "platform/drawing/muldiv.h"
#include "support/fakefaces.h"
#include "support/fixedprinter.h"
#include "support/testcanvas.h"
#include "text/fcharfmt.h"
#include "text/ffontcache.h"
#include "text/fonttable.h"
#include "text/gdifontcache.h"

namespace {

// Requests under this id are answered from the device that UsePrinter installs, as the pinned
// heights and widths below show.
constexpr uint16_t kPrinter = FPRINTERLIST::kFirstId;

// Takes the format by value and returns the changed copy, so one base format can serve many
// variations without being altered itself.
FCHARFMT With(std::function<void(FCHARFMT&)> change, FCHARFMT base)
{
    change(base);
    return base;
}

// The measuring rule of the cache's header, from the design values of the Liberation faces.
struct Design {
    const char* face;
    int32_t winAscent;
    int32_t winDescent;
};
constexpr Design kDesigns[] = {{"Arial", 1854, 434}, {"Times New Roman", 1825, 443}, {"Courier New", 1705, 615}};
constexpr int32_t kUnitsPerEm = 2048;

struct RuleMetrics {
    int32_t height, ascent, descent, internalLeading;  // twips
};

// Ascent and descent are rounded to whole pixels separately and then added, so the height may
// differ from a single rounding of the sum. Arial at 240 twips and 96 dpi: the em is 16 pixels,
// the ascent 14.48 becomes 14, the descent 3.39 becomes 3. The height is 17 pixels or 255 twips,
// and the one pixel beyond the em is the internal leading, 15 twips.
RuleMetrics ByRule(const Design& d, uint16_t size, int dpi)
{
    const int32_t em = MulDiv(size, dpi, 1440);
    const int32_t ascent = MulDiv(d.winAscent, em, kUnitsPerEm);
    const int32_t descent = MulDiv(d.winDescent, em, kUnitsPerEm);
    // The way back to twips comes after the pixel rounding, so results move in steps of a device
    // pixel: 15 twips at 96 dpi, 2.4 at 600.
    auto twips = [dpi](int32_t px) { return MulDiv(px, 1440, dpi); };
    return {twips(ascent + descent), twips(ascent), twips(descent), twips(ascent + descent - em)};
}

// The real faces (fonts-liberation2) and a reference printer of the test's resolution.
class ReferenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSystemFontTable();
        UsePrinter(96);
    }
    void TearDown() override { ResetPrinterList(); }
    // The printer list takes ownership of the new device. Caches that already hold measurements
    // are not told about the change, which is what InvalidatedPrinterEntriesAreMeasuredAgain
    // relies on.
    static void UsePrinter(int dpi) { PrinterList().SetReferenceDevice(std::make_unique<FixedPrinter>(dpi)); }
};

}  // namespace

// ---- text metrics ----

TEST_F(ReferenceTest, MetricsFollowTheStatedRule)
{
    // 12 points at 96 dpi, written out: the numbers the line layout has always had.
    struct Pinned {
        const char* face;
        RuleMetrics expected;
    };
    // Arial and Times New Roman agree here because both round to 14 and 3 pixels. Courier New
    // rounds to 13 and 5, which makes 18 pixels, 270 twips, with two pixels of internal leading.
    for (const Pinned& p : {Pinned{"Arial", {255, 210, 45, 15}}, Pinned{"Times New Roman", {255, 210, 45, 15}},
                            Pinned{"Courier New", {270, 195, 75, 30}}}) {
        FFONTCACHE cache;
        TEXTMETRIC layout, screen;
        cache.GetTextMetrics(kDcPrinter, kPrinter, 0, SystemFormat(p.face), 0, &layout, &screen);
        EXPECT_EQ(layout.tmHeight, p.expected.height) << p.face;
        EXPECT_EQ(layout.tmAscent, p.expected.ascent) << p.face;
        EXPECT_EQ(layout.tmDescent, p.expected.descent) << p.face;
        EXPECT_EQ(layout.tmInternalLeading, p.expected.internalLeading) << p.face;
        // With printer and screen both at 96 dpi the two results have the same height, so one
        // expected value serves for both.
        EXPECT_EQ(screen.tmHeight, p.expected.height) << p.face;
    }

    for (int dpi : {96, 300, 600, 72}) {
        UsePrinter(dpi);
        // A new cache for each resolution: entries are found by printer id and not by resolution,
        // so a cache kept from the last pass would go on answering with the old printer's numbers.
        FFONTCACHE cache;
        for (const Design& d : kDesigns) {
            for (uint16_t size : {uint16_t(160), uint16_t(200), uint16_t(240), uint16_t(290), uint16_t(360),
                                  uint16_t(1440)}) {
                const RuleMetrics printer = ByRule(d, size, dpi);
                // The screen side is computed at 96 dpi whatever the printer's resolution, so the
                // screen result must not move from one pass to the next.
                const RuleMetrics onScreen = ByRule(d, size, 96);
                // The taller device supplies all four values together; they are not picked one by
                // one. On equal heights the printer's set is taken. Arial at 160 twips and 72 dpi
                // shows why that matters: printer and screen are both 180 twips high, but the
                // printer's ascent is 7 pixels or 140 twips and the screen's is 10 pixels or 150.
                const RuleMetrics expected = onScreen.height > printer.height ? onScreen : printer;
                TEXTMETRIC layout, screen;
                cache.GetTextMetrics(kDcPrinter, kPrinter, 0, SystemFormat(d.face, size), 0, &layout, &screen);
                const std::string at = std::string(d.face) + " " + std::to_string(size) + " at " + std::to_string(dpi);
                EXPECT_EQ(layout.tmHeight, expected.height) << at;
                EXPECT_EQ(layout.tmAscent, expected.ascent) << at;
                EXPECT_EQ(layout.tmDescent, expected.descent) << at;
                EXPECT_EQ(layout.tmInternalLeading, expected.internalLeading) << at;
                EXPECT_EQ(screen.tmHeight, onScreen.height) << at;
                EXPECT_EQ(screen.tmAscent, onScreen.ascent) << at;
                EXPECT_EQ(screen.tmDescent, onScreen.descent) << at;
            }
        }
    }
}

// The screen wins here through rounding alone. Its em of 13.33 pixels becomes 13, with 12 above
// and 3 below the baseline; the printer's em of 83.33 becomes 83, with 75 and 18.
TEST_F(ReferenceTest, ATallerScreenFontGivesTheLayoutHeight)
{
    // Ten-point Arial: 15 screen pixels (225 twips) against 93 printer pixels at 600 dpi (223).
    UsePrinter(600);
    FFONTCACHE cache;
    TEXTMETRIC layout, screen;
    cache.GetTextMetrics(kDcPrinter, kPrinter, 0, SystemFormat("Arial", 200), 0, &layout, &screen);
    EXPECT_EQ(screen.tmHeight, 225);
    EXPECT_EQ(layout.tmHeight, 225);
    EXPECT_EQ(layout.tmAscent, 180);

    // Twelve points: the printer's 112 pixels (269 twips) are taller than the screen's 255.
    cache.GetTextMetrics(kDcPrinter, kPrinter, 0, SystemFormat("Arial", 240), 0, &layout, &screen);
    // At this size the em is exact on both devices, 16 and 100 pixels. The printer's 91 and 21
    // pixels make 112, so the layout leaves the screen's height behind while the screen result
    // still reports its own.
    EXPECT_EQ(screen.tmHeight, 255);
    EXPECT_EQ(layout.tmHeight, 269);
}

TEST_F(ReferenceTest, MetricsStayTheSameForEveryBoldItalicAndRotation)
{
    FFONTCACHE cache;
    TEXTMETRIC plain, other;
    // Either result pointer may be null when the caller needs just one of the two sets.
    cache.GetTextMetrics(kDcPrinter, kPrinter, 0, SystemFormat("Times New Roman"), 0, &plain, nullptr);
    for (auto change : std::vector<std::function<void(FCHARFMT&)>>{
             [](FCHARFMT& f) { f.bold = 1; }, [](FCHARFMT& f) { f.italic = 1; },
             [](FCHARFMT& f) { f.bold = f.italic = 1; }}) {
        cache.GetTextMetrics(kDcPrinter, kPrinter, 0, With(change, SystemFormat("Times New Roman")), 0, &other, nullptr);
        EXPECT_EQ(other.tmHeight, plain.tmHeight);
        EXPECT_EQ(other.tmAscent, plain.tmAscent);
    }
    // The rotation is in tenths of a degree, so this is a quarter turn. The height is still the
    // one across the line of text.
    cache.GetTextMetrics(kDcPrinter, kPrinter, 0, SystemFormat("Times New Roman"), 900, &other, nullptr);
    EXPECT_EQ(other.tmHeight, plain.tmHeight);
    cache.GetTextMetrics(kDcPrinter, kPrinter, 0, With([](FCHARFMT& f) { f.bold = 1; }, SystemFormat("Arial")), 0,
                         &other, nullptr);
    // The equal heights above do not mean that the style was ignored: the weight reported for a
    // bold format is that of the bold font.
    EXPECT_EQ(other.tmWeight, 700);
}

TEST_F(ReferenceTest, MetricsAreCachedByTheirKey)
{
    const FCHARFMT base = SystemFormat("Arial");
    struct Case {
        const char* name;
        std::function<void(FCHARFMT&)> change;
        // True when the changed format has to be measured afresh, which brings the counter from 1
        // to 2. Colour, underline and strike-out leave the measurements alone, so they must find
        // the existing entry.
        bool measured;
    };
    const std::vector<Case> formats = {
        {"the same format", [](FCHARFMT&) {}, false},
        {"another colour", [](FCHARFMT& f) { f.color = 0x0000FF; }, false},
        {"underlined", [](FCHARFMT& f) { f.underline = FCHARFMT::kUnderlineDouble; }, false},
        {"struck out", [](FCHARFMT& f) { f.strikeOut = 1; }, false},
        {"bold", [](FCHARFMT& f) { f.bold = 1; }, true},
        {"italic", [](FCHARFMT& f) { f.italic = 1; }, true},
        {"another face", [](FCHARFMT& f) { f.face = SystemFaceIndex("Courier New"); }, true},
        {"another size", [](FCHARFMT& f) { f.size = 241; }, true},
    };
    // The size counts in twips and not in pixels: 241 gives the same 16 pixel em at 96 dpi as 240
    // does, yet it is expected to have an entry of its own. Passing null for both results still
    // fills the cache, so the counter is all that has to be looked at.
    for (const Case& c : formats) {
        FFONTCACHE cache;
        cache.GetTextMetrics(kDcPrinter, kPrinter, 0, base, 0, nullptr, nullptr);
        cache.GetTextMetrics(kDcPrinter, kPrinter, 0, With(c.change, base), 0, nullptr, nullptr);
        EXPECT_EQ(cache.GetMetricMeasureCount(), c.measured ? 2u : 1u) << c.name;
    }

    struct KeyCase {
        const char* name;
        uint8_t kind;
        uint16_t printer;
        uint32_t orientation;
        uint16_t escapement;
    };
    // The format stays the same here and one of the other parts of the key changes at a time.
    for (const KeyCase& c : {KeyCase{"kind", kDcScreen, kPrinter, 0, 0}, KeyCase{"printer", kDcPrinter, 992, 0, 0},
                             KeyCase{"orientation", kDcPrinter, kPrinter, 1, 0},
                             KeyCase{"rotation", kDcPrinter, kPrinter, 0, 900}}) {
        FFONTCACHE cache;
        cache.GetTextMetrics(kDcPrinter, kPrinter, 0, base, 0, nullptr, nullptr);
        cache.GetTextMetrics(c.kind, c.printer, c.orientation, base, c.escapement, nullptr, nullptr);
        EXPECT_EQ(cache.GetMetricMeasureCount(), 2u) << c.name;
        // Going back to the first request must be a hit, which shows that the second entry was
        // added beside the first and did not overwrite it.
        cache.GetTextMetrics(kDcPrinter, kPrinter, 0, base, 0, nullptr, nullptr);
        EXPECT_EQ(cache.GetMetricMeasureCount(), 2u) << c.name;
    }
}

// Sizes stand for entries here, since a new size means a new key. The counter rises on a miss and
// stays put on a hit, so it tells which entry was thrown out.
TEST_F(ReferenceTest, TheLeastRecentlyUsedMetricsGoFirst)
{
    FFONTCACHE cache;
    auto ask = [&](uint16_t size) {
        cache.GetTextMetrics(kDcPrinter, kPrinter, 0, SystemFormat("Arial", size), 0, nullptr, nullptr);
    };
    for (uint16_t i = 0; i < FFONTCACHE::kMetricEntries; ++i)
        ask(uint16_t(200 + i));
    EXPECT_EQ(cache.GetMetricMeasureCount(), FFONTCACHE::kMetricEntries);
    ask(200);  // now the most recent
    // The size must lie outside the range filled above, or the request would be a hit and nothing
    // would be replaced.
    ask(500);  // takes the place of 201
    EXPECT_EQ(cache.GetMetricMeasureCount(), FFONTCACHE::kMetricEntries + 1);
    ask(200);
    // The survivors are asked for before 201. In the other order the miss on 201 would push out
    // one of them, and the unchanged counter could no longer prove that 201 was the one that went.
    for (uint16_t i = 2; i < FFONTCACHE::kMetricEntries; ++i)
        ask(uint16_t(200 + i));
    EXPECT_EQ(cache.GetMetricMeasureCount(), FFONTCACHE::kMetricEntries + 1);
    ask(201);
    EXPECT_EQ(cache.GetMetricMeasureCount(), FFONTCACHE::kMetricEntries + 2);
}

TEST_F(ReferenceTest, InvalidatedPrinterEntriesAreMeasuredAgain)
{
    FFONTCACHE cache;
    TEXTMETRIC layout;
    cache.GetTextMetrics(kDcPrinter, kPrinter, 0, SystemFormat("Arial"), 0, &layout, nullptr);
    EXPECT_EQ(layout.tmHeight, 255);
    const uint16_t* before = cache.GetPrinterWidthTable(kPrinter, 0, SystemFormat("Arial"), 0);
    // Nine pixels of 15 twips each. At 600 dpi below, the same letter is 56 pixels of 2.4 twips,
    // 134.4, rounded to 134.
    EXPECT_EQ(before['a'], 135);

    // The printer set-up changed the printer; until the cache hears of it, it answers as before.
    UsePrinter(600);
    cache.GetTextMetrics(kDcPrinter, kPrinter, 0, SystemFormat("Arial"), 0, &layout, nullptr);
    EXPECT_EQ(layout.tmHeight, 255);
    EXPECT_EQ(cache.GetMetricMeasureCount(), 1u);

    // Drops metrics and width tables alike: both counters reach 2 once the same requests are made
    // again.
    cache.InvalidatePrinterEntries();
    cache.GetTextMetrics(kDcPrinter, kPrinter, 0, SystemFormat("Arial"), 0, &layout, nullptr);
    EXPECT_EQ(layout.tmHeight, 269);
    EXPECT_EQ(cache.GetMetricMeasureCount(), 2u);
    const uint16_t* after = cache.GetPrinterWidthTable(kPrinter, 0, SystemFormat("Arial"), 0);
    EXPECT_EQ(cache.GetPrinterWidthMeasureCount(), 2u);
    EXPECT_EQ(after['a'], 134);  // 56 pixels at 600 dpi

    // Not even a request for the first printer finds the old entries.
    cache.InvalidatePrinterEntries();
    // The cache was emptied of printer entries just before, so a request by kAnyId has to measure
    // too and cannot fall back on what was stored under kPrinter.
    cache.GetTextMetrics(kDcPrinter, FPRINTERLIST::kAnyId, 0, SystemFormat("Arial"), 0, &layout, nullptr);
    EXPECT_EQ(cache.GetMetricMeasureCount(), 3u);
}

// ---- width tables ----

TEST_F(ReferenceTest, PrinterWidthTablesInTwips)
{
    // Advances of the faces' design (units of 2048) at the em in pixels, rounded, in twips.
    struct Case {
        const char* face;
        int dpi;
        uint16_t size;
        std::vector<std::pair<uint8_t, uint16_t>> widths;
    };
    const std::vector<Case> cases = {
        {"Arial", 96, 240, {{' ', 60}, {'a', 135}, {'i', 60}, {'W', 225}, {'m', 195}}},
        {"Times New Roman", 96, 240, {{' ', 60}, {'a', 105}, {'i', 60}, {'W', 225}, {'m', 180}}},
        {"Courier New", 96, 240, {{' ', 150}, {'a', 150}, {'i', 150}, {'W', 150}}},
        {"Arial", 300, 240, {{' ', 67}, {'a', 134}, {'i', 53}, {'W', 226}}},
        {"Arial", 96, 480, {{'a', 270}, {'W', 450}}},
    };
    for (const Case& c : cases) {
        UsePrinter(c.dpi);
        // The printer id is the same in all passes while the resolution changes, so the cache must
        // not outlive a pass.
        FFONTCACHE cache;
        const uint16_t* table = cache.GetPrinterWidthTable(kPrinter, 0, SystemFormat(c.face, c.size), 0);
        ASSERT_NE(table, nullptr);
        for (const auto& [ch, width] : c.widths)
            EXPECT_EQ(table[ch], width) << c.face << " " << c.dpi << " '" << char(ch) << "'";
    }

    // Bold Arial has its own, wider letters.
    FFONTCACHE cache;
    UsePrinter(96);
    const FCHARFMT boldArial = With([](FCHARFMT& f) { f.bold = 1; }, SystemFormat("Arial"));
    const uint16_t* bold = cache.GetPrinterWidthTable(kPrinter, 0, boldArial, 0);
    EXPECT_EQ(bold['m'], 210);  // 1821 units: 14 pixels
}

// A hit is recognised by the address: the same table comes back, not an equal copy. Size 200 is
// touched again once the cache is full, which leaves 201 as the oldest and the one to be replaced.
TEST_F(ReferenceTest, PrinterWidthTablesAreCachedAndReplacedLeastRecentFirst)
{
    FFONTCACHE cache;
    const uint16_t* first = cache.GetPrinterWidthTable(kPrinter, 0, SystemFormat("Arial", 200), 0);
    const FCHARFMT red = With([](FCHARFMT& f) { f.color = 0xFF; }, SystemFormat("Arial", 200));
    EXPECT_EQ(cache.GetPrinterWidthTable(kPrinter, 0, red, 0), first);
    EXPECT_EQ(cache.GetPrinterWidthMeasureCount(), 1u);
    for (uint16_t i = 1; i < FFONTCACHE::kWidthTables; ++i)
        cache.GetPrinterWidthTable(kPrinter, 0, SystemFormat("Arial", uint16_t(200 + i)), 0);
    EXPECT_EQ(cache.GetPrinterWidthMeasureCount(), FFONTCACHE::kWidthTables);
    // This request is a check and also a use: it makes 200 the most recent entry, and without it
    // the next new size would replace 200 instead of 201.
    EXPECT_EQ(cache.GetPrinterWidthTable(kPrinter, 0, SystemFormat("Arial", 200), 0), first);
    cache.GetPrinterWidthTable(kPrinter, 0, SystemFormat("Arial", 400), 0);  // replaces 201
    EXPECT_EQ(cache.GetPrinterWidthMeasureCount(), FFONTCACHE::kWidthTables + 1);
    EXPECT_EQ(cache.GetPrinterWidthTable(kPrinter, 0, SystemFormat("Arial", 200), 0), first);
    EXPECT_EQ(cache.GetPrinterWidthMeasureCount(), FFONTCACHE::kWidthTables + 1);
    cache.GetPrinterWidthTable(kPrinter, 0, SystemFormat("Arial", 201), 0);
    EXPECT_EQ(cache.GetPrinterWidthMeasureCount(), FFONTCACHE::kWidthTables + 2);
}

// At 100 percent zoom a pixel of this canvas is as large as one of the 96 dpi printer, so the
// weighted widths agree and the correction comes out as zero for all 256 characters.
TEST_F(ReferenceTest, AScreenLikeTheReferencePrinterNeedsNoCorrection)
{
    TestCanvas canvas(64, 64, 96);
    FFONTCACHE cache;
    for (const Design& d : kDesigns) {
        const FCHARFMT f = SystemFormat(d.face);
        const uint16_t* widths = cache.GetWidthTable(&canvas.Device(), kDcScreen, kPrinter, 0, f, 0);
        ASSERT_NE(widths, nullptr);
        std::array<uint16_t, 256> onScreen;
        // Copied out at once, so that the comparison does not depend on what later calls do with
        // the cache's own table.
        std::copy(widths, widths + 256, onScreen.begin());
        const uint16_t* printer = cache.GetPrinterWidthTable(kPrinter, 0, f, 0);
        for (int ch = 0; ch < 256; ++ch)
            EXPECT_EQ(onScreen[ch], printer[ch]) << d.face << " " << ch;
        EXPECT_EQ(cache.GetWidthTable(&canvas.Device(), kDcScreen, kPrinter, 0, f, 0), widths);
    }
    EXPECT_EQ(cache.GetWidthTable(nullptr, kDcScreen, kPrinter, 0, SystemFormat("Arial"), 0), nullptr);
}

// Rebuilds the expected table outside the cache, from the raw screen widths and the printer's
// table, and then compares it with what GetWidthTable returns. The cases mix finer printers with
// zoomed screens, so that the pixel rounding of the two sides differs.
TEST_F(ReferenceTest, ContextWidthsAreCorrectedTowardThePrinter)
{
    struct Case {
        int printerDpi;
        int zoom;
    };
    int corrected = 0;  // tables that the printer's widths changed
    for (const Case& c : {Case{300, 100}, Case{600, 100}, Case{96, 200}, Case{96, 150}, Case{300, 75}}) {
        UsePrinter(c.printerDpi);
        TestCanvas canvas(64, 64, 96);
        canvas.SetZoom(c.zoom);
        FFONTCACHE cache;
        for (const Design& d : kDesigns) {
            const FCHARFMT f = SystemFormat(d.face, 220);
            const std::string at = std::string(d.face) + " printer " + std::to_string(c.printerDpi) + " zoom " +
                                   std::to_string(c.zoom);
            // What the screen gives without correction.
            std::array<uint16_t, 256> raw;
            {
                LOGFONT lf;
                BuildLogFont(f, &lf, 0);
                CFont font;
                font.CreateFontIndirect(lf);
                // The previous font goes back into the context before font leaves this block, so
                // GetWidthTable later starts from the context as it was.
                const CFont previous = canvas.Device().SelectObject(font);
                FillWidthTable(&canvas.Device(), raw.data());
                canvas.Device().SelectObject(previous);
            }
            const uint16_t* printer = cache.GetPrinterWidthTable(kPrinter, 0, f, 0);
            std::array<uint16_t, 256> expected = raw;
            // Both tables are in twips, hence 1440 units to the inch on either side. A result of
            // zero means that the raw widths were kept.
            if (AdjustWidthTable(expected.data(), printer, 1440, 1440) != 0)
                ++corrected;

            // From here to the end of the loop body this name hides the counter declared outside,
            // so the counting has to happen above.
            const uint16_t* corrected = cache.GetWidthTable(&canvas.Device(), kDcScreen, kPrinter, 0, f, 0);
            ASSERT_NE(corrected, nullptr) << at;
            for (int ch = 0; ch < 256; ++ch)
                ASSERT_EQ(corrected[ch], expected[ch]) << at << " " << ch;
            const int32_t target = WeightedLetterWidth(printer);
            // Not strictly smaller, because a correction that rounds to zero leaves the distance
            // where it was.
            EXPECT_LE(std::abs(WeightedLetterWidth(corrected) - target),
                      std::abs(WeightedLetterWidth(raw.data()) - target))
                << at;
        }
    }
    // Guards against a test that passes with nothing to correct: of the 15 combinations of case
    // and face, more than three must have been changed by the printer's widths.
    EXPECT_GT(corrected, 3);
}

// Kind, printer, format and rotation are equal in both requests and only the zoom of the context
// differs, so the scale must be part of the key.
TEST_F(ReferenceTest, ContextWidthTablesAreKeptPerScale)
{
    TestCanvas at100(64, 64, 96);
    TestCanvas at200(64, 64, 96);
    at200.SetZoom(200);
    FFONTCACHE cache;
    const FCHARFMT f = SystemFormat("Times New Roman");
    const uint16_t* a = cache.GetWidthTable(&at100.Device(), kDcScreen, kPrinter, 0, f, 0);
    const uint16_t* b = cache.GetWidthTable(&at200.Device(), kDcScreen, kPrinter, 0, f, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(cache.GetWidthMeasureCount(), 2u);
    EXPECT_EQ(cache.GetWidthTable(&at100.Device(), kDcScreen, kPrinter, 0, f, 0), a);
    EXPECT_EQ(cache.GetWidthTable(&at200.Device(), kDcScreen, kPrinter, 0, f, 0), b);
    EXPECT_EQ(cache.GetWidthMeasureCount(), 2u);

    // As many new sizes as the cache has tables push out both earlier ones, and asking for the
    // first again costs one more measurement.
    for (uint16_t i = 0; i < FFONTCACHE::kWidthTables; ++i)
        cache.GetWidthTable(&at100.Device(), kDcScreen, kPrinter, 0, SystemFormat("Arial", uint16_t(300 + i)), 0);
    EXPECT_EQ(cache.GetWidthMeasureCount(), 2u + FFONTCACHE::kWidthTables);
    cache.GetWidthTable(&at100.Device(), kDcScreen, kPrinter, 0, f, 0);
    EXPECT_EQ(cache.GetWidthMeasureCount(), 3u + FFONTCACHE::kWidthTables);
}

// The result is ten times a weighted average of the small letters. The weights add up to 448,
// which is why 100 for all letters gives exactly 1000. With e alone at 448 the divisor cancels and
// its weight of 59 shows as 590. At the limit the sum is 448 x 65535 x 10 = 293596800, which still
// fits in 32 bits.
TEST(WidthCorrection, WeightedLetterWidth)
{
    struct Case {
        const char* name;
        std::function<void(std::array<uint16_t, 256>&)> fill;
        int32_t expected;
    };
    const std::vector<Case> cases = {
        {"empty", [](auto&) {}, 0},
        {"every letter 100", [](auto& t) { std::fill(t.begin() + 'a', t.begin() + 'z' + 1, 100); }, 1000},
        {"capitals do not count", [](auto& t) { std::fill(t.begin() + 'A', t.begin() + 'Z' + 1, 100); }, 0},
        {"e alone", [](auto& t) { t['e'] = 448; }, 590},
        {"j and z weigh nothing", [](auto& t) { t['j'] = t['z'] = 5000; }, 0},
        {"rounded", [](auto& t) { t['b'] = 1; }, 0},  // 7 x 10 / 448
        {"rounded up", [](auto& t) { t['b'] = 4; }, 1},  // 280 / 448
        {"at the limit", [](auto& t) { std::fill(t.begin() + 'a', t.begin() + 'z' + 1, 0xFFFF); }, 655350},
    };
    for (const Case& c : cases) {
        std::array<uint16_t, 256> t{};
        c.fill(t);
        EXPECT_EQ(WeightedLetterWidth(t.data()), c.expected) << c.name;
    }
}

TEST(WidthCorrection, TheRoundedCorrectionIsAddedWithItsSign)
{
    // Characters other than the small letters, the space and W stay at zero, so the same table
    // also shows what happens to characters without a width.
    auto letters = [](uint16_t width) {
        std::array<uint16_t, 256> t{};
        std::fill(t.begin() + 'a', t.begin() + 'z' + 1, width);
        t[' '] = width / 2;
        t['W'] = 3;  // a narrow one that shrinking may take to nothing
        return t;
    };
    struct Case {
        const char* name;
        uint16_t table;
        uint16_t printer;
        int32_t tableUnits, printerUnits;
        int32_t correction;
    };
    // The printer's weighted width is first converted to the table's units, and the difference is
    // divided by 11. Growing rounds to the nearest: 5 / 11 gives 0 and 6 / 11 gives 1. Shrinking
    // cuts toward zero: in the printer units case 960 - 1000 = -40, and -40 / 11 = -3.64 gives -3.
    // Shrinking is also held to a seventieth of the table's own weighted width, so 100 against 50
    // gives -14 and not -45.
    const std::vector<Case> cases = {
        {"wider by 100", 100, 110, 1440, 1440, 9},        // 100 / 11
        {"narrower by 100", 100, 90, 1440, 1440, -9},     // toward zero, not raised by one
        {"far narrower", 100, 50, 1440, 1440, -14},       // held at 1000 / 70
        {"far narrower, floor rounded", 104, 50, 1440, 1440, -15},  // 1040 / 70 = 14.86
        {"wider by 10", 100, 101, 1440, 1440, 1},         // 10 / 11 rounds up
        {"wider by 5", 100, 100, 1005, 1000, 0},          // 5 / 11 rounds down
        {"wider by 6", 100, 100, 1006, 1000, 1},          // 6 / 11 rounds up
        {"equal", 100, 100, 1440, 1440, 0},
        {"printer units", 100, 300, 96, 300, -3},         // 3000 x 96 / 300 = 960
        {"far wider", 100, 1000, 1440, 1440, 818},        // no limit when growing
    };
    for (const Case& c : cases) {
        std::array<uint16_t, 256> table = letters(c.table);
        const std::array<uint16_t, 256> before = table;
        const std::array<uint16_t, 256> printer = letters(c.printer);
        EXPECT_EQ(AdjustWidthTable(table.data(), printer.data(), c.tableUnits, c.printerUnits), c.correction) << c.name;
        for (int ch = 0; ch < 256; ++ch) {
            // The same amount is added to all characters that have a width. Those at zero stay
            // there even when the table grows, and a result below zero is held at zero: W at 3
            // with a correction of -9 becomes 0, while the space goes from 50 to 41.
            const int32_t expected = before[ch] == 0 ? 0 : std::max(0, before[ch] + c.correction);
            ASSERT_EQ(table[ch], expected) << c.name << " " << ch;
        }
    }

    std::array<uint16_t, 256> table = letters(100);
    const std::array<uint16_t, 256> printer = letters(200);
    // Without a usable unit or a printer table there is nothing to compare with; the answer is
    // zero and the table stays as it was.
    EXPECT_EQ(AdjustWidthTable(table.data(), printer.data(), 0, 1440), 0);
    EXPECT_EQ(AdjustWidthTable(table.data(), nullptr, 1440, 1440), 0);
    EXPECT_EQ(table, letters(100));
}

TEST(WidthCorrection, FillWidthTableReadsTheSelectedFont)
{
    CDC dc;
    dc.CreateIC(DeviceKind::Display, 96, 96);
    CFont font;
    font.CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    dc.SelectObject(font);
    std::array<uint16_t, 256> table;
    // Starts from a value that no real width here matches, so an entry left unwritten would show
    // up in the comparison.
    table.fill(0xAAAA);
    FillWidthTable(&dc, table.data());
    int32_t widths[256];
    ASSERT_TRUE(dc.GetCharWidth(0, 255, widths));
    for (int ch = 0; ch < 256; ++ch)
        EXPECT_EQ(table[ch], widths[ch]) << ch;
    // This context has no twips mapping, so the width is in pixels: the same 9 that appear as 135
    // twips in the printer tables.
    EXPECT_EQ(table['a'], 9);
    FillWidthTable(nullptr, table.data());
    // With no context the old contents are cleared and not left standing.
    EXPECT_EQ(table['a'], 0);
}

// ---- created fonts ----

TEST_F(ReferenceTest, FontsAreSharedAcrossColourUnderlineAndStrikeThrough)
{
    TestCanvas canvas(64, 64, 96);
    GDIFONTCACHE cache;
    const FCHARFMT base = SystemFormat("Arial");
    CFont* font = cache.GetFont(&canvas.Dc(), base, 0);
    ASSERT_NE(font, nullptr);
    // A copy of the font and not just its address, so the checks below can tell whether a returned
    // slot still holds the very font that was made first.
    const CFont made = *font;
    for (auto change : std::vector<std::function<void(FCHARFMT&)>>{
             [](FCHARFMT& f) { f.color = 0x00FF00; }, [](FCHARFMT& f) { f.underline = FCHARFMT::kUnderlineWords; },
             [](FCHARFMT& f) { f.strikeOut = 1; }}) {
        CFont* other = cache.GetFont(&canvas.Dc(), With(change, base), 0);
        EXPECT_EQ(other, font);
        EXPECT_TRUE(*other == made);
    }
    for (auto change : std::vector<std::function<void(FCHARFMT&)>>{
             [](FCHARFMT& f) { f.bold = 1; }, [](FCHARFMT& f) { f.italic = 1; },
             [](FCHARFMT& f) { f.size = 250; }, [](FCHARFMT& f) { f.face = SystemFaceIndex("Times New Roman"); }}) {
        CFont* other = cache.GetFont(&canvas.Dc(), With(change, base), 0);
        EXPECT_FALSE(*other == made);
    }
    EXPECT_FALSE(*cache.GetFont(&canvas.Dc(), base, 900) == made);
    // The base format, bold, italic, size 250, the other face and the rotated one make six. The
    // three variations in colour, underline and strike-out added none.
    EXPECT_EQ(cache.GetFontCount(kDcScreen), 6u);
}

// The zoom belongs to the key although both fonts ask for the same height: the width is measured
// on the context, and that measurement depends on its scale.
TEST_F(ReferenceTest, AFontIsMadeWithTheWidthMeasuredOnTheContext)
{
    TestCanvas at100(64, 64, 96);
    TestCanvas at200(64, 64, 96);
    at200.SetZoom(200);
    GDIFONTCACHE cache;
    const FCHARFMT f = With([](FCHARFMT& x) { x.bold = x.italic = 1; }, SystemFormat("Arial"));
    CFont* normal = cache.GetFont(&at100.Dc(), f, 0);
    CFont* zoomed = cache.GetFont(&at200.Dc(), f, 0);
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(zoomed, nullptr);
    EXPECT_NE(normal, zoomed);
    EXPECT_EQ(cache.GetFontCount(kDcScreen), 2u);

    const LOGFONT& lf = normal->LogFont();
    EXPECT_EQ(lf.lfHeight, -240);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.FaceName(), "Arial");
    // The average width the context reports: bold italic Arial's 1249 units are 10 pixels at
    // 16, 150 twips.
    EXPECT_EQ(lf.lfWidth, 150);
    TEXTMETRIC tm;
    CFont probe;
    LOGFONT request = lf;
    // A width of zero asks for the natural proportions of the face. The average width reported for
    // that font is what the cache is expected to have put into its own request.
    request.lfWidth = 0;
    probe.CreateFontIndirect(request);
    const CFont previous = at100.Device().SelectObject(probe);
    at100.Device().GetTextMetrics(&tm);
    at100.Device().SelectObject(previous);
    EXPECT_EQ(lf.lfWidth, tm.tmAveCharWidth);
    // The height stays in twips at double zoom; the enlargement comes from the context and not
    // from the font.
    EXPECT_EQ(zoomed->LogFont().lfHeight, -240);
}

TEST_F(ReferenceTest, EachKindOfContextHasItsOwnFonts)
{
    TestCanvas canvas(64, 64, 96);
    VIEWDC& vdc = canvas.Dc();
    GDIFONTCACHE cache;
    const FCHARFMT f = SystemFormat("Courier New");
    struct Case {
        uint8_t kind;
        // Number of fonts held after the step. The same cache runs through all the steps, so the
        // counts build up and the order of the cases matters.
        size_t screen, printer, picture;
    };
    for (const Case& c : {Case{kDcScreen, 1, 0, 0}, Case{kDcPrinter, 1, 1, 0}, Case{kDcPreview, 1, 1, 0},
                          Case{kDcPicture, 1, 1, 1}}) {
        vdc.SetKind(c.kind);
        EXPECT_NE(cache.GetFont(&vdc, f, 0), nullptr) << int(c.kind);
        EXPECT_EQ(cache.GetFontCount(kDcScreen), c.screen) << int(c.kind);
        EXPECT_EQ(cache.GetFontCount(kDcPrinter), c.printer) << int(c.kind);
        // Compared with the printer's count on purpose: printer and preview share one set of
        // fonts, so the preview step finds the font that the printer step made.
        EXPECT_EQ(cache.GetFontCount(kDcPreview), c.printer) << int(c.kind);
        EXPECT_EQ(cache.GetFontCount(kDcPicture), c.picture) << int(c.kind);
    }
    vdc.SetKind(kDcPrinter);
    CFont* printer = cache.GetFont(&vdc, f, 0);
    vdc.SetKind(kDcPreview);
    EXPECT_EQ(cache.GetFont(&vdc, f, 0), printer);

    // None of these is a kind of context that has fonts. GetFont answers null and SelectFont
    // false.
    for (uint8_t kind : {uint8_t(0), uint8_t(5), uint8_t(0xFF)}) {
        vdc.SetKind(kind);
        EXPECT_EQ(cache.GetFont(&vdc, f, 0), nullptr) << int(kind);
        EXPECT_FALSE(cache.SelectFont(&vdc, f, 0)) << int(kind);
    }
    VIEWDC empty;
    EXPECT_EQ(cache.GetFont(&empty, f, 0), nullptr);
    EXPECT_EQ(cache.GetFont(nullptr, f, 0), nullptr);

    cache.FlushPrinterFonts();
    EXPECT_EQ(cache.GetFontCount(kDcPrinter), 0u);
    // Flushing one set leaves the others alone.
    EXPECT_EQ(cache.GetFontCount(kDcScreen), 1u);
    cache.FlushScreenFonts();
    cache.FlushMetafileFonts();
    EXPECT_EQ(cache.GetFontCount(kDcScreen) + cache.GetFontCount(kDcPicture), 0u);
}

TEST_F(ReferenceTest, TheTwentyFirstFontReusesTheLeastRecentlyUsed)
{
    TestCanvas canvas(64, 64, 96);
    GDIFONTCACHE cache;
    // Holds copies of the fonts, because the cache reuses its slots and a kept pointer could later
    // refer to a different font.
    std::vector<CFont> made;
    for (uint16_t i = 0; i < GDIFONTCACHE::kFontsPerKind; ++i)
        made.push_back(*cache.GetFont(&canvas.Dc(), SystemFormat("Arial", uint16_t(200 + i)), 0));
    EXPECT_EQ(cache.GetFontCount(kDcScreen), GDIFONTCACHE::kFontsPerKind);
    EXPECT_TRUE(*cache.GetFont(&canvas.Dc(), SystemFormat("Arial", 200), 0) == made[0]);  // the most recent now

    cache.GetFont(&canvas.Dc(), SystemFormat("Arial", 400), 0);  // in place of 201
    EXPECT_EQ(cache.GetFontCount(kDcScreen), GDIFONTCACHE::kFontsPerKind);
    EXPECT_TRUE(*cache.GetFont(&canvas.Dc(), SystemFormat("Arial", 200), 0) == made[0]);
    EXPECT_TRUE(*cache.GetFont(&canvas.Dc(), SystemFormat("Arial", 202), 0) == made[2]);
    // The new font has the same face and size as the old one and still compares unequal, so
    // equality here means the same created font and not the same description. The check of the
    // height below confirms that it is the size asked for.
    EXPECT_FALSE(*cache.GetFont(&canvas.Dc(), SystemFormat("Arial", 201), 0) == made[1]);
    EXPECT_EQ(cache.GetFont(&canvas.Dc(), SystemFormat("Arial", 201), 0)->LogFont().lfHeight, -201);
}

TEST_F(ReferenceTest, SelectFontAndRestoreFont)
{
    TestCanvas canvas(64, 64, 96);
    CDC& dc = canvas.Device();
    // Font and colour are noted before the cache touches the context, since these are what
    // RestoreFont has to bring back.
    const CFont own = dc.GetCurrentFont();
    dc.SetTextColor(0x123456);
    GDIFONTCACHE cache;

    const FCHARFMT red = With([](FCHARFMT& f) { f.color = 0x0000FF; }, SystemFormat("Arial"));
    ASSERT_TRUE(cache.SelectFont(&canvas.Dc(), red, 0));
    EXPECT_TRUE(dc.GetCurrentFont() == *cache.GetFont(&canvas.Dc(), red, 0));
    EXPECT_EQ(dc.GetTextColor(), 0x0000FFu);

    // The same font again only changes the colour; an unchanged colour leaves it.
    const FCHARFMT green = With([](FCHARFMT& f) { f.color = 0x00FF00; }, red);
    ASSERT_TRUE(cache.SelectFont(&canvas.Dc(), green, 0));
    EXPECT_EQ(dc.GetTextColor(), 0x00FF00u);
    const FCHARFMT keepColour = With([](FCHARFMT& f) { f.color = FCHARFMT::kUnchangedColor; }, red);
    ASSERT_TRUE(cache.SelectFont(&canvas.Dc(), keepColour, 0));
    EXPECT_EQ(dc.GetTextColor(), 0x00FF00u);

    const FCHARFMT courier = With([](FCHARFMT& f) { f.color = 0xFF0000; }, SystemFormat("Courier New"));
    // The third format in a row without a restore between. The cache must still remember the
    // context's own font and not the red Arial that this selection replaces.
    ASSERT_TRUE(cache.SelectFont(&canvas.Dc(), courier, 0));
    EXPECT_TRUE(dc.GetCurrentFont() == *cache.GetFont(&canvas.Dc(), courier, 0));
    EXPECT_EQ(dc.GetCurrentFont().LogFont().FaceName(), "Courier New");

    // Back to what the context had before the first selection.
    cache.RestoreFont(&canvas.Dc());
    EXPECT_TRUE(dc.GetCurrentFont() == own);
    EXPECT_EQ(dc.GetTextColor(), 0x123456u);

    // A later round keeps what is there then.
    CFont mine;
    mine.CreatePointFont(100, "Times New Roman", &dc);
    dc.SelectObject(mine);
    dc.SetTextColor(0x000080);
    // The restore above ended the first round, so this selection has to note the font and colour
    // anew. If it kept the earlier ones, the context would end up with own in place of mine.
    ASSERT_TRUE(cache.SelectFont(&canvas.Dc(), red, 0));
    EXPECT_TRUE(dc.GetCurrentFont() == *cache.GetFont(&canvas.Dc(), red, 0));
    cache.RestoreFont(&canvas.Dc());
    EXPECT_TRUE(dc.GetCurrentFont() == mine);
    EXPECT_EQ(dc.GetTextColor(), 0x000080u);

    // A font that someone else replaced meanwhile is selected again.
    ASSERT_TRUE(cache.SelectFont(&canvas.Dc(), red, 0));
    dc.SelectObject(own);
    ASSERT_TRUE(cache.SelectFont(&canvas.Dc(), red, 0));
    EXPECT_TRUE(dc.GetCurrentFont() == *cache.GetFont(&canvas.Dc(), red, 0));
    // Brings back mine, which was there at the first selection of this round, and not own, which
    // was put in halfway through.
    cache.RestoreFont(&canvas.Dc());
    EXPECT_TRUE(dc.GetCurrentFont() == mine);
}

// Ties the two caches together: the extent comes from the font that gdi selected, the width from
// the table that metrics measured for the same format. Printer and canvas agree at 96 dpi, so no
// correction separates the two, and four equal letters make exactly four widths.
TEST_F(ReferenceTest, TextDrawnWithACachedFontLandsWhereTheWidthsSay)
{
    TestCanvas canvas(200, 40, 96);
    GDIFONTCACHE gdi;
    FFONTCACHE metrics;
    const FCHARFMT f = SystemFormat("Courier New");
    ASSERT_TRUE(gdi.SelectFont(&canvas.Dc(), f, 0));
    const uint16_t* widths = metrics.GetWidthTable(&canvas.Device(), kDcScreen, kPrinter, 0, f, 0);
    SIZE extent;
    canvas.Device().GetTextExtentPoint32("mmmm", &extent);
    EXPECT_EQ(extent.cx, 4 * widths['m']);
    gdi.RestoreFont(&canvas.Dc());
}

TEST(FontCaches, TheProcessWideCachesAreMadeOnce)
{
    FFONTCACHE& metrics = FontMetricCache();
    GDIFONTCACHE& fonts = GdiFontCache();
    EXPECT_EQ(&FontMetricCache(), &metrics);
    EXPECT_EQ(&GdiFontCache(), &fonts);
    ResetFontMetricCache();
    ResetGdiFontCache();
    // The accessors are called again after the reset and the two references are left alone, so
    // nothing here depends on the earlier objects still being there.
    EXPECT_EQ(FontMetricCache().GetMetricMeasureCount(), 0u);
    EXPECT_EQ(GdiFontCache().GetFontCount(kDcScreen), 0u);
}
