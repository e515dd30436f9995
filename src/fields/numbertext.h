// The small text helpers of numbers that the number and text types share: the plain decimal
// text a number is edited as, the "%g" text of limits and defaults, the reading of typed
// digits, the thousands separator and the currency signs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Fixed notation of a finite value with that many decimals, rounded as the C runtime's _fcvt
// rounds: to the nearest, and a value exactly halfway away from zero (to_chars alone takes it
// to the even digit). The text lives in buf, which grows as it needs.
std::string_view FixedRounded(double value, int decimals, std::vector<char>& buf);

// With percent, "%" follows. A value that rounds to zero at ten decimals is "0".
void FormatNumberText(std::string& out, double value, bool percent);

// The text printf's "%g" gives in the C locale: six significant digits, trailing zeros
// dropped, an exponent for very large and very small values.
std::string FormatShortNumber(double value);

// Reads the number at the start of the text as the C library's atof does: an optional sign,
// digits with an optional point and exponent; whatever follows is ignored. A text without a
// number, or one beyond the range of a double, reads as 0 and answers false.
bool ReadLeadingNumber(std::string_view text, double& out);

// The thousands separator of typed and shown numbers.
constexpr char kThousandsSeparator = ',';
// Removes every separator, unless the text has 118 characters or more: it stays as it is.
void StripThousands(std::string& text);
// "$" and the pound sign.
bool IsCurrencySign(char c);
