/*
 * Checks how the phrase editor's input is accepted or refused. The table test builds a list of
 * three phrases, picks the one being edited or none, and passes the input to CheckPhraseInput,
 * which either shows one message or fills in the result. A separate test covers input with
 * modifiers but no key character.
 */
#include "text/phraseedit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/core/enginestrings.h"
#include "support/recordingui.h"
#include "text/identifiers.h"

namespace {

std::unique_ptr<PHRASE> Phrase(const std::string& name, uint8_t key = kNoHotkey, bool ctrl = false, bool alt = false)
{
    auto p = std::make_unique<PHRASE>();
    p->name = name;
    p->text = "text of " + name;
    p->key = key;
    p->ctrl = ctrl;
    p->alt = alt;
    return p;
}

// One input with either the message that refuses it or the name and key that result. Rows without
// a key expect kNoHotkey through the default below.
struct EditCase {
    const char* what;
    const char* start;     // the name of the list's phrase edited; null: a new phrase
    PHRASEINPUT input;
    unsigned message;      // 0: accepted
    const char* name;      // the result's name when accepted
    uint8_t key = kNoHotkey;
};

class PhraseEditTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(PhraseEditTest, ChecksInOrder)
{
    const EditCase& c = GetParam();
    RecordingUi ui;
    PHRASELIST list;
    list.Add(Phrase("Thanks", 'K', true));
    list.Add(Phrase("Regards"));
    list.Add(Phrase("Bad name!"));  // stored before names were checked
    PHRASE* edited = c.start ? list.FindByName(c.start) : nullptr;
    // A copy of the phrase as it was before editing. For a new phrase it is a default PHRASE and
    // the pointer is null.
    const PHRASE start = edited ? *edited : PHRASE();

    PHRASE result;
    const bool accepted = CheckPhraseInput(&list, start, edited, c.input, result);
    EXPECT_EQ(accepted, c.message == 0) << c.what;
    // Exactly one message: the check ends at the first rule broken. The result is compared only
    // for accepted input.
    if (c.message)
        EXPECT_EQ(ui.Ids(), (std::vector<unsigned>{c.message})) << c.what;
    else {
        EXPECT_TRUE(ui.shown.empty()) << c.what;
        EXPECT_EQ(result.name, c.name) << c.what;
        EXPECT_EQ(result.text, c.input.text) << c.what;
        EXPECT_EQ(result.key, c.key) << c.what;
    }
}

PHRASEINPUT Input(const char* name, const char* text = "some text", const char* key = "", bool ctrl = false,
                  bool alt = false, bool shift = false)
{
    PHRASEINPUT in;
    in.name = name;
    in.text = text;
    in.key = key;
    in.ctrl = ctrl;
    in.alt = alt;
    in.shift = shift;
    return in;
}

// The key matches whatever its case: "k" with Ctrl collides with the Ctrl+K of "Thanks", and "j"
// is stored as 'J'. Trailing spaces go before the characters are checked, or "hELLO  " would be
// refused as "Two words" is. "Bad name!" passes only because it is unchanged, and "REGARDS"
// differs from its old name but must not collide with the phrase being edited.
INSTANTIATE_TEST_SUITE_P(
    Editor, PhraseEditTest,
    ::testing::Values(
        EditCase{"no name", nullptr, Input(""), ids::PhraseNameEmpty, nullptr},
        EditCase{"no text", nullptr, Input("Hello", ""), ids::PhraseTextEmpty, nullptr},
        EditCase{"a character no name holds", nullptr, Input("Two words"), ids::IdentifierChars, nullptr},
        EditCase{"not starting with a letter", nullptr, Input("1st"), ids::IdentifierStart, nullptr},
        EditCase{"another phrase's name, any case", nullptr, Input("rEGARDS"), ids::PhraseNameTaken, nullptr},
        EditCase{"another phrase's hotkey", nullptr, Input("New", "t", "k", true), ids::PhraseHotkeyTaken, nullptr},
        EditCase{"Shift alone", nullptr, Input("New", "t", "J", false, false, true), ids::PhraseHotkeyModifier,
                 nullptr},
        EditCase{"a new name is normalised", nullptr, Input("hELLO  "), 0, "Hello"},
        EditCase{"a hotkey with Alt", nullptr, Input("New", "t", "j", false, true), 0, "New", 'J'},
        EditCase{"the unchanged name is not checked", "Bad name!", Input("Bad name!"), 0, "Bad name!"},
        EditCase{"a case-only rename is no duplicate of itself", "Regards", Input("REGARDS"), 0, "Regards"},
        EditCase{"the phrase keeps its own hotkey", "Thanks", Input("Thanks", "t", "K", true), 0, "Thanks", 'K'}));

TEST(PhraseEdit, WithoutACharacterTheModifiersAreCleared)
{
    RecordingUi ui;
    PHRASE result;
    // There is no list to search here, and the check must cope with null. All three modifiers are
    // set so that clearing each one shows.
    ASSERT_TRUE(CheckPhraseInput(nullptr, PHRASE(), nullptr, Input("Plain", "t", "", true, true, true), result));
    EXPECT_EQ(result.key, kNoHotkey);
    EXPECT_FALSE(result.ctrl || result.alt || result.shift);
}

}  // namespace
