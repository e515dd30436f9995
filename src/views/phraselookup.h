// The stored phrases as the editors in a view reach them: a phrase found by its hotkey. The
// program installs the lookup over its phrase list; with none installed no key is a phrase
// hotkey.
#pragma once

#include <cstdint>
#include <string>

class PHRASELOOKUP {
public:
    virtual ~PHRASELOOKUP() = default;
    // The name of the phrase with that hotkey (key: the unshifted character, upper case);
    // false when no phrase has it.
    virtual bool FindByHotkey(uint8_t key, bool alt, bool shift, bool ctrl, std::string& name) = 0;
};

// The installed lookup, or null.
PHRASELOOKUP* PhraseLookup();
void SetPhraseLookup(PHRASELOOKUP* lookup);
