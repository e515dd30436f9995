// Identifier checks for the names users give to stored phrases: a name must begin with a letter
// and hold only letters, digits and underscores (letters and digits as the Windows-1252 code
// page classes them, accented letters included). The phrase dialog calls these when a name is
// confirmed; with message set, a failed check tells the user why.
#pragma once

#include <string>

namespace ids {
constexpr unsigned IdentifierChars = 117;  // a name holds a character other than a letter, digit or '_'
constexpr unsigned IdentifierStart = 118;  // a name does not begin with a letter
}  // namespace ids

// True when the first character is a letter; an empty name fails.
bool IsValidIdentifierStart(const std::string& name, bool message);
// True when the name begins with a letter and every character is a letter, a digit or '_'.
// Only one message is shown, whichever check fails first.
bool IsValidIdentifier(const std::string& name, bool message);
// A valid name gets an upper-case first letter and lower-case later ones, in place; only the
// letters a to z and A to Z change case. An invalid name stays as it is and the answer is false.
bool NormalizeIdentifier(std::string& name);
