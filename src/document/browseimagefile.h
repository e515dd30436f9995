// The Open dialog for a picture file, for the wizard's logo Browse button and the image
// fields' import: it starts in "PICTURES" beside the program, and later in the folder of
// the last file chosen during the run.
#pragma once

#include <string>

// On OK: the chosen file's full path and its extension (without the dot), and true. On
// Cancel false, both texts unchanged.
bool BrowseImageFile(std::string* path, std::string* extension);

// The folder the next dialog starts in; empty until the first dialog.
const std::string& ImageBrowseFolder();
// Forgets the remembered folder, as at program start (tests).
void ResetImageBrowseFolder();
