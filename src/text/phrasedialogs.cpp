#include "text/phrasedialogs.h"

#include "document/core/enginestrings.h"
#include "platform/uiservices/uiservices.h"
#include "text/phrase.h"
#include "text/phrasefile.h"

namespace {

PHRASEDIALOGS* g_dialogs = nullptr;

}  // namespace

PHRASEDIALOGS* PhraseDialogs()
{
    return g_dialogs;
}

void SetPhraseDialogs(PHRASEDIALOGS* dialogs)
{
    g_dialogs = dialogs;
}

bool ManagePhrases()
{
    if (!g_dialogs)
        return false;
    PHRASEFILE file;
    if (!file.Open() || !file.List()) {
        ui::AfxMessageBox(ids::PhraseFileUnavailable, ui::MB_OK);
        return false;
    }
    if (file.Damaged())
        ui::AfxMessageBox(ids::PhraseFileDamaged, ui::MB_OK);
    g_dialogs->RunManager(file);
    if (file.List())
        SetGlobalPhraseList(file.TakeList());
    file.Close();
    return true;
}

std::string PickPhrase()
{
    if (!g_dialogs)
        return {};
    return g_dialogs->RunPicker(GlobalPhraseList());
}
