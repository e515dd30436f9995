// The editor's drop-down list: setting it up below the field, opening and closing it, the keys
// that move through it and take its values, the restriction to its values, and its rebuild at a
// new zoom and after a move.
#include <gtest/gtest.h>

#include <QMimeData>

#include <string>
#include <vector>

#include "support/recordingeditor.h"
#include "text/droplist.h"
#include "text/fedithandle.h"
#include "text/fedithost.h"
#include "text/feditwnd.h"
#include "textenginefixture.h"

namespace {

// Hands the list its items from a vector: Fill empties the list through reset, then adds the
// strings in order. The fills counter lets a test tell a refilled list from one that was merely
// kept.
class VectorFiller : public FLISTFILLER {
public:
    explicit VectorFiller(std::vector<std::string> v = {}) : values(std::move(v)) {}
    void Fill(const std::function<void()>& reset, const std::function<void(const std::string&)>& add) override
    {
        ++fills;
        reset();
        for (const std::string& v : values)
            add(v);
    }
    std::vector<std::string> values;
    int fills = 0;
};

class QuietHost : public FEDITHOST {
public:
    void SetCharFormat(FCHARFMT) override {}
    int32_t DoScrollBy(int32_t dx, int32_t dy) override
    {
        scrolls.push_back(POINT{dx, dy});
        return 0;
    }
    void SelectionChanged(bool) override {}
    std::vector<POINT> scrolls;
};

// The capitals matter: tests open with "beta" or "gamma" and see the item's own spelling take the
// text's place.
const std::vector<std::string> kGreek = {"Alpha", "Beta", "Gamma"};

class DropListTest : public ::testing::Test {
protected:
    void SetUp() override { SetTextMeasure(&m_measure); }
    void TearDown() override
    {
        m_handle.DestroyEditor();
        SetTextMeasure(nullptr);
    }

    // An editor over a 200 x 67 pixel window at (10, 20) of its parent, with a 3000 x 1000
    // twips block, and its list below it.
    void Open(const std::string& text, std::vector<std::string> items, bool listOnly = false,
              RECT textRect = RECT{0, 0, 3000, 1000})
    {
        // The ASSERT macros leave just this function when they fail, not the test that called it.
        // The items go into the filler first, because CreateDropList fills the list as soon as it
        // is made.
        m_filler.values = std::move(items);
        ASSERT_TRUE(m_handle.CreateEditor(&m_host));
        ASSERT_TRUE(m_handle.BeginEdit(0, 0, 0, 100, 100, 100, 100, text.c_str(), FCHARFMT{}, 0,
                                       FTEXTBLOCK::kNaturalLineHeight, RECT{10, 20, 210, 87}, textRect, nullptr,
                                       false));
        // The window exists from BeginEdit on, and the popup is cut at this bottom when
        // CreateDropList builds it, so the value has to be set between the two calls.
        W().parentClientBottom = m_parentBottom;
        FDROPLISTDESC desc;
        // Twips of the block, 15 to a pixel at 100 percent and 96 dpi: the list starts 5 twips
        // below the block's bottom at 1000, and the button lies inside its right end.
        desc.listRect = RECT{0, 1005, 3000, 2505};
        desc.buttonRect = RECT{2640, 15, 2985, 990};
        desc.listOnly = listOnly ? 1 : 0;
        desc.filler = &m_filler;
        m_handle.CreateDropList(&desc);
    }
    // Usable from CreateEditor to DestroyEditor; EndEdit closes the editor but leaves the object,
    // which the closing test relies on.
    FEDITWND& E() { return *m_handle.m_editor; }
    RecordingEditorWindow& W() { return m_windows.Window(); }
    RecordingDropList& L() { return m_windows.List(); }
    std::string Text() { return m_handle.GetText(); }
    // Selects the text between two offsets: both cursors start at the text's beginning and are
    // moved, and their formats are computed before the engine gets them. Select(1, 3) in "Beta"
    // takes "et".
    void Select(int32_t from, int32_t to)
    {
        TEXTENGINE& engine = *E().GetEngine();
        TEXTCURSOR a(E().GetBlock()->GetText()->GetStart());
        TEXTCURSOR b(E().GetBlock()->GetText()->GetStart());
        ASSERT_TRUE(a.SetOffset(from));
        ASSERT_TRUE(b.SetOffset(to));
        a.ComputeFormat();
        b.ComputeFormat();
        FDRAWCTX ctx = E().MakeDrawCtx(false);
        engine.SetSelection(&ctx, a, b);
    }

    RecordingUi m_ui;
    EngineMeasure m_measure;
    RecordingEditorFactory m_windows;
    QuietHost m_host;
    VectorFiller m_filler;
    int32_t m_parentBottom = 600;
    // Declared last, so it is destroyed first: it holds pointers to the host and the filler above.
    FEDITHANDLE m_handle;
};

}  // namespace

TEST_F(DropListTest, TheListIsSetUpHiddenBelowTheFieldWithItsButtonShown)
{
    Open("Beta", kGreek);
    EXPECT_EQ(m_handle.HasDropList(), &m_filler);
    EXPECT_EQ(L().items, kGreek);
    EXPECT_TRUE(L().enabled);
    EXPECT_TRUE(L().integral);
    EXPECT_FALSE(L().popupVisible);
    EXPECT_FALSE(L().listVisible);
    // 10 points are 13 pixels at 96 dpi.
    EXPECT_EQ(L().fontHeight, 13);
    // The list's 1005 .. 2505 twips are pixels 67 .. 167 of the window, which sits at (10, 20);
    // the popup is one pixel larger, then cut to the 90 pixels of six whole items plus 2.
    EXPECT_EQ(L().popupRect.left, 10);
    EXPECT_EQ(L().popupRect.top, 87);
    EXPECT_EQ(L().popupRect.right, 211);
    EXPECT_EQ(L().popupRect.bottom, 87 + 92);
    EXPECT_TRUE(L().button);
    // Button pixels count from the editor window, not from its parent: 2640 / 15 = 176, 2985 / 15
    // = 199 and 990 / 15 = 66.
    EXPECT_EQ(L().buttonRect.left, 176);
    EXPECT_EQ(L().buttonRect.right, 199);
    EXPECT_EQ(L().buttonRect.bottom, 66);
    // The text is selected whole, ready to be replaced.
    EXPECT_TRUE(E().GetEngine()->HasSelection());
    // Although "Beta" is an item, nothing has looked it up yet; that waits for the first list key.
    EXPECT_FALSE(E().IsListSynchronised());
}

TEST_F(DropListTest, ThePopupEndsAtTheParentsClientBottom)
{
    m_parentBottom = 150;
    Open("", kGreek);
    // 87 .. 150 plus one: 62 pixels of list, four whole items.
    EXPECT_EQ(L().popupRect.bottom, 87 + 60 + 2);
    // An empty text is not selected.
    EXPECT_FALSE(E().GetEngine()->HasSelection());
}

TEST_F(DropListTest, WithoutAFillerOrWindowsThereIsNoListToOpen)
{
    ASSERT_TRUE(m_handle.CreateEditor(&m_host));
    ASSERT_TRUE(m_handle.BeginEdit(0, 0, 0, 100, 100, 100, 100, "ab", FCHARFMT{}, 0, FTEXTBLOCK::kNaturalLineHeight,
                                   RECT{10, 20, 210, 87}, RECT{0, 0, 3000, 1000}, nullptr, false));
    FDROPLISTDESC desc;
    // The restriction needs a filler to take effect: the c typed below still goes in, at the
    // caret's starting offset 0.
    desc.listOnly = 1;
    m_handle.CreateDropList(&desc);
    EXPECT_EQ(m_handle.HasDropList(), nullptr);
    EXPECT_EQ(m_windows.LastList(), nullptr);
    EXPECT_FALSE(E().IsRestrictedToList());
    W().Type("c");
    EXPECT_EQ(Text(), "cab");
    m_handle.DestroyEditor();

    // Windows that cannot be made leave the field's list and its restriction, with nothing to open.
    m_windows.listsCanCreate = false;
    Open("ab", kGreek, true);
    EXPECT_EQ(m_handle.HasDropList(), &m_filler);
    EXPECT_EQ(E().GetListWindows(), nullptr);
    EXPECT_FALSE(E().HandleListKey(vk::kDown, false));
    // With no list windows the toggle has nothing to show and must still be callable; the c is
    // then refused by the restriction alone.
    E().ToggleDropList();
    W().Type("c");
    EXPECT_EQ(Text(), "ab");
}

TEST_F(DropListTest, TheButtonAndAltUpOrDownOpenAndCloseTheList)
{
    Open("gamma", kGreek);
    L().ClickButton();
    EXPECT_TRUE(L().IsOpen());
    EXPECT_TRUE(W().focus);
    L().ClickButton();
    EXPECT_FALSE(L().popupVisible);
    EXPECT_FALSE(L().listVisible);

    // Alt+Down also finds the text's item.
    EXPECT_FALSE(W().SysKeyUp(vk::kDown));
    // The false above says the key was used up. The search ignores case, so "gamma" finds item 2
    // and the text takes the item's spelling.
    EXPECT_TRUE(L().IsOpen());
    EXPECT_EQ(L().selection, 2);
    EXPECT_EQ(Text(), "Gamma");
    EXPECT_TRUE(E().IsListSynchronised());
    EXPECT_FALSE(W().SysKeyUp(vk::kUp));
    EXPECT_FALSE(L().IsOpen());
    // Other system keys go on.
    EXPECT_TRUE(W().SysKeyUp(vk::kLeft));
}

// The first Up or Down just ties the list to the text: a match is selected and its spelling
// copied; without one, item 0 is selected and the text stays. Later keys move by one, stop at the
// ends and copy the item reached.
TEST_F(DropListTest, UpAndDownMoveThroughTheList)
{
    struct CASE {
        const char* name;
        std::vector<std::string> items;
        const char* text;
        std::vector<int> keys;
        int32_t selection;
        const char* after;
    };
    const int up = vk::kUp, down = vk::kDown;
    // For "up and down", the empty text matches nothing, so the first Down gives item 0 and leaves
    // the text; then come 1 "Beta", 2 "Gamma" and, with Up, 1 "Beta" again. Without items the
    // selection stays at -1.
    const CASE cases[] = {
        {"the first key finds the text's item, ignoring case", kGreek, "beta", {down}, 1, "Beta"},
        {"without a match it selects the first and keeps the text", kGreek, "zeta", {down}, 0, "zeta"},
        {"then Down takes the next", kGreek, "zeta", {down, down}, 1, "Beta"},
        {"Down on the last item stays", kGreek, "Gamma", {down, down, down}, 2, "Gamma"},
        {"Up on the first item stays", kGreek, "alpha", {up, up}, 0, "Alpha"},
        {"up and down", kGreek, "", {down, down, down, up}, 1, "Beta"},
        {"a list without items", {}, "ab", {down, up, down}, -1, "ab"},
        {"an empty item empties the field", {"x", "", "y"}, "x", {down, down}, 1, ""},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.text, c.items);
        for (int key : c.keys)
            EXPECT_FALSE(W().Key(key));
        EXPECT_EQ(L().selection, c.selection);
        EXPECT_EQ(Text(), c.after);
        m_handle.DestroyEditor();
    }
}

TEST_F(DropListTest, EnterTakesTheSelectionAndNeverBreaksTheLine)
{
    struct CASE {
        const char* name;
        bool listOnly;
        std::vector<int> before;
        const char* after;
    };
    // In the last case "ab" matches nothing: the first Down selects "Alpha" and keeps "ab", the
    // second takes "Beta", and Enter must then keep that text.
    const CASE cases[] = {
        {"nothing selected", false, {}, "ab"},
        {"nothing selected, only the list's values", true, {}, "ab"},
        {"an item selected", false, {vk::kDown, vk::kDown}, "Beta"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        Open("ab", kGreek, c.listOnly);
        for (int key : c.before)
            W().Key(key);
        L().ClickButton();
        ASSERT_TRUE(L().IsOpen());
        // The key and then its character: both take the selection.
        EXPECT_FALSE(W().Key(FEDITWND::kKeyReturn));
        // A Return key press is followed by this character, which would otherwise put a line break
        // into the text, as Enter does in an editor without a list.
        W().Char('\r');
        EXPECT_EQ(Text(), c.after);
        EXPECT_FALSE(L().IsOpen());
        EXPECT_TRUE(E().IsListSynchronised());
        m_handle.DestroyEditor();
    }
}

TEST_F(DropListTest, EscapeClosesTheList)
{
    for (bool listOnly : {false, true}) {
        SCOPED_TRACE(listOnly);
        Open("ab", kGreek, listOnly);
        L().ClickButton();
        W().Key(FEDITWND::kKeyEscape);
        EXPECT_FALSE(L().popupVisible);
        EXPECT_FALSE(L().listVisible);
        EXPECT_EQ(Text(), "ab");
        m_handle.DestroyEditor();
    }
}

TEST_F(DropListTest, AClickedItemBecomesTheTextAndClosesTheList)
{
    // The block is 600 by 300 twips, 40 by 20 pixels, far too small for the long item. Taking an
    // item has to get past the fit check that holds back typing.
    Open("ab", {"one", "", "a value much longer than the field's box can show on its one short line"}, false,
         RECT{0, 0, 600, 300});
    L().ClickButton();
    L().Pick(2);
    EXPECT_EQ(Text(), "a value much longer than the field's box can show on its one short line");
    EXPECT_FALSE(L().IsOpen());
    EXPECT_TRUE(E().IsListSynchronised());
    EXPECT_TRUE(E().GetEngine()->HasSelection());
    // The fit check is back on for typing.
    EXPECT_EQ(E().GetEngine()->GetFitCheck(), 1u);
    L().ClickButton();
    L().Pick(1);
    EXPECT_EQ(Text(), "");
    L().ClickButton();
    L().Pick(-1);
    EXPECT_EQ(Text(), "");
}

TEST_F(DropListTest, EditingForgetsTheListsSelection)
{
    struct CASE {
        const char* name;
        int key;      // 0: the character below instead
        uint8_t ch;
        const char* after;
    };
    const CASE cases[] = {
        {"a typed character", 0, 'x', "x"},
        {"Backspace", FEDITWND::kKeyBack, 0, ""},
        {"Delete", FEDITWND::kKeyDelete, 0, ""},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        // The empty text matches no item, so the first Down selects 0 and leaves it, and the
        // second puts in "Beta" selected whole. A single edit therefore replaces or removes the
        // whole word.
        Open("", kGreek);
        W().Key(vk::kDown);
        W().Key(vk::kDown);
        ASSERT_EQ(L().selection, 1);
        ASSERT_EQ(Text(), "Beta");
        ASSERT_TRUE(E().GetEngine()->HasSelection());
        if (c.key)
            W().Key(c.key);
        else
            W().Char(c.ch);
        EXPECT_EQ(Text(), c.after);
        EXPECT_EQ(L().selection, -1);
        EXPECT_FALSE(E().IsListSynchronised());
        // The next Down looks for the text again.
        W().Key(vk::kDown);
        // Neither "x" nor the empty text matches, so the search falls back to item 0. Had the old
        // selection 1 been kept, Down would have gone to 2.
        EXPECT_EQ(L().selection, 0);
        m_handle.DestroyEditor();
    }
    Open("", kGreek);
    W().Key(vk::kDown);
    W().Key(vk::kDown);
    E().OnEditClear();
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(L().selection, -1);
}

TEST_F(DropListTest, TheCharactersThatShareCodesWithUpAndDownAreTyped)
{
    Open("", kGreek);
    // '(' has code 0x28, the Down key's, and '&' 0x26, the Up key's. Characters and keys arrive by
    // separate handlers, and the list must act on the keys alone.
    W().Type("(&)");
    EXPECT_EQ(Text(), "(&)");
    EXPECT_EQ(L().selection, -1);
}

TEST_F(DropListTest, AFieldRestrictedToItsListTakesNothingElse)
{
    Open("Beta", kGreek, true);
    ASSERT_TRUE(E().IsRestrictedToList());
    // With "et" selected, the refused editing commands below would have something to change if
    // they went through.
    Select(1, 3);
    W().Type("xy");
    W().Key(FEDITWND::kKeyBack);
    W().Key(FEDITWND::kKeyDelete);
    E().InsertText("zz");
    // Text is put on the clipboard so that the restriction is what makes CanPaste false, not an
    // empty clipboard.
    m_ui.clipboard = std::make_unique<QMimeData>();
    m_ui.clipboard->setText("pasted");
    EXPECT_FALSE(E().CanPaste());
    E().OnEditPaste();
    EXPECT_FALSE(E().CanCut());
    E().OnEditCut();
    EXPECT_FALSE(E().CanClear());
    E().OnEditClear();
    W().MouseDown(POINT{2, 2});
    W().MouseMove(POINT{100, 2});
    W().MouseUp(POINT{100, 2});
    W().DoubleClick(POINT{2, 2});
    EXPECT_FALSE(W().capture);
    EXPECT_EQ(Text(), "Beta");
    // Copy stays.
    EXPECT_TRUE(E().CanCopy());
    E().OnEditCopy();
    ASSERT_TRUE(m_ui.clipboard);
    // "et" is the selection made at the start: the mouse presses, the drag and the double click
    // did not move it, and Copy replaced "pasted".
    EXPECT_EQ(m_ui.clipboard->text().toStdString(), "et");
    // Tab still leaves the field, and the list's keys still choose.
    EXPECT_FALSE(W().Key(FEDITWND::kKeyTab));
    W().Key(vk::kDown);
    W().Key(vk::kDown);
    EXPECT_EQ(Text(), "Gamma");
}

TEST_F(DropListTest, ItemsOfAnyBytesGoInAsText)
{
    // The first string is built with a length, because its zero byte would end a plain literal.
    // The second is split after its escapes, since d and e are hex digits and would be read into
    // them.
    std::vector<std::string> items = {std::string("a\0b", 3), "c\x1B" "d\x1A" "e\rf", "\x1B", std::string(1, '\0')};
    Open("", items);
    struct CASE {
        int32_t item;
        const char* text;
    };
    // Cut at a zero byte; ESC, the end mark and CR never reach the text.
    for (const CASE c : {CASE{0, "a"}, CASE{1, "cdef"}, CASE{2, ""}, CASE{3, ""}}) {
        // In item 1 just the three special bytes drop out and the letters around them close up to
        // "cdef"; items 2 and 3 have nothing left and empty the text.
        SCOPED_TRACE(c.item);
        L().ClickButton();
        L().Pick(c.item);
        EXPECT_EQ(Text(), c.text);
    }
}

TEST_F(DropListTest, AHugeListIsWalkedToItsEnd)
{
    std::vector<std::string> items;
    for (int i = 0; i < 20000; ++i)
        items.push_back("v" + std::to_string(i));
    Open("v19998", items);
    // The search goes through the list to item 19998; the next Down reaches 19999 and the third
    // stays there.
    W().Key(vk::kDown);
    EXPECT_EQ(L().selection, 19998);
    W().Key(vk::kDown);
    W().Key(vk::kDown);
    EXPECT_EQ(L().selection, 19999);
    EXPECT_EQ(Text(), "v19999");
}

TEST_F(DropListTest, ANewZoomBuildsTheListAgainAtItsScale)
{
    Open("", kGreek);
    W().Key(vk::kDown);
    W().Key(vk::kDown);
    ASSERT_EQ(L().selection, 1);
    const int fills = m_filler.fills;
    // The window doubles with the zoom: its client is still 3000 x 1000 twips of the mapping.
    W().client = RECT{0, 0, 3000, 1000};
    m_handle.SetZoom(200, 200, 100, 100);
    EXPECT_EQ(L().buttonCreates, 2);
    EXPECT_EQ(L().listCreates, 2);
    EXPECT_EQ(L().popupCreates, 2);
    EXPECT_EQ(m_filler.fills, fills + 1);
    EXPECT_EQ(L().items, kGreek);
    EXPECT_EQ(L().selection, 1);
    EXPECT_FALSE(L().integral);
    EXPECT_TRUE(L().enabled);
    EXPECT_EQ(L().fontHeight, 27);  // 26.7 pixels, rounded
    // The button: 15 twips in at the top, right and bottom, 360 twips wide at most.
    const RECT button = E().GetListDesc().buttonRect;
    EXPECT_EQ(button.right, 2985);
    // The left edge comes from the width limit: 2985 - 360 = 2625, no longer the 2640 that Open
    // passed.
    EXPECT_EQ(button.left, 2985 - 360);
    EXPECT_EQ(button.top, 15);
    EXPECT_EQ(button.bottom, 985);
    EXPECT_EQ(L().buttonRect.right, 398);
    // The list keeps its size and its place below the block; the popup is not cut to items.
    const RECT list = E().GetListDesc().listRect;
    EXPECT_EQ(list.top, 1005);
    EXPECT_EQ(list.bottom - list.top, 1500);
    // At 200 percent a pixel is 7.5 twips: 1005 / 7.5 = 134 and 2505 / 7.5 = 334, both from the
    // window's top at 20.
    EXPECT_EQ(L().popupRect.top, 20 + 134);
    EXPECT_EQ(L().popupRect.bottom, 20 + 334 + 1);
}

TEST_F(DropListTest, MovingTheEditorTakesThePopupAlong)
{
    Open("", kGreek);
    const RECT old = L().popupRect;
    m_handle.MoveEditor(RECT{50, 60, 250, 127}, true);
    ASSERT_EQ(W().parentInvalidations.size(), 1u);
    EXPECT_EQ(W().parentInvalidations[0].top, old.top);
    ASSERT_EQ(L().popupMoves.size(), 2u);  // the shrink when made, then the move
    EXPECT_EQ(L().popupRect.left, 50);
    EXPECT_EQ(L().popupRect.top, 127);
    // 60 + 2505 / 15 + 1: the move starts from the list's full rectangle again, so the popup is
    // 101 pixels high and no longer the 92 cut to whole items.
    EXPECT_EQ(L().popupRect.bottom, 228);
    EXPECT_EQ(L().popupInvalidations, 1);
    EXPECT_EQ(L().buttonInvalidations, 1);
    E().MoveDropButton(1500, 0, 3000, 1500);
    EXPECT_EQ(L().buttonRect.left, 100);
    EXPECT_EQ(L().buttonRect.bottom, 100);
}

TEST_F(DropListTest, ClosingTheEditorTakesTheListAway)
{
    Open("ab", kGreek, true);
    L().ClickButton();
    // EndEdit has to remove the list windows even while the list is open, and the restriction goes
    // with them.
    m_handle.EndEdit(false);
    EXPECT_EQ(m_windows.LastList(), nullptr);
    EXPECT_EQ(m_handle.HasDropList(), nullptr);
    EXPECT_FALSE(E().IsRestrictedToList());
}

TEST_F(DropListTest, TheCaretFollowingScrollStopsAtTheButton)
{
    Open("ab", kGreek);
    W().visible = true;
    W().clip = RECT{0, 0, 2000, 1000};
    // The button begins at 2640 twips: a caret beyond it does not pull the view along.
    E().ScrollCaretIntoView(2700, 0, TEXTEDITSITE::kMovedRight);
    EXPECT_TRUE(m_host.scrolls.empty());
    // 2000 + 720 twips of lead - 2000 for the clip's right edge, plus 360 more: 1080.
    E().ScrollCaretIntoView(2000, 0, TEXTEDITSITE::kMovedRight);
    ASSERT_EQ(m_host.scrolls.size(), 1u);
    EXPECT_EQ(m_host.scrolls[0].x, 1080);
}
