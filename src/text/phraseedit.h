// The checks of the phrase editor's OK: what the person typed becomes a phrase only when it
// has a name and a text, a new name is an identifier no other phrase has, and a hotkey is
// free and uses Ctrl or Alt. The phrase being edited does not count against itself.
#pragma once

#include <string>

#include "text/phrase.h"

struct PHRASEINPUT {
    std::string name;
    std::string text;
    std::string key;  // the hotkey box: empty or one character
    bool alt = false;
    bool ctrl = false;
    bool shift = false;
};

// Shows the message of the first check that fails and answers false; otherwise result gets
// the phrase. start is the phrase the editor began with; edited the list's phrase being
// edited, or null for a new one.
bool CheckPhraseInput(const PHRASELIST* list, const PHRASE& start, const PHRASE* edited, const PHRASEINPUT& input,
                      PHRASE& result);
