/*
 * Keeps one column value in a union whose active member follows from the value class of the SQL
 * type. Short text and binary own a heap buffer, long text points to one static buffer shared by
 * all holders, and the other classes lie inline. Because the class is worked out anew from the
 * type each time, a buffer must be freed before the type changes. The limits at the end are
 * derived from a column's type, precision and scale.
 */
#include "fields/sqlvalue.h"

#include <sqlext.h>

#include <cstring>
#include <new>

#include "fields/valueclass.h"

namespace {

// Only these two classes may be deleted; the long-text pointer leads to static storage.
bool OwnsBuffer(int16_t valueClass)
{
    return valueClass == valueclass::ShortText || valueClass == valueclass::Binary;
}

// Holds kBoundSize bytes and the terminator that TerminateAt may put after them.
char g_longText[SQLVALUE::kBufferSize];

}  // namespace

char* SQLVALUE::LongTextBuffer()
{
    return g_longText;
}

SQLVALUE::SQLVALUE(uint16_t sqlType) : m_sqlType(int16_t(sqlType))
{
    const int16_t cls = GetValueClass();
    if (OwnsBuffer(cls))
        m_data.buffer = new (std::nothrow) char[kBufferSize]();
    else if (cls == valueclass::LongText)
        m_data.buffer = g_longText;
}

SQLVALUE::~SQLVALUE()
{
    FreeBuffer();
}

int16_t SQLVALUE::GetValueClass() const
{
    return SqlTypeToValueClass(m_sqlType);
}

void SQLVALUE::FreeBuffer()
{
    if (OwnsBuffer(GetValueClass())) {
        delete[] m_data.buffer;
        // A second call, such as the destructor's after an explicit one, then deletes null, which
        // does nothing.
        m_data.buffer = nullptr;
    }
}

void SQLVALUE::Assign(const SQLVALUE& other)
{
    if (&other == this)
        return;
    // Must come before the type is taken over: ownership is judged by the current type.
    FreeBuffer();
    m_sqlType = other.m_sqlType;
    // No bytes of an earlier inline value may be left to be read as a pointer.
    m_data = {};
    const int16_t cls = GetValueClass();
    if (OwnsBuffer(cls)) {
        m_data.buffer = new (std::nothrow) char[kBufferSize]();
        if (m_data.buffer && other.m_data.buffer)
            std::memcpy(m_data.buffer, other.m_data.buffer, kBufferSize);
    } else if (cls == valueclass::LongText) {
        m_data.buffer = g_longText;
    }
}

void* SQLVALUE::GetData()
{
    switch (GetValueClass()) {
    case valueclass::ShortText:
    case valueclass::LongText:
    case valueclass::Binary:
        return m_data.buffer;
    case valueclass::Number:
        return &m_data.number;
    case valueclass::Boolean:
        return &m_data.bit;
    case valueclass::DateTime:
        return &m_data.timestamp;
    default:
        return nullptr;
    }
}

void SQLVALUE::TerminateAt(SQLLEN length)
{
    const int16_t cls = GetValueClass();
    if (cls != valueclass::ShortText && cls != valueclass::LongText)
        return;
    // A length past the buffer (a driver's total of a truncated value) leaves it as fetched.
    if (!m_data.buffer || length < 0 || length >= SQLLEN(kBufferSize))
        return;
    m_data.buffer[length] = 0;
}

const char* SQLVALUE::Text() const
{
    const int16_t cls = GetValueClass();
    if ((cls != valueclass::ShortText && cls != valueclass::LongText) || !m_data.buffer)
        return "";
    // The buffer's last byte bounds a text that a driver left unterminated.
    m_data.buffer[kBufferSize - 1] = 0;
    return m_data.buffer;
}

void COLUMNLIMITS::SetFromSqlType(int16_t sqlType, uint32_t precision, int16_t scaleIn)
{
    if (sqlType == 0) {
        largest = -1.0;
        smallestMagnitude = -1.0;
        integer = 0;
        scale = -1;
        return;
    }
    // A precision beyond the signed range would turn negative and could pass for "no limit".
    length = precision > uint32_t(INT32_MAX) ? INT32_MAX : int32_t(precision);
    switch (sqlType) {
    case SQL_TINYINT:
        integer = 1;
        largest = 127;
        smallestMagnitude = 128;
        break;
    case SQL_SMALLINT:
        integer = 1;
        largest = 32767;
        smallestMagnitude = 32768;
        break;
    case SQL_INTEGER:
    case SQL_BIGINT:
        integer = 1;
        largest = 2147483647.0;
        smallestMagnitude = 2147483648.0;
        break;
    default:
        integer = 0;
        largest = -1.0;
        smallestMagnitude = -1.0;
        break;
    }
    // Only the exact decimal types keep a scale; for other types the given one is ignored.
    scale = (sqlType == SQL_DECIMAL || sqlType == SQL_NUMERIC) ? scaleIn : int16_t(-1);
}
