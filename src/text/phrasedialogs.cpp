/*
 * Runs the two phrase commands over the installed dialogs: the list edited in the manager becomes
 * the process-wide one, which the picker then reads.
 */
#include "text/phrasedialogs.h"

#include "document/core/enginestrings.h"
#include "platform/uiservices/uiservices.h"
#include "text/phrase.h"
#include "text/phrasefile.h"


bool ManagePhrases()
{
    if (!PhraseDialogs())
        return false;
    PHRASEFILE file;
    if (!file.Open() || !file.List()) {
        ui::AfxMessageBox(ids::PhraseFileUnavailable, ui::MB_OK);
        return false;
    }
    if (file.Damaged())
        ui::AfxMessageBox(ids::PhraseFileDamaged, ui::MB_OK);
    PhraseDialogs()->RunManager(file);
    // Taken before Close, which would delete a list the file still owns.
    if (file.List())
        SetGlobalPhraseList(file.TakeList());
    file.Close();
    return true;
}

std::string PickPhrase()
{
    if (!PhraseDialogs())
        return {};
    return PhraseDialogs()->RunPicker(GlobalPhraseList());
}
