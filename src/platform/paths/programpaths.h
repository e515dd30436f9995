// Where the program lives, for the files that stand beside the executable (the forms library,
// databases, pictures). Paths are Windows-1252 texts like every engine text, with '/' separators.
#pragma once

#include <string>

namespace paths {

// The directory of the running executable, without a trailing slash.
std::string ProgramDirectory();
// The full path of the running executable (in the overriding directory when one is set).
std::string ProgramFilePath();

// Makes ProgramDirectory answer the given directory (tests); an empty text undoes it.
void SetProgramDirectory(std::string directory);

}  // namespace paths
