/*
 * Answers phrase hotkeys from an installed lookup if there is one, and otherwise through a static
 * adapter over the global phrase list.
 */
#include "views/phraselookup.h"

#include "text/phrase.h"

namespace {

// The process-wide phrase list, answered when nothing else is installed.
class GLOBALPHRASES : public PHRASELOOKUP {
public:
    bool FindByHotkey(uint8_t key, bool alt, bool shift, bool ctrl, std::string& name) override
    {
        const PHRASELIST* list = GlobalPhraseList();
        const PHRASE* phrase = list ? list->FindByHotkey(key, alt, shift, ctrl) : nullptr;
        if (!phrase)
            return false;
        name = phrase->name;
        return true;
    }
};

PHRASELOOKUP* g_lookup = nullptr;

}  // namespace

PHRASELOOKUP* PhraseLookup()
{
    static GLOBALPHRASES global;
    if (g_lookup)
        return g_lookup;
    return GlobalPhraseList() ? &global : nullptr;
}

void SetPhraseLookup(PHRASELOOKUP* lookup)
{
    // Only the pointer is kept, so the lookup must stay alive until another is set; null brings
    // back the global list.
    g_lookup = lookup;
}
