// The drop-down value list an in-place editor offers: where it opens, where its button sits,
// whether only its values may be entered, and what fills it. The field that opens the editor
// describes the list and owns the filler; the editor keeps a copy of the description.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/drawing/geometry.h"

// Fills an editor's list: empties it through reset, then adds each value.
class FLISTFILLER {
public:
    virtual ~FLISTFILLER() = default;
    virtual void Fill(const std::function<void()>& reset, const std::function<void(const std::string&)>& add) = 0;
};

struct FDROPLISTDESC {
    // Twips from the top-left corner of the editor's text rectangle.
    RECT listRect{0, 0, 0, 0};
    RECT buttonRect{0, 0, 0, 0};
    // Only the list's values may be entered.
    uint32_t listOnly = 0;
    // Null: the field has no list. Not owned.
    FLISTFILLER* filler = nullptr;
};
