// A check box being filled in: its focus window, the keys and clicks that toggle it, the
// radio group, the scroll that brings the box into sight, and the order in which fields,
// views and windows may go.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QColor>
#include <QImage>

#include "document/dc/fdrawctx.h"
#include "document/dc/viewdc.h"
#include "fields/checkdatatype.h"
#include "fields/checkfocus.h"
#include "fields/edithostfactory.h"
#include "support/fakecheckfield.h"
#include "support/recordingeditor.h"
#include "support/testview.h"
#include "text/fedithandle.h"
#include "text/fedithost.h"
#include "text/feditwnd.h"

namespace {

// Hosts that scroll their view as a view's host does.
class ScrollingHostFactory : public EDITHOSTFACTORY {
public:
    // Passes a scroll request on to the view and returns the view's answer; with no view it
    // returns 0. Format and selection changes do not matter to these tests and are dropped.
    class Host : public FEDITHOST {
    public:
        explicit Host(FBASEVIEW* view) : m_view(view) {}
        void SetCharFormat(FCHARFMT) override {}
        int32_t DoScrollBy(int32_t dx, int32_t dy) override
        {
            return m_view ? m_view->ScrollByTwips(dx, dy, true, 0) : 0;
        }
        void SelectionChanged(bool) override {}

    private:
        FBASEVIEW* m_view;
    };
    // The new host is not kept here, so it belongs to whoever asked for it.
    FEDITHOST* MakeEditHost(FBASEVIEW* view, FORMOBJ*) override { return new Host(view); }
};

// The client rectangle of a field's page rectangle in a view at origin 0.
RECT Client(const RECT& twips)
{
    // Holds just for a view that is not scrolled, at 15 twips a pixel. Tests that move the origin
    // have to work out the rectangle another way.
    return RECT{twips.left / 15, twips.top / 15, twips.right / 15, twips.bottom / 15};
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Opens the field for filling in as a field does.
void Open(FakeCheckField& field, FBASEVIEW* view)
{
    // CreateEditor takes the field twice, in client pixels and in page twips. Both come from the
    // same rectangle here, so the view must still be at origin 0 when this is called.
    FDRAWCTX ctx;
    const RECT device = Client(field.rect);
    const uint32_t white = 0xFFFFFF;
    field.type->CreateEditor(&ctx, &device, &field.rect, field.format, 0, 0xFFFF, &white, &white, view, nullptr, 0);
}

// The order of the members matters: the factory is built before the guard that takes a reference
// to it, and is destroyed after it. The field comes after the view and so goes before it.
struct CheckEditing : ::testing::Test {
    TestFillView view;
    FakeCheckField field;
    RecordingCheckFocusFactory windows;
    ScopedCheckFocusFactory installed{windows};
};

}  // namespace

TEST_F(CheckEditing, OpeningMakesAFocusWindowOverTheFieldAndClosingGivesTheFocusBack)
{
    Open(field, &view);
    ASSERT_EQ(windows.made.size(), 1u);
    EXPECT_TRUE(field.type->HasFocusWindow());
    EXPECT_TRUE(SameRect(windows.Last().rect, Client(field.rect)));
    EXPECT_EQ(windows.Last().view, &view);
    EXPECT_EQ(windows.Last().field, &field);
    EXPECT_TRUE(view.scrolled.empty()) << "the box is in sight";

    field.type->SetEditorFocus(0);
    EXPECT_EQ(windows.Last().focusCalls, 1);

    // A second open replaces the window rather than leaving it behind.
    Open(field, &view);
    // The factory keeps its record of the first window, so the test can see that the type
    // destroyed that one when the second was made.
    ASSERT_EQ(windows.made.size(), 2u);
    EXPECT_TRUE(windows.made[0]->destroyed);

    EXPECT_TRUE(field.type->EndEdit(&view, Client(field.rect), false, false));
    EXPECT_TRUE(windows.Last().destroyed);
    EXPECT_FALSE(field.type->HasFocusWindow());
    EXPECT_EQ(view.focusCalls, 1);
    field.type->SetEditorFocus(0);  // nothing to focus
}

TEST_F(CheckEditing, SpaceAndAClickToggleTheBox)
{
    field.type->SetChecked(false);
    field.type->m_modified = 0;
    Open(field, &view);
    // Built straight on the view and the field, without a native window, so keys and clicks take
    // the path a focus window would give them: input, the field's toggle, then the type.
    CHECKFOCUSINPUT input(&view, &field);

    EXPECT_TRUE(input.KeyDown(CHECKFOCUSINPUT::kKeySpace, false));
    EXPECT_TRUE(field.type->IsChecked());
    EXPECT_EQ(field.type->m_modified, 1u);
    input.MouseDown();
    EXPECT_FALSE(field.type->IsChecked());
    EXPECT_EQ(field.toggles, 2);
    EXPECT_EQ(field.recalcs, 2);

    // Each toggle redraws the box's square.
    RECT box;
    field.type->GetValueDeviceRect(&box, &view, nullptr, false);
    ASSERT_GE(view.invalidations.size(), 2u);
    // Counts back from the end, because opening the field may have invalidated something already.
    // The last two entries belong to the two toggles.
    for (size_t i = view.invalidations.size() - 2; i < view.invalidations.size(); ++i) {
        EXPECT_FALSE(view.invalidations[i].all);
        EXPECT_TRUE(SameRect(view.invalidations[i].rect, box));
    }
    EXPECT_GT(box.right, box.left);
    EXPECT_LE(box.right, Client(field.rect).right) << "the box lies at the field's right end";
}

TEST_F(CheckEditing, TheFocusWindowsKeys)
{
    struct Case {
        int key;
        bool shift, cell, handled;
        int toggles, nextFields, above, below;
    };
    // Tab goes to the view with the shift state, which gives the direction. The up arrow is
    // handled in a table cell and refused elsewhere, so that something else may use it. F1 is
    // refused here because it is taken earlier, in PreKeyDown.
    const Case cases[] = {
        {CHECKFOCUSINPUT::kKeySpace, false, false, true, 1, 0, 0, 0},
        {CHECKFOCUSINPUT::kKeyTab, false, false, true, 0, 1, 0, 0},
        {CHECKFOCUSINPUT::kKeyTab, true, false, true, 0, 1, 0, 0},
        {CHECKFOCUSINPUT::kKeyUp, false, false, false, 0, 0, 0, 0},
        {CHECKFOCUSINPUT::kKeyUp, false, true, true, 0, 0, 1, 0},
        {CHECKFOCUSINPUT::kKeyDown, false, true, true, 0, 0, 0, 1},
        {'A', false, false, false, 0, 0, 0, 0},
        {CHECKFOCUSINPUT::kKeyF1, false, false, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // A fresh view and field for each case, so the counts start from zero and can be compared
        // directly.
        TestFillView fill;
        FakeCheckField box;
        box.cell = c.cell;
        CHECKFOCUSINPUT input(&fill, &box);
        EXPECT_EQ(input.KeyDown(c.key, c.shift), c.handled) << c.key;
        EXPECT_EQ(box.toggles, c.toggles) << c.key;
        EXPECT_EQ(int(fill.nextFieldCalls.size()), c.nextFields) << c.key;
        if (c.nextFields) {
            EXPECT_EQ(fill.nextFieldCalls[0], c.shift);
        }
        EXPECT_EQ(fill.cellAboveCalls, c.above) << c.key;
        EXPECT_EQ(fill.cellBelowCalls, c.below) << c.key;
    }

    CHECKFOCUSINPUT input(&view, &field);
    // F1 is caught before the key reaches KeyDown and opens the field's prompt. Space must pass
    // through this stage unhandled, or it would not get to the toggle.
    EXPECT_TRUE(input.PreKeyDown(CHECKFOCUSINPUT::kKeyF1, nullptr, RECT{1, 2, 3, 4}));
    EXPECT_EQ(field.prompts, 1);
    EXPECT_FALSE(input.PreKeyDown(CHECKFOCUSINPUT::kKeySpace, nullptr, RECT{}));
    // The release of Page Down is handed to the view with its repeat count and flags unchanged,
    // while the release of Space is left alone.
    EXPECT_TRUE(input.PreKeyUp(CHECKFOCUSINPUT::kKeyPageDown, 3, 7));
    ASSERT_EQ(view.keyUps.size(), 1u);
    EXPECT_EQ(view.keyUps[0].key, CHECKFOCUSINPUT::kKeyPageDown);
    EXPECT_EQ(view.keyUps[0].repeatCount, 3);
    EXPECT_EQ(view.keyUps[0].flags, 7);
    EXPECT_FALSE(input.PreKeyUp(CHECKFOCUSINPUT::kKeySpace, 1, 0));

    // A detached window does nothing at all.
    input.Detach();
    // After Detach the input must no longer reach its view or field, as either may be gone by
    // then. Each entry point is tried, and the ones that return a result report the input as not
    // handled.
    input.MouseDown();
    input.FocusChanged();
    EXPECT_FALSE(input.KeyDown(CHECKFOCUSINPUT::kKeySpace, false));
    EXPECT_FALSE(input.PreKeyDown(CHECKFOCUSINPUT::kKeyF1, nullptr, RECT{}));
    // The count covers the whole test, so it also shows that Space in PreKeyDown toggled nothing.
    EXPECT_EQ(field.toggles, 0);
    EXPECT_EQ(field.focusChanges, 0);
}

TEST_F(CheckEditing, FocusChangesRedrawTheField)
{
    // The whole field is invalidated with erasing, not just the box, because the focus frame runs
    // along the field's edge and has to vanish when the focus goes.
    CHECKFOCUSINPUT input(&view, &field);
    input.FocusChanged();
    EXPECT_EQ(field.focusChanges, 1);
    ASSERT_EQ(view.invalidations.size(), 1u);
    EXPECT_TRUE(SameRect(view.invalidations[0].rect, Client(field.rect)));
    EXPECT_TRUE(view.invalidations[0].erase);
}

TEST(CheckEditingRadio, ARadioGroupKeepsOneSet)
{
    TestFillView view;
    FakeCheckField a, b, c;
    std::vector<FakeCheckField*> group{&a, &b, &c};
    // Each field's list contains the field itself, so clearing the others has to leave out the one
    // being set. The states are set on the types directly, which lets the test start with two
    // boxes checked at once, something toggling would prevent.
    for (FakeCheckField* f : group) {
        f->linked = group;
        f->type->SetRadio(true);
        f->type->SetChecked(false);
    }
    // A plain box of the same group is cleared too.
    c.type->SetRadio(false);
    c.type->SetChecked(true);
    a.type->SetChecked(true);

    b.ToggleCheck(&view);
    EXPECT_FALSE(a.type->IsChecked());
    EXPECT_TRUE(b.type->IsChecked());
    EXPECT_FALSE(c.type->IsChecked());

    // Clicking the set one again keeps it set and touches nothing.
    b.type->m_modified = 0;
    // Remembered so that the second toggle can be shown to redraw nothing. The recalculation count
    // of 1 below likewise belongs to the first toggle alone.
    const size_t drawn = view.invalidations.size();
    b.ToggleCheck(&view);
    EXPECT_TRUE(b.type->IsChecked());
    EXPECT_EQ(b.type->m_modified, 0u);
    EXPECT_EQ(view.invalidations.size(), drawn);
    EXPECT_EQ(b.recalcs, 1);

    a.ToggleCheck(&view);
    EXPECT_TRUE(a.type->IsChecked());
    EXPECT_FALSE(b.type->IsChecked());
}

TEST_F(CheckEditing, TheBoxIsScrolledIntoSight)
{
    // The scroll travels from the type through an edit host to the view, so without a host that
    // forwards it the view would record nothing.
    ScrollingHostFactory hosts;
    ScopedEditHostFactory hostsInstalled(hosts);
    // The view is 800 x 600 pixels; 15 twips a pixel.
    struct Case {
        RECT client;  // the field in client pixels
        bool boxRight;
        int32_t dx, dy;  // pixels; 0, 0 when there is no scroll
    };
    // A scroll brings the field's near edge into sight with 24 pixels to spare. On the right that
    // is 900 + 24 - 800 = 124, on the left -50 - 24 = -74, and at the foot 620 + 24 - 600 = 44.
    // What counts is whether the box shows, not the whole field, so the same field scrolls with
    // its box on the right and stays put with it on the left.
    const Case cases[] = {
        {{100, 100, 300, 140}, true, 0, 0},     // in sight
        {{700, 100, 900, 140}, true, 124, 0},   // the box beyond the right edge
        {{700, 100, 900, 140}, false, 0, 0},    // the box at the left end shows
        {{-50, 100, 150, 140}, false, -74, 0},  // the box beyond the left edge
        {{100, 580, 300, 620}, true, 0, 44},    // below the foot
        {{900, 700, 1100, 740}, true, 0, 0},    // nothing of the field shows
    };
    for (const Case& c : cases) {
        TestFillView fill;
        FakeCheckField box;
        box.type->SetBoxOnRight(c.boxRight);
        // The table is in pixels, while the field and the recorded scrolls are in twips: a scroll
        // of 124 pixels is expected as 1860.
        box.rect = RECT{c.client.left * 15, c.client.top * 15, c.client.right * 15, c.client.bottom * 15};
        FDRAWCTX ctx;
        box.type->CreateEditor(&ctx, &c.client, &box.rect, box.format, 0, 0xFFFF, nullptr, nullptr, &fill, nullptr, 0);
        if (c.dx == 0 && c.dy == 0) {
            EXPECT_TRUE(fill.scrolled.empty()) << c.client.left << "," << c.client.top;
            continue;
        }
        // One call has to carry the scroll; two partial ones would fail even if they added up to
        // the same distance.
        ASSERT_EQ(fill.scrolled.size(), 1u) << c.client.left << "," << c.client.top;
        EXPECT_EQ(fill.scrolled[0].dx, c.dx * 15);
        EXPECT_EQ(fill.scrolled[0].dy, c.dy * 15);
    }
}

TEST_F(CheckEditing, PositionEditorMovesTheFocusWindowWithTheView)
{
    Open(field, &view);
    // The origin is in twips: 300 and 150 are 20 and 10 pixels. The field lies at 100, 100 to 300,
    // 140 unscrolled, so its window moves to 80, 90 to 280, 130.
    view.originX = 300;
    view.originY = 150;
    field.type->PositionEditor(&view, nullptr);
    ASSERT_EQ(windows.Last().moves.size(), 1u);
    EXPECT_TRUE(SameRect(windows.Last().moves[0], (RECT{80, 90, 280, 130})));
}

TEST(CheckEditingLife, NoFocusWindowWithoutAFactoryOrWhenRefused)
{
    TestFillView view;
    FakeCheckField field;
    // No factory is installed yet, so opening must get by without a window. The second open has a
    // factory that refuses, and the type must treat that the same way.
    Open(field, &view);
    EXPECT_FALSE(field.type->HasFocusWindow());
    RecordingCheckFocusFactory windows;
    windows.refuse = true;
    ScopedCheckFocusFactory installed(windows);
    Open(field, &view);
    EXPECT_FALSE(field.type->HasFocusWindow());
    // Ending an edit that never had a window still succeeds, so callers need not ask first.
    EXPECT_TRUE(field.type->EndEdit(&view, RECT{}, false, false));
}

TEST(CheckEditingLife, TheFieldOrTheViewMayGoFirst)
{
    RecordingCheckFocusFactory windows;
    ScopedCheckFocusFactory installed(windows);
    {
        // The view goes while the box is being filled in; the field goes later.
        auto view = std::make_unique<TestFillView>();
        auto field = std::make_unique<FakeCheckField>();
        Open(*field, view.get());
        // The type may still hold a pointer to the view at this point. Destroying the field
        // afterwards must close the focus window without going through that view.
        view.reset();
        field.reset();
        EXPECT_TRUE(windows.Last().destroyed);
    }
    {
        // The field goes first: its window goes with it and the view is not touched.
        TestFillView view;
        auto field = std::make_unique<FakeCheckField>();
        Open(*field, &view);
        // Taken after opening, so that any redraw or focus call made while the field is destroyed
        // stands out.
        const size_t calls = view.invalidations.size();
        field.reset();
        EXPECT_TRUE(windows.Last().destroyed);
        EXPECT_EQ(view.invalidations.size(), calls);
        EXPECT_EQ(view.focusCalls, 0);
    }
}

// ---- the label editor ----

namespace {

struct LabelEditing : ::testing::Test {
    RecordingEditorFactory windows;
    TestFillView view;
    FakeCheckField field;

    LabelEditing() { field.type->SetLabel("Paid"); }
    // Goes through the view's own conversion, unlike Client, so the result follows the origin.
    // Called again after a scroll it gives the label's new place.
    RECT LabelClient()
    {
        VIEWDC dc;
        view.PrepareViewDC(&dc);
        RECT label;
        field.type->GetLabelRect(&label, &dc, field);
        view.DocToClient(&label);
        return label;
    }
};

}  // namespace

TEST_F(LabelEditing, AClickOnTheLabelEditsItAndItsTextComesBackAsTheLabel)
{
    const RECT label = LabelClient();
    // With an empty label area the clicks below would miss, and the test would fail for the wrong
    // reason.
    ASSERT_LT(label.left, label.right);
    EXPECT_FALSE(field.type->ClickLabel(&view, nullptr, label.right + 10, label.top + 5)) << "the box is no label";
    EXPECT_FALSE(field.type->HasOwnEditor());
    ASSERT_TRUE(field.type->ClickLabel(&view, nullptr, label.left + 5, label.top + 5));
    EXPECT_TRUE(field.type->HasOwnEditor());
    EXPECT_TRUE(field.type->IsLabelEditorOpen());
    ASSERT_NE(field.type->GetEditor(), nullptr);
    EXPECT_EQ(field.type->GetEditor()->GetText(), "Paid");
    RecordingEditorWindow& w = windows.Window();
    EXPECT_TRUE(SameRect(w.rect, label));
    EXPECT_EQ(field.type->GetEditor()->m_editor->m_formattingAllowed, 0u) << "a label is plain text";

    // The caret starts in front of the old text, so typing gives "UnPaid" and not "PaidUn".
    w.Type("Un");
    // A second click in the label keeps what is being typed.
    EXPECT_TRUE(field.type->ClickLabel(&view, nullptr, label.left + 5, label.top + 5));
    EXPECT_EQ(windows.made, 1);
    // Copies the text into the label and leaves the editor open with its caret in place, which is
    // why the next "-" lands after "Un". Closing takes the text once more by itself.
    field.type->TakeLabelText();
    EXPECT_EQ(field.type->GetLabel(), "UnPaid");
    w.Type("-");
    field.type->CloseLabelEditor(&view, nullptr);
    EXPECT_EQ(field.type->GetLabel(), "Un-Paid");
    EXPECT_FALSE(field.type->HasOwnEditor());
    EXPECT_EQ(field.type->GetEditHost(), nullptr);
    EXPECT_EQ(windows.destroys, 1);
    ASSERT_FALSE(view.invalidations.empty());
    EXPECT_TRUE(SameRect(view.invalidations.back().rect, Client(field.rect))) << "the grey goes";

    // Emptied in the editor, the label is empty.
    ASSERT_TRUE(field.type->ClickLabel(&view, nullptr, label.left + 5, label.top + 5));
    // Empty text is a real result: closing must store it, not take it as a sign that nothing was
    // typed.
    field.type->GetEditor()->SelectAll();
    windows.Window().Key(FEDITWND::kKeyDelete);
    field.type->CloseLabelEditor(&view, nullptr);
    EXPECT_EQ(field.type->GetLabel(), "");
}

TEST_F(LabelEditing, TheLabelIsSpelledWhileItsEditorIsOpen)
{
    field.type->SetLabel("I teh box");
    std::string word;
    // GetNextWord returns 0 with a word and 5 when there is none, whether the label has been read
    // to its end or its editor is not open.
    EXPECT_EQ(field.type->GetNextWord(word, 64), 5) << "only with the editor open";
    VIEWDC dc;
    ASSERT_TRUE(view.PrepareViewDC(&dc));
    ASSERT_TRUE(field.type->OpenLabelEditor(&dc, &view, nullptr, 1));
    EXPECT_EQ(field.type->GetEditor()->m_state, 1u);
    // The first word reported is "teh": the single letter "I" is passed over, and so is "box"
    // until its turn comes.
    ASSERT_EQ(field.type->GetNextWord(word, 64), 0);
    EXPECT_EQ(word, "teh");
    field.type->ShowWord();
    field.type->ReplaceWord("the");
    // The replacement reaches the label at once, before the editor closes. The search then goes on
    // behind the new word, so "box" comes next and "the" is not offered again.
    EXPECT_EQ(field.type->GetLabel(), "I the box");
    ASSERT_EQ(field.type->GetNextWord(word, 64), 0);
    EXPECT_EQ(word, "box");
    EXPECT_EQ(field.type->GetNextWord(word, 64), 5);
    field.type->CloseLabelEditor(&view, nullptr);
}

TEST_F(LabelEditing, TheFieldIsGreyWhileTheLabelIsEditedAndTheEditorFollowsTheView)
{
    VIEWDC dc;
    ASSERT_TRUE(view.PrepareViewDC(&dc));
    ASSERT_TRUE(field.type->OpenLabelEditor(&dc, &view, nullptr, 0));
    const RECT r = field.rect;
    ASSERT_TRUE(field.type->DrawValue(&dc, &r, field.format, 0, 0xFFFF, nullptr, 1));
    const QImage& image = view.Canvas().Image();
    // Dividing the sum of two edges by 30 halves it and turns twips into pixels in one step: (1500
    // + 4500) / 30 = 200 across and (1500 + 2100) / 30 = 120 down.
    const QColor middle = image.pixelColor((r.left + r.right) / 30, (r.top + r.bottom) / 30);
    EXPECT_EQ(middle, QColor(0xC0, 0xC0, 0xC0));

    // Moved with the view: the label's new place on the client area.
    view.originY = 300;
    field.type->PositionEditor(&view, nullptr);
    ASSERT_EQ(windows.Window().moves.size(), 1u);
    EXPECT_TRUE(SameRect(windows.Window().moves[0], LabelClient()));

    // One line high, from the label to the field's right edge.
    RECT line;
    // With true as the last argument the call also invalidates the rectangle it returns, as the
    // final check shows. The line runs on to the field's right edge, past where the label itself
    // ends, so that it covers the box as well.
    field.type->GetLabelDeviceRect(&line, &view, nullptr, true);
    const RECT label = LabelClient();
    EXPECT_EQ(line.left, label.left);
    EXPECT_EQ(line.top, label.top);
    EXPECT_EQ(line.right, (field.rect.right) / 15);
    EXPECT_GT(line.bottom, line.top);
    EXPECT_TRUE(SameRect(view.invalidations.back().rect, line));

    // The field goes with its label editor open.
    field.type.reset();
    EXPECT_EQ(windows.destroys, 1);
}

TEST(CheckEditingLife, TheViewMayGoWhileTheLabelIsEdited)
{
    RecordingEditorFactory windows;
    auto view = std::make_unique<TestFillView>();
    auto field = std::make_unique<FakeCheckField>();
    field->type->SetLabel("Label");
    VIEWDC dc;
    ASSERT_TRUE(view->PrepareViewDC(&dc));
    ASSERT_TRUE(field->type->OpenLabelEditor(&dc, view.get(), nullptr, 0));
    // The view goes before the editor is closed, so the field's destruction has to release the
    // editor window without it, and exactly once.
    view.reset();
    field.reset();
    EXPECT_EQ(windows.destroys, 1);
}

TEST_F(CheckEditing, TheFocusFrameShowsWhileTheFocusWindowIs)
{
    // An empty label keeps text off the left edge, so whatever is counted there comes from the
    // frame.
    field.type->SetLabel("");
    // Paints the canvas white, draws the field and counts the pixels that are not white in a strip
    // three pixels wide over the left edge. Two rows at each end are left out to keep clear of the
    // corners. Starting from white each time keeps an earlier frame from being counted again.
    const auto inkOnFrame = [&] {
        view.Canvas().Image().fill(Qt::white);
        VIEWDC dc;
        EXPECT_TRUE(view.PrepareViewDC(&dc));
        const RECT r = field.rect;
        field.type->DrawValue(&dc, &r, field.format, 0, 0xFFFF, nullptr, 1);
        // The frame's left edge, well away from the box at the right end.
        const QImage& image = view.Canvas().Image();
        int ink = 0;
        for (int y = field.rect.top / 15 + 2; y < field.rect.bottom / 15 - 2; ++y)
            for (int x = field.rect.left / 15 - 1; x <= field.rect.left / 15 + 1; ++x)
                ink += image.pixelColor(x, y) != QColor(Qt::white);
        return ink;
    };
    // Measured before, during and after the edit, so the ink is shown to come with the focus
    // window and to go with it.
    EXPECT_EQ(inkOnFrame(), 0);
    Open(field, &view);
    EXPECT_GT(inkOnFrame(), 0);
    field.type->EndEdit(&view, RECT{}, false, false);
    EXPECT_EQ(inkOnFrame(), 0);
}
