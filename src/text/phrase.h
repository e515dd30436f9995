// Stored phrases: named texts the person filling in a form inserts from a list or by a hotkey
// (a character with Ctrl and/or Alt, optionally Shift). PHRASELIST keeps them in insertion
// order, finds them by name and by hotkey, gives the lines of the dialogs' lists and reads
// and writes them as tagged records. The process-wide list is the one the editors' hotkeys
// and the fill view's commands use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class RECORDARCHIVE;

constexpr uint8_t kNoHotkey = 255;
constexpr size_t kPhraseNameMax = 20;
constexpr size_t kPhraseTextMax = 350;

class PHRASE {
public:
    std::string name;
    std::string text;
    uint8_t key = kNoHotkey;  // upper case; kNoHotkey without a hotkey
    bool ctrl = false;
    bool shift = false;
    bool alt = false;

    bool HasHotkey() const { return key != kNoHotkey; }
    // Key, flags, text and name.
    void CopyFrom(const PHRASE& other) { *this = other; }

    // Group tag, then the hotkey, name and text leaves; name and text cut to their limits.
    void Save(RECORDARCHIVE& ra, uint8_t tag) const;
    // The phrase's records after its group tag, up to its end byte. Each leaf is read within
    // its length; a name or text over its limit is cut. A damaged leaf raises CIntException
    // (ids::DamagedRecord), a short stream the archive's end-of-file exception.
    void Load(RECORDARCHIVE& ra);
};

class PHRASELIST {
public:
    static constexpr uint8_t kListTag = 10;
    static constexpr uint8_t kPhraseTag = 15;

    PHRASELIST() = default;
    PHRASELIST(const PHRASELIST&) = delete;
    PHRASELIST& operator=(const PHRASELIST&) = delete;

    // Appends at the end; the list owns the phrase.
    PHRASE* Add(std::unique_ptr<PHRASE> phrase);
    // Removes and deletes the phrase; one not in the list is left alone.
    void Remove(const PHRASE* phrase);
    void RemoveAll() { m_phrases.clear(); }
    size_t Count() const { return m_phrases.size(); }
    PHRASE* At(size_t index) const { return index < m_phrases.size() ? m_phrases[index].get() : nullptr; }

    // The first phrase of exactly that name (case counts), or null.
    PHRASE* FindByName(const std::string& name) const;
    // The first phrase with the key (compared in upper case) and exactly these modifiers.
    PHRASE* FindByHotkey(uint8_t key, bool alt, bool shift, bool ctrl) const;

    // One line per phrase in order: the name; with hotkeys the name, a TAB and the keys
    // ("Ctrl+Alt+Shift+K", in that order; nothing after the TAB without a hotkey).
    std::vector<std::string> ListLines(bool withHotkeys) const;
    // The keys part of a hotkey line.
    static std::string HotkeyText(const PHRASE& phrase);

    // Group 10 with one group 15 per phrase.
    void Save(RECORDARCHIVE& ra) const;
    // The records after the list's first byte: phrases until the end byte, other records
    // skipped. The list is emptied first. When a record is damaged the phrases read before
    // it stay and the exception goes on to the caller.
    void Load(RECORDARCHIVE& ra);

private:
    std::vector<std::unique_ptr<PHRASE>> m_phrases;
};

// The process-wide list: none until the phrase manager has been closed once.
PHRASELIST* GlobalPhraseList();
// Takes the list as the process-wide one, deleting the one before.
void SetGlobalPhraseList(std::unique_ptr<PHRASELIST> list);
