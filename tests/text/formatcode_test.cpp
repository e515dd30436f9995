/*
 * Checks the five-byte codes that carry formatting inside flat text: an ESC, a letter, two value
 * bytes and a closing ESC. The tests follow a code from encoding its value, through decoding, to
 * applying it to an FCHARFMT, and end with the repair of stored texts that contain broken codes.
 * Flat text ends at a zero byte, so the encoding avoids zeros and a few values change slightly on
 * the way.
 */
#include "text/formatcode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "text/fcharfmt.h"

namespace {

// Takes the raw value bytes, so expected texts do not depend on the encoder under test.
std::string Code(uint8_t letter, uint8_t hi, uint8_t lo)
{
    return std::string{'\x1B', char(letter), char(hi), char(lo), '\x1B'};
}

struct EncodingCase {
    // Wider than the int16_t that EncodeValue takes, since EncodableValue accepts the wider type.
    int32_t value;
    uint8_t hi;
    uint8_t lo;
    int16_t decoded;
};

TEST(FormatCodeEncoding, Table)
{
    // Each row decodes as (hi - 1) * 255 + lo - 1, with lo read as a signed byte. For 127 the
    // bytes are 2 and 129: 255 - 127 - 1 = 127. For 254 lo would have to be 0, so 1 is written and
    // 255 comes back. Negative values other than -2 become 0, and values above 32256 are clamped
    // to it.
    const EncodingCase cases[] = {
        {0, 1, 1, 0},
        {126, 1, 127, 126},
        {127, 2, 129, 127},
        {240, 2, 242, 240},
        {253, 2, 255, 253},
        // Would need a zero lo byte: written one higher.
        {254, 2, 1, 255},
        {255, 2, 1, 255},
        {509, 3, 1, 510},
        {-2, 1, 255, -2},
        {32256, 127, 127, 32256},  // the largest value a code carries
        {32129, 127, 1, 32130},
        {32128, 127, 255, 32128},
        {32767, 127, 127, 32256},  // clamped
        {-1, 1, 1, 0},
        {-3, 1, 1, 0},
        {-32768, 1, 1, 0},
    };
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(c.value);
        uint8_t hi = 0, lo = 0;
        fmtcode::EncodeValue(int16_t(c.value), hi, lo);
        EXPECT_EQ(hi, c.hi);
        EXPECT_EQ(lo, c.lo);
        EXPECT_EQ(fmtcode::DecodeValue(hi, lo), c.decoded);
        EXPECT_EQ(fmtcode::EncodableValue(c.value), c.decoded);
    }
}

TEST(FormatCodeEncoding, EveryValueEncodesWithoutZeroAndDecodesToWhatWasWritten)
{
    // The counter is 32 bits wide because an int16_t could not pass INT16_MAX to end the loop.
    for (int32_t v = INT16_MIN; v <= INT16_MAX; ++v) {
        const std::string code = EncodeFormatCode('P', int16_t(v));
        ASSERT_EQ(code.size(), 5u);
        ASSERT_EQ(code.find('\0'), std::string::npos) << v;
        FORMATCODE decoded;
        ASSERT_TRUE(DecodeFormatCode(code, decoded));
        ASSERT_EQ(decoded.letter, 'P');
        ASSERT_EQ(decoded.value, fmtcode::EncodableValue(v)) << v;
        // Values that leave 254 when divided by 255, such as 254 and 509, would need a zero lo
        // byte and so are not exact; -2 is the one negative value that survives.
        const bool exact = v == -2 || (v >= 0 && v <= fmtcode::kMaxValue && v % 255 != 254);
        ASSERT_EQ(decoded.value == v, exact) << v;
    }
}

TEST(FormatCodeEncoding, LetterZeroGivesNoCode)
{
    EXPECT_TRUE(EncodeFormatCode(0, 5).empty());
    EXPECT_EQ(EncodeFormatCode('B', 1), Code('B', 1, 2));
}

TEST(FormatCodeDecoding, NeedsFiveBytesFromAnEsc)
{
    FORMATCODE code;
    // Four bytes, one short of a code. The literal is split after the ESC because B is a hex digit
    // and would otherwise be read as part of the escape.
    EXPECT_FALSE(DecodeFormatCode("\x1B" "B\x01\x02", code));
    EXPECT_FALSE(DecodeFormatCode("xB\x01\x02\x1B", code));
    // Text behind the closing ESC is ignored, so a code can be decoded at the front of a longer
    // string. The lo byte 4 stands for 3.
    ASSERT_TRUE(DecodeFormatCode(Code('T', 1, 4) + "rest", code));
    EXPECT_EQ(code.letter, 'T');
    EXPECT_EQ(code.value, 3);
}

struct ApplyCase {
    const char* what;
    FCHARFMT start;
    uint8_t letter;
    int16_t value;
    FCHARFMT expected;
};

// Builds an expected format by changing a copy of the base. Lambdas without captures convert to
// the plain function pointer.
FCHARFMT With(void (*change)(FCHARFMT&), FCHARFMT base = FCHARFMT::Unchanged())
{
    change(base);
    return base;
}

TEST(FormatCodeApply, Table)
{
    const FCHARFMT u = FCHARFMT::Unchanged();
    const FCHARFMT d;  // the default format
    // For bold, both 2 and -2 return the field to unchanged. Values outside a field's range leave
    // the format as it was. Red is the lowest colour byte, green the next and blue the third;
    // setting one keeps the other two, so red 0x12 on the unchanged colour gives 0x00FFFF12.
    const ApplyCase cases[] = {
        {"bold on", u, 'B', 1, With([](FCHARFMT& f) { f.bold = 1; })},
        {"bold back to unchanged", With([](FCHARFMT& f) { f.bold = 1; }), 'B', 2, u},
        {"bold by -2", With([](FCHARFMT& f) { f.bold = 0; }), 'B', -2, u},
        {"bold value out of range", u, 'B', 7, u},
        {"italic", u, 'I', 1, With([](FCHARFMT& f) { f.italic = 1; })},
        {"strike-through", u, '/', 1, With([](FCHARFMT& f) { f.strikeOut = 1; })},
        {"underline single", u, 'U', 4, With([](FCHARFMT& f) { f.underline = 4; })},
        {"underline words", d, 'U', 3, With([](FCHARFMT& f) { f.underline = 3; }, d)},
        {"underline kind 1 unknown", d, 'U', 1, d},
        {"underline kind 6 unknown", d, 'U', 6, d},
        {"size", u, 'P', 480, With([](FCHARFMT& f) { f.size = 480; })},
        {"size unchanged", d, 'P', -2, With([](FCHARFMT& f) { f.size = FCHARFMT::kUnchangedSize; }, d)},
        {"size 0 refused", d, 'P', 0, d},
        {"size negative refused", d, 'P', -40, d},
        {"face", u, 'T', 3, With([](FCHARFMT& f) { f.face = 3; })},
        {"face unchanged", d, 'T', -2, With([](FCHARFMT& f) { f.face = FCHARFMT::kUnchangedFace; }, d)},
        {"face negative refused", d, 'T', -7, d},
        // A colour byte on the unchanged colour makes it explicit: the top byte is cleared.
        {"red on unchanged", u, 'r', 0x12, With([](FCHARFMT& f) { f.color = 0x00FFFF12; })},
        {"green", d, 'g', 0x34, With([](FCHARFMT& f) { f.color = 0x00003400; }, d)},
        {"blue", d, 'b', 255, With([](FCHARFMT& f) { f.color = 0x00FF0000; }, d)},
        {"colour byte out of range", d, 'r', 300, d},
        {"default colour", d, 'd', 0, With([](FCHARFMT& f) { f.color = FCHARFMT::kUnchangedColor; }, d)},
        {"barrier sets nothing", d, 'O', 1, d},
        {"unknown letter sets nothing", d, 'x', 1, d},
    };
    for (const ApplyCase& c : cases) {
        SCOPED_TRACE(c.what);
        FCHARFMT f = c.start;
        ApplyFormatCode(f, FORMATCODE{c.letter, c.value});
        EXPECT_EQ(f, c.expected);
    }
}

TEST(FormatCodeApply, ColourAsTheEditorWritesIt)
{
    FCHARFMT f;
    // Each code replaces its own byte, so the colour grows from 0x11 to 0x2211 and then 0x332211.
    for (const FORMATCODE& code : {FORMATCODE{'r', 0x11}, FORMATCODE{'g', 0x22}, FORMATCODE{'b', 0x33}})
        ApplyFormatCode(f, code);
    EXPECT_EQ(f.color, 0x00332211u);
}

struct RepairCase {
    const char* what;
    std::string stored;
    std::string expected;
    bool repaired;
};

TEST(FormatCodeRepair, StoredTexts)
{
    const std::string bold = Code('B', 1, 2);
    const std::string barrier = Code('O', 1, 1);
    const std::string unknown = Code('x', 1, 5);
    // A broken code loses its ESC alone, and the bytes behind it stay as text. Scanning resumes
    // right after the dropped ESC, so a good code that follows is still recognised. A code is
    // judged by its fifth byte, which is why an ESC in the value position does not end it early.
    // Unknown letters are kept, and zeros with nothing behind them do not count as a repair.
    const RepairCase cases[] = {
        {"plain", "plain text", "plain text", false},
        {"well-formed codes", "a" + bold + "b" + barrier + unknown, "a" + bold + "b" + barrier + unknown, false},
        {"ends at a zero", std::string("ab\0cd", 5), "ab", true},
        {"trailing zeros are only the end", std::string("ab\0\0", 4), "ab", false},
        {"truncated code", "ab\x1B" "B\x01", "abB\x01", true},
        {"lone ESC at the end", "ab\x1B", "ab", true},
        {"no closing ESC", "\x1B" "B\x02\x02xy", "B\x02\x02xy", true},
        {"a broken code before a good one", "\x1B" "B" + bold, "B" + bold, true},
        {"ESC as a value byte", Code('T', 1, 0x1B) + "z", Code('T', 1, 0x1B) + "z", false},
        {"0x1A inside is text", "a\x1A" "b", "a\x1A" "b", false},
    };
    for (const RepairCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts as the opposite of the expected answer, so the check fails if RepairFlatText
        // leaves the flag unset.
        bool repaired = !c.repaired;
        EXPECT_EQ(RepairFlatText(c.stored, &repaired), c.expected);
        EXPECT_EQ(repaired, c.repaired);
    }
}

}  // namespace
