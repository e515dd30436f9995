// The functions formulas can call. Values of no value count as 0 or as empty text, and are
// passed over by the aggregates; an error among the values is the result (IF alone looks only
// at its condition and the branch it takes). Day serials: 2 is 1 January 1900.
//   ABS(x)  INT(x) rounds down  MOD(x, y) takes the sign of y  ROUND(x [, places]) rounds the
//     decimal digits, an exact half away from zero; places from -15 to 15
//   SUM, AVG, MIN, MAX, COUNT (values or cell ranges Table.Column[a..b], one or more); AVG of
//     nothing divides by zero, MIN and MAX of nothing are 0, COUNT counts what has a value
//   IF(condition, then [, else = 0])  AND(...)  OR(...)  NOT(x): true is any number but 0
//   LEN(t)  LEFT(t [, n = 1])  RIGHT(t [, n = 1])  MID(t, first from 1, n)  UPPER(t)  LOWER(t)
//     TRIM(t) drops spaces at both ends and runs of them inside  CONCAT(...) as the & operator
//   TODAY() the host's day  DATE(year, month, day) refuses days that do not exist and days after
//     31 December 2078  YEAR(d)  MONTH(d)  DAY(d)
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/formula/formulavalue.h"

namespace formula {

class FormulaHost;

struct FunctionInfo {
    const char* name;  // as listed, with its opening parenthesis: "SUM("
    int8_t minArgs;
    int8_t maxArgs;    // -1: any number
    bool takesRanges;
    Value (*call)(std::span<const Value> args, FormulaHost& host);
};

// Indices from 1, in alphabetical order.
int FunctionCount();
const FunctionInfo* FunctionAt(int index);
// Case-insensitive, with or without the opening parenthesis; 0 when no function has the name.
int FindFunction(std::string_view name);

}  // namespace formula
