// A link entry of a tip: what following a hyperlink of the page does.
#pragma once

#include <cstdint>

struct TIPLINK {
    enum : uint8_t { kNull = 0, kTip = 1, kAction = 2, kHelp = 3 };

    uint8_t kind = kNull;
    uint32_t id = 0;          // a tip's context id, a command id or a help context
    uint8_t contextKind = 0;  // for a tip link: TIPCONTEXT kind of the tip shown

    void Clear() { *this = TIPLINK{}; }
    bool IsClear() const { return kind == 0 && id == 0 && contextKind == 0; }
    bool operator==(const TIPLINK&) const = default;
};

// The context kinds a tip is chosen by; each names its stream.
enum TIPCONTEXT : uint8_t {
    kTipContextNull = 0,
    kTipContextCommand = 1,
    kTipContextDialog = 2,
    kTipContextFrame = 3,
    kTipContextOfTheDay = 4,
};
