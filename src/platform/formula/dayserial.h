// Day serials as date fields keep them: 2 is 1 January 1900, 61 is 1 March 1900, 65380 is
// 31 December 2078, the last day a date field holds; the fraction of a serial is ignored.
#pragma once

namespace formula {

constexpr double kLastDaySerial = 65380;

// False when the serial is not above 0 and at most the last day.
bool SerialToDate(double serial, int& year, int& month, int& day);
// False when the day is not a day of the month, or the date lies outside the serials above.
bool DateToSerial(int year, int month, int day, double& serial);

}  // namespace formula
