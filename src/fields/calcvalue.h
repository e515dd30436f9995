// The typed value exchanged with the formula binding and the button actions: the formula
// library's own.
#pragma once

#include "platform/formula/calcvalue.h"

using CALCVALUE = formula::CALCVALUE;
