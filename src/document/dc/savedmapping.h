// Switches a drawing context to device units for one drawing step and back. The border,
// shade, button and check-box drawing settle thicknesses, gaps and pattern cells in whole
// device pixels; they compute in device units and draw with this mapping in place:
//
//     SAVEDMAPPING saved;
//     saved.SetDeviceMapping(dc);
//     ... draw in device units ...
//     saved.Restore(dc);
#pragma once

#include <cstdint>

class VIEWDC;

struct SAVEDMAPPING {
    int32_t mapMode = 0;
    int32_t windowExtX = 0;
    int32_t windowExtY = 0;
    int32_t viewportExtX = 0;
    int32_t viewportExtY = 0;
    int32_t viewportOrgX = 0;
    int32_t viewportOrgY = 0;

    // Through the context, so that its recorded mapping follows: extents (1, 1), viewport
    // origin (0, 0) and MM_TEXT. A picture of an embedded object keeps its map mode and gets
    // both extents set to the viewport extent its preparation recorded, so that its
    // metafile keeps the frame it was given.
    void SetDeviceMapping(VIEWDC* dc);
    // Puts back what SetDeviceMapping replaced: map mode first, then viewport origin, window
    // extent and viewport extent. Nothing when SetDeviceMapping was not called on dc.
    void Restore(VIEWDC* dc);

    bool active = false;  // between SetDeviceMapping and Restore
};
