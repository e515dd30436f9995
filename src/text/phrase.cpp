/*
 * Keeps phrases in insertion order and turns them into nested tagged records and back.
 * PHRASELIST::Save opens the list's group and each phrase writes its own group of three leaves
 * inside it; PHRASELIST::Load reads each phrase's group tag and leaves PHRASE::Load to read on to
 * that group's end byte. The list holds its phrases by unique_ptr, so a pointer from Add or a
 * lookup stays good while others come and go, until its phrase is removed or the list is emptied,
 * reloaded or deleted.
 */
#include "text/phrase.h"

#include <algorithm>

#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "platform/codepage/cp1252.h"
#include "platform/strings/stringtable.h"

namespace {

constexpr uint8_t kHotkeyLeaf = 0x81;
constexpr uint8_t kNameLeaf = 0x82;
constexpr uint8_t kTextLeaf = 0x83;

// A function-local static is made on first use, so callers need not care about the order in which
// statics are built.
std::unique_ptr<PHRASELIST>& GlobalList()
{
    static std::unique_ptr<PHRASELIST> list;
    return list;
}

// u16 n, the n characters, a zero byte.
void PutText(RECORDARCHIVE& ra, uint8_t tag, const std::string& text, size_t max)
{
    // Cutting comes first so that the count agrees with the bytes after it. A three-letter name
    // makes a body of six bytes: two for the count, three letters and the zero.
    const size_t n = std::min(text.size(), max);
    ra.StartLeaf();
    ra.PutU16(uint16_t(n));
    ra.PutBytes(text.data(), n);
    ra.PutU8(0);
    ra.WriteLeaf(tag);
}

// The text of a name or text leaf: n and then n + 1 bytes, all within the leaf; the text ends
// at its first zero byte and is cut to max.
std::string GetText(RECORDLEAF& leaf, size_t max)
{
    const uint16_t n = leaf.GetU16();
    const std::string bytes = leaf.GetRaw(size_t(n) + 1);
    // Without a zero byte find gives npos, the largest size_t, so n or max decides. With n = 5 and
    // a zero at index 2, two characters remain.
    const size_t end = std::min({bytes.find('\0'), size_t(n), max});
    return bytes.substr(0, end);
}

}  // namespace

void PHRASE::Save(RECORDARCHIVE& ra, uint8_t tag) const
{
    ra.BeginGroup(tag);
    ra.StartLeaf();
    ra.PutU16(alt ? 1 : 0);
    ra.PutU16(shift ? 1 : 0);
    ra.PutU16(ctrl ? 1 : 0);
    ra.PutU8(key);
    ra.WriteLeaf(kHotkeyLeaf);
    PutText(ra, kNameLeaf, name, kPhraseNameMax);
    PutText(ra, kTextLeaf, text, kPhraseTextMax);
    ra.EndGroup();
}

void PHRASE::Load(RECORDARCHIVE& ra)
{
    RECORDARCHIVE::Nesting nesting(ra);
    for (;;) {
        const uint8_t tag = ra.ReadTag();
        if (tag == kGroupEnd)
            return;
        // Leaves may come in any order; a repeated one overwrites the earlier, and a missing one
        // leaves its fields as they were.
        if (tag == kHotkeyLeaf) {
            RECORDLEAF leaf = ra.ReadLeaf();
            // These reads must keep the order of PHRASE::Save: alt, shift, ctrl, key. Only the
            // value 1 counts as set.
            alt = leaf.GetU16() == 1;
            shift = leaf.GetU16() == 1;
            ctrl = leaf.GetU16() == 1;
            key = leaf.GetU8();
        } else if (tag == kNameLeaf) {
            RECORDLEAF leaf = ra.ReadLeaf();
            name = GetText(leaf, kPhraseNameMax);
        } else if (tag == kTextLeaf) {
            RECORDLEAF leaf = ra.ReadLeaf();
            text = GetText(leaf, kPhraseTextMax);
        } else {
            SkipRecord(ra, tag);
        }
    }
}

PHRASE* PHRASELIST::Add(std::unique_ptr<PHRASE> phrase)
{
    m_phrases.push_back(std::move(phrase));
    return m_phrases.back().get();
}

void PHRASELIST::Remove(const PHRASE* phrase)
{
    const auto it = std::find_if(m_phrases.begin(), m_phrases.end(),
                                 [phrase](const std::unique_ptr<PHRASE>& p) { return p.get() == phrase; });
    if (it != m_phrases.end())
        m_phrases.erase(it);
}

PHRASE* PHRASELIST::FindByName(const std::string& name) const
{
    for (const auto& p : m_phrases)
        if (p->name == name)
            return p.get();
    return nullptr;
}

PHRASE* PHRASELIST::FindByHotkey(uint8_t key, bool alt, bool shift, bool ctrl) const
{
    // Only the key asked for is raised to upper case, so a stored key must already be upper case
    // to be found.
    const uint8_t upper = cp1252::ToUpper(key);
    for (const auto& p : m_phrases)
        if (p->key == upper && p->alt == alt && p->shift == shift && p->ctrl == ctrl)
            return p.get();
    return nullptr;
}

std::string PHRASELIST::HotkeyText(const PHRASE& phrase)
{
    std::string keys;
    if (!phrase.HasHotkey())
        return keys;
    if (phrase.ctrl)
        keys += EngineStrings().Load(ids::KeyCtrl) + "+";
    if (phrase.alt)
        keys += EngineStrings().Load(ids::KeyAlt) + "+";
    if (phrase.shift)
        keys += EngineStrings().Load(ids::KeyShift) + "+";
    keys += char(phrase.key);
    return keys;
}

std::vector<std::string> PHRASELIST::ListLines(bool withHotkeys) const
{
    std::vector<std::string> lines;
    lines.reserve(m_phrases.size());
    for (const auto& p : m_phrases)
        lines.push_back(withHotkeys ? p->name + '\t' + HotkeyText(*p) : p->name);
    return lines;
}

void PHRASELIST::Save(RECORDARCHIVE& ra) const
{
    ra.BeginGroup(kListTag);
    for (const auto& p : m_phrases)
        p->Save(ra, kPhraseTag);
    ra.EndGroup();
}

void PHRASELIST::Load(RECORDARCHIVE& ra)
{
    RemoveAll();
    RECORDARCHIVE::Nesting nesting(ra);
    for (;;) {
        const uint8_t tag = ra.ReadTag();
        if (tag == kGroupEnd)
            return;
        if (tag != kPhraseTag) {
            SkipRecord(ra, tag);
            continue;
        }
        // The phrase joins the list only when fully read; if its Load throws, the half-read one is
        // deleted here.
        auto phrase = std::make_unique<PHRASE>();
        phrase->Load(ra);
        Add(std::move(phrase));
    }
}

PHRASELIST* GlobalPhraseList()
{
    return GlobalList().get();
}

void SetGlobalPhraseList(std::unique_ptr<PHRASELIST> list)
{
    // The assignment deletes the former list, so pointers to it or its phrases must not be used
    // afterwards.
    GlobalList() = std::move(list);
}
