/*
 * Checks the number field type from typed text to stored bytes, SQL holders and drawn ink. Text
 * goes through ValidateText, which picks the message for a refusal, and through ParseNumber and
 * SetValueText, which turn it into a double. Formats 0, 1 and 2 serve positive, negative and zero
 * values, and their power, colour and picture shape what is shown and saved. Record tests build
 * property groups by hand and compare them with what SaveProperties writes, including older leaves
 * that are converted on loading. An absent value is kept apart from 0 in most paths, and the tests
 * mark where the two meet.
 */
#include "fields/numberdatatype.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <string>

#include "document/core/enginestrings.h"
#include "fields/datatypes.h"
#include "platform/strings/stringtable.h"
#include "support/fillvalue.h"
#include "support/recordbytes.h"
#include "support/testcanvas.h"

namespace {

// InitDefaults supplies the first two formats. Tests that load a record start from a bare
// NUMBERDATATYPE instead, since the bytes bring the formats.
std::unique_ptr<NUMBERDATATYPE> NewNumber()
{
    auto t = std::make_unique<NUMBERDATATYPE>();
    EXPECT_TRUE(t->InitDefaults());
    return t;
}

// Builds the expected text from the engine's string table, putting the argument in place of the
// first %1; a text without that mark comes back unchanged.
std::string Message(unsigned id, const std::string& argument = "")
{
    std::string m = EngineStrings().Load(id);
    const size_t at = m.find("%1");
    if (at != std::string::npos)
        m.replace(at, 2, argument);
    return m;
}

// Copies the eight bytes of the double as they lie in memory, so NaN and infinity keep their bit
// patterns too.
std::string F64(double v)
{
    std::string s(8, '\0');
    std::memcpy(s.data(), &v, 8);
    return s;
}

// One format is a group around a single 0x81 leaf: power, thousands flag, colour, then the picture
// with its length in front. Tags 3, 4 and 5 belong to GetFormat(0), (1) and (2).
std::string FormatGroup(uint8_t tag, uint16_t power, uint16_t thousands, int32_t color, const std::string& picture)
{
    return Bytes({tag}) + Leaf(0x81, Le16(power) + Le16(thousands) + Le32(color) + Le16(int(picture.size())) + picture) +
           Bytes({0xFF});
}

std::string Props(const DATATYPE& t)
{
    return Write([&](RECORDARCHIVE& ra) { t.SaveProperties(ra); });
}

bool LoadProps(DATATYPE& t, const std::string& bytes)
{
    bool ok = false;
    // The added 'Z' must be the next byte after loading, which holds the reader to the exact end
    // of the group whatever it finds inside.
    EXPECT_EQ(ReadGroup(bytes + "Z", [&](RECORDARCHIVE& ra) { ok = t.LoadProperties(ra); }), 'Z');
    return ok;
}

}  // namespace

TEST(NumberDataType, IdentityAndDefaults)
{
    std::unique_ptr<DATATYPE> made(CreateDataType(typeid_::Number));
    ASSERT_NE(dynamic_cast<NUMBERDATATYPE*>(made.get()), nullptr);
    ASSERT_TRUE(made->InitDefaults());
    EXPECT_EQ(made->GetTypeId(), 1);
    EXPECT_EQ(made->GetValueClass(), 4);
    EXPECT_TRUE(made->IsEmpty());
    EXPECT_TRUE(made->HasTextEntry());
    EXPECT_TRUE(made->SelectAllOnEdit());
    auto* t = static_cast<NUMBERDATATYPE*>(made.get());
    EXPECT_EQ(t->GetFormat(0)->Picture(), "0.00");
    EXPECT_EQ(t->GetFormat(1)->Picture(), "-0.00");
    // A zero format is absent until one is asked for or loaded, so callers must expect null here.
    EXPECT_EQ(t->GetFormat(2), nullptr);
    // -1 means no limit on decimals; a limit of 0 would mean whole numbers.
    EXPECT_EQ(t->MaxDecimals(), -1);
}

TEST(NumberDataType, ValidateTextTable)
{
    struct Case {
        const char* text;
        unsigned error;  // 0: accepted
        // Replaces %1 in the expected message; it stays empty for messages without an argument.
        std::string argument;
    };
    auto t = NewNumber();
    // With two decimals allowed, "1.234" is refused with 403, while "1,234.5" passes because its
    // comma is a thousands separator.
    t->SetMaxDecimals(2);
    // A text needs at least one digit, so "0." passes and "." does not. A closing percent sign
    // gets its own message, 407, because this field has no percent format; in "12%3" the sign is
    // not last and the text is simply no number.
    const Case plain[] = {
        {"1,234.5", 0, ""},   {"  12  ", 0, ""},   {"", 0, ""},      {"-7.25", 0, ""},     {"0.", 0, ""},
        {"1.234", 403, ""},   {"1e5", 404, ""},    {"+5", 404, ""},  {"5-", 404, ""},      {"--5", 404, ""},
        {"1 2", 404, ""},     {"-", 404, ""},      {".", 404, ""},   {"12%3", 404, ""},    {"0x1F", 404, ""},
        {"1.2.3", 405, ""},   {"12%", 407, ""},    {"-12%", 407, ""},
    };
    for (const Case& c : plain) {
        std::string error;
        EXPECT_EQ(t->ValidateText(c.text, error, true), c.error == 0) << c.text;
        EXPECT_EQ(error, c.error ? Message(c.error) : "") << c.text;
    }
    std::string error;
    EXPECT_FALSE(t->ValidateText(std::string(100, '1'), error, true));
    EXPECT_EQ(error, Message(406));
    t->SetMaxDecimals(-1);
    // With the limit off, 90 decimals pass. The text is 92 characters long, under the length that
    // got the 100 digits above refused.
    EXPECT_TRUE(t->ValidateText("1." + std::string(90, '5'), error, true));

    // Column limits.
    t->SetSqlType(SQL_SMALLINT, 5, 0);
    // The message for the lower bound takes 32768 without its sign, so the argument differs from
    // the limit itself.
    const Case smallint[] = {{"32767", 0, ""},      {"-32768", 0, ""},    {"32768", 410, "32767"},
                             {"-32769", 409, "32768"}, {"1.5", 408, ""}};
    for (const Case& c : smallint) {
        // Cleared so that the empty message expected for an accepted text cannot be a refusal left
        // from the case before.
        error.clear();
        EXPECT_EQ(t->ValidateText(c.text, error, false), c.error == 0) << c.text;
        EXPECT_EQ(error, c.error ? Message(c.error, c.argument) : "") << c.text;
    }
    t->SetSqlType(SQL_DECIMAL, 10, 2);
    // Decimals are counted in the value's decimal form: 1.1 and 0.29 fit two places although
    // neither times 100 is whole in binary.
    const Case decimal[] = {{"1.25", 0, ""}, {"1.1", 0, ""}, {"0.29", 0, ""}, {"1.255", 411, "2"}};
    for (const Case& c : decimal) {
        error.clear();
        EXPECT_EQ(t->ValidateText(c.text, error, false), c.error == 0) << c.text;
        EXPECT_EQ(error, c.error ? Message(c.error, c.argument) : "") << c.text;
    }
}

TEST(NumberDataType, PercentFieldsTakeAndShowHundredths)
{
    auto t = NewNumber();
    // Power 2 is what makes this a percent field: shown values are multiplied by 100 and typed
    // ones divided by 100.
    t->GetFormat(0)->SetPower(2);
    t->GetFormat(1)->SetPower(2);
    std::string error;
    EXPECT_TRUE(t->ValidateText(" 1,015% ", error, true)) << error;
    EXPECT_TRUE(t->SetValueText(" 1,015% "));
    // The comma and the spaces are dropped, then 1015 is divided by 100.
    EXPECT_DOUBLE_EQ(*t->Value(), 10.15);
    double v = 0;
    // The sign is optional in a percent field: "15" and "15%" both give 0.15.
    t->ParseNumber("15", &v);
    EXPECT_DOUBLE_EQ(v, 0.15);
    t->ParseNumber("15%", &v);
    EXPECT_DOUBLE_EQ(v, 0.15);
    std::string text;
    t->SetNumber(0.5);
    ASSERT_TRUE(t->GetValueText(text));
    EXPECT_EQ(text, "50%");
}

TEST(NumberDataType, ParseNumber)
{
    auto t = NewNumber();
    struct Case {
        const char* text;
        bool read;
        double value;
    };
    // ParseNumber is looser than ValidateText: "7%" reads as 7 although the field has no percent
    // format, and an empty text reads as 0.
    const Case cases[] = {{"1,234.5", true, 1234.5}, {"  -2 ", true, -2}, {"", true, 0},
                          {"7%", true, 7},           {"abc", false, 0},  {"1e400", false, 0}};
    for (const Case& c : cases) {
        // Starting from -1 shows that a failed read also writes the result, setting it to 0.
        double v = -1;
        EXPECT_EQ(t->ParseNumber(c.text, &v), c.read) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
}

TEST(NumberDataType, RulesAndTheirMessages)
{
    auto t = NewNumber();
    std::string error;
    EXPECT_TRUE(t->SetRule(false, ruleop::Between, "1", "10", error));
    EXPECT_EQ(t->GetRuleOperator(), ruleop::Between);
    EXPECT_TRUE(t->ValidateText("10", error, true));
    EXPECT_FALSE(t->ValidateText("11", error, true));
    // The message is put together from string table pieces with both limits in quotes, here '1'
    // and '10'.
    EXPECT_EQ(error, EngineStrings().Load(395) + EngineStrings().Load(397) + EngineStrings().Load(306) + "'1' " +
                         EngineStrings().Load(398) + "'10'");
    // With false as the last argument the rule is not applied, so 11 passes; the column limits
    // tested earlier do apply with false.
    EXPECT_TRUE(t->ValidateText("11", error, false));
    // Starts as true so that the false read back must have been written by GetRule.
    bool notFlag = true;
    std::string low, high;
    ASSERT_TRUE(t->GetRule(&notFlag, low, high));
    EXPECT_FALSE(notFlag);
    EXPECT_EQ(low, "1");
    EXPECT_EQ(high, "10");

    // Reversed, missing or bad limits.
    EXPECT_FALSE(t->SetRule(false, ruleop::Between, "5", "2", error));
    EXPECT_EQ(error, Message(381));
    EXPECT_FALSE(t->SetRule(false, ruleop::Between, "", "2", error));
    EXPECT_EQ(error, Message(381));
    EXPECT_FALSE(t->SetRule(false, ruleop::Between, "2", "", error));
    EXPECT_EQ(error, Message(381));
    EXPECT_FALSE(t->SetRule(false, ruleop::Greater, "x", "", error));
    EXPECT_EQ(error, Message(404));

    // The first argument reverses the rule: not greater than 100, so 100 passes and 101 fails.
    EXPECT_TRUE(t->SetRule(true, ruleop::Greater, "100", "", error));
    EXPECT_TRUE(t->ValidateText("100", error, true));
    EXPECT_FALSE(t->ValidateText("101", error, true));
    // Validate applies the same rule to the value held, without any text.
    t->SetNumber(150);
    EXPECT_FALSE(t->Validate(error));
    t->SetNumber(50);
    EXPECT_TRUE(t->Validate(error));
    // An empty low limit is no rule.
    EXPECT_TRUE(t->SetRule(true, ruleop::Greater, "", "", error));
    EXPECT_EQ(t->GetRuleOperator(), ruleop::None);
    EXPECT_TRUE(t->ValidateText("101", error, true));
}

TEST(NumberDataType, AutoIncrementDefaultFollowsTheCounter)
{
    auto t = NewNumber();
    std::string error, text;
    t->SetAutoIncrement(true);
    ASSERT_TRUE(t->SetDefaultText("1000", error, 0));
    ASSERT_TRUE(t->GetDefaultText(text, 5));
    // The text shown is the default plus the counter, 1000 + 5.
    EXPECT_EQ(text, "1005");
    ASSERT_TRUE(t->ApplyDefault(5));
    EXPECT_EQ(*t->Value(), 1005);
    ASSERT_TRUE(t->SetDefaultText("1010", error, 5));
    // The counter is taken off before storing: 1010 typed at counter 5 is kept as 1005, which
    // would show as 1010 again.
    EXPECT_EQ(*t->DefaultValue(), 1005);
    // Large defaults are shown in full, not with an exponent.
    ASSERT_TRUE(t->SetDefaultText("12345678", error, 0));
    ASSERT_TRUE(t->GetDefaultText(text, 0));
    EXPECT_EQ(text, "12345678");
    // An empty text removes the default and the counting.
    ASSERT_TRUE(t->SetDefaultText("", error, 5));
    EXPECT_FALSE(t->DefaultValue());
    EXPECT_FALSE(t->AutoIncrement());
    // Without a default the call still succeeds, and the 1005 applied earlier is gone.
    ASSERT_TRUE(t->ApplyDefault(5));
    EXPECT_TRUE(t->IsEmpty());
    EXPECT_FALSE(t->SetDefaultText("1e3", error, 0));
    EXPECT_EQ(error, Message(404));
}

TEST(NumberDataType, EditTextAndSetValueText)
{
    auto t = NewNumber();
    std::string text;
    // With no value there is no edit text, which the false result tells apart from the empty text
    // that 0 gives below.
    EXPECT_FALSE(t->GetValueText(text));
    t->SetNumber(0);
    // 0 without a zero format edits as an empty text, and leaving it empty removes the value.
    ASSERT_TRUE(t->GetValueText(text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(t->SetValueText(""));
    EXPECT_TRUE(t->IsEmpty());
    EXPECT_EQ(t->m_changed, 1u);
    // Both marks are reset by hand so that the next check sees just what the following call does.
    t->m_modified = t->m_changed = 0;
    EXPECT_TRUE(t->SetValueText(""));
    EXPECT_EQ(t->m_modified, 0u);

    EXPECT_TRUE(t->SetValueText("1,234.5"));
    EXPECT_EQ(*t->Value(), 1234.5);
    EXPECT_EQ(t->m_modified, 1u);
    ASSERT_TRUE(t->GetValueText(text));
    EXPECT_EQ(text, "1234.5");
    t->m_modified = t->m_changed = 0;
    EXPECT_TRUE(t->SetValueText("1234.50"));
    // The new text is compared as a number: "1234.50" equals the 1234.5 held, so nothing is
    // marked.
    EXPECT_EQ(t->m_modified, 0u);
    EXPECT_FALSE(t->IsEditChanged("1,234.5"));
    EXPECT_TRUE(t->IsEditChanged("12"));
    t->ClearValue();
    EXPECT_FALSE(t->IsEditChanged(""));
    // An empty value is not the same as 0, so typing "0" into an empty field is a change.
    EXPECT_TRUE(t->IsEditChanged("0"));
}

TEST(NumberDataType, SetValueKinds)
{
    auto t = NewNumber();
    const CALCVALUE number = CALCVALUE::Number(2.5);
    t->SetValue(&number);
    EXPECT_EQ(*t->Value(), 2.5);
    EXPECT_EQ(t->m_modified, 1u);
    CALCVALUE out;
    t->GetValue(&out);
    EXPECT_EQ(out.kind, CALCVALUE::kNumber);
    EXPECT_EQ(out.number, 2.5);

    t->m_modified = t->m_changed = 0;
    t->SetValue(&number);
    EXPECT_EQ(t->m_modified, 0u) << "the same value changes nothing";

    const CALCVALUE text = CALCVALUE::Text("12.5 apples");
    t->SetValue(&text);
    // The leading number of a text is taken and the rest is ignored.
    EXPECT_EQ(*t->Value(), 12.5);

    const CALCVALUE none = CALCVALUE::NoValue(CALCVALUE::kNoValueCode);
    t->SetValue(&none);
    EXPECT_EQ(t->m_errorId, ids::ValueMissing);
    // A missing value sets the error and leaves the number in place, but GetValue then reports no
    // value instead of the 12.5 still held.
    EXPECT_EQ(*t->Value(), 12.5);
    t->GetValue(&out);
    EXPECT_EQ(out.kind, CALCVALUE::kNoValue);
    const CALCVALUE other = CALCVALUE::NoValue(7);
    t->SetValue(&other);
    // A no-value code other than kNoValueCode is reported as invalid, while an error's own code,
    // 523 below, is kept as it is.
    EXPECT_EQ(t->m_errorId, ids::ValueInvalid);
    CALCVALUE error;
    error.kind = CALCVALUE::kError;
    error.code = 523;
    t->SetValue(&error);
    EXPECT_EQ(t->m_errorId, 523);
    CALCVALUE odd;
    odd.kind = 3;
    t->SetValue(&odd);
    // A kind the type does not know clears the error and does not touch the number.
    EXPECT_EQ(t->m_errorId, 0);
    EXPECT_EQ(*t->Value(), 12.5);

    t->ClearValue();
    t->GetValue(&out);
    EXPECT_EQ(out.kind, CALCVALUE::kNumber);
    // An empty field enters a calculation as the number 0, not as a missing value.
    EXPECT_EQ(out.number, 0.0);
}

TEST(NumberDataType, RecordsRoundTripByteForByte)
{
    // The order is fixed: format groups, the 0x81 value, the 0x84 rule leaf, then the 0x83
    // default. The rule leaf holds two limits, a flag byte, the rule word and the maximum
    // decimals; the default is followed by the auto-increment byte.
    const std::string group = Bytes({1}) + FormatGroup(3, 0, 1, -1, "#,##0.00") + FormatGroup(4, 0, 1, 0xFF, "-#,##0.00") +
                              FormatGroup(5, 0, 0, -1, "\"zero\"") + Leaf(0x81, F64(42.5)) +
                              Leaf(0x84, F64(1) + F64(99) + Bytes({1}) + Le16(306) + Le16(2)) +
                              Leaf(0x83, F64(1000) + Bytes({1})) + Bytes({0xFF});
    NUMBERDATATYPE t;
    ASSERT_TRUE(LoadProps(t, group));
    EXPECT_EQ(*t.Value(), 42.5);
    EXPECT_EQ(t.GetFormat(2)->Picture(), "\"zero\"");
    EXPECT_EQ(t.MaxDecimals(), 2);
    EXPECT_TRUE(t.AutoIncrement());
    EXPECT_EQ(Props(t), group);
    std::unique_ptr<DATATYPE> copy(t.Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Props(*copy), group);

    // A new field's record: both formats, the rule leaf, no value and no default.
    auto fresh = NewNumber();
    // The last word, 0xFFFF, is -1 in 16 bits, meaning no limit on decimals. The rule leaf is
    // written even without a rule, whereas the value and default leaves are left out.
    const std::string freshBytes = Bytes({1}) + FormatGroup(3, 0, 0, -1, "0.00") + FormatGroup(4, 0, 0, -1, "-0.00") +
                                   Leaf(0x84, F64(0) + F64(0) + Bytes({0}) + Le16(0) + Le16(0xFFFF)) + Bytes({0xFF});
    EXPECT_EQ(Props(*fresh), freshBytes);
    NUMBERDATATYPE again;
    ASSERT_TRUE(LoadProps(again, freshBytes + ""));
    EXPECT_EQ(Props(again), freshBytes);
}

TEST(NumberDataType, LegacyRuleLeafGivesBlackFormatsTheFieldColour)
{
    // The layout is that of leaf 0x84 under the older tag 0x82; the tag is what sets off the
    // colour conversion.
    const std::string rule = Leaf(0x82, F64(0) + F64(0) + Bytes({0}) + Le16(0) + Le16(0xFFFF));
    NUMBERDATATYPE t;
    ASSERT_TRUE(LoadProps(t, Bytes({1}) + FormatGroup(3, 0, 0, 0, "0") + FormatGroup(4, 0, 0, 0, "-0") + rule +
                                 Bytes({0xFF})));
    // Colour -1 stands for the field's own colour. Both formats were stored as 0, which is black.
    EXPECT_EQ(t.GetFormat(0)->Color(), -1);
    EXPECT_EQ(t.GetFormat(1)->Color(), -1);
    // Not with a zero format, nor with a colour of its own.
    NUMBERDATATYPE z;
    ASSERT_TRUE(LoadProps(z, Bytes({1}) + FormatGroup(3, 0, 0, 0, "0") + FormatGroup(4, 0, 0, 0, "-0") +
                                 FormatGroup(5, 0, 0, 0, "0") + rule + Bytes({0xFF})));
    EXPECT_EQ(z.GetFormat(0)->Color(), 0);
    NUMBERDATATYPE c;
    ASSERT_TRUE(LoadProps(c, Bytes({1}) + FormatGroup(3, 0, 0, 0, "0") + FormatGroup(4, 0, 0, 0xFF, "-0") + rule +
                                 Bytes({0xFF})));
    // One format with a colour of its own is enough to leave the other one black.
    EXPECT_EQ(c.GetFormat(0)->Color(), 0);
    // Written again, the rule goes under its current tag.
    EXPECT_NE(Props(t).find(std::string(1, '\x84')), std::string::npos);
}

TEST(NumberDataType, LegacyFormatsLeafRebuildsThePictures)
{
    const std::string ini = ::testing::TempDir() + "number-win.ini";
    {
        // The inner block closes the stream, so the text is on disk before the loader reads the
        // file.
        std::ofstream out(ini);
        out << "[Intl]\nsCurrency=" << std::string(25, 'C') << "\n";
    }
    const char* old = std::getenv("PELMO_PROFILE");
    // Copied into a string because the pointer from getenv may no longer be valid after setenv.
    const std::string saved = old ? old : "";
    setenv("PELMO_PROFILE", ini.c_str(), 1);
    NUMBERDATATYPE t;
    // Leaf 0x86 holds the number of decimals and the currency flag. The other parts of the
    // pictures come from the profile named by PELMO_PROFILE, so the variable has to be set before
    // loading.
    ASSERT_TRUE(LoadProps(t, Bytes({1}) + FormatGroup(5, 0, 0, -1, "0") + Leaf(0x86, Le16(2) + Le16(1)) +
                                 Bytes({0xFF})));
    // The symbol is cut to 19 characters of the 25 in the profile.
    const std::string currency(19, 'C');
    EXPECT_EQ(t.GetFormat(0)->Picture(), currency + "0.00");
    EXPECT_EQ(t.GetFormat(1)->Picture(), "-" + currency + "0.00");
    // The picture "0" loaded from group 5 just before is blanked by this leaf.
    EXPECT_EQ(t.GetFormat(2)->Picture(), "");

    {
        // Opening the file again empties it, so the profile now has no sCurrency entry and the
        // symbol falls back to "$".
        std::ofstream out(ini);
        out << "[Intl]\n";
    }
    NUMBERDATATYPE d;
    ASSERT_TRUE(LoadProps(d, Bytes({1}) + Leaf(0x86, Le16(2) + Le16(1)) + Bytes({0xFF})));
    EXPECT_EQ(d.GetFormat(0)->Picture(), "$0.00");
    EXPECT_EQ(d.GetFormat(1)->Picture(), "-$0.00");
    // Written again, the rebuilt pictures go as format groups.
    EXPECT_EQ(Props(d), Bytes({1}) + FormatGroup(3, 0, 0, -1, "$0.00") + FormatGroup(4, 0, 0, -1, "-$0.00") +
                            Leaf(0x84, F64(0) + F64(0) + Bytes({0}) + Le16(0) + Le16(0xFFFF)) + Bytes({0xFF}));
    // Without the currency flag and decimals; a hostile count of decimals is held to 15.
    NUMBERDATATYPE n;
    ASSERT_TRUE(LoadProps(n, Bytes({1}) + Leaf(0x86, Le16(0) + Le16(0)) + Bytes({0xFF})));
    // With no decimals the point is left out as well.
    EXPECT_EQ(n.GetFormat(0)->Picture(), "0");
    ASSERT_TRUE(LoadProps(n, Bytes({1}) + Leaf(0x86, Le16(60000) + Le16(0)) + Bytes({0xFF})));
    EXPECT_EQ(n.GetFormat(0)->Picture(), "0." + std::string(15, '0'));
    // The variable belongs to the whole process, so its earlier state is put back for the tests
    // that follow, and it is removed if it was not set.
    if (old)
        setenv("PELMO_PROFILE", saved.c_str(), 1);
    else
        unsetenv("PELMO_PROFILE");
}

TEST(NumberDataType, DamagedFormatFailsTheLoadAndEmptiesTheType)
{
    NUMBERDATATYPE t;
    // A value is set first so that the emptiness checked below must come from the failed load.
    t.SetNumber(3);
    // A format leaf too short for its fields is a damaged record.
    EXPECT_NE(IntExceptionCode([&] {
                  // The leaf has two bytes, but power, thousands flag, colour and picture length
                  // alone take ten.
                  ReadGroup(Bytes({1, 3}) + Leaf(0x81, Le16(0)) + Bytes({0xFF, 0xFF}),
                            [&](RECORDARCHIVE& ra) { t.LoadProperties(ra); });
              }),
              0);
    EXPECT_TRUE(t.IsEmpty());
    // The formats go along with the value, so GetFormat(0) is null after a failed load.
    EXPECT_EQ(t.GetFormat(0), nullptr);
}

TEST(NumberDataType, StoredNumbersThatAreNotFiniteAreNone)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    NUMBERDATATYPE t;
    // Each stored double is replaced on its own: the NaN value and default become absent, the
    // infinite limits become 0, and the load still succeeds.
    ASSERT_TRUE(LoadProps(t, Bytes({1}) + FormatGroup(3, 0, 0, -1, "0") + FormatGroup(4, 0, 0, -1, "-0") +
                                 Leaf(0x81, F64(nan)) + Leaf(0x84, F64(inf) + F64(-inf) + Bytes({0}) + Le16(306) + Le16(0)) +
                                 Leaf(0x83, F64(nan) + Bytes({0})) + Bytes({0xFF})));
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_FALSE(t.DefaultValue());
    bool notFlag = false;
    std::string low, high;
    t.GetRule(&notFlag, low, high);
    EXPECT_EQ(low, "0");
    EXPECT_EQ(high, "0");
    // The record is well formed, so reading answers true, but infinity leaves no value.
    EXPECT_TRUE(LoadFillValue(t, Le16(4) + Le32(8) + F64(inf)));
    EXPECT_TRUE(t.IsEmpty());
}

TEST(NumberDataType, FillValueRecord)
{
    auto t = NewNumber();
    // An empty value is still written, as class word 4 with a count of 0.
    EXPECT_EQ(SaveFillValue(*t), Le16(4) + Le32(0));
    t->SetNumber(2.5);
    EXPECT_EQ(SaveFillValue(*t), Le16(4) + Le32(8) + F64(2.5));

    auto r = NewNumber();
    // Starts at a number no case expects, so the 1 below must come from the call.
    size_t rest = 99;
    EXPECT_TRUE(LoadFillValue(*r, Le16(4) + Le32(8) + F64(2.5) + "Z", &rest));
    EXPECT_EQ(*r->Value(), 2.5);
    EXPECT_EQ(rest, 1u);
    // Another class is passed over; count 0 empties; a longer count is read past.
    EXPECT_TRUE(LoadFillValue(*r, Le16(2) + Le32(3) + "abcZ", &rest));
    EXPECT_EQ(*r->Value(), 2.5);
    EXPECT_EQ(rest, 1u);
    EXPECT_TRUE(LoadFillValue(*r, Le16(4) + Le32(12) + F64(7) + "xxxxZ", &rest));
    EXPECT_EQ(*r->Value(), 7);
    EXPECT_EQ(rest, 1u);
    // Four bytes cannot hold a double: they are read past and the 7 stays, unlike the count of 0
    // below, which empties the field.
    EXPECT_TRUE(LoadFillValue(*r, Le16(4) + Le32(4) + "xxxxZ", &rest));
    EXPECT_EQ(*r->Value(), 7);
    EXPECT_EQ(rest, 1u);
    EXPECT_TRUE(LoadFillValue(*r, Le16(4) + Le32(0)));
    EXPECT_TRUE(r->IsEmpty());
    // The count asks for eight bytes and three are there, so the load fails.
    EXPECT_FALSE(LoadFillValue(*r, Le16(4) + Le32(8) + "abc"));
}

TEST(NumberDataType, SqlExchange)
{
    auto t = NewNumber();
    SQLVALUE holder(SQL_DOUBLE);
    SQLLEN length = 0;
    // An empty value goes as 0 and becomes 0.
    EXPECT_EQ(t->GetSqlValue(&holder, &length), 1);
    EXPECT_EQ(length, 8);
    EXPECT_EQ(holder.Double(), 0.0);
    ASSERT_FALSE(t->IsEmpty());
    EXPECT_EQ(*t->Value(), 0.0);

    holder.Double() = 12.75;
    // The value is taken when the indicator gives a length; SQL_NULL_DATA below empties the field
    // even though the buffer still holds 12.75.
    holder.Indicator() = 8;
    t->SetFromSqlValue(&holder);
    EXPECT_EQ(*t->Value(), 12.75);
    holder.Indicator() = SQL_NULL_DATA;
    t->SetFromSqlValue(&holder);
    EXPECT_TRUE(t->IsEmpty());

    // A holder of another class keeps its buffer.
    SQLVALUE text(SQL_VARCHAR);
    t->SetNumber(3);
    EXPECT_EQ(t->GetSqlValue(&text, &length), 1);
    // A text holder gets a NULL length while the call still answers 1, and reading from it leaves
    // the 3 alone.
    EXPECT_EQ(length, SQL_NULL_DATA);
    t->SetFromSqlValue(&text);
    EXPECT_EQ(*t->Value(), 3);
}

TEST(NumberDataType, CompareAndClone)
{
    auto a = NewNumber(), b = NewNumber();
    EXPECT_EQ(a->Compare(*b), 0);
    b->SetNumber(-5);
    EXPECT_LT(a->Compare(*b), 0) << "empty sorts first";
    EXPECT_GT(b->Compare(*a), 0);
    a->SetNumber(2);
    // The result is 1 or -1, not the difference, which would be 7 here.
    EXPECT_EQ(a->Compare(*b), 1);
    EXPECT_EQ(b->Compare(*a), -1);
    b->SetNumber(2);
    EXPECT_TRUE(a->IsEqualTo(*b));

    // Must come before GetFormat(2), which is null until the zero format has been switched on.
    a->SetZeroFormat(true);
    a->GetFormat(2)->SetPicture("\"-\"");
    a->GetFormat(0)->SetColor(0xFF);
    std::string error;
    a->SetRule(false, ruleop::Less, "10", "", error);
    a->SetMaxDecimals(3);
    std::unique_ptr<DATATYPE> copy(a->Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Props(*copy), Props(*a));
    // The clone has format objects of its own; shared ones would let an edit of one field show in
    // the other.
    EXPECT_NE(static_cast<NUMBERDATATYPE*>(copy.get())->GetFormat(2), a->GetFormat(2));
}

TEST(NumberDataType, DrawValuePlacesInkByAlignment)
{
    FCHARFMT f;
    f.size = 240;
    // The same four numbers return below as the bounds that the ink must stay within.
    const RECT r = TwRect(10, 5, 290, 35);
    auto t = NewNumber();
    TestCanvas empty(300, 40);
    EXPECT_TRUE(t->DrawValue(&empty.Dc(), &r, f, 0, 0xFFFF, nullptr, 1));
    EXPECT_EQ(empty.InkCount(), 0);

    t->SetNumber(12.5);
    TestCanvas other(300, 40);
    EXPECT_TRUE(t->DrawValue(&other.Dc(), &r, f, 1, 0xFFFF, nullptr, 2));
    EXPECT_EQ(other.InkCount(), 0) << "only in value-drawing mode 1";

    TestCanvas left(300, 40), right(300, 40);
    // The argument after the character format sets the alignment: 0 draws at the left edge, 1 at
    // the right.
    EXPECT_TRUE(t->DrawValue(&left.Dc(), &r, f, 0, 0xFFFF, nullptr, 1));
    EXPECT_TRUE(t->DrawValue(&right.Dc(), &r, f, 1, 0xFFFF, nullptr, 1));
    const RECT l = left.InkBox(), rr = right.InkBox();
    EXPECT_GT(left.InkCount(), 0);
    EXPECT_LT(l.left, 20);
    EXPECT_GT(rr.left, 150);
    EXPECT_GE(rr.right, 280);
    EXPECT_TRUE(right.InkWithin(RECT{10, 5, 290, 35}));
    // Equal ink counts show that alignment moves the digits without cutting any of them off.
    EXPECT_EQ(right.InkCount(), left.InkCount());

    // The format's colour, and a fill up to the digits.
    t->GetFormat(0)->SetColor(0x0000FF);
    t->GetFormat(0)->SetPicture("*-0.00");
    TestCanvas red(300, 40);
    EXPECT_TRUE(t->DrawValue(&red.Dc(), &r, f, 0, 0xFFFF, nullptr, 1));
    EXPECT_GT(red.Count(0x0000FF), 0);
    EXPECT_LT(red.InkBox().left, 20);
    EXPECT_TRUE(red.InkWithin(RECT{10, 5, 290, 35}));

    // An error draws its message instead.
    t->m_errorId = ids::ValueMissing;
    TestCanvas message(300, 40);
    EXPECT_TRUE(t->DrawValue(&message.Dc(), &r, f, 1, 0xFFFF, nullptr, 1));
    EXPECT_GT(message.InkCount(), 0);
    // The message starts at the left edge although right alignment is asked for.
    EXPECT_LT(message.InkBox().left, 20);
}
