/*
 * Carries values between the host's CALCVALUE record and the evaluator's Value, and turns operands
 * into the number, text or condition an operator needs. Failures travel as values: a conversion
 * that cannot be done yields an error value, and an error operand comes back unchanged, so the
 * first reason survives. AsBool builds on AsNumber, which leaves the reading of texts to
 * ParseNumber.
 */
#include "platform/formula/formulavalue.h"

#include <charconv>
#include <cmath>

#include "platform/formula/formulamessages.h"

namespace formula {

Value Value::From(const CALCVALUE& v)
{
    switch (v.kind) {
    case CALCVALUE::kNumber: return std::isfinite(v.number) ? Number(v.number) : Error(msg::Overflow);
    case CALCVALUE::kText: return Text(v.text ? std::string(v.text) : std::string());
    case CALCVALUE::kError: return Error(v.code);
    default: return NoValue();
    }
}

// The text record borrows this value's characters, so the value must outlive it unchanged. A range
// has no record form and becomes an error.
CALCVALUE Value::ToCalcValue() const
{
    switch (kind) {
    case kNumber: return CALCVALUE::Number(number);
    case kText: return CALCVALUE::Text(text.c_str());
    case kError: return CALCVALUE::Error(code);
    case kRange: return CALCVALUE::Error(msg::RangeNotAllowed);
    default: return CALCVALUE::NoValue(code);
    }
}

Value FiniteNumber(double v) { return std::isfinite(v) ? Value::Number(v) : Value::Error(msg::Overflow); }

std::string NumberText(double v)
{
    if (v == 0)
        v = 0;  // no "-0"
    // The shortest form of a double takes at most 24 characters, so the buffer cannot run out and
    // the result's error code needs no test.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

bool ParseNumber(std::string_view text, double& out)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    // from_chars takes a minus sign but no plus.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    const char* end = text.data() + text.size();
    double v = 0;
    const auto result = std::from_chars(text.data(), end, v, std::chars_format::general);
    // The end test refuses "12abc", and the finite test refuses "inf" and "nan", which from_chars
    // accepts. On failure out is left as it was.
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

Value AsNumber(const Value& v)
{
    switch (v.kind) {
    case Value::kNumber:
    case Value::kError: return v;
    case Value::kNoValue: return Value::Number(0);
    case Value::kText: {
        // Blank text counts as 0 here, though ParseNumber refuses it.
        if (v.text.find_first_not_of(" \t") == std::string::npos)
            return Value::Number(0);
        double n = 0;
        return ParseNumber(v.text, n) ? Value::Number(n) : Value::Error(msg::NotANumber);
    }
    default: return Value::Error(msg::RangeNotAllowed);
    }
}

Value AsText(const Value& v)
{
    switch (v.kind) {
    case Value::kText:
    case Value::kError: return v;
    case Value::kNoValue: return Value::Text({});
    case Value::kNumber: return Value::Text(NumberText(v.number));
    default: return Value::Error(msg::RangeNotAllowed);
    }
}

Value AsBool(const Value& v)
{
    const Value n = AsNumber(v);
    // An error's number is 0, so without this test it would pass for false.
    if (n.IsError())
        return n;
    return Value::Number(n.number != 0 ? 1 : 0);
}

}  // namespace formula
