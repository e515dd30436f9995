/*
 * Holds the functions that formulas can call, in a table that the parser searches by name and the
 * evaluator reaches by index. The parser checks the number of arguments against the table before
 * it emits a call, so the functions test the size of args only for optional ones. Strict wraps
 * every function but IF and TODAY and answers an error among the arguments before the function
 * runs. The aggregates share one walk over values and range cells, ForEachValue, which reads the
 * cells from the host.
 */
#include "platform/formula/formulafunctions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "platform/codepage/cp1252.h"
#include "platform/formula/dayserial.h"
#include "platform/formula/formulaeval.h"
#include "platform/formula/formulahost.h"
#include "platform/formula/formulamessages.h"

namespace formula {

namespace {

using Args = std::span<const Value>;

// Sees only the arguments themselves; an error in a cell of a range comes to light when
// ForEachValue reads that cell.
const Value* FirstError(Args args)
{
    for (const Value& a : args)
        if (a.IsError())
            return &a;
    return nullptr;
}

// Each value of the arguments, ranges cell by cell: numbers go to onNumber as they are, other
// values to onOther. Stops at and answers the first error.
template <typename N, typename O>
Value ForEachValue(Args args, FormulaHost& host, N&& onNumber, O&& onOther)
{
    for (const Value& a : args) {
        if (a.kind != Value::kRange) {
            if (a.IsError())
                return a;
            if (a.kind == Value::kNumber)
                onNumber(a.number);
            else
                onOther(a);
            continue;
        }
        CALCVALUE raw;
        Value failure;
        // Handles one cell and answers false to stop the walk, with the error left in failure.
        const auto visit = [&](uint16_t cell) {
            raw = CALCVALUE::NoValue();
            host.GetFieldValue(cell, raw);
            // A finite number is passed on without making a Value; an infinite one or a NaN goes
            // through Value::From like the other kinds.
            if (raw.kind == CALCVALUE::kNumber && std::isfinite(raw.number)) {
                onNumber(raw.number);
                return true;
            }
            // Also holds cells that are not errors; it is returned only when visit has answered
            // false.
            failure = Value::From(raw);
            if (failure.IsError())
                return false;
            onOther(failure);
            return true;
        };
        // Cells read beforehand need no validity check here, because Evaluate pushes an error in
        // place of a range marked invalid.
        if (a.cells) {
            for (uint16_t cell : *a.cells)
                if (!visit(cell))
                    return failure;
            continue;
        }
        if (!host.IsValidRange(a.range))
            return Value::Error(msg::BadRange);
        // The host walks only cells that exist; one that has gone reads as no value.
        uint16_t cell = host.GetRangeStartId(a.range);
        // Id 0 ends the walk. A range of exactly kMaxRangeCells cells passes and one more cell is
        // refused, which also ends a chain of cells that runs in a circle.
        for (int n = 0; cell != 0; ++n) {
            if (n == kMaxRangeCells)
                return Value::Error(msg::BadRange);
            if (!visit(cell))
                return failure;
            cell = host.GetNextRangeCellId(a.range, cell);
        }
    }
    // Tells the caller only that no error was met; the outcome is in what the callbacks have
    // gathered.
    return Value::NoValue();
}

// Aggregates: no value is passed over; texts must read as numbers.
template <typename F>
Value Aggregate(Args args, FormulaHost& host, int& count, F&& f)
{
    // The callbacks cannot stop the walk, so the first text that does not read as a number is kept
    // here while the walk goes on.
    Value failure;
    const Value r = ForEachValue(
        args, host,
        [&](double v) {
            // Raised before f runs, because Min and Max know the first value by a count of 1.
            ++count;
            f(v);
        },
        [&](const Value& v) {
            if (v.kind == Value::kNoValue || failure.IsError())
                return;
            const Value n = AsNumber(v);
            if (n.IsError()) {
                failure = n;
                return;
            }
            ++count;
            f(n.number);
        });
    // An error value outranks a text that is not a number, even when the text came first.
    return r.IsError() ? r : failure;
}

Value Sum(Args args, FormulaHost& host)
{
    double sum = 0;
    int count = 0;
    const Value e = Aggregate(args, host, count, [&](double v) { sum += v; });
    return e.IsError() ? e : FiniteNumber(sum);
}

Value Avg(Args args, FormulaHost& host)
{
    double sum = 0;
    int count = 0;
    const Value e = Aggregate(args, host, count, [&](double v) { sum += v; });
    if (e.IsError())
        return e;
    // Only values that were there are in count: cells with 4, no value and 8 give 12 / 2 = 6.
    return count == 0 ? Value::Error(msg::DivideByZero) : FiniteNumber(sum / count);
}

Value Min(Args args, FormulaHost& host)
{
    double m = 0;
    int count = 0;
    // The first value replaces the starting 0; otherwise the minimum of 3 and 5 would be 0.
    const Value e = Aggregate(args, host, count, [&](double v) { m = count == 1 ? v : std::min(m, v); });
    return e.IsError() ? e : Value::Number(m);
}

Value Max(Args args, FormulaHost& host)
{
    double m = 0;
    int count = 0;
    const Value e = Aggregate(args, host, count, [&](double v) { m = count == 1 ? v : std::max(m, v); });
    return e.IsError() ? e : Value::Number(m);
}

// Counts the values that are there, texts and numbers alike.
Value Count(Args args, FormulaHost& host)
{
    int count = 0;
    // Does not go through Aggregate, where a text such as "abc" would be an error; here it counts
    // as one value.
    const Value e = ForEachValue(
        args, host, [&](double) { ++count; }, [&](const Value& v) { count += v.kind != Value::kNoValue; });
    return e.IsError() ? e : Value::Number(count);
}

Value Abs(Args args, FormulaHost&)
{
    const Value n = AsNumber(args[0]);
    return n.IsError() ? n : Value::Number(std::fabs(n.number));
}

Value Int(Args args, FormulaHost&)
{
    const Value n = AsNumber(args[0]);
    // Rounds towards minus infinity, so -2.5 gives -3.
    return n.IsError() ? n : Value::Number(std::floor(n.number));
}

Value Mod(Args args, FormulaHost&)
{
    const Value a = AsNumber(args[0]);
    const Value b = AsNumber(args[1]);
    if (a.IsError() || b.IsError())
        return a.IsError() ? a : b;
    if (b.number == 0)
        return Value::Error(msg::DivideByZero);
    // The result takes the divisor's sign. fmod is exact where a - b*floor(a/b) loses the
    // remainder of large or tiny quotients.
    double r = std::fmod(a.number, b.number);
    // For MOD(-7, 3) fmod gives -1; its sign differs from the divisor's, so 3 is added and the
    // result is 2.
    if (r != 0 && (r < 0) != (b.number < 0))
        r += b.number;
    // A tiny remainder can vanish in that addition: -1e-20 + 3 is 3 in a double, but a remainder
    // must stay below the divisor in size, so it becomes 0.
    if (r == b.number)
        r = 0;
    return FiniteNumber(r);
}

// Rounds the decimal digits the number prints with, so that 1.005 rounds to 1.01; an exact half
// goes away from zero.
Value Round(Args args, FormulaHost&)
{
    const Value n = AsNumber(args[0]);
    const Value p = args.size() > 1 ? AsNumber(args[1]) : Value::Number(0);
    if (n.IsError() || p.IsError())
        return n.IsError() ? n : p;
    // A fraction in the places is dropped: 2.9 means 2.
    const double places = std::trunc(p.number);
    if (places < -15 || places > 15)
        return Value::Error(msg::BadArgument);
    const int d = int(places);
    // Room enough for any finite double in this form: the largest has 309 digits before the point,
    // and the smallest print in fewer than 400 characters.
    std::array<char, 400> buffer;
    const auto printed = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(n.number),
                                       std::chars_format::fixed);
    if (printed.ec != std::errc())
        return n;
    std::string digits(1, '0');  // room for a carry
    digits.append(buffer.data(), printed.ptr);
    size_t point = digits.find('.');
    if (point == std::string::npos) {
        point = digits.size();
        digits += '.';
    }
    // Index of the last digit kept; the one after it decides.
    const long keep = long(point) + (d > 0 ? d : d - 1);
    // For 1.005 and 2 places, digits is "01.005", point is 2, keep is 4 and decide is 5, where the
    // 5 rounds up to 1.01. With 0 places the index after keep is the point itself, so decide steps
    // over it.
    const long decide = d > 0 ? keep + 1 : keep + 1 + (keep + 1 == long(point) ? 1 : 0);
    std::string out = digits;
    // The place to round to lies left of the added zero, so the number is less than half a unit of
    // it. ROUND(5, -2) has keep at -1 and gives 0, while ROUND(50, -2) has keep at 0 and gives
    // 100.
    if (keep < 0)
        return Value::Number(0);
    const auto digitAt = [&](long i) -> int {
        // Places beyond the printed digits count as 0, so ROUND(2.5, 4) stays 2.5.
        if (i < 0 || i >= long(out.size()) || out[size_t(i)] == '.')
            return 0;
        return out[size_t(i)] - '0';
    };
    // Has to be read before the next loop overwrites the deciding digit with 0.
    const bool up = digitAt(decide) >= 5;
    for (long i = keep + 1; i < long(out.size()); ++i)
        if (out[size_t(i)] != '.')
            out[size_t(i)] = '0';
    if (up) {
        // Carries leftwards over nines and the point: 9.99 to 1 place goes from "09.99" to
        // "10.00", the added zero taking the last carry.
        for (long i = keep; i >= 0; --i) {
            if (out[size_t(i)] == '.')
                continue;
            if (out[size_t(i)] == '9') {
                out[size_t(i)] = '0';
                continue;
            }
            ++out[size_t(i)];
            break;
        }
    }
    double v = 0;
    std::from_chars(out.data(), out.data() + out.size(), v, std::chars_format::fixed);
    // The digits were printed without the sign, which is put back here; that is why -2.5 rounds to
    // -3, away from zero.
    return FiniteNumber(n.number < 0 ? -v : v);
}

// IF takes its branches as they are, errors included: only the chosen one counts.
Value If(Args args, FormulaHost&)
{
    const Value c = AsBool(args[0]);
    if (c.IsError())
        return c;
    // Both branches have been evaluated before this call; the one not chosen is merely dropped,
    // with its error if it has one.
    if (c.number != 0)
        return args[1];
    return args.size() > 2 ? args[2] : Value::Number(0);
}

Value Logic(Args args, bool all)
{
    for (const Value& a : args) {
        const Value b = AsBool(a);
        if (b.IsError())
            return b;
        // Stops at the first value that settles the result, a false one for AND and a true one for
        // OR; the arguments after it are not converted.
        if ((b.number != 0) != all)
            return Value::Number(all ? 0 : 1);
    }
    return Value::Number(all ? 1 : 0);
}

Value And(Args args, FormulaHost&) { return Logic(args, true); }
Value Or(Args args, FormulaHost&) { return Logic(args, false); }

Value Not(Args args, FormulaHost&)
{
    const Value b = AsBool(args[0]);
    return b.IsError() ? b : Value::Number(b.number != 0 ? 0 : 1);
}

// A count argument: a whole number from 0 up; false for anything else.
bool CountArg(const Value& v, size_t& out, Value& failure)
{
    const Value n = AsNumber(v);
    if (n.IsError()) {
        failure = n;
        return false;
    }
    // The upper limit keeps the cast below within range. The cast drops a fraction, so 2.7 counts
    // as 2.
    if (n.number < 0 || n.number > 1e9) {
        failure = Value::Error(msg::BadArgument);
        return false;
    }
    out = size_t(n.number);
    return true;
}

Value Len(Args args, FormulaHost&)
{
    const Value t = AsText(args[0]);
    // Texts are in a code page with one byte to a character, so bytes can be counted as
    // characters, here and in LEFT, RIGHT and MID.
    return t.IsError() ? t : Value::Number(double(t.text.size()));
}

Value Left(Args args, FormulaHost&)
{
    Value t = AsText(args[0]);
    size_t n = 1;
    Value failure;
    if (t.IsError())
        return t;
    if (args.size() > 1 && !CountArg(args[1], n, failure))
        return failure;
    // Without the minimum, resize would lengthen a shorter text with zero bytes.
    t.text.resize(std::min(n, t.text.size()));
    return t;
}

Value Right(Args args, FormulaHost&)
{
    Value t = AsText(args[0]);
    size_t n = 1;
    Value failure;
    if (t.IsError())
        return t;
    if (args.size() > 1 && !CountArg(args[1], n, failure))
        return failure;
    // The count is cut to the length first, because the unsigned subtraction below would wrap
    // around for a larger one.
    n = std::min(n, t.text.size());
    return Value::Text(t.text.substr(t.text.size() - n));
}

// MID(text, first character counted from 1, count).
Value Mid(Args args, FormulaHost&)
{
    const Value t = AsText(args[0]);
    size_t start = 0, n = 0;
    Value failure;
    if (t.IsError())
        return t;
    if (!CountArg(args[1], start, failure) || !CountArg(args[2], n, failure))
        return failure;
    if (start < 1)
        return Value::Error(msg::BadArgument);
    // Keeps substr from throwing on a start beyond the end. Within the text, MID("abcde", 3, 2)
    // takes two characters from offset 2, "cd".
    if (start > t.text.size())
        return Value::Text({});
    return Value::Text(t.text.substr(start - 1, n));
}

Value Upper(Args args, FormulaHost&)
{
    const Value t = AsText(args[0]);
    return t.IsError() ? t : Value::Text(cp1252::Upper(t.text));
}

Value Lower(Args args, FormulaHost&)
{
    const Value t = AsText(args[0]);
    return t.IsError() ? t : Value::Text(cp1252::Lower(t.text));
}

// Spaces at both ends go; runs of spaces inside become one.
Value Trim(Args args, FormulaHost&)
{
    const Value t = AsText(args[0]);
    if (t.IsError())
        return t;
    std::string out;
    for (char c : t.text) {
        // A space is kept only after some other character, so none leads and at most one is left
        // at the end for the step below.
        if (c == ' ' && (out.empty() || out.back() == ' '))
            continue;
        out += c;
    }
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return Value::Text(std::move(out));
}

Value Concat(Args args, FormulaHost&)
{
    std::string out;
    for (const Value& a : args) {
        const Value t = AsText(a);
        if (t.IsError())
            return t;
        out += t.text;
    }
    return Value::Text(std::move(out));
}

// Cuts off the time of day, should the host's serial carry one.
Value Today(Args, FormulaHost& host) { return Value::Number(std::floor(host.Today())); }

Value Date(Args args, FormulaHost&)
{
    int parts[3];
    for (size_t i = 0; i < 3; ++i) {
        const Value n = AsNumber(args[i]);
        if (n.IsError())
            return n;
        // Only keeps the cast to int within range; DateToSerial decides whether the date exists.
        if (n.number < -1e6 || n.number > 1e6)
            return Value::Error(msg::BadArgument);
        parts[i] = int(std::trunc(n.number));
    }
    double serial = 0;
    // A day past the end of its month is refused and not carried over: DATE(2023, 2, 29) is an
    // error, not 1 March.
    return DateToSerial(parts[0], parts[1], parts[2], serial) ? Value::Number(serial)
                                                              : Value::Error(msg::BadArgument);
}

Value DatePart(const Value& v, int which)
{
    const Value n = AsNumber(v);
    if (n.IsError())
        return n;
    int y = 0, m = 0, d = 0;
    // Serial 0 is refused, so the year, month or day of a field without a value is an error.
    if (!SerialToDate(n.number, y, m, d))
        return Value::Error(msg::BadArgument);
    return Value::Number(which == 0 ? y : which == 1 ? m : d);
}

Value Year(Args args, FormulaHost&) { return DatePart(args[0], 0); }
Value Month(Args args, FormulaHost&) { return DatePart(args[0], 1); }
Value Day(Args args, FormulaHost&) { return DatePart(args[0], 2); }

// Takes the function as a template argument, so that each instance is a plain function that fits
// FunctionInfo::call.
template <Value (*F)(Args, FormulaHost&)>
Value Strict(Args args, FormulaHost& host)
{
    // Comes before any shortcut in F: AND(0, error) is the error, although Logic would have
    // stopped at the 0.
    if (const Value* e = FirstError(args))
        return *e;
    return F(args, host);
}

// An entry's position plus 1 is the index that programs carry. IF must stay without Strict, which
// would answer the error of a branch not taken.
constexpr FunctionInfo kFunctions[] = {
    {"ABS(", 1, 1, false, Strict<Abs>},
    {"AND(", 1, -1, false, Strict<And>},
    {"AVG(", 1, -1, true, Strict<Avg>},
    {"CONCAT(", 1, -1, false, Strict<Concat>},
    {"COUNT(", 1, -1, true, Strict<Count>},
    {"DATE(", 3, 3, false, Strict<Date>},
    {"DAY(", 1, 1, false, Strict<Day>},
    {"IF(", 2, 3, false, If},
    {"INT(", 1, 1, false, Strict<Int>},
    {"LEFT(", 1, 2, false, Strict<Left>},
    {"LEN(", 1, 1, false, Strict<Len>},
    {"LOWER(", 1, 1, false, Strict<Lower>},
    {"MAX(", 1, -1, true, Strict<Max>},
    {"MID(", 3, 3, false, Strict<Mid>},
    {"MIN(", 1, -1, true, Strict<Min>},
    {"MOD(", 2, 2, false, Strict<Mod>},
    {"MONTH(", 1, 1, false, Strict<Month>},
    {"NOT(", 1, 1, false, Strict<Not>},
    {"OR(", 1, -1, false, Strict<Or>},
    {"RIGHT(", 1, 2, false, Strict<Right>},
    {"ROUND(", 1, 2, false, Strict<Round>},
    {"SUM(", 1, -1, true, Strict<Sum>},
    {"TODAY(", 0, 0, false, Today},
    {"TRIM(", 1, 1, false, Strict<Trim>},
    {"UPPER(", 1, 1, false, Strict<Upper>},
    {"YEAR(", 1, 1, false, Strict<Year>},
};

}  // namespace

int FunctionCount() { return int(std::size(kFunctions)); }

const FunctionInfo* FunctionAt(int index)
{
    // Index 0, FindFunction's answer for an unknown name, gives null here, and the parser tests
    // for that.
    return index >= 1 && index <= FunctionCount() ? &kFunctions[index - 1] : nullptr;
}

int FindFunction(std::string_view name)
{
    if (!name.empty() && name.back() == '(')
        name.remove_suffix(1);
    for (int i = 0; i < FunctionCount(); ++i) {
        std::string_view listed = kFunctions[i].name;
        // The listed name loses its parenthesis as the given one did, so that "sum" and "SUM("
        // both match.
        listed.remove_suffix(1);
        if (cp1252::EqualsNoCase(listed, name))
            return i + 1;
    }
    return 0;
}

}  // namespace formula
