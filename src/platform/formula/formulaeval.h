// Runs a formula's program over a value stack, reading fields and ranges through the host.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/formula/formulaparser.h"
#include "platform/formula/formulavalue.h"

namespace formula {

class FormulaHost;

// A range holds at most this many cells; a host that never ends one cannot hang a calculation.
constexpr int kMaxRangeCells = 65536;

// The cells of a program's ranges, in the order of its PushRange instructions; a range the host
// refused when they were read has none.
struct RangeCells {
    bool valid = false;
    std::vector<uint16_t> cells;
};

// The stack is the caller's, so that its room is kept from one formula to the next. Without
// range cells, ranges are walked through the host.
Value Evaluate(const Program& program, FormulaHost& host, std::vector<Value>& stack,
               const std::vector<RangeCells>* ranges = nullptr);

}  // namespace formula
