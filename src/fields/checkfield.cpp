/*
 * Repaints a check box's whole field, background included, when its focus changes.
 */
#include "fields/checkfield.h"

#include "views/core/fbaseview.h"

void CHECKFIELD::CheckFocusChanged(FBASEVIEW* view)
{
    if (!view)
        return;
    RECT r;
    GetCheckFieldRect(&r);
    view->DocToClient(&r);
    view->InvalidateRect(&r, true);
}
