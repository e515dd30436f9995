/*
 * Builds an FVIEWEDITHOST over a test view and a form object, calls the host, and checks what the
 * view recorded. The host's answers depend on both partners: whether the view is a fill view, and
 * whether the object is a field, a table cell or something else. Prompt factories, phrase lookups,
 * the phrase list and host factories are process-wide state. The tests install them through scoped
 * objects or reset them by hand, so that one test's setup does not reach the next.
 */
#include "views/fviewedithost.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "fields/fieldprompt.h"
#include "objects/fcell.h"
#include "objects/ffield.h"
#include "objects/ftable.h"
#include "platform/uiservices/uiservices.h"
#include "support/recordingui.h"
#include "support/tablefixture.h"
#include "support/testobject.h"
#include "support/testview.h"
#include "text/phrase.h"
#include "views/phraselookup.h"

namespace {

// Stands in for the prompt popup. Tests set opens to choose the answer, then read shown and rects,
// which grow together so that equal indexes belong to one request.
class RecordingPrompts : public FIELDPROMPTFACTORY {
public:
    bool ShowPrompt(CWnd* owner, const std::string& prompt, const RECT& ownerRect) override
    {
        (void)owner;
        // The request is recorded even when opens is false, which lets a test see that a popup was
        // tried and refused before the help index came up.
        shown.push_back(prompt);
        rects.push_back(ownerRect);
        return opens;
    }
    std::vector<std::string> shown;
    std::vector<RECT> rects;
    bool opens = true;
};

// Phrases by hotkey: the key with its modifiers (alt, shift, ctrl) to the phrase's name.
class TablePhrases : public PHRASELOOKUP {
public:
    // The order here is alt, shift, ctrl, while the host's methods take alt, ctrl, shift. Ctrl+A
    // is therefore stored as ('A', false, false, true) but asked of the host as (false, true,
    // false, 'A'). On a miss, name is left as it was.
    bool FindByHotkey(uint8_t key, bool alt, bool shift, bool ctrl, std::string& name) override
    {
        auto it = phrases.find(std::make_tuple(key, alt, shift, ctrl));
        if (it == phrases.end())
            return false;
        name = it->second;
        return true;
    }
    std::map<std::tuple<uint8_t, bool, bool, bool>, std::string> phrases;
};

// Installs a phrase lookup for one scope. It does not own the lookup, which has to outlive this
// object.
class ScopedPhrases {
public:
    // The initializer reads the current lookup before the body replaces it, so the destructor has
    // the earlier one to put back.
    explicit ScopedPhrases(PHRASELOOKUP* lookup) : m_previous(PhraseLookup()) { SetPhraseLookup(lookup); }
    ~ScopedPhrases() { SetPhraseLookup(m_previous); }

private:
    PHRASELOOKUP* m_previous;
};

// Makes a field on page 2, the page the scroll test later expects to get back. The attributes are
// checked with EXPECT_TRUE because the ASSERT macros cannot be used in a function that returns a
// value.
std::unique_ptr<FFIELD> NewField(const std::string& prompt = {})
{
    auto field = std::make_unique<FFIELD>();
    EXPECT_TRUE(field->CreateAttributes());
    field->SetRect(300, 300, 2300, 700);
    field->SetPage(2);
    field->SetPrompt(prompt);
    return field;
}

TEST(ViewEditHost, F1ShowsTheFieldsPromptElseTheHelpIndex)
{
    struct Case {
        const char* prompt;
        bool popupOpens;
        bool promptShown;
        bool helpShown;
    };
    const Case cases[] = {
        {"Your customer number", true, true, false},
        {"", true, false, true},
        // A popup that cannot open falls back to the help index too.
        {"Your customer number", false, true, true},
    };
    // The recorders are made anew for each case, so a prompt or help request from one case cannot
    // satisfy the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prompt);
        RecordingUi ui;
        RecordingPrompts prompts;
        prompts.opens = c.popupOpens;
        ScopedPromptFactory installed(prompts);
        TestFillView view;
        auto field = NewField(c.prompt);
        FVIEWEDITHOST host(&view, field.get());
        host.ShowHelp(nullptr, 10, 20, 110, 40);
        EXPECT_EQ(!prompts.shown.empty(), c.promptShown);
        if (c.promptShown) {
            EXPECT_EQ(prompts.shown[0], c.prompt);
            // The four numbers given to ShowHelp arrive as left, top, right and bottom of the
            // owner rectangle, unchanged.
            EXPECT_EQ(prompts.rects[0], (RECT{10, 20, 110, 40}));
        }
        EXPECT_EQ(ui.Showed(ui::kNoHelpStringId), c.helpShown);
    }
}

// The factory would open a popup here, since opens stays true; it is not asked because the object
// has no field prompt to show.
TEST(ViewEditHost, F1OnAnObjectThatIsNoFieldShowsTheHelpIndex)
{
    RecordingUi ui;
    RecordingPrompts prompts;
    ScopedPromptFactory installed(prompts);
    TestFillView view;
    TESTOBJ box;
    FVIEWEDITHOST host(&view, &box);
    host.ShowHelp(nullptr, 0, 0, 0, 0);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_TRUE(ui.Showed(ui::kNoHelpStringId));
}

TEST(ViewEditHost, TabAndCellMovesGoToAFillViewOnly)
{
    auto table = MakeTable(TableShape{{0, 1000, 2000}, {0, 300, 600, 900}});
    ASSERT_TRUE(table);
    FCELL* cell = table->GetCell(0, 1);
    ASSERT_TRUE(cell);
    auto field = NewField();

    {
        TestFillView view;
        FVIEWEDITHOST host(&view, cell);
        // The flag is passed through as given, so the recorded order false, true shows both the
        // number of calls and their arguments.
        host.MoveToNextField(false);
        host.MoveToNextField(true);
        host.MoveToCellAbove();
        host.MoveToCellBelow();
        host.MoveToCellBelow();
        EXPECT_EQ(view.nextFieldCalls, (std::vector<bool>{false, true}));
        EXPECT_EQ(view.cellAboveCalls, 1);
        EXPECT_EQ(view.cellBelowCalls, 2);
    }
    {
        // Up and Down in an ordinary field move nowhere.
        TestFillView view;
        FVIEWEDITHOST host(&view, field.get());
        host.MoveToCellAbove();
        host.MoveToCellBelow();
        host.MoveToNextField(false);
        EXPECT_EQ(view.cellAboveCalls, 0);
        EXPECT_EQ(view.cellBelowCalls, 0);
        EXPECT_EQ(view.nextFieldCalls, (std::vector<bool>{false}));
    }
    {
        // A view that is not a fill view: nothing moves and nothing breaks.
        TestBaseView view;
        // The casts give both list entries one type; a braced list of an FCELL pointer and an
        // FFIELD pointer would not compile in a range for.
        for (FORMOBJ* object : {static_cast<FORMOBJ*>(cell), static_cast<FORMOBJ*>(field.get())}) {
            FVIEWEDITHOST host(&view, object);
            host.MoveToNextField(false);
            host.MoveToNextField(true);
            host.MoveToCellAbove();
            host.MoveToCellBelow();
            EXPECT_FALSE(host.InsertPhrase(false, true, false, 'A'));
        }
        EXPECT_TRUE(view.invalidations.empty());
        EXPECT_EQ(view.focusCalls, 0);
    }
}

TEST(ViewEditHost, FormatsPageKeysAndScrollingGoToTheView)
{
    TestFillView view;
    auto field = NewField();
    // The host carries no format of its own into these checks: what is compared below is what the
    // view was handed.
    FVIEWEDITHOST host(&view, field.get());
    FCHARFMT bold;
    bold.SetDefault();
    bold.bold = 1;
    FCHARFMT plain;
    plain.SetDefault();

    host.SetCharFormat(plain);
    // Setting a format leaves the font box alone. Checking this before ShowCharFormat ties the
    // single update found later to that second call.
    EXPECT_TRUE(view.fontBoxUpdates.empty());
    host.ShowCharFormat(bold);
    // Both calls pass their format to the view, in call order; ShowCharFormat differs by also
    // updating the font box.
    ASSERT_EQ(view.currentFormats.size(), 2u);
    EXPECT_EQ(view.currentFormats[0], plain);
    EXPECT_EQ(view.currentFormats[1], bold);
    EXPECT_EQ(view.fontBoxUpdates, (std::vector<int>{1}));

    host.PageKey(0x22, 3, 0x51);
    ASSERT_EQ(view.keyUps.size(), 1u);
    EXPECT_EQ(view.keyUps[0].key, 0x22);
    EXPECT_EQ(view.keyUps[0].repeatCount, 3);
    EXPECT_EQ(view.keyUps[0].flags, 0x51);

    // The scroll turns to the field's page; its answer is the view's.
    EXPECT_EQ(host.ScrollBy(150, -300), 1);
    EXPECT_EQ(host.ScrollBy(0, 0), 0);
    // Even the zero scroll reaches the view, so the 0 returned for it is the view's answer and not
    // a shortcut in the host.
    ASSERT_EQ(view.scrolled.size(), 2u);
    EXPECT_EQ(view.scrolled[0].dx, 150);
    EXPECT_EQ(view.scrolled[0].dy, -300);
    EXPECT_TRUE(view.scrolled[0].update);
    // Page 2 comes from NewField; ScrollBy itself is given no page.
    EXPECT_EQ(view.scrolled[0].page, 2);

    // The editor never grows, and its closing leaves the view to paint the area itself.
    EXPECT_FALSE(host.AllowGrow(0, 0, 100000, 100000));
    const RECT closed{5, 5, 50, 50};
    host.SetCaretRect(&closed);
    EXPECT_TRUE(view.invalidations.empty());
}

TEST(ViewEditHost, PhraseHotkeysInsertTheirPhraseInAFillView)
{
    TestFillView view;
    auto field = NewField();
    FVIEWEDITHOST host(&view, field.get());
    // Without a phrase list no key is a hotkey.
    EXPECT_FALSE(host.IsPhraseHotkey(false, true, false, 'A'));
    EXPECT_FALSE(host.InsertPhrase(false, true, false, 'A'));

    TablePhrases phrases;
    // The tuple order is key, alt, shift, ctrl, as FindByHotkey builds it. A different order would
    // file the phrase under other modifiers.
    phrases.phrases[std::make_tuple(uint8_t('A'), false, false, true)] = "Greeting";
    phrases.phrases[std::make_tuple(uint8_t('B'), true, true, false)] = "Closing";
    ScopedPhrases installed(&phrases);
    struct Case {
        bool alt, ctrl, shift;
        uint8_t key;
        const char* phrase;  // null: none
    };
    // Modifiers have to match exactly: Ctrl+A finds Greeting, but Ctrl+Shift+A finds nothing, and
    // Alt+B without Shift does not reach Closing.
    const Case cases[] = {
        {false, true, false, 'A', "Greeting"},
        {true, false, true, 'B', "Closing"},
        {true, false, false, 'B', nullptr},
        {false, true, true, 'A', nullptr},
        {false, true, false, 'C', nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        view.insertedPhrases.clear();
        EXPECT_EQ(host.IsPhraseHotkey(c.alt, c.ctrl, c.shift, c.key), c.phrase != nullptr);
        // Asking whether a key is a hotkey must have no effect on the text, so this is checked
        // before InsertPhrase runs.
        EXPECT_TRUE(view.insertedPhrases.empty());
        EXPECT_EQ(host.InsertPhrase(c.alt, c.ctrl, c.shift, c.key), c.phrase != nullptr);
        if (c.phrase)
            EXPECT_EQ(view.insertedPhrases, (std::vector<std::string>{c.phrase}));
        else
            EXPECT_TRUE(view.insertedPhrases.empty());
    }
    // A hotkey in a view that is not a fill view is found but not inserted.
    TestBaseView plainView;
    FVIEWEDITHOST plainHost(&plainView, field.get());
    EXPECT_TRUE(plainHost.IsPhraseHotkey(false, true, false, 'A'));
    EXPECT_FALSE(plainHost.InsertPhrase(false, true, false, 'A'));
}

TEST(ViewEditHost, TheProcessWideListAnswersWhenNoLookupIsInstalled)
{
    TestFillView view;
    auto field = NewField();
    FVIEWEDITHOST host(&view, field.get());
    // A lookup left installed by another test would make the results below say nothing about the
    // process-wide list, so the test stops here.
    ASSERT_EQ(PhraseLookup(), nullptr);
    // Hotkeys on K that differ in one modifier each.
    struct Case {
        bool alt, ctrl, shift;
        const char* phrase;
    };
    const Case cases[] = {
        {false, true, false, "CtrlK"},
        {true, true, false, "CtrlAltK"},
        {false, true, true, "CtrlShiftK"},
        {true, false, false, "AltK"},
        {true, false, true, "AltShiftK"},
    };
    auto list = std::make_unique<PHRASELIST>();
    for (const Case& c : cases) {
        auto p = std::make_unique<PHRASE>();
        p->name = c.phrase;
        p->text = c.phrase;
        p->key = 'K';
        p->alt = c.alt;
        p->ctrl = c.ctrl;
        p->shift = c.shift;
        // The list takes over the phrase, and p is empty afterwards.
        list->Add(std::move(p));
    }
    SetGlobalPhraseList(std::move(list));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phrase);
        view.insertedPhrases.clear();
        // The phrases are stored under 'K' but asked for with 'k', so the match does not depend on
        // letter case.
        EXPECT_TRUE(host.IsPhraseHotkey(c.alt, c.ctrl, c.shift, 'k'));
        EXPECT_TRUE(host.InsertPhrase(c.alt, c.ctrl, c.shift, 'k'));
        EXPECT_EQ(view.insertedPhrases, (std::vector<std::string>{c.phrase}));
    }
    // Ctrl+Alt+Shift+K is the combination near the stored ones that no phrase has, so a match
    // ignoring one modifier would show up here.
    EXPECT_FALSE(host.InsertPhrase(true, true, true, 'K'));
    // The list outlives the test unless it is dropped, and the hotkey test above relies on there
    // being none when it starts.
    SetGlobalPhraseList(nullptr);
    EXPECT_EQ(PhraseLookup(), nullptr);
}

TEST(ViewEditHost, TheFactoryMakesViewHostsWhileInstalled)
{
    TestFillView view;
    auto field = NewField();
    {
        VIEWEDITHOSTFACTORY factory;
        ScopedEditHostFactory installed(factory);
        // MakeEditHost returns a plain pointer that the caller owns, hence the unique_ptr around
        // it.
        std::unique_ptr<FEDITHOST> host(MakeEditHost(&view, field.get()));
        auto* viewHost = dynamic_cast<FVIEWEDITHOST*>(host.get());
        ASSERT_TRUE(viewHost);
        EXPECT_EQ(viewHost->GetView(), &view);
        EXPECT_EQ(viewHost->GetObject(), field.get());
        host->MoveToNextField(true);
        EXPECT_EQ(view.nextFieldCalls, (std::vector<bool>{true}));
    }
    // Leaving the block destroyed the scoped installer before the factory it refers to, since
    // locals go in reverse order of declaration.
    EXPECT_EQ(EditHostFactory(), nullptr);
    // Without a factory the caller still gets a usable host rather than null, just not one tied to
    // the view.
    std::unique_ptr<FEDITHOST> quiet(MakeEditHost(&view, field.get()));
    ASSERT_TRUE(quiet);
    EXPECT_FALSE(dynamic_cast<FVIEWEDITHOST*>(quiet.get()));
}

}  // namespace
