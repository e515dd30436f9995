// Value classes: the kind of value a field holds, and how it travels to and from a database
// column (the SQL type of a new column, the C type a column is bound with, the code appended
// to a generated column name). SQL and C type codes are ODBC's.
#pragma once

#include <cstdint>
#include <string>

namespace valueclass {
constexpr uint16_t None = 0;
constexpr uint16_t ShortText = 2;  // text, barcode
constexpr uint16_t LongText = 3;   // memo
constexpr uint16_t Number = 4;
constexpr uint16_t Boolean = 5;    // check box
constexpr uint16_t DateTime = 6;
constexpr uint16_t Binary = 7;     // image
}  // namespace valueclass

// 0 for an SQL type outside the classes (SQL_BIGINT included).
int16_t SqlTypeToValueClass(int16_t sqlType);
// The SQL type a new column of the class gets; 0 for any other code.
int16_t ValueClassToSqlType(int16_t valueClass);
// The C type a column of the SQL type is bound with; 0 for types outside the classes.
int16_t SqlTypeToCType(int16_t sqlType);
// "ST", "LT", "N", "B", "D", "Bin", or empty for class 0.
void GetValueClassCode(std::string& out, int16_t sqlType);
