/*
 * Finds the message for an invalid value and paints one string through a short-lived FEDITHANDLE,
 * which gets the view context's zoom, stretch and reference printer.
 */
#include "fields/valuedrawing.h"

#include <algorithm>

#include "document/core/enginestrings.h"
#include "document/dc/viewdc.h"
#include "platform/drawing/cdc.h"
#include "platform/strings/stringtable.h"
#include "text/fedithandle.h"

namespace {

// Subtracts in 64 bits, so distant edges cannot overflow, then limits the result to 0..32767:
// edges 0 and 40000 give 32767, and an inverted pair gives 0.
int32_t ExtentAsI16(int32_t from, int32_t to)
{
    return int32_t(std::clamp<int64_t>(int64_t(to) - from, 0, INT16_MAX));
}

}  // namespace

std::string ErrorValueText(uint16_t errorId)
{
    const StringTable& strings = EngineStrings();
    return strings.Has(errorId) ? strings.Load(errorId) : strings.Load(ids::ValueInvalid);
}

bool DrawValueText(VIEWDC* dc, const RECT& rect, const std::string& text, FCHARFMT format, uint8_t alignment,
                   uint16_t lineHeight)
{
    if (!dc || !dc->GetDC())
        return false;
    CDC* cdc = dc->GetDC();
    const int saved = cdc->SaveDC();
    if (dc->GetKind() == kDcScreen)
        cdc->IntersectClipRect(rect);
    FEDITHANDLE painter;
    // The layout byte is sign-extended on its way to 16 bits: 0xFF arrives as -1.
    const bool done = painter.DrawText(cdc, rect.left, rect.top, dc->GetKind(),
                                       int16_t(int8_t(dc->GetLayoutByte())), dc->GetReferencePrinter(),
                                       dc->GetZoomX(), dc->GetZoomY(), dc->GetStretchX(), dc->GetStretchY(),
                                       text.c_str(), format, alignment, lineHeight,
                                       ExtentAsI16(rect.left, rect.right), ExtentAsI16(rect.top, rect.bottom), 0);
    // SaveDC answers 0 when it fails, and then there is no state to go back to.
    if (saved)
        cdc->RestoreDC(saved);
    return done;
}
