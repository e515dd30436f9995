// Dates as serial day numbers, the numbering formulas compute with: 2 is 1 January 1900, 61 is
// 1 March 1900 and 65380 is 31 December 2078, the last valid day; 0 means no date. The fraction
// of a serial is ignored. This module converts serials to calendar parts and back, holds the
// month and day names and the user's day/month order, and applies date pictures ("mm/dd/yy")
// and reads typed dates.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dateorder {
constexpr uint8_t None = 0;        // the picture gives no order
constexpr uint8_t DayFirst = 1;
constexpr uint8_t MonthFirst = 2;
}  // namespace dateorder

constexpr double kFirstDateSerial = 2;      // 1 January 1900
constexpr double kLastDateSerial = 65380;   // 31 December 2078

struct DATEPARTS {
    int day = 0;      // 1..31
    int month = 0;    // 1..12
    int year = 0;     // 1900..2078
    int weekday = 0;  // 0 Sunday .. 6 Saturday
};

// Whether the serial's whole part names a day from kFirstDateSerial to kLastDateSerial.
bool IsValidDateSerial(double serial);

// The calendar parts of a valid serial; false (parts untouched) for any other.
bool SerialToDateParts(double serial, DATEPARTS& parts);

// The serial of a calendar date; false when the day, the month or the year (1900 to 3000) is out
// of range, the day is past its month's end or the date is past kLastDateSerial. The serial is
// written only on success and only when out is given.
bool DatePartsToSerial(int day, int month, int year, double* out);

// Names from the engine's string table, loaded on first use. Months 1..12, weekdays 0 Sunday ..
// 6 Saturday; a number out of range gives an empty name.
const std::string& MonthName(int month);
std::string_view MonthAbbreviation(int month);  // the first three characters of the short name
const std::string& DayName(int weekday);
const std::string& DayAbbreviation(int weekday);

// The user's order from the profile's [Intl] "sShortDate": month first when it begins with "m"
// or "M", else day first. Read on the first call; ReloadSystemDateOrder reads it again, as after
// the user changed the setting.
uint8_t GetSystemDateOrder();
void ReloadSystemDateOrder();

// What a picture told about itself while it formatted a date.
struct DATEPICTUREINFO {
    uint8_t order = dateorder::None;  // which of a day and a month token came first; None without both
    uint8_t yearShown = 0;            // 1 when it has a year token
};

// Writes the serial through the picture. Serial 0 gives an empty text (info untouched). false,
// with out and info untouched, for an invalid serial, a picture with an hours token, an open
// quote, a quoted text or literal run over kMaxPictureRun characters, or a result over
// kMaxFormattedDate characters.
constexpr size_t kMaxPictureRun = 99;
constexpr size_t kMaxFormattedDate = 203;
bool FormatDate(double serial, std::string_view picture, std::string& out, DATEPICTUREINFO* info = nullptr);

// Reads a typed date: day, month and year separated by "/", "-", ".", "," or spaces, the day and
// the month in the given order (a month above 12 with a day up to 12 swaps them), or a month
// name in first or second place; two-digit years are 19xx. An empty or blank text is no date
// (serial 0). false, with the serial untouched, for anything that is not a valid date.
bool ParseDate(std::string_view text, uint8_t order, double* serial);
