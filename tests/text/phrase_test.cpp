/*
 * Checks the phrase list: its stored records byte for byte, what loading recovers from damaged
 * streams, the length limits, the searches by name and hotkey, the printed lines and the
 * process-wide list. Streams are built by saving a list or put together from group and leaf
 * helpers, then read back through LoadList, which turns exceptions into a flag and keeps the
 * phrases read before them. Save writes the list's opening tag itself, but Load expects it to have
 * been read already, so a ReadTag call must come first.
 */
#include "text/phrase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/core/cintexception.h"
#include "platform/storage/bytearchive.h"
#include "support/recordbytes.h"

namespace {

// The modifiers come in the order ctrl, alt, shift here, unlike FindByHotkey and HotkeyLeaf, which
// both begin with alt.
std::unique_ptr<PHRASE> MakePhrase(const std::string& name, const std::string& text, uint8_t key = kNoHotkey,
                                   bool ctrl = false, bool alt = false, bool shift = false)
{
    auto p = std::make_unique<PHRASE>();
    p->name = name;
    p->text = text;
    p->key = key;
    p->ctrl = ctrl;
    p->alt = alt;
    p->shift = shift;
    return p;
}

std::string SaveList(const PHRASELIST& list)
{
    return Write([&](RECORDARCHIVE& ra) { list.Save(ra); });
}

// What one load gave. Damage does not empty the phrases: those completed before the exception stay
// in it.
struct LOADED {
    std::vector<PHRASE> phrases;
    bool damaged = false;
};

// Reads a whole stream as the phrase file does: its first byte unexamined, then the list.
LOADED LoadList(const std::string& bytes)
{
    LOADED out;
    PHRASELIST list;
    RecordReader reader(bytes);
    try {
        reader.ra.ReadTag();
        list.Load(reader.ra);
    } catch (const CIntException&) {
        out.damaged = true;
    } catch (const stg::CArchiveException&) {
        out.damaged = true;
    }
    // Runs after an exception too. The phrases are copied because the list that holds them ends
    // with this function.
    for (size_t i = 0; i < list.Count(); ++i)
        out.phrases.push_back(*list.At(i));
    return out;
}

// The records of one phrase's group, with its parts given as they are to be stored.
std::string PhraseGroup(const std::string& hotkeyLeaf, const std::string& nameLeaf, const std::string& textLeaf)
{
    // 15 is the 0x0F that opens a phrase and 0xFF closes it. An empty string for a part leaves
    // that record out altogether.
    return Bytes({15}) + hotkeyLeaf + nameLeaf + textLeaf + Bytes({0xFF});
}
std::string TextLeaf(uint8_t tag, const std::string& text)
{
    // The count in front leaves out the closing zero byte, but the leaf's own length takes in
    // everything: "Thanks" has count 6 and leaf length 2 + 6 + 1 = 9.
    return Leaf(tag, Le16(int(text.size())) + text + std::string(1, '\0'));
}
std::string HotkeyLeaf(int alt, int shift, int ctrl, uint8_t key)
{
    // Three 16-bit flags in the order alt, shift, ctrl, then one key byte: 7 bytes of content.
    // Swapping the flags would still load, but with the wrong modifiers.
    return Leaf(0x81, Le16(alt) + Le16(shift) + Le16(ctrl) + std::string(1, char(key)));
}

// The list tag 0x0A, then the phrase's group: leaf 0x81 with alt 0, shift 1, ctrl 1 and 'K'
// (0x4B), leaf 0x82 with the name, leaf 0x83 with the 9 letters of "Thank you" in 12 bytes. The
// first 0xFF closes the phrase, the second the list.
const std::string kThanks = Bytes({0x0A, 0x0F, 0x81, 0x07, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x4B,
                                   0x82, 0x09, 0x00, 0x06, 0x00, 0x54, 0x68, 0x61, 0x6E, 0x6B, 0x73, 0x00,
                                   0x83, 0x0C, 0x00, 0x09, 0x00, 0x54, 0x68, 0x61, 0x6E, 0x6B, 0x20, 0x79,
                                   0x6F, 0x75, 0x00, 0xFF, 0xFF});

TEST(PhraseList, RecordsAreByteExact)
{
    PHRASELIST empty;
    EXPECT_EQ(SaveList(empty), Bytes({0x0A, 0xFF}));

    PHRASELIST list;
    list.Add(MakePhrase("Thanks", "Thank you", 'K', true, false, true));
    EXPECT_EQ(SaveList(list), kThanks);
}

TEST(PhraseList, WriteReadWriteIsByteIdentical)
{
    PHRASELIST list;
    list.Add(MakePhrase("Thanks", "Thank you", 'K', true, false, true));
    list.Add(MakePhrase("Address", "12 High Street\r\nSpringfield"));
    // A byte above 127 in the name and a text of exactly the permitted length must both survive
    // the round trip.
    list.Add(MakePhrase("Caf\xE9", std::string(kPhraseTextMax, 'x'), '1', false, true, false));
    const std::string first = SaveList(list);
    const LOADED loaded = LoadList(first);
    ASSERT_FALSE(loaded.damaged);
    PHRASELIST again;
    for (const PHRASE& p : loaded.phrases) {
        auto copy = std::make_unique<PHRASE>();
        // Copying through CopyFrom puts it under test as well: a stored field it left out would
        // change the second save.
        copy->CopyFrom(p);
        again.Add(std::move(copy));
    }
    EXPECT_EQ(SaveList(again), first);
}

TEST(PhraseList, LoadingEmptiesTheListFirst)
{
    PHRASELIST list;
    list.Add(MakePhrase("Old", "old"));
    RecordReader reader(kThanks);
    reader.ra.ReadTag();
    list.Load(reader.ra);
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(list.At(0)->name, "Thanks");
    // The load must also consume the 0xFF that ends the list, leaving nothing to read.
    EXPECT_EQ(reader.NextByte(), -1);
}

// One stream with its expected outcome. Damaged streams list names too, because the phrases before
// the damage are kept.
struct DamageCase {
    const char* what;
    std::string bytes;
    bool damaged;
    std::vector<std::string> names;  // of the phrases loaded
};

class PhraseListDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(PhraseListDamage, LoadsWhatItCan)
{
    const DamageCase& c = GetParam();
    const LOADED loaded = LoadList(c.bytes);
    EXPECT_EQ(loaded.damaged, c.damaged) << c.what;
    std::vector<std::string> names;
    for (const PHRASE& p : loaded.phrases)
        names.push_back(p.name);
    EXPECT_EQ(names, c.names) << c.what;
}

const std::string kFirst = PhraseGroup(HotkeyLeaf(0, 0, 1, 'A'), TextLeaf(0x82, "First"), TextLeaf(0x83, "one"));

// The second phrase is cut by taking 12 bytes of kThanks after its list tag: the group tag, the
// whole 10-byte hotkey leaf and the bare tag 0x82. The overlong name claims 40 characters where 5
// follow, the short hotkey leaf holds 2 bytes of 7, and the overlong leaf claims 0x7FFF bytes
// where 2 follow. A phrase broken in this way is dropped whole, so only "First" remains. The 300
// bytes of 0x20 each open a group that nothing closes.
INSTANTIATE_TEST_SUITE_P(
    Streams, PhraseListDamage,
    ::testing::Values(
        DamageCase{"empty stream", "", true, {}},
        DamageCase{"only the list tag", Bytes({0x0A}), true, {}},
        DamageCase{"no list end", Bytes({0x0A}) + kFirst, true, {"First"}},
        DamageCase{"cut inside the second phrase", Bytes({0x0A}) + kFirst + kThanks.substr(1, 12), true, {"First"}},
        DamageCase{"a name longer than its leaf",
                   Bytes({0x0A}) + kFirst + PhraseGroup("", Leaf(0x82, Le16(40) + "Short"), "") + Bytes({0xFF}),
                   true,
                   {"First"}},
        DamageCase{"a hotkey leaf too short",
                   Bytes({0x0A}) + kFirst + PhraseGroup(Leaf(0x81, Le16(1)), TextLeaf(0x82, "B"), "") +
                       Bytes({0xFF}),
                   true,
                   {"First"}},
        DamageCase{"a leaf longer than the stream", Bytes({0x0A, 0x0F, 0x82, 0xFF, 0x7F, 0x03, 0x00}), true, {}},
        DamageCase{"unknown records are passed over",
                   Bytes({0x0A}) + Leaf(0x90, "junk") + Bytes({0x20, 0x91, 0x01, 0x00, 0x00, 0xFF}) +
                       PhraseGroup(Leaf(0x99, "x") + HotkeyLeaf(0, 0, 1, 'A'), TextLeaf(0x82, "First"), "") +
                       Bytes({0xFF}),
                   false,
                   {"First"}},
        DamageCase{"any first byte", Bytes({0x33}) + kFirst + Bytes({0xFF}), false, {"First"}},
        DamageCase{"groups nested without end", Bytes({0x0A}) + std::string(300, '\x20'), true, {}}));

TEST(PhraseList, StoredValuesOverTheLimitsAreCut)
{
    const std::string name(40, 'N');
    const std::string text(400, 'T');
    // The first hotkey leaf stores alt as 2 and the others as 1. The second name is stored with
    // count 5, so its zero byte lies inside the counted text and not at its end.
    const std::string bytes = Bytes({0x0A}) +
                              PhraseGroup(HotkeyLeaf(2, 1, 1, 'Q'), TextLeaf(0x82, name), TextLeaf(0x83, text)) +
                              PhraseGroup("", TextLeaf(0x82, std::string("Ab\0cd", 5)), TextLeaf(0x83, "t")) +
                              Bytes({0xFF});
    const LOADED loaded = LoadList(bytes);
    ASSERT_FALSE(loaded.damaged);
    ASSERT_EQ(loaded.phrases.size(), 2u);
    EXPECT_EQ(loaded.phrases[0].name, name.substr(0, kPhraseNameMax));
    EXPECT_EQ(loaded.phrases[0].text, text.substr(0, kPhraseTextMax));
    // Only a stored 1 sets a flag.
    EXPECT_FALSE(loaded.phrases[0].alt);
    EXPECT_TRUE(loaded.phrases[0].shift);
    EXPECT_TRUE(loaded.phrases[0].ctrl);
    // A phrase without its hotkey leaf has none; a text ends at its first zero byte.
    EXPECT_EQ(loaded.phrases[1].key, kNoHotkey);
    EXPECT_FALSE(loaded.phrases[1].ctrl);
    EXPECT_EQ(loaded.phrases[1].name, "Ab");
}

TEST(PhraseList, SavingCutsNamesAndTextsToTheirLimits)
{
    PHRASELIST list;
    list.Add(MakePhrase(std::string(30, 'n'), std::string(600, 't')));
    const LOADED loaded = LoadList(SaveList(list));
    ASSERT_EQ(loaded.phrases.size(), 1u);
    EXPECT_EQ(loaded.phrases[0].name.size(), kPhraseNameMax);
    EXPECT_EQ(loaded.phrases[0].text.size(), kPhraseTextMax);
}

TEST(PhraseList, FindsByHotkeyWithExactlyItsModifiers)
{
    PHRASELIST list;
    list.Add(MakePhrase("CtrlK", "1", 'K', true));
    list.Add(MakePhrase("CtrlAltK", "2", 'K', true, true));
    list.Add(MakePhrase("CtrlShiftK", "3", 'K', true, false, true));
    // Searching with 0xE9, the small form of this letter, must find it, so the raising to capitals
    // has to reach beyond a-z.
    list.Add(MakePhrase("AltE", "4", 0xC9, false, true));  // an accented capital
    struct Case {
        uint8_t key;
        // In the order of FindByHotkey's parameters, so a row reads like the call.
        bool alt, shift, ctrl;
        const char* found;  // null: none
    } cases[] = {
        {'K', false, false, true, "CtrlK"},   {'k', false, false, true, "CtrlK"},
        {'k', true, false, true, "CtrlAltK"}, {'K', false, true, true, "CtrlShiftK"},
        {'K', true, true, true, nullptr},     {'K', true, false, false, nullptr},
        {'J', false, false, true, nullptr},   {0xE9, true, false, false, "AltE"},
        {kNoHotkey, false, false, false, nullptr},
    };
    for (const Case& c : cases) {
        const PHRASE* p = list.FindByHotkey(c.key, c.alt, c.shift, c.ctrl);
        if (c.found) {
            // Ends the test on null, since the next line reads through the pointer.
            ASSERT_NE(p, nullptr) << int(c.key);
            EXPECT_EQ(p->name, c.found);
        } else {
            EXPECT_EQ(p, nullptr) << int(c.key) << c.alt << c.shift << c.ctrl;
        }
    }
}

TEST(PhraseList, NamesAreFoundExactlyAndRemovedAnywhere)
{
    PHRASELIST list;
    PHRASE* a = list.Add(MakePhrase("Alpha", "a"));
    PHRASE* b = list.Add(MakePhrase("Beta", "b"));
    PHRASE* c = list.Add(MakePhrase("Gamma", "c"));
    EXPECT_EQ(list.FindByName("Beta"), b);
    EXPECT_EQ(list.FindByName("beta"), nullptr);
    // Takes one from the middle first, then the ends. Add returned pointers to the list's own
    // phrases, and these serve as the handles for Remove.
    list.Remove(b);
    EXPECT_EQ(list.ListLines(false), (std::vector<std::string>{"Alpha", "Gamma"}));
    list.Remove(a);
    list.Remove(c);
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(SaveList(list), Bytes({0x0A, 0xFF}));
}

TEST(PhraseList, HotkeyLinesReadNameTabKeys)
{
    PHRASELIST list;
    list.Add(MakePhrase("Thanks", "Thank you", 'K', true, false, true));
    list.Add(MakePhrase("Plain", "no hotkey"));
    list.Add(MakePhrase("All", "x", '7', true, true, true));
    // The keys are written in the fixed order Ctrl, Alt, Shift. A phrase without a hotkey keeps
    // its tab, so a line splits into two columns either way.
    EXPECT_EQ(list.ListLines(true),
              (std::vector<std::string>{"Thanks\tCtrl+Shift+K", "Plain\t", "All\tCtrl+Alt+Shift+7"}));
    EXPECT_EQ(list.ListLines(false), (std::vector<std::string>{"Thanks", "Plain", "All"}));
}

TEST(PhraseList, TheProcessWideListIsReplacedWhole)
{
    SetGlobalPhraseList(nullptr);
    EXPECT_EQ(GlobalPhraseList(), nullptr);
    auto list = std::make_unique<PHRASELIST>();
    list->Add(MakePhrase("One", "1"));
    // Taken before the move empties the unique_ptr; comparing addresses shows that the very same
    // list was installed, not a copy.
    PHRASELIST* raw = list.get();
    SetGlobalPhraseList(std::move(list));
    EXPECT_EQ(GlobalPhraseList(), raw);
    SetGlobalPhraseList(std::make_unique<PHRASELIST>());
    EXPECT_EQ(GlobalPhraseList()->Count(), 0u);
    // The list outlives a test, so it is cleared for those that follow.
    SetGlobalPhraseList(nullptr);
}

}  // namespace
