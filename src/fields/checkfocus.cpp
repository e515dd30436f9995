/*
 * Routes the focus window's events: clicks and Space go to the field, Tab and cell moves to the
 * view. A cleared m_field is the one sign of detachment, and each handler tests it before acting.
 */
#include "fields/checkfocus.h"

#include "fields/checkfield.h"
#include "views/core/ffillview.h"

void CHECKFOCUSINPUT::Detach()
{
    m_view = nullptr;
    m_field = nullptr;
}

void CHECKFOCUSINPUT::FocusChanged()
{
    if (m_field)
        m_field->CheckFocusChanged(m_view);
}

void CHECKFOCUSINPUT::MouseDown()
{
    if (m_field)
        m_field->ToggleCheck(m_view);
}

bool CHECKFOCUSINPUT::KeyDown(int key, bool shift)
{
    if (!m_field)
        return false;
    // A null view or one of another kind gives null here: Tab and the arrows then fall to the
    // window, while Space still toggles.
    auto* fill = dynamic_cast<FFILLVIEW*>(m_view);
    switch (key) {
    case kKeyTab:
        if (!fill)
            return false;
        fill->GoToNextField(shift);
        return true;
    case kKeySpace:
        m_field->ToggleCheck(m_view);
        return true;
    case kKeyUp:
    case kKeyDown:
        if (!fill || !m_field->IsCheckCell())
            return false;
        if (key == kKeyUp)
            fill->MoveToCellAbove();
        else
            fill->MoveToCellBelow();
        return true;
    default:
        return false;
    }
}

bool CHECKFOCUSINPUT::PreKeyDown(int key, CWnd* owner, const RECT& ownerScreenRect)
{
    if (!m_field || key != kKeyF1)
        return false;
    m_field->ShowPrompt(owner, ownerScreenRect.left, ownerScreenRect.top, ownerScreenRect.right,
                        ownerScreenRect.bottom);
    // F1 is consumed even when the field has no prompt to show.
    return true;
}

bool CHECKFOCUSINPUT::PreKeyUp(int key, uint16_t repeatCount, uint16_t flags)
{
    if (!m_field || (key != kKeyPageUp && key != kKeyPageDown))
        return false;
    if (m_view)
        m_view->OnKeyUp(uint8_t(key), repeatCount, flags);
    return true;
}
