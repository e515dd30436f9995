/*
 * Checks the text and memo types from storage to screen: property records, fill values, setting
 * and validating values, rules, defaults taken from user details, typeface codes and drawing.
 * Small helpers build the expected record bytes and load the engine's messages, so most tests
 * compare whole byte strings or whole messages. A value can be set as text or from a CALCVALUE,
 * and an error id kept beside it decides what GetValue returns and what DrawValue paints.
 * MEMODATATYPE shares most behaviour with TEXTDATATYPE and adds a formatting flag and its own
 * outer record group.
 */
#include "fields/textdatatype.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <memory>
#include <string>

#include "document/core/enginestrings.h"
#include "document/core/userdetails.h"
#include "fields/checkdatatype.h"
#include "fields/imagedatatype.h"
#include "fields/numberdatatype.h"
#include "platform/strings/stringtable.h"
#include "support/fillvalue.h"
#include "support/recordbytes.h"
#include "support/testcanvas.h"
#include "text/fonttable.h"
#include "text/formatcode.h"

namespace {

// Gives the editor's form of a format code, in which a letter is followed by an encoded number.
std::string Code(char letter, int16_t value)
{
    return EncodeFormatCode(uint8_t(letter), value);
}

// Counted text as the records hold it: a 16-bit length, then the bytes without a terminator.
std::string Text(const std::string& s)
{
    return Le16(int(s.size())) + s;
}

// The rule leaf in stored order: both limits, one byte for the negation, then the operator as a
// 16-bit word. The limits have variable length, so a wrong length in the first one shifts whatever
// follows.
std::string RulePayload(const std::string& low, const std::string& high, int notFlag, int op)
{
    return Text(low) + Text(high) + Bytes({notFlag}) + Le16(op);
}

// Two objects with equal bytes here have the same saved rule and default, which is how the tests
// below compare them.
std::string Props(const DATATYPE& t)
{
    return Write([&](RECORDARCHIVE& ra) { t.SaveProperties(ra); });
}

// Reads the properties group (its tag first); answers the byte after it.
int LoadProps(DATATYPE& t, const std::string& bytes)
{
    bool ok = false;
    const int next = ReadGroup(bytes, [&](RECORDARCHIVE& ra) { ok = t.LoadProperties(ra); });
    EXPECT_TRUE(ok);
    return next;
}

// Takes the expected wording from the engine's own strings, so a test does not break when a
// message is reworded.
std::string Message(unsigned id)
{
    return EngineStrings().Load(id);
}

}  // namespace

// ---- records ----

TEST(TextDataType, PropertiesRecordBytes)
{
    TEXTDATATYPE t;
    // The rule leaf is written even without a rule, while the default leaf 0x82 is left out as
    // long as there is no default.
    EXPECT_EQ(Props(t), Bytes({3}) + Leaf(0x81, RulePayload("", "", 0, 0)) + Bytes({0xFF}));

    std::string error;
    // Between is stored as 306 and the negation as 1. "Hello" lies outside B to D, so the default
    // agrees with this negated rule.
    ASSERT_TRUE(t.SetRule(true, ruleop::Between, "B", "D", error));
    ASSERT_TRUE(t.SetDefaultText("Hello", error, 0));
    const std::string expected = Bytes({3}) + Leaf(0x81, RulePayload("B", "D", 1, 306)) +
                                 Leaf(0x82, Text("Hello")) + Bytes({0xFF});
    EXPECT_EQ(Props(t), expected);

    TEXTDATATYPE back;
    EXPECT_EQ(LoadProps(back, expected + "Z"), 'Z');
    EXPECT_EQ(Props(back), expected);
    EXPECT_EQ(back.DefaultText(), "Hello");
    EXPECT_EQ(back.GetRuleOperator(), ruleop::Between);
}

TEST(TextDataType, LongDefaultAndLimitsAreSavedWhole)
{
    TEXTDATATYPE t;
    std::string error;
    // The limits of 300 characters and the default of 740 do not fit a one-byte length, so they
    // show that the 16-bit length is used and nothing is cut.
    const std::string low(300, 'a'), high(300, 'b'), text(700, 'c');
    ASSERT_TRUE(t.SetRule(true, ruleop::Between, low, high, error));
    ASSERT_TRUE(t.SetDefaultText(std::string(40, 'a') + text, error, 0));
    const std::string saved = Props(t);
    EXPECT_EQ(saved, Bytes({3}) + Leaf(0x81, RulePayload(low, high, 1, 306)) +
                         Leaf(0x82, Text(std::string(40, 'a') + text)) + Bytes({0xFF}));
    TEXTDATATYPE back;
    LoadProps(back, saved);
    EXPECT_EQ(Props(back), saved);
}

TEST(TextDataType, ReaderTakesLeavesInAnyOrderAndSkipsOthers)
{
    const std::string bytes = Bytes({3}) + Leaf(0x82, Text("Dflt")) + Leaf(0x90, "zz") + Bytes({5}) +
                              Leaf(0x81, "inner") + Bytes({0xFF}) + Leaf(0x81, RulePayload("a", "", 0, 299)) +
                              Bytes({0xFF, 'Z'});
    TEXTDATATYPE t;
    // The default comes before the rule here, and group 5 contains a leaf 0x81 that must not be
    // read as one. The 'Z' shows that the inner 0xFF was not taken for the end of the outer group.
    EXPECT_EQ(LoadProps(t, bytes), 'Z');
    EXPECT_EQ(t.DefaultText(), "Dflt");
    bool notFlag = true;
    std::string low, high;
    EXPECT_TRUE(t.GetRule(&notFlag, low, high));
    EXPECT_FALSE(notFlag);
    EXPECT_EQ(low, "a");
    // The stored operator number 299 is ruleop::Equal.
    EXPECT_EQ(t.GetRuleOperator(), ruleop::Equal);
}

// A memo opens group 6 and writes the complete text group 3 inside it. Its own leaves follow: 0x81
// with the formatting flag, then the rule and the default once more as 0x82 and 0x83. The numbers
// mean different things in the two groups, as 0x81 is the rule in the inner one.
TEST(MemoDataType, PropertiesRecordNestsTheTextGroup)
{
    MEMODATATYPE m;
    std::string error;
    ASSERT_TRUE(m.SetRule(false, ruleop::Greater, "k", "", error));
    ASSERT_TRUE(m.SetDefaultText("long", error, 0));
    m.SetFormattingAllowed(false);
    const std::string rule = RulePayload("k", "", 0, 300);
    const std::string expected = Bytes({6, 3}) + Leaf(0x81, rule) + Leaf(0x82, Text("long")) + Bytes({0xFF}) +
                                 Leaf(0x81, Bytes({0})) + Leaf(0x82, rule) + Leaf(0x83, Text("long")) +
                                 Bytes({0xFF});
    EXPECT_EQ(Props(m), expected);

    MEMODATATYPE back;
    EXPECT_EQ(LoadProps(back, expected + "Z"), 'Z');
    EXPECT_EQ(Props(back), expected);
    EXPECT_EQ(back.FormattingFlag(), 0u);

    // A new memo allows formatting, so its flag is stored as 1, and both default leaves are
    // missing.
    MEMODATATYPE plain;
    EXPECT_EQ(Props(plain), Bytes({6, 3}) + Leaf(0x81, RulePayload("", "", 0, 0)) + Bytes({0xFF}) +
                                Leaf(0x81, Bytes({1})) + Leaf(0x82, RulePayload("", "", 0, 0)) + Bytes({0xFF}));
}

TEST(MemoDataType, ReaderSkipsOthersAndTheLaterRecordWins)
{
    const std::string bytes = Bytes({6}) + Leaf(0x99, "x") + Bytes({3}) + Leaf(0x82, Text("first")) +
                              Bytes({0xFF}) + Bytes({9, 0xFF}) + Leaf(0x83, Text("second")) +
                              Leaf(0x81, Bytes({0})) + Bytes({0xFF, 'Z'});
    MEMODATATYPE m;
    EXPECT_EQ(LoadProps(m, bytes), 'Z');
    // The inner text group sets "first" and the memo's leaf 0x83 comes after it, so "second"
    // replaces it. A changed default therefore has to be written in both places.
    EXPECT_EQ(m.DefaultText(), "second");
    EXPECT_FALSE(m.AllowsFormatting());
}

TEST(TextDataType, DamagedRuleLeafIsRefused)
{
    TEXTDATATYPE t;
    // The first limit claims 9 bytes but 2 are left in the leaf. The reader must stop at the end
    // of the leaf instead of taking bytes from what follows.
    const std::string bytes = Bytes({3}) + Leaf(0x81, Le16(9) + "ab") + Bytes({0xFF});
    EXPECT_EQ(IntExceptionCode([&] { ReadGroup(bytes, [&](RECORDARCHIVE& ra) { t.LoadProperties(ra); }); }),
              int32_t(ids::DamagedRecord));
}

// ---- fill data ----

TEST(TextDataType, FillValueRoundTripsBetweenTextAndMemo)
{
    TEXTDATATYPE t;
    const std::string value(250, 'v');  // more than one piece
    t.SetValueText(value);
    const std::string saved = SaveFillValue(t);
    // A fill value is the class as a 16-bit word, the length as 32 bits and then the bytes. The
    // class is 2 for text and 3 for memo, and both types read either one.
    EXPECT_EQ(saved, Le16(2) + Le32(250) + value);

    MEMODATATYPE m;
    m.SetValueText("old");
    EXPECT_TRUE(LoadFillValue(m, saved));
    EXPECT_EQ(m.Value(), value);
    EXPECT_EQ(SaveFillValue(m), Le16(3) + Le32(250) + value);

    TEXTDATATYPE back;
    back.SetValueText("old");
    // A length of 0 is a real, empty value and has to replace the old one.
    EXPECT_TRUE(LoadFillValue(back, Le16(3) + Le32(0)));
    EXPECT_EQ(back.Value(), "");  // emptied first
}

TEST(TextDataType, FillValueOfAnotherClassIsSkipped)
{
    for (int cls : {0, 4, 5, 6, 7, 99}) {
        SCOPED_TRACE(cls);
        TEXTDATATYPE t;
        t.SetValueText("kept");
        size_t rest = 0;
        // The 8 bytes of a foreign class are passed over and not interpreted. The rest of 5 is the
        // length of "after", so the stream stands at the next item.
        EXPECT_TRUE(LoadFillValue(t, Le16(cls) + Le32(8) + std::string(8, '\0') + "after", &rest));
        EXPECT_EQ(t.Value(), "kept");
        EXPECT_EQ(rest, 5u);
        // Skipping has to notice the end of the data as well: 7 of the 8 announced bytes are
        // present.
        EXPECT_FALSE(LoadFillValue(t, Le16(cls) + Le32(8) + std::string(7, '\0')));
        EXPECT_EQ(t.Value(), "kept");
    }
}

TEST(TextDataType, ShortFillValueFails)
{
    TEXTDATATYPE t;
    EXPECT_FALSE(LoadFillValue(t, Le16(2) + Le32(300) + std::string(299, 'a')));
    EXPECT_FALSE(LoadFillValue(t, Le16(2) + Le32(-1) + "abc"));  // a count no stream holds
    // The length itself is cut off here, with 3 of its 4 bytes present.
    EXPECT_FALSE(LoadFillValue(t, Le16(2) + Bytes({5, 0, 0})));
}

// ---- the value ----

TEST(TextDataType, SetValueTextMarksOnlyAChange)
{
    TEXTDATATYPE t;
    t.m_errorId = 400;
    // The new object is already empty, so this sets the same text: neither the modified mark nor
    // the error id of 400 is touched.
    EXPECT_TRUE(t.SetValueText(""));
    EXPECT_EQ(t.m_modified, 0u);
    EXPECT_EQ(t.m_errorId, 400);
    // A text that differs sets both marks and clears the error, since the error belonged to the
    // old value.
    EXPECT_TRUE(t.SetValueText("new"));
    EXPECT_EQ(t.m_modified, 1u);
    EXPECT_EQ(t.m_changed, 1u);
    EXPECT_EQ(t.m_errorId, 0);
    EXPECT_EQ(t.GetTextLength(), 3);
    std::string out;
    EXPECT_TRUE(t.GetValueText(out));
    EXPECT_EQ(out, "new");

    t.ClearValue();
    EXPECT_TRUE(t.IsEmpty());
    // ClearValue also takes back the modified mark that SetValueText had set.
    EXPECT_EQ(t.m_modified, 0u);
}

TEST(TextDataType, SetValueByKind)
{
    struct Case {
        const char* what;
        CALCVALUE value;
        const char* text;
        uint16_t errorId;
    };
    // A missing or invalid value leaves the text empty and records why in the error id. Code 100
    // under kError counts as missing, and other codes as invalid. A kind that SetValue does not
    // know empties the text without an error.
    const Case cases[] = {
        {"number", CALCVALUE::Number(2.5), "2.5", 0},
        {"whole number", CALCVALUE::Number(-12), "-12", 0},
        {"text", CALCVALUE::Text("abc"), "abc", 0},
        {"null text", CALCVALUE::Text(nullptr), "", 0},
        {"no value", CALCVALUE::NoValue(CALCVALUE::kNoValueCode), "", ids::ValueMissing},
        {"another code", CALCVALUE::NoValue(7), "", ids::ValueInvalid},
        {"error no value", [] { CALCVALUE c; c.kind = CALCVALUE::kError; c.code = 100; return c; }(), "",
         ids::ValueMissing},
        {"error", [] { CALCVALUE c; c.kind = CALCVALUE::kError; c.code = 3; return c; }(), "", ids::ValueInvalid},
        {"another kind", [] { CALCVALUE c; c.kind = 3; return c; }(), "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TEXTDATATYPE t;
        t.SetValueText("before");
        // Setting "before" raised the marks, so they are lowered to show that SetValue raises them
        // itself. The error id of 400 must likewise give way to the new one.
        t.m_modified = t.m_changed = 0;
        t.m_errorId = 400;
        t.SetValue(&c.value);
        EXPECT_EQ(t.Value(), c.text);
        EXPECT_EQ(t.m_errorId, c.errorId);
        EXPECT_EQ(t.m_modified, 1u);
        EXPECT_EQ(t.m_changed, 1u);

        CALCVALUE out;
        t.GetValue(&out);
        // With an error id set, GetValue answers with no value instead of an empty text, so the
        // reader can tell the two apart.
        if (c.errorId) {
            EXPECT_EQ(out.kind, CALCVALUE::kNoValue);
        } else {
            ASSERT_EQ(out.kind, CALCVALUE::kText);
            EXPECT_STREQ(out.text, c.text);
        }
    }
    // The number 2.5 becomes the text "2.5", which is what the object already holds. The
    // comparison is made on the text, so nothing is marked.
    TEXTDATATYPE same;
    same.SetValueText("2.5");
    same.m_modified = 0;
    const CALCVALUE number = CALCVALUE::Number(2.5);
    same.SetValue(&number);
    EXPECT_EQ(same.m_modified, 0u);
}

TEST(TextDataType, DefaultIsAppliedAndValidated)
{
    TEXTDATATYPE t;
    std::string error, out;
    // The column takes 5 characters. "toolong" has 7 and is refused, while "short" just fits.
    t.SetSqlType(SQL_VARCHAR, 5, 0);
    EXPECT_FALSE(t.SetDefaultText("toolong", error, 0));
    EXPECT_EQ(error, Message(ids::TextTooLong));
    EXPECT_TRUE(t.SetDefaultText("short", error, 0));
    t.m_errorId = 401;
    // The default goes into the value and takes the earlier error of 401 with it.
    EXPECT_TRUE(t.ApplyDefault(0));
    EXPECT_EQ(t.Value(), "short");
    EXPECT_EQ(t.m_errorId, 0);
    EXPECT_TRUE(t.GetDefaultText(out, 0));
    EXPECT_EQ(out, "short");
    EXPECT_TRUE(t.SetDefaultText("", error, 0));
    EXPECT_EQ(t.DefaultText(), "");
}

TEST(TextDataType, TextLongerThanTheColumnIsRefused)
{
    TEXTDATATYPE t;
    std::string error;
    EXPECT_TRUE(t.ValidateText(std::string(1000, 'a'), error, true));  // unbound
    t.SetSqlType(SQL_VARCHAR, 5, 0);
    // The last argument switches the rule check. The length is tested even when it is false, so
    // "abcdef" fails below although no rule is involved.
    EXPECT_TRUE(t.ValidateText("abcde", error, false));
    EXPECT_FALSE(t.ValidateText("abcdef", error, false));
    EXPECT_EQ(error, Message(ids::TextTooLong));
    // SetValueText stores text that is too long for the column; Validate is what reports it.
    t.SetValueText("abcdefg");
    error.clear();
    EXPECT_FALSE(t.Validate(error));
    EXPECT_EQ(error, Message(ids::TextTooLong));
}

// ---- rules ----

TEST(TextDataType, BetweenRule)
{
    struct Case {
        const char* value;
        bool passes;
    };
    // Limits are compared as plain strings and both belong to the range. "Dog" is longer than "D"
    // and so comes after it, and "cat" fails because lower case letters sort after upper case
    // ones.
    const Case cases[] = {{"Cat", true}, {"D", true}, {"B", true}, {"Dog", false}, {"A", false}, {"", false},
                          {"cat", false}};
    for (bool notFlag : {false, true}) {
        TEXTDATATYPE t;
        std::string error;
        ASSERT_TRUE(t.SetRule(notFlag, ruleop::Between, "B", "D", error));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.value) + (notFlag ? " not" : ""));
            error.clear();
            // The negation turns each result round, so the two flags must give opposite answers
            // for the same value.
            EXPECT_EQ(t.ValidateText(c.value, error, true), c.passes != notFlag);
            // With the last argument false the rule is not consulted, and the same value passes.
            EXPECT_TRUE(t.ValidateText(c.value, error, false));
        }
        EXPECT_FALSE(t.ValidateText(notFlag ? "Cat" : "Dog", error, true));
        // The operator's number is also the id of its wording, so Message takes it directly. The
        // limits follow in single quotes, joined by the word for "and".
        EXPECT_EQ(error, Message(ids::RuleText) + Message(notFlag ? ids::RuleNot : ids::RuleBe) +
                             Message(ruleop::Between) + "'B' " + Message(ids::RuleAnd) + "'D'");
    }
}

TEST(TextDataType, RuleOperatorsAndTheirMessage)
{
    struct Case {
        uint16_t op;
        const char* value;
        bool passes;
    };
    const Case cases[] = {
        {ruleop::Equal, "m", true},          {ruleop::Equal, "n", false},         {ruleop::Greater, "n", true},
        {ruleop::Greater, "m", false},       {ruleop::Less, "a", true},           {ruleop::Less, "m", false},
        {ruleop::GreaterOrEqual, "m", true}, {ruleop::GreaterOrEqual, "a", false}, {ruleop::LessOrEqual, "m", true},
        {ruleop::LessOrEqual, "z", false},   {ruleop::Contains, "amb", true},     {ruleop::Contains, "ab", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.op) + " " + c.value);
        TEXTDATATYPE t;
        std::string error;
        // Operators with one limit drop the second, so "ignored" must affect neither the result
        // nor the message.
        ASSERT_TRUE(t.SetRule(false, c.op, "m", "ignored", error));
        EXPECT_EQ(t.ValidateText(c.value, error, true), c.passes);
        if (!c.passes) {
            EXPECT_EQ(error, Message(ids::RuleText) + Message(ids::RuleBe) + Message(c.op) + "'m'");
        }
    }
}

TEST(TextDataType, RuleSeesFortyCharactersWithoutFormatCodes)
{
    TEXTDATATYPE t;
    std::string error;
    const std::string forty(40, 'a');
    ASSERT_TRUE(t.SetRule(false, ruleop::Equal, forty, "", error));
    // The value is cut to its first 40 characters before the comparison, so the three extra
    // letters are not seen and Equal holds.
    EXPECT_TRUE(t.ValidateText(forty + "bbb", error, true));
    EXPECT_FALSE(t.ValidateText(std::string(39, 'a'), error, true));
    // The codes are removed before the 40 characters are counted. If they were counted, letters at
    // the end would be cut and the comparison would fail.
    EXPECT_TRUE(t.ValidateText(Code('B', 1) + std::string(20, 'a') + Code('T', 3) + std::string(20, 'a'), error, true));
    // A typeface in its stored form, with the name between two ESC characters. The whole run has
    // to be removed, name included, or "Arial" would count as part of the value.
    const std::string storedFace = "\x1BX\x23\x01\x01" "Arial\x1B";
    EXPECT_TRUE(t.ValidateText(storedFace + forty, error, true));
}

TEST(TextDataType, SetRuleStoresAndRefuses)
{
    TEXTDATATYPE t;
    std::string error, low, high;
    bool notFlag = false;

    // The limits are in the wrong order and SetRule returns false, yet it has stored them. A
    // caller that goes on after a failure therefore works with the refused rule.
    EXPECT_FALSE(t.SetRule(true, ruleop::Between, "D", "B", error));
    EXPECT_EQ(error, Message(ids::BadRange));
    EXPECT_TRUE(t.GetRule(&notFlag, low, high));
    EXPECT_TRUE(notFlag);
    EXPECT_EQ(low, "D");
    EXPECT_EQ(high, "B");  // kept, for the page to show

    error.clear();
    // Between needs both limits; an empty one is refused as a bad range and not read as an open
    // end.
    EXPECT_FALSE(t.SetRule(false, ruleop::Between, "", "D", error));
    EXPECT_EQ(error, Message(ids::BadRange));
    error.clear();
    EXPECT_FALSE(t.SetRule(false, ruleop::Between, "B", "", error));
    EXPECT_EQ(error, Message(ids::BadRange));

    // An empty first limit with another operator means that there is no rule. The operator becomes
    // None, and the negation must not turn that into a rule that refuses everything.
    EXPECT_TRUE(t.SetRule(true, ruleop::Equal, "", "x", error));
    EXPECT_EQ(t.GetRuleOperator(), ruleop::None);
    EXPECT_TRUE(t.ValidateText("anything", error, true));  // no rule, whatever the flag

    EXPECT_TRUE(t.SetRule(false, ruleop::Greater, "k", "z", error));
    EXPECT_TRUE(t.GetRule(&notFlag, low, high));
    EXPECT_EQ(low, "k");
    // Greater has one limit, so the "z" is dropped and does not reach the saved record either.
    EXPECT_EQ(high, "");
    EXPECT_EQ(Props(t), Bytes({3}) + Leaf(0x81, RulePayload("k", "", 0, 300)) + Bytes({0xFF}));
}

// ---- formatting, comparison, copies ----

TEST(MemoDataType, FormattingFollowsTheColumn)
{
    MEMODATATYPE m;
    // Formatting depends on the memo's flag and on the column. A column has to hold more than 256
    // characters, so 256 is still refused and 257 is enough, while an unbound memo has no length
    // to fall short of.
    EXPECT_TRUE(m.AllowsFormatting());  // unbound
    m.SetSqlType(SQL_LONGVARCHAR, 200, 0);
    EXPECT_FALSE(m.AllowsFormatting());
    m.SetSqlType(SQL_LONGVARCHAR, 256, 0);
    EXPECT_FALSE(m.AllowsFormatting());
    m.SetSqlType(SQL_LONGVARCHAR, 257, 0);
    EXPECT_TRUE(m.AllowsFormatting());
    m.SetFormattingAllowed(false);
    EXPECT_FALSE(m.AllowsFormatting());

    TEXTDATATYPE t;
    // For the plain text type the flag changes nothing.
    t.SetFormattingAllowed(true);
    EXPECT_FALSE(t.AllowsFormatting());
}

TEST(TextDataType, CompareIgnoresCaseCodesAndTheOthersRest)
{
    struct Case {
        std::string mine, theirs;
        int sign;
    };
    // Only as many characters as the left side has are compared, so "abc" equals "ABCdef" and an
    // empty text equals anything. The relation is not symmetric, since "abcd" comes after "abc",
    // and so it cannot serve as a sort order. The last row shows that accented letters are matched
    // without case too.
    const Case cases[] = {
        {"abc", "ABCdef", 0},  {"abc", "abd", -1},  {"abd", "abc", 1},           {"", "anything", 0},
        {"abcd", "abc", 1},    {Code('B', 1) + "Abc", "a" + Code('I', 1) + "bc", 0}, {"\xE9t\xE9", "\xC9T\xC9", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mine + " / " + c.theirs);
        TEXTDATATYPE a;
        MEMODATATYPE b;
        a.SetValueText(c.mine);
        b.SetValueText(c.theirs);
        const int r = a.Compare(b);
        // Compare promises only the sign of its result, so the number is reduced to -1, 0 or 1
        // first.
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
        EXPECT_EQ(a.IsEqualTo(b), c.sign == 0);
        EXPECT_EQ(a.IsLessThan(b), c.sign < 0);
    }
}

TEST(TextDataType, CloneCopiesTheValueRuleAndDefaultOnly)
{
    MEMODATATYPE m;
    std::string error;
    ASSERT_TRUE(m.SetRule(true, ruleop::Between, "a", "c", error));
    ASSERT_TRUE(m.SetDefaultText("d", error, 0));
    m.SetValueText("value");
    m.SetFormattingAllowed(false);
    m.SetSqlType(SQL_LONGVARCHAR, 100, 0);
    m.m_errorId = 400;
    // Clone hands over a new object that the caller has to delete, so the pointer goes straight
    // into a unique_ptr.
    std::unique_ptr<DATATYPE> copy(m.Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetTypeId(), typeid_::Memo);
    EXPECT_EQ(Props(*copy), Props(m));
    // The type id was checked above, which is what makes this cast valid.
    auto& memo = static_cast<MEMODATATYPE&>(*copy);
    EXPECT_EQ(memo.Value(), "value");
    EXPECT_EQ(memo.FormattingFlag(), 0u);
    // The column binding, the modified mark and the error belong to the original's use and start
    // afresh in the copy.
    EXPECT_EQ(memo.m_limits.length, -1);
    EXPECT_EQ(memo.m_modified, 0u);
    EXPECT_EQ(memo.m_errorId, 0);

    TEXTDATATYPE t;
    t.SetValueText("x");
    std::unique_ptr<DATATYPE> textCopy(t.Clone());
    ASSERT_NE(textCopy, nullptr);
    EXPECT_EQ(textCopy->GetTypeId(), typeid_::Text);
    EXPECT_EQ(static_cast<TEXTDATATYPE&>(*textCopy).Value(), "x");
}

// ---- user details ----

namespace {

// Detail names of the wizard's table, with "Co" before "Company" so that both tags begin a text.
const StringEntry kDetailNames[] = {
    MakeStringEntry(102, "Company"), MakeStringEntry(104, "Tel"), MakeStringEntry(105, "Fax"),
    MakeStringEntry(106, "EMail"),   MakeStringEntry(107, "@"),   MakeStringEntry(108, "Logo"),
    MakeStringEntry(109, "Co"),
};

// Fills the details that the tests refer to. Fax is set to an empty text, which is a match with
// nothing in it and not the same as a tag that is not found.
USERDETAILS Details()
{
    static const StringTable strings(kDetailNames);
    USERDETAILS d;
    EXPECT_TRUE(d.Init(strings));
    d.SetText(109, "Jane Doe");
    d.SetText(102, "1 High Street\r\nLowtown");
    d.SetText(104, "555 0100");
    d.SetText(105, "");
    return d;
}

}  // namespace

// A default that begins with "@" and a detail name is replaced as a whole by that detail, so " and
// more" disappears. Names are matched without case. "Company" stands before "Co" in the array, yet
// "@Company" takes the "Co" detail, so the order that counts is not the array's.
TEST(TextDataType, CustomizeTakesTheDetailOfTheTagThatBeginsTheDefault)
{
    struct Case {
        const char* what;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"the tag alone", "@Co", "Jane Doe"},
        {"the tag in other case", "@cO and more", "Jane Doe"},
        {"the first matching detail wins", "@Company", "Jane Doe"},
        {"another detail", "@TEL", "555 0100"},
        {"an empty detail empties", "@Fax", ""},
        {"cut short", "@Te", "@Te"},
        {"the sign alone", "@", "@"},
        {"empty", "", ""},
        {"not at the start", " @Co", " @Co"},
    };
    const USERDETAILS details = Details();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool memo : {false, true}) {
            std::unique_ptr<TEXTDATATYPE> t(memo ? new MEMODATATYPE : new TEXTDATATYPE);
            std::string error;
            ASSERT_TRUE(t->SetDefaultText(c.text, error, 0));
            // Customize works on the default alone, so a value that is already there has to stay.
            t->SetValueText("value");
            EXPECT_TRUE(t->Customize(&details));
            EXPECT_EQ(t->DefaultText(), c.expected);
            EXPECT_EQ(t->Value(), "value");
        }
    }

    USERDETAILS withAddress;
    static const StringTable plain(kDetailNames);
    ASSERT_TRUE(withAddress.Init(plain));
    withAddress.SetText(102, "1 High Street\r\nLowtown");
    TEXTDATATYPE address;
    std::string error;
    ASSERT_TRUE(address.SetDefaultText("@Company", error, 0));
    // The search ends at the first name that fits and does not go on when its detail is empty, so
    // the company text is never reached.
    EXPECT_TRUE(address.Customize(&withAddress));  // "@Co" has an empty value and comes first
    EXPECT_EQ(address.DefaultText(), "");
    ASSERT_TRUE(address.SetDefaultText("@Company", error, 0));
    // Without details the call still succeeds and leaves the tag in the default, where a later
    // call can replace it.
    EXPECT_TRUE(address.Customize(nullptr));
    EXPECT_EQ(address.DefaultText(), "@Company");
}

TEST(TextDataType, CustomizeDropsCarriageReturns)
{
    static const StringTable strings(kDetailNames);
    USERDETAILS d;
    ASSERT_TRUE(d.Init(strings));
    d.SetText(104, "line 1\r\nline 2\r\n");
    MEMODATATYPE m;
    std::string error;
    ASSERT_TRUE(m.SetDefaultText("@Tel", error, 0));
    EXPECT_TRUE(m.Customize(&d));
    // Each "\r\n" of the detail becomes "\n" in the default.
    EXPECT_EQ(m.DefaultText(), "line 1\nline 2\n");
}

// The other types accept the call and do nothing with it, so a caller can run Customize over mixed
// types without asking for the kind first.
TEST(DataType, OnlyTextTypesTakeUserDetails)
{
    const USERDETAILS details = Details();
    IMAGEDATATYPE image;
    EXPECT_TRUE(image.Customize(&details));
    CHECK_DATATYPE check;
    EXPECT_TRUE(check.Customize(&details));
    NUMBERDATATYPE number;
    ASSERT_TRUE(number.InitDefaults());
    std::string error, out;
    ASSERT_TRUE(number.SetDefaultText("5", error, 0));
    EXPECT_TRUE(number.Customize(&details));
    number.GetDefaultText(out, 0);
    EXPECT_EQ(out, "5");
}

// ---- typeface codes ----

TEST(TextDataType, TypefacesTravelByName)
{
    // In the editor a typeface is an index into this table, which has no meaning in another
    // session. The stored form therefore names the face, and loading looks the name up again.
    FONTTABLE& system = SystemFontTable();
    const FONTENTRY* first = system.GetEntry(0);
    ASSERT_NE(first, nullptr);
    // Has one face that exists and one code that stands for "unchanged". The second has no table
    // entry to name, so it must pass through in both directions as it is.
    const std::string edited = Code('B', 1) + "a" + Code('T', 0) + "b" + Code('T', fmtcode::kUnchangedValue);
    const std::string stored = TEXTDATATYPE::EditorToStored(edited);
    // Pitch and charset are stored one above their value, so a 0 becomes 1 and puts no zero byte
    // into the text.
    const std::string face = std::string("\x1BX") + char(first->PitchAndFamily() + 1) + char(1) +
                             char(first->Charset() + 1) + first->Face() + "\x1B";
    EXPECT_EQ(stored, Code('B', 1) + "a" + face + "b" + Code('T', fmtcode::kUnchangedValue));
    EXPECT_EQ(TEXTDATATYPE::StoredToEditor(stored), edited);
}

TEST(TextDataType, StoredFaceIsFoundOrAddedAndIndicesAreDropped)
{
    const std::string name = "Fieldtest Symbols";
    const std::string stored = std::string("\x1BX\x03\x02\x01") + name + "\x1B" + "x" + Code('T', 2);
    const std::string edited = TEXTDATATYPE::StoredToEditor(stored);
    FORMATCODE code;
    // The index is read from the code instead of being assumed, since it depends on which fonts
    // the table already holds.
    ASSERT_TRUE(DecodeFormatCode(edited, code));
    EXPECT_EQ(code.letter, fmtcode::kFace);
    const FONTENTRY* entry = SystemFontTable().GetEntry(code.value);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Face(), name);
    // The stored bytes 3, 2 and 1 stand for a pitch and family of 2 and a charset of 255. The
    // charset does not fit one byte after being raised by one, which is why it has two.
    EXPECT_EQ(entry->Charset(), 255);
    EXPECT_EQ(entry->PitchAndFamily(), 2);
    // The code takes 5 characters, so the rest starts at 5. The index 2 in the stored text cannot
    // be trusted to mean the same font here and becomes "unchanged".
    EXPECT_EQ(edited.substr(5), "x" + Code('T', fmtcode::kUnchangedValue));
    // The stored face is ESC, "X" and three bytes, which is 5, then the name and one closing ESC.
    EXPECT_EQ(TEXTDATATYPE::EditorToStored(edited.substr(0, 5)), stored.substr(0, 5 + name.size() + 1));

    // A face code without its closing ESC is only a code.
    const std::string broken = std::string("\x1BX\x03\x01\x01") + "abc";
    EXPECT_EQ(TEXTDATATYPE::StoredToEditor(broken), broken);

    TEXTDATATYPE t;
    t.SetValueText(stored);
    std::string display;
    EXPECT_TRUE(t.GetDisplayText(display));
    // The value keeps the stored form; GetDisplayText converts it on the way out.
    EXPECT_EQ(display, edited);
}

// ---- drawing ----

TEST(TextDataType, DrawValuePaintsInsideItsRectangle)
{
    TestCanvas canvas(200, 100);
    TEXTDATATYPE t;
    FCHARFMT f;
    f.size = 240;
    const RECT r = TwRect(10, 10, 60, 50);
    EXPECT_TRUE(t.DrawValue(&canvas.Dc(), &r, f, 0, 0xFFFF, nullptr, 1));
    EXPECT_EQ(canvas.InkCount(), 0);  // empty: nothing

    t.SetValueText("A long line of text that runs well past the narrow rectangle");
    // The last argument is the drawing mode. The value is set by now, so the blank canvas comes
    // from mode 2.
    EXPECT_TRUE(t.DrawValue(&canvas.Dc(), &r, f, 0, 0xFFFF, nullptr, 2));
    EXPECT_EQ(canvas.InkCount(), 0);  // not in value-drawing mode 1

    EXPECT_TRUE(t.DrawValue(&canvas.Dc(), &r, f, 0, 0xFFFF, nullptr, 1));
    EXPECT_GT(canvas.InkCount(), 0);
    // The text is much wider than 50 pixels, so the ink stays inside only if drawing is clipped to
    // the rectangle.
    EXPECT_TRUE(canvas.InkWithin(RECT{10, 10, 60, 50}));

    // The clip is the context's again afterwards.
    canvas.Device().FillSolidRect(TwRect(150, 80, 160, 90), 0x0000FF);
    // The square of 10 by 10 pixels lies outside the value's rectangle. With the clip still set,
    // none of the 100 pixels would be painted.
    EXPECT_EQ(canvas.Count(0x0000FF), 100);
}

TEST(TextDataType, NoValueDrawsItsMessage)
{
    FCHARFMT f;
    f.size = 240;
    const RECT r = TwRect(5, 5, 195, 45);

    TEXTDATATYPE t;
    const CALCVALUE none = CALCVALUE::NoValue(CALCVALUE::kNoValueCode);
    t.SetValue(&none);
    // The text is empty, so what is drawn next comes from the error id and not from the value.
    ASSERT_TRUE(t.IsEmpty());
    TestCanvas drawn(200, 50);
    EXPECT_TRUE(t.DrawValue(&drawn.Dc(), &r, f, 0, 0xFFFF, nullptr, 1));
    // Without this check two blank images would pass as equal below.
    EXPECT_GT(drawn.InkCount(), 0);

    TEXTDATATYPE message;
    message.SetValueText(Message(ids::ValueMissing));
    TestCanvas expected(200, 50);
    EXPECT_TRUE(message.DrawValue(&expected.Dc(), &r, f, 0, 0xFFFF, nullptr, 1));
    // A second object draws the same message as ordinary text in the same rectangle and format, so
    // the two images have to agree pixel for pixel.
    EXPECT_TRUE(drawn.Image() == expected.Image());

    // An id without a message draws the general one.
    t.m_errorId = 9999;
    // 9999 has no message of its own, so the picture must match the one for ids::ValueInvalid.
    TestCanvas general(200, 50), invalid(200, 50);
    EXPECT_TRUE(t.DrawValue(&general.Dc(), &r, f, 0, 0xFFFF, nullptr, 1));
    message.SetValueText(Message(ids::ValueInvalid));
    EXPECT_TRUE(message.DrawValue(&invalid.Dc(), &r, f, 0, 0xFFFF, nullptr, 1));
    EXPECT_GT(general.InkCount(), 0);
    EXPECT_TRUE(general.Image() == invalid.Image());
}
