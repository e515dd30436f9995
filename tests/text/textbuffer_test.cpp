/*
 * Tests TEXTBUFFER, which keeps a text as a linked list of chunks of up to 254 bytes with an end
 * mark as the last byte. An edit goes through a TEXTPOS and leaves a record of what it changed;
 * FixPosition uses that record to bring other held positions back to their bytes, so each is fixed
 * once after an edit and before the next. The single tests pin chunk splits, merges and refusals,
 * and the last part runs random edits against a plain string that serves as the model.
 */
#include "text/textbuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "text/formatcode.h"

namespace {

constexpr char kEndMark = '\x1A';

// The byte at offset i is the letter i % 26 places after first, so neighbours differ and a
// position off by one reads a wrong byte. Offset 254, for example, holds 'u'.
std::string Letters(size_t n, char first = 'a')
{
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s.push_back(char(first + i % 26));
    return s;
}

std::vector<int> ChunkSizes(const TEXTBUFFER& b)
{
    std::vector<int> sizes;
    for (const TEXTCHUNK* c = b.GetFirstChunk(); c; c = c->GetNext())
        sizes.push_back(c->GetUsed());
    return sizes;
}

// An offset equal to the text length is valid and gives the end mark's position. A bad offset is
// only reported here, and the test runs on with the position as it is.
TEXTPOS At(TEXTBUFFER& b, int32_t offset)
{
    TEXTPOS p = b.GetStart();
    EXPECT_TRUE(p.SetOffset(offset)) << offset;
    return p;
}

// A buffer holding text, inserted at its start in one go.
struct Filled {
    explicit Filled(const std::string& text)
    {
        TEXTPOS start = buffer.GetStart();
        // A fatal assertion returns from its function and so can't be used in a constructor; a
        // failed insert is reported and the test goes on.
        EXPECT_TRUE(buffer.Insert(start, text));
    }
    TEXTBUFFER buffer;
};

TEST(TextBuffer, NewBufferHoldsOnlyTheEndMark)
{
    TEXTBUFFER b;
    EXPECT_EQ(b.GetStart(), b.GetEnd());
    EXPECT_EQ(b.GetStart().GetByte(), uint8_t(kEndMark));
    EXPECT_TRUE(b.GetEnd().IsAtEnd());
    EXPECT_EQ(b.GetText(), "");
    EXPECT_EQ(b.GetLength(), 0);
    EXPECT_EQ(ChunkSizes(b), std::vector<int>{1});
    EXPECT_TRUE(b.IsConsistent());
}

TEST(TextBuffer, FreeAllLeavesNothingToEditUntilReset)
{
    TEXTBUFFER b;
    b.FreeAll();
    EXPECT_FALSE(b.GetStart().IsSet());
    EXPECT_EQ(b.GetText(), "");
    TEXTPOS p = b.GetStart();
    EXPECT_FALSE(b.Insert(p, "abc"));
    EXPECT_FALSE(b.Delete(p, 1));
    b.Reset();
    EXPECT_TRUE(b.IsConsistent());
    p = b.GetStart();
    EXPECT_TRUE(b.Insert(p, "abc"));
    EXPECT_EQ(b.GetText(), "abc");
}

TEST(TextBufferInsert, ThreeHundredBytesIntoAnEmptyBuffer)
{
    const std::string text = Letters(300);
    Filled f(text);
    EXPECT_EQ(ChunkSizes(f.buffer), (std::vector<int>{254, 47}));
    EXPECT_EQ(f.buffer.GetText(), text);
    EXPECT_EQ(f.buffer.GetLength(), 300);
    EXPECT_TRUE(f.buffer.IsConsistent());
}

TEST(TextBufferInsert, ExactlyTheFreeSpaceFillsTheChunk)
{
    Filled f(Letters(253));
    EXPECT_EQ(ChunkSizes(f.buffer), std::vector<int>{254});
    EXPECT_EQ(f.buffer.GetLastEdit().kind, TEXTBUFFER::kEditInPlace);
}

TEST(TextBufferInsert, OneByteIntoAFullChunkAtEveryKindOfPlace)
{
    const std::string base = Letters(253);
    for (int32_t at : {0, 1, 100, 252, 253}) {
        SCOPED_TRACE(at);
        Filled f(base);
        TEXTPOS after = At(f.buffer, at);  // the byte the new one goes before
        TEXTPOS end = f.buffer.GetEnd();
        TEXTPOS p = At(f.buffer, at);
        ASSERT_TRUE(f.buffer.Insert(p, "#"));
        EXPECT_EQ(p.GetOffset(), at);  // on the inserted byte
        EXPECT_EQ(p.GetByte(), '#');
        // A position on the insertion point moves behind the new byte when fixed, whereas p, which
        // made the edit, stands on the new byte without a fix.
        f.buffer.FixPosition(after);
        f.buffer.FixPosition(end);
        EXPECT_EQ(after.GetOffset(), at + 1);
        EXPECT_EQ(after.GetByte(), uint8_t(at < 253 ? base[at] : kEndMark));
        EXPECT_TRUE(end.IsAtEnd());
        std::string expected = base;
        expected.insert(size_t(at), "#");
        EXPECT_EQ(f.buffer.GetText(), expected);
        EXPECT_TRUE(f.buffer.IsConsistent());
        EXPECT_EQ(f.buffer.GetChunkCount(), 2);
    }
}

TEST(TextBufferInsert, AtAChunkEndGoesIntoTheFollowingChunk)
{
    // Two chunks: 254 bytes, then 46 and the end mark. Position 254 is the second chunk's first
    // byte: a position never stands on a chunk's terminating zero.
    Filled f(Letters(300));
    TEXTCHUNK* second = f.buffer.GetFirstChunk()->GetNext();
    TEXTPOS p = At(f.buffer, 254);
    ASSERT_EQ(p.GetChunk(), second);
    TEXTPOS last = At(f.buffer, 253);
    TEXTPOS behind = At(f.buffer, 254);
    ASSERT_TRUE(p.Insert("XYZ"));
    // The full first chunk is left alone; the second grows from 47 to 50. That is why last needs
    // no fix, while behind moves from 254 to 257.
    EXPECT_EQ(ChunkSizes(f.buffer), (std::vector<int>{254, 50}));
    EXPECT_TRUE(f.buffer.IsPositionUnaffected(last));
    f.buffer.FixPosition(behind);
    EXPECT_EQ(behind.GetOffset(), 257);
    EXPECT_EQ(behind.GetByte(), uint8_t(Letters(300)[254]));
}

TEST(TextBufferInsert, SplitAndMergeKeepCursorsOnTheirCharacters)
{
    // 259 bytes: a full chunk and [5 bytes, end mark]. Ten bytes at offset 250 split the full
    // chunk, and its 4-byte tail takes in the following chunk before both join the new chunk.
    const std::string text = Letters(259);
    Filled f(text);
    ASSERT_EQ(ChunkSizes(f.buffer), (std::vector<int>{254, 6}));
    std::vector<std::pair<TEXTPOS, int32_t>> held;
    for (int32_t offset = 240; offset <= 259; ++offset)
        held.emplace_back(At(f.buffer, offset), offset);
    TEXTPOS p = At(f.buffer, 250);
    ASSERT_TRUE(p.Insert(std::string(10, '#')));
    EXPECT_EQ(f.buffer.GetLastEdit().kind, TEXTBUFFER::kEditMoved);
    // 270 bytes in all: the 250 bytes before the split and 4 of the new ones fill the first chunk,
    // and the other 6, the tail of 4 and the old chunk of 6 make 16.
    EXPECT_EQ(ChunkSizes(f.buffer), (std::vector<int>{254, 16}));
    for (auto& [q, before] : held) {
        f.buffer.FixPosition(q);
        const int32_t expected = before < 250 ? before : before + 10;
        EXPECT_EQ(q.GetOffset(), expected) << before;
        EXPECT_EQ(q.GetByte(), uint8_t(before < 259 ? text[size_t(before)] : kEndMark)) << before;
    }
    EXPECT_TRUE(f.buffer.IsConsistent());
}

TEST(TextBufferInsert, NothingRecordsNoEdit)
{
    Filled f("abcdef");
    TEXTPOS q = At(f.buffer, 4);
    TEXTPOS p = At(f.buffer, 2);
    ASSERT_TRUE(p.Insert("xy"));
    EXPECT_FALSE(f.buffer.IsPositionUnaffected(q));
    f.buffer.FixPosition(q);
    // Even an empty insert replaces the record of the edit before it. Were the old record left,
    // the second fix would move q again, from 6 to 8.
    ASSERT_TRUE(p.Insert("", 0));
    EXPECT_EQ(f.buffer.GetLastEdit().kind, TEXTBUFFER::kNoEdit);
    EXPECT_TRUE(f.buffer.IsPositionUnaffected(q));
    f.buffer.FixPosition(q);
    EXPECT_EQ(q.GetOffset(), 6);
}

TEST(TextBufferInsert, AZeroByteEndsTheBytes)
{
    Filled f("ad");
    TEXTPOS p = At(f.buffer, 1);
    // The length is given so that the zero gets into the string. The bytes before it are inserted
    // although the answer is false, so false does not mean that the text is unchanged.
    EXPECT_FALSE(f.buffer.Insert(p, std::string("bc\0zz", 5)));
    EXPECT_EQ(f.buffer.GetText(), "abcd");
    EXPECT_EQ(f.buffer.GetLastEdit().lengthChange, 2);
    EXPECT_TRUE(f.buffer.IsConsistent());
    EXPECT_FALSE(f.buffer.Insert(p, std::string("\0z", 2)));
    EXPECT_EQ(f.buffer.GetText(), "abcd");
}

TEST(TextBufferInsert, RefusesPositionsOfOtherBuffersAndUnsetOnes)
{
    Filled f("abc");
    TEXTBUFFER other;
    TEXTPOS foreign = other.GetStart();
    EXPECT_FALSE(f.buffer.Insert(foreign, "x"));
    TEXTPOS unset;
    EXPECT_FALSE(f.buffer.Insert(unset, "x"));
    TEXTPOS p = f.buffer.GetStart();
    EXPECT_FALSE(f.buffer.Insert(p, "x", -1));
    EXPECT_EQ(f.buffer.GetText(), "abc");
    EXPECT_EQ(other.GetText(), "");
}

TEST(TextBufferDelete, ThatEmptiesAChunkRemovesIt)
{
    Filled f(Letters(600));  // 254, 254, 92 + end mark
    ASSERT_EQ(f.buffer.GetChunkCount(), 3);
    TEXTPOS p = At(f.buffer, 254);
    // The run is the whole second chunk, so p ends on the first byte of the old third chunk, 508
    // in the original text.
    ASSERT_TRUE(p.Delete(254));
    EXPECT_EQ(ChunkSizes(f.buffer), (std::vector<int>{254, 93}));
    EXPECT_EQ(p.GetOffset(), 254);
    EXPECT_EQ(p.GetByte(), uint8_t(Letters(600)[508]));
    EXPECT_TRUE(f.buffer.IsConsistent());
}

TEST(TextBufferDelete, TheFirstChunkWhole)
{
    Filled f(Letters(300));
    TEXTPOS p = f.buffer.GetStart();
    ASSERT_TRUE(p.Delete(254));
    EXPECT_EQ(f.buffer.GetText(), Letters(300).substr(254));
    EXPECT_EQ(p, f.buffer.GetStart());
    EXPECT_TRUE(f.buffer.IsConsistent());
}

TEST(TextBufferDelete, PastTheTextEndChangesNothing)
{
    Filled f(Letters(300));
    TEXTPOS q = At(f.buffer, 120);
    TEXTPOS p = At(f.buffer, 100);
    ASSERT_TRUE(p.Insert("x"));  // leaves a record that a failed delete must not replay
    EXPECT_FALSE(p.Delete(202));  // 201 bytes stand before the end mark
    EXPECT_EQ(f.buffer.GetLastEdit().kind, TEXTBUFFER::kNoEdit);
    EXPECT_TRUE(f.buffer.IsPositionUnaffected(q));
    EXPECT_EQ(f.buffer.GetLength(), 301);
    TEXTPOS end = f.buffer.GetEnd();
    EXPECT_FALSE(end.DeleteByte());
    EXPECT_FALSE(end.Delete(1));
    ASSERT_TRUE(p.Delete(201));  // up to the end mark is fine
    EXPECT_TRUE(p.IsAtEnd());
    EXPECT_TRUE(f.buffer.IsConsistent());
}

struct HeldCase {
    const char* what;
    int32_t held;
    int32_t expected;
};

TEST(TextBufferDelete, HeldPositions)
{
    // 600 bytes in chunks of 254, 254, 92 and the end mark: 320 bytes from offset 200 take the
    // first chunk's tail, the whole second chunk and the third chunk's first 12 bytes.
    const std::string text = Letters(600);
    const HeldCase cases[] = {
        {"before the run", 199, 199},
        {"at the deletion point", 200, 200},
        {"inside the run, first chunk", 250, 200},
        {"inside the run, removed chunk", 300, 200},
        {"inside the run, last chunk", 515, 200},
        {"just behind the run", 520, 200},
        {"behind the run, last chunk", 530, 210},
        {"end mark", 600, 280},
    };
    for (const HeldCase& c : cases) {
        SCOPED_TRACE(c.what);
        Filled f(text);
        TEXTPOS q = At(f.buffer, c.held);
        TEXTPOS p = At(f.buffer, 200);
        ASSERT_TRUE(p.Delete(320));
        EXPECT_EQ(f.buffer.GetLastEdit().kind, TEXTBUFFER::kEditMoved);
        // 200 bytes are left in the first chunk and 81 in the last, end mark included; 281 do not
        // fit into one chunk, so both stay.
        EXPECT_EQ(f.buffer.GetChunkCount(), 2);
        f.buffer.FixPosition(q);
        EXPECT_EQ(q.GetOffset(), c.expected);
        // A position in the run reads the first byte behind it, 520 in the original text; one
        // outside the run keeps its own byte. The end mark is appended so that offset 600 can be
        // looked up too.
        EXPECT_EQ(q.GetByte(), uint8_t((text + kEndMark)[size_t(c.held < 200 ? c.held : std::max(c.held, 520))]));
    }
}

TEST(TextBufferDelete, HeldPositionsWithinOneChunk)
{
    const std::string text = "0123456789";
    // Bytes 3 to 6 go. Position 4 is set to the deletion point 3 rather than to 4 - 4 = 0, and
    // position 8 becomes 4.
    const HeldCase cases[] = {
        {"before", 2, 2},
        {"at the deletion point", 3, 3},
        {"inside: clamped, not moved in front", 4, 3},
        {"last deleted byte", 6, 3},
        {"just behind the run", 7, 3},
        {"behind the run", 8, 4},
        {"end mark", 10, 6},
    };
    for (const HeldCase& c : cases) {
        SCOPED_TRACE(c.what);
        Filled f(text);
        TEXTPOS q = At(f.buffer, c.held);
        TEXTPOS p = At(f.buffer, 3);
        ASSERT_TRUE(p.Delete(4));
        f.buffer.FixPosition(q);
        EXPECT_EQ(q.GetOffset(), c.expected);
    }
}

TEST(TextBufferDelete, ALastByteOfAChunkLeavesThePositionOnTheNextChunk)
{
    Filled f(Letters(300));
    TEXTPOS q = At(f.buffer, 253);
    TEXTPOS p = At(f.buffer, 253);
    ASSERT_TRUE(p.DeleteByte());
    // The deleted byte was the chunk's last, and a position may not rest on the chunk's
    // terminating zero, so p goes on to the next chunk. Its offset stays 253, now the place of the
    // byte that was at 254.
    EXPECT_EQ(p.GetChunk(), f.buffer.GetFirstChunk()->GetNext());
    EXPECT_EQ(p.GetOffset(), 253);
    f.buffer.FixPosition(q);
    EXPECT_EQ(q, p);
    EXPECT_EQ(q.GetByte(), uint8_t(Letters(300)[254]));
}

TEST(TextBufferReadOut, KeepsAn0x1AInsideTheText)
{
    // Ends a chunk with 0x1A: the whole text is read out, only the final end mark is left.
    std::string text = Letters(253) + kEndMark + "tail";
    Filled f(text);
    ASSERT_EQ(f.buffer.GetFirstChunk()->GetText()[253], uint8_t(kEndMark));
    EXPECT_EQ(f.buffer.GetText(), text);
    EXPECT_EQ(f.buffer.GetLength(), int32_t(text.size()));
}

TEST(TextBufferReadOut, Range)
{
    const std::string text = Letters(600);
    Filled f(text);
    EXPECT_EQ(f.buffer.GetText(At(f.buffer, 100), At(f.buffer, 520)), text.substr(100, 420));
    EXPECT_EQ(f.buffer.GetText(At(f.buffer, 590), f.buffer.GetEnd()), text.substr(590));
    EXPECT_EQ(f.buffer.GetText(At(f.buffer, 300), At(f.buffer, 300)), "");
    EXPECT_EQ(f.buffer.GetText(At(f.buffer, 300), At(f.buffer, 200)), "");
}

// The field whole is the answer expected from LoadFlatText: false when the loaded text differs
// from the stored one.
struct LoadCase {
    const char* what;
    std::string stored;
    std::string loaded;
    bool whole;
};

TEST(TextBufferLoad, StoredFlatTexts)
{
    const std::string code = EncodeFormatCode('B', 1);
    // A code across the first chunk's end.
    const std::string split = Letters(252) + code + "end";
    // A zero ends the load, with what stands before it kept. A code cut short loses its leading
    // byte, and its remaining two bytes stay in the text.
    const LoadCase cases[] = {
        {"empty", "", "", true},
        {"plain", "hello", "hello", true},
        {"code split across chunks", split, split, true},
        {"cut at a zero", std::string("ab\0cd", 5), "ab", false},
        {"truncated code", "ab" + code.substr(0, 3), "ab" + code.substr(1, 2), false},
        {"long", Letters(5000), Letters(5000), true},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        TEXTBUFFER b;
        TEXTPOS start = b.GetStart();
        ASSERT_TRUE(b.Insert(start, "old text"));
        EXPECT_EQ(b.LoadFlatText(c.stored), c.whole);
        EXPECT_EQ(b.GetText(), c.loaded);
        EXPECT_TRUE(b.IsConsistent());
    }
}

// ---- The store against a plain byte string, with held positions checked after every edit.

class ModelTest : public ::testing::Test {
protected:
    // The cursor follows the edits through FixPosition, while offset is worked out from the model;
    // Check compares the two.
    struct Held {
        TEXTCURSOR cursor;
        int32_t offset;
    };

    int32_t Length() const { return int32_t(model.size()); }
    uint8_t ModelByte(int32_t offset) const
    {
        return offset == Length() ? uint8_t(kEndMark) : uint8_t(model[size_t(offset)]);
    }

    // The format a walker from the start reaches, read from the model.
    FCHARFMT ModelFormat(int32_t offset) const
    {
        FCHARFMT f = FCHARFMT::Unchanged();
        for (int32_t i = 0; i < offset;) {
            // A complete code takes five bytes and counts as soon as offset lies behind its first
            // byte: with a code at 10, offset 10 is without it and 12 has it. A code that is cut
            // off or can't be decoded ends the walk, and the format reached so far stands.
            if (uint8_t(model[size_t(i)]) != fmtcode::kEsc) {
                ++i;
                continue;
            }
            FORMATCODE code;
            if (i + 5 > Length() || !DecodeFormatCode(std::string_view(model).substr(size_t(i)), code))
                break;
            ApplyFormatCode(f, code);
            i += 5;
        }
        return f;
    }

    // Of 100 picks about 6 add a whole format code, 2 a lone ESC and the rest one character. A
    // code may overrun n, and the final resize then cuts it, so broken codes can turn up at the
    // end of a run too.
    std::string RandomBytes(int32_t n)
    {
        static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz      \n\r\x1A\xE9\xFF";
        std::string s;
        while (int32_t(s.size()) < n) {
            const unsigned pick = rng() % 100;
            if (pick < 6) {
                static const uint8_t letters[] = {'B', 'I', 'U', 'P', 'T', 'r', 'g', 'b', 'd', 'O'};
                s += EncodeFormatCode(letters[rng() % 10], int16_t(rng() % 600));
            } else if (pick < 8) {
                s.push_back('\x1B');  // a stray ESC: codes broken by design
            } else {
                // The 1 leaves out the literal's closing zero, which would end the insert early
                // and make it answer false.
                s.push_back(alphabet[rng() % (sizeof alphabet - 1)]);
            }
        }
        s.resize(size_t(n));
        return s;
    }

    int32_t RandomOffset()
    {
        // Chunk starts and ends half of the time: the places where chunks split and merge.
        if (rng() % 2) {
            std::vector<int32_t> edges{0};
            int32_t offset = 0;
            for (const TEXTCHUNK* c = buffer.GetFirstChunk(); c; c = c->GetNext()) {
                offset += c->GetUsed();
                edges.push_back(offset - 1);
                edges.push_back(offset);
            }
            const int32_t pick = edges[rng() % edges.size()];
            // The last chunk's size includes the end mark, so its edge lies one past the text:
            // chunks of 254 and 47 give 0, 253, 254, 300 and 301, and clamp turns 301 into 300.
            return std::clamp(pick, 0, Length());
        }
        return int32_t(rng() % uint32_t(Length() + 1));
    }

    // Half of the counts are 1 to 8, three in ten run to 299 and the rest to 699, enough to cover
    // several chunks. The larger ranges can give 0 as well.
    int32_t RandomCount()
    {
        const unsigned pick = rng() % 10;
        if (pick < 5)
            return int32_t(1 + rng() % 8);
        if (pick < 8)
            return int32_t(rng() % 300);
        return int32_t(rng() % 700);
    }

    void Place(Held& h, int32_t offset)
    {
        TEXTPOS p = buffer.GetStart();
        ASSERT_TRUE(p.SetOffset(offset));
        h.cursor.SetPosition(p);
        h.offset = offset;
    }

    void Check(int round)
    {
        SCOPED_TRACE(round);
        ASSERT_TRUE(buffer.IsConsistent());
        ASSERT_EQ(buffer.GetLength(), Length());
        ASSERT_EQ(buffer.GetText(), model);
        for (size_t i = 0; i < held.size(); ++i) {
            Held& h = held[i];
            ASSERT_EQ(h.cursor.GetOffset(), h.offset) << "held " << i;
            ASSERT_EQ(h.cursor.GetByte(), ModelByte(h.offset)) << "held " << i;
            if (i % 3 == 0) {
                h.cursor.ComputeFormat();
                ASSERT_EQ(h.cursor.GetFormat(), ModelFormat(h.offset)) << "held " << i;
            }
            // The cursors form a ring, the last compared with the first. Compare has to give
            // exactly -1, 0 or 1, not just the right sign.
            const Held& other = held[(i + 1) % held.size()];
            const int expected = (h.offset > other.offset) - (h.offset < other.offset);
            ASSERT_EQ(h.cursor.Compare(other.cursor), expected);
        }
    }

    // The fixed seed makes each run of a build go through the same edits, so a failing round can
    // be run again.
    std::mt19937 rng{20240611};
    TEXTBUFFER buffer;
    std::string model;
    std::vector<Held> held = std::vector<Held>(10);
};

TEST_F(ModelTest, RandomEdits)
{
    for (Held& h : held)
        Place(h, 0);
    for (int round = 0; round < 3000; ++round) {
        // Deletions gather held positions on the same offsets; placing them anew spreads them out
        // again.
        if (round % 40 == 0)
            for (Held& h : held)
                Place(h, RandomOffset());

        // Edit through a held position now and then: the holder's own position must come out
        // right with one fix, like every other.
        const bool throughHeld = rng() % 4 == 0;
        Held& own = held[rng() % held.size()];
        const int32_t at = throughHeld ? own.offset : RandomOffset();
        TEXTPOS scratch = buffer.GetStart();
        ASSERT_TRUE(scratch.SetOffset(at));
        TEXTPOS& p = throughHeld ? static_cast<TEXTPOS&>(own.cursor) : scratch;

        // Below 200 bytes the round inserts, from 4000 on it deletes, and between them it is an
        // even choice, so the text neither stays short nor grows without limit.
        const bool insert = Length() < 200 || (Length() < 4000 && rng() % 2 == 0);
        if (insert) {
            const int32_t n = RandomCount();
            const std::string bytes = RandomBytes(n);
            ASSERT_TRUE(buffer.Insert(p, bytes));
            if (n > 0) {
                ASSERT_EQ(p.GetOffset(), at);  // on the first inserted byte
            }
            model.insert(size_t(at), bytes);
            // Positions at the insertion point move too. That includes the cursor the insert went
            // through: Insert leaves it on the first new byte, and the fix takes it on by n to the
            // byte it held before.
            for (Held& h : held) {
                buffer.FixPosition(h.cursor);
                if (h.offset >= at)
                    h.offset += n;
            }
        } else {
            // A run past the end now and then: refused, nothing moves.
            const int32_t n = rng() % 20 == 0 ? Length() - at + 1 + int32_t(rng() % 5) : RandomCount();
            const bool fits = at + n <= Length();
            ASSERT_EQ(buffer.Delete(p, n), fits);
            if (fits) {
                ASSERT_EQ(p.GetOffset(), at);
                model.erase(size_t(at), size_t(n));
            }
            for (Held& h : held) {
                if (!fits) {
                    ASSERT_TRUE(buffer.IsPositionUnaffected(h.cursor));
                }
                buffer.FixPosition(h.cursor);
                if (!fits || h.offset < at)
                    continue;
                h.offset = h.offset < at + n ? at : h.offset - n;
            }
        }
        Check(round);
        // A fatal assertion in Check or Place returns from that method alone, so the loop has to
        // ask before it goes on.
        if (HasFatalFailure())
            return;
    }
}

}  // namespace
