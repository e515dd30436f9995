/*
 * Runs a table of names through the identifier checks and the normaliser, comparing verdicts,
 * messages and resulting names. A row is tried silently, then with messages, then normalised, and
 * a fresh RecordingUi in each step keeps the message counts apart. A second test covers the check
 * of the first character with its message switched on.
 */
#include "text/identifiers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/recordingui.h"

namespace {

struct IdentifierCase {
    const char* what;
    std::string name;
    bool validStart;
    bool valid;
    std::vector<unsigned> messages;  // shown by IsValidIdentifier with message set
    std::string normalized;          // when valid
};

// The zero-byte row passes its length 4, since a plain literal would end at "ab". In "a\xD7" "b"
// the literal is split because the b would otherwise be read as a further hex digit.
const IdentifierCase kCases[] = {
    {"letters, digits and underscores", "abc_1", true, true, {}, "Abc_1"},
    {"mixed case", "hELLO_World2", true, true, {}, "Hello_world2"},
    {"one letter", "q", true, true, {}, "Q"},
    {"empty", "", false, false, {ids::IdentifierStart}, ""},
    {"underscore first", "_abc", false, false, {ids::IdentifierStart}, ""},
    {"digit first", "1abc", false, false, {ids::IdentifierStart}, ""},
    {"a space", "ab c", true, false, {ids::IdentifierChars}, ""},
    {"several bad characters, one message", "a b-c.d", true, false, {ids::IdentifierChars}, ""},
    {"a zero byte inside", std::string("ab\0c", 4), true, false, {ids::IdentifierChars}, ""},
    // Accented letters are letters but keep their case; only a-z and A-Z change.
    {"accented letters", "\xE9t\xC9", true, true, {}, "\xE9t\xC9"},
    {"accented letter after an ASCII one", "A\xC9T\xE9", true, true, {}, "A\xC9t\xE9"},
    {"superscript digit", "x\xB2", true, true, {}, "X\xB2"},
    {"the multiplication sign is no letter", "a\xD7" "b", true, false, {ids::IdentifierChars}, ""},
};

TEST(Identifiers, Table)
{
    for (const IdentifierCase& c : kCases) {
        SCOPED_TRACE(c.what);
        {
            RecordingUi ui;
            EXPECT_EQ(IsValidIdentifierStart(c.name, false), c.validStart);
            EXPECT_EQ(IsValidIdentifier(c.name, false), c.valid);
            EXPECT_TRUE(ui.Ids().empty());
        }
        {
            RecordingUi ui;
            EXPECT_EQ(IsValidIdentifier(c.name, true), c.valid);
            EXPECT_EQ(ui.Ids(), c.messages);
            for (const RecordingUi::Shown& shown : ui.shown)
                EXPECT_EQ(shown.type, unsigned(ui::MB_OK));
        }
        {
            RecordingUi ui;
            std::string name = c.name;
            EXPECT_EQ(NormalizeIdentifier(name), c.valid);
            // A rejected name must come back untouched; an accepted one gets a capital first and
            // small letters after, so "hELLO_World2" becomes "Hello_world2".
            EXPECT_EQ(name, c.valid ? c.normalized : c.name);
            EXPECT_TRUE(ui.Ids().empty());
        }
    }
}

TEST(Identifiers, StartMessageOnlyWhenAsked)
{
    RecordingUi ui;
    EXPECT_FALSE(IsValidIdentifierStart("9", true));
    EXPECT_EQ(ui.Ids(), std::vector<unsigned>{ids::IdentifierStart});
    EXPECT_TRUE(IsValidIdentifierStart("a9", true));
    // Still the one message from "9": the accepted "a9" adds none.
    EXPECT_EQ(ui.Ids().size(), 1u);
}

}  // namespace
