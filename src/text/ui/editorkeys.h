// How Qt's keys and texts reach the in-place editor: the virtual key codes it takes, the
// Windows-1252 bytes a key types, and the key a phrase hotkey is known by.
#pragma once

#include <cstdint>
#include <string>

class QString;

namespace editorkeys {

// The virtual key of a Qt key (Qt::Key): arrows, Home, End, PageUp and PageDown, Delete,
// Backspace, Tab and Backtab (which the editor reads with Shift), Return and Enter, Escape, F1,
// Shift, Ctrl and Alt, Space, letters and digits as their upper-case ASCII; 0 for another key.
int VirtualKey(int qtKey);

// The typed text as Windows-1252 bytes; characters outside the code page are left out.
std::string TypedBytes(const QString& text);

// The key a phrase hotkey is stored under: the character on the key without Shift (a US
// layout's shifted symbols go back to their keys), upper-cased by the code page; 0 for a key
// without a character.
uint8_t PhraseKey(int qtKey, bool shift);

}  // namespace editorkeys
