// A field's prompt as the person filling in the form sees it: a framed box with a drop shadow
// that opens under the field when F1 is pressed in it. The model part: the box's measures, where
// it goes on the screen, and the factory through which fields open it. The program installs
// the popup's factory; tests install their own; without one no prompt can be shown.
#pragma once

#include <cstdint>
#include <string>

#include "document/core/installed.h"
#include "platform/drawing/geometry.h"

class CDC;
class CWnd;

namespace prompt {

// Between the box and its text, and the shadow's breadth, in pixels.
inline constexpr int32_t kMargin = 19;
inline constexpr int32_t kShadow = 8;
// The text's width beyond it and the screen edges kept clear.
inline constexpr int32_t kExtra = 2 * kMargin + kShadow;
inline constexpr int32_t kScreenInset = 8;
inline constexpr int32_t kGap = 8;

// The popup's size: the prompt broken into lines of at most four inches of the context's
// LOGPIXELSX, with the context's font, and kExtra more each way.
SIZE MeasurePopup(CDC* dc, const std::string& prompt);

// The size no larger than the screen less kScreenInset all round (and at least 1 x 1): a prompt
// of thousands of lines would otherwise make a window far beyond the screen. What does not fit
// is cut off at the foot of the box.
SIZE FitPopup(SIZE popup, const RECT& screen);

// The popup's top left on the screen: centred under the owner, kGap below it; shifted left to
// stay kScreenInset from the screen's right edge and never nearer than that to its left; above
// the owner when it does not fit below, and kScreenInset below the screen's top when it fits
// neither. Screen coordinates.
POINT PlacePopup(const RECT& owner, SIZE popup, const RECT& screen);

}  // namespace prompt

// Opens prompt popups. The popup copies the prompt, owns itself and closes by itself.
class FIELDPROMPTFACTORY {
public:
    virtual ~FIELDPROMPTFACTORY();
    // owner: the window the key came from (may be null), which gets the focus back; ownerRect:
    // its rectangle in screen coordinates. False when no popup could be opened.
    virtual bool ShowPrompt(CWnd* owner, const std::string& prompt, const RECT& ownerRect) = 0;
};

// The installed factory, or null; the guard installs one for a scope.
inline FIELDPROMPTFACTORY* PromptFactory()
{
    return Installed<FIELDPROMPTFACTORY>::Get();
}
using ScopedPromptFactory = Installed<FIELDPROMPTFACTORY>::Scope;
