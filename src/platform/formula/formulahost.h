// What the formula library asks of its host: the fields and table cell ranges that formulas
// use, and the bytes of the archive that a formula set is saved into and loaded from. Each
// operation answers one request code of the library's callback protocol (noted beside it).
// Field ids are u16; a range is a u32, the first cell's id in the high word, the last's in the low.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/formula/calcvalue.h"

namespace formula {

class FormulaHost {
public:
    virtual ~FormulaHost() = default;

    // Fields and ranges.
    virtual bool FindFieldIdByName(std::string_view name, uint16_t& id) = 0;          // 100
    virtual bool FieldExists(uint16_t id) = 0;                                        // 101
    virtual bool IsFieldValueSet(uint16_t id) = 0;                                    // 102
    virtual bool SetFieldValueSet(uint16_t id, bool set) = 0;                         // 103
    virtual bool CopyFieldName(uint16_t id, std::string& name) = 0;                   // 104
    virtual uint16_t GetRangeStartId(uint32_t range) { return uint16_t(range >> 16); } // 105
    virtual uint16_t GetNextRangeCellId(uint32_t range, uint16_t cell) = 0;           // 106: 0 at the end
    virtual uint8_t GetFieldFormulaKind(uint16_t id) = 0;                             // 107: 1 number, 2 text, 0 none
    virtual void GetFieldValue(uint16_t id, CALCVALUE& out) = 0;                      // 108
    virtual bool ParseRangeRef(std::string_view text, uint32_t& range) = 0;           // 109: Name[a..b]
    virtual bool IsValidRange(uint32_t range) = 0;                                    // 110
    virtual bool GetRangeText(uint32_t range, std::string& text) = 0;                 // 111
    virtual bool IsRangeValueSet(uint32_t range) = 0;                                 // 112
    virtual void SetFieldValue(uint16_t id, const CALCVALUE& value) = 0;              // 113

    // The archive, little-endian; reads answer false when the archive has no more bytes.
    virtual bool ReadWord(int16_t& out) = 0;                                          // 114
    virtual bool ReadByte(uint8_t& out) = 0;                                          // 115
    // The first byte read goes to buffer[count - 1], the last to buffer[0]; a count below 1 reads nothing.
    virtual bool ReadBytesReversed(uint8_t* buffer, int16_t count) = 0;               // 116
    virtual void WriteWord(uint16_t value) = 0;                                       // 117
    virtual void WriteByte(uint8_t value) = 0;                                        // 118
    // Writes buffer[count - 1] first and buffer[0] last.
    virtual void WriteBytesReversed(const uint8_t* buffer, int16_t count) = 0;        // 119
    // Passes over a record whose tag has been read. The library captures its groups itself and
    // does not need it; it is part of the protocol a host answers.
    virtual void SkipRecord(uint8_t tag) = 0;                                         // 120

    // Today as a day serial (2 = 1 January 1900), from the host's clock.
    virtual double Today() = 0;
};

}  // namespace formula
