// The values a formula computes with: number, text, no value and error, as CALCVALUE kinds,
// and a cell range, which only the aggregate functions take. Conversions between numbers and
// texts go through std::to_chars and std::from_chars.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/formula/calcvalue.h"

namespace formula {

struct Value {
    enum : uint8_t { kNumber = CALCVALUE::kNumber, kText = CALCVALUE::kText, kNoValue = CALCVALUE::kNoValue,
                     kError = CALCVALUE::kError, kRange = 0x40 };
    uint8_t kind = kNoValue;
    double number = 0.0;
    std::string text;
    uint16_t code = CALCVALUE::kNoValueCode;  // no value and error
    uint32_t range = 0;
    // A range's cells as the set found them when it last read its ranges; none: ask the host.
    const std::vector<uint16_t>* cells = nullptr;

    static Value Number(double v) { Value r; r.kind = kNumber; r.number = v; return r; }
    static Value Text(std::string t) { Value r; r.kind = kText; r.text = std::move(t); return r; }
    static Value NoValue() { return Value(); }
    static Value Error(uint16_t code) { Value r; r.kind = kError; r.code = code; return r; }
    static Value Range(uint32_t range, const std::vector<uint16_t>* cells = nullptr)
    {
        Value r;
        r.kind = kRange;
        r.range = range;
        r.cells = cells;
        return r;
    }
    static Value From(const CALCVALUE& v);

    bool IsError() const { return kind == kError; }
    // The record handed to the host; a text points into this value.
    CALCVALUE ToCalcValue() const;
};

// A number, or the overflow error when it is not finite.
Value FiniteNumber(double v);
// Shortest text that reads back as the same number.
std::string NumberText(double v);
// A whole text (spaces around allowed) as a number; false when it is not one.
bool ParseNumber(std::string_view text, double& out);

// Operands as the operators and functions take them: no value counts as 0 or as empty text; a
// text must read as a number. A result of kind error carries the reason.
Value AsNumber(const Value& v);
Value AsText(const Value& v);
// A condition: nonzero numbers are true; errors stay errors.
Value AsBool(const Value& v);

}  // namespace formula
