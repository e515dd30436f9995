// The typed value exchanged with the formula binding and the button actions.
#pragma once

#include <cstdint>

struct CALCVALUE {
    enum : uint8_t { kNumber = 1, kText = 2, kNoValue = 4, kError = 8 };
    // The code of the formula library's "no value".
    static constexpr uint16_t kNoValueCode = 100;

    uint8_t kind = kNoValue;
    double number = 0.0;
    // Kind 2: a zero-terminated text that stays owned by the giver.
    const char* text = nullptr;
    // Kinds 4 and 8.
    uint16_t code = 0;

    static CALCVALUE Number(double v) { CALCVALUE c; c.kind = kNumber; c.number = v; return c; }
    static CALCVALUE Text(const char* t) { CALCVALUE c; c.kind = kText; c.text = t; return c; }
    static CALCVALUE NoValue(uint16_t code = 0) { CALCVALUE c; c.kind = kNoValue; c.code = code; return c; }
};
