#include "document/dc/savedmapping.h"

#include "document/dc/viewdc.h"
#include "platform/drawing/gdidefs.h"

void SAVEDMAPPING::SetDeviceMapping(VIEWDC* dc)
{
    if (!dc || !dc->GetDC())
        return;
    SIZE windowExt;
    SIZE viewportExt;
    POINT viewportOrg;
    if (dc->GetKind() == kDcPicture) {
        // The metafile's frame was set up in these units; keep its map mode.
        int32_t cx = dc->GetItemExtents()[2];
        int32_t cy = dc->GetItemExtents()[3];
        windowExt = dc->SetWindowExt(cx, cy);
        viewportExt = dc->SetViewportExt(cx, cy);
        viewportOrg = dc->SetViewportOrg(0, 0);
    } else {
        // The extents first: MM_TEXT would ignore them.
        windowExt = dc->SetWindowExt(1, 1);
        viewportExt = dc->SetViewportExt(1, 1);
        viewportOrg = dc->SetViewportOrg(0, 0);
        mapMode = dc->SetMapMode(MM_TEXT);
    }
    windowExtX = windowExt.cx;
    windowExtY = windowExt.cy;
    viewportExtX = viewportExt.cx;
    viewportExtY = viewportExt.cy;
    viewportOrgX = viewportOrg.x;
    viewportOrgY = viewportOrg.y;
    active = true;
}

void SAVEDMAPPING::Restore(VIEWDC* dc)
{
    if (!active || !dc || !dc->GetDC())
        return;
    active = false;
    // The map mode first, so that the extents set after it take effect.
    if (dc->GetKind() != kDcPicture)
        dc->SetMapMode(mapMode);
    dc->SetViewportOrg(viewportOrgX, viewportOrgY);
    dc->SetWindowExt(windowExtX, windowExtY);
    dc->SetViewportExt(viewportExtX, viewportExtY);
}
