// How the fill view's phrase commands reach the phrase dialogs: a factory that the program
// installs (the Qt dialogs) and tests replace, and the two commands over it. Without a
// factory the commands do nothing.
#pragma once

#include <string>

#include "document/core/installed.h"

class PHRASEFILE;
class PHRASELIST;

class PHRASEDIALOGS {
public:
    virtual ~PHRASEDIALOGS() = default;
    // The phrase manager over an open file with its list: the person edits the list, and
    // closing the manager in any way saves it.
    virtual void RunManager(PHRASEFILE& file) = 0;
    // The picker over the list (null: an empty picker); the chosen name, empty for none.
    virtual std::string RunPicker(const PHRASELIST* list) = 0;
};

// The installed dialogs, or null; the guard installs them for a scope.
inline PHRASEDIALOGS* PhraseDialogs()
{
    return Installed<PHRASEDIALOGS>::Get();
}
using ScopedPhraseDialogs = Installed<PHRASEDIALOGS>::Scope;

// The manage-phrases command: opens the phrase file (321 when it neither opens nor can be
// made; the process-wide list stays), says so when it reads only in part, runs the manager
// and takes its list as the process-wide one. False when the command was abandoned.
bool ManagePhrases();
// The insert-phrase command's choice: the name picked from the process-wide list, or empty.
std::string PickPhrase();
