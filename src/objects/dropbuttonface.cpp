#include "objects/dropbuttonface.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "platform/drawing/cdc.h"
#include "platform/drawing/gdiobjects.h"
#include "platform/uiservices/uiservices.h"

namespace {

int32_t Clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// A down-pointing triangle: one row per width, each centred on column `centre`.
QImage MakeArrow(int width, int centre, std::initializer_list<int> rowWidths)
{
    QImage image(width, int(rowWidths.size()), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    int y = 0;
    for (int w : rowWidths) {
        for (int x = centre - w / 2; x <= centre + w / 2; ++x)
            image.setPixel(x, y, qRgba(0, 0, 0, 255));
        ++y;
    }
    return image;
}

// The image widths are twice the offsets the face subtracts from its centre, so that each
// arrow's middle column lands on the face's centre.
const QImage& LargeArrow()
{
    static const QImage image = MakeArrow(12, 6, {9, 7, 5, 3, 1});
    return image;
}

const QImage& SmallArrow()
{
    static const QImage image = MakeArrow(6, 3, {3, 1});
    return image;
}

const QImage& MediumArrow()
{
    static const QImage image = MakeArrow(7, 3, {7, 5, 3, 1});
    return image;
}

}  // namespace

DROPBUTTONCOLORS GetDropButtonColors()
{
    ui::UiServices& services = ui::Services();
    return DROPBUTTONCOLORS{services.GetSysColor(ui::SysColor::ButtonFace),
                            services.GetSysColor(ui::SysColor::ButtonHighlight),
                            services.GetSysColor(ui::SysColor::ButtonShadow)};
}

const QImage* LoadDropArrow(int id)
{
    switch (id) {
    case kDropArrowLarge:
        return &LargeArrow();
    case kDropArrowSmall:
        return &SmallArrow();
    case kDropArrowMedium:
        return &MediumArrow();
    default:
        return nullptr;
    }
}

void DrawDropButtonFace(CDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // Printed fields show no drop-down button.
    if (!dc || dc->IsPrinting())
        return;
    if (dc->SaveDC() == 0)
        return;
    dc->IntersectClipRect(left, top, right, bottom);

    // Whole device pixels, so that the one-pixel lines below sit on the face's edges.
    RECT snapped{left, top, right, bottom};
    dc->LPtoDP(&snapped);
    dc->DPtoLP(&snapped);

    // One device pixel in logical units. A mapping finer than half a logical unit per pixel
    // rounds it to 0; one logical unit is then the smallest step the coordinates can express,
    // and it keeps the width division below defined.
    const int64_t windowExt = std::abs(int64_t(dc->GetWindowExt().cx));
    const int64_t viewportExt = std::abs(int64_t(dc->GetViewportExt().cx));
    int64_t p = viewportExt ? (windowExt + viewportExt / 2) / viewportExt : 0;
    if (p < 1)
        p = 1;

    // 64 bits throughout: a huge pixel or a face near the i32 limits must not overflow.
    int64_t l = snapped.left;
    const int64_t t = snapped.top, r = snapped.right, b = snapped.bottom;
    if (p % 2 != 0)
        l += p;

    const DROPBUTTONCOLORS colors = GetDropButtonColors();
    dc->FillRect(RECT{Clamp32(l), Clamp32(t), Clamp32(r), Clamp32(b)}, CBrush(colors.face));

    auto moveTo = [dc](int64_t x, int64_t y) { dc->MoveTo(Clamp32(x), Clamp32(y)); };
    auto lineTo = [dc](int64_t x, int64_t y) { dc->LineTo(Clamp32(x), Clamp32(y)); };

    const CPen previous = dc->SelectObject(CPen(CGdiObject::Stock(BLACK_PEN)));
    moveTo(l + p, b - p);
    lineTo(r - p, b - p);
    lineTo(r - p, t - p);

    dc->SelectObject(CPen(PS_SOLID, 1, colors.highlight));
    moveTo(l + p, b - 2 * p);
    lineTo(l + p, t + p);
    lineTo(r - 2 * p, t + p);

    dc->SelectObject(CPen(PS_SOLID, 1, colors.shadow));
    moveTo(r - 2 * p, t + p);
    lineTo(r - 2 * p, b - 2 * p);
    lineTo(l, b - 2 * p);
    dc->SelectObject(previous);

    const int64_t n = (r - l) / p;
    int icon = 0;
    if (n > 7)
        icon = kDropArrowSmall;
    if (n > 13)
        icon = kDropArrowMedium;
    if (n > 25)
        icon = kDropArrowLarge;

    if (const QImage* arrow = LoadDropArrow(icon)) {
        const int64_t offset = icon == kDropArrowLarge ? 6 * p : icon == kDropArrowSmall ? 3 * p : p * 7 / 2;
        POINT at{Clamp32(l + (r - l) / 2 - offset), Clamp32((t - 2 * p + b) / 2)};
        dc->LPtoDP(&at);
        // The arrow goes on at its own pixel size, at the device point itself: with the
        // origins cleared too, a logical unit is exactly a device pixel.
        dc->SetMapMode(MM_TEXT);
        dc->SetWindowOrg(0, 0);
        dc->SetViewportOrg(0, 0);
        dc->AlphaBlend(at.x, at.y, arrow->width(), arrow->height(), *arrow, 0, 0, arrow->width(), arrow->height());
    }

    // Also puts back the mapping mode, the origins and the clip.
    dc->RestoreDC(-1);
}
