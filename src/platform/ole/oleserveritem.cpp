/*
 * Draws the item into a QPicture through a metafile CDC, asking OnGetExtent for a size before
 * OnDraw.
 */
#include "platform/ole/oleserveritem.h"

#include <QPicture>

#include "platform/drawing/cdc.h"

namespace {
constexpr int kPictureDpi = 96;
}

bool COleServerItem::OnGetExtent(uint32_t, SIZE*)
{
    return false;
}

bool COleServerItem::DrawPicture(QPicture* out)
{
    if (!out)
        return false;
    bool drawn = false;
    {
        CDC dc(out, DeviceKind::Metafile, kPictureDpi, kPictureDpi);
        SIZE size{0, 0};
        // The answer is ignored: with the base OnGetExtent, OnDraw gets 0 x 0.
        OnGetExtent(1, &size);
        drawn = OnDraw(&dc, size);
    }
    return drawn;
}
