// A check box field for tests: a rectangle and a format, the linked boxes of its group, and
// counts of what its focus window and its type asked of it. Toggles and focus changes go on
// to its type as a field forwards them.
#pragma once

#include <memory>
#include <vector>

#include "fields/checkdatatype.h"
#include "fields/checkfield.h"
#include "fields/checkfocus.h"
#include "text/fcharfmt.h"

class FakeCheckField : public CHECKFIELD {
public:
    // A field of 3000 x 600 twips at (1500, 1500), default format, with its own type.
    FakeCheckField();
    ~FakeCheckField();

    RECT rect{1500, 1500, 4500, 2100};
    FCHARFMT format;
    bool cell = false;
    std::unique_ptr<CHECK_DATATYPE> type;
    // The boxes linked with this one (the others of its group), not owned.
    std::vector<FakeCheckField*> linked;
    int toggles = 0, focusChanges = 0, prompts = 0, recalcs = 0, clears = 0;

    void GetCheckFieldRect(RECT* out) override { *out = rect; }
    void GetCheckCharFormat(FCHARFMT& out) override { out = format; }
    bool IsCheckCell() override { return cell; }
    void DrawCheckFrame(VIEWDC*, const RECT&, bool) override {}
    void GetCheckBoxInside(VIEWDC*, const RECT& box, RECT* out) override { *out = box; }
    uint32_t GetCheckMarkColor() override { return 0; }
    bool GetCheckFocusRect(VIEWDC*, RECT* out) override;
    void ClearOtherChecks(FBASEVIEW* view, CHECK_DATATYPE* kept, bool recalc) override;
    void ToggleCheck(FBASEVIEW* view) override;
    void CheckFocusChanged(FBASEVIEW* view) override;
    bool ShowPrompt(CWnd*, int32_t, int32_t, int32_t, int32_t) override;
    void RecalculateCheck(FBASEVIEW*) override { ++recalcs; }
};

// A focus window that records what the type asks of it; the factory keeps a log of every
// window it made, which outlives the windows.
class RecordingCheckFocusFactory : public CHECKFOCUSFACTORY {
public:
    struct Log {
        RECT rect{};
        FBASEVIEW* view = nullptr;
        CHECKFIELD* field = nullptr;
        int focusCalls = 0;
        std::vector<RECT> moves;
        bool destroyed = false;
    };
    std::vector<std::shared_ptr<Log>> made;
    bool refuse = false;

    std::unique_ptr<CHECKFOCUSWINDOW> MakeFocusWindow(FBASEVIEW* view, CHECKFIELD* field,
                                                      const RECT& deviceRect) override;
    // The log of the last window made.
    Log& Last() { return *made.back(); }
};
