/*
 * Checks how number pictures turn doubles into text with a width for each character, how a format
 * is stored as a record, and how the number text helpers round and read. Typed builds a
 * NUMBERDATATYPE whose positive and negative formats share a picture, and Format runs
 * FormatPicture on it with the table from Widths. Results are compared with literal texts and with
 * widths that Plain looks up in the same table, so a wrong width shows apart from a wrong
 * character. The record test compares Save and Load with bytes put together by hand.
 */
#include "fields/numberformat.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "fields/numberdatatype.h"
#include "fields/numbertext.h"
#include "support/recordbytes.h"

namespace {

// Widths that tell the characters apart: digits 10, "." 4, "," 5, "-" 6, "$" 12, space 3,
// everything else 20.
const uint16_t* Widths()
{
    // Built on the first call and then shared, so the returned pointer stays valid for the rest of
    // the run. The index goes through uint8_t because a plain char above 127 can be negative.
    static const std::array<uint16_t, 256> table = [] {
        std::array<uint16_t, 256> t{};
        t.fill(20);
        for (char c = '0'; c <= '9'; ++c)
            t[uint8_t(c)] = 10;
        t[uint8_t('.')] = 4;
        t[uint8_t(',')] = 5;
        t[uint8_t('-')] = 6;
        t[uint8_t('$')] = 12;
        t[uint8_t(' ')] = 3;
        return t;
    }();
    return table.data();
}

// The widths the table gives the text's characters.
std::vector<int32_t> Plain(const std::string& text)
{
    std::vector<int32_t> w;
    for (char c : text)
        w.push_back(Widths()[uint8_t(c)]);
    return w;
}

// The result of one FormatPicture call. count is one more than the length of text, so it is 1 when
// nothing is shown.
struct Formatted {
    int32_t count;
    std::string text;
    std::vector<int32_t> widths;
};

Formatted Format(NUMBERDATATYPE& t, const int32_t* available = nullptr)
{
    Formatted f;
    f.count = t.FormatPicture(Widths(), f.text, f.widths, available);
    return f;
}

// InitDefaults comes first because the formats are fetched right after it. Format 1 serves
// negative values and needs its own minus sign: -2.5 with "0.00" goes through "-0.00" and gives
// "-2.50". The power is set on format 0 alone, so a test that scales has to use a positive value.
std::unique_ptr<NUMBERDATATYPE> Typed(const std::string& picture, double value, bool thousands = false,
                                      uint16_t power = 0)
{
    auto t = std::make_unique<NUMBERDATATYPE>();
    EXPECT_TRUE(t->InitDefaults());
    t->GetFormat(0)->SetPicture(picture);
    t->GetFormat(0)->SetThousands(thousands);
    t->GetFormat(0)->SetPower(power);
    t->GetFormat(1)->SetPicture("-" + picture);
    t->GetFormat(1)->SetThousands(thousands);
    t->SetNumber(value);
    return t;
}

Formatted Format(const std::unique_ptr<NUMBERDATATYPE>& t, const int32_t* available = nullptr)
{
    return Format(*t, available);
}

}  // namespace

// Rounding comes before grouping, so 999.999 becomes 1000.00 and then "1,000.00". In "$#,##0.00"
// the comma in the picture groups the digits although the thousands flag is off. "_)" leaves a
// space as wide as ")", which is 20 in the table. Quoted text is copied as it stands, so the "0.#"
// in quotes takes no digits.
TEST(NumberPicture, TextsAndWidths)
{
    struct Case {
        std::string picture;
        double value;
        bool thousands;
        std::string text;
        std::vector<int32_t> widths;  // empty: the table's own widths of the text
    };
    const std::string q = "\"";
    const Case cases[] = {
        {"0.00", 3.14159, false, "3.14", {}},
        {"0.00", 0.5, false, "0.50", {}},
        {"0.00", 1234, false, "1234.00", {}},
        {"0.00", 1234, true, "1,234.00", {10, 5, 10, 10, 10, 4, 10, 10}},
        {"0.00", 1234567.891, true, "1,234,567.89", {}},
        {"0.00", 999.999, true, "1,000.00", {}},
        {"0.00", -2.5, false, "-2.50", {}},
        {"#.##", 0.5, false, ".5", {4, 10}},
        {"#.##", 2, false, "2.", {10, 4}},
        // "?" zeros are spaces as wide as a digit; the fraction's end follows its first place.
        {"??0.0?", 3.5, false, "  3.50", {10, 10, 10, 4, 10, 10}},
        {"0.0#", 1.5, false, "1.50", {}},
        {"0.0", 12345.6, false, "12345.6", {}},
        {"0", 12.5, false, "13", {}},
        {".00", 12.5, false, "12.50", {}},
        {"$#,##0.00", 1234567.891, false, "$1,234,567.89", {}},
        {"$0", 123, false, "$123", {}},
        {"0.00_)", 1, false, "1.00 ", {10, 4, 10, 10, 20}},
        {"0 kg", 5, false, "5 kg", {}},
        {"0%", 0.25, false, "0%", {}},  // scaling is the format's power, not the sign
        {q + "N/A" + q, 7, false, "N/A", {}},
        {q + "0.#" + q + "0", 7, false, "0.#7", {}},
        {"#.##" + q + " m" + q, 2, false, "2. m", {}},
        {"0.00.", 1, false, "1.00.", {}},
        // Rounding: to the nearest, an exact half away from zero.
        {"0", 2.5, false, "3", {}},
        {"0", 0.5, false, "1", {}},
        {"0.00", 0.125, false, "0.13", {}},
        {"0.0", 9.95, false, "9.9", {}},  // 9.95 is a little below in binary
        {"0.0", 9.75, false, "9.8", {}},
        {"0", 999.5, true, "1,000", {}},
        {"0.00", 1.005, false, "1.00", {}},
        {"0.00", 2.675, false, "2.67", {}},
        {"0.00", -0.125, false, "-0.13", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture + " " + std::to_string(c.value));
        auto t = Typed(c.picture, c.value, c.thousands);
        const Formatted f = Format(t);
        EXPECT_EQ(f.text, c.text);
        EXPECT_EQ(f.widths, c.widths.empty() ? Plain(c.text) : c.widths);
        EXPECT_EQ(f.count, int32_t(c.text.size() + 1));
    }
}

TEST(NumberPicture, PercentZeroAndMissingValue)
{
    // 0.25 times 10 to the power 2 is 25.
    auto percent = Typed("0%", 0.25, false, 2);
    EXPECT_EQ(Format(percent).text, "25%");

    // Zero shows nothing until SetZeroFormat turns on format 2, which then supplies the whole
    // text, be it a literal or a digit.
    auto zero = Typed("0.00", 0);
    Formatted f = Format(zero);
    EXPECT_EQ(f.text, "");
    EXPECT_TRUE(f.widths.empty());
    EXPECT_EQ(f.count, 1);
    zero->SetZeroFormat(true);
    zero->GetFormat(2)->SetPicture("\"none\"");
    EXPECT_EQ(Format(zero).text, "none");
    zero->GetFormat(2)->SetPicture("0");
    EXPECT_EQ(Format(zero).text, "0");
    // A value that only rounds to zero is not zero.
    auto small = Typed("0.00", 0.001);
    EXPECT_EQ(Format(small).text, "0.00");

    // No number is set here, so there is no text and the count is 1.
    NUMBERDATATYPE empty;
    ASSERT_TRUE(empty.InitDefaults());
    EXPECT_EQ(Format(empty).count, 1);
}

TEST(NumberPicture, FillTakesTheRestOfTheAvailableWidth)
{
    auto t = Typed("*-0.00", 1.5);
    const int32_t available = 30 * 10;
    Formatted f = Format(t, &available);
    // "1.50" takes 10 + 4 + 10 + 10 = 34 of the 300 units. The 266 left hold 44 whole dashes of 6,
    // for a total of 264 + 34 = 298; the last 2 units stay unused.
    const size_t dashes = (300 - 34) / 6;
    EXPECT_EQ(f.text, std::string(dashes, '-') + "1.50");
    EXPECT_LE(std::accumulate(f.widths.begin(), f.widths.end(), 0), available);
    EXPECT_EQ(f.widths.size(), f.text.size());
    // Without a width, or with less than the text needs, there is no fill.
    EXPECT_EQ(Format(t).text, "1.50");
    // 20 is below the 34 units of the text, so the rest is negative and must not become a fill
    // count.
    const int32_t narrow = 20;
    EXPECT_EQ(Format(t, &narrow).text, "1.50");
    // A fill character of no width fills nothing; a second fill is dropped.
    auto nothing = Typed("*\x01" "0*x", 1);
    // In this zeroed table the fill character has width 0, so the rest of the width cannot be
    // divided by it. The picture literal above is split after \x01 because the hex escape would
    // otherwise take in the 0 that follows.
    std::array<uint16_t, 256> table{};
    std::string text;
    std::vector<int32_t> widths;
    nothing->FormatPicture(table.data(), text, widths, &available);
    EXPECT_EQ(text, "1");
}

TEST(NumberPicture, LongPicturesNeverOverrun)
{
    // This is 327,670 units. In the last case 3,000 dashes and a digit take 18,010, which leaves
    // room for 103,220 spaces of width 3, so it is the limit of 32,767 that ends the fill and not
    // the width.
    const int32_t available = 32767 * 10;
    struct Case {
        std::string picture;
        size_t length;
    };
    const Case cases[] = {
        {"\"" + std::string(5000, 'x') + "\"0", 5001},
        {[] { std::string p; for (int i = 0; i < 3000; ++i) p += "_x"; return p + "0"; }(), 3001},
        {"0." + std::string(2000, '0'), 2002},
        {std::string(4000, '0'), 4000},
        {std::string(4000, '$') + "0", 4001},
        {"* " + std::string(3000, '-') + "0", 3001 + 32767},  // the fill stops at 32,767
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture.substr(0, 12));
        auto t = Typed(c.picture, 7);
        const Formatted f = Format(t, &available);
        EXPECT_EQ(f.text.size(), c.length);
        EXPECT_EQ(f.widths.size(), f.text.size());
        EXPECT_EQ(f.count, int32_t(f.text.size() + 1));
    }
    // The largest double shows all its digits.
    auto big = Typed("0", 1.7976931348623157e308);
    // The value is about 1.8 times 10 to the 308th, which has 309 digits before the decimal point.
    EXPECT_EQ(Format(big).text.size(), 309u);
}

TEST(NumberPicture, HostilePowerIsBounded)
{
    // The power of 400 is cut to kMaxPower. The text of 1 and 15 zeros shows that limit to be 15.
    auto t = Typed("0", 1, false, 400);
    EXPECT_EQ(t->GetFormat(0)->EffectivePower(), NUMBERFORMAT::kMaxPower);
    EXPECT_EQ(Format(t).text, "1000000000000000");
    // A value the power takes beyond a double shows nothing rather than "inf".
    t->SetNumber(1e300);
    // 1e300 times 10 to the 15th would be 1e315, above the largest double of about 1.8e308.
    const Formatted f = Format(t);
    EXPECT_EQ(f.text, "");
    EXPECT_EQ(f.count, 1);
    std::string edit;
    ASSERT_TRUE(t->GetValueText(edit));
    EXPECT_EQ(edit.find("inf"), std::string::npos);
}

// A saved format is a group: the tag given to Save, a leaf 0x81 with power, thousands word, colour
// and counted picture, then 0xFF as the end. Load below also takes a group that opens with 3.
TEST(NumberFormat, RecordRoundTripsAndSkipsUnknownLeaves)
{
    NUMBERFORMAT f;
    f.SetPicture("#,##0.00");
    f.SetPower(2);
    f.SetThousands(true);
    f.SetColor(0x0000FF);
    const std::string bytes = Bytes({4}) + Leaf(0x81, Le16(2) + Le16(1) + Le32(0xFF) + Le16(8) + "#,##0.00") +
                              Bytes({0xFF});
    EXPECT_EQ(Write([&](RECORDARCHIVE& ra) { f.Save(ra, 4); }), bytes);

    NUMBERFORMAT g;
    bool ok = false;
    // A thousands word other than 1 is off; other records are passed over.
    const std::string stored = Bytes({3}) + Leaf(0x90, "later") + Bytes({7}) + Leaf(0x81, "x") + Bytes({0xFF}) +
                               Leaf(0x81, Le16(3) + Le16(2) + Le32(-1) + Le16(2) + "0%") + Bytes({0xFF});
    // The nested group 7 holds a leaf 0x81 of its own. A reader that did not pass over the group
    // as a unit would take its "x" for the fields. Getting 'Z' next shows that Load stops right
    // after its own 0xFF.
    EXPECT_EQ(ReadGroup(stored + "Z", [&](RECORDARCHIVE& ra) { ok = g.Load(ra); }), 'Z');
    EXPECT_TRUE(ok);
    EXPECT_EQ(g.Picture(), "0%");
    EXPECT_EQ(g.Power(), 3);
    EXPECT_FALSE(g.Thousands());
    EXPECT_EQ(g.Color(), -1);

    // Comparing saved bytes checks the copied picture, power, thousands flag and colour at once.
    NUMBERFORMAT copy;
    f.CopyTo(copy);
    EXPECT_EQ(Write([&](RECORDARCHIVE& ra) { copy.Save(ra, 4); }), bytes);

    // A leaf shorter than its fields is a damaged record.
    NUMBERFORMAT h;
    // The leaf ends after the power and the thousands word, so reading the colour runs out of
    // bytes and has to raise an exception.
    EXPECT_NE(IntExceptionCode([&] {
                  ReadGroup(Bytes({3}) + Leaf(0x81, Le16(0) + Le16(0)) + Bytes({0xFF}),
                            [&](RECORDARCHIVE& ra) { h.Load(ra); });
              }),
              0);
}

TEST(NumberText, StripThousandsAndCurrencySigns)
{
    std::string s = "1,234,567";
    StripThousands(s);
    EXPECT_EQ(s, "1234567");
    // 116 digits and a comma make 117 characters, which are still stripped. The 118 commas below
    // come back unchanged, so there is a length from which text is left alone.
    std::string longText = std::string(116, '1') + ",";
    StripThousands(longText);
    EXPECT_EQ(longText.size(), 116u);
    longText = std::string(118, ',');
    StripThousands(longText);
    EXPECT_EQ(longText.size(), 118u);
    EXPECT_TRUE(IsCurrencySign('$'));
    EXPECT_TRUE(IsCurrencySign('\xA3'));
    EXPECT_FALSE(IsCurrencySign('E'));
}

// The halves here are exact in binary, so they test the tie itself: rounding half to even would
// give "2" for 2.5 and "0.12" for 0.125. 9.5 and -99.5 carry into a new leading digit, which makes
// the text longer than the digits before rounding.
TEST(NumberText, FixedRoundedTakesHalvesAwayFromZero)
{
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {{2.5, 0, "3"},         {-2.5, 0, "-3"},     {9.5, 0, "10"},     {-99.5, 0, "-100"},
                          {0.125, 2, "0.13"},    {0.375, 2, "0.38"},  {1.25, 1, "1.3"},   {2.4999, 0, "2"},
                          {0.1, 1, "0.1"},       {12, 2, "12.00"},    {0.0, 3, "0.000"},  {0.99951171875, 3, "1.000"},
                          {1.0 / 1024, 10, "0.0009765625"}};
    // One buffer serves the calls in turn, so a result must not depend on what an earlier and
    // longer text left in it.
    std::vector<char> buf;
    for (const Case& c : cases)
        EXPECT_EQ(FixedRounded(c.value, c.decimals, buf), c.text) << c.value << " " << c.decimals;
    std::string text;
    FormatNumberText(text, 1.0 / 2048, false);  // 0.00048828125: a half at the tenth decimal
    EXPECT_EQ(text, "0.0004882813");
}

TEST(NumberText, ShortNumbersAndLeadingNumbers)
{
    // Six significant digits are kept: 1234567 becomes 1.23457e+06, while 1005 fits as it is.
    EXPECT_EQ(FormatShortNumber(1005), "1005");
    EXPECT_EQ(FormatShortNumber(0.5), "0.5");
    EXPECT_EQ(FormatShortNumber(1234567), "1.23457e+06");
    EXPECT_EQ(FormatShortNumber(-2.25), "-2.25");
    struct Case {
        const char* text;
        bool read;
        double value;
    };
    const Case cases[] = {{"12.5abc", true, 12.5}, {" -3", true, -3}, {"+4", true, 4},   {"1e3", true, 1000},
                          {".5", true, 0.5},       {"abc", false, 0},   {"inf", false, 0}, {"nan", false, 0},
                          {"1e999", false, 0},     {"", false, 0},      {"-", false, 0}};
    for (const Case& c : cases) {
        // Starting at -1 shows that a failed read sets the value to 0 instead of leaving it.
        // "1e999" fails because it overflows a double, and "inf" and "nan" fail although strtod
        // would take them.
        double v = -1;
        EXPECT_EQ(ReadLeadingNumber(c.text, v), c.read) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
}
