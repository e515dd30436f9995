/*
 * Converts between serial day numbers and calendar dates, and between serials and text. FormatDate
 * splits a serial with SerialToDateParts and walks a picture of d, m and y runs; ParseDate cuts
 * text into three tokens and ends in DatePartsToSerial. Both directions must keep the same
 * numbering, in which 1 January 1900 is 2 and 1 March 1900 is 61. Month and day names are loaded
 * once, and the user's date order is cached until ReloadSystemDateOrder drops it.
 */
#include "fields/dateengine.h"

#include <array>
#include <charconv>
#include <climits>
#include <utility>

#include "document/core/enginestrings.h"
#include "platform/codepage/cp1252.h"
#include "platform/profile/profile.h"
#include "platform/strings/stringtable.h"

namespace {

constexpr int kCommonMonths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int kLeapMonths[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Days before each month.
constexpr int kCommonBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr int kLeapBefore[12] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
constexpr int kCycleDays = 1461;  // four years, the first a leap year
// The numbering counts a 29 February 1900 that never was; serials up to this one come before it.
constexpr int kLastSerialBeforeMarch1900 = 60;
constexpr int kFirstYear = 1900;
constexpr int kLastParsedYear = 3000;
constexpr size_t kMaxTokenChars = 19;

bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// monthShortUpper holds at most three upper-case characters of each short name, the form in which
// MonthOfName compares them.
struct DATENAMES {
    std::array<std::string, 12> month, monthShort, monthShortUpper;
    std::array<std::string, 7> day, dayShort;
    // Whether a token that begins with a digit may still name a month.
    bool digitName = false;

    DATENAMES()
    {
        const StringTable& strings = EngineStrings();
        for (size_t i = 0; i < 12; ++i) {
            month[i] = strings.Load(ids::MonthNames[i]);
            monthShort[i] = strings.Load(ids::MonthShortNames[i]);
            monthShortUpper[i] = cp1252::Upper(std::string_view(monthShort[i]).substr(0, 3));
            digitName = digitName || (!monthShortUpper[i].empty() && IsAsciiDigit(monthShortUpper[i][0]));
        }
        for (size_t i = 0; i < 7; ++i) {
            day[i] = strings.Load(ids::DayNames[i]);
            dayShort[i] = strings.Load(ids::DayShortNames[i]);
        }
    }
};

// The names are loaded on first use and then stay, so the references and views that MonthName and
// its neighbours return remain valid.
const DATENAMES& Names()
{
    static const DATENAMES names;
    return names;
}

const std::string& NoName()
{
    static const std::string none;
    return none;
}

struct SYSTEMORDER {
    bool read = false;
    uint8_t order = dateorder::MonthFirst;
};

SYSTEMORDER& SystemOrder()
{
    static SYSTEMORDER state;
    return state;
}

bool IsSeparator(char c)
{
    return c == '/' || c == '-' || c == '.' || c == ',' || c == ' ';
}

// As C's atoi reads a token: its leading digits, 0 without any. Too many digits give a number
// no date part accepts.
int LeadingNumber(std::string_view token)
{
    // "96abc" gives 96, and "abc" gives 0, which is no valid day or month.
    int value = 0;
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    (void)end;
    if (ec == std::errc::result_out_of_range)
        return INT_MAX;
    return ec == std::errc() ? value : 0;
}

// The month whose short name the token's first characters spell (without regard to case), or 0.
int MonthOfName(const DATENAMES& names, std::string_view token)
{
    // The token must not be empty, as head[0] is read next; ParseDate refuses empty tokens
    // beforehand. With English names "August" is cut to "Aug" and matches "AUG".
    const std::string_view head = token.substr(0, 3);
    if (!names.digitName && IsAsciiDigit(head[0]))
        return 0;  // the usual numeric date
    for (int m = 0; m < 12; ++m) {
        const std::string& name = names.monthShortUpper[size_t(m)];
        if (name.size() != head.size())
            continue;
        size_t i = 0;
        while (i < head.size() && cp1252::ToUpper(uint8_t(head[i])) == uint8_t(name[i]))
            ++i;
        if (i == head.size())
            return m + 1;
    }
    return 0;
}

// Pads with zeros on the left: 5 with two digits gives "05".
void AppendNumber(std::string& out, int value, int minDigits)
{
    char digits[16];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;
    for (auto n = end - digits; n < minDigits; ++n)
        out += '0';
    out.append(digits, end);
}

bool IsPictureLetter(char c, char lower)
{
    return c == lower || c == char(lower - 'a' + 'A');
}

// Where a literal run ends: at the next token letter, a quote or the end.
bool EndsLiteral(char c)
{
    return IsPictureLetter(c, 'd') || IsPictureLetter(c, 'm') || IsPictureLetter(c, 'y') ||
           IsPictureLetter(c, 'h') || c == '"';
}

}  // namespace

// The upper bound is the start of the following day, so a serial with a time of day on the last
// date, such as a fraction of .75, is still valid.
bool IsValidDateSerial(double serial)
{
    // Also false for NaN.
    return serial >= kFirstDateSerial && serial < kLastDateSerial + 1;
}

// For 35300, 24 cycles take off 35064 days and lead to 1996. The 236 days left fall in that leap
// year, and taking off the 213 of January to July leaves 23 August.
bool SerialToDateParts(double serial, DATEPARTS& parts)
{
    if (!IsValidDateSerial(serial))
        return false;
    const int whole = int(serial);
    int n = whole;
    // Serial 2 becomes day 1, 1 January, and serial 60 becomes 59, 28 February. From 61 on the
    // extra day is already in the number.
    if (n <= kLastSerialBeforeMarch1900)
        --n;  // 1900 is then counted as a leap year
    // The - 1 keeps a cycle's last day inside it: 1461 is still 31 December 1903, and 1462 starts
    // 1904.
    const int cycle = (n - 1) / kCycleDays;
    int year = kFirstYear + 4 * cycle;
    n -= kCycleDays * cycle;
    const int* lengths = kLeapMonths;
    if (n > 366) {
        n -= 366;
        ++year;
        while (n > 365) {
            n -= 365;
            ++year;
        }
        lengths = kCommonMonths;
    }
    int month = 0;
    while (lengths[month] < n) {
        n -= lengths[month];
        ++month;
    }
    parts.day = n;
    parts.month = month + 1;
    parts.year = year;
    // Uses whole because n has been counted down. Days run from 0 for Sunday: serial 2 gives 1,
    // and 1 January 1900 was a Monday.
    parts.weekday = (whole % 7 + 6) % 7;
    return true;
}

// The inverse of SerialToDateParts. For 23 August 1996, q is 24 and r is 0, so base is 35064 - 1 +
// 213 = 35276, and 23 + 35276 + 1 gives 35300.
bool DatePartsToSerial(int day, int month, int year, double* out)
{
    // Must come first, since month is used as an index into the tables below.
    if (day < 1 || day > 31 || month < 1 || month > 12 || year < kFirstYear || year > kLastParsedYear)
        return false;
    const int y = year - kFirstYear;
    const int q = y / 4;
    const int r = y - 4 * q;
    // The cycles, and the 366 added below, count 366 days for 1900, which had 365; later years
    // therefore take one off.
    int base = kCycleDays * q - (year == kFirstYear ? 0 : 1);
    bool leap = year != kFirstYear;
    if (r > 0) {
        base += 366 + 365 * (r - 1);
        leap = false;
    }
    if (day > (leap ? kLeapMonths : kCommonMonths)[month - 1])
        return false;
    base += (leap ? kLeapBefore : kCommonBefore)[month - 1];
    const int serial = day + base + 1;
    if (serial > int(kLastDateSerial))
        return false;
    // Written only after all checks, so callers can rely on a failure leaving their serial alone.
    if (out)
        *out = serial;
    return true;
}

const std::string& MonthName(int month)
{
    return month >= 1 && month <= 12 ? Names().month[size_t(month - 1)] : NoName();
}

std::string_view MonthAbbreviation(int month)
{
    if (month < 1 || month > 12)
        return {};
    return std::string_view(Names().monthShort[size_t(month - 1)]).substr(0, 3);
}

const std::string& DayName(int weekday)
{
    return weekday >= 0 && weekday <= 6 ? Names().day[size_t(weekday)] : NoName();
}

const std::string& DayAbbreviation(int weekday)
{
    return weekday >= 0 && weekday <= 6 ? Names().dayShort[size_t(weekday)] : NoName();
}

// Only the first letter of the short date setting counts: "M/d/yyyy" is month first, while
// "dd.MM.yy" or an empty setting is day first.
uint8_t GetSystemDateOrder()
{
    SYSTEMORDER& state = SystemOrder();
    if (!state.read) {
        const std::string format = profile::GetProfileString("Intl", "sShortDate", "m/d/yy");
        state.order = !format.empty() && (format[0] == 'm' || format[0] == 'M') ? dateorder::MonthFirst
                                                                                 : dateorder::DayFirst;
        state.read = true;
    }
    return state.order;
}

// Only marks the cached order as stale; the next GetSystemDateOrder reads the setting again.
void ReloadSystemDateOrder()
{
    SystemOrder().read = false;
}

// The result is built in a local text and moved to out at the end, so a failure leaves out and
// info as they were. Serial 35300 with "mm/dd/yy" gives "08/23/96".
bool FormatDate(double serial, std::string_view picture, std::string& out, DATEPICTUREINFO* info)
{
    // Neither reads the picture nor fills info, so no order can be learned from serial 0.
    if (serial == 0) {
        out.clear();
        return true;
    }
    DATEPARTS parts;
    if (!SerialToDateParts(serial, parts))
        return false;
    std::string text;
    uint8_t first = dateorder::None;
    bool hasDay = false, hasMonth = false, hasYear = false;
    size_t i = 0;
    while (i < picture.size()) {
        const char c = picture[i];
        size_t run = 1;
        if (IsPictureLetter(c, 'd') || IsPictureLetter(c, 'm') || IsPictureLetter(c, 'y')) {
            const char lower = char(cp1252::ToLower(uint8_t(c)));
            while (i + run < picture.size() && IsPictureLetter(picture[i + run], lower))
                ++run;
            if (lower == 'd') {
                if (run == 1)
                    AppendNumber(text, parts.day, 1);
                else if (run == 2)
                    AppendNumber(text, parts.day, 2);
                else if (run == 3)
                    text += DayAbbreviation(parts.weekday);
                else
                    text += DayName(parts.weekday);
                // A weekday name does not count towards the order: "dddd, mmmm d, yyyy" is month
                // first although it begins with d.
                if (run <= 2) {
                    hasDay = true;
                    if (first == dateorder::None)
                        first = dateorder::DayFirst;
                }
            } else if (lower == 'm') {
                if (run == 1)
                    AppendNumber(text, parts.month, 1);
                else if (run == 2)
                    AppendNumber(text, parts.month, 2);
                else if (run == 3)
                    text += MonthAbbreviation(parts.month);
                else
                    text += MonthName(parts.month);
                hasMonth = true;
                if (first == dateorder::None)
                    first = dateorder::MonthFirst;
            } else {
                if (run <= 2)
                    AppendNumber(text, parts.year % 100, 2);
                else
                    AppendNumber(text, parts.year, 4);
                hasYear = true;
            }
        } else if (IsPictureLetter(c, 'h')) {
            return false;  // dates have no time
        } else if (c == '"') {
            const size_t close = picture.find('"', i + 1);
            if (close == std::string_view::npos || close - i - 1 > kMaxPictureRun)
                return false;
            text.append(picture.substr(i + 1, close - i - 1));
            // Covers the text and both quotes: two quoted characters make a run of 4.
            run = close - i + 1;
        } else {
            while (i + run < picture.size() && !EndsLiteral(picture[i + run]))
                ++run;
            if (run > kMaxPictureRun)
                return false;
            text.append(picture.substr(i, run));
        }
        if (text.size() > kMaxFormattedDate)
            return false;
        i += run;
    }
    if (info) {
        // A day or a month alone tells no order, so "mmmm yyyy" reports None.
        info->order = hasDay && hasMonth ? first : dateorder::None;
        info->yearShown = hasYear ? 1 : 0;
    }
    out = std::move(text);
    return true;
}

// Expects day and month in either order and the year last. What follows the third token is
// ignored. Blank text succeeds with 0, the serial for no date.
bool ParseDate(std::string_view text, uint8_t order, double* serial)
{
    // A C text ends at its first zero byte.
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos)
        text = text.substr(0, nul);
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i == text.size()) {
        if (serial)
            *serial = 0;
        return true;
    }
    std::string_view tokens[3];
    for (std::string_view& token : tokens) {
        const size_t start = i;
        while (i < text.size() && !IsSeparator(text[i]))
            ++i;
        token = text.substr(start, i - start);
        if (token.empty() || token.size() > kMaxTokenChars)
            return false;
        while (i < text.size() && IsSeparator(text[i]))
            ++i;
    }
    // Without this a word in the year's place would count as 0 and become 1900.
    if (!IsAsciiDigit(tokens[2][0]))
        return false;
    int year = LeadingNumber(tokens[2]);
    // 96 becomes 1996 and 5 becomes 1905, so a year from 2000 on must be typed in full.
    if (year < 100)
        year += kFirstYear;
    const DATENAMES& names = Names();
    // A month name settles which token is the day, whatever the order: "23 Aug 1996" and "Aug 23
    // 1996" read alike.
    int day = 0, month = MonthOfName(names, tokens[0]);
    if (month) {
        day = LeadingNumber(tokens[1]);
    } else if ((month = MonthOfName(names, tokens[1])) != 0) {
        day = LeadingNumber(tokens[0]);
    } else {
        const int a = LeadingNumber(tokens[0]), b = LeadingNumber(tokens[1]);
        day = order == dateorder::DayFirst ? a : b;
        month = order == dateorder::DayFirst ? b : a;
        // With day first, "3/25/1996" gives month 25 and is turned round to 25 March. If both
        // numbers exceed 12, swapping cannot help and the date is refused below.
        if (month > 12 && day <= 12)
            std::swap(day, month);
    }
    return DatePartsToSerial(day, month, year, serial);
}
