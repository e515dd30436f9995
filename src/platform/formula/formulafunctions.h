// The functions formulas can call: arithmetic (ABS, INT, MOD, ROUND), aggregates over values
// and cell ranges (SUM, AVG, MIN, MAX, COUNT), logic (IF, AND, OR, NOT), text (LEN, LEFT,
// RIGHT, MID, UPPER, LOWER, TRIM, CONCAT) and day serials (TODAY, DATE, YEAR, MONTH, DAY).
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
