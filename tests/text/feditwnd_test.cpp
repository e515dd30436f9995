// The in-place editor: opening and closing over a text, key and character dispatch to the
// engine and the host, the clipboard commands, the background colour and caret-following
// scrolling.
#include <gtest/gtest.h>

#include <QMimeData>

#include <set>

#include "support/recordingeditor.h"
#include "text/fedithost.h"
#include "text/feditwnd.h"
#include "textenginefixture.h"

namespace {

// Keeps what the editor tells the host, in order of arrival, for the tests to compare. Two answers
// are set by the test: scrolled, non-zero for a scroll that happened, and phraseAnswer, given to
// both phrase calls. These share one list, where insert tells InsertPhrase from IsPhraseHotkey.
class RecordingHost : public FEDITHOST {
public:
    void MoveToNextField(bool backward) override { nextField.push_back(backward); }
    void SetCharFormat(FCHARFMT) override {}
    void ShowCharFormat(FCHARFMT f) override { shown.push_back(f); }
    void ShowHelp(FEDITWND* editor, int32_t l, int32_t t, int32_t r, int32_t b) override
    {
        helpEditor = editor;
        help = RECT{l, t, r, b};
        ++helps;
    }
    void PageKey(uint8_t key, uint16_t, uint16_t) override { pageKeys.push_back(key); }
    void SetCaretRect(const RECT* r) override { caretRects.push_back(*r); }
    int32_t DoScrollBy(int32_t dx, int32_t dy) override
    {
        scrolls.push_back(POINT{dx, dy});
        return scrolled;
    }
    bool InsertPhrase(bool alt, bool ctrl, bool shift, uint8_t key) override
    {
        phrases.push_back({alt, ctrl, shift, key, true});
        return phraseAnswer;
    }
    bool IsPhraseHotkey(bool alt, bool ctrl, bool shift, uint8_t key) override
    {
        phrases.push_back({alt, ctrl, shift, key, false});
        return phraseAnswer;
    }
    void MoveToCellAbove() override { ++above; }
    void MoveToCellBelow() override { ++below; }
    void SelectionChanged(bool) override {}

    struct PHRASEKEY {
        bool alt, ctrl, shift;
        uint8_t key;
        bool insert;
    };
    std::vector<bool> nextField;
    FEDITWND* helpEditor = nullptr;
    RECT help{0, 0, 0, 0};
    int helps = 0, above = 0, below = 0;
    std::vector<uint8_t> pageKeys;
    std::vector<RECT> caretRects;
    std::vector<POINT> scrolls;
    int32_t scrolled = 0;
    std::vector<PHRASEKEY> phrases;
    std::vector<FCHARFMT> shown;
    bool phraseAnswer = false;
};

class EditWndTest : public ::testing::Test {
protected:
    void SetUp() override { SetTextMeasure(&m_measure); }
    void TearDown() override
    {
        // The editor goes first, while the text measure and the window factory are still there.
        m_editor.reset();
        SetTextMeasure(nullptr);
    }

    bool Open(const std::string& text, bool hidden = false, bool firstPaintKeeps = false)
    {
        // The old editor of a repeated Open is destroyed here, after the new object is constructed
        // but before its window is made. m_createHidden has to be set before BeginEdit, which
        // creates the window.
        m_editor = std::make_unique<FEDITWND>(&m_host);
        m_editor->m_createHidden = hidden ? 1 : 0;
        return m_editor->BeginEdit(0, 0, 0, 100, 100, 100, 100, text.c_str(), FCHARFMT{}, FTEXTBLOCK::kAlignLeft,
                                   FTEXTBLOCK::kNaturalLineHeight, RECT{10, 20, 210, 87}, RECT{0, 0, 3000, 1000},
                                   nullptr, firstPaintKeeps);
    }
    RecordingEditorWindow& W() { return m_windows.Window(); }
    std::string Text() const { return m_editor->GetText(); }
    bool Key(int key, std::set<int> down = {})
    {
        // The modifiers are held for this one call and released afterwards, so a Shift does not
        // carry over to the next key. The result is true when the key goes on and false when the
        // editor has used it up.
        W().held = std::move(down);
        const bool goesOn = m_editor->OnKeyDown(key);
        W().held.clear();
        return goesOn;
    }
    void Type(const std::string& chars)
    {
        // Characters go straight to OnChar, with no key press before them; the cast keeps bytes
        // from 0x80 up from turning negative.
        for (char c : chars)
            m_editor->OnChar(uint8_t(c));
    }
    // An offset into the stored text that counts a line break as one: in "ab\ncd" the second line
    // starts at 3.
    int32_t Caret() const { return m_editor->GetEngine()->GetCaretOffset(); }

    RecordingUi m_ui;
    EngineMeasure m_measure;
    RecordingEditorFactory m_windows;
    RecordingHost m_host;
    std::unique_ptr<FEDITWND> m_editor;
};

}  // namespace

TEST_F(EditWndTest, BeginEditOpensTheWindowOverTheTextAndEndEditClosesIt)
{
    ASSERT_TRUE(Open("ab" + Code(fmtcode::kBold, 1) + "c"));
    EXPECT_TRUE(m_editor->IsEditing());
    EXPECT_TRUE(W().visible);
    EXPECT_EQ(W().rect.right, 210);
    EXPECT_GE(W().mappings, 1);
    // 2 for "ab", 5 for the bold code and 1 for "c": the stored codes count in the length.
    EXPECT_EQ(m_editor->GetTextLength(), 8);
    // One more byte for the closing zero; the x filling would show if it were not written.
    std::vector<char> buffer(size_t(m_editor->GetTextLength()) + 1, 'x');
    m_editor->GetText(buffer.data());
    EXPECT_EQ(std::string(buffer.data()), "ab" + Code(fmtcode::kBold, 1) + "c");
    EXPECT_EQ(m_editor->GetBlock()->GetRect().right, 3000);
    EXPECT_EQ(Caret(), 0);
    // The first paint clears what lies under the text: the view must paint it again.
    EXPECT_TRUE(m_editor->GetBlock()->GetFullRepaint());

    m_editor->EndEdit();
    EXPECT_FALSE(m_editor->IsEditing());
    EXPECT_EQ(W().destroys, 1);
    EXPECT_EQ(m_editor->GetTextLength(), 0);
    // Nothing is reported to the host here, because this editor was told to clear what lay under
    // it; the next test has the other case.
    EXPECT_TRUE(m_host.caretRects.empty());
}

TEST_F(EditWndTest, AnEditorThatKeptWhatLayUnderItTellsTheHostItsRectangle)
{
    ASSERT_TRUE(Open("", false, true));
    EXPECT_FALSE(m_editor->GetBlock()->GetFullRepaint());
    EXPECT_EQ(m_editor->GetTextLength(), 0);
    // For an empty text the zero is written all the same, so the buffer needs at least one byte.
    char buffer[1] = {'x'};
    m_editor->GetText(buffer);
    EXPECT_EQ(buffer[0], '\0');
    m_editor->EndEdit();
    ASSERT_EQ(m_host.caretRects.size(), 1u);
    // The parent's client area is at (1000, 2000) on the screen, the window at (10, 20) in it
    // and 67 pixels high.
    EXPECT_EQ(m_host.caretRects[0].left, 1010);
    EXPECT_EQ(m_host.caretRects[0].top, 2020);
    EXPECT_EQ(m_host.caretRects[0].bottom, 2087);
}

TEST_F(EditWndTest, BeginEditFailsWithoutAWindowAndLeavesNothingBehind)
{
    m_windows.canCreate = false;
    EXPECT_FALSE(Open("abc"));
    EXPECT_FALSE(m_editor->IsEditing());
    // A failed BeginEdit has to take back the block and the engine, so that the editor answers as
    // closed and not half open.
    EXPECT_EQ(m_editor->GetBlock(), nullptr);
    EXPECT_EQ(m_editor->GetEngine(), nullptr);
    EXPECT_EQ(m_editor->GetTextLength(), 0);
    // The commands do nothing on a closed editor.
    EXPECT_TRUE(m_editor->OnKeyDown(FEDITWND::kKeyBack));
    m_editor->OnChar('x');
    m_editor->OnEditPaste();
    EXPECT_FALSE(m_editor->CanCopy());
}

TEST_F(EditWndTest, AHiddenEditorIsCreatedWithoutTheVisibleStyle)
{
    ASSERT_TRUE(Open("abc", true));
    EXPECT_FALSE(W().visible);
}

TEST_F(EditWndTest, TypedCharactersGoInAndReplaceTheSelection)
{
    ASSERT_TRUE(Open("xyz"));
    Type("ab");
    EXPECT_EQ(Text(), "abxyz");
    // Control characters, Tab and DEL are not typed characters.
    Type(std::string("\t\x01\x7F", 3));
    EXPECT_EQ(Text(), "abxyz");
    m_editor->SelectAll();
    Type("Q");
    EXPECT_EQ(Text(), "Q");
    // At least one update for each character that went in: a, b and Q.
    EXPECT_GE(W().updates, 3);
}

TEST_F(EditWndTest, TabAndShiftTabMoveToTheNextFieldAndNeverInsert)
{
    ASSERT_TRUE(Open("ab"));
    EXPECT_FALSE(Key(FEDITWND::kKeyTab));
    // Shift turns the direction round: the host gets false, then true for backward.
    EXPECT_FALSE(Key(FEDITWND::kKeyTab, {vk::kShift}));
    EXPECT_EQ(m_host.nextField, (std::vector<bool>{false, true}));
    EXPECT_EQ(Text(), "ab");
}

TEST_F(EditWndTest, UpAndDownAtTheTextsEndsGoToTheCellsAboveAndBelow)
{
    ASSERT_TRUE(Open("ab\ncd"));
    EXPECT_FALSE(Key(vk::kUp));
    EXPECT_EQ(m_host.above, 1);
    // Within the text the arrow moves the caret, here to offset 3, after "ab" and the line break,
    // and the key goes on. With Up on the first line or Down on the last, the host is called
    // instead and the key is used up.
    EXPECT_TRUE(Key(vk::kDown));
    EXPECT_EQ(Caret(), 3);
    EXPECT_EQ(m_host.below, 0);
    EXPECT_FALSE(Key(vk::kDown));
    EXPECT_EQ(m_host.below, 1);
    EXPECT_TRUE(Key(vk::kUp));
    EXPECT_EQ(m_host.above, 1);
    EXPECT_TRUE(Key(vk::kEnd));
    EXPECT_EQ(Caret(), 2);
}

TEST_F(EditWndTest, EditingKeys)
{
    struct CASE {
        const char* name;
        int key;
        std::set<int> down;
        const char* after;
    };
    // The caret stands after "ab cd" in "ab cd ef".
    const CASE cases[] = {
        {"backspace", FEDITWND::kKeyBack, {}, "ab c ef"},
        {"ctrl+backspace", FEDITWND::kKeyBack, {vk::kControl}, "ab  ef"},
        {"delete", FEDITWND::kKeyDelete, {}, "ab cdef"},
        {"enter", FEDITWND::kKeyReturn, {}, "ab cd\n ef"},
        {"ctrl+enter", FEDITWND::kKeyReturn, {vk::kControl}, "ab cd\n ef"},
        {"shift+enter", FEDITWND::kKeyReturn, {vk::kShift}, "ab cd\n ef"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Open("ab cd ef"));
        for (int i = 0; i < 5; ++i)
            Key(vk::kRight);
        ASSERT_EQ(Caret(), 5);
        EXPECT_TRUE(Key(c.key, c.down));
        // Ctrl+Backspace takes the word "cd" and leaves the spaces on both sides. Return inserts
        // the same single line break with Ctrl or Shift as without.
        EXPECT_EQ(Text(), c.after);
    }
}

TEST_F(EditWndTest, BackspaceAndDeleteTakeTheSelectionFirst)
{
    for (int key : {int(FEDITWND::kKeyBack), int(FEDITWND::kKeyDelete)}) {
        ASSERT_TRUE(Open("abcd"));
        Key(vk::kRight);
        // Shift+Right twice selects "bc" with the caret at 3. If the keys ignored the selection,
        // Backspace would leave "abd" and Delete "abc".
        Key(vk::kRight, {vk::kShift});
        Key(vk::kRight, {vk::kShift});
        ASSERT_TRUE(m_editor->GetEngine()->HasSelection());
        Key(key);
        EXPECT_EQ(Text(), "ad");
    }
}

TEST_F(EditWndTest, FOneAsksTheHostForHelpWithTheCaretLine)
{
    ASSERT_TRUE(Open("ab"));
    EXPECT_TRUE(m_editor->PreTranslateKeyDown(FEDITWND::kKeyF1));
    EXPECT_EQ(m_host.helps, 1);
    EXPECT_EQ(m_host.helpEditor, m_editor.get());
    // The block's 3000 twips are 200 pixels from the window's left at (1010, 2020).
    EXPECT_EQ(m_host.help.left, 1010);
    EXPECT_EQ(m_host.help.right, 1210);
    EXPECT_EQ(m_host.help.top, 2020);
    EXPECT_GT(m_host.help.bottom, 2020);
}

TEST_F(EditWndTest, EscapeIsSwallowedAndDoesNothing)
{
    ASSERT_TRUE(Open("ab"));
    // PreTranslateKeyDown answers the other way round from OnKeyDown: true means the key is used
    // up.
    EXPECT_TRUE(m_editor->PreTranslateKeyDown(FEDITWND::kKeyEscape));
    EXPECT_EQ(Text(), "ab");
    EXPECT_TRUE(m_host.nextField.empty());
    EXPECT_EQ(m_host.helps, 0);
}

TEST_F(EditWndTest, PageKeysGoToTheHostOnKeyUp)
{
    ASSERT_TRUE(Open("ab"));
    // The host gets the key when it is released. Another key, here 'A', gets false and goes on.
    // 0x22 is Page Down and 0x21 Page Up.
    EXPECT_TRUE(m_editor->PreTranslateKeyUp(FEDITWND::kKeyPageDown, 1, 0));
    EXPECT_TRUE(m_editor->PreTranslateKeyUp(FEDITWND::kKeyPageUp, 1, 0));
    EXPECT_FALSE(m_editor->PreTranslateKeyUp('A', 1, 0));
    EXPECT_EQ(m_host.pageKeys, (std::vector<uint8_t>{0x22, 0x21}));
}

TEST_F(EditWndTest, PhraseHotkeysNeedCtrlOrAltAndARealKey)
{
    ASSERT_TRUE(Open("ab"));
    struct CASE {
        int key;
        std::set<int> down;
        bool asked;
    };
    // The host is asked when Ctrl or Alt is down and the key is neither 0 nor one of those two
    // itself. Shift alone is not enough, as it belongs to ordinary typing. Pressing Ctrl reports
    // Ctrl as the key with Ctrl held, which must not count as a hotkey.
    const CASE cases[] = {
        {'P', {}, false},
        {'P', {vk::kShift}, false},
        {'P', {vk::kControl}, true},
        {'P', {FEDITWND::kKeyMenu, vk::kShift}, true},
        {vk::kControl, {vk::kControl}, false},
        {FEDITWND::kKeyMenu, {FEDITWND::kKeyMenu}, false},
        {0, {vk::kControl}, false},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.key);
        m_host.phrases.clear();
        W().held = c.down;
        EXPECT_EQ(m_editor->HandlePhraseHotkey(c.key, true), 0);
        EXPECT_EQ(m_host.phrases.size(), c.asked ? 1u : 0u);
    }
    m_host.phrases.clear();
    m_host.phraseAnswer = true;
    W().held = {FEDITWND::kKeyMenu, vk::kShift};
    // The two calls do different work: OnSysKeyDown asks whether the combination is a hotkey, and
    // PreTranslateKeyDown has the phrase inserted. Both use up the key here, the first by false,
    // the second by true.
    EXPECT_FALSE(m_editor->OnSysKeyDown('P'));
    EXPECT_TRUE(m_editor->PreTranslateKeyDown('P'));
    ASSERT_EQ(m_host.phrases.size(), 2u);
    EXPECT_FALSE(m_host.phrases[0].insert);
    EXPECT_TRUE(m_host.phrases[1].insert);
    EXPECT_TRUE(m_host.phrases[1].alt && m_host.phrases[1].shift && !m_host.phrases[1].ctrl);
    EXPECT_EQ(m_host.phrases[1].key, 'P');
    m_host.phraseAnswer = false;
    EXPECT_TRUE(m_editor->OnSysChar('P'));
}

TEST_F(EditWndTest, ClipboardCommands)
{
    ASSERT_TRUE(Open("abcd"));
    EXPECT_FALSE(m_editor->CanCopy());
    EXPECT_FALSE(m_editor->CanCut());
    EXPECT_FALSE(m_editor->CanClear());
    // Selects "bc", from offset 1 to 3. Cut leaves the caret between a and d, so Paste puts the
    // text together again.
    Key(vk::kRight);
    Key(vk::kRight, {vk::kShift});
    Key(vk::kRight, {vk::kShift});
    EXPECT_TRUE(m_editor->CanCopy());
    EXPECT_TRUE(m_editor->CanCut());
    m_editor->OnEditCopy();
    ASSERT_TRUE(m_ui.clipboard);
    EXPECT_EQ(m_ui.clipboard->text().toStdString(), "bc");
    EXPECT_EQ(Text(), "abcd");
    m_editor->OnEditCut();
    EXPECT_EQ(Text(), "ad");
    EXPECT_TRUE(m_editor->CanPaste());
    m_editor->OnEditPaste();
    EXPECT_EQ(Text(), "abcd");
    m_editor->SelectAll();
    m_editor->OnEditClear();
    EXPECT_EQ(Text(), "");
}

TEST_F(EditWndTest, CutKeepsTheTextWhenTheCopyFails)
{
    ASSERT_TRUE(Open("abcd"));
    m_editor->SelectAll();
    // With no clipboard the copy fails. Cut has to copy first and delete after that succeeded, or
    // the text would be lost.
    m_ui.hasClipboard = false;
    m_editor->OnEditCut();
    EXPECT_EQ(Text(), "abcd");
    EXPECT_TRUE(m_editor->GetEngine()->HasSelection());
}

TEST_F(EditWndTest, PasteIsOffOnlyWithoutTextOnTheClipboard)
{
    ASSERT_TRUE(Open("ab"));
    m_ui.clipboard.reset();
    EXPECT_FALSE(m_editor->CanPaste());
    auto data = std::make_unique<QMimeData>();
    // The clipboard is not empty but holds no text, which counts the same as having nothing.
    data->setData("image/png", QByteArray("x"));
    m_ui.clipboard = std::move(data);
    EXPECT_FALSE(m_editor->CanPaste());
    m_editor->OnEditPaste();
    EXPECT_EQ(Text(), "ab");
    m_ui.clipboard = std::make_unique<QMimeData>();
    m_ui.clipboard->setText("Z");
    EXPECT_TRUE(m_editor->CanPaste());
    m_editor->OnEditPaste();
    EXPECT_EQ(Text(), "Zab");
}

TEST_F(EditWndTest, TheEffectiveBackgroundAvoidsTheTextColour)
{
    struct CASE {
        uint32_t text, back, alt, painted;
    };
    // The background is taken if it differs from the text colour, then the alternative on the same
    // condition. If both equal it, the sum of the three colour bytes decides: below 385 gives
    // white, otherwise black. 0x202020 sums to 96 and gives white, 0xC0C0C0 to 576 and gives
    // black, 0x808180 to 128 + 129 + 128 = 385 and gives black.
    const CASE cases[] = {
        {0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
        {0xFFFFFF, 0xFFFFFF, 0x00FF00, 0x00FF00},
        {0x202020, 0x202020, 0x202020, 0xFFFFFF},
        {0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0x000000},
        {0x808180, 0x808180, 0x808180, 0x000000},  // 385 is not below 385
        {0x808080, 0x808080, 0x808080, 0xFFFFFF},  // 384
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.text);
        m_editor = std::make_unique<FEDITWND>(&m_host);
        m_editor->m_backColor = c.back;
        m_editor->m_altBackColor = c.alt;
        FCHARFMT format;
        format.color = c.text;
        ASSERT_TRUE(m_editor->BeginEdit(0, 0, 0, 100, 100, 100, 100, "x", format, 0, 0xFFFF, RECT{0, 0, 10, 10},
                                        RECT{0, 0, 1000, 1000}, nullptr, false));
        EXPECT_EQ(m_editor->GetEffectiveBackColor(), c.painted);
        EXPECT_EQ(m_editor->GetBackgroundColor(), c.painted);
    }
}

TEST_F(EditWndTest, PointInRectCountsTheEdges)
{
    EXPECT_TRUE(FEDITWND::PointInRect(0, 0, 0, 0, 10, 10));
    // Right and bottom belong to the rectangle, unlike in the usual Windows test, which leaves
    // them out.
    EXPECT_TRUE(FEDITWND::PointInRect(10, 10, 0, 0, 10, 10));
    EXPECT_FALSE(FEDITWND::PointInRect(11, 5, 0, 0, 10, 10));
    EXPECT_FALSE(FEDITWND::PointInRect(5, -1, 0, 0, 10, 10));
}

TEST_F(EditWndTest, TheHostsDefaultsDoNothingAndRefuse)
{
    // Overrides just three calls, so that the rest run FEDITHOST's own versions.
    struct BareHost : FEDITHOST {
        void SetCharFormat(FCHARFMT) override {}
        int32_t DoScrollBy(int32_t dx, int32_t dy) override { return dx + dy; }
        void SelectionChanged(bool) override {}
    } host;
    FEDITHOST& h = host;
    h.MoveToNextField(true);
    h.ShowCharFormat(FCHARFMT{});
    h.ShowHelp(nullptr, 0, 0, 1, 1);
    h.PageKey(0x21, 1, 0);
    const RECT r{0, 0, 1, 1};
    h.SetCaretRect(&r);
    h.MoveToCellAbove();
    h.MoveToCellBelow();
    EXPECT_FALSE(h.InsertPhrase(true, true, false, 'A'));
    EXPECT_FALSE(h.IsPhraseHotkey(true, true, false, 'A'));
    EXPECT_FALSE(h.AllowGrow(0, 0, 100, 100));
    // ScrollBy goes through the overridden DoScrollBy: 3 + 4.
    EXPECT_EQ(h.ScrollBy(3, 4), 7);

    // An editor over that host refuses to grow: the text must fit its block.
    m_editor = std::make_unique<FEDITWND>(&host);
    // The block is 300 twips high, 20 pixels. A line break would need more height, AllowGrow
    // refuses it, and so none of the three goes in.
    ASSERT_TRUE(m_editor->BeginEdit(0, 0, 0, 100, 100, 100, 100, "", FCHARFMT{}, 0, 0xFFFF, RECT{0, 0, 10, 10},
                                    RECT{0, 0, 3000, 300}, nullptr, false));
    for (int i = 0; i < 3; ++i)
        m_editor->OnKeyDown(FEDITWND::kKeyReturn);
    EXPECT_EQ(m_editor->GetText(), "");
}

TEST_F(EditWndTest, TheCaretFollowingScrollKeepsHalfAnInchAhead)
{
    ASSERT_TRUE(Open("ab"));
    W().visible = true;
    struct CASE {
        const char* name;
        RECT clip;
        int32_t x, y;
        uint8_t direction;
        std::vector<POINT> scrolls;
    };
    // To the right the caret wants 720 twips ahead: 1200 + 720 = 1920 lies inside 2000, but 1500 +
    // 720 = 2220 passes it by 220, and 360 are added to make 580. To the left, 500 - 100 + 360 =
    // 760. A clip ending at 2990 is less than a pixel short of the block's 3000 and is left alone.
    // With kMovedSameX there is no sideways scroll, even for an x outside the clip.
    const CASE cases[] = {
        // Half an inch is 720 twips at 96 pixels per inch.
        {"right, within reach", {0, 0, 2000, 1000}, 1200, 0, TEXTEDITSITE::kMovedRight, {}},
        {"right, half an inch ahead", {0, 0, 2000, 1000}, 1500, 0, TEXTEDITSITE::kMovedRight, {{580, 0}}},
        {"right, at the block's edge", {0, 0, 2990, 1000}, 2500, 0, TEXTEDITSITE::kMovedRight, {}},
        {"left of the clip", {500, 0, 2500, 1000}, 100, 0, TEXTEDITSITE::kMovedLeft, {{-760, 0}}},
        {"same column", {500, 0, 2500, 1000}, 100, 0, TEXTEDITSITE::kMovedSameX, {}},
        {"below the clip", {0, 0, 3000, 400}, 100, 500, TEXTEDITSITE::kMovedSameX, {{0, 580}}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        m_host.scrolls.clear();
        W().clip = c.clip;
        m_editor->ScrollCaretIntoView(c.x, c.y, c.direction);
        ASSERT_EQ(m_host.scrolls.size(), c.scrolls.size());
        for (size_t i = 0; i < c.scrolls.size(); ++i) {
            EXPECT_EQ(m_host.scrolls[i].x, c.scrolls[i].x);
            EXPECT_EQ(m_host.scrolls[i].y, c.scrolls[i].y);
        }
    }
    // A scroll that happened repaints the whole text.
    m_host.scrolled = 1;
    // The flag is still set from BeginEdit; cleared here, it shows whether the scroll sets it
    // again.
    m_editor->GetBlock()->SetFullRepaint(false);
    W().clip = RECT{0, 0, 2000, 1000};
    m_editor->ScrollCaretIntoView(1500, 0, TEXTEDITSITE::kMovedRight);
    // The cases above, where the host answered 0, caused no repaint, so this is the first one.
    EXPECT_EQ(W().invalidates, 1);
    EXPECT_TRUE(m_editor->GetBlock()->GetFullRepaint());
}

TEST_F(EditWndTest, AHiddenEditorOnlyAsksForItsPage)
{
    ASSERT_TRUE(Open("ab", true));
    W().clip = RECT{0, 0, 2000, 1000};
    // The same caret and clip make a visible editor scroll by 580; a hidden one sends a single
    // request of 0, 0.
    m_editor->ScrollCaretIntoView(1500, 0, TEXTEDITSITE::kMovedRight);
    ASSERT_EQ(m_host.scrolls.size(), 1u);
    EXPECT_EQ(m_host.scrolls[0].x, 0);
    EXPECT_EQ(m_host.scrolls[0].y, 0);
}

TEST_F(EditWndTest, TheCaretStaysInsideTheBlocksRightEdge)
{
    ASSERT_TRUE(Open("ab"));
    m_editor->SetCaretPos(POINT{2800, 40});
    EXPECT_EQ(W().caret.x, 2800);
    // 3000 twips are pixel 200: the caret goes one pixel to the left of it.
    m_editor->SetCaretPos(POINT{3100, 40});
    // 199 pixels * 15 twips; the y passes unchanged.
    EXPECT_EQ(W().caret.x, 2985);
    EXPECT_EQ(W().caret.y, 40);
}

TEST_F(EditWndTest, FocusMakesTheCaretAndLosingItDestroysIt)
{
    ASSERT_TRUE(Open("ab"));
    // A click without a drag: no mouse selection was made, so focus shows the caret.
    m_editor->OnLButtonDown(POINT{0, 0});
    m_editor->OnLButtonUp(POINT{0, 0});
    // The flag is static, so it may still be set by a drag in another editor; the click above
    // clears it.
    ASSERT_FALSE(FEDITWND::MouseSelectionWasMade());
    const int creates = W().caretCreates, shows = W().caretShows;
    m_editor->OnSetFocus();
    EXPECT_GT(W().caretCreates, creates);
    EXPECT_GT(W().caretShows, shows);
    m_editor->OnKillFocus();
    EXPECT_EQ(W().caretDestroys, 1);
    EXPECT_FALSE(m_editor->GetEngine()->IsCaretCreated());
}

TEST_F(EditWndTest, FormatsAreAppliedToTheSelectionAndReported)
{
    ASSERT_TRUE(Open("abc"));
    Key(vk::kRight, {vk::kShift});
    // The fields stay at their unchanged marks except bold, so the request touches nothing else.
    // The text then begins with the 5-byte bold code in front of "a".
    FCHARFMT request = FCHARFMT::Unchanged();
    request.bold = 1;
    EXPECT_TRUE(m_editor->ApplyCharFormat(request));
    EXPECT_EQ(Hex(Text().substr(0, 5)), Hex(Code(fmtcode::kBold, 1)));
    // Drops what was reported while editing, to see the one report asked for.
    m_host.shown.clear();
    m_editor->ReportCharFormat();
    ASSERT_EQ(m_host.shown.size(), 1u);
    EXPECT_NE(m_host.shown[0].size, FCHARFMT::kUnchangedSize);
    EXPECT_NE(m_host.shown[0].bold, FCHARFMT::kUnchangedFlag);
}

TEST_F(EditWndTest, InsertedTextAndSpellWords)
{
    ASSERT_TRUE(Open("cd"));
    m_editor->InsertText("ab\r ");
    // The CR is left out on the way in.
    EXPECT_EQ(Text(), "ab cd");
    std::string word;
    // The walk starts at the text's first word, goes on by one with each call and ends in
    // kWordsDone; a closed editor gives kWordsDone at once.
    EXPECT_EQ(m_editor->GetNextSpellWord(word, 64), TEXTENGINE::kWordCheck);
    EXPECT_EQ(word, "ab");
    EXPECT_EQ(m_editor->GetNextSpellWord(word, 64), TEXTENGINE::kWordCheck);
    EXPECT_EQ(word, "cd");
    EXPECT_EQ(m_editor->GetNextSpellWord(word, 64), TEXTENGINE::kWordsDone);
    m_editor->EndEdit();
    EXPECT_EQ(m_editor->GetNextSpellWord(word, 64), TEXTENGINE::kWordsDone);
}

TEST_F(EditWndTest, ALaterAlignmentReflowsTheText)
{
    ASSERT_TRUE(Open("ab"));
    m_editor->SetAlignment(FTEXTBLOCK::kAlignCentre);
    EXPECT_EQ(m_editor->GetBlock()->GetAlignment(), FTEXTBLOCK::kAlignCentre);
    EXPECT_TRUE(m_editor->IsEditing());
}

TEST_F(EditWndTest, OnlyTheFirstPaintMayKeepWhatLiesUnderTheText)
{
    struct CASE {
        bool keeps;
        size_t firstFills;
    };
    for (const CASE c : {CASE{true, 0}, CASE{false, 1}}) {
        SCOPED_TRACE(c.keeps);
                ASSERT_TRUE(Open("ab", false, c.keeps));
        const int creates = W().caretCreates;
        m_editor->OnPaint();
        // When the first paint keeps the background, it leaves out the fill; the second paint
        // fills in both cases, with the block's full width and the white default.
        EXPECT_EQ(W().fills.size(), c.firstFills);
        EXPECT_GT(W().caretCreates, creates);
        m_editor->OnPaint();
        ASSERT_EQ(W().fills.size(), c.firstFills + 1);
        EXPECT_EQ(W().fills.back().first.right, 3000);
        EXPECT_EQ(W().fills.back().second, 0xFFFFFFu);
        EXPECT_TRUE(m_editor->GetBlock()->GetFullRepaint());
    }
}

TEST_F(EditWndTest, DraggingTheMouseSelectsAndADoubleClickTakesTheWord)
{
    ASSERT_TRUE(Open("abcdef gh"));
    // The offsets come out at 100 twips a character: x 100 is offset 1 and x 400 offset 4, which
    // makes "bcd". The capture is held from press to release, so the drag is followed outside the
    // window too.
    m_editor->OnLButtonDown(POINT{100, 50});
    EXPECT_TRUE(W().capture);
    EXPECT_TRUE(m_editor->GetEngine()->IsMouseSelecting());
    m_editor->OnMouseMove(POINT{400, 50});
    m_editor->OnLButtonUp(POINT{400, 50});
    EXPECT_FALSE(W().capture);
    EXPECT_FALSE(m_editor->GetEngine()->IsMouseSelecting());
    EXPECT_TRUE(FEDITWND::MouseSelectionWasMade());
    m_editor->OnEditCopy();
    ASSERT_TRUE(m_ui.clipboard);
    EXPECT_EQ(m_ui.clipboard->text().toStdString(), "bcd");

    // A click without a drag leaves no selection.
    m_editor->OnLButtonDown(POINT{200, 50});
    m_editor->OnLButtonUp(POINT{200, 50});
    EXPECT_FALSE(m_editor->GetEngine()->HasSelection());
    EXPECT_FALSE(FEDITWND::MouseSelectionWasMade());
    EXPECT_EQ(Caret(), 2);

    // Shows less hides tells whether the caret is visible. The click left it shown, and the double
    // click must hide it once more than it shows it.
    const int shownBefore = W().caretShows - W().caretHides;
    m_editor->OnLButtonDblClk(POINT{200, 50});
    m_editor->OnEditCopy();
    EXPECT_EQ(m_ui.clipboard->text().toStdString(), "abcdef");
    m_editor->OnLButtonUp(POINT{200, 50});
    // The caret the click showed does not stay inside the selected word.
    EXPECT_EQ(W().caretShows - W().caretHides, shownBefore - 1);
}

TEST_F(EditWndTest, DraggingPastTheVisiblePartScrolls)
{
    ASSERT_TRUE(Open("abcdefghijklmnopqrstuvwxyz"));
    W().clip = RECT{0, 0, 1000, 1000};
    m_editor->OnLButtonDown(POINT{100, 50});
    m_editor->OnMouseMove(POINT{1200, 50});
    ASSERT_EQ(m_host.scrolls.size(), 1u);
    // The point lies 200 twips past the clip's right edge, and 360 are added: 560. A drag has no
    // half-inch lead, unlike a moving caret.
    EXPECT_EQ(m_host.scrolls[0].x, 560);
    EXPECT_EQ(m_host.scrolls[0].y, 0);
    m_editor->OnLButtonUp(POINT{1200, 50});
}

TEST_F(EditWndTest, ANewZoomReflowsTheTextToTheWindowsWidth)
{
    ASSERT_TRUE(Open("ab"));
    const int mappings = W().mappings;
    // The block takes its new size from the window's client rectangle in twips, not from the one
    // passed to Open.
    W().client = RECT{0, 0, 1500, 500};
    m_editor->SetZoom(200, 200, 100, 100);
    EXPECT_EQ(W().mappings, mappings + 1);
    EXPECT_EQ(m_editor->GetBlock()->GetRect().right, 1500);
    EXPECT_EQ(m_editor->GetBlock()->GetRect().bottom, 500);
    // Closing takes the caret away and destroys the window once, also when the object goes.
    m_editor->EndEdit();
    // Closing moves the caret far out of view as well as destroying it.
    EXPECT_EQ(W().caret.x, -20000);
    EXPECT_EQ(W().caretDestroys, 1);
    m_editor.reset();
    EXPECT_EQ(m_windows.destroys, 1);
    EXPECT_EQ(m_windows.Last(), nullptr);
}
