// The barcode symbologies that forms name by number: each number's encoder, the characters
// its data may hold, its data length (0: variable) with the characters that may follow the
// data (check characters), its nominal size, and what its extra flag and option word do.
// The numbers are the ones form files store; a number not in the table names no symbology.
#pragma once

#include <cstdint>
#include <span>

namespace barcode {

// Which bytes a symbology's data may hold.
enum class CharSet : uint8_t {
    Digits,
    Code39,   // digits, A-Z, space and - . $ / + %
    Ascii,    // 1 .. 127
    Latin1,   // 1 .. 255
    Codabar,  // digits and - $ : / . +, with an optional start and stop letter A-D at the ends
    Code11,   // digits and -
};

// What the extra flag (bit 0 of the flags word) does for a symbology.
enum class ExtraFlag : uint8_t {
    None,
    CheckCharacter,  // add the symbology's optional check character
    QuietZones,      // add the standard quiet zones
};

struct SymbologyEntry {
    int32_t number;
    const char* name;
    int encoder;          // the encoder's symbology
    int encoderWithCheck; // the encoder when the data ends in its check character (fixed lengths)
    CharSet chars;
    int32_t dataLength;   // data characters without the added ones; 0 variable
    int32_t added;        // characters that may follow the data
    int32_t width;        // nominal size, hundredths of a millimetre
    int32_t height;
    ExtraFlag extra;
    bool matrix;          // two-dimensional: drawn with its aspect kept
    bool takesOption;     // the option word is the encoder's first option (error correction)
};

// Every symbology, by number.
std::span<const SymbologyEntry> Symbologies();
// The entry of that number, or null.
const SymbologyEntry* FindSymbology(int32_t number);

}  // namespace barcode
