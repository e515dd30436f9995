/*
 * Checks a filter condition in the forms it can take: an SQL WHERE clause with bound parameters, a
 * comparison in memory against a text or a fetched value, and the data type and operator name that
 * go with it. The first tests need no database: they walk tables of conditions and compare the
 * clause text, the described parameters or the match result. The fixture near the end creates and
 * fills a small table on SQLite or PostgreSQL and runs the clauses there. The column list built at
 * the top links field tags to column names and SQL types for both groups, so tags, table
 * definition and seed rows have to stay in step.
 */
#include "database/dbcondition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>

#include "database/coldesc.h"
#include "database/docfieldsource.h"
#include "database/dsnrecord.h"
#include "database/odbcconnect.h"
#include "database/odbcstatement.h"
#include "fields/datatype.h"
#include "fields/sqlvalue.h"
#include "platform/strings/stringtable.h"
#include "support/fakeformfields.h"
#include "support/odbcsource.h"
#include "support/recordingodbcdialogs.h"
#include "support/recordingui.h"

namespace {

// Field tags of the test table's columns.
enum : int16_t { kCustomer = 1, kNotes = 2, kAmount = 3, kDue = 4, kPaid = 5, kPicture = 6 };

// Fills a parameter and returns void because the ASSERT macros need a void function; a failed one
// ends this function, not the calling test.
void BuildColumns(COLDESCLIST& list)
{
    struct Entry {
        int16_t tag;
        const char* name;
        int16_t sqlType;
    };
    static const Entry entries[] = {
        {kCustomer, "CustomerST", SQL_VARCHAR}, {kNotes, "NotesLT", SQL_LONGVARCHAR}, {kAmount, "AmountN", SQL_DOUBLE},
        {kDue, "DueD", SQL_TIMESTAMP},          {kPaid, "PaidB", SQL_BIT},            {kPicture, "PictureBin", SQL_VARBINARY},
    };
    for (const Entry& e : entries) {
        COLDESC column;
        column.SetFieldTag(e.tag);
        column.SetName(e.name);
        column.SetSqlType(e.sqlType);
        ASSERT_TRUE(list.Append(column));
    }
}

// A parameter as the tests compare it: texts as they are, the other types by their value.
std::string Describe(const SQLPARAM& p)
{
    // PictureBin has no counterpart in the table that the query fixture creates, so conditions on
    // it belong in the text tests.
    char buf[64];
    switch (p.cType) {
    case SQL_C_CHAR: return p.AsText();
    case SQL_C_DOUBLE: {
        // The parameter holds raw bytes, so the value is copied into a double instead of being
        // read through a cast pointer, which could be misaligned.
        double v = 0;
        std::memcpy(&v, p.bytes.data(), sizeof v);
        // to_chars without a format gives the shortest text that reads back as the same number:
        // 1000 stays "1000" and -2.5 stays "-2.5", but 100000 would become "1e+05" in an expected
        // string.
        const auto res = std::to_chars(buf, buf + sizeof buf, v);
        return "double " + std::string(buf, res.ptr);
    }
    case SQL_C_BIT: return "bit " + std::to_string(int(static_cast<unsigned char>(p.bytes.at(0))));
    case SQL_C_TIMESTAMP: {
        SQL_TIMESTAMP_STRUCT t{};
        std::memcpy(&t, p.bytes.data(), sizeof t);
        // The fraction of a second is left out, so two stamps that differ only there look the same
        // to these tests.
        std::snprintf(buf, sizeof buf, "stamp %04d-%02u-%02u %02u:%02u:%02u", t.year, t.month, t.day, t.hour,
                      t.minute, t.second);
        return buf;
    }
    default: return "type " + std::to_string(p.cType);
    }
}

// Keeps the binding order, which has to follow the order of the question marks in the text: for
// BETWEEN the lower bound comes first.
std::vector<std::string> DescribeAll(const SQLTEXT& text)
{
    std::vector<std::string> out;
    for (const SQLPARAM& p : text.Params())
        out.push_back(Describe(p));
    return out;
}

// Puts a condition together in one expression for the case tables. The defaults fit operators that
// use no upper bound and columns other than PaidB.
DBCONDITION MakeCondition(int16_t tag, uint32_t op, bool negated, std::string value, std::string upper = "",
                          bool check = false)
{
    DBCONDITION c;
    c.fieldTag = tag;
    c.op = op;
    c.negated = negated;
    c.value = std::move(value);
    c.upperValue = std::move(upper);
    c.checkValue = check;
    return c;
}

// Operator 0 is a real operator, so the tag -1 is what marks a condition as naming no column;
// UnreadableConditionsGiveNoText shows that such a tag gives no clause.
TEST(DbConditionTest, StartsWithoutACondition)
{
    const DBCONDITION c;
    EXPECT_EQ(c.fieldTag, -1);
    EXPECT_TRUE(c.value.empty());
    EXPECT_TRUE(c.upperValue.empty());
    EXPECT_FALSE(c.checkValue);
    EXPECT_FALSE(c.negated);
    EXPECT_EQ(c.op, 0u);
}

// One condition and the clause it must give; params holds the bound values in the form Describe
// returns, in binding order.
struct WhereCase {
    int16_t tag;
    uint32_t op;
    bool negated;
    const char* value;
    const char* upper;
    bool check;
    const char* text;
    std::vector<std::string> params;
};

// Operator 0 is a prefix search on text and operator 5 a search anywhere, so "50%_" with 5 is
// bound as %50\%\_%, the added outer signs being the only wildcards. BETWEEN binds "a%" as it is,
// since nothing there reads wildcards. Numbers have no pattern search: 0 and 5 both give IN (?).
// Operator 6 ignores the value, so even "not a number" gives IS NULL. For PaidB the check flag is
// the value.
TEST(DbConditionTest, WhereTextsBindEveryValue)
{
    COLDESCLIST columns;
    BuildColumns(columns);
    const WhereCase cases[] = {
        {kCustomer, 0, false, "O'Brien", "", false, " WHERE \"CustomerST\" LIKE ? ESCAPE '\\'", {"O'Brien%"}},
        {kCustomer, 2, false, "O'Brien", "", false, " WHERE \"CustomerST\" < ?", {"O'Brien"}},
        {kCustomer, 5, false, "50%_", "", false, " WHERE \"CustomerST\" LIKE ? ESCAPE '\\'", {"%50\\%\\_%"}},
        {kCustomer, 0, false, "a\\b", "", false, " WHERE \"CustomerST\" LIKE ? ESCAPE '\\'", {"a\\\\b%"}},
        {kCustomer, 0, true, "O'Brien", "", false, " WHERE \"CustomerST\" NOT LIKE ? ESCAPE '\\'", {"O'Brien%"}},
        {kCustomer, 7, false, "a%", "m_", false, " WHERE \"CustomerST\" BETWEEN ? AND ?", {"a%", "m_"}},
        {kNotes, 5, false, "late", "", false, " WHERE \"NotesLT\" LIKE ? ESCAPE '\\'", {"%late%"}},
        {kAmount, 1, true, "1", "", false, " WHERE \"AmountN\" <= ?", {"double 1"}},
        {kAmount, 2, true, "1", "", false, " WHERE \"AmountN\" >= ?", {"double 1"}},
        {kAmount, 3, true, "1", "", false, " WHERE \"AmountN\" < ?", {"double 1"}},
        {kAmount, 4, true, "1", "", false, " WHERE \"AmountN\" > ?", {"double 1"}},
        {kAmount, 0, false, "1,000", "", false, " WHERE \"AmountN\" IN (?)", {"double 1000"}},
        {kAmount, 5, false, " -2.5 ", "", false, " WHERE \"AmountN\" IN (?)", {"double -2.5"}},
        {kAmount, 7, true, "1", "1,000", false, " WHERE \"AmountN\" NOT BETWEEN ? AND ?", {"double 1", "double 1000"}},
        {kAmount, 6, false, "not a number", "", false, " WHERE \"AmountN\" IS NULL ", {}},
        {kDue, 6, true, "", "", false, " WHERE \"DueD\" IS NOT NULL ", {}},
        {kDue, 7, false, "03/01/2024", "12/31/2024", false, " WHERE \"DueD\" BETWEEN ? AND ?",
         {"stamp 2024-03-01 00:00:00", "stamp 2024-12-31 00:00:00"}},
        {kDue, 0, false, "3/1/2024", "", false, " WHERE \"DueD\" IN (?)", {"stamp 2024-03-01 00:00:00"}},
        {kPaid, 0, false, "", "", true, " WHERE \"PaidB\" IN (?)", {"bit 1"}},
        {kPaid, 0, true, "", "", false, " WHERE \"PaidB\" NOT IN (?)", {"bit 0"}},
        {kPicture, 6, false, "", "", false, " WHERE \"PictureBin\" IS NULL ", {}},
    };
    for (const WhereCase& w : cases) {
        // Not const, because GetWhereText may rewrite the operator and the negation of the
        // condition it is called on.
        DBCONDITION c = MakeCondition(w.tag, w.op, w.negated, w.value, w.upper, w.check);
        const SQLTEXT text = c.GetWhereText(columns);
        EXPECT_EQ(text.Text(), w.text) << w.tag << " " << w.op << " " << w.value;
        EXPECT_EQ(DescribeAll(text), w.params) << w.text;
        // Holds as long as values reach the statement as parameters; a value written into the text
        // would leave the counts unequal.
        EXPECT_EQ(std::count(text.Text().begin(), text.Text().end(), '?'), std::ptrdiff_t(text.Params().size()));
    }
}

// The opposite comparison replaces a negated one, and the condition keeps it.
TEST(DbConditionTest, NegatedComparisonsStayRewritten)
{
    COLDESCLIST columns;
    BuildColumns(columns);
    // Indexed by operator; entry 0 is a filler. Operator 1 is >, 2 is <, 3 is >= and 4 is <=, so a
    // negated 1 turns into 4 and a negated 2 into 3.
    const uint32_t opposite[] = {0, 4, 3, 2, 1};
    for (uint32_t op = 1; op <= 4; ++op) {
        DBCONDITION c = MakeCondition(kAmount, op, true, "10");
        // The returned text is not needed here; the call is made for its effect on the condition.
        c.GetWhereText(columns);
        EXPECT_EQ(c.op, opposite[op]);
        EXPECT_FALSE(c.negated);
    }
    // These operators have a NOT form in SQL (NOT LIKE or NOT IN, IS NOT NULL, NOT BETWEEN), so
    // operator and negation stay as they were set.
    for (uint32_t op : {0u, 5u, 6u, 7u}) {
        DBCONDITION c = MakeCondition(kAmount, op, true, "10", "20");
        c.GetWhereText(columns);
        EXPECT_EQ(c.op, op);
        EXPECT_TRUE(c.negated);
    }
}

// What cannot be read in the column's class, or names nothing, gives no clause at all.
TEST(DbConditionTest, UnreadableConditionsGiveNoText)
{
    COLDESCLIST columns;
    BuildColumns(columns);
    // The tags -1 and 9 name no column. Operators end at 7; 0xFFFFFFFF would be -1 if taken as
    // signed and so pass a plain upper limit check. A range with one unreadable bound is dropped
    // whole, and the binary column gives no clause for operator 0, though it does for the null
    // test.
    const DBCONDITION cases[] = {
        MakeCondition(-1, 0, false, "x"),
        MakeCondition(9, 0, false, "x"),
        MakeCondition(kCustomer, 8, false, "x"),
        MakeCondition(kCustomer, 0xFFFFFFFF, true, "x"),
        MakeCondition(kAmount, 0, false, "abc"),
        MakeCondition(kAmount, 0, false, ""),
        MakeCondition(kAmount, 1, false, "  "),
        MakeCondition(kAmount, 0, false, "1.2.3"),
        MakeCondition(kAmount, 7, false, "1", "many"),
        MakeCondition(kDue, 0, false, "13/45/2024"),
        MakeCondition(kDue, 0, false, ""),
        MakeCondition(kDue, 7, false, "03/01/2024", "soon"),
        MakeCondition(kPicture, 0, false, "x"),
    };
    // Copies each case, since the array is const and GetWhereText is not.
    for (DBCONDITION c : cases) {
        const SQLTEXT text = c.GetWhereText(columns);
        EXPECT_TRUE(text.Empty()) << text.Text();
        // For "1" to "many" the lower bound is readable, so this also checks that its parameter is
        // not left behind without a clause.
        EXPECT_TRUE(text.Params().empty());
    }
}

// The first argument picks the value (1) or the upper value (2). With 4 as the second argument
// "12" is read as a number, while 7 and 0 are refused for the same text. A refused call must leave
// both the text and the parameters already in the output alone.
TEST(DbConditionTest, ALiteralIsAppendedOnlyWhenReadable)
{
    DBCONDITION c = MakeCondition(kAmount, 7, false, "12", "x");
    SQLTEXT out("(");
    ASSERT_TRUE(c.GetLiteral(1, 4, out));
    EXPECT_EQ(out.Text(), "(?");
    EXPECT_FALSE(c.GetLiteral(2, 4, out));
    EXPECT_FALSE(c.GetLiteral(1, 7, out));
    EXPECT_FALSE(c.GetLiteral(1, 0, out));
    EXPECT_EQ(out.Text(), "(?");
    EXPECT_EQ(DescribeAll(out), std::vector<std::string>{"double 12"});
}

// A condition on a text and whether the candidate, the text being tested, satisfies it.
struct TextMatch {
    uint32_t op;
    bool negated;
    const char* value;
    const char* upper;
    const char* candidate;
    bool matches;
};

// Besides equality, the cases fix the order: "m" sorts before "mm", both bounds of a range belong
// to it, and "D" lies within "b" to "d" because case is ignored. Operator 5 does not find "x" in
// "x" here, unlike its LIKE clause, so its negation matches. An unknown operator such as 8 matches
// neither plain nor negated.
TEST(DbConditionTest, TextsAreComparedLocally)
{
    const TextMatch cases[] = {
        // Equality, not the beginning of the text as in SQL; case does not count.
        {0, false, "O'Brien", "", "O'Brien", true},
        {0, false, "O'Brien", "", "o'BRIEN", true},
        {0, false, "O'Brien", "", "O'Brien Jr", false},
        {0, false, "O'Brien", "", "O", false},
        {0, false, "O'Brien", "", "", false},
        {0, true, "O'Brien", "", "O", true},
        {0, true, "O'Brien", "", "o'brien", false},
        {1, false, "m", "", "n", true},
        {1, false, "m", "", "m", false},
        {1, true, "m", "", "m", true},
        {2, false, "m", "", "l", true},
        {2, false, "mm", "", "m", true},
        {2, true, "m", "", "l", false},
        {3, false, "m", "", "m", true},
        {3, true, "m", "", "m", false},
        {4, false, "m", "", "m", true},
        {4, true, "m", "", "m", false},
        {7, false, "b", "d", "b", true},
        {7, false, "b", "d", "D", true},
        {7, false, "b", "d", "e", false},
        {7, true, "b", "d", "e", true},
        {7, true, "b", "d", "c", false},
        {5, false, "x", "", "x", false},
        {5, true, "x", "", "x", true},
        {6, false, "", "", "", false},
        {6, true, "", "", "x", true},
        {8, false, "x", "", "x", false},
        {8, true, "x", "", "x", false},
    };
    for (const TextMatch& m : cases) {
        // Const on purpose: the local comparison applies the negation without rewriting the
        // condition as GetWhereText does.
        const DBCONDITION c = MakeCondition(kCustomer, m.op, m.negated, m.value, m.upper);
        EXPECT_EQ(c.MatchesText(m.candidate), m.matches)
            << m.op << (m.negated ? " not " : " ") << m.value << " on " << m.candidate;
    }
}

// Builds a value as if a driver had fetched it: the bytes with a closing zero, and an indicator
// that counts the bytes without it, 4 for "late". The text has to fit the buffer SQLVALUE keeps
// for the type, as strcpy checks no length.
std::unique_ptr<SQLVALUE> TextValue(int16_t sqlType, const char* text)
{
    auto v = std::make_unique<SQLVALUE>(uint16_t(sqlType));
    std::strcpy(static_cast<char*>(v->GetData()), text);
    v->Indicator() = SQLLEN(std::strlen(text));
    return v;
}

std::unique_ptr<SQLVALUE> NumberValue(double d)
{
    auto v = std::make_unique<SQLVALUE>(uint16_t(SQL_DOUBLE));
    v->Double() = d;
    v->Indicator() = sizeof d;
    return v;
}

std::unique_ptr<SQLVALUE> BitValue(bool b)
{
    auto v = std::make_unique<SQLVALUE>(uint16_t(SQL_BIT));
    v->Bit() = b ? 1 : 0;
    v->Indicator() = 1;
    return v;
}

// The time is midnight, which is also what a typed date such as "03/01/2024" is read as, so
// equality on a day can hold.
std::unique_ptr<SQLVALUE> DateValue(int year, int month, int day)
{
    auto v = std::make_unique<SQLVALUE>(uint16_t(SQL_TIMESTAMP));
    v->Timestamp() = SQL_TIMESTAMP_STRUCT{SQLSMALLINT(year), SQLUSMALLINT(month), SQLUSMALLINT(day), 0, 0, 0, 0};
    v->Indicator() = sizeof(SQL_TIMESTAMP_STRUCT);
    return v;
}

// Changes just the indicator and leaves the old data in place, so a comparison that overlooks the
// indicator gives a different result.
std::unique_ptr<SQLVALUE> NullValue(std::unique_ptr<SQLVALUE> v)
{
    v->Indicator() = SQL_NULL_DATA;
    return v;
}

// Like TextMatch, but with a fetched value as candidate; what names the case in a failure message.
struct ValueMatch {
    const char* what;
    uint32_t op;
    bool negated;
    const char* value;
    const char* upper;
    bool check;
    std::shared_ptr<SQLVALUE> candidate;
    bool matches;
};

// The unreadable cases use candidates that would expose a silent zero: "abc" against 0, and a
// range from 0 to "x" against 0, must not match. Negation does not turn an unreadable value into a
// match either. The null number still holds 5, which is not below 0, so the expected match shows
// that a null is ordered before 0 instead of being read from the old data.
TEST(DbConditionTest, FetchedValuesAreComparedInTheirClass)
{
    const ValueMatch cases[] = {
        {"short text", 0, false, "o'brien", "", false, TextValue(SQL_VARCHAR, "O'Brien"), true},
        {"short text, prefix only", 0, false, "O'Brien", "", false, TextValue(SQL_VARCHAR, "O'B"), false},
        {"null text", 0, false, "O'Brien", "", false, NullValue(TextValue(SQL_VARCHAR, "O'Brien")), false},
        {"number with separator", 0, false, "1,000", "", false, NumberValue(1000), true},
        {"number", 0, false, "1,000", "", false, NumberValue(1), false},
        {"negated number", 1, true, "1", "", false, NumberValue(1), true},
        {"number between", 7, false, "0", "1", false, NumberValue(1), true},
        {"number outside", 7, true, "0", "1", false, NumberValue(1000), true},
        {"unreadable number", 0, false, "abc", "", false, NumberValue(0), false},
        {"unreadable number negated", 0, true, "abc", "", false, NumberValue(5), false},
        {"unreadable upper", 7, false, "0", "x", false, NumberValue(0), false},
        {"null number", 2, false, "0", "", false, NullValue(NumberValue(5)), true},
        {"checked", 0, false, "", "", true, BitValue(true), true},
        {"unchecked", 0, false, "", "", true, BitValue(false), false},
        {"not checked", 0, true, "", "", true, BitValue(false), true},
        {"date", 0, false, "03/01/2024", "", false, DateValue(2024, 3, 1), true},
        {"date between", 7, false, "03/01/2024", "12/31/2024", false, DateValue(2024, 12, 31), true},
        {"date after", 7, false, "03/01/2024", "12/31/2024", false, DateValue(2025, 1, 1), false},
        {"date greater", 1, false, "03/01/2024", "", false, DateValue(2024, 3, 2), true},
        {"unreadable date", 2, false, "someday", "", false, DateValue(2024, 3, 2), false},
        {"binary", 0, false, "x", "", false, TextValue(SQL_VARBINARY, "x"), false},
    };
    for (const ValueMatch& m : cases) {
        // The tag stays kCustomer even for numbers, bits and dates: the class of the comparison
        // comes from the candidate's type, not from the column.
        const DBCONDITION c = MakeCondition(kCustomer, m.op, m.negated, m.value, m.upper, m.check);
        EXPECT_EQ(c.MatchesSqlValue(m.candidate.get()), m.matches) << m.what;
    }
    EXPECT_FALSE(DBCONDITION().MatchesSqlValue(nullptr));
}

TEST(DbConditionTest, LongTextNeverMatches)
{
    // The same text as the condition's value, so an equality test would match if long texts were
    // compared at all.
    const auto notes = TextValue(SQL_LONGVARCHAR, "late");
    for (uint32_t op = 0; op <= 8; ++op)
        for (bool negated : {false, true}) {
            const DBCONDITION c = MakeCondition(kNotes, op, negated, "late", "late");
            EXPECT_FALSE(c.MatchesSqlValue(notes.get())) << op << negated;
        }
}

// Tags count the fields of this form from 1, and their order differs from the column tags above:
// Paid is 4 and Due is 5 here. In the table 0 stands for no data type, which is the answer for
// Paid, Picture, the tag 7 past the last field, and -1.
TEST(DbConditionTest, DataTypesFollowTheFieldsValueClass)
{
    FakeFormFields form;
    form.fields = {{"Customer", 2, true}, {"Notes", 3, true}, {"Amount", 4, true},
                   {"Paid", 5, true},     {"Due", 6, true},   {"Picture", 7, true}};
    DOCFIELDSOURCE fields(&form);
    const std::pair<int16_t, uint8_t> cases[] = {
        {1, typeid_::Text}, {2, typeid_::Text}, {3, typeid_::Number}, {4, 0}, {5, typeid_::Date}, {6, 0}, {7, 0},
        {-1, 0},
    };
    for (const auto& [tag, typeId] : cases) {
        DBCONDITION c;
        c.fieldTag = tag;
        const std::unique_ptr<DATATYPE> type = c.CreateDataType(&fields);
        EXPECT_EQ(type ? type->GetTypeId() : 0, typeId) << tag;
    }
    DBCONDITION c;
    c.fieldTag = 1;
    EXPECT_EQ(c.CreateDataType(nullptr), nullptr);

    // The date type reads what the user typed in the default picture.
    c.fieldTag = 5;
    const std::unique_ptr<DATATYPE> date = c.CreateDataType(&fields);
    ASSERT_NE(date, nullptr);
    std::string error;
    // 31 cannot be a month, so accepting this text shows that the month is read first.
    EXPECT_TRUE(date->ValidateText("12/31/2024", error, false));
    EXPECT_FALSE(date->ValidateText("13/45/2024", error, false));
}

// Names lie one after another in the string table, from 299 for operator 0 to 306 for operator 7.
// An operator outside that range leaves the caller's string untouched, hence the "kept" that must
// survive.
TEST(DbConditionTest, OperatorNamesComeFromTheStringTable)
{
    for (int32_t op = 0; op <= 7; ++op) {
        std::string name = "kept";
        GetOperatorName(op, name);
        EXPECT_EQ(name, EngineStrings().Load(unsigned(299 + op)));
        // Two empty strings would also be equal, so the comparison above does not prove that the
        // table has an entry.
        EXPECT_FALSE(name.empty());
    }
    for (int32_t op : {-1, 8, 1000}) {
        std::string name = "kept";
        GetOperatorName(op, name);
        EXPECT_EQ(name, "kept");
    }
}

// ---- the clauses run against both database systems ----

struct SeedRow {
    // Written to both CustomerST and NotesLT, and used to identify the row in the expected
    // results.
    const char* name;
    double amount;
    int dueMonth;  // 2024, day dueDay; 0 for no date
    int dueDay;
    bool paid;
};

// The rows are chosen in contrasting pairs. The first two names differ only in case; "50%_x" and
// "50%ax" are told apart only if the underscore in "50%_" is escaped, since as a wildcard it would
// also fit the "a". Two rows have no date, for the null tests.
const SeedRow kRows[] = {
    {"O'Brien", 0, 1, 15, true}, {"o'brien", 1, 0, 0, false}, {"50%_x", 1000, 3, 1, true},
    {"50%ax", 1, 12, 31, false}, {"a\\b", 0, 0, 0, false},
};

// Gives each test a fresh source, table and connection for the database system in the parameter.
class DbConditionQueryTest : public ::testing::TestWithParam<TestDbms> {
protected:
    void SetUp() override
    {
        // A name of its own per database system: the driver manager may still hold what an
        // earlier registration of a name said, and would open the other system's driver.
        const std::string name = "Conditions" + TestDbmsName(GetParam());
        // The skip leaves SetUp at once, but TearDown still runs, with both handles null.
        if (!registry.AddSource(GetParam(), name))
            GTEST_SKIP() << "no PostgreSQL server";
        const bool pg = GetParam() == TestDbms::Postgres;
        // The names are quoted because PostgreSQL folds unquoted ones to lower case, and the
        // clauses quote them too. Number and boolean types are spelled differently on the two
        // systems.
        OdbcSeed(name).Exec({std::string("CREATE TABLE \"Orders\" (\"CustomerST\" VARCHAR(255), \"NotesLT\" TEXT, "
                                            "\"AmountN\" ") +
                                (pg ? "DOUBLE PRECISION" : "DOUBLE") + ", \"DueD\" TIMESTAMP, \"PaidB\" " +
                                (pg ? "BOOLEAN" : "BIT") + ")"});
        ASSERT_TRUE(OdbcAllocate(&env, &dbc));
        DSNRECORD source;
        source.SetName(name);
        ASSERT_TRUE(OdbcConnect(dbc, &source, false));
        // Makes sure that the intended driver was opened before any result is judged by that
        // system's rules.
        ASSERT_EQ(ConnectedDbms(), pg ? DbmsKind::Postgres : DbmsKind::Sqlite);
        // Seeded through bound values, as the engine writes them.
        for (const SeedRow& row : kRows) {
            // The Add calls below must follow the order of this column list, as the parameters are
            // bound by position.
            SQLTEXT insert("INSERT INTO \"Orders\" (\"CustomerST\", \"NotesLT\", \"AmountN\", \"DueD\", \"PaidB\") "
                           "VALUES (?, ?, ?, ?, ?)");
            insert.AddText(row.name);
            insert.AddText(row.name, SQL_LONGVARCHAR);
            insert.AddDouble(row.amount);
            if (row.dueMonth)
                insert.AddTimestamp(SQL_TIMESTAMP_STRUCT{2024, SQLUSMALLINT(row.dueMonth), SQLUSMALLINT(row.dueDay),
                                                         0, 0, 0, 0});
            else
                insert.AddNull(SQL_C_TIMESTAMP, SQL_TIMESTAMP);
            insert.AddBit(row.paid);
            ODBCSTATEMENT stmt(dbc);
            ASSERT_TRUE(stmt);
            ASSERT_TRUE(ExecuteDirect(stmt.Get(), insert)) << row.name;
        }
        BuildColumns(columns);
    }
    void TearDown() override
    {
        // ODBC does not free a connection handle that is still connected, so the disconnect comes
        // first.
        if (dbc != SQL_NULL_HDBC)
            SQLDisconnect(dbc);
        OdbcFree(&env, &dbc);
    }

    // The names of the rows the condition's clause selects.
    std::set<std::string> Select(DBCONDITION condition)
    {
        // A set, because the query has no ORDER BY and the rows may come in either order; the
        // seeded names are distinct, so none are merged.
        std::set<std::string> names;
        const SQLTEXT where = condition.GetWhereText(columns);
        // Without a clause the query would return the whole table, which could pass for a correct
        // result.
        EXPECT_FALSE(where.Empty());
        SQLTEXT select("SELECT \"CustomerST\" FROM \"Orders\"");
        // The clause begins with a space, so it can follow the table name directly.
        select.Append(where);
        ODBCSTATEMENT stmt(dbc);
        EXPECT_TRUE(stmt);
        if (!stmt || !ExecuteDirect(stmt.Get(), select)) {
            ADD_FAILURE() << select.Text();
            return names;
        }
        while (SQL_SUCCEEDED(SQLFetch(stmt.Get()))) {
            // Room for the 255 characters of the column and the closing zero, for plain ASCII
            // names like the seeded ones.
            char buf[256] = {};
            SQLLEN length = 0;
            SQLGetData(stmt.Get(), 1, SQL_C_CHAR, buf, sizeof buf, &length);
            names.insert(buf);
        }
        return names;
    }

    // Declared first and so destroyed last, after the other members.
    OdbcRegistry registry;
    RecordingUi ui;
    RecordingOdbcDialogs dialogs;
    // The null start values let TearDown run even when SetUp stopped before connecting.
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    COLDESCLIST columns;
};

// Holds an expected set for each system, since LIKE treats case differently on them.
struct QueryCase {
    DBCONDITION condition;
    std::set<std::string> sqlite;
    std::set<std::string> postgres;
};

// Cases that select nothing must still run without error, as Select reports a failed statement.
// The value containing DROP TABLE is bound like the others, and the later cases need the table to
// be there still.
TEST_P(DbConditionQueryTest, ClausesSelectExactlyTheExpectedRows)
{
    using Names = std::set<std::string>;
    const Names all = {"O'Brien", "o'brien", "50%_x", "50%ax", "a\\b"};
    const QueryCase cases[] = {
        // LIKE ignores case on SQLite only.
        {MakeCondition(kCustomer, 0, false, "O'Brien"), {"O'Brien", "o'brien"}, {"O'Brien"}},
        {MakeCondition(kCustomer, 0, true, "O'Brien"), {"50%_x", "50%ax", "a\\b"}, {"o'brien", "50%_x", "50%ax", "a\\b"}},
        // The user's "%", "_" and "\" are themselves.
        {MakeCondition(kCustomer, 0, false, "50%_"), {"50%_x"}, {"50%_x"}},
        {MakeCondition(kCustomer, 0, false, "50%"), {"50%_x", "50%ax"}, {"50%_x", "50%ax"}},
        {MakeCondition(kCustomer, 5, false, "_"), {"50%_x"}, {"50%_x"}},
        {MakeCondition(kCustomer, 5, false, "\\"), {"a\\b"}, {"a\\b"}},
        {MakeCondition(kCustomer, 0, false, "a\\b"), {"a\\b"}, {"a\\b"}},
        {MakeCondition(kNotes, 5, false, "%a"), {"50%ax"}, {"50%ax"}},
        {MakeCondition(kCustomer, 7, false, "5", "6"), {"50%_x", "50%ax"}, {"50%_x", "50%ax"}},
        // Longer than the column, or SQL of its own: only values.
        {MakeCondition(kCustomer, 0, false, std::string(300, 'x')), {}, {}},
        {MakeCondition(kCustomer, 2, false, "'; DROP TABLE \"Orders\"; --"), {}, {}},
        // Numbers are read, then bound.
        {MakeCondition(kAmount, 1, true, "1"), {"O'Brien", "o'brien", "50%ax", "a\\b"},
         {"O'Brien", "o'brien", "50%ax", "a\\b"}},
        {MakeCondition(kAmount, 0, false, "1,000"), {"50%_x"}, {"50%_x"}},
        {MakeCondition(kAmount, 7, false, "1", "1,000"), {"o'brien", "50%_x", "50%ax"},
         {"o'brien", "50%_x", "50%ax"}},
        // Booleans as bits.
        {MakeCondition(kPaid, 0, false, "", "", true), {"O'Brien", "50%_x"}, {"O'Brien", "50%_x"}},
        {MakeCondition(kPaid, 0, false, "", "", false), {"o'brien", "50%ax", "a\\b"}, {"o'brien", "50%ax", "a\\b"}},
        // Dates as timestamps, both bounds included.
        {MakeCondition(kDue, 6, true, ""), {"O'Brien", "50%_x", "50%ax"}, {"O'Brien", "50%_x", "50%ax"}},
        {MakeCondition(kDue, 6, false, ""), {"o'brien", "a\\b"}, {"o'brien", "a\\b"}},
        {MakeCondition(kDue, 7, false, "03/01/2024", "12/31/2024"), {"50%_x", "50%ax"}, {"50%_x", "50%ax"}},
        {MakeCondition(kDue, 2, false, "03/01/2024"), {"O'Brien"}, {"O'Brien"}},
    };
    const bool pg = GetParam() == TestDbms::Postgres;
    for (const QueryCase& q : cases) {
        // Built from a copy, just for the failure message; Select takes its condition by value, so
        // the table of cases stays unchanged.
        const SQLTEXT where = DBCONDITION(q.condition).GetWhereText(columns);
        EXPECT_EQ(Select(q.condition), pg ? q.postgres : q.sqlite) << where.Text() << " " << q.condition.value;
    }
    // An empty prefix becomes the pattern "%", which fits every name that is not null.
    EXPECT_EQ(Select(MakeCondition(kCustomer, 0, false, "")), all);
    // Running the clauses must not raise a message or an ODBC error dialog.
    EXPECT_TRUE(ui.Ids().empty());
    EXPECT_TRUE(dialogs.errors.empty());
}

// The function turns each parameter into the test's name suffix, which has to be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Dbms, DbConditionQueryTest, ::testing::Values(TestDbms::Sqlite, TestDbms::Postgres),
                         [](const auto& info) { return TestDbmsName(info.param); });

}  // namespace
