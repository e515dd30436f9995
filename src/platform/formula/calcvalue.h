// The typed value that the formula library exchanges with its host: a number, a text, no value
// or an error, with the kinds the host's data types know.
#pragma once

#include <cstdint>

namespace formula {

struct CALCVALUE {
    enum : uint8_t { kNumber = 1, kText = 2, kNoValue = 4, kError = 8 };
    // The code of the library's own "no value".
    static constexpr uint16_t kNoValueCode = 100;

    uint8_t kind = kNoValue;
    double number = 0.0;
    // Kind 2: a zero-terminated text that stays owned by the giver.
    const char* text = nullptr;
    // Kinds 4 and 8; for an error it is the id of the message that says what went wrong.
    uint16_t code = 0;

    static CALCVALUE Number(double v) { CALCVALUE c; c.kind = kNumber; c.number = v; return c; }
    static CALCVALUE Text(const char* t) { CALCVALUE c; c.kind = kText; c.text = t; return c; }
    static CALCVALUE NoValue(uint16_t code = kNoValueCode) { CALCVALUE c; c.kind = kNoValue; c.code = code; return c; }
    static CALCVALUE Error(uint16_t code) { CALCVALUE c; c.kind = kError; c.code = code; return c; }
};

}  // namespace formula
