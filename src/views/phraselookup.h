// The stored phrases as the editors in a view reach them: a phrase found by its hotkey. Without
// a lookup installed it is the process-wide phrase list; while there is none either, no key is
// a phrase hotkey.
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

// The installed lookup, else the process-wide list's, else null.
PHRASELOOKUP* PhraseLookup();
void SetPhraseLookup(PHRASELOOKUP* lookup);
