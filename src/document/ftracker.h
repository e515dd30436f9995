// The selection tracker that every form object embeds: its style bits, rectangle, minimum
// track size and handle size. Drawing and tracking build on it in the views.
#pragma once

#include <cstdint>

#include "platform/drawing/geometry.h"

struct FTRACKER {
    uint32_t style = 0;
    RECT rect;
    SIZE minSize;
    int16_t handleSize = 0;
};
