// The selection tracker that every form object embeds: its style bits, rectangle, minimum
// track size and handle size. Drawing and tracking build on it in the views.
#pragma once

#include <cstdint>

#include "platform/drawing/geometry.h"

// Style bits.
enum : uint32_t {
    kTrackSolidLine = 1,
    kTrackDottedLine = 2,
    kTrackHatchedBorder = 4,
    kTrackResizeInside = 8,
    kTrackResizeOutside = 16,
    kTrackHatchInside = 32,
};

struct FTRACKER {
    uint32_t style = 0;
    RECT rect;
    SIZE minSize;
    int32_t handleSize = 0;
};

// The handle width from the profile ([windows] "oleinplaceborderwidth", default 4), read once.
int32_t TrackerHandleWidth();
