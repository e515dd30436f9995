// Where the engine keeps the files it writes for the user across forms (the phrase file, the
// spelling word lists): one folder, made when it is missing. Windows-1252 text with '/'
// separators, like every engine path.
#pragma once

#include <string>

namespace paths {

// $PELMO_DATA_DIR when set; else the program's directory when it can be written; else
// $XDG_DATA_HOME/pelmo (~/.local/share/pelmo without it). Made, with its parents, when missing;
// a folder that cannot be made is still answered, so that opening a file in it fails and says so.
std::string DataDirectory();

}  // namespace paths
