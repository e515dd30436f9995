// Line breaking, measuring, buffer filling and painting. Breaking and alignment are checked on a
// table of made-up widths; painting on an image, with the real faces drawn at those widths.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "document/dc/fdrawctx.h"
#include "document/dc/viewdc.h"
#include "platform/drawing/cdc.h"
#include "support/testcanvas.h"
#include "text/fcharfmt.h"
#include "text/formatcode.h"
#include "text/ftextblock.h"
#include "text/gdifontcache.h"
#include "text/textbuffer.h"
#include "text/textline.h"

namespace {

// Widths by byte: control bytes 0, a space `space`, every other byte `glyph` (bold adds
// `boldExtra`), all scaled by size / 240. The device adds `deviceExtra` to every glyph but the
// space. Heights: ascent 4/5 and descent 1/5 of the size.
class TableMeasure : public TextMeasure {
public:
    // Widths are stated for a size of 240 and scaled by Table, so 100 becomes 200 at size 480.
    // glyph, space and boldExtra are not part of the table key: set them before a format is first
    // measured, because a table once built is handed out again unchanged.
    uint16_t glyph = 100;
    uint16_t space = 50;
    uint16_t boldExtra = 20;
    // Makes the screen wider than the printer for the same text. It is part of the key, so
    // changing it leads to new tables.
    int deviceExtra = 0;
    bool device = true;

    // Leaves deviceExtra out. Lines are broken on these widths even for a screen context, so a
    // line can come out wider on the screen than the width it was laid in.
    const uint16_t* PrinterWidths(const FDRAWCTX&, const FCHARFMT& f, uint16_t) override { return Table(f, 0); }
    const uint16_t* DeviceWidths(const FDRAWCTX&, const FCHARFMT& f, uint16_t) override
    {
        return device ? Table(f, deviceExtra) : nullptr;
    }
    FONTHEIGHTS Heights(const FDRAWCTX&, const FCHARFMT& f, uint16_t) override
    {
        // Each division rounds down, so the height is the sum of the two parts and not the size
        // itself: 240 gives 192 + 48 = 240, but 241 gives 192 + 48 = 240 as well.
        const int32_t a = f.size * 4 / 5, d = f.size / 5;
        return FONTHEIGHTS{a + d, a, d};
    }

private:
    const uint16_t* Table(const FCHARFMT& f, int extra)
    {
        // The size fills the upper half, bold starts at bit 16 and the extra takes the low 16
        // bits. The cast to uint16_t keeps the sign bits of a negative extra out of the other two.
        const uint64_t key = uint64_t(f.size) << 32 | uint64_t(f.bold) << 16 | uint64_t(uint16_t(extra));
        // A std::map leaves its elements in place when others are added, so pointers returned for
        // earlier formats stay valid while a line mixes several of them.
        auto [it, added] = m_tables.try_emplace(key);
        if (added) {
            for (int c = 0; c < 256; ++c) {
                // Bold and the device's extra are added before scaling: a bold glyph with extra 10
                // at size 480 is (100 + 20 + 10) * 480 / 240 = 260. ESC, CR, LF and TAB fall under
                // the first test and measure 0.
                int w = c < 32 ? 0 : c == 32 ? space : glyph + (f.bold ? boldExtra : 0) + extra;
                it->second[size_t(c)] = uint16_t(w * f.size / 240);
            }
        }
        return it->second.data();
    }
    std::map<uint64_t, std::array<uint16_t, 256>> m_tables;
};

std::string Code(uint8_t letter, int16_t value)
{
    return EncodeFormatCode(letter, value);
}

class LineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installs a pointer to a fixture member, so TearDown has to take it out again before the
        // fixture is destroyed.
        SetTextMeasure(&m_measure);
        m_printer.CreateIC(DeviceKind::Printer, 96, 96);
        m_printCtx.m_dc = &m_printer;
        m_printCtx.m_kind = kDcPrinter;
    }
    void TearDown() override { SetTextMeasure(nullptr); }

    void Load(const std::string& text) { m_buffer.LoadFlatText(text); }

    // Lays the whole text out at one width, each line continuing from the one before. Without a
    // context of its own a test gets the screen context.
    std::vector<TEXTLINE> Lay(int32_t width, uint16_t fixed = TEXTLINE::kNaturalHeight, FDRAWCTX* ctx = nullptr)
    {
        FDRAWCTX* c = ctx ? ctx : &m_screenCtx;
        std::vector<TEXTLINE> lines(1);
        lines[0].Begin(fixed, 0, TEXTCURSOR(m_buffer.GetStart()), 0, c, width, m_default);
        // IsLast is asked first because the last line's Next answers that same line, which would
        // be added again and again. The limit of 500 ends a layout that makes no progress, so a
        // test fails on its lines instead of hanging.
        while (!lines.back().IsLast() && lines.size() < 500)
            lines.push_back(lines.back().Next(fixed, c, width, m_default));
        return lines;
    }
    // Starts at the raw start, so codes that open a line are part of the result; GetStart would
    // already lie behind them.
    std::string Text(const TEXTLINE& line) { return m_buffer.GetText(line.GetRawStart(), line.GetEnd()); }
    std::vector<std::string> Texts(const std::vector<TEXTLINE>& lines)
    {
        std::vector<std::string> out;
        for (const TEXTLINE& l : lines)
            out.push_back(Text(l));
        return out;
    }
    // The buffer's widths after preparing line for a context that prints (reference widths).
    std::vector<int32_t> ReferenceWidths(TEXTLINE& line, int32_t width, uint8_t alignment)
    {
        // Prepare fills the one buffer shared by all TEXTLINE objects, and BuildPaintWidths then
        // works on what it finds there. The two must follow each other for the same line, with no
        // other line prepared in between.
        line.Prepare(&m_printCtx, width, m_default, alignment);
        FTEXTBLOCK block(m_default, alignment, int16_t(width), 10000, 0);
        line.BuildPaintWidths(&m_printCtx, block);
        // Returned by value, so a caller can keep these widths while the next Prepare refills the
        // shared buffer.
        return TEXTLINE::GetBuffer().widths;
    }

    TableMeasure m_measure;
    TEXTBUFFER m_buffer;
    // Passed to Begin, Next, Prepare and the text block alike. A test that changes it does so
    // before Lay, so that layout and painting agree on the sizes.
    FCHARFMT m_default;
    CDC m_printer;
    FDRAWCTX m_printCtx;
    FDRAWCTX m_screenCtx;  // no device: the table's device widths stand in
};

}  // namespace

// ---- breaking ----

TEST_F(LineTest, BreaksWhereTheWidthsSay)
{
    // One more than the 400 leading spaces a line still keeps together with its word.
    const std::string longSpaces(401, ' ');
    struct Case {
        const char* what;
        std::string text;
        int32_t width;
        std::vector<std::string> lines;
        // Expected break kind of each line: 0 where the width broke it, 1 after a CR or LF, 3 at
        // the text's end.
        std::vector<uint8_t> kinds;
    };
    // A line's text must end before the width, not on it: "aaaaa bbbb" is 5 * 100 + 50 + 4 * 100 =
    // 950, which wraps at 950 and fits at 951. Spaces after the last word are not held against the
    // width. In the last case "aa" and the bold "aa" reach 200 + 240 = 440, below 450, and the
    // space that carries the line to 490 still stays on it.
    const Case cases[] = {
        {"fits", "aaaa bbbb", 1000, {"aaaa bbbb"}, {3}},
        {"a word that ends exactly at the width wraps", "aaaaa bbbb", 950, {"aaaaa ", "bbbb"}, {0, 3}},
        {"one twip more and it fits", "aaaaa bbbb", 951, {"aaaaa bbbb"}, {3}},
        {"the spaces after a wrapped line stay on it", "aaaaa   bbbbbb cc", 950, {"aaaaa   ", "bbbbbb cc"}, {0, 3}},
        {"a third character that reaches the width goes to the next line", "abcdefgh", 250,
         {"ab", "cd", "ef", "gh"}, {0, 0, 0, 3}},
        {"a third character ending exactly at the width too", "abcdefg", 300, {"ab", "cd", "ef", "g"}, {0, 0, 0, 3}},
        {"a fourth one likewise", "abcdefg", 301, {"abc", "def", "g"}, {0, 0, 3}},
        // A cut line does not look for the line end after it: a cut at the text's end leaves an
        // empty last line.
        {"a second character that reaches it stays", "abcdef", 150, {"ab", "cd", "ef", ""}, {0, 0, 0, 3}},
        {"a first character that reaches it stays", "abc", 50, {"a", "b", "c", ""}, {0, 0, 0, 3}},
        {"a code run counts as a step of a long word", "a" + Code('B', 1) + "bcd", 150,
         {"a" + Code('B', 1), "bc", "d"}, {0, 0, 3}},
        {"CR LF ends two lines", "ab\r\ncd", 1000, {"ab\r", "\n", "cd"}, {1, 1, 3}},
        {"a text ending in LF has an empty last line", "ab\n", 1000, {"ab\n", ""}, {1, 3}},
        {"an empty text is one line", "", 1000, {""}, {3}},
        {"leading spaces stay with their word", "   ab cd", 1000, {"   ab cd"}, {3}},
        {"more than 400 leading spaces make a line of their own", longSpaces + "ab", 100000, {longSpaces, "ab"},
         {0, 3}},
        {"a TAB before a word too wide still advances", "\tabcdefg", 250, {"\tab", "cd", "ef", "g"}, {0, 0, 0, 3}},
        {"a word continues through a format change", "aa" + Code('B', 1) + "aa bb", 450,
         {"aa" + Code('B', 1) + "aa ", "bb"}, {0, 3}},
    };
    // Load replaces the text, so the lines of one case must not be used after the next case has
    // loaded its own.
    for (const Case& c : cases) {
        Load(c.text);
        const std::vector<TEXTLINE> lines = Lay(c.width);
        EXPECT_EQ(Texts(lines), c.lines) << c.what;
        std::vector<uint8_t> kinds;
        for (const TEXTLINE& l : lines)
            kinds.push_back(l.GetBreakKind());
        EXPECT_EQ(kinds, c.kinds) << c.what;
    }
}

// At width 500 each word gets its own line: "aaaa" with its space is 450, and a second word would
// end at 850.
TEST_F(LineTest, LinesStackAndKnowTheirPlace)
{
    Load("aaaa bbbb cccc");
    const std::vector<TEXTLINE> lines = Lay(500);
    ASSERT_EQ(lines.size(), 3u);
    int32_t top = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].GetTop(), top);
        EXPECT_EQ(lines[i].GetBottom(), top + 240);
        // The rectangle spans the layout width, not the text, which is 400 wide here without its
        // space.
        EXPECT_EQ(lines[i].GetRect().right, 500);
        EXPECT_EQ(lines[i].IsFirst(), i == 0);
        EXPECT_EQ(lines[i].IsLast(), i == 2);
        top = lines[i].GetBottom();
    }
    EXPECT_NE(lines[0].GetSerial(), lines[1].GetSerial());
    // The last line answers itself.
    const TEXTLINE again = lines[2].Next(TEXTLINE::kNaturalHeight, &m_screenCtx, 500, m_default);
    // Callers can tell from the equal serial that there was no further line.
    EXPECT_EQ(again.GetSerial(), lines[2].GetSerial());
}

// A line has two starts. The raw start is the first byte after the previous line, with the format
// in force there; the start lies behind the codes, with those codes applied. Bold is still
// unchanged at the raw start because no code stands before it.
TEST_F(LineTest, ALineStartsAfterTheCodesAtItsStart)
{
    Load("aa\n" + Code('B', 1) + Code('P', 480) + "bb");
    const std::vector<TEXTLINE> lines = Lay(3000);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].GetRawStart().GetByte(), fmtcode::kEsc);
    EXPECT_EQ(lines[1].GetStart().GetByte(), 'b');
    EXPECT_EQ(lines[1].GetStart().GetFormat().bold, 1);
    EXPECT_EQ(lines[1].GetStart().GetFormat().size, 480);
    EXPECT_EQ(lines[1].GetRawStart().GetFormat().bold, FCHARFMT::kUnchangedFlag);
}

// A cursor that belongs to no buffer still yields a usable line: it is its own last line and takes
// its height from the default font. Its buffer stays empty, whereas an empty text gets one space.
TEST_F(LineTest, NoTextIsALineOfItsOwnKind)
{
    TEXTLINE line;
    line.Begin(TEXTLINE::kNaturalHeight, 0, TEXTCURSOR(), 0, &m_screenCtx, 1000, m_default);
    EXPECT_EQ(line.GetBreakKind(), TEXTLINE::kNoText);
    EXPECT_TRUE(line.IsLast());
    EXPECT_EQ(line.GetHeight(), 240);
    line.Prepare(&m_printCtx, 1000, m_default, 0);
    EXPECT_TRUE(TEXTLINE::GetBuffer().chars.empty());
}

// ---- heights ----

TEST_F(LineTest, ALineIsAsHighAsItsTallestCharacters)
{
    struct Case {
        const char* what;
        std::string text;
        uint16_t ascent, descent;
    };
    // Size 240 gives ascent 192 and descent 48, size 480 gives 384 and 96. A code counts once a
    // character is drawn with it, so the 960 before the line feed leaves the first line at 192 and
    // 48. On a line without characters the codes are all there is to measure, and they count.
    const Case cases[] = {
        {"one size", "aa bb", 192, 48},
        {"a larger run in the middle", "aa " + Code('P', 480) + "bb" + Code('P', 240) + " cc", 384, 96},
        {"a larger run at the end", "aa " + Code('P', 480) + "bb", 384, 96},
        {"a smaller run after larger text", Code('P', 480) + "aa " + Code('P', 120) + "bb", 384, 96},
        {"codes that only precede the line end do not count", "aa" + Code('P', 960) + "\nbb", 192, 48},
        {"an empty line takes its codes' sizes", Code('P', 480) + "\nbb", 384, 96},
    };
    for (const Case& c : cases) {
        Load(c.text);
        // The great width keeps wrapping out of the test; just the first line's height is
        // compared.
        const TEXTLINE line = Lay(100000).front();
        EXPECT_EQ(line.GetAscent(), c.ascent) << c.what;
        EXPECT_EQ(line.GetDescent(), c.descent) << c.what;
        EXPECT_EQ(line.GetHeight(), c.ascent + c.descent) << c.what;
    }
}

TEST_F(LineTest, AFixedHeightKeepsTheDefaultFontsDescent)
{
    Load("aa " + Code('P', 960) + "bb\ncc");
    // The descent of 48 is that of the default size, 240 / 5, and the run of size 960 has no say
    // in it. The ascent gets the rest: 252 of 300, 952 of 1000. A height of 20 is smaller than the
    // descent, which is then cut to 20 and leaves an ascent of 0.
    for (uint16_t fixed : {uint16_t(300), uint16_t(1000), uint16_t(20)}) {
        const std::vector<TEXTLINE> lines = Lay(100000, fixed);
        ASSERT_EQ(lines.size(), 2u);
        for (const TEXTLINE& l : lines) {
            EXPECT_EQ(l.GetHeight(), fixed);
            EXPECT_EQ(l.GetDescent(), std::min<uint16_t>(48, fixed));
            EXPECT_EQ(l.GetAscent() + l.GetDescent(), fixed);
        }
        EXPECT_EQ(lines[1].GetTop(), fixed);
    }
}

// ---- the line buffer ----

TEST_F(LineTest, TheBufferEndsLinesWithOneSpace)
{
    struct Case {
        std::string text;
        int32_t width;
        std::string first;  // the first line's buffer
    };
    // The added space stands in for the line end, so CR and LF do not reach the buffer, and spaces
    // before them are kept: "ab  " becomes "ab" and three spaces. Codes take no place in the
    // buffer either.
    const Case cases[] = {
        {"", 1000, " "},
        {"ab\ncd", 1000, "ab "},
        {"ab\r\ncd", 1000, "ab "},
        {"ab  \ncd", 1000, "ab   "},
        {"aaaa bbbb", 500, "aaaa "},  // a wrapped line keeps its space and gets none
        {"ab" + Code('B', 1) + "cd", 1000, "abcd "},
    };
    for (const Case& c : cases) {
        Load(c.text);
        TEXTLINE line = Lay(c.width).front();
        line.Prepare(&m_printCtx, c.width, m_default, 0);
        // A reference into the shared buffer: it shows this line until another one is prepared.
        const LINEBUFFER& buf = TEXTLINE::GetBuffer();
        EXPECT_EQ(std::string(buf.chars.begin(), buf.chars.end()), c.first);
        EXPECT_EQ(buf.widths.size(), buf.chars.size());
    }
}

// Marks count characters of the buffer, not bytes of the text. The bold and italic codes stand
// side by side before "c" and make one mark at 2 with both set; the code before "e" makes the next
// at 4.
TEST_F(LineTest, FormatChangesAreMarkedOncePerRunOfCodes)
{
    Load("ab" + Code('B', 1) + Code('I', 1) + "cd" + Code('B', 0) + "e");
    TEXTLINE line = Lay(100000).front();
    const std::vector<int32_t> widths = ReferenceWidths(line, 100000, 0);
    const LINEBUFFER& buf = TEXTLINE::GetBuffer();
    ASSERT_EQ(buf.marks.size(), 2u);
    EXPECT_EQ(buf.marks[0].at, 2u);
    EXPECT_EQ(buf.marks[0].format.bold, 1);
    EXPECT_EQ(buf.marks[0].format.italic, 1);
    EXPECT_EQ(buf.marks[1].at, 4u);
    EXPECT_EQ(buf.marks[1].format.bold, 0);
    // "cd" is bold and 20 wider per character; italic does not change the table's widths. The last
    // 50 is the space added for the line end.
    EXPECT_EQ(widths, (std::vector<int32_t>{100, 100, 120, 120, 100, 50}));
}

// The line's own trailing space is left out of the sum: 8 * 100 + 3 * 50 = 950. Of the 10 twips
// each inner space gets 3 and the one left over goes to the first, hence 54, 53, 53, while the
// trailing space stays at 50.
TEST_F(LineTest, JustificationSpreadsTheExtraOverTheInnerSpaces)
{
    // "aa bb cc dd " is 950 wide in 960: 10 twips over three inner spaces.
    Load("aa bb cc dd ee ff\ngg hh");
    std::vector<TEXTLINE> lines = Lay(960);
    ASSERT_EQ(lines.size(), 3u);
    // Counts the spaces that share the extra; with the trailing one included, justified text would
    // stop short of the right edge.
    EXPECT_EQ(lines[0].GetInnerSpaces(), 3);
    EXPECT_TRUE(lines[0].IsWrapped());

    std::vector<int32_t> w = ReferenceWidths(lines[0], 960, FTEXTBLOCK::kAlignJustify);
    EXPECT_EQ(w, (std::vector<int32_t>{100, 100, 54, 100, 100, 53, 100, 100, 53, 100, 100, 50}));
    EXPECT_EQ(TEXTLINE::GetBuffer().xOffset, 0);
    // The extra is the whole amount to spread, not the share of one space.
    EXPECT_EQ(TEXTLINE::GetBuffer().extra, 10);

    // Lines ended by LF and the paragraph's last line keep their spaces.
    w = ReferenceWidths(lines[1], 960, FTEXTBLOCK::kAlignJustify);
    EXPECT_EQ(w, (std::vector<int32_t>{100, 100, 50, 100, 100, 50}));
    w = ReferenceWidths(lines[2], 960, FTEXTBLOCK::kAlignJustify);
    EXPECT_EQ(w, (std::vector<int32_t>{100, 100, 50, 100, 100, 50}));

    // The screen spreads its own difference the same way.
    FTEXTBLOCK block(m_default, FTEXTBLOCK::kAlignJustify, 960, 10000, 0);
    lines[0].Prepare(&m_screenCtx, 960, m_default, FTEXTBLOCK::kAlignJustify);
    lines[0].BuildPaintWidths(&m_screenCtx, block);
    EXPECT_EQ(TEXTLINE::GetBuffer().widths, (std::vector<int32_t>{100, 100, 54, 100, 100, 53, 100, 100, 53, 100,
                                                                   100, 50}));
}

// The line is broken on the printer's 6 * 100 + 2 * 50 = 700, so it fits in 720. The screen needs
// 6 * 110 + 2 * 50 = 760, and the 40 too many come off the two inner spaces, 20 each: 50 becomes
// 30. The added space at the end is not squeezed.
TEST_F(LineTest, OnTheScreenAnOverlongLineSqueezesItsSpaces)
{
    // 700 on the reference printer, 760 on the screen, in 720.
    m_measure.deviceExtra = 10;
    Load("aa bb cc");
    for (uint8_t alignment : {uint8_t(0), uint8_t(1), uint8_t(3)}) {
        TEXTLINE line = Lay(720).front();
        ASSERT_EQ(line.GetBreakKind(), TEXTLINE::kTextEnd);
        FTEXTBLOCK block(m_default, alignment, 720, 10000, 0);
        line.Prepare(&m_screenCtx, 720, m_default, alignment);
        line.BuildPaintWidths(&m_screenCtx, block);
        const LINEBUFFER& buf = TEXTLINE::GetBuffer();
        EXPECT_EQ(buf.widths, (std::vector<int32_t>{110, 110, 30, 110, 110, 30, 110, 110, 50})) << int(alignment);
        // Once squeezed, the line fills its width exactly, so right and centred lines have nothing
        // left to shift by.
        EXPECT_EQ(buf.xOffset, 0) << int(alignment);
    }
}

TEST_F(LineTest, AlignmentPlacesTheLine)
{
    Load("aa bb\ncc");  // 450 wide in 1000
    struct Case {
        uint8_t alignment;
        int32_t offset;
    };
    // The room left is 1000 - 450 = 550: alignment 1 shifts by all of it, 3 by half, 275. Justify
    // (4) does not spread a line ended by a line feed. For 2 and for a value out of range the line
    // stays at the left.
    const Case cases[] = {{0, 0}, {1, 550}, {3, 275}, {4, 0}, {2, 0}, {9, 0}};
    for (const Case& c : cases) {
        TEXTLINE line = Lay(1000).front();
        line.Prepare(&m_printCtx, 1000, m_default, c.alignment);
        EXPECT_EQ(TEXTLINE::GetBuffer().xOffset, c.offset) << int(c.alignment);
        EXPECT_EQ(TEXTLINE::GetBuffer().extra, 0) << int(c.alignment);
    }
}

// The buffer outlives each Prepare, so values from an earlier line must be overwritten even for an
// alignment that computes none. Both lines are 850 wide in 950, which gives the right-aligned one
// an offset of 100 and the justified one an extra of 100, and alignment 2 must bring each back to
// 0.
TEST_F(LineTest, AlignmentTwoLeavesNothingOfTheLinePreparedBefore)
{
    Load("aaaa bbbb cccc dddd");  // wrapped lines
    std::vector<TEXTLINE> lines = Lay(950);
    ASSERT_GE(lines.size(), 2u);
    lines[0].Prepare(&m_printCtx, 950, m_default, FTEXTBLOCK::kAlignRight);
    ASSERT_NE(TEXTLINE::GetBuffer().xOffset, 0);
    lines[1].Prepare(&m_printCtx, 950, m_default, 2);
    EXPECT_EQ(TEXTLINE::GetBuffer().xOffset, 0);
    lines[0].Prepare(&m_printCtx, 950, m_default, FTEXTBLOCK::kAlignJustify);
    ASSERT_NE(TEXTLINE::GetBuffer().extra, 0);
    lines[0].Prepare(&m_printCtx, 950, m_default, 2);
    EXPECT_EQ(TEXTLINE::GetBuffer().extra, 0);
    // The space behind "aaaa" is the line's one inner space, which would still be 150 had the
    // justified width survived.
    EXPECT_EQ(TEXTLINE::GetBuffer().widths[4], 50);
}

TEST_F(LineTest, LongLinesGrowTheBufferInsteadOfOverrunningIt)
{
    // One twip per character keeps 11300 characters on a single line of 30000. These are set
    // before the first measurement, as the tables are built from them just once.
    m_measure.glyph = 1;
    m_measure.space = 1;
    m_measure.boldExtra = 0;
    std::string text;
    // Every letter is followed by its own code, so each makes a separate mark: 3000 of them. Their
    // 15000 bytes are in the text but must not count in the buffer.
    for (int i = 0; i < 3000; ++i)
        text += std::string(1, char('a' + i % 26)) + Code('B', int16_t(i % 2));
    text += std::string(5000, 'x') + std::string(3000, ' ');
    // 300 leading spaces are below the limit of 400, so they stay on the line with the text.
    text = std::string(300, ' ') + text + "\nend";
    Load(text);
    std::vector<TEXTLINE> lines = Lay(30000);
    ASSERT_EQ(lines.size(), 2u);
    lines[0].Prepare(&m_printCtx, 30000, m_default, FTEXTBLOCK::kAlignCentre);
    const LINEBUFFER& buf = TEXTLINE::GetBuffer();
    // Leading spaces, letters, the "x" run, trailing spaces, and one space for the line feed.
    EXPECT_EQ(buf.chars.size(), 300u + 3000u + 5000u + 3000u + 1u);
    EXPECT_EQ(buf.widths.size(), buf.chars.size());
    EXPECT_EQ(buf.marks.size(), 3000u);
    EXPECT_EQ(buf.chars.back(), ' ');

    // And paint it.
    TestCanvas canvas(200, 50);
    FDRAWCTX ctx(canvas.Dc(), 0, 0, 0, RECT{});
    FTEXTBLOCK block(m_default, FTEXTBLOCK::kAlignCentre, 30000, 1000, 0);
    lines[0].Paint(&ctx, block, nullptr, false);
    // Called after painting and while the canvas still exists, since it is handed that canvas's
    // DC.
    GdiFontCache().RestoreFont(&canvas.Dc());
}

// ---- positions ----

TEST_F(LineTest, PositionsAndOffsetsMapToEachOther)
{
    Load("ab cd\nef");
    std::vector<TEXTLINE> lines = Lay(1000);
    ASSERT_EQ(lines.size(), 2u);
    FTEXTBLOCK block(m_default, 0, 1000, 10000, 0);
    TEXTPOS lf = m_buffer.GetStart();
    // Offsets and left edges: a 0, b 100, the space 200, c 250, d 350, and the line feed 450,
    // behind the last character.
    lf.Move(5);
    ASSERT_EQ(lf.GetByte(), '\n');

    int32_t x = -1;
    EXPECT_TRUE(lines[0].XOfPosition(lf, &m_screenCtx, block, &x));
    EXPECT_EQ(x, 450);
    TEXTPOS d = m_buffer.GetStart();
    d.Move(4);
    EXPECT_TRUE(lines[0].XOfPosition(d, &m_screenCtx, block, &x));
    EXPECT_EQ(x, 350);

    int32_t left = -1;
    // cellLeft is optional; when given, it receives the left edge of the character hit, so 360
    // answers d with 350.
    auto at = [&](int32_t px, bool allowLineEnd, int32_t* cellLeft = nullptr) {
        return TEXTPOS(lines[0].PositionFromX(px, &m_screenCtx, block, allowLineEnd, cellLeft));
    };
    EXPECT_EQ(at(360, false, &left), d);
    EXPECT_EQ(left, 350);
    // Far right: the line feed's place, or with the flag the next line's first byte.
    EXPECT_EQ(at(5000, false, &left), lf);
    EXPECT_EQ(left, 450);
    EXPECT_EQ(at(5000, true), TEXTPOS(lines[1].GetStart()));
    // Left of the line the first character is taken, so a negative x still gives a place in the
    // text.
    EXPECT_EQ(at(-100, false), m_buffer.GetStart());
}

// ---- painting ----

namespace {

// Ink between rows from and to (inclusive) of a column, as runs of inked rows.
int InkRuns(TestCanvas& canvas, int x, int from, int to)
{
    // A run is counted where ink follows a blank row, so its thickness does not matter: blank,
    // ink, ink, blank, ink makes 2. Any colour but pure white is ink, blended edges included.
    int runs = 0;
    bool in = false;
    for (int y = from; y <= to; ++y) {
        const bool ink = canvas.Pixel(x, y) != 0xFFFFFF;
        if (ink && !in)
            ++runs;
        in = ink;
    }
    return runs;
}

}  // namespace

TEST_F(LineTest, UnderlinesSkipWhatTheirKindSkips)
{
    // At 480 twips: characters 600 wide, spaces 300, ascent 384, descent 96. From (360, 360)
    // twips the baseline lies at 744 (row 49.6), single underlines at 792 (row 52.8), the
    // double's at 744 and 792. Columns: "aa" 24..104, the inner space 104..124, "bb" 124..204,
    // the line-end space 204..224.
    struct Case {
        const char* what;
        uint8_t underline;
        int innerSpace, lineEndSpace, letter;  // runs of inked rows
    };
    // The letter column is examined from row 52 down, below the baseline, to keep the letter's own
    // ink out of the count. That leaves out the upper line of the double underline at row 49.6,
    // which is why double shows 1 there and 2 in the inner space.
    const Case cases[] = {
        {"none", FCHARFMT::kUnderlineNone, 0, 0, 0},
        {"words only", FCHARFMT::kUnderlineWords, 0, 0, 1},
        {"single", FCHARFMT::kUnderlineSingle, 1, 0, 1},
        {"double", FCHARFMT::kUnderlineDouble, 2, 0, 1},
        {"underline 1 draws none", 1, 0, 0, 0},
    };
    // Stated for size 240, so at 480 they give the 600 and 300 used above. Fifteen twips make a
    // pixel here: 360 is column 24.
    m_measure.glyph = 300;
    m_measure.space = 150;
    for (const Case& c : cases) {
        m_default.size = 480;
        m_default.underline = c.underline;
        Load("aa bb");
        TEXTLINE line = Lay(8000).front();
        TestCanvas canvas(240, 80);
        FDRAWCTX ctx(canvas.Dc(), 360, 360, 0, RECT{});
        FTEXTBLOCK block(m_default, 0, 8000, 4000, 0);
        line.Paint(&ctx, block, nullptr, false);
        GdiFontCache().RestoreFont(&canvas.Dc());
        EXPECT_EQ(InkRuns(canvas, 114, 44, 58), c.innerSpace) << c.what;
        EXPECT_EQ(InkRuns(canvas, 214, 44, 58), c.lineEndSpace) << c.what;
        EXPECT_EQ(InkRuns(canvas, 30, 52, 58), c.letter) << c.what;
    }
}

// Column 114 lies in the space between the words, so ink found there comes from the line and not
// from a letter. The ascent of 384 puts it 128 above the baseline at 744.
TEST_F(LineTest, StrikeThroughCrossesTheWholeRun)
{
    m_measure.glyph = 300;
    m_measure.space = 150;
    for (uint8_t strike : {uint8_t(0), uint8_t(1)}) {
        m_default.size = 480;
        m_default.strikeOut = strike;
        Load("aa bb");
        TEXTLINE line = Lay(8000).front();
        TestCanvas canvas(240, 80);
        FDRAWCTX ctx(canvas.Dc(), 360, 360, 0, RECT{});
        FTEXTBLOCK block(m_default, 0, 8000, 4000, 0);
        line.Paint(&ctx, block, nullptr, false);
        GdiFontCache().RestoreFont(&canvas.Dc());
        // baseline - ascent / 3 = 616 twips: row 41.
        EXPECT_EQ(InkRuns(canvas, 114, 30, 48), strike) << int(strike);
    }
}

TEST_F(LineTest, TheSelectionIsInverted)
{
    m_measure.glyph = 300;
    m_measure.space = 150;
    m_default.size = 480;
    Load("aa bb cc");
    TEXTLINE line = Lay(8000).front();
    TestCanvas canvas(240, 80);
    FDRAWCTX ctx(canvas.Dc(), 0, 0, 0, RECT{});
    FTEXTBLOCK block(m_default, 0, 8000, 4000, 0);
    TEXTSELECTION sel;
    sel.active = 1;
    sel.caret = TEXTCURSOR(m_buffer.GetStart());
    // The anchor copies the caret before either moves, so both distances count from the text's
    // start. The caret ends up before the anchor, and the selection must work in that direction
    // too.
    sel.anchor = sel.caret;
    sel.caret.Move(3);  // "bb": 1500 to 2700 twips, columns 100 to 180, rows 0 to 31
    sel.anchor.Move(5);
    line.Paint(&ctx, block, &sel, false);
    GdiFontCache().RestoreFont(&canvas.Dc());
    // White background turns black inside the selection. Columns 95 and 185 lie in the spaces on
    // either side of "bb", and row 33 is below the line's 32 rows.
    EXPECT_EQ(canvas.Pixel(130, 1), 0x000000u);
    EXPECT_EQ(canvas.Pixel(130, 30), 0x000000u);
    EXPECT_EQ(canvas.Pixel(95, 1), 0xFFFFFFu);
    EXPECT_EQ(canvas.Pixel(185, 1), 0xFFFFFFu);
    EXPECT_EQ(canvas.Pixel(130, 33), 0xFFFFFFu);
}

// ---- bad input ----

TEST_F(LineTest, BrokenCodesInTheStoreAreSteppedOver)
{
    // Inserted without the loader's repair: an ESC that opens no code, and one cut short by the
    // end mark.
    for (const std::string& text : {std::string("ab\x1B"), std::string("a\x1B" "Bc"), std::string("\x1B"),
                                   std::string("ab \x1B\x1B\x1B cd\x1B" "Z")}) {
        // Load would mend the codes, so the store is emptied and filled by Insert, with the start
        // position fetched after Reset.
        m_buffer.Reset();
        TEXTPOS start = m_buffer.GetStart();
        ASSERT_TRUE(m_buffer.Insert(start, text));
        const std::vector<TEXTLINE> lines = Lay(150);
        // A layout that stood still at a broken code would run to the limit of 500 in Lay and fail
        // here.
        EXPECT_LT(lines.size(), 20u);
        EXPECT_TRUE(lines.back().IsLast());
        // Works on a copy, because lines is const while Prepare is called on a line that can be
        // changed.
        for (TEXTLINE line : lines) {
            line.Prepare(&m_printCtx, 150, m_default, 4);
            EXPECT_EQ(TEXTLINE::GetBuffer().widths.size(), TEXTLINE::GetBuffer().chars.size());
        }
    }
}

// Unchanged fields take the default's value, others keep their own. Where the default is unchanged
// too, the value of a fresh FCHARFMT is used, so the result can be drawn in any case.
TEST(ResolveFormat, TakesTheDefaultsAndMendsWhatCannotBeDrawn)
{
    FCHARFMT def;
    def.bold = 1;
    def.color = 0x0000FF;
    def.size = 300;
    FCHARFMT f = FCHARFMT::Unchanged();
    f.italic = 1;
    FCHARFMT r = ResolveFormat(f, def);
    EXPECT_EQ(r.bold, 1);
    EXPECT_EQ(r.italic, 1);
    EXPECT_EQ(r.color, 0x0000FFu);
    EXPECT_EQ(r.size, 300);

    // Nothing stays unchanged, a face that does not exist is face 0, underline 1 draws nothing.
    r = ResolveFormat(FCHARFMT::Unchanged(), FCHARFMT::Unchanged());
    EXPECT_EQ(r, FCHARFMT{});
    f = FCHARFMT{};
    f.face = 30000;
    f.underline = 1;
    // Zero is not the unchanged size, so it is mended to kDefaultSize and not replaced by the
    // default's 300.
    f.size = 0;
    r = ResolveFormat(f, def);
    EXPECT_EQ(r.face, 0);
    EXPECT_EQ(r.underline, 0);
    EXPECT_EQ(r.size, FCHARFMT::kDefaultSize);
}

// An area is made of three rectangles: a link that runs over several lines has a first piece, a
// middle and a last one. Left and top edges belong to a rectangle, right and bottom edges do not.
TEST(HLinkArea, HitsAndMoves)
{
    HLINKAREA a;
    // Clear gives m_middle its zeros; the test sets just the other two.
    a.Clear();
    EXPECT_TRUE(a.IsEmpty());
    a.m_first = RECT{100, 0, 300, 240};
    a.m_last = RECT{0, 480, 50, 720};
    EXPECT_FALSE(a.IsEmpty());
    EXPECT_TRUE(a.PtInArea(POINT{100, 0}));
    EXPECT_FALSE(a.PtInArea(POINT{300, 10}));
    EXPECT_FALSE(a.PtInArea(POINT{10, 300}));  // the empty middle holds nothing
    EXPECT_TRUE(a.PtInArea(POINT{49, 719}));
    a.Offset(10, 20);
    EXPECT_EQ(a.m_first.left, 110);
    EXPECT_EQ(a.m_last.bottom, 740);
    EXPECT_EQ(a.m_middle.left, 0);  // all zeros stays
    EXPECT_EQ(a.m_middle.bottom, 0);
}
