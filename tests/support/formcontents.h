// What tests read back from written forms and files: every text of a form (group members
// included), the size of the image its "Logo" picture shows, what an image stores of its
// data, and files' bytes both ways.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

class FDOCUMENT;
class IMAGE;

// The texts of the text objects and the default texts of the fields, in list order; a table
// gives its column headers', its row headers' and its cells' (column by column) in its place.
std::vector<std::string> DeepTexts(FDOCUMENT& doc);
// 0 when the form has no "Logo" picture or it shows no image.
uint32_t LogoImageSize(FDOCUMENT& doc);

// The bytes IMAGE::SaveData writes.
std::vector<uint8_t> SavedData(IMAGE& image);

std::string FileBytes(const std::filesystem::path& path);
// A file of exactly these bytes, written anew.
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);
void WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
// Every regular file below root with its bytes.
std::map<std::string, std::string> TreeBytes(const std::filesystem::path& root);
