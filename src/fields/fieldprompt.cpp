/*
 * Works out how large a prompt's popup is and where it goes on the screen. The size from
 * MeasurePopup can be cut down by FitPopup before PlacePopup positions it; the functions share no
 * state.
 */
#include "fields/fieldprompt.h"

#include <algorithm>

#include "platform/drawing/cdc.h"
#include "platform/drawing/drawtext.h"

namespace prompt {

SIZE MeasurePopup(CDC* dc, const std::string& prompt)
{
    // At 96 pixels per inch the lines break at 384 pixels. The height of 1 is only a start:
    // DT_CALCRECT draws nothing and sets the rectangle to the text's extent.
    RECT text{0, 0, 4 * dc->GetDeviceCaps(LOGPIXELSX), 1};
    DrawText(dc, prompt, &text, DT_CALCRECT | DT_WORDBREAK);
    return SIZE{text.right - text.left + kExtra, text.bottom - text.top + kExtra};
}

SIZE FitPopup(SIZE popup, const RECT& screen)
{
    // A screen 1024 wide leaves at most 1008. The lower bound of 1 holds even when the insets use
    // up all the room.
    auto fit = [](int32_t size, int64_t room) {
        return int32_t(std::clamp<int64_t>(std::min<int64_t>(size, room - 2 * kScreenInset), 1, INT32_MAX));
    };
    return SIZE{fit(popup.cx, int64_t(screen.right) - screen.left), fit(popup.cy, int64_t(screen.bottom) - screen.top)};
}

POINT PlacePopup(const RECT& owner, SIZE popup, const RECT& screen)
{
    // 64-bit sums: owner rectangles come from windows that may lie anywhere.
    int64_t x = (int64_t(owner.left) + owner.right) / 2 - popup.cx / 2;
    if (x + popup.cx > int64_t(screen.right) - kScreenInset)
        x = int64_t(screen.right) - popup.cx - kScreenInset;
    // Done last, so that a popup wider than the screen keeps its left edge visible.
    x = std::max<int64_t>(x, int64_t(screen.left) + kScreenInset);

    int64_t y = int64_t(owner.bottom) + kGap;
    if (y + popup.cy > screen.bottom) {
        y = int64_t(owner.top) - kGap - popup.cy;
        // Too tall for either side: from the top, where its text begins.
        y = std::max<int64_t>(y, int64_t(screen.top) + kScreenInset);
    }
    auto clamp = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    return POINT{clamp(x), clamp(y)};
}

}  // namespace prompt

FIELDPROMPTFACTORY::~FIELDPROMPTFACTORY() = default;

