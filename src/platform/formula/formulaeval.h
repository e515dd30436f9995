// Runs a formula's program over a value stack, reading fields and ranges through the host.
#pragma once

#include <vector>

#include "platform/formula/formulaparser.h"
#include "platform/formula/formulavalue.h"

namespace formula {

class FormulaHost;

// The stack is the caller's, so that its room is kept from one formula to the next.
Value Evaluate(const Program& program, FormulaHost& host, std::vector<Value>& stack);

}  // namespace formula
