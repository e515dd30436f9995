// The Windows profile (WIN.INI with sections such as [Intl], [windows], [WinFax]) as an INI file:
// $PELMO_PROFILE when set, else $XDG_CONFIG_HOME/pelmo/win.ini (~/.config when unset). Read by the
// engine's number, date and drag code, written by its settings. Section and key names compare
// without regard to case; names and values are Windows-1252 here and UTF-8 in the file.
#pragma once

#include <string>

namespace profile {

// The file's path as the file system spells it.
std::string ProfilePath();

// The value trimmed of surrounding blanks and of one pair of enclosing double quotes; the default
// when the file, the section or the key is missing.
std::string GetProfileString(const std::string& section, const std::string& key, const std::string& defaultValue);

// As Windows reads a number: the default when the key is missing or its value empty, otherwise
// the value's leading decimal number with an optional sign (wrapping at 32 bits), 0 when none.
int GetProfileInt(const std::string& section, const std::string& key, int defaultValue);

// Sets a key, adding the section or the key as needed; the rest of the file stays as it was.
// The file is replaced through a temporary file in its directory, which is created when missing.
// false when a name is empty or cannot be written as one INI line, or when writing fails.
bool WriteProfileString(const std::string& section, const std::string& key, const std::string& value);

// Removes a key; true also when there was none.
bool DeleteProfileKey(const std::string& section, const std::string& key);

}  // namespace profile
