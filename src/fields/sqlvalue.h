// The holder of one bound column's value, through which data types and the database layer
// exchange values, and the limits a data type keeps from the column it is bound to.
#pragma once

#include <sql.h>

#include <cstdint>
#include <memory>

class SQLVALUE {
public:
    // Bound size of character and binary buffers; the buffer holds one byte more.
    static constexpr size_t kBufferSize = 257;
    static constexpr SQLLEN kBoundSize = 256;

    explicit SQLVALUE(uint16_t sqlType);
    ~SQLVALUE();
    SQLVALUE(const SQLVALUE&) = delete;
    SQLVALUE& operator=(const SQLVALUE&) = delete;

    int16_t GetSqlType() const { return m_sqlType; }
    int16_t GetValueClass() const;
    // Takes the other's type and storage kind (a copy of its buffer for classes 2 and 7);
    // inline data and the indicator are not copied.
    void Assign(const SQLVALUE& other);
    void FreeBuffer();
    // The buffer (classes 2, 3, 7), the inline data (4, 5, 6), or null.
    void* GetData();
    const void* GetData() const { return const_cast<SQLVALUE*>(this)->GetData(); }
    // Classes 2 and 3: a terminating zero at that byte, unless length is -1 or out of the buffer.
    void TerminateAt(SQLLEN length);

    // Typed views of the inline data.
    double& Double() { return m_data.number; }
    uint8_t& Bit() { return m_data.bit; }
    SQL_TIMESTAMP_STRUCT& Timestamp() { return m_data.timestamp; }
    double Double() const { return m_data.number; }
    uint8_t Bit() const { return m_data.bit; }
    const SQL_TIMESTAMP_STRUCT& Timestamp() const { return m_data.timestamp; }
    // The text of classes 2 and 3, up to its terminator within the buffer.
    const char* Text() const;

    // The ODBC length/indicator: a byte count, or SQL_NULL_DATA.
    SQLLEN& Indicator() { return m_indicator; }
    SQLLEN Indicator() const { return m_indicator; }

    // The long-text buffer that every holder of class 3 shares; valid between a fetch and
    // the copy out.
    static char* LongTextBuffer();

private:
    int16_t m_sqlType;
    union {
        char* buffer;
        double number;
        uint8_t bit;
        SQL_TIMESTAMP_STRUCT timestamp;
    } m_data{};
    SQLLEN m_indicator = 0;
};

struct COLUMNLIMITS {
    int32_t length = -1;     // precision (character length of text columns); -1 none
    uint32_t integer = 0;    // whole numbers only
    double largest = -1.0;   // -1 none
    double smallestMagnitude = -1.0;  // the limit is its negative; -1 none
    int16_t scale = -1;      // decimals kept; -1 none

    void SetFromSqlType(int16_t sqlType, uint32_t precision, int16_t scale);
};
