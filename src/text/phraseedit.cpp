/*
 * Turns the editor's raw input into a phrase by checks in a fixed order, stopping at the first
 * that fails. Work is done on local copies and result is written only at the end, so a refusal
 * leaves it untouched.
 */
#include "text/phraseedit.h"

#include "document/core/enginestrings.h"
#include "platform/codepage/cp1252.h"
#include "platform/uiservices/uiservices.h"
#include "text/identifiers.h"

namespace {

bool Refuse(unsigned id)
{
    ui::AfxMessageBox(id, ui::MB_OK);
    return false;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

bool CheckPhraseInput(const PHRASELIST* list, const PHRASE& start, const PHRASE* edited, const PHRASEINPUT& input,
                      PHRASE& result)
{
    if (input.name.empty())
        return Refuse(ids::PhraseNameEmpty);
    if (input.text.empty())
        return Refuse(ids::PhraseTextEmpty);

    std::string name = input.name.substr(0, kPhraseNameMax);
    // An unchanged name skips these checks, so a stored name that is no identifier can be kept.
    if (name != start.name) {
        while (!name.empty() && IsBlank(name.back()))
            name.pop_back();
        if (!IsValidIdentifier(name, true))
            return false;
        // Must precede the lookup, since FindByName minds case: "myNAME" is looked up as "Myname".
        NormalizeIdentifier(name);
        const PHRASE* same = list ? list->FindByName(name) : nullptr;
        if (same && same != edited)
            return Refuse(ids::PhraseNameTaken);
    }

    const uint8_t key = input.key.empty() ? kNoHotkey : cp1252::ToUpper(uint8_t(input.key[0]));
    bool alt = input.alt, ctrl = input.ctrl, shift = input.shift;
    const bool sameHotkey = key == start.key && alt == start.alt && ctrl == start.ctrl && shift == start.shift;
    if (!sameHotkey && key != kNoHotkey) {
        const PHRASE* same = list ? list->FindByHotkey(key, alt, shift, ctrl) : nullptr;
        if (same && same != edited)
            return Refuse(ids::PhraseHotkeyTaken);
    }
    // Modifiers without a key are dropped, not refused. The Ctrl or Alt rule applies to an
    // unchanged hotkey too.
    if (key == kNoHotkey) {
        alt = ctrl = shift = false;
    } else if (!ctrl && !alt) {
        return Refuse(ids::PhraseHotkeyModifier);
    }

    result.name = name;
    result.text = input.text.substr(0, kPhraseTextMax);
    result.key = key;
    result.alt = alt;
    result.ctrl = ctrl;
    result.shift = shift;
    return true;
}
