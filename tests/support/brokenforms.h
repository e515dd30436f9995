// Library files named like forms that are not forms, or not whole ones: a zero-byte file, a
// text file, a form whose "Contents" stream is cut in half, and a directory.
#pragma once

#include <string>

enum class BrokenForm { ZeroBytes, Text, ContentsCutInHalf, Directory };

inline constexpr BrokenForm kBrokenForms[] = {BrokenForm::ZeroBytes, BrokenForm::Text,
                                              BrokenForm::ContentsCutInHalf, BrokenForm::Directory};

const char* Describe(BrokenForm kind);
// Puts the broken kind at path. ContentsCutInHalf cuts the form that the caller wrote there;
// the other kinds replace whatever is there.
void BreakForm(BrokenForm kind, const std::string& path);
