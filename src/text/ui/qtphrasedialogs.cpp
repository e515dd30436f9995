/*
 * Runs each phrase dialog modally for the length of the call; the picker's result is empty unless
 * the dialog ended with OK.
 */
#include "text/ui/qtphrasedialogs.h"

#include "platform/uiservices/uiservices.h"
#include "text/ui/phrasemanagerdlg.h"
#include "text/ui/phrasepickdlg.h"

void QTPHRASEDIALOGS::RunManager(PHRASEFILE& file)
{
    PHRASEMANAGERDLG dialog(m_owner, file);
    dialog.DoModal();
}

std::string QTPHRASEDIALOGS::RunPicker(const PHRASELIST* list)
{
    PHRASEPICKDLG dialog(m_owner, list);
    if (dialog.DoModal() != ui::IDOK)
        return {};
    return dialog.ChosenName();
}
