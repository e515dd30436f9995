/*
 * Checks the conversions between day serials, calendar parts, picture text and typed text on which
 * date fields are built. Valid serials run from 2, 1 January 1900, to 65380, 31 December 2078, and
 * the whole range is compared with the standard library's calendar. Failed calls must leave their
 * outputs alone, so the tests fill those with odd values first. The user's day and month order is
 * held after its first reading, and tests that change the setting need a reload before the change
 * shows.
 */
#include "fields/dateengine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>

#include "support/dateprofile.h"

namespace {

// The calendar the serials count in: day 0 is 30 December 1899.
struct Civil {
    // The weekday counts from 0 for Sunday, the same numbering that SerialToDateParts and DayName
    // use, so the two can be compared directly.
    int day, month, year, weekday;
};

Civil CivilOfSerial(int serial)
{
    using namespace std::chrono;
    // Counting with chrono keeps the expected dates independent of the code under test. Day 2
    // lands on 1 January 1900, the first serial accepted.
    const sys_days d = sys_days(year(1899) / December / 30) + days(serial);
    const year_month_day ymd(d);
    return {int(unsigned(ymd.day())), int(unsigned(ymd.month())), int(ymd.year()),
            int(weekday(d).c_encoding())};
}

double Serial(int day, int month, int year)
{
    double s = -1;
    EXPECT_TRUE(DatePartsToSerial(day, month, year, &s)) << day << "/" << month << "/" << year;
    return s;
}

}  // namespace

TEST(DateEngine, EverySerialRoundTripsAndMatchesTheCalendar)
{
    // Holds the previous day's parts, so the loop has to go up one serial at a time for the
    // weekday check to mean anything. The first serial has no predecessor and skips it.
    DATEPARTS before;
    for (int s = 2; s <= 65380; ++s) {
        DATEPARTS parts;
        ASSERT_TRUE(SerialToDateParts(s, parts)) << s;
        const Civil civil = CivilOfSerial(s);
        ASSERT_EQ(parts.day, civil.day) << s;
        ASSERT_EQ(parts.month, civil.month) << s;
        ASSERT_EQ(parts.year, civil.year) << s;
        ASSERT_EQ(parts.weekday, civil.weekday) << s;
        double back = 0;
        ASSERT_TRUE(DatePartsToSerial(parts.day, parts.month, parts.year, &back)) << s;
        ASSERT_EQ(back, s);
        if (s > 2) {
            ASSERT_EQ(parts.weekday, (before.weekday + 1) % 7) << s;
        }
        before = parts;
    }
}

TEST(DateEngine, Anchors)
{
    struct Case {
        double serial;
        int day, month, year, weekday;
    };
    // 60 and 61 are neighbours because 1900 had no 29 February. Four years from 1900 to 1903 give
    // 4 * 365 = 1460 days, and counting from serial 2 puts their last day at 1461. The fraction in
    // 35300.99 is a time within the day and does not move the date.
    const Case cases[] = {
        {2, 1, 1, 1900, 1},     {60, 28, 2, 1900, 3},   {61, 1, 3, 1900, 4},    {1461, 31, 12, 1903, 4},
        {1462, 1, 1, 1904, 5},  {35300, 23, 8, 1996, 5}, {65380, 31, 12, 2078, 6}, {35300.99, 23, 8, 1996, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serial);
        DATEPARTS p;
        ASSERT_TRUE(SerialToDateParts(c.serial, p));
        EXPECT_EQ(p.day, c.day);
        EXPECT_EQ(p.month, c.month);
        EXPECT_EQ(p.year, c.year);
        EXPECT_EQ(p.weekday, c.weekday);
    }
    // The last day of every fourth year of a cycle.
    for (int year = 1903; year <= 2075; year += 4) {
        DATEPARTS p;
        ASSERT_TRUE(SerialToDateParts(Serial(31, 12, year), p));
        EXPECT_EQ(p.day, 31);
        EXPECT_EQ(p.month, 12);
        EXPECT_EQ(p.year, year);
        // Also checks that the next year starts on the very next serial, as 1461 and 1462 do for
        // 1903 and 1904, with no day lost or counted twice.
        EXPECT_EQ(Serial(1, 1, year + 1), Serial(31, 12, year) + 1);
    }
}

TEST(DateEngine, SerialsOutsideTheRangeAreNoDates)
{
    const double inf = std::numeric_limits<double>::infinity();
    for (double s : {0.0, -0.0, 0.5, 1.0, 1.99, -1.0, 65381.0, 70000.0, inf, -inf, std::nan("")}) {
        SCOPED_TRACE(s);
        DATEPARTS p;
        // A value to recognise afterwards: a refused serial must not write to the parts.
        p.day = 7;
        EXPECT_FALSE(IsValidDateSerial(s));
        EXPECT_FALSE(SerialToDateParts(s, p));
        EXPECT_EQ(p.day, 7) << "parts untouched";
    }
    // The upper bound is the end of the last day, so a fraction on 65380 is accepted and 65381 is
    // the first serial refused.
    EXPECT_TRUE(IsValidDateSerial(65380.9));
}

TEST(DateEngine, DatePartsToSerialChecksEveryPart)
{
    struct Case {
        int day, month, year;
        bool ok;
        double serial;
    };
    // Leap years decide several rows: 1904 and 2000 have a 29 February, 1900 and 1999 do not. For
    // 1904 the serial is 1462 + 31 + 28 = 1521. Years past 2078 are refused even though the
    // calendar itself has such dates.
    const Case cases[] = {
        {1, 1, 1900, true, 2},       {28, 2, 1900, true, 60},      {29, 2, 1900, false, 0},
        {1, 3, 1900, true, 61},      {29, 2, 1904, true, 1521},    {29, 2, 2000, true, 36585},
        {29, 2, 1999, false, 0},     {31, 12, 2078, true, 65380},  {1, 1, 2079, false, 0},
        {0, 1, 2000, false, 0},      {32, 1, 2000, false, 0},      {31, 4, 2000, false, 0},
        {1, 0, 2000, false, 0},      {1, 13, 2000, false, 0},      {31, 12, 1899, false, 0},
        {1, 1, 3001, false, 0},      {1, 1, 3000, false, 0},       {-1, -1, -1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.day) + "/" + std::to_string(c.month) + "/" + std::to_string(c.year));
        double s = 123;
        EXPECT_EQ(DatePartsToSerial(c.day, c.month, c.year, &s), c.ok);
        EXPECT_EQ(s, c.ok ? c.serial : 123);
        // With a null result pointer the function serves as a plain check and gives the same
        // answer.
        EXPECT_EQ(DatePartsToSerial(c.day, c.month, c.year, nullptr), c.ok);
    }
}

TEST(DateEngine, Names)
{
    EXPECT_EQ(MonthName(1), "January");
    EXPECT_EQ(MonthName(7), "July");
    EXPECT_EQ(MonthName(12), "December");
    EXPECT_EQ(MonthAbbreviation(5), "May");
    EXPECT_EQ(MonthAbbreviation(8), "Aug");
    EXPECT_EQ(MonthAbbreviation(9), "Sep");
    EXPECT_EQ(DayName(0), "Sunday");
    EXPECT_EQ(DayName(6), "Saturday");
    EXPECT_EQ(DayAbbreviation(0), "Sun");
    EXPECT_EQ(DayAbbreviation(1), "Mon");
    // Months count from 1 and days from 0, so 0 is a bad month but a good day. An index outside
    // the range gives an empty name.
    for (int bad : {0, 13, -1}) {
        EXPECT_EQ(MonthName(bad), "");
        EXPECT_EQ(MonthAbbreviation(bad), "");
    }
    EXPECT_EQ(DayName(7), "");
    EXPECT_EQ(DayAbbreviation(-1), "");
}

TEST(DateEngine, FormatDatePictures)
{
    // The number of equal letters picks the form: one gives a plain number, two a padded one,
    // three a short name and four or more the full name; for years, three or more give all four
    // digits. Case does not matter, and other letters are copied, which turns "Today" into
    // "To23a96". Weekday names do not count as the day when the order is worked out, so "ddd, mmm
    // d y" is month first.
    struct Case {
        const char* picture;
        const char* text;
        uint8_t order;
        uint8_t yearShown;
    };
    // 35300 is Friday 23 August 1996; 35285 is Thursday 8 August 1996.
    const Case cases[] = {
        {"m/d/yyyy", "8/23/1996", 2, 1},
        {"d/m/yyyy", "23/8/1996", 1, 1},
        {"mm/dd/yy", "08/23/96", 2, 1},
        {"DD.MM.YY", "23.08.96", 1, 1},
        {"dd", "23", 0, 0},
        {"mmmm yyyy", "August 1996", 0, 1},
        {"ddd, mmm d y", "Fri, Aug 23 96", 2, 1},
        {"dddd d mmmm yyy", "Friday 23 August 1996", 1, 1},
        {"ddddddd MMMMMMM", "Friday August", 0, 0},
        {"dddd", "Friday", 0, 0},
        {"d \"of\" mmmm", "23 of August", 1, 0},
        {"\"day\" d, \"month\" m", "day 23, month 8", 1, 0},
        {"\"\"d", "23", 0, 0},
        {"Today", "To23a96", 0, 1},
        {"", "", 0, 0},
        {"-- --", "-- --", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        std::string out = "stale";
        // Neither 9 is a possible result, so a picture without order or year must write its zeros.
        DATEPICTUREINFO info{9, 9};
        ASSERT_TRUE(FormatDate(35300, c.picture, out, &info));
        EXPECT_EQ(out, c.text);
        EXPECT_EQ(info.order, c.order);
        EXPECT_EQ(info.yearShown, c.yearShown);
    }
    std::string out;
    // The 8th of the 8th tests single letters on small numbers, which get no leading zero. In the
    // next call "yy" gives "00" for 1900, so two digits are kept there.
    ASSERT_TRUE(FormatDate(35285, "d/m/yy mmm", out));
    EXPECT_EQ(out, "8/8/96 Aug");
    ASSERT_TRUE(FormatDate(2, "dd/mm/yy", out));
    EXPECT_EQ(out, "01/01/00");
    ASSERT_TRUE(FormatDate(65380, "d/m/yyyy", out));
    EXPECT_EQ(out, "31/12/2078");
}

TEST(DateEngine, FormatDateRefusals)
{
    // Serial 0 is no date: an empty text, the picture not even read.
    std::string out = "stale";
    DATEPICTUREINFO info{2, 1};
    // "hh" would be refused for a real date, so success here shows that the picture was not
    // examined. The info keeps its old content for the same reason.
    EXPECT_TRUE(FormatDate(0, "hh", out, &info));
    EXPECT_EQ(out, "");
    EXPECT_EQ(info.order, 2);

    // A run of one character and a quoted part may each be 99 long, and 100 is refused. That
    // applies to blanks as well, so the long gap between "d" and "m" in the last picture fails
    // too.
    const std::string run99(99, '-'), run100(100, '-'), quoted99(99, 'x'), quoted100(100, 'x');
    const std::string pictures[] = {
        "hh:mm", "d/m H", "d/m/yy \"open", "\"", run100, std::string(1000, '-'), "\"" + quoted100 + "\"",
        "d" + std::string(1000, ' ') + "m",
    };
    for (const std::string& picture : pictures) {
        SCOPED_TRACE(picture.substr(0, 20));
        out = "stale";
        info = DATEPICTUREINFO{7, 7};
        EXPECT_FALSE(FormatDate(35300, picture, out, &info));
        EXPECT_EQ(out, "stale");
        EXPECT_EQ(info.order, 7);
    }
    // The longest runs, and the longest text.
    EXPECT_TRUE(FormatDate(35300, run99, out));
    EXPECT_EQ(out, run99);
    EXPECT_TRUE(FormatDate(35300, "\"" + quoted99 + "\"d", out));
    EXPECT_EQ(out, quoted99 + "23");
    const std::string longest = "\"" + quoted99 + "\"\"" + quoted99 + "\"yyy";  // 99 + 99 + 4 characters
    // The text may reach 203 characters: the 202 of the longest picture and one dash fit, while
    // "d" in place of the dash adds two digits and makes 204.
    EXPECT_TRUE(FormatDate(35300, longest + "-", out));
    EXPECT_EQ(out.size(), 203u);
    EXPECT_FALSE(FormatDate(35300, longest + "d", out));
    std::string names;
    // The picture itself is short enough at 150 characters, but each "dddd " becomes "Friday ",
    // and 30 * 7 = 210 is more than the text may hold.
    for (int i = 0; i < 30; ++i)
        names += "dddd ";
    EXPECT_FALSE(FormatDate(35300, names, out));

    // Dates outside the range are not shown as another day.
    for (double s : {1.0, 65381.0, 70000.0, -3.0}) {
        out = "stale";
        EXPECT_FALSE(FormatDate(s, "d/m/yyyy", out)) << s;
        EXPECT_EQ(out, "stale");
    }
}

TEST(DateEngine, ParseDateTable)
{
    // The order matters when both numbers could be months. If one is above 12 or a name is given,
    // the parts are put right whatever order was asked for, so "4/13/99" is 13 April both times.
    // Text after the year is ignored, and leading blanks are skipped, but a leading separator is
    // refused. Two-digit years mean 19xx, which makes "29/2/00" a day of 1900 that does not exist.
    struct Case {
        const char* text;
        bool ok1;       // with the day first
        double serial1;
        bool ok2;       // with the month first
        double serial2;
    };
    const double apr5 = Serial(5, 4, 1999), may4 = Serial(4, 5, 1999), apr13 = Serial(13, 4, 1999);
    const double aug23 = 35300;
    const Case cases[] = {
        {"5/4/99", true, apr5, true, may4},
        {"13/4/99", true, apr13, true, apr13},
        {"4/13/99", true, apr13, true, apr13},
        {"23-8-1996", true, aug23, true, aug23},
        {"  23.8.96", true, aug23, true, aug23},
        {"23 / 8 ,, 96", true, aug23, true, aug23},
        {"aug 23 96", true, aug23, true, aug23},
        {"23-AUGUST-1996", true, aug23, true, aug23},
        {"Aug/23/1996", true, aug23, true, aug23},
        {"23 aUg 96", true, aug23, true, aug23},
        {"5/4/99 and more", true, apr5, true, may4},
        {"5/4/99x", true, apr5, true, may4},
        {"1/1/00", true, 2, true, 2},
        {"2/1/30", true, Serial(2, 1, 1930), true, Serial(1, 2, 1930)},  // typed two-digit years are 19xx
        {"31/12/2078", true, 65380, true, 65380},
        {"0000000000000000023/8/96", true, aug23, true, aug23},  // a token of 19 characters
        {"00000000000000000023/8/96", false, 0, false, 0},    // of 20
        {"23/8/00000000000000000096", false, 0, false, 0},
        {"31/2/99", false, 0, false, 0},
        {"13/13/99", false, 0, false, 0},
        {"29/2/00", false, 0, false, 0},
        {"1/1/2079", false, 0, false, 0},
        {"1/1/9999999999999999999", false, 0, false, 0},
        {"5/4", false, 0, false, 0},
        {"aug 1996", false, 0, false, 0},
        {"5", false, 0, false, 0},
        {"/5/4/99", false, 0, false, 0},
        {"-5/4/99", false, 0, false, 0},
        {"23/8/x96", false, 0, false, 0},
        {"23 Au 96", false, 0, false, 0},
        {"x/y/99", false, 0, false, 0},
        {"Friday 23 1996", false, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // 777 must still be there after a refusal, so callers can keep their old serial without
        // making a copy.
        double s = 777;
        EXPECT_EQ(ParseDate(c.text, dateorder::DayFirst, &s), c.ok1);
        EXPECT_EQ(s, c.ok1 ? c.serial1 : 777);
        s = 777;
        EXPECT_EQ(ParseDate(c.text, dateorder::MonthFirst, &s), c.ok2);
        EXPECT_EQ(s, c.ok2 ? c.serial2 : 777);
    }
}

TEST(DateEngine, ParseDateEmptyIsNoDate)
{
    // Blank text succeeds with serial 0, so a caller that requires a date has to test for 0 in
    // addition to the result.
    for (const char* text : {"", " ", "     "}) {
        double s = 777;
        EXPECT_TRUE(ParseDate(text, dateorder::DayFirst, &s)) << '"' << text << '"';
        EXPECT_EQ(s, 0);
    }
    // A zero byte ends the text as it ends a C string.
    double s = 0;
    EXPECT_TRUE(ParseDate(std::string_view("5/4/99\0/7", 9), dateorder::DayFirst, &s));
    EXPECT_EQ(s, Serial(5, 4, 1999));
    // Cut at the zero byte, the text is just "5/4" and has no year; reading on to the full length
    // would have found one.
    EXPECT_FALSE(ParseDate(std::string_view("5/4\0/99", 7), dateorder::DayFirst, &s));
    // Without an order the month comes first.
    EXPECT_TRUE(ParseDate("5/4/99", dateorder::None, &s));
    EXPECT_EQ(s, Serial(4, 5, 1999));
}

TEST(DateEngine, FormattedDatesReadBack)
{
    // Steps of 97 days keep the test short and still touch both ends: 2 + 674 * 97 = 65380. The
    // pictures use a four-digit year because a short one would bring dates from 2000 on back as
    // 19xx.
    for (double s = 2; s <= 65380; s += 97) {
        std::string text;
        double back = 0;
        ASSERT_TRUE(FormatDate(s, "d/m/yyyy", text));
        ASSERT_TRUE(ParseDate(text, dateorder::DayFirst, &back));
        ASSERT_EQ(back, s) << text;
        // The text has the month first while the parser is told day first. The month's name
        // settles which part is which, so the order does no harm.
        ASSERT_TRUE(FormatDate(s, "mmmm d yyyy", text));
        ASSERT_TRUE(ParseDate(text, dateorder::DayFirst, &back));
        ASSERT_EQ(back, s) << text;
    }
}

TEST_F(DateProfileTest, SystemOrderFromTheShortDateFormat)
{
    struct Case {
        const char* format;
        uint8_t order;
    };
    // The format's first letter decides: an m in either case means month first, while a day or a
    // year in front counts as day first, so "yyyy-MM-dd" gives 1.
    const Case cases[] = {{"M/d/yy", 2}, {"mm-dd-yyyy", 2}, {"dd/MM/yyyy", 1}, {"d.M.yy", 1}, {"yyyy-MM-dd", 1},
                          {"", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        SetShortDate(c.format);
        EXPECT_EQ(GetSystemDateOrder(), c.order);
    }
    ClearShortDate();
    EXPECT_EQ(GetSystemDateOrder(), dateorder::MonthFirst);  // the default m/d/yy
}

TEST_F(DateProfileTest, SystemOrderIsReadOnce)
{
    SetShortDate("dd/MM/yy");
    EXPECT_EQ(GetSystemDateOrder(), dateorder::DayFirst);
    // Writes the setting directly, without a reload, so the next call still answers from the order
    // read before. Code that changes the setting has to call ReloadSystemDateOrder for it to take
    // effect.
    ASSERT_TRUE(profile::WriteProfileString("Intl", "sShortDate", "M/d/yy"));
    EXPECT_EQ(GetSystemDateOrder(), dateorder::DayFirst);
    ReloadSystemDateOrder();
    EXPECT_EQ(GetSystemDateOrder(), dateorder::MonthFirst);
}
