// The Windows-1252 code page: every engine text is a std::string of these bytes. This module turns
// such texts into Unicode (UTF-8, QString) where they meet Qt, the file system or other libraries,
// and gives the character classes and case mapping that Windows uses for this code page, so that
// results never depend on the process locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class QString;

namespace cp1252 {

// The Unicode character of a byte. The five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) map to the C1 controls of the same value, as Windows converts them.
char32_t ToUnicode(uint8_t byte);

// The byte of a Unicode character; false when the code page has none.
bool FromUnicode(char32_t c, uint8_t& byte);

std::string ToUtf8(std::string_view text);
// Invalid UTF-8 (each maximal ill-formed part) and characters outside the code page become
// the replacement byte.
std::string FromUtf8(std::string_view utf8, char replacement = '?');

QString ToQString(std::string_view text);
std::string FromQString(const QString& text, char replacement = '?');

// Classes as IsCharAlpha, IsCharAlphaNumeric, IsCharUpper and IsCharLower answer them.
bool IsAlpha(uint8_t byte);
bool IsDigit(uint8_t byte);  // 0-9 and the superscripts 0xB2 0xB3 0xB9
bool IsAlphaNumeric(uint8_t byte);
bool IsUpper(uint8_t byte);
bool IsLower(uint8_t byte);

// Case mapping as CharUpper and CharLower do it: a letter whose other case is not in the code
// page (0xDF, 0xB5, 0x83) stays as it is.
uint8_t ToUpper(uint8_t byte);
uint8_t ToLower(uint8_t byte);
std::string Upper(std::string_view text);
std::string Lower(std::string_view text);

// Compares by the upper-cased bytes: < 0, 0 or > 0.
int CompareNoCase(std::string_view a, std::string_view b);
bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace cp1252
