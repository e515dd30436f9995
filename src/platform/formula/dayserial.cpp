/*
 * Converts between day serials and calendar dates by way of a day count from 1 January 1970; a
 * serial is that count less the count for 30 December 1899. Both public functions check their
 * input first and leave their outputs untouched when they answer false.
 */
#include "platform/formula/dayserial.h"

#include <cmath>

namespace formula {

namespace {

// Days from 1 January 1970 in the proleptic Gregorian calendar.
long DaysFromCivil(long y, unsigned m, unsigned d)
{
    // The year is counted from March, so that the leap day comes last in it and January and
    // February belong to the year before.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + long(doe) - 719468;
}

void CivilFromDays(long z, int& year, int& month, int& day)
{
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(long(yoe) + era * 400 + (month <= 2));
}

// Serial 0 is 30 December 1899.
const long kSerialZero = DaysFromCivil(1899, 12, 30);

}  // namespace

bool SerialToDate(double serial, int& year, int& month, int& day)
{
    // Put as negations so that a NaN is refused too. 65380.5 passes and falls on the last day.
    if (!(serial > 0) || !(serial < kLastDaySerial + 1))
        return false;
    CivilFromDays(kSerialZero + long(std::floor(serial)), year, month, day);
    return true;
}

bool DateToSerial(int year, int month, int day, double& serial)
{
    static constexpr int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1900 || year > 3000 || month < 1 || month > 12 || day < 1)
        return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day > kLengths[month - 1] + (month == 2 && leap ? 1 : 0))
        return false;
    const long s = DaysFromCivil(year, unsigned(month), unsigned(day)) - kSerialZero;
    // The year check already keeps the serial at 2 or more, so only the upper end needs a test.
    if (s > long(kLastDaySerial))
        return false;
    serial = double(s);
    return true;
}

}  // namespace formula
