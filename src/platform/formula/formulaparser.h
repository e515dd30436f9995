// Turns a formula's tokens into a program for a value stack (operands first, then the
// operator or function), so that evaluation needs no recursion. Nesting is limited, so a
// hostile formula cannot exhaust the stack while it is parsed.
// Precedence, loosest first: comparisons (= <> < <= > >=, giving 1 or 0), & (joins texts),
// + and -, * and /, signs, ^, and % after a value (hundredths). Operators of one level group
// from the left. A cell range stands only as a whole argument of SUM, AVG, MIN, MAX or COUNT.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/formula/formulaerror.h"
#include "platform/formula/formulatoken.h"

namespace formula {

struct Instruction {
    enum Code : uint8_t { PushNumber, PushText, PushField, PushRange, Negate, Percent, Binary, Call };
    Code code = PushNumber;
    Op op = Op::Add;
    uint8_t argc = 0;
    uint16_t function = 0;  // index in the function list
    uint32_t ref = 0;       // field id, range, or index of a text
    double number = 0;
};

struct Program {
    std::vector<Instruction> code;
    std::vector<std::string> texts;
};

// Parentheses, function calls and signs nested deeper than this are refused.
constexpr int kMaxNesting = 100;

// False with the error's position (endPosition for a formula that ends too soon) and message id.
bool Parse(const std::vector<Token>& tokens, size_t endPosition, Program& program, FormulaError& error);

}  // namespace formula
