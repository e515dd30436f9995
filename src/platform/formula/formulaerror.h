// Why a formula was refused: where in its text, and the id and text of the message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace formula {

struct FormulaError {
    size_t position = 0;  // byte offset into the formula text
    uint16_t id = 0;
    std::string text;
};

}  // namespace formula
