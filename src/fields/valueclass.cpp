/*
 * Sorts ODBC SQL types into a few value classes and answers the rest from the class, with plain
 * switches that keep no state. SqlTypeToValueClass is the base: the C type and the name code are
 * both derived from its result, so a type added there reaches both. The way back loses detail,
 * since SQL_INTEGER becomes Number and Number becomes SQL_DOUBLE.
 */
#include "fields/valueclass.h"

#include <sql.h>
#include <sqlext.h>

#include <iterator>
#include <string_view>

int16_t SqlTypeToValueClass(int16_t sqlType)
{
    switch (sqlType) {
    case SQL_BIT:
        return valueclass::Boolean;
    case SQL_TINYINT:
    case SQL_NUMERIC:
    case SQL_DECIMAL:
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE:
        return valueclass::Number;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return valueclass::Binary;
    case SQL_LONGVARCHAR:
        return valueclass::LongText;
    case SQL_CHAR:
    case SQL_VARCHAR:
        return valueclass::ShortText;
    case SQL_DATE:
    case SQL_TIME:
    case SQL_TIMESTAMP:
        return valueclass::DateTime;
    default:
        return valueclass::None;
    }
}

int16_t ValueClassToSqlType(int16_t valueClass)
{
    switch (valueClass) {
    case valueclass::ShortText:
        return SQL_VARCHAR;
    case valueclass::LongText:
        return SQL_LONGVARCHAR;
    case valueclass::Number:
        return SQL_DOUBLE;
    case valueclass::Boolean:
        return SQL_BIT;
    case valueclass::DateTime:
        return SQL_TIMESTAMP;
    case valueclass::Binary:
        return SQL_VARBINARY;
    default:
        return 0;
    }
}

int16_t SqlTypeToCType(int16_t sqlType)
{
    switch (SqlTypeToValueClass(sqlType)) {
    case valueclass::Boolean:
        return SQL_C_BIT;
    case valueclass::Number:
        return SQL_C_DOUBLE;
    case valueclass::Binary:
        return SQL_C_BINARY;
    case valueclass::ShortText:
    case valueclass::LongText:
        return SQL_C_CHAR;
    case valueclass::DateTime:
        return SQL_C_TIMESTAMP;
    default:
        return 0;
    }
}

void GetValueClassCode(std::string& out, int16_t sqlType)
{
    // Indexed by the class value, so the order must follow the constants in valueclass. Slot 1 is
    // a filler, as no class has that value.
    static constexpr std::string_view kCodes[] = {"", "", "ST", "LT", "N", "B", "D", "Bin"};
    const int16_t cls = SqlTypeToValueClass(sqlType);
    // A class added without an entry here yields an empty code instead of a read past the array.
    // SQL_DECIMAL is class 4 and gives "N".
    const std::string_view code = cls >= 0 && size_t(cls) < std::size(kCodes) ? kCodes[cls] : std::string_view();
    out.assign(code.data(), code.size());
}
