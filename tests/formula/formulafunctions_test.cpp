// The formula language and its functions, evaluated over a small fake host.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/formula/formulaeval.h"
#include "platform/formula/formulamessages.h"
#include "platform/formula/formulaparser.h"
#include "platform/formula/formulatoken.h"
#include "support/fakeformulahost.h"

using namespace formula;

namespace {

// Runs formulas through the tokenizer, parser and evaluator directly, without a formula set, so a
// value or error code can be checked before any field conversion touches it.
class FormulaLanguage : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.SetNumber(host.AddField("A"), 3);
        host.SetNumber(host.AddField("B"), 4);
        host.SetText(host.AddField("Name", 2), "  Mary  Smith ");
        host.AddTable("T", {"Qty", "Price"}, 3);
        host.SetNumber(host.Cell("T", "Qty", 1), 2);
        host.SetNumber(host.Cell("T", "Qty", 3), 5);  // row 2 has no value
        host.SetNumber(host.Cell("T", "Price", 1), 1.5);
        host.SetText(host.Cell("T", "Price", 2), "2.5");
        host.SetNumber(host.Cell("T", "Price", 3), 4);
        host.today = 40000.75;
    }

    // A formula that does not tokenize or parse comes back as an error value with code 0. The
    // tables print the code, which helps tell a formula that was refused from one that failed
    // while it was evaluated.
    Value Run(const std::string& text)
    {
        std::vector<Token> tokens;
        Program program;
        FormulaError error;
        if (!Tokenize(text, host, tokens, error) || !Parse(tokens, text.size(), program, error))
            return Value::Error(0);
        std::vector<Value> stack;
        return Evaluate(program, host, stack);
    }

    FakeFormulaHost host;
};

struct NumberCase {
    const char* formula;
    double expected;
};

TEST_F(FormulaLanguage, NumbersComeOutAsExpected)
{
    // Power binds tighter than a leading sign, so -2^2 is -4, while a sign may follow the
    // operator, as in 2^-1. ROUND takes halves away from zero and works on the decimal reading:
    // 1.005 is stored slightly below itself, yet gives 1.01. MOD takes the divisor's sign: -7 by 3
    // leaves -1, and adding 3 gives 2. For -1e-20 that addition would round to 3 itself, so 0 is
    // expected. Day 2 is 1 January 1900; 31 and 28 days later, 1 March is 61.
    const NumberCase cases[] = {
        {"1+2*3", 7}, {"(1+2)*3", 9}, {"7-2-1", 4}, {"8/2/2", 2}, {"2^10", 1024}, {"-2^2", -4}, {"50%", 0.5},
        {"--3", 3}, {"A*B", 12}, {".5+1.25e1", 13}, {"\"2\"+3", 5}, {"1<2", 1}, {"2<=1", 0}, {"A<>B", 1},
        {"\"a\"=\"A\"", 1}, {"\"10\">9", 1}, {"\"b\">\"a\"", 1},
        {"ROUND(2.345,2)", 2.35}, {"ROUND(1.005,2)", 1.01}, {"ROUND(-2.5)", -3}, {"ROUND(1234.5,-2)", 1200},
        {"ROUND(999.5)", 1000}, {"ROUND(0.4)", 0}, {"ROUND(12345,-7)", 0}, {"INT(-1.5)", -2}, {"ABS(-3)", 3},
        {"MOD(7,3)", 1}, {"MOD(-7,3)", 2}, {"MOD(2^60,3)", 1}, {"MOD(1e300,7)", std::fmod(1e300, 7)},
        {"MOD(-1e-20,3)", 0}, {"MOD(7,-3)", -2}, {"2^-1", 0.5}, {"2^+2", 4}, {"-2^-2", -0.25}, {"2^--1", 2},
        {"SUM(T.Qty[1..3])", 7}, {"SUM(T.Price[1..3],A,1)", 12}, {"AVG(T.Qty[1..3])", 3.5}, {"AVG(1,2,3)", 2},
        {"MIN(T.Price[1..3])", 1.5}, {"MAX(T.Qty[1..3],B)", 5}, {"COUNT(T.Qty[1..3])", 2}, {"COUNT(1,\"x\")", 2},
        {"T.Qty[1]*T.Price[1]", 3},
        {"IF(A>B,1,2)", 2}, {"IF(1,5,1/0)", 5}, {"IF(0,5)", 0}, {"AND(1,A)", 1}, {"AND(1,0)", 0}, {"OR(0,0)", 0},
        {"OR(0,B)", 1}, {"NOT(0)", 1},
        {"LEN(\"abc\")", 3}, {"LEN(1.5)", 3}, {"LEN(Name)", 14},
        {"DATE(1900,1,1)", 2}, {"DATE(1900,3,1)", 61}, {"DATE(1996,8,23)", 35300}, {"DATE(2078,12,31)", 65380},
        {"YEAR(35300)", 1996}, {"MONTH(35300)", 8}, {"DAY(35300)", 23}, {"DAY(61)", 1}, {"MONTH(60)", 2},
        {"TODAY()", 40000}, {"DATE(2000,2,29)-DATE(2000,2,28)", 1},
    };
    for (const NumberCase& c : cases) {
        const Value v = Run(c.formula);
        // The kind must be right before the number means anything, so a mismatch ends the test
        // here.
        ASSERT_EQ(v.kind, Value::kNumber) << c.formula << " code " << v.code;
        EXPECT_DOUBLE_EQ(v.number, c.expected) << c.formula;
    }
}

struct TextCase {
    const char* formula;
    const char* expected;
};

TEST_F(FormulaLanguage, TextsComeOutAsExpected)
{
    // Counts beyond the text are cut to what is there, and MID starting past the end gives an
    // empty text. TRIM also reduces the two inner spaces of Name to one. The \xE9 and \xC9 cases
    // need case mapping of single bytes above ASCII.
    const TextCase cases[] = {
        {"\"say \"\"hi\"\"\"", "say \"hi\""}, {"\"a\"&2&\"b\"", "a2b"}, {"CONCAT(\"x\",A,\"-\",0.1)", "x3-0.1"},
        {"LEFT(\"abc\",2)", "ab"}, {"LEFT(\"abc\")", "a"}, {"LEFT(\"abc\",9)", "abc"}, {"RIGHT(\"abc\",2)", "bc"},
        {"MID(\"abcdef\",2,3)", "bcd"}, {"MID(\"abc\",5,1)", ""}, {"UPPER(\"ab\xE9\")", "AB\xC9"},
        {"LOWER(\"AB\xC9\")", "ab\xE9"}, {"TRIM(Name)", "Mary Smith"}, {"IF(A<B,\"yes\",\"no\")", "yes"},
        {"T.Qty[2]&\"\"", ""},
    };
    for (const TextCase& c : cases) {
        const Value v = Run(c.formula);
        ASSERT_EQ(v.kind, Value::kText) << c.formula << " code " << v.code;
        EXPECT_EQ(v.text, c.expected) << c.formula;
    }
}

struct ErrorCase {
    const char* formula;
    uint16_t code;
};

TEST_F(FormulaLanguage, FaultsGiveErrorValues)
{
    // AVG over the empty row 2 has nothing to count and so divides by zero. The accepted days run
    // from 1 January 1900 to 31 December 2078, day 65380, so both neighbours of that span are
    // refused. An error in an argument or condition becomes the result, as in ABS(1/0).
    const ErrorCase cases[] = {
        {"1/0", msg::DivideByZero}, {"A/(B-4)", msg::DivideByZero}, {"MOD(1,0)", msg::DivideByZero},
        {"AVG(T.Qty[2])", msg::DivideByZero}, {"\"abc\"+1", msg::NotANumber}, {"SUM(Name)", msg::NotANumber},
        {"-\"x\"", msg::NotANumber}, {"IF(1/0,1,2)", msg::DivideByZero}, {"ABS(1/0)", msg::DivideByZero},
        {"DATE(2079,1,1)", msg::BadArgument}, {"DATE(1999,2,29)", msg::BadArgument}, {"DATE(1899,12,31)", msg::BadArgument},
        {"YEAR(0)", msg::BadArgument}, {"YEAR(65381)", msg::BadArgument}, {"LEFT(\"a\",-1)", msg::BadArgument},
        {"MID(\"a\",0,1)", msg::BadArgument}, {"ROUND(1,16)", msg::BadArgument}, {"10^400", msg::Overflow},
        {"1e308*10", msg::Overflow},
    };
    for (const ErrorCase& c : cases) {
        const Value v = Run(c.formula);
        EXPECT_EQ(v.kind, Value::kError) << c.formula;
        EXPECT_EQ(v.code, c.code) << c.formula;
    }
}

TEST_F(FormulaLanguage, NoValueReadsAsZeroOrEmptyAndPassesThrough)
{
    EXPECT_DOUBLE_EQ(Run("T.Qty[2]+1").number, 1);
    // A bare reference keeps the missing value distinct from 0, and IF hands it on; only the
    // arithmetic above turned it into 0.
    EXPECT_EQ(Run("T.Qty[2]").kind, Value::kNoValue);
    EXPECT_EQ(Run("IF(1,T.Qty[2],2)").kind, Value::kNoValue);
}

}  // namespace
