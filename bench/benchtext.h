// What the text benchmarks share: format codes and the system table's index of a face.
#pragma once

#include <cstdint>
#include <string>

#include "text/fonttable.h"
#include "text/formatcode.h"

namespace benchtext {

inline std::string Code(uint8_t letter, int16_t value)
{
    return EncodeFormatCode(letter, value);
}

inline uint16_t FaceIndex(const std::string& name)
{
    const FONTTABLE& table = SystemFontTable();
    for (int16_t i = 0; i < table.GetSize(); ++i)
        if (table.GetEntry(i)->Face() == name)
            return uint16_t(i);
    return 0;
}

}  // namespace benchtext
