// The formula set over a fake host: formulas compute, recalculation follows the dependencies,
// cycles are reported, the stored set round-trips, and bad formulas and bad stored sets are refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/formula/formulamessages.h"
#include "platform/formula/formulaset.h"
#include "platform/strings/stringtable.h"
#include "support/fakeformulahost.h"
#include "support/recordbytes.h"

using namespace formula;

namespace {

class FormulaSet : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The results come first, so that field order is not dependency order.
        grand = host.AddField("Grand");
        tax = host.AddField("Tax");
        sub = host.AddField("Sub");
        rate = host.AddField("Rate");
        a = host.AddField("A");
        b = host.AddField("B");
        c = host.AddField("C");
        d = host.AddField("D");
        name = host.AddField("Name", 2);
        label = host.AddField("Label", 2);
        host.AddTable("T", {"Qty", "Price", "Total"}, 3);
        for (int r = 1; r <= 3; ++r) {
            host.SetNumber(host.Cell("T", "Qty", r), r);
            host.SetNumber(host.Cell("T", "Price", r), 10);
        }
        host.SetNumber(rate, 0.5);
        host.SetNumber(a, 2);
        host.SetNumber(b, 3);
        host.SetText(name, "ann");
    }

    // Returns void because a fatal assertion needs it. A failure leaves only this helper, so the
    // calling test carries on without the formula.
    void Add(uint16_t id, const std::string& text)
    {
        FormulaError error;
        ASSERT_TRUE(set.AddFormula(id, text, &error)) << text << ": " << error.id << " at " << error.position;
    }

    // With the fixture's values the totals are 1*10, 2*10 and 3*10, so Sub is 60, Tax is 60 * 0.5
    // = 30 and Grand is 90.
    void AddInvoice()
    {
        for (int r = 1; r <= 3; ++r)
            Add(host.Cell("T", "Total", r), "T.Qty[" + std::to_string(r) + "]*T.Price[" + std::to_string(r) + "]");
        Add(sub, "SUM(T.Total[1..3])");
        Add(tax, "Sub*Rate");
        Add(grand, "Sub+Tax");
    }

    // Clears the archive first, so the result is exactly one group, starting with the tag byte 71.
    std::string Saved()
    {
        host.archive.clear();
        EXPECT_TRUE(set.SaveSet(71));
        return host.archive;
    }

    // Loads a group as the document's reader does: its tag has been read.
    FORMULA_SET::LoadResult LoadInto(FORMULA_SET& target, const std::string& group)
    {
        host.archive = group;
        host.readPos = 1;
        return target.Load();
    }

    FakeFormulaHost host;
    // Built from host, so it has to stay declared after it: members are constructed in declaration
    // order and destroyed in reverse.
    FORMULA_SET set{host};
    uint16_t grand = 0, tax = 0, sub = 0, rate = 0, a = 0, b = 0, c = 0, d = 0, name = 0, label = 0;
};

TEST_F(FormulaSet, ArithmeticRangeTextAndDateFormulasCompute)
{
    host.SetNumber(d, 35300);
    Add(c, "A+B");
    Add(sub, "SUM(T.Qty[1..3])");
    Add(label, "UPPER(Name)&\" has \"&A");
    // Day 35300 is 23 August 1996, so this gives 1996 * 100 + 8.
    Add(tax, "YEAR(D)*100+MONTH(D)");
    EXPECT_TRUE(set.Calculate(0));
    EXPECT_DOUBLE_EQ(host.Number(c), 5);
    EXPECT_DOUBLE_EQ(host.Number(sub), 6);
    EXPECT_EQ(host.Get(label).text, "ANN has 2");
    EXPECT_DOUBLE_EQ(host.Number(tax), 199608);
    EXPECT_TRUE(host.Get(c).valueSet);
}

TEST_F(FormulaSet, ResultsTakeTheKindOfTheirField)
{
    // A field of kind 0 accepts a formula, but its result is kept as no value.
    const uint16_t none = host.AddField("Picture", 0);
    Add(label, "A*2");
    Add(c, "\" 12 \"");
    Add(d, "\"twelve\"");
    Add(none, "A");
    // Calculate succeeds although one result is an error: a faulty value belongs to its field and
    // does not make the calculation fail.
    ASSERT_TRUE(set.Calculate(0));
    EXPECT_EQ(host.Get(label).valueKind, CALCVALUE::kText);
    EXPECT_EQ(host.Get(label).text, "4");
    EXPECT_EQ(host.Get(c).valueKind, CALCVALUE::kNumber);
    EXPECT_DOUBLE_EQ(host.Number(c), 12);
    EXPECT_EQ(host.Get(d).valueKind, CALCVALUE::kError);
    EXPECT_EQ(host.Get(d).code, msg::NotANumber);
    EXPECT_FALSE(host.Get(d).valueSet);
    EXPECT_EQ(host.Get(none).valueKind, CALCVALUE::kNoValue);
}

TEST_F(FormulaSet, ACalculationTouchesOnlyTheDependantsInDependencyOrder)
{
    AddInvoice();
    // Reads nothing of the invoice, so it must be missing from the order checked after Qty
    // changes.
    Add(c, "B*2");
    ASSERT_TRUE(set.Calculate(0));
    EXPECT_DOUBLE_EQ(host.Number(grand), 90);
    host.setOrder.clear();

    const uint16_t qty2 = host.Cell("T", "Qty", 2);
    host.SetNumber(qty2, 4);
    ASSERT_TRUE(set.Calculate(qty2));
    // Only the second total reads this cell. It becomes 40, so Sub is 10 + 40 + 30 = 80, Tax 40
    // and Grand 120; the order is that of the dependencies, although Grand has the first field.
    const std::vector<uint16_t> expected{host.Cell("T", "Total", 2), sub, tax, grand};
    EXPECT_EQ(host.setOrder, expected);
    EXPECT_DOUBLE_EQ(host.Number(sub), 80);
    EXPECT_DOUBLE_EQ(host.Number(grand), 120);

    host.setOrder.clear();
    // Field 0 stands for no particular change: only formulas already out of date are computed, and
    // here none are left, so nothing is written.
    ASSERT_TRUE(set.Calculate(0));
    EXPECT_TRUE(host.setOrder.empty());

    // Marking without calculating, then calculating what is out of date.
    set.SetFieldDependantsOOD(rate);
    EXPECT_TRUE(set.IsOutOfDate(tax));
    EXPECT_TRUE(set.IsOutOfDate(grand));
    EXPECT_FALSE(set.IsOutOfDate(sub));
    ASSERT_TRUE(set.Calculate(0));
    EXPECT_EQ(host.setOrder, (std::vector<uint16_t>{tax, grand}));

    host.setOrder.clear();
    set.SetAllOutOfDate();
    ASSERT_TRUE(set.Calculate(0));
    // Three totals, Sub, Tax, Grand and the unrelated C make seven.
    EXPECT_EQ(host.setOrder.size(), 7u);
    EXPECT_EQ(host.setOrder.back(), grand);
}

TEST_F(FormulaSet, ReplacingAFormulaRecalculatesItsReaders)
{
    Add(c, "A+1");
    Add(d, "C*10");
    ASSERT_TRUE(set.Calculate(0));
    EXPECT_DOUBLE_EQ(host.Number(d), 30);
    // Replacing the formula marks both C and its reader D, without a call that names a changed
    // field. C goes from 3 to 4, so D goes from 30 to 40.
    Add(c, "B+1");
    host.setOrder.clear();
    ASSERT_TRUE(set.Calculate(0));
    EXPECT_EQ(host.setOrder, (std::vector<uint16_t>{c, d}));
    EXPECT_DOUBLE_EQ(host.Number(d), 40);
    EXPECT_TRUE(set.RemoveFormula(c));
    EXPECT_FALSE(set.HasFormula(c));
    // A formula of blanks only is accepted and removes the one the field had.
    EXPECT_TRUE(set.AddFormula(d, "  "));
    EXPECT_FALSE(set.HasFormula(d));
}

TEST_F(FormulaSet, CyclesAreReportedNotFollowed)
{
    // A and B read each other and D reads itself. C is in no circle but reads A, so it cannot be
    // computed and is reported with them. Tax is independent and still gets its value.
    Add(a, "B+1");
    Add(b, "A+1");
    Add(c, "A*2");
    Add(d, "D+1");
    Add(tax, "Rate*2");
    EXPECT_FALSE(set.Calculate(0));
    EXPECT_EQ(set.GetCycleFields(), (std::vector<uint16_t>{a, b, c, d}));
    for (uint16_t id : {a, b, c, d}) {
        EXPECT_EQ(host.Get(id).valueKind, CALCVALUE::kError);
        EXPECT_EQ(host.Get(id).code, msg::Circular);
    }
    EXPECT_DOUBLE_EQ(host.Number(tax), 1);
    // Changing a field in the circle reports it again.
    EXPECT_FALSE(set.Calculate(a));
    // Breaks the circle of A and B: A becomes 5 + 1 = 6 and C 12. D still reads itself, yet the
    // call succeeds because D is not out of date again, so a true result does not prove that no
    // circle is left.
    Add(b, "5");
    EXPECT_TRUE(set.Calculate(0));
    EXPECT_DOUBLE_EQ(host.Number(c), 12);
}

TEST_F(FormulaSet, FormulaTextsShowTheCurrentNames)
{
    // The text is rebuilt from the stored tokens, so spaces outside quotes are lost and function
    // names come back in capitals. Fields are held by id, which is why a rename shows without
    // adding the formula again.
    Add(c, " A + B * 2 ");
    Add(sub, "sum( T.Total[1..3] ) & \"say \"\"x\"\"\"");
    std::string text;
    ASSERT_TRUE(set.GetFormulaString(c, text));
    EXPECT_EQ(text, "A+B*2");
    host.RenameField(a, "Alpha");
    ASSERT_TRUE(set.GetFormulaString(c, text));
    EXPECT_EQ(text, "Alpha+B*2");
    ASSERT_TRUE(set.GetFormulaString(sub, text));
    EXPECT_EQ(text, "SUM(T.Total[1..3])&\"say \"\"x\"\"\"");
    EXPECT_FALSE(set.GetFormulaString(d, text));
    // A failed request also clears the text left over from the call before.
    EXPECT_TRUE(text.empty());
}

TEST_F(FormulaSet, ADeletedFieldGivesAnErrorValue)
{
    Add(c, "A+B");
    // The formula outlives the field it reads: C keeps its tokens, shows #REF in place of the name
    // and computes to an error.
    host.RemoveField(b);
    ASSERT_TRUE(set.Calculate(0));
    EXPECT_EQ(host.Get(c).valueKind, CALCVALUE::kError);
    EXPECT_EQ(host.Get(c).code, msg::DeletedReference);
    std::string text;
    ASSERT_TRUE(set.GetFormulaString(c, text));
    EXPECT_EQ(text, "A+#REF");
    Add(d, "A/0");
    ASSERT_TRUE(set.Calculate(0));
    EXPECT_EQ(host.Get(d).code, msg::DivideByZero);
}

struct BadFormula {
    const char* text;
    uint16_t id;
    size_t position;
};

TEST_F(FormulaSet, BadFormulasAreRefusedWithWhereAndWhy)
{
    // Positions count from 0. A fault found at the end of the text gives its length, as 4 for
    // "A+(B", and others give the start of the offending part: the bad range in "SUM(T.Qty[3..1])"
    // starts at 4. A wrong argument count is reported at the function's name.
    const BadFormula cases[] = {
        {"A+", msg::Unexpected, 2}, {"A B", msg::Unexpected, 2}, {"A+(B", msg::MissingParenthesis, 4},
        {"A+B)", msg::MissingParenthesis, 3}, {"()", msg::MissingParenthesis, 1}, {"Nope+1", msg::UnknownName, 0},
        {"A+T.Qty[9]", msg::UnknownName, 2}, {"FOO(1)", msg::UnknownFunction, 0}, {"\"abc", msg::UnclosedText, 0},
        {"A $ B", msg::BadCharacter, 2}, {"ABS(1,2)", msg::WrongArgumentCount, 0}, {"TODAY(1)", msg::WrongArgumentCount, 0},
        {"SUM(,1)", msg::Unexpected, 4}, {"SUM(1", msg::MissingParenthesis, 5},
        {"SUM(T.Qty[3..1])", msg::BadRange, 4}, {"SUM(T.Qty[1..])", msg::BadRange, 13}, {"T.Qty[x]", msg::BadRange, 6},
        {"A+T.Qty[1..3]", msg::RangeNotAllowed, 2}, {"ABS(T.Qty[1..3])", msg::RangeNotAllowed, 4},
        {"1e999", msg::BadNumber, 0},
    };
    // Gives the field a formula first, so that each refusal can be shown to leave it alone.
    Add(c, "A");
    for (const BadFormula& bad : cases) {
        FormulaError error;
        EXPECT_FALSE(set.AddFormula(c, bad.text, &error)) << bad.text;
        EXPECT_EQ(error.id, bad.id) << bad.text;
        EXPECT_EQ(error.position, bad.position) << bad.text;
        EXPECT_EQ(error.text, EngineStrings().Load(bad.id)) << bad.text;
        EXPECT_FALSE(error.text.empty()) << bad.text;
    }
    // The field keeps the formula it had.
    std::string text;
    ASSERT_TRUE(set.GetFormulaString(c, text));
    EXPECT_EQ(text, "A");
    FormulaError error;
    EXPECT_FALSE(set.AddFormula(999, "1", &error));
    EXPECT_EQ(error.id, msg::NoSuchField);
    // Id 0 is refused as a target too, just like an id the host does not know.
    EXPECT_FALSE(set.AddFormula(0, "1", &error));
}

TEST_F(FormulaSet, DeepNestingAndVeryLongFormulasAreRefused)
{
    // Parentheses, signs and calls each nest in their own way, so each has to count towards the
    // limit; otherwise input of this depth could exhaust the stack of a recursive parser.
    const std::string parens = std::string(100000, '(') + "1" + std::string(100000, ')');
    const std::string signs = std::string(100000, '-') + "1";
    const std::string calls = [] {
        std::string s;
        for (int i = 0; i < 100000; ++i)
            s += "ABS(";
        return s + "1" + std::string(100000, ')');
    }();
    for (const std::string* text : {&parens, &signs, &calls}) {
        FormulaError error;
        EXPECT_FALSE(set.AddFormula(c, *text, &error));
        EXPECT_EQ(error.id, msg::TooDeep);
    }
    // One level below the limit still has to be accepted.
    std::string within = std::string(kMaxNesting - 1, '(') + "A" + std::string(kMaxNesting - 1, ')');
    Add(c, within);

    // A long chain needs no nesting: it computes while it fits in a stored record.
    std::string chain = "1";
    for (int i = 1; i < 3000; ++i)
        chain += "+1";
    // Each number takes 9 bytes and each plus 2, so 3000 terms need 9 + 2999 * 11 = 32998 bytes.
    // With 10000 terms it is 109998, more than the 16-bit length of a leaf can state.
    Add(d, chain);
    ASSERT_TRUE(set.Calculate(0));
    EXPECT_DOUBLE_EQ(host.Number(d), 3000);
    for (int i = 0; i < 7000; ++i)
        chain += "+1";
    FormulaError error;
    EXPECT_FALSE(set.AddFormula(d, chain, &error));
    EXPECT_EQ(error.id, msg::TooLong);
}

// The bytes of stored sets, written out: the header leaf, formula leaves and token bytes.
std::string Header(int version = 1) { return Bytes({0x80, 6, 0, 'P', 'F', 'M', 'L', version, 0}); }
// The length counts the two id bytes as well as the tokens, so a leaf with a length below 2 cannot
// even name its field.
std::string FormulaLeaf(uint16_t id, const std::string& tokens)
{
    return Bytes({0x81}) + Le16(int(tokens.size() + 2)) + Le16(id) + tokens;
}
std::string FieldToken(uint16_t id) { return Bytes({3}) + Le16(id); }
// The last cell is written before the first, so the arguments are swapped on the way out.
std::string RangeToken(uint16_t first, uint16_t last) { return Bytes({4}) + Le16(last) + Le16(first); }
const std::string kOne = Bytes({1, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F});  // the number 1.0
const std::string kPlus = Bytes({5, 1});

TEST_F(FormulaSet, TheStoredSetIsOneGroupOfLeaves)
{
    Add(c, "A+1");
    // Tokens are stored in the order they are typed, operand, operator, operand, and not in
    // evaluation order. The byte 0xFF closes the group opened by tag 71.
    EXPECT_EQ(Saved(), Bytes({71}) + Header() + FormulaLeaf(c, FieldToken(a) + kPlus + kOne) + Bytes({0xFF}));
}

TEST_F(FormulaSet, TheStoredSetRoundTripsByteForByte)
{
    AddInvoice();
    Add(label, "IF(A>1,UPPER(Name),\"x\"\"y\")&Rate%");
    Add(d, "DATE(2000,1,31)-1.25<>-T.Qty[2]^2");
    // A leaf longer than one archive request can carry goes in pieces.
    std::string chain = "1";
    for (int i = 1; i < 5000; ++i)
        chain += "+1";
    // 5000 terms take 9 + 4999 * 11 = 54998 bytes: more than 0x8000, yet within a leaf's 16-bit
    // length.
    Add(c, chain);
    const std::string first = Saved();
    ASSERT_GT(first.size(), 0x8000u);
    ASSERT_EQ(first.front(), 71);
    ASSERT_EQ(uint8_t(first.back()), 0xFF);

    // The document's reader can pass over it.
    host.archive = first + "\x99";
    host.readPos = 1;
    host.SkipRecord(71);
    EXPECT_EQ(host.readPos, first.size());

    // A second set over the same host, so ids mean the same fields and both can be compared.
    FORMULA_SET loaded(host);
    ASSERT_EQ(LoadInto(loaded, first), FORMULA_SET::LoadResult::loaded);
    EXPECT_EQ(host.readPos, first.size());
    EXPECT_EQ(loaded.GetFormulaCount(), set.GetFormulaCount());
    for (uint16_t id : {grand, tax, sub, label, c, d}) {
        std::string x, y;
        ASSERT_TRUE(set.GetFormulaString(id, x));
        ASSERT_TRUE(loaded.GetFormulaString(id, y));
        EXPECT_EQ(x, y);
    }
    host.archive.clear();
    ASSERT_TRUE(loaded.SaveSet(71));
    EXPECT_EQ(host.archive, first);
    // Loaded formulas count as out of date, so field 0 is enough to compute them all.
    ASSERT_TRUE(loaded.Calculate(0));
    EXPECT_DOUBLE_EQ(host.Number(grand), 90);
    EXPECT_DOUBLE_EQ(host.Number(c), 5000);
}

TEST_F(FormulaSet, AGroupOfAnotherLibraryIsLeftAsRead)
{
    // A tag from 0x80 up starts a leaf with a 16-bit length; a lower one opens a group that runs
    // to its 0xFF. The first case nests such a group, so its inner 0xFF must not be taken for the
    // end. The others are a header of version 2, a header without a version, and a group with
    // nothing in it.
    const std::string foreign[] = {
        Bytes({0x82, 3, 0, 'x', 'y', 'z', 0x05, 0x90, 1, 0, 7, 0xFF, 0xFF}),
        Header(2) + FormulaLeaf(c, kOne) + Bytes({0xFF}),
        Bytes({0x80, 4, 0, 'P', 'F', 'M', 'L', 0xFF}),
        Bytes({0xFF}),
    };
    Add(c, "A");
    for (const std::string& group : foreign) {
        // The byte 0xAA lies behind the group and must stay unread. The set's earlier formula is
        // dropped even though nothing was loaded.
        EXPECT_EQ(LoadInto(set, Bytes({71}) + group + "\xAA"), FORMULA_SET::LoadResult::notMine);
        EXPECT_EQ(set.GetForeignGroup(), group);
        EXPECT_EQ(host.readPos, 1 + group.size());
        EXPECT_EQ(set.GetFormulaCount(), 0u);
    }
}

TEST_F(FormulaSet, HostileStoredSetsAreRefused)
{
    struct Hostile {
        std::string group;
        bool whole;  // the group's records are complete, so its bytes are kept
    };
    // Every level is closed properly, but 40 levels are more than the reader follows, so this
    // counts as damaged and its bytes are not kept.
    const std::string nested = std::string(40, '\x05') + std::string(40, '\xFF');
    // The first four break the record structure, so no end of the group is established. The rest
    // have complete records with bad content: a leaf too short for an id, a text shorter than its
    // stated length, unknown tokens, functions and operators, a missing operand, a number that is
    // NaN, id 0, two formulas for one field, and a number cut off after one byte.
    const Hostile cases[] = {
        {Header(), false},
        {Header() + Bytes({0x81, 200, 0, 1, 2, 3}), false},
        {Header() + Bytes({0x81}), false},
        {Header() + nested + Bytes({0xFF}), false},
        {Header() + Bytes({0x81, 1, 0, 5, 0xFF}), true},
        {Header() + FormulaLeaf(c, Bytes({2, 50, 0, 'a', 'b'})) + Bytes({0xFF}), true},
        {Header() + FormulaLeaf(c, Bytes({77})) + Bytes({0xFF}), true},
        {Header() + FormulaLeaf(c, Bytes({6, 4, 0, 'N', 'O', 'P', 'E', 7, 8})) + Bytes({0xFF}), true},
        {Header() + FormulaLeaf(c, kOne + kPlus) + Bytes({0xFF}), true},
        {Header() + FormulaLeaf(c, Bytes({5, 99})) + Bytes({0xFF}), true},
        {Header() + FormulaLeaf(c, Bytes({1, 0, 0, 0, 0, 0, 0, 0xF8, 0x7F})) + Bytes({0xFF}), true},
        {Header() + FormulaLeaf(0, kOne) + Bytes({0xFF}), true},
        {Header() + FormulaLeaf(c, kOne) + FormulaLeaf(c, kOne) + Bytes({0xFF}), true},
        {Header() + FormulaLeaf(c, Bytes({3, 0, 0})) + Bytes({0xFF}), true},
        {Header() + FormulaLeaf(c, Bytes({6, 3, 0, 'S', 'U', 'M', 7, 1, 0})) + Bytes({0xFF}), true},
    };
    for (const Hostile& h : cases) {
        // Put back for each case, so that a count of 0 shows the load itself emptied the set.
        Add(c, "A");
        EXPECT_EQ(LoadInto(set, Bytes({71}) + h.group), FORMULA_SET::LoadResult::damaged);
        EXPECT_EQ(set.GetFormulaCount(), 0u);
        EXPECT_EQ(set.GetForeignGroup(), h.whole ? h.group : std::string());
        EXPECT_TRUE(set.Calculate(0));
    }
}

TEST_F(FormulaSet, ARangeTheHostRefusesGivesAnErrorValue)
{
    // Across columns: a stored set can hold what no typed formula can.
    const std::string sum = Bytes({6, 3, 0, 'S', 'U', 'M', 7}) +
                            RangeToken(host.Cell("T", "Qty", 1), host.Cell("T", "Price", 3)) + Bytes({8});
    const std::string upwards = Bytes({6, 3, 0, 'S', 'U', 'M', 7}) +
                                RangeToken(host.Cell("T", "Qty", 3), host.Cell("T", "Qty", 1)) + Bytes({8});
    const std::string group = Header() + FormulaLeaf(c, sum) + FormulaLeaf(d, upwards) + Bytes({0xFF});
    // Loading accepts both ranges, because their tokens are well formed; it is the calculation
    // that finds they are not one column read downwards.
    ASSERT_EQ(LoadInto(set, Bytes({71}) + group), FORMULA_SET::LoadResult::loaded);
    ASSERT_TRUE(set.Calculate(0));
    EXPECT_EQ(host.Get(c).code, msg::BadRange);
    EXPECT_EQ(host.Get(d).code, msg::BadRange);
}

TEST_F(FormulaSet, TheCellsOfAllRangesTogetherAreBounded)
{
    host.AddTable("Big", {"N"}, 1000);
    for (int r = 1; r <= 1000; ++r)
        host.SetNumber(host.Cell("Big", "N", r), 1);
    // Each SUM over 250 ranges of 1000 cells: four fit in the bound, the fifth does not.
    std::string sum = "SUM(Big.N[1..1000]";
    for (int i = 1; i < 250; ++i)
        sum += ",Big.N[1..1000]";
    sum += ")";
    // Four sums of 250 * 1000 cells reach 1000000, which is still allowed. D alone would need only
    // 250000, so its error shows that the count runs on from one formula to the next within a
    // calculation.
    Add(c, sum + "+" + sum + "+" + sum + "+" + sum);
    Add(d, sum);
    ASSERT_TRUE(set.Calculate(0));
    EXPECT_DOUBLE_EQ(host.Number(c), 1000000);
    EXPECT_EQ(host.Get(d).valueKind, CALCVALUE::kError);
    EXPECT_EQ(host.Get(d).code, msg::BadRange);
}

TEST_F(FormulaSet, TheFunctionListHasNamesIndicesAndParameterCounts)
{
    const short count = FORMULA_SET::GetNumFunctions();
    ASSERT_GE(count, 26);
    // Indices start at 1, which leaves 0 free as the answer for an unknown name.
    EXPECT_STREQ(FORMULA_SET::GetFunction(1), "ABS(");
    EXPECT_EQ(FORMULA_SET::GetFunction(0), nullptr);
    EXPECT_EQ(FORMULA_SET::GetFunction(short(count + 1)), nullptr);
    const short sum = FORMULA_SET::GetIndex("SUM(");
    ASSERT_GT(sum, 0);
    EXPECT_STREQ(FORMULA_SET::GetFunction(sum), "SUM(");
    // A lookup ignores case and works with or without the parenthesis that listed names end in.
    EXPECT_EQ(FORMULA_SET::GetIndex("sum"), sum);
    EXPECT_EQ(FORMULA_SET::GetIndex("NOPE("), 0);
    EXPECT_EQ(FORMULA_SET::GetParameters(sum), 1);
    EXPECT_EQ(FORMULA_SET::GetParameters(FORMULA_SET::GetIndex("TODAY(")), 0);
    EXPECT_EQ(FORMULA_SET::GetParameters(FORMULA_SET::GetIndex("MID(")), 3);
    // Going from index to name and back must give the same index, which also rules out two entries
    // sharing a name.
    for (short i = 1; i <= count; ++i) {
        const std::string listed = FORMULA_SET::GetFunction(i);
        EXPECT_EQ(listed.back(), '(');
        EXPECT_EQ(FORMULA_SET::GetIndex(listed), i);
    }
}

}  // namespace
