// The plain decimal text of a number, as a number is edited and as text fields take one:
// at most ten decimals, trailing zeros dropped.
#pragma once

#include <string>

// With percent, "%" follows. A value that rounds to zero at ten decimals is "0".
void FormatNumberText(std::string& out, double value, bool percent);
