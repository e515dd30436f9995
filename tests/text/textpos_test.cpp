/*
 * Checks how positions step through, read and edit a text kept in chunks, with byte offsets from
 * the text's start as the measure. A Text helper fills a store through Insert, so barriers and
 * broken codes arrive just as written, and At turns an offset into the position a test then moves.
 * TEXTPOS walks over format codes and words and rewrites codes in place; TEXTCURSOR adds the
 * format that the codes passed so far have set. A position held while another one edits the text
 * has to go through FixPosition before it is read again.
 */
#include "text/textpos.h"

#include <gtest/gtest.h>

#include <string>

#include "text/formatcode.h"
#include "text/textbuffer.h"

namespace {

constexpr char kEndMark = '\x1A';

// Cycles through a to z, so the byte at an offset is known in advance: 254 % 26 = 20 gives "u". It
// holds no ESC, so a code in a test is one that the test put there.
std::string Letters(size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s.push_back(char('a' + i % 26));
    return s;
}

// An encoded code is five bytes long, so each one moves the offsets in the tables below by five.
const std::string kBold = EncodeFormatCode('B', 1);
const std::string kItalic = EncodeFormatCode('I', 1);
// A barrier is a code by its form, but walks over codes stop at it or pass it by rules of their
// own.
const std::string kBarrier = EncodeFormatCode('O', 0);

// A store holding text exactly as given (no repair), inserted at its start in one go, so the
// first chunk holds the first 254 bytes.
class Text {
public:
    // EXPECT and not ASSERT, as GoogleTest's ASSERT macros return from the function and cannot
    // stand in a constructor, nor in At, which returns a value.
    explicit Text(const std::string& text)
    {
        TEXTPOS start = m_buffer.GetStart();
        EXPECT_TRUE(m_buffer.Insert(start, text));
    }
    TEXTBUFFER& Buffer() { return m_buffer; }
    // Takes 0 up to the text's length; the length itself is the end mark. Beyond that the test
    // fails and the position stays at the start.
    TEXTPOS At(int32_t offset)
    {
        TEXTPOS p = m_buffer.GetStart();
        EXPECT_TRUE(p.SetOffset(offset)) << offset;
        return p;
    }
    std::string Get() const { return m_buffer.GetText(); }

private:
    TEXTBUFFER m_buffer;
};

// ---- Stepping

TEST(TextPosMove, AcrossChunksAndOffTheEnds)
{
    Text t(Letters(600));  // chunks of 254, 254, 92 and the end mark
    struct Case {
        int32_t from;
        int32_t by;
        bool result;
        int32_t to;
    };
    // A move that is too long goes as far as it can and answers false: 0 by 601 ends on the end
    // mark at 600, 2 by -5 at 0. 253 and 254 are the last byte of the first chunk and the first of
    // the second.
    const Case cases[] = {
        {0, 300, true, 300},   {0, 600, true, 600},  {0, 601, false, 600}, {10, 5000, false, 600},
        {500, -400, true, 100}, {2, -5, false, 0},    {253, 1, true, 254},  {254, -1, true, 253},
        {300, 0, true, 300},    {600, 1, false, 600}, {0, -1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " by " << c.by);
        TEXTPOS p = t.At(c.from);
        EXPECT_EQ(p.Move(c.by), c.result);
        EXPECT_EQ(p.GetOffset(), c.to);
    }
    TEXTPOS unset;
    EXPECT_FALSE(unset.Move(1));
    EXPECT_EQ(unset.GetOffset(), -1);
}

// NextChunk lands on the first byte of the next chunk, PrevChunk on the last byte of the one
// before, and the peeks return those same bytes without moving. With no such chunk a peek gives 0
// and a move leaves the position alone. Offset 550 is in the third and last chunk, which starts at
// 508.
TEST(TextPosChunks, NextPrevAndPeek)
{
    const std::string text = Letters(600);
    Text t(text);
    TEXTPOS p = t.At(10);
    EXPECT_EQ(p.PeekNextChunk(), uint8_t(text[254]));
    EXPECT_EQ(p.PeekPrevChunk(), 0);
    EXPECT_FALSE(p.PrevChunk());
    EXPECT_EQ(p.GetOffset(), 10);
    EXPECT_TRUE(p.NextChunk());
    EXPECT_EQ(p.GetOffset(), 254);
    EXPECT_EQ(p.PeekPrevChunk(), uint8_t(text[253]));
    EXPECT_TRUE(p.PrevChunk());
    EXPECT_EQ(p.GetOffset(), 253);
    p = t.At(550);
    EXPECT_EQ(p.PeekNextChunk(), 0);
    EXPECT_FALSE(p.NextChunk());
    EXPECT_EQ(p.GetOffset(), 550);
}

// Besides equal places, 0 also stands for positions that cannot be ordered: one without a buffer,
// or two in different buffers. So 0 alone does not prove that two positions are the same.
TEST(TextPosCompare, Table)
{
    Text t(Letters(600));
    struct Case {
        int32_t a;
        int32_t b;
        int expected;
    };
    for (const Case& c : {Case{10, 20, -1}, Case{20, 10, 1}, Case{10, 10, 0}, Case{10, 300, -1}, Case{300, 10, 1},
                          Case{599, 600, -1}, Case{600, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(t.At(c.a).Compare(t.At(c.b)), c.expected);
    }
    TEXTPOS unset;
    EXPECT_EQ(t.At(5).Compare(unset), 0);
    EXPECT_EQ(unset.Compare(t.At(5)), 0);
    Text other("xyz");
    EXPECT_EQ(t.At(300).Compare(other.At(1)), 0);
}

// Unlike Move, SetOffset does not go part of the way: when refused, the position stays at 42. 600
// is accepted because the end mark is a valid place.
TEST(TextPosOffset, SetOffsetRefusesWhatIsNotInTheText)
{
    Text t(Letters(600));
    TEXTPOS p = t.At(42);
    EXPECT_FALSE(p.SetOffset(-1));
    EXPECT_FALSE(p.SetOffset(601));
    EXPECT_EQ(p.GetOffset(), 42);
    EXPECT_TRUE(p.SetOffset(600));
    EXPECT_TRUE(p.IsAtEnd());
    TEXTPOS noBuffer;
    EXPECT_FALSE(noBuffer.SetOffset(0));
}

// ---- Codes

struct PrevCharCase {
    const char* what;
    std::string text;
    int32_t from;
    bool result;
    int32_t to;
};

TEST(TextPosPrevChar, Table)
{
    // In the first case a is 0, the codes start at 1 and 6, and z is 11, so one step goes from 11
    // to 0. In the third the barrier at 6 is itself the stop, and the bold code before it is not
    // touched. In the last case the position does move to 0, but the answer is false because no
    // character was reached.
    const PrevCharCase cases[] = {
        {"a character and two codes count as one step", "a" + kBold + kItalic + "z", 11, true, 0},
        {"lands on a barrier's first byte", "a" + kBarrier + "z", 6, true, 1},
        {"stops at the first barrier it meets", "a" + kBold + kBarrier + kItalic + "z", 16, true, 6},
        {"plain byte", "ab", 1, true, 0},
        {"text start", "ab", 0, false, 0},
        {"codes at the start and nothing before them", kBold + "z", 5, false, 0},
    };
    for (const PrevCharCase& c : cases) {
        SCOPED_TRACE(c.what);
        Text t(c.text);
        TEXTPOS p = t.At(c.from);
        EXPECT_EQ(p.PrevChar(), c.result);
        EXPECT_EQ(p.GetOffset(), c.to);
    }
}

TEST(TextPosCodes, BackOverCodesStopsBehindABarrier)
{
    // a | B | O | B | I | z
    Text t("a" + kBold + kBarrier + kBold + kItalic + "z");
    // Offsets: a 0, codes at 1, 6 (the barrier), 11 and 16, z 21. BackOverCodes takes the two
    // codes behind the barrier and stops at 11, where a further call finds the barrier and answers
    // false. StepBackOverCode takes one code at a time and refuses a barrier as well.
    TEXTPOS p = t.At(21);
    EXPECT_TRUE(p.BackOverCodes());
    EXPECT_EQ(p.GetOffset(), 11);
    EXPECT_FALSE(p.BackOverCodes());
    EXPECT_FALSE(p.StepBackOverCode());
    EXPECT_EQ(p.GetOffset(), 11);
    p = t.At(21);
    EXPECT_TRUE(p.StepBackOverCode());
    EXPECT_EQ(p.GetOffset(), 16);
    p = t.At(6);
    EXPECT_TRUE(p.StepBackOverCode());
    EXPECT_EQ(p.GetOffset(), 1);
    // The byte before offset 1 is a plain character, so there is no code to go back over.
    p = t.At(1);
    EXPECT_FALSE(p.BackOverCodes());
}

TEST(TextPosCodes, BarrierStopsOrIsPassedOnce)
{
    Text t(kBold + kBarrier + kBarrier + kItalic + "z");
    // Codes at 0, 5, 10 and 15, z at 20; those at 5 and 10 are barriers. With false the cursor
    // stops in front of a barrier; with true it may pass the one it stands at, and the next one
    // stops it again.
    TEXTCURSOR c(t.At(0));
    EXPECT_TRUE(c.ApplyFormatCodes(false));
    EXPECT_EQ(c.GetOffset(), 5);
    EXPECT_EQ(c.GetFormat().bold, 1);
    EXPECT_TRUE(c.IsBarrier());
    EXPECT_TRUE(c.ApplyFormatCodes(true));
    EXPECT_EQ(c.GetOffset(), 10);  // one barrier passed, stopped at the next
    EXPECT_TRUE(c.ApplyFormatCodes(true));
    EXPECT_EQ(c.GetOffset(), 20);
    EXPECT_EQ(c.GetFormat().italic, 1);

    TEXTPOS p = t.At(0);
    EXPECT_TRUE(p.SkipCodesToBarrier());
    EXPECT_EQ(p.GetOffset(), 5);
    // The flag does not act as in ApplyFormatCodes: with false this walk passes both barriers and
    // ends at z.
    EXPECT_TRUE(p.SkipFormatCodes(false));
    EXPECT_EQ(p.GetOffset(), 20);
}

TEST(TextPosCodes, ReadFormatCodeOnlyAtAnEsc)
{
    Text t("ab" + EncodeFormatCode('P', 480) + "c");
    TEXTPOS p = t.At(1);
    // Values no code in this text has, so an output that was written to in spite of a failed read
    // would show.
    FORMATCODE code{'?', 99};
    EXPECT_FALSE(p.ReadFormatCode(&code));
    EXPECT_EQ(p.GetOffset(), 1);
    EXPECT_EQ(code.letter, '?');
    p = t.At(2);
    EXPECT_TRUE(p.ReadFormatCode(&code));
    EXPECT_EQ(code.letter, 'P');
    EXPECT_EQ(code.value, 480);
    EXPECT_EQ(p.GetByte(), 'c');
}

// A code whose bytes run into the end mark: nothing reads past the text.
TEST(TextPosCodes, TruncatedCodeAtTheEnd)
{
    for (size_t kept : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(kept);
        Text t("ab" + kBold.substr(0, kept));
        TEXTPOS p = t.At(2);
        FORMATCODE code{'?', 99};
        // A failed read has two outcomes: off an ESC the position stays, but on a code cut short
        // it goes on to the end mark. The output is left alone in both.
        EXPECT_FALSE(p.ReadFormatCode(&code));
        EXPECT_TRUE(p.IsAtEnd());
        EXPECT_EQ(code.letter, '?');

        TEXTCURSOR c(t.At(2));
        EXPECT_FALSE(c.ApplyFormatCodes(true));
        EXPECT_TRUE(c.IsAtEnd());
        EXPECT_EQ(c.GetFormat(), FCHARFMT::Unchanged());
        TEXTPOS s = t.At(2);
        EXPECT_FALSE(s.SkipFormatCodes(false));
        TEXTPOS d = t.At(2);
        EXPECT_FALSE(d.DeleteFormatCode());
        // A code that is not whole is not deleted, not even in part.
        EXPECT_EQ(t.Get(), "ab" + kBold.substr(0, kept));
        TEXTCURSOR end(t.Buffer().GetEnd());
        end.ComputeFormat();
        EXPECT_EQ(end.GetFormat(), FCHARFMT::Unchanged());
        // Walking back from the end does not take the broken code for one.
        TEXTPOS back = t.Buffer().GetEnd();
        EXPECT_TRUE(back.PrevChar());
        // The end is at 2 + kept, and one step back covers a single byte, so the leftover bytes
        // are taken as plain characters. A whole code would have been stepped over together with
        // the b.
        EXPECT_EQ(back.GetOffset(), int32_t(1 + kept));
    }
}

// The code's five bytes straddle the first chunk's end: `inFirst` of them stand in it.
class SplitCodeTest : public ::testing::TestWithParam<int> {
protected:
    // With 0 the code starts at 254, wholly in the second chunk; with 3 it starts at 251 and has
    // two bytes in the second; with 5 it ends at 253, wholly in the first.
    SplitCodeTest() : codeAt(254 - GetParam()), text(Letters(size_t(codeAt)) + EncodeFormatCode('T', 7) + "xyz"), t(text)
    {
    }
    // The declaration order matters: members are initialised in this order, text is built from
    // codeAt, and t from text.
    const int32_t codeAt;
    const std::string text;
    Text t;
};

TEST_P(SplitCodeTest, ReadAndStepBack)
{
    // The split depends on the first chunk holding exactly 254 bytes, so this is settled before
    // anything else.
    ASSERT_EQ(t.Buffer().GetFirstChunk()->GetUsed(), 254);
    TEXTPOS p = t.At(codeAt);
    FORMATCODE code;
    ASSERT_TRUE(p.ReadFormatCode(&code));
    EXPECT_EQ(code.letter, 'T');
    EXPECT_EQ(code.value, 7);
    EXPECT_EQ(p.GetOffset(), codeAt + 5);
    EXPECT_EQ(p.GetByte(), 'x');
    TEXTPOS back = p;
    EXPECT_TRUE(back.StepBackOverCode());
    EXPECT_EQ(back.GetOffset(), codeAt);
    TEXTPOS prev = p;
    EXPECT_TRUE(prev.PrevChar());
    // One step back from x takes the code and the letter before it together, across the chunk
    // border.
    EXPECT_EQ(prev.GetOffset(), codeAt - 1);
    TEXTPOS skip = t.At(codeAt);
    EXPECT_TRUE(skip.SkipFormatCodes(true));
    EXPECT_EQ(skip.GetOffset(), codeAt + 5);
}

// Two ways to the same format: applying the code from its start, and computing the format at x
// from the text's start. ComputeFormat takes in the codes before the position, so at the code's
// own first byte nothing is set yet.
TEST_P(SplitCodeTest, FormatOnBothSides)
{
    TEXTCURSOR at(t.At(codeAt));
    at.ComputeFormat();
    EXPECT_EQ(at.GetFormat(), FCHARFMT::Unchanged());  // the code belongs to the text after it
    EXPECT_TRUE(at.ApplyFormatCodes(false));
    EXPECT_EQ(at.GetFormat().face, 7);
    TEXTCURSOR x(t.At(codeAt + 5));
    x.ComputeFormat();
    EXPECT_EQ(x.GetFormat(), at.GetFormat());
}

TEST_P(SplitCodeTest, DeleteInOneEdit)
{
    // Five bytes before this position go away, so y moves from codeAt + 6 to codeAt + 1, and
    // FixPosition has to bring the held position along. The position that did the deleting can be
    // read without it.
    TEXTPOS held = t.At(codeAt + 6);  // 'y'
    TEXTPOS p = t.At(codeAt);
    ASSERT_TRUE(p.DeleteFormatCode());
    EXPECT_EQ(t.Get(), Letters(size_t(codeAt)) + "xyz");
    EXPECT_EQ(p.GetByte(), 'x');
    t.Buffer().FixPosition(held);
    EXPECT_EQ(held.GetByte(), 'y');
    EXPECT_EQ(held.GetOffset(), codeAt + 1);
    EXPECT_TRUE(t.Buffer().IsConsistent());
}

TEST_P(SplitCodeTest, Replace)
{
    TEXTPOS p = t.At(codeAt);
    // The new code is as long as the old one, so the text behind it keeps its offsets.
    ASSERT_TRUE(p.ReplaceFormatCode('T', 300));
    EXPECT_EQ(t.Get(), Letters(size_t(codeAt)) + EncodeFormatCode('T', 300) + "xyz");
    EXPECT_EQ(p.GetOffset(), codeAt + 5);  // directly behind the new code
    EXPECT_EQ(p.GetByte(), 'x');
    EXPECT_TRUE(t.Buffer().IsConsistent());
}

INSTANTIATE_TEST_SUITE_P(BytesInTheFirstChunk, SplitCodeTest, ::testing::Values(0, 1, 2, 3, 4, 5));

TEST(TextPosCodes, ReplaceRefusesWhatIsNoCode)
{
    Text t("abc");
    TEXTPOS p = t.At(1);
    EXPECT_FALSE(p.ReplaceFormatCode('T', 3));
    Text c(kBold + "z");
    p = c.At(0);
    // The letter is checked before the old code is removed; in the other order a refused call
    // would lose the code.
    EXPECT_FALSE(p.ReplaceFormatCode(0, 3));  // nothing deleted for a letter that cannot be written
    EXPECT_EQ(c.Get(), kBold + "z");
}

TEST(TextPosCodes, InsertNeverWritesAZeroByte)
{
    Text t("ab");
    TEXTPOS p = t.At(1);
    // A red value of 254 is stored as 255: the text equals one with a code encoded for 255, and
    // the colour's low byte reads 255.
    ASSERT_TRUE(p.InsertFormatCode('r', 254));
    t.Buffer().FixPosition(p);
    EXPECT_EQ(p.GetByte(), 'b');
    EXPECT_TRUE(t.Buffer().IsConsistent());
    EXPECT_EQ(t.Get(), "a" + EncodeFormatCode('r', 255) + "b");
    TEXTCURSOR c(p);
    c.ComputeFormat();
    EXPECT_EQ(c.GetFormat().color & 0xFF, 255u);
    EXPECT_FALSE(p.InsertFormatCode(0, 1));
    EXPECT_EQ(t.Get(), "a" + EncodeFormatCode('r', 255) + "b");
}

TEST(TextPosCodes, RewritingFaceCodesAsTheTextLoaderDoes)
{
    // Face codes through the whole text, one across the first chunk's end, one unchanged (-2).
    auto build = [](int16_t a, int16_t b, int16_t c) {
        // x is 0, the first face code fills 1 to 5 and the letters 6 to 250, so the second code
        // starts at 251, with three bytes in the first chunk and two in the next. The last one
        // runs up to the end mark.
        return "x" + EncodeFormatCode('T', a) + Letters(245) + EncodeFormatCode('T', b) + "y" + EncodeFormatCode('B', 1) +
               EncodeFormatCode('T', -2) + "z" + EncodeFormatCode('T', c);
    };
    Text t(build(1, 2, 3));
    TEXTPOS p = t.Buffer().GetStart();
    // ReadFormatCode leaves the position behind the code, so codes that stay as they are need no
    // further step. For the others it goes back over the code and replaces it, which again ends
    // behind the new code. So a changed code is not met a second time, and 1 becomes 101, not 201.
    while (!p.IsAtEnd()) {
        if (!p.IsCodeStart()) {
            ASSERT_TRUE(p.Next());
            continue;
        }
        FORMATCODE code;
        ASSERT_TRUE(p.ReadFormatCode(&code));
        if (code.letter != 'T' || code.value == -2)
            continue;
        ASSERT_TRUE(p.StepBackOverCode());
        ASSERT_TRUE(p.ReplaceFormatCode('T', int16_t(code.value + 100)));
    }
    EXPECT_EQ(t.Get(), build(101, 102, 103));
    EXPECT_TRUE(t.Buffer().IsConsistent());
}

TEST(TextCursor, FormatFromTheTextStart)
{
    const std::string colour = EncodeFormatCode('r', 1) + EncodeFormatCode('g', 2) + EncodeFormatCode('b', 3);
    // The colour is built up by three codes, red in the low byte: 1, 2, 3 give 0x030201. Before e,
    // the value -2 of d makes the colour unchanged again, and B with 2 does the same for bold.
    const std::string text = "a" + kBold + "b" + colour + "c" + EncodeFormatCode('d', -2) + EncodeFormatCode('B', 2) + "e";
    Text t(text);
    struct Case {
        char at;
        uint8_t bold;
        uint32_t color;
    };
    for (const Case& c : {Case{'a', 2, FCHARFMT::kUnchangedColor}, Case{'b', 1, FCHARFMT::kUnchangedColor},
                          Case{'c', 1, 0x030201}, Case{'e', 2, FCHARFMT::kUnchangedColor}}) {
        SCOPED_TRACE(c.at);
        // find gives the first match. The plain b stands before the colour codes, whose own letter
        // b would match later.
        TEXTCURSOR cursor(t.At(int32_t(text.find(c.at))));
        cursor.ComputeFormat();
        EXPECT_EQ(cursor.GetFormat().bold, c.bold);
        EXPECT_EQ(cursor.GetFormat().color, c.color);
        EXPECT_EQ(cursor.GetFormat().size, FCHARFMT::kUnchangedSize);
    }
}

TEST(TextCursor, WalkingForwardKeepsTheFormat)
{
    Text t("a" + kBold + "b" + kItalic + "c");
    TEXTCURSOR walker(t.Buffer().GetStart());
    std::string seen;
    while (!walker.IsAtEnd()) {
        // Codes are applied before the byte is read, so a character is seen with the format set
        // right in front of it. The end is tested again afterwards, as codes may lead up to the
        // end mark.
        ASSERT_TRUE(walker.ApplyFormatCodes(true));
        if (walker.IsAtEnd())
            break;
        seen += char(walker.GetByte());
        seen += char('0' + walker.GetFormat().bold) + std::string(1, char('0' + walker.GetFormat().italic));
        ASSERT_TRUE(walker.Next());
    }
    // Each character is followed by its bold and italic values; 2 means that no code has set them
    // yet.
    EXPECT_EQ(seen, "a22b12c11");
}

// ---- Words

struct WordCase {
    const char* what;
    int32_t from;
    bool stopAtCR;
    bool result;
    int32_t to;
};

// o0 n1 e2 _3 t4 w5 o6 CR7 LF8 t9 h10 r11 e12 e13 _14 _15 f16 o17 u18 r19, end mark 20
const std::string kWords = "one two\r\nthree  four";

TEST(TextPosWords, PrevWordStart)
{
    // The result tells whether a word start was found before the text's start was reached: from 4
    // the move ends at 0, which is where "one" starts, and still answers false. With stopAtCR the
    // position stays at 8, behind the CR, instead of stepping onto it at 7.
    const WordCase cases[] = {
        {"inside a word", 19, false, true, 16},
        {"over spaces to the word before", 16, false, true, 9},
        {"a CR counts as a word", 9, false, true, 7},
        {"a CR ends the move", 9, true, false, 8},
        {"from the CR", 7, false, true, 4},
        {"the first word ends at the text's start", 4, false, false, 0},
        {"at the text's start", 0, false, false, 0},
        {"from the end mark", 20, false, true, 16},
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE(c.what);
        Text t(kWords);
        TEXTPOS p = t.At(c.from);
        EXPECT_EQ(p.MoveToPrevWordStart(c.stopAtCR), c.result);
        EXPECT_EQ(p.GetOffset(), c.to);
    }
}

TEST(TextPosWords, PrevWordStartStopsAtACode)
{
    // Going back, a code in the middle of a word ends the move as if the word began there, so
    // "abcd" takes two moves.
    Text t("ab" + kBold + "cd");  // a0 b1 code2..6 c7 d8, end mark 9
    TEXTPOS p = t.At(9);
    EXPECT_TRUE(p.MoveToPrevWordStart(false));
    EXPECT_EQ(p.GetOffset(), 7);
    EXPECT_FALSE(p.MoveToPrevWordStart(false));
    EXPECT_EQ(p.GetOffset(), 0);
}

TEST(TextPosWords, NextWordEnd)
{
    // Spaces and line ends in front are passed first, then the word: from 3 the move crosses the
    // space and "two" to 7. A word that runs into the end mark moves the position there but
    // answers false.
    const WordCase cases[] = {
        {"to the space after the word", 0, false, true, 3},
        {"over a space", 3, false, true, 7},
        {"over CR LF", 7, false, true, 14},
        {"a CR ends the move", 7, true, false, 7},
        {"the last word runs into the text's end", 14, false, false, 20},
        {"at the end", 20, false, false, 20},
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE(c.what);
        Text t(kWords);
        TEXTPOS p = t.At(c.from);
        EXPECT_EQ(p.MoveToNextWordEnd(c.stopAtCR), c.result);
        EXPECT_EQ(p.GetOffset(), c.to);
    }
}

// Going forward, the code inside "abcd" does not end the word, unlike the backward move. a and b
// are 0 and 1, the code 2 to 6, c and d 7 and 8, so the end is the space at 9.
TEST(TextPosWords, NextWordEndPassesCodes)
{
    Text t("ab" + kBold + "cd ef");
    TEXTPOS p = t.At(0);
    EXPECT_TRUE(p.MoveToNextWordEnd(true));
    EXPECT_EQ(p.GetOffset(), 9);
}

TEST(TextPosWords, StartAndEndTests)
{
    // a0 b1 _2 c3 CR4 d5 _6 E9 7 x8 code9..13 y14, end mark 15
    Text t("ab c\rd \xE9x" + kBold + "y");
    struct Case {
        int32_t at;
        bool start;
        bool end;
    };
    // Both tests look at the character before the position, passing over codes in between, so y at
    // 14 is judged by the x at 8. The byte 0xE9 is -23 when signed and falls among the values up
    // to 32, so it starts no word although a space precedes it.
    const Case cases[] = {
        {0, true, false},    // nothing before it
        {1, false, false},
        {2, false, true},    // a space after a word
        {3, true, false},
        {4, false, true},    // CR after a word
        {5, false, false},   // after a CR: only a space counts
        {6, false, true},
        {7, false, false},   // 0xE9 is at most 32 as a signed byte
        {8, false, false},
        {14, false, false},  // the character before the code is x
        {15, false, true},   // the end mark after y
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        EXPECT_EQ(t.At(c.at).IsWordStart(), c.start);
        EXPECT_EQ(t.At(c.at).IsWordEnd(), c.end);
    }
    // The space is at 0 and the code at 1 to 5, so y at 6 starts a word: what counts is the space
    // before the code, not the code's last byte.
    Text coded(" " + kBold + "y");
    EXPECT_TRUE(coded.At(6).IsWordStart());
}

}  // namespace
