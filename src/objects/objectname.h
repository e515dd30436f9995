// The check and the written form of a name the user gives a field or a table.
#pragma once

#include <string>

class FORMOBJ;

// The object's name check (its message shown and false on failure); then the name without
// trailing blanks, its first letter upper case and the others lower.
bool CheckAndNormalizeName(FORMOBJ& object, std::string& name);
