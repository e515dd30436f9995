/*
 * Stands in for a check box field and its focus window, counting calls before passing them to the
 * real CHECK_DATATYPE. Each window shares a log with the factory, so a test can read what happened
 * to a window after it is gone.
 */
#include "support/fakecheckfield.h"

namespace {

class RecordingFocusWindow : public CHECKFOCUSWINDOW {
public:
    explicit RecordingFocusWindow(std::shared_ptr<RecordingCheckFocusFactory::Log> log) : m_log(std::move(log)) {}
    ~RecordingFocusWindow() override { m_log->destroyed = true; }
    void SetFocus() override { ++m_log->focusCalls; }
    // True for as long as the window lives, whether or not SetFocus was called.
    bool HasFocus() const override { return !m_log->destroyed; }
    void Move(const RECT& r) override { m_log->moves.push_back(r); }

private:
    std::shared_ptr<RecordingCheckFocusFactory::Log> m_log;
};

}  // namespace

FakeCheckField::FakeCheckField() : type(std::make_unique<CHECK_DATATYPE>())
{
    format.SetDefault();
    // The type gets a pointer back to this field, so the field must stay at its address while the
    // type is in use.
    type->SetOwnerField(this);
}

FakeCheckField::~FakeCheckField() = default;

bool FakeCheckField::GetCheckFocusRect(VIEWDC*, RECT* out)
{
    *out = rect;
    return true;
}

void FakeCheckField::ClearOtherChecks(FBASEVIEW*, CHECK_DATATYPE* kept, bool)
{
    ++clears;
    // Only a radio box clears its group: keeping A with B checked unchecks B, while a plain check
    // box or a null kept changes nothing beyond the count.
    if (!kept || !kept->IsRadio())
        return;
    for (FakeCheckField* other : linked)
        if (other != this && other->type && other->type.get() != kept && other->type->IsChecked())
            other->type->SetChecked(false);
}

void FakeCheckField::ToggleCheck(FBASEVIEW* view)
{
    ++toggles;
    if (type)
        type->Toggle(view, nullptr);
}

void FakeCheckField::CheckFocusChanged(FBASEVIEW* view)
{
    ++focusChanges;
    if (type)
        type->FocusChanged(view, nullptr);
}

bool FakeCheckField::ShowPrompt(CWnd*, int32_t, int32_t, int32_t, int32_t)
{
    ++prompts;
    return true;
}

std::unique_ptr<CHECKFOCUSWINDOW> RecordingCheckFocusFactory::MakeFocusWindow(FBASEVIEW* view, CHECKFIELD* field,
                                                                              const RECT& deviceRect)
{
    // A refused window leaves no log, so Last() still answers the one made before.
    if (refuse)
        return nullptr;
    auto log = std::make_shared<Log>();
    log->rect = deviceRect;
    log->view = view;
    log->field = field;
    made.push_back(log);
    return std::make_unique<RecordingFocusWindow>(log);
}
