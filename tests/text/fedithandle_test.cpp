// Drawing and measuring rich text through the editor facade with the real faces, measured on a
// reference printer of 96 dpi; and a sampler of what the painter draws compared with a golden
// image. Regenerate it on purpose with
//   PELMO_UPDATE_GOLDEN=1 build-asan/tests/pelmo-tests-text --gtest_filter='FacadeTest.Sampler*'
#include <gtest/gtest.h>

#include <QImage>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

#include "document/dc/fprinterlist.h"
#include "document/dc/viewdc.h"
#include "support/fakefaces.h"
#include "support/fixedprinter.h"
#include "support/goldenimage.h"
#include "support/recordingeditor.h"
#include "support/testcanvas.h"
#include "text/droplist.h"
#include "text/fedithandle.h"
#include "text/fedithost.h"
#include "text/feditwnd.h"
#include "text/ffontcache.h"
#include "text/fonttable.h"
#include "text/formatcode.h"
#include "text/ftextblock.h"
#include "text/gdifontcache.h"
#include "text/textengine.h"
#include "text/textline.h"

namespace {

// The same printer id goes to the drawing calls and to the metric cache, so expected widths and
// heights come from the device that breaks the lines.
constexpr uint16_t kPrinter = FPRINTERLIST::kFirstId;
constexpr uint16_t kNatural = FEDITHANDLE::kNaturalLineHeight;

// A code takes five bytes in the text: an escape, the letter, two bytes for the value and a
// closing escape.
std::string Code(uint8_t letter, int16_t value)
{
    return EncodeFormatCode(letter, value);
}

// Its callbacks do nothing and keep no record. The tests need it only as a host to pass to
// CreateEditor and to compare with what GetHost returns.
class RecordingHost : public FEDITHOST {
public:
    void SetCharFormat(FCHARFMT) override {}
    int32_t DoScrollBy(int32_t, int32_t) override { return 0; }
    void SelectionChanged(bool) override {}
};

class FacadeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSystemFontTable();
        // The font table, the printer list and both caches are shared by the whole process. The
        // caches are emptied after the reference device is set, so that nothing measured on an
        // earlier printer is used again.
        PrinterList().SetReferenceDevice(std::make_unique<FixedPrinter>());
        ResetFontMetricCache();
        ResetGdiFontCache();
    }
    void TearDown() override
    {
        // The caches go before the printer list, so no cached metrics outlive the printer they
        // were measured on.
        ResetFontMetricCache();
        ResetGdiFontCache();
        ResetPrinterList();
    }

    // Draws at (x, y) twips on a screen context of the canvas.
    static bool Draw(TestCanvas& canvas, const FEDITHANDLE& h, int32_t x, int32_t y, const char* text,
                     const FCHARFMT& format, uint8_t alignment, int32_t width, int32_t height, uint16_t rotation = 0,
                     uint16_t* heightOut = nullptr, uint16_t lineHeight = kNatural)
    {
        // With a height pointer the call only measures; with null, the default, it paints. Sizes
        // and positions are in twips and the rotation is in tenths of a degree.
        return h.DrawText(&canvas.Device(), x, y, kDcScreen, 0, kPrinter, 100, 100, 100, 100, text, format, alignment,
                          lineHeight, width, height, rotation, heightOut);
    }
    static uint16_t Height(const char* text, const FCHARFMT& format, int32_t width, uint16_t lineHeight = kNatural)
    {
        // A tiny canvas is enough, because measuring leaves no ink on it, which is checked on the
        // way. The 30000 twips leave more height than the measured texts need.
        TestCanvas canvas(10, 10);
        FEDITHANDLE h;
        uint16_t height = 0;
        EXPECT_TRUE(Draw(canvas, h, 0, 0, text, format, 0, width, 30000, 0, &height, lineHeight));
        EXPECT_EQ(canvas.InkCount(), 0);
        return height;
    }
    // Opens the handle's editor over a 200 x 67 pixel window with a 3000 x 1000 twips block.
    static bool Open(FEDITHANDLE& h, const std::string& text, bool firstPaintKeeps = false)
    {
        // At 96 dpi a pixel is 15 twips, so 3000 twips make the window's 200 pixels and 1000 twips
        // round to its 67. The alignment is 0 and no fixed line height is asked for.
        return h.BeginEdit(kDcScreen, 0, kPrinter, 100, 100, 100, 100, text.c_str(), SystemFormat("Arial"), 0,
                           kNatural, RECT{10, 20, 210, 87}, RECT{0, 0, 3000, 1000}, nullptr, firstPaintKeeps);
    }
    static int32_t PrinterWidth(const std::string& text, const FCHARFMT& format)
    {
        const uint16_t* table = FontMetricCache().GetPrinterWidthTable(kPrinter, 0, format, 0);
        int32_t w = 0;
        // The index has to be unsigned: where char is signed, a byte above 127 would read in front
        // of the table.
        for (unsigned char c : text)
            w += table[c];
        return w;
    }
};

}  // namespace

TEST_F(FacadeTest, BreaksByTheReferencePrintersWidths)
{
    const FCHARFMT arial = SystemFormat("Arial");
    // The first two checks mark the edge: a line exactly as wide as the block still wraps, into
    // two lines of 255, and one twip more keeps it whole. A carriage return and a line feed each
    // end a line, so the pair leaves an empty one between the words and gives 3 x 255 = 765.
    const int32_t exact = PrinterWidth("Hello World", arial);
    ASSERT_GT(exact, 0);
    // Arial 12 points at 96 dpi: lines of 255 twips.
    EXPECT_EQ(Height("Hello World", arial, exact), 510);
    EXPECT_EQ(Height("Hello World", arial, exact + 1), 255);
    EXPECT_EQ(Height("Hello\r\nWorld", arial, 10000), 765);
    EXPECT_EQ(Height("", arial, 10000), 255);
    EXPECT_EQ(Height(nullptr, arial, 10000), 255);
    // A fixed height above the font's stacks lines of that height; one below moves them down.
    EXPECT_EQ(Height("a\nb\nc", arial, 10000, 300), 900);
    // The first line keeps the font's full height of 255, which is 55 more than the 200 asked for.
    // The text therefore starts 55 lower, and three lines of 200 follow.
    EXPECT_EQ(Height("a\nb\nc", arial, 10000, 200), 55 + 600);
}

TEST_F(FacadeTest, MeasuringPaintsNothingAndAnswersTheHeight)
{
    const FCHARFMT arial = SystemFormat("Arial");
    // The size code stands in the middle of the second line, so that line must take the height of
    // its largest run, while the first keeps 255.
    const std::string text = "Line one\nLine " + Code('P', 480) + "two";
    TestCanvas canvas(200, 100);
    FEDITHANDLE h;
    uint16_t height = 0;
    ASSERT_TRUE(Draw(canvas, h, 0, 0, text.c_str(), arial, 0, 5000, 5000, 0, &height));
    EXPECT_EQ(canvas.InkCount(), 0);
    TEXTMETRIC big;
    FontMetricCache().GetTextMetrics(kDcPrinter, kPrinter, 0, SystemFormat("Arial", 480), 0, &big, nullptr);
    EXPECT_EQ(height, 255 + big.tmHeight);
    EXPECT_EQ(h.MeasureTextHeight(&canvas.Device(), kDcScreen, 0, kPrinter, 100, 100, 100, 100, text.c_str(), arial,
                                  0, kNatural, 5000, 5000),
              height);

    // The same call without a height pointer does paint, so the empty canvas above was due to
    // measuring and not to a text that cannot be seen.
    ASSERT_TRUE(Draw(canvas, h, 0, 0, text.c_str(), arial, 0, 5000, 5000));
    EXPECT_GT(canvas.InkCount(), 0);
}

TEST_F(FacadeTest, AnOpenEditorPaintsItsOwnText)
{
    RecordingEditorFactory windows;
    RecordingHost host;
    FEDITHANDLE h;
    ASSERT_TRUE(h.CreateEditor(&host));
    ASSERT_TRUE(Open(h, "Hello"));
    TestCanvas canvas(200, 60);
    // 7 is no height a line could have, so finding it again shows that the open editor makes the
    // call return before it measures. It still answers true, and a caller cannot tell from the
    // result that nothing was drawn.
    uint16_t height = 7;
    EXPECT_TRUE(Draw(canvas, h, 0, 0, "Hello", SystemFormat("Arial"), 0, 5000, 5000, 0, &height));
    EXPECT_EQ(height, 7);
    EXPECT_TRUE(Draw(canvas, h, 0, 0, "Hello", SystemFormat("Arial"), 0, 5000, 5000));
    EXPECT_EQ(canvas.InkCount(), 0);
    // Unless its owner asks for drawing while it is open.
    h.m_state = FEDITHANDLE::kDrawWhileEditing;
    EXPECT_TRUE(Draw(canvas, h, 0, 0, "Hello", SystemFormat("Arial"), 0, 5000, 5000));
    EXPECT_GT(canvas.InkCount(), 0);
    // A new editor object starts at state 0 again.
    ASSERT_TRUE(h.CreateEditor(&host));
    EXPECT_EQ(h.m_state, 0u);
}

TEST_F(FacadeTest, AFaceThatDoesNotExistDrawsAsFaceZero)
{
    FCHARFMT zero;
    zero.face = 0;
    // The base format is deliberately not face 0. If the bad code were merely skipped, the text
    // would come out in Courier New and the images would differ.
    const FCHARFMT courier = SystemFormat("Courier New");
    ASSERT_NE(courier.face, 0);
    const std::string bogus = Code('T', 999) + "Hello";
    TestCanvas expected(200, 40), drawn(200, 40);
    FEDITHANDLE h;
    ASSERT_TRUE(Draw(expected, h, 100, 100, "Hello", zero, 0, 5000, 1000));
    ASSERT_TRUE(Draw(drawn, h, 100, 100, bogus.c_str(), courier, 0, 5000, 1000));
    EXPECT_GT(drawn.InkCount(), 0);
    EXPECT_TRUE(drawn.Image() == expected.Image());
}

TEST_F(FacadeTest, BadTextsAndGeometryDrawWhatTheyCan)
{
    // Some literals are split in two because a hex escape takes in every hex digit that follows:
    // "\x1BB" would be one escape and not an escape byte followed by the letter B.
    const std::string texts[] = {
        "abc\x1B",
        "\x1B",
        "\x1B" "B\x02",
        "a\x1BQ\x05\x05\x1B" "b",                // an unknown letter
        Code('T', 32000) + "far face",            // a face far outside the table
        "\x1BP\x01\x01\x1Bno size",               // size 0 is refused
        Code('P', 32256) + "Huge",                // the largest size a code can hold
        Code('U', 9) + Code('B', 7) + "odd values",
        std::string(3000, ' ') + std::string(2000, 'i') + "\r\n\r\n\x1A\x1A",
    };
    struct Geometry {
        int32_t x, y, width, height;
        uint16_t rotation;
    };
    // The shapes cover negative and zero sizes, angles up to and beyond a full turn of 3600, and a
    // corner near INT32_MAX whose sum with the width does not fit in 32 bits. Position arithmetic
    // has to cope with that.
    const Geometry shapes[] = {
        {0, 0, 3000, 3000, 0},          {0, 0, -500, 3000, 0},   {0, 0, 3000, -500, 450},
        {INT32_MAX - 10, INT32_MIN, INT32_MAX, INT32_MAX, 65535}, {100, 100, 0, 0, 3599},
    };
    const FCHARFMT arial = SystemFormat("Arial");
    FEDITHANDLE h;
    for (const std::string& text : texts) {
        for (const Geometry& g : shapes) {
            TestCanvas canvas(60, 60);
            uint16_t height = 0;
            // The checks ask only that the calls return, succeed and stay within the array of four
            // areas. What is painted is left open. Alignment 4 justifies and 3 centres, and the
            // second call measures.
            EXPECT_TRUE(Draw(canvas, h, g.x, g.y, text.c_str(), arial, 4, g.width, g.height, g.rotation));
            EXPECT_TRUE(Draw(canvas, h, g.x, g.y, text.c_str(), arial, 3, g.width, g.height, g.rotation, &height));
            HLINKAREA areas[4];
            EXPECT_LE(FEDITHANDLE::GetHyperlinkAreas(areas, 4, &canvas.Device(), g.x, g.y, kDcScreen, 0, kPrinter, 100,
                                                     100, 100, 100, text.c_str(), arial, 1, kNatural, g.width,
                                                     g.height),
                      4);
        }
    }
}

TEST_F(FacadeTest, FindsTheHyperlinksOfATip)
{
    const FCHARFMT arial = SystemFormat("Arial");
    // A link is a run with underline kind 4, begun by one code and ended by kind 0. The block is
    // 8000 twips wide, so the text stays on one line and the second area must lie to the right of
    // the first.
    std::string text = "See " + Code('U', 4) + "the first link" + Code('U', 0) + " and " + Code('U', 4) + "another" +
                       Code('U', 0) + ".";
    TestCanvas canvas(400, 100);
    HLINKAREA areas[20];
    const uint16_t n = FEDITHANDLE::GetHyperlinkAreas(areas, 20, &canvas.Device(), 0, 0, kDcScreen, 0, kPrinter, 100,
                                                      100, 100, 100, text.c_str(), arial, 0, kNatural, 8000, 2000);
    ASSERT_EQ(n, 2);
    EXPECT_GT(areas[0].m_first.left, 0);
    EXPECT_GT(areas[0].m_first.right, areas[0].m_first.left);
    EXPECT_EQ(areas[0].m_first.top, 0);
    EXPECT_EQ(areas[0].m_first.bottom, 255);
    EXPECT_GT(areas[1].m_first.left, areas[0].m_first.right);
    // The text has two links but the array is given as one long, so the answer is the number of
    // areas written and not the number found.
    EXPECT_EQ(FEDITHANDLE::GetHyperlinkAreas(areas, 1, &canvas.Device(), 0, 0, kDcScreen, 0, kPrinter, 100, 100, 100,
                                             100, text.c_str(), arial, 0, kNatural, 8000, 2000),
              1);
    EXPECT_EQ(FEDITHANDLE::GetHyperlinkAreas(areas, 20, &canvas.Device(), 0, 0, kDcScreen, 0, kPrinter, 100, 100, 100,
                                             100, "no links here", arial, 0, kNatural, 8000, 2000),
              0);
}

// ---- the golden sampler ----

namespace {

// The golden image depends on each text, position and size here, so a change to any of them calls
// for a new image. The blocks stay within the canvas of 560 x 420 pixels, which is 8400 x 6300
// twips at 96 dpi.
void DrawSampler(TestCanvas& canvas)
{
    FEDITHANDLE h;
    auto draw = [&](int32_t x, int32_t y, const std::string& text, const FCHARFMT& format, uint8_t alignment,
                    int32_t width, int32_t height, uint16_t rotation = 0) {
        EXPECT_TRUE(h.DrawText(&canvas.Device(), x, y, kDcScreen, 0, kPrinter, 100, 100, 100, 100, text.c_str(),
                               format, alignment, kNatural, width, height, rotation));
    };
    // A letterhead address with a bold run.
    draw(360, 300,
         Code('B', 1) + "Quillon Stationers" + Code('B', 0) + " Ltd.\n12 Harbour Road\nPortsmouth PO1 3AX\n" +
             "Tel. 023 9281 0000",
         SystemFormat("Arial"), 0, 4200, 1400);
    // A justified paragraph.
    draw(360, 1900,
         "The forms engine lays every line out by the widths of the reference printer, so that a "
         "paragraph breaks at the same places on the screen and on paper. Justified lines take up "
         "what is left of each wrapped line in their spaces; the last line keeps its own.",
         SystemFormat("Times New Roman", 220), 4, 4300, 2400);
    // A label turned a quarter about its centre, centred in its block.
    FCHARFMT label = SystemFormat("Arial", 280);
    label.bold = 1;
    // The unturned block has its centre at (6800, 1510). After the quarter turn it is 420 wide and
    // 3000 high and covers x 6590 to 7010 and y 10 to 3010, to the right of the address and the
    // paragraph.
    draw(5300, 1300, "Rotated label", label, 3, 3000, 420, 900);
    // Underlines, strike-through and colour; a right-aligned total with a double underline.
    draw(360, 4600,
         "Words " + Code('U', 3) + "underlined one by one" + Code('U', 0) + ", " + Code('U', 4) + "single" +
             Code('U', 0) + ", " + Code('/', 1) + "struck" + Code('/', 0) + ", " + Code('r', 200) + Code('g', 0) + Code('b', 0) + "red" +
             Code('d', 0) + ".",
         SystemFormat("Courier New", 200), 0, 7600, 600);
    // The last two codes are never switched off, so underline and bold run on to the end of the
    // text.
    draw(360, 5200, "Total due: " + Code('U', 5) + Code('B', 1) + "$ 1,234.56", SystemFormat("Arial", 260), 1, 7600, 600);
}

}  // namespace

TEST_F(FacadeTest, SamplerDrawsAsTheGoldenImage)
{
    TestCanvas canvas(560, 420, 96);
    DrawSampler(canvas);
    EXPECT_TRUE(golden::Matches(canvas.Image(), "text-sampler.png"));
}

TEST_F(FacadeTest, EveryEditingOperationIsSafeWithoutAnEditor)
{
    RecordingEditorFactory windows;
    FEDITHANDLE h;
    // Without CreateEditor the handle has no editor to open, and the factory must not even be
    // asked for a window.
    EXPECT_FALSE(Open(h, "abc"));
    EXPECT_EQ(windows.made, 0);
    EXPECT_EQ(h.GetHost(), nullptr);
    EXPECT_EQ(h.HasDropList(), nullptr);
    EXPECT_EQ(h.GetTextLength(), 0);
    EXPECT_EQ(h.GetText(), "");
    // The old content shows that the word is cleared even when there is no text to search, so a
    // caller cannot check a leftover word by mistake.
    std::string word = "stale";
    EXPECT_EQ(h.GetNextSpellWord(word, 64), TEXTENGINE::kWordsDone);
    EXPECT_EQ(word, "");
    EXPECT_FALSE(h.ApplyCharFormat(FCHARFMT::Unchanged()));
    FDROPLISTDESC desc;
    // The calls from here on have no result to compare; the test passes when they return. A new
    // operation on the handle belongs in this list.
    h.CreateDropList(&desc);
    h.StripFormatCodes();
    h.SetZoom(200, 200, 100, 100);
    h.MoveEditor(RECT{0, 0, 10, 10}, true);
    h.Reformat();
    h.SetAlignment(1);
    h.InvalidateAll();
    h.SelectAll();
    h.SetBackColor(0);
    h.SetAltBackColor(0);
    h.SetFormattingAllowed(false);
    h.ReportCharFormat();
    h.ReplaceSpellWord("x");
    h.ShowSpellWord();
    h.EndEdit(false);
    h.EndEdit(true);
    h.DestroyEditor();
    EXPECT_FALSE(h.HasEditor());
}

TEST_F(FacadeTest, AFailedBeginEditLeavesTheHandleEmpty)
{
    enum class WAY { noFactory, noWindow, windowRefused };
    for (WAY way : {WAY::noFactory, WAY::noWindow, WAY::windowRefused}) {
        SCOPED_TRACE(int(way));
        // Declared ahead of the handle so that the factory outlives it. In the first round the
        // pointer stays empty and no factory is there at all.
        std::unique_ptr<RecordingEditorFactory> windows;
        if (way != WAY::noFactory) {
            windows = std::make_unique<RecordingEditorFactory>();
            windows->makes = way != WAY::noWindow;
            windows->canCreate = way != WAY::windowRefused;
        }
        RecordingHost host;
        FEDITHANDLE h;
        // The editor object exists before each attempt and is gone after the failure, together
        // with the host. A caller who wants to try again has to call CreateEditor first.
        ASSERT_TRUE(h.CreateEditor(&host));
        EXPECT_EQ(h.GetHost(), &host);
        EXPECT_FALSE(Open(h, "abc"));
        EXPECT_FALSE(h.HasEditor());
        EXPECT_EQ(h.GetHost(), nullptr);
        EXPECT_EQ(h.GetTextLength(), 0);
    }
}

TEST_F(FacadeTest, EditsATextFromBeginToEnd)
{
    RecordingEditorFactory windows;
    RecordingHost host;
    FEDITHANDLE h;
    ASSERT_TRUE(h.CreateEditor(&host));
    // The flag must be set between creating the editor and opening it, because the window reads it
    // when it is made.
    h.m_createHidden = 1;
    const std::string bold = Code(fmtcode::kBold, 1);
    ASSERT_TRUE(Open(h, "ab" + bold + "cd"));
    RecordingEditorWindow& w = windows.Window();
    EXPECT_FALSE(w.visible);
    EXPECT_EQ(w.rect.right, 210);
    EXPECT_EQ(h.GetHost(), &host);
    // Format codes count as text: two letters, five bytes of code and two more letters make 9.
    EXPECT_EQ(h.GetTextLength(), 9);
    EXPECT_EQ(h.GetText(), "ab" + bold + "cd");

    // What the window passes on reaches the text.
    w.Type("xy");
    EXPECT_EQ(h.GetText(), "xyab" + bold + "cd");
    h.StripFormatCodes();
    EXPECT_EQ(h.GetText(), "xyabcd");
    h.SelectAll();
    // Only italic is set and the rest stays unchanged, so the selected text keeps its other
    // attributes. Focus is taken away first to show that applying a format gives it back to the
    // window.
    FCHARFMT request = FCHARFMT::Unchanged();
    request.italic = 1;
    w.focus = false;
    EXPECT_TRUE(h.ApplyCharFormat(request));
    EXPECT_TRUE(w.focus);
    EXPECT_NE(h.GetText().find(Code(fmtcode::kItalic, 1)), std::string::npos);

    h.SetBackColor(0x0000FF);
    h.SetAltBackColor(0x00FF00);
    h.SetFormattingAllowed(false);
    EXPECT_EQ(h.m_editor->m_backColor, 0x0000FFu);
    EXPECT_EQ(h.m_editor->m_altBackColor, 0x00FF00u);
    EXPECT_EQ(h.m_editor->m_formattingAllowed, 0u);

    h.MoveEditor(RECT{30, 40, 230, 107}, true);
    ASSERT_EQ(w.moves.size(), 1u);
    EXPECT_EQ(w.moves[0].left, 30);
    // The flag is cleared and the counter noted first, so that what is seen afterwards comes from
    // InvalidateAll and not from the move before it.
    h.m_editor->GetBlock()->SetFullRepaint(false);
    const int invalidates = w.invalidates;
    h.InvalidateAll();
    EXPECT_TRUE(h.m_editor->GetBlock()->GetFullRepaint());
    EXPECT_EQ(w.invalidates, invalidates + 1);

    // Closing keeps the editor object without its window; destroying empties the handle.
    h.EndEdit(false);
    EXPECT_TRUE(h.HasEditor());
    EXPECT_EQ(windows.destroys, 1);
    EXPECT_EQ(h.GetTextLength(), 0);
    EXPECT_EQ(h.GetText(), "");
    EXPECT_EQ(h.GetHost(), &host);
    h.DestroyEditor();
    EXPECT_FALSE(h.HasEditor());

    ASSERT_TRUE(h.CreateEditor(&host));
    ASSERT_TRUE(Open(h, ""));
    EXPECT_EQ(h.GetTextLength(), 0);
    EXPECT_EQ(h.GetText(), "");
    // Passing true closes the window and drops the editor in one step. The count is 2 for two
    // windows, so DestroyEditor after the earlier EndEdit did not destroy the first one again.
    h.EndEdit(true);
    EXPECT_FALSE(h.HasEditor());
    EXPECT_EQ(windows.destroys, 2);
}

TEST_F(FacadeTest, TheOpenEditorPaintsOnItsWindow)
{
    RecordingEditorFactory windows;
    RecordingHost host;
    FEDITHANDLE h;
    ASSERT_TRUE(h.CreateEditor(&host));
    ASSERT_TRUE(Open(h, "Hello"));
    RecordingEditorWindow& w = windows.Window();
    // Painting comes from the window's own paint call here, while DrawText on another canvas stays
    // silent as long as the editor is open.
    w.Paint();
    EXPECT_GT(w.InkCount(), 0);
    EXPECT_GT(w.caretCreates, 0);
}

TEST_F(FacadeTest, AReplacedSpellingWordLetsTheNextWordBeCheckedWhole)
{
    struct CASE {
        const char* replacement;
        const char* after;
    };
    // The replacements are as long as the word, shorter and longer, because the search has to move
    // with the text. If it stayed at offset 3, behind "teh", it would go on with "at" in "t cat"
    // and with "e" in "thee cat".
    const CASE cases[] = {
        {"the", "the cat"},
        {"t", "t cat"},
        {"thee", "thee cat"},
        {"tea", "tea cat"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.replacement);
        RecordingEditorFactory windows;
        RecordingHost host;
        FEDITHANDLE h;
        ASSERT_TRUE(h.CreateEditor(&host));
        h.m_createHidden = 1;
        ASSERT_TRUE(Open(h, "teh cat"));
        std::string word;
        ASSERT_EQ(h.GetNextSpellWord(word, 64), TEXTENGINE::kWordCheck);
        EXPECT_EQ(word, "teh");
        // The window was made hidden, so showing the word has to make it visible as well as select
        // the word.
        h.ShowSpellWord();
        EXPECT_TRUE(windows.Window().visible);
        EXPECT_TRUE(h.m_editor->GetEngine()->HasSelection());
        h.ReplaceSpellWord(c.replacement);
        EXPECT_EQ(h.GetText(), c.after);
        ASSERT_EQ(h.GetNextSpellWord(word, 64), TEXTENGINE::kWordCheck);
        EXPECT_EQ(word, "cat");
        EXPECT_EQ(h.GetNextSpellWord(word, 64), TEXTENGINE::kWordsDone);
    }
}

TEST_F(FacadeTest, AReplacedSpellingWordTakesOnlyTheWord)
{
    // The letter B is written as \x42 because a plain B would be read as a further digit of the
    // escape in front of it.
    const std::string bold = "\x1b\x42\x01\x02\x1b", plain = "\x1b\x42\x01\x03\x1b";
    struct CASE {
        std::string text;
        bool shownFirst;
        std::string after;
    };
    // The word stands between two codes that must both survive, or the bold would spread over the
    // rest of the text or be lost. The result must not depend on ShowSpellWord having selected the
    // word first, so the same text is tried both ways.
    const CASE cases[] = {
        {"teh cat", false, "the cat"},
        {bold + "teh" + plain + " cat", true, bold + "the" + plain + " cat"},
        {bold + "teh" + plain + " cat", false, bold + "the" + plain + " cat"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.text + (c.shownFirst ? " shown" : ""));
        RecordingEditorFactory windows;
        RecordingHost host;
        FEDITHANDLE h;
        ASSERT_TRUE(h.CreateEditor(&host));
        ASSERT_TRUE(Open(h, c.text.c_str()));
        std::string word;
        ASSERT_EQ(h.GetNextSpellWord(word, 64), TEXTENGINE::kWordCheck);
        EXPECT_EQ(word, "teh");
        if (c.shownFirst)
            h.ShowSpellWord();
        h.ReplaceSpellWord("the");
        EXPECT_EQ(h.GetText(), c.after);
        ASSERT_EQ(h.GetNextSpellWord(word, 64), TEXTENGINE::kWordCheck);
        EXPECT_EQ(word, "cat");
    }
}
