// What tests read back from written forms and files: every text of a form (group members
// included), the size of the image its "Logo" picture shows, and files' bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

class FDOCUMENT;

std::vector<std::string> DeepTexts(FDOCUMENT& doc);
// 0 when the form has no "Logo" picture or it shows no image.
uint32_t LogoImageSize(FDOCUMENT& doc);

std::string FileBytes(const std::filesystem::path& path);
// Every regular file below root with its bytes.
std::map<std::string, std::string> TreeBytes(const std::filesystem::path& root);
