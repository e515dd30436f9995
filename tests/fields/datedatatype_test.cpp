/*
 * Checks a date field from input to output: typed text, formula results and database timestamps
 * become a day serial, which then comes back as edit text, picture text, record bytes, SQL values
 * or pixels. The helpers build the expected records byte by byte, so the tests pin the stored
 * layout as well as the behaviour. The tests share one model of the field: a serial where 0 means
 * empty, an error mark beside it, modified and changed flags, a picture with a stored day and
 * month order, and a rule and a default that are read in that order.
 */
#include "fields/datedatatype.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <bit>
#include <memory>
#include <string>

#include "document/core/enginestrings.h"
#include "fields/datatypes.h"
#include "fields/textdatatype.h"
#include "platform/strings/stringtable.h"
#include "support/dateprofile.h"
#include "support/fillvalue.h"
#include "support/recordbytes.h"
#include "support/testcanvas.h"

namespace {

// Takes the bits of the double and writes the low 32 before the high 32, which gives the byte
// order the records use. Comparing bits instead of printed numbers means that a serial must
// survive a save exactly, fraction included.
std::string F64(double v)
{
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    return Le32(int32_t(uint32_t(bits))) + Le32(int32_t(uint32_t(bits >> 32)));
}

// Builds a stored string: a two-byte count followed by the characters, with no closing zero. The
// picture "dd-mm" is therefore a count of 5 and five characters, seven bytes in all.
std::string Text(const std::string& s)
{
    return Le16(int(s.size())) + s;
}

std::string Props(const DATATYPE& t)
{
    return Write([&](RECORDARCHIVE& ra) { t.SaveProperties(ra); });
}

// Reads the properties group (its tag first); answers the byte after it.
int LoadProps(DATATYPE& t, const std::string& bytes, bool expected = true)
{
    // Starts as the opposite of the expected result, so the check below also fails if ReadGroup
    // returns without ever calling the lambda.
    bool ok = !expected;
    const int next = ReadGroup(bytes, [&](RECORDARCHIVE& ra) { ok = t.LoadProperties(ra); });
    EXPECT_EQ(ok, expected);
    return next;
}

std::string Message(unsigned id)
{
    return EngineStrings().Load(id);
}

double Serial(int day, int month, int year)
{
    // A refused date leaves s at 0, so the calling test records a failure here and then goes on
    // with the serial that means empty.
    double s = 0;
    EXPECT_TRUE(DatePartsToSerial(day, month, year, &s));
    return s;
}

std::unique_ptr<DATEDATATYPE> NewDate(const std::string& picture = DATEDATATYPE::kDefaultPicture)
{
    // InitDefaults comes first because it puts in the default picture; the caller's picture then
    // has to replace it, not the other way round.
    auto t = std::make_unique<DATEDATATYPE>();
    EXPECT_TRUE(t->InitDefaults());
    t->SetPicture(picture);
    return t;
}

// Sets the value as a formula gives it.
void SetSerial(DATATYPE& t, double serial)
{
    // This route differs from SetValueText: a serial outside the range is stored all the same and
    // the field is marked invalid, where typed text would be refused. It also sets the modified
    // and changed flags, so tests that look at those flags reset them afterwards.
    const CALCVALUE v = CALCVALUE::Number(serial);
    t.SetValue(&v);
}

CALCVALUE Value(const DATATYPE& t)
{
    CALCVALUE v;
    t.GetValue(&v);
    return v;
}

}  // namespace

// ---- identity and pictures ----

TEST(DateDataType, NewFieldHasTheDefaultPicture)
{
    // Creates the field through the factory to prove that the type id leads to this class. A field
    // fresh from it has no picture and no order until InitDefaults runs, which matters to code
    // that loads a record into a bare object.
    std::unique_ptr<DATATYPE> made(CreateDataType(typeid_::Date));
    ASSERT_NE(made, nullptr);
    auto* t = dynamic_cast<DATEDATATYPE*>(made.get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetPicture(), "");
    EXPECT_EQ(t->StoredOrder(), dateorder::None);
    ASSERT_TRUE(t->InitDefaults());
    EXPECT_EQ(t->GetPicture(), "mm/dd/yy");
    EXPECT_EQ(t->StoredOrder(), dateorder::MonthFirst);
    EXPECT_EQ(t->YearShown(), 1);
    EXPECT_EQ(t->GetTypeId(), 2);
    EXPECT_EQ(t->GetValueClass(), 6);
    EXPECT_TRUE(t->IsEmpty());
    EXPECT_TRUE(t->HasTextEntry());
    EXPECT_TRUE(t->SelectAllOnEdit());
}

TEST(DateDataType, PictureSetsTheOrderAndTheEditText)
{
    // The order comes from which of day and month stands first in the picture, and the edit text
    // follows that order with plain numbers and a full year, whatever the picture looks like. "d
    // mmmm" shows no year, yet 5 April 1999 is edited as "5/4/1999". Pictures that cannot be
    // formatted are still stored, with order and year flag 0.
    struct Case {
        const char* picture;
        uint8_t order;
        uint8_t yearShown;
        const char* editText;  // of 5 April 1999
    };
    const Case cases[] = {
        {"dd/mm/yy", 1, 1, "5/4/1999"},  {"mm/dd/yy", 2, 1, "4/5/1999"}, {"d mmmm", 1, 0, "5/4/1999"},
        {"mmm d, yyyy", 2, 1, "4/5/1999"}, {"hh:mm", 0, 0, nullptr},     {"d \"open", 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        auto t = NewDate(c.picture);
        EXPECT_EQ(t->GetPicture(), c.picture);
        EXPECT_EQ(t->StoredOrder(), c.order);
        EXPECT_EQ(t->YearShown(), c.yearShown);
        if (!c.editText)
            continue;
        // The text has to match the order under test, because 4/5 and 5/4 are both real dates:
        // "4/5/99" with the month first and "5/4/99" with the day first both give 5 April 1999.
        ASSERT_TRUE(t->SetValueText(c.order == dateorder::MonthFirst ? "4/5/99" : "5/4/99"));
        EXPECT_EQ(t->Value(), Serial(5, 4, 1999));
        std::string text;
        ASSERT_TRUE(t->GetValueText(text));
        EXPECT_EQ(text, c.editText);
        // The editor's text reads back as the same day.
        ASSERT_TRUE(t->SetValueText(text));
        EXPECT_EQ(t->Value(), Serial(5, 4, 1999));
    }
}

TEST_F(DateProfileTest, PictureWithoutOrderEditsInTheUsersOrder)
{
    // A picture with a month but no day settles no order, so the field asks for the user's setting
    // at each conversion. The same stored value reads "23/8/1996" under one setting and
    // "8/23/1996" under the next, with no new value being set in between.
    auto t = NewDate("mmmm yyyy");
    EXPECT_EQ(t->StoredOrder(), dateorder::None);
    std::string text, shown;
    SetShortDate("dd.MM.yyyy");
    ASSERT_TRUE(t->SetValueText("23/8/96"));
    ASSERT_TRUE(t->GetValueText(text));
    EXPECT_EQ(text, "23/8/1996");
    ASSERT_TRUE(t->FormatValue(shown));
    EXPECT_EQ(shown, "August 1996");
    SetShortDate("M/d/yy");
    ASSERT_TRUE(t->GetValueText(text));
    EXPECT_EQ(text, "8/23/1996");
    EXPECT_EQ(t->GetDateOrder(), dateorder::MonthFirst);
    EXPECT_EQ(t->StoredOrder(), dateorder::None) << "editing leaves the picture's order alone";
}

TEST_F(DateProfileTest, StoredOrderThatIsNoOrderFollowsTheUser)
{
    // The record below holds 7 as its order, which is neither day first nor month first.
    // Conversions then follow the user's setting, not the order that the picture "dd/mm/yy" would
    // give, and saving writes the 7 back so that the record stays byte for byte the same.
    SetShortDate("d/M/yy");
    DATEDATATYPE t;
    const std::string bytes = Bytes({2}) + Leaf(0x81, F64(Serial(5, 4, 1999)) + Bytes({7, 1})) +
                              Leaf(0x82, Text("dd/mm/yy")) + Leaf(0x83, F64(0) + F64(0) + Bytes({0}) + Le16(0)) +
                              Bytes({0xFF});
    LoadProps(t, bytes);
    EXPECT_EQ(t.StoredOrder(), 7);
    EXPECT_EQ(t.GetDateOrder(), dateorder::DayFirst);
    std::string text;
    ASSERT_TRUE(t.GetValueText(text));
    EXPECT_EQ(text, "5/4/1999");
    ASSERT_TRUE(t.SetValueText(text));
    EXPECT_EQ(t.Value(), Serial(5, 4, 1999));
    EXPECT_EQ(Props(t), bytes);
}

// ---- records ----

TEST(DateDataType, PropertiesRecordBytes)
{
    // Layout of the group: tag 2, then leaf 0x81 with the serial, order and year flag, 0x82 with
    // the picture, 0x83 with the two limits, NOT flag and operator, and 0xFF as the end. Leaf 0x84
    // holds the default and is left out here, where there is none.
    auto t = NewDate();
    const std::string empty = Bytes({2}) + Leaf(0x81, F64(0) + Bytes({2, 1})) + Leaf(0x82, Text("mm/dd/yy")) +
                              Leaf(0x83, F64(0) + F64(0) + Bytes({0}) + Le16(0)) + Bytes({0xFF});
    EXPECT_EQ(Props(*t), empty);

    std::string error;
    t->SetPicture("d mmmm yyyy");
    // With NOT set, the rule accepts dates outside 1990 to 1999. The default of 2005 meets it and
    // is taken. The value 24/8/96 breaks it and is still stored, because SetValueText does not
    // test the rule; that is left to Validate and ValidateText.
    ASSERT_TRUE(t->SetRule(true, ruleop::Between, "1/1/90", "31/12/99", error)) << error;
    ASSERT_TRUE(t->SetDefaultText("23/8/2005", error, 0)) << error;
    ASSERT_TRUE(t->SetValueText("24/8/96"));
    const std::string full = Bytes({2}) + Leaf(0x81, F64(35301) + Bytes({1, 1})) + Leaf(0x82, Text("d mmmm yyyy")) +
                             Leaf(0x83, F64(Serial(1, 1, 1990)) + F64(Serial(31, 12, 1999)) + Bytes({1}) + Le16(306)) +
                             Leaf(0x84, F64(Serial(23, 8, 2005))) + Bytes({0xFF});
    EXPECT_EQ(Props(*t), full);

    for (const std::string& bytes : {empty, full}) {
        // The extra 'Z' shows that reading stops right behind the end byte, so that whatever
        // follows the group in a form can still be read. Saving again, from the loaded field and
        // from its clone, proves that no part was lost on the way.
        DATEDATATYPE back;
        EXPECT_EQ(LoadProps(back, bytes + "Z"), 'Z');
        EXPECT_EQ(Props(back), bytes);
        std::unique_ptr<DATATYPE> copy(back.Clone());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(Props(*copy), bytes);
    }
    DATEDATATYPE back;
    LoadProps(back, full);
    EXPECT_EQ(back.DefaultValue(), Serial(23, 8, 2005));
    EXPECT_EQ(back.GetRuleOperator(), ruleop::Between);
}

TEST(DateDataType, ReaderTakesLeavesInAnyOrderAndSkipsOthers)
{
    // Leaf 0x90 is unknown and group 5 is foreign; both must be stepped over as a whole. The group
    // holds a leaf 0x81 of its own, so a reader that looked at tags without regard to nesting
    // would take "inner" for the field's value.
    const std::string bytes = Bytes({2}) + Leaf(0x84, F64(35300)) + Leaf(0x90, "zz") + Bytes({5}) +
                              Leaf(0x81, "inner") + Bytes({0xFF}) + Leaf(0x83, F64(2) + F64(0) + Bytes({0}) + Le16(302)) +
                              Leaf(0x82, Text("dd-mm")) + Leaf(0x81, F64(70000) + Bytes({2, 0})) + Bytes({0xFF, 'Z'});
    DATEDATATYPE t;
    EXPECT_EQ(LoadProps(t, bytes), 'Z');
    EXPECT_EQ(t.GetPicture(), "dd-mm");
    EXPECT_EQ(t.DefaultValue(), 35300);
    // Loading takes a serial beyond the last valid day as it stands, and saving writes it back
    // unchanged.
    EXPECT_EQ(t.Value(), 70000);
    EXPECT_EQ(t.StoredOrder(), 2) << "the stored order, not the picture's";
    EXPECT_EQ(t.GetRuleOperator(), ruleop::GreaterOrEqual);
    // Saving puts the leaves into ascending tag order, whatever order they were read in, and drops
    // the unknown leaf and the foreign group.
    EXPECT_EQ(Props(t), Bytes({2}) + Leaf(0x81, F64(70000) + Bytes({2, 0})) + Leaf(0x82, Text("dd-mm")) +
                            Leaf(0x83, F64(2) + F64(0) + Bytes({0}) + Le16(302)) + Leaf(0x84, F64(35300)) +
                            Bytes({0xFF}));
}

TEST(DateDataType, LongAndDamagedPictures)
{
    // A long picture is kept whole; it shows no date but does not hurt.
    const std::string longPicture(3000, '-');
    // The record has no leaf 0x81, so the order stays 0 and typed text follows the user's setting.
    // The text used below reads the same either way, since 23 cannot be a month.
    const std::string bytes = Bytes({2}) + Leaf(0x82, Text(longPicture)) + Bytes({0xFF});
    DATEDATATYPE t;
    LoadProps(t, bytes);
    EXPECT_EQ(t.GetPicture(), longPicture);
    ASSERT_TRUE(t.SetValueText("23/8/96"));
    // The old content must survive a failed FormatValue. GetValueText behaves differently: it
    // clears its text when it fails.
    std::string shown = "stale";
    EXPECT_FALSE(t.FormatValue(shown));
    EXPECT_EQ(shown, "stale");
    EXPECT_EQ(Props(t), Bytes({2}) + Leaf(0x81, F64(35300) + Bytes({0, 0})) + Leaf(0x82, Text(longPicture)) +
                            Leaf(0x83, F64(0) + F64(0) + Bytes({0}) + Le16(0)) + Bytes({0xFF}));

    // A picture leaf whose count runs past it, or a leaf cut short, fails the load.
    for (const std::string& damaged : {Bytes({2}) + Leaf(0x82, Le16(50) + "abc") + Bytes({0xFF}),
                                       Bytes({2}) + Leaf(0x82, Bytes({1})) + Bytes({0xFF}),
                                       Bytes({2, 0x82}) + Le16(40) + "mm"}) {
        // The first record claims 50 characters and holds 3, the second has a single byte where
        // the count takes two, and the third announces a leaf of 40 bytes but ends after two.
        DATEDATATYPE d;
        LoadProps(d, damaged, false);
    }
}

TEST(DateDataType, FillValueRecord)
{
    auto t = NewDate();
    ASSERT_TRUE(t->SetValueText("8/23/96"));
    // A fill value record is the value class, the length of the data and the data itself: 6, 8 and
    // the serial. The length lets a reader pass over data that it cannot use.
    const std::string saved = SaveFillValue(*t);
    EXPECT_EQ(saved, Le16(6) + Le32(8) + F64(35300));

    struct Case {
        std::string bytes;
        bool ok;
        double value;
        size_t rest;
    };
    const Case cases[] = {
        {saved + "Z", true, 35300, 1},
        {Le16(6) + Le32(16) + F64(35301) + F64(1) + "Z", true, 35301, 1},  // the rest is passed over
        {Le16(6) + Le32(4) + "abcd" + "Z", true, 11, 1},                   // too small for a serial
        {Le16(2) + Le32(3) + "abc" + "Z", true, 11, 1},                    // another class
        {Le16(6) + Le32(8) + "abc", false, 11, 0},                         // short
        {Le16(6), false, 11, 0},
    };
    for (const Case& c : cases) {
        DATEDATATYPE back;
        // 11 is a valid serial other than 0, so a field left alone can be told from one that was
        // emptied. Data of another class or of fewer than eight bytes counts as success, keeps the
        // 11 and is skipped up to the 'Z'; data that ends early fails and also keeps the 11.
        SetSerial(back, 11);
        size_t rest = 99;
        EXPECT_EQ(LoadFillValue(back, c.bytes, &rest), c.ok);
        EXPECT_EQ(back.Value(), c.value);
        EXPECT_EQ(rest, c.rest);
    }
    // A stored serial outside the range is marked invalid.
    DATEDATATYPE bad;
    // The load itself succeeds, and the trouble shows in the error mark alone. Serial 0 carries no
    // mark here, since in a record it stands for an empty field; coming from a formula the same 0
    // would be marked invalid.
    ASSERT_TRUE(LoadFillValue(bad, Le16(6) + Le32(8) + F64(70000)));
    EXPECT_EQ(bad.m_errorId, ids::DateInvalid);
    ASSERT_TRUE(LoadFillValue(bad, Le16(6) + Le32(8) + F64(0)));
    EXPECT_EQ(bad.m_errorId, 0);
}

// ---- the value ----

TEST(DateDataType, SetValueTextRefusesWhatIsNoDate)
{
    auto t = NewDate("dd/mm/yy");
    ASSERT_TRUE(t->SetValueText("23/8/96"));
    EXPECT_EQ(t->m_modified, 1u);
    EXPECT_EQ(t->m_changed, 1u);
    // Both flags are cleared so that the next steps show what sets them: a different day does,
    // while the same day typed with other separators does not.
    t->m_modified = t->m_changed = 0;
    ASSERT_TRUE(t->SetValueText("23.08.1996"));
    EXPECT_EQ(t->m_modified, 0u) << "the same day";
    // These fail for different reasons: days and months that do not exist, a missing or unreadable
    // year, a day after 31 December 2078, and a number too long for the parser. Each refusal must
    // leave both the value and the modified flag as they were.
    for (const std::string bad : {"31/2/99", "13/13/99", "5/4", "23/8/x", "1/1/2079", "1111111111111111111111/1/99"}) {
        EXPECT_FALSE(t->SetValueText(bad)) << bad;
        EXPECT_EQ(t->Value(), 35300);
        EXPECT_EQ(t->m_modified, 0u);
    }
    ASSERT_TRUE(t->SetValueText(""));
    EXPECT_TRUE(t->IsEmpty());
    EXPECT_EQ(t->m_modified, 1u);
}

TEST(DateDataType, ValidateTextAndRules)
{
    auto t = NewDate("dd/mm/yy");
    std::string error;
    // The last argument says whether the rule is tested too. With false the text need only be
    // readable, which is why 31/12/95 passes further down although the rule asks for 1996 or
    // later.
    EXPECT_TRUE(t->ValidateText("23/8/96", error, true));
    EXPECT_TRUE(t->ValidateText("", error, true));
    EXPECT_FALSE(t->ValidateText("32/8/96", error, false));
    EXPECT_EQ(error, Message(ids::DateUnreadable));

    ASSERT_TRUE(t->SetRule(false, ruleop::GreaterOrEqual, "1/1/96", "", error));
    struct Case {
        const char* text;
        bool pass;
    };
    const Case cases[] = {{"31/12/95", false}, {"1/1/96", true}, {"2/1/96", true}, {"", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        error.clear();
        EXPECT_EQ(t->ValidateText(c.text, error, true), c.pass);
        EXPECT_TRUE(t->ValidateText(c.text, error, false));
    }
    EXPECT_FALSE(t->ValidateText("31/12/95", error, true));
    // The operator's number is also the id of its message: 302 is stored in records for this
    // operator and loads its wording here. The limit follows in quotes, written through the
    // picture, so "1/1/96" appears as 01/01/96.
    EXPECT_EQ(error, Message(394) + Message(397) + Message(302) + "'01/01/96'");
    // A value that breaks the rule can be stored; Validate is what reports it afterwards.
    ASSERT_TRUE(t->SetValueText("31/12/95"));
    EXPECT_FALSE(t->Validate(error));
    ASSERT_TRUE(t->SetValueText("1/1/96"));
    EXPECT_TRUE(t->Validate(error));

    // Each operator, and the NOT flag.
    const double low = Serial(10, 6, 2000), high = Serial(20, 6, 2000);
    // The pass column holds the result without NOT. Both ends of Between belong to the range: 10
    // and 20 June pass, 9 and 21 June do not.
    struct Rule {
        uint16_t op;
        double value;
        bool pass;
    };
    const Rule rules[] = {
        {ruleop::Equal, low, true},        {ruleop::Equal, low + 1, false},  {ruleop::Greater, low + 1, true},
        {ruleop::Greater, low, false},     {ruleop::Less, low - 1, true},    {ruleop::Less, low, false},
        {ruleop::GreaterOrEqual, low, true}, {ruleop::LessOrEqual, low, true}, {ruleop::LessOrEqual, low + 1, false},
        {ruleop::Between, low, true},      {ruleop::Between, high, true},    {ruleop::Between, high + 1, false},
        {ruleop::Between, low - 1, false}, {ruleop::Contains, low - 9, true}, {ruleop::IsEmpty, low - 9, true},
    };
    for (const Rule& r : rules) {
        for (bool notFlag : {false, true}) {
            SCOPED_TRACE(std::to_string(r.op) + (notFlag ? " not" : ""));
            ASSERT_TRUE(t->SetRule(notFlag, r.op, "10/6/2000", "20/6/2000", error)) << error;
            CALCVALUE v = CALCVALUE::Number(r.value);
            t->SetValue(&v);
            // Contains and IsEmpty have no meaning for a date here, so they let a value through,
            // and NOT does not turn that into a refusal. For the other operators NOT inverts the
            // result.
            const bool tested = r.op != ruleop::Contains && r.op != ruleop::IsEmpty;
            EXPECT_EQ(t->Validate(error), tested && notFlag ? !r.pass : r.pass);
        }
    }
}

TEST(DateDataType, SetRuleRefusals)
{
    auto t = NewDate("dd/mm/yy");
    std::string error;
    // Gives the field a full rule, with NOT and two limits, so that the end of the test can show
    // each part being cleared.
    ASSERT_TRUE(t->SetRule(true, ruleop::Between, "1/1/96", "31/12/96", error));
    struct Case {
        uint16_t op;
        const char* low;
        const char* high;
        unsigned failure;  // 0 success
    };
    const Case cases[] = {
        {ruleop::Between, "31/12/96", "1/1/96", ids::BadRange},  {ruleop::Between, "", "1/1/96", ids::BadRange},
        {ruleop::Between, "1/1/96", "", ids::BadRange},          {ruleop::Between, "1/1/96", "30/2/96", ids::DateUnreadable},
        {ruleop::Greater, "32/1/96", "", ids::DateUnreadable},   {ruleop::Greater, "   ", "", ids::DateUnreadable},
        {ruleop::Between, "1/1/96", "1/1/96", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.low) + " " + c.high);
        auto d = NewDate("dd/mm/yy");
        // A different rule is in place before each attempt, so a refusal that had already
        // overwritten part of it would show. Between needs both limits, in order, though they may
        // be the same day. Blanks alone are an unreadable limit, although ParseDate on its own
        // accepts them as no date.
        ASSERT_TRUE(d->SetRule(false, ruleop::Less, "1/1/80", "", error));
        error.clear();
        EXPECT_EQ(d->SetRule(true, c.op, c.low, c.high, error), c.failure == 0);
        EXPECT_EQ(error, c.failure ? Message(c.failure) : "");
        EXPECT_EQ(d->GetRuleOperator(), c.failure ? ruleop::Less : c.op) << "a failed rule keeps the old operator";
    }
    // An empty low limit is no rule.
    ASSERT_TRUE(t->SetRule(true, ruleop::Greater, "", "5/5/95", error));
    EXPECT_EQ(t->GetRuleOperator(), ruleop::None);
    bool notFlag = true;
    std::string low = "x", high = "y";
    // GetRule succeeds even without a rule and overwrites all three outputs. The NOT flag passed
    // to SetRule was dropped together with the operator, and so was the high limit.
    EXPECT_TRUE(t->GetRule(&notFlag, low, high));
    EXPECT_FALSE(notFlag);
    EXPECT_EQ(low, "");
    EXPECT_EQ(high, "");
}

TEST(DateDataType, RuleAndDefaultTextsReadBack)
{
    auto t = NewDate("dd/mm/yy");
    std::string error, low, high, text;
    bool notFlag = false;
    ASSERT_TRUE(t->SetRule(true, ruleop::Between, "1/1/96", "31/12/96", error));
    ASSERT_TRUE(t->GetRule(&notFlag, low, high));
    EXPECT_TRUE(notFlag);
    EXPECT_EQ(low, "01/01/96");
    EXPECT_EQ(high, "31/12/96");
    // Greater uses one limit, so the second text is not kept and GetRule returns nothing for it.
    ASSERT_TRUE(t->SetRule(false, ruleop::Greater, "2/2/2030", "9/9/2031", error));
    ASSERT_TRUE(t->GetRule(&notFlag, low, high));
    // Through the picture 2030 would read back as 1930: the full date is given instead.
    EXPECT_EQ(low, "2/2/2030");
    EXPECT_EQ(high, "");

    ASSERT_TRUE(t->GetDefaultText(text, 0));
    EXPECT_EQ(text, "");
    // The default has to satisfy the rule in force: 2040 lies after the limit of 2 February 2030.
    // It comes back with a full year, since "03/03/40" would be read as 1940.
    ASSERT_TRUE(t->SetDefaultText("3/3/2040", error, 0)) << error;
    ASSERT_TRUE(t->GetDefaultText(text, 0));
    EXPECT_EQ(text, "3/3/2040");
    ASSERT_TRUE(t->SetDefaultText(text, error, 0));
    EXPECT_EQ(t->DefaultValue(), Serial(3, 3, 2040));

    // A picture with a month name reads back; one with the weekday's name too does not.
    ASSERT_TRUE(t->SetRule(false, ruleop::None, "", "", error));
    t->SetPicture("d mmm yyyy");
    ASSERT_TRUE(t->SetDefaultText("23/8/96", error, 0));
    ASSERT_TRUE(t->GetDefaultText(text, 0));
    EXPECT_EQ(text, "23 Aug 1996");
    t->SetPicture("dddd, mmmm d, yyyy");
    ASSERT_TRUE(t->GetDefaultText(text, 0));
    // The picture would give a text starting with "Friday", which the parser refuses. The plain
    // form is used instead, with the month first as in the picture, and setting it again gives the
    // same serial.
    EXPECT_EQ(text, "8/23/1996");
    ASSERT_TRUE(t->SetDefaultText(text, error, 0)) << error;
    EXPECT_EQ(t->DefaultValue(), 35300);
}

TEST(DateDataType, DefaultValue)
{
    auto t = NewDate("dd/mm/yy");
    std::string error;
    ASSERT_TRUE(t->SetRule(false, ruleop::Greater, "1/1/96", "", error));
    // Greater excludes the limit and everything before it, so 1995 fails. A refused default,
    // whether it breaks the rule or cannot be read, leaves the old one alone, here still 0.
    EXPECT_FALSE(t->SetDefaultText("1/1/95", error, 0));
    EXPECT_EQ(error, Message(394) + Message(397) + Message(300) + "'01/01/96'");
    EXPECT_FALSE(t->SetDefaultText("35/1/96", error, 0));
    EXPECT_EQ(error, Message(ids::DateUnreadable));
    EXPECT_EQ(t->DefaultValue(), 0);
    ASSERT_TRUE(t->SetDefaultText("23/8/96", error, 0));
    EXPECT_EQ(t->DefaultValue(), 35300);
    // Sets the mark by hand to show that applying a default clears it together with replacing the
    // value; otherwise the good date would still count as invalid.
    t->m_errorId = ids::DateInvalid;
    ASSERT_TRUE(t->ApplyDefault(0));
    EXPECT_EQ(t->Value(), 35300);
    EXPECT_EQ(t->m_errorId, 0);
    ASSERT_TRUE(t->SetDefaultText("", error, 0));
    EXPECT_EQ(t->DefaultValue(), 0);
    // ClearValue also resets the modified flag. Emptying the field through SetValueText does the
    // opposite and sets it.
    t->m_modified = 1;
    t->ClearValue();
    EXPECT_TRUE(t->IsEmpty());
    EXPECT_EQ(t->m_modified, 0u);
}

// ---- formulas ----

TEST(DateDataType, SetValueFromFormulas)
{
    // Numbers are stored even when they are no date, and text is read up to the first character
    // that does not belong to a number, so "  +35301.5xyz" gives 35301.5. A result without a value
    // keeps the old serial, here 11, and sets the mark alone.
    struct Case {
        CALCVALUE value;
        double serial;
        uint16_t error;
    };
    const Case cases[] = {
        {CALCVALUE::Number(35300), 35300, 0},
        {CALCVALUE::Number(35300.75), 35300.75, 0},
        {CALCVALUE::Number(0), 0, ids::DateInvalid},
        {CALCVALUE::Number(1), 1, ids::DateInvalid},
        {CALCVALUE::Number(70000), 70000, ids::DateInvalid},
        {CALCVALUE::Text("35300"), 35300, 0},
        {CALCVALUE::Text("  +35301.5xyz"), 35301.5, 0},
        {CALCVALUE::Text("August"), 0, ids::DateInvalid},
        {CALCVALUE::Text(nullptr), 0, ids::DateInvalid},
        {CALCVALUE::NoValue(CALCVALUE::kNoValueCode), 11, ids::DateInvalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serial);
        auto t = NewDate();
        SetSerial(*t, 11);
        t->m_modified = t->m_changed = 0;
        t->SetValue(&c.value);
        EXPECT_EQ(t->Value(), c.serial);
        EXPECT_EQ(t->m_errorId, c.error);
        EXPECT_EQ(t->m_modified, 1u);
        EXPECT_EQ(t->m_changed, 1u);
        // A marked field hands formulas no value, so an invalid date cannot be calculated with as
        // if it were a number. Valid serials keep their fraction, as in 35300.75.
        const CALCVALUE back = Value(*t);
        EXPECT_EQ(back.kind, c.error ? CALCVALUE::kNoValue : CALCVALUE::kNumber);
        if (!c.error) {
            EXPECT_EQ(back.number, c.serial);
        }
        // Nothing changes the second time.
        t->m_modified = 0;
        // The flag depends on a change in the serial or the mark, so an invalid result that comes
        // again unchanged does not make the field modified.
        t->SetValue(&c.value);
        EXPECT_EQ(t->m_modified, 0u);
    }
    CALCVALUE error;
    error.kind = CALCVALUE::kError;
    // The error's own code is not passed on; the field reports its invalid date message instead.
    error.code = 7;
    auto t = NewDate();
    t->SetValue(&error);
    EXPECT_EQ(t->m_errorId, ids::DateInvalid);
    // A typed date clears the mark.
    ASSERT_TRUE(t->SetValueText("1/1/1900"));
    EXPECT_EQ(t->m_errorId, 0);
    EXPECT_EQ(Value(*t).kind, CALCVALUE::kNumber);
}

// ---- the database ----

TEST(DateDataType, SqlValueIsTheDateOrNull)
{
    struct Case {
        CALCVALUE value;
        bool null;
    };
    const Case cases[] = {
        {CALCVALUE::Number(35300), false},
        {CALCVALUE::Number(0), true},
        {CALCVALUE::Number(70000), true},  // never sent as the last valid day
        {CALCVALUE::NoValue(0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.number);
        auto t = NewDate();
        // A valid day is set first because a result without a value leaves the serial in place.
        // The last case then still holds 1 January 2000, and it is the mark that must turn it into
        // a null.
        ASSERT_TRUE(t->SetValueText("1/1/2000"));
        t->SetValue(&c.value);
        SQLVALUE holder(SQL_TIMESTAMP);
        // Every member starts out nonzero, so any that GetSqlValue failed to write would show up
        // in the sums below.
        holder.Timestamp() = SQL_TIMESTAMP_STRUCT{2000, 1, 1, 1, 1, 1, 1};
        SQLLEN length = 0;
        EXPECT_EQ(t->GetSqlValue(&holder, &length), 1);
        const SQL_TIMESTAMP_STRUCT& s = holder.Timestamp();
        EXPECT_EQ(s.hour + s.minute + s.second + int(s.fraction), 0);
        if (c.null) {
            EXPECT_EQ(length, SQL_NULL_DATA);
            EXPECT_EQ(s.year + s.month + s.day, 0);
        } else {
            // 16 is the size of SQL_TIMESTAMP_STRUCT: six two-byte members and a four-byte
            // fraction.
            EXPECT_EQ(length, 16);
            EXPECT_EQ(s.year, 1996);
            EXPECT_EQ(s.month, 8);
            EXPECT_EQ(s.day, 23);
        }
    }
    // A holder of another class gets no timestamp written into it.
    auto t = NewDate();
    ASSERT_TRUE(t->SetValueText("8/23/96"));
    SQLVALUE text(SQL_VARCHAR);
    SQLLEN length = 0;
    EXPECT_EQ(t->GetSqlValue(&text, &length), 1);
    EXPECT_EQ(length, SQL_NULL_DATA);
}

TEST(DateDataType, SqlValueComesBack)
{
    // Years below 100 from the database are placed around a pivot: 50 becomes 2050 and 51 becomes
    // 1951. Typed text follows another rule, where two digits mean 19xx. Impossible dates and
    // those outside the serial range keep the old value and set the mark.
    struct Case {
        int16_t year;
        uint16_t month, day;
        double serial;  // 0: unchanged and marked invalid
    };
    const Case cases[] = {
        {1996, 8, 23, 35300},
        {30, 1, 2, Serial(2, 1, 2030)},
        {50, 1, 2, Serial(2, 1, 2050)},
        {51, 1, 2, Serial(2, 1, 1951)},
        {75, 1, 2, Serial(2, 1, 1975)},
        {0, 3, 4, Serial(4, 3, 2000)},
        {1996, 2, 30, 0},
        {2100, 1, 1, 0},
        {-5, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        auto t = NewDate();
        SetSerial(*t, 11);
        SQLVALUE holder(SQL_TIMESTAMP);
        holder.Timestamp() = SQL_TIMESTAMP_STRUCT{c.year, c.month, c.day, 0, 0, 0, 0};
        holder.Indicator() = 16;
        t->SetFromSqlValue(&holder);
        EXPECT_EQ(t->Value(), c.serial ? c.serial : 11);
        EXPECT_EQ(t->m_errorId, c.serial ? 0 : ids::DateInvalid);
    }
    auto t = NewDate();
    SetSerial(*t, 11);
    SQLVALUE holder(SQL_TIMESTAMP);
    holder.Timestamp() = SQL_TIMESTAMP_STRUCT{1996, 8, 23, 0, 0, 0, 0};
    // The indicator decides before the date is looked at: the holder contains a valid day, yet the
    // field ends up empty.
    holder.Indicator() = SQL_NULL_DATA;
    t->SetFromSqlValue(&holder);
    EXPECT_TRUE(t->IsEmpty());
}

// ---- copies and comparison ----

TEST(DateDataType, CloneAndCompare)
{
    auto t = NewDate("d.m.yyyy");
    std::string error;
    ASSERT_TRUE(t->SetRule(true, ruleop::Less, "1/1/2000", "", error));
    ASSERT_TRUE(t->SetDefaultText("2/2/2010", error, 0));
    ASSERT_TRUE(t->SetValueText("23/8/96"));
    std::unique_ptr<DATATYPE> copy(t->Clone());
    ASSERT_NE(copy, nullptr);
    auto* date = dynamic_cast<DATEDATATYPE*>(copy.get());
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(Props(*date), Props(*t));
    EXPECT_EQ(date->Value(), 35300);
    EXPECT_EQ(date->GetPicture(), "d.m.yyyy");
    EXPECT_EQ(t->Compare(*date), 0);
    // Changing the copy must leave the original alone. The comparison shows it: the original still
    // holds 35300 and is now the smaller by one day.
    ASSERT_TRUE(date->SetValueText("24/8/96"));
    EXPECT_EQ(t->Compare(*date), -1);
    EXPECT_EQ(date->Compare(*t), 1);
    EXPECT_TRUE(t->IsLessThan(*date));
    TEXTDATATYPE text;
    // Fields of different types have no order between them, and Compare gives 0 then, so a result
    // of 0 does not prove that two values are equal.
    EXPECT_EQ(t->Compare(text), 0);
}

// ---- drawing ----

TEST(DateDataType, DrawValueShowsThePicturesText)
{
    FCHARFMT f;
    f.size = 240;
    const RECT r = TwRect(5, 5, 195, 45);
    auto t = NewDate();
    TestCanvas empty(200, 50);
    // DrawValue returns true even when there is nothing to draw, so the tests count ink instead of
    // relying on the result. The last argument selects the mode: with 2 a filled field leaves the
    // canvas blank as well.
    EXPECT_TRUE(t->DrawValue(&empty.Dc(), &r, f, 0, 0xFFFF, nullptr, 1));
    EXPECT_EQ(empty.InkCount(), 0);

    ASSERT_TRUE(t->SetValueText("8/23/96"));
    TestCanvas otherMode(200, 50);
    EXPECT_TRUE(t->DrawValue(&otherMode.Dc(), &r, f, 0, 0xFFFF, nullptr, 2));
    EXPECT_EQ(otherMode.InkCount(), 0);

    // The date should look exactly like a text field holding the formatted date, so the two images
    // are compared whole. The fifth argument differs, 120 against 0xFFFF, without changing the
    // picture.
    TestCanvas drawn(200, 50), expected(200, 50);
    EXPECT_TRUE(t->DrawValue(&drawn.Dc(), &r, f, 0, 120, nullptr, 1));
    EXPECT_GT(drawn.InkCount(), 0);
    EXPECT_TRUE(drawn.InkWithin(RECT{5, 5, 195, 45}));
    TEXTDATATYPE text;
    text.SetValueText("08/23/96");
    EXPECT_TRUE(text.DrawValue(&expected.Dc(), &r, f, 0, 0xFFFF, nullptr, 1));
    EXPECT_TRUE(drawn.Image() == expected.Image());

    // A picture that cannot show a date draws nothing.
    t->SetPicture("hh");
    TestCanvas none(200, 50);
    EXPECT_TRUE(t->DrawValue(&none.Dc(), &r, f, 0, 0xFFFF, nullptr, 1));
    EXPECT_EQ(none.InkCount(), 0);
}

TEST(DateDataType, InvalidDatesDrawTheirMessage)
{
    FCHARFMT f;
    f.size = 240;
    const RECT r = TwRect(5, 5, 195, 45);
    TEXTDATATYPE message;
    message.SetValueText(Message(ids::DateInvalid));
    TestCanvas expected(200, 50);
    EXPECT_TRUE(message.DrawValue(&expected.Dc(), &r, f, 0, 0xFFFF, nullptr, 1));

    // Serial 0 set by a formula is marked, so it draws the message, while a field that is merely
    // empty draws nothing. The mark is what tells the two apart.
    for (double serial : {0.0, 70000.0}) {
        SCOPED_TRACE(serial);
        auto t = NewDate();
        const CALCVALUE v = CALCVALUE::Number(serial);
        t->SetValue(&v);
        TestCanvas drawn(200, 50);
        EXPECT_TRUE(t->DrawValue(&drawn.Dc(), &r, f, 0, 0xFFFF, nullptr, 1));
        EXPECT_TRUE(drawn.Image() == expected.Image());
    }
    // Also a serial out of range read from a form, which carries no mark.
    DATEDATATYPE loaded;
    LoadProps(loaded, Bytes({2}) + Leaf(0x81, F64(70000) + Bytes({2, 1})) + Leaf(0x82, Text("mm/dd/yy")) +
                          Bytes({0xFF}));
    // Loading properties leaves the mark at 0, unlike loading a fill value. Drawing must therefore
    // test the serial as well as the mark, or the bad date would pass unnoticed.
    EXPECT_EQ(loaded.m_errorId, 0);
    TestCanvas drawn(200, 50);
    EXPECT_TRUE(loaded.DrawValue(&drawn.Dc(), &r, f, 0, 0xFFFF, nullptr, 1));
    EXPECT_TRUE(drawn.Image() == expected.Image());
    std::string text = "stale";
    EXPECT_FALSE(loaded.GetValueText(text));
    EXPECT_EQ(text, "");
}
