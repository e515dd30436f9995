// Keys typed into a field's editor in a fill view reach the view through the view's editor
// host. The view ends and opens edits after the key's handling is over, as a window system
// delivers its posted moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fields/datatype.h"
#include "fields/datatypes.h"
#include "fields/fieldprompt.h"
#include "objects/fcell.h"
#include "objects/ffield.h"
#include "objects/ftable.h"
#include "support/editform.h"
#include "support/tablefixture.h"
#include "text/fedithandle.h"
#include "text/feditwnd.h"
#include "text/textengine.h"

namespace {

// Keeps each prompt it is asked to show and reports success, so a test can tell a shown prompt
// from none at all.
class RecordingPrompts : public FIELDPROMPTFACTORY {
public:
    bool ShowPrompt(CWnd* owner, const std::string& prompt, const RECT& ownerRect) override
    {
        (void)owner, (void)ownerRect;
        shown.push_back(prompt);
        return true;
    }
    std::vector<std::string> shown;
};

// A fill view that moves between the fields it is given, once the key that asked is handled.
class MovingFillView : public TestFillView {
public:
    void GoToNextField(bool backward) override
    {
        // The base class records the call, which the tests read from nextFieldCalls; the move
        // itself waits in the queue until RunPosted.
        TestFillView::GoToNextField(backward);
        Post([this, backward] {
            auto at = std::find(fields.begin(), fields.end(), active);
            // This also covers an empty list, so n below is at least 1 and the remainder is never
            // taken by zero.
            if (at == fields.end())
                return;
            const ptrdiff_t i = at - fields.begin();
            const ptrdiff_t n = ptrdiff_t(fields.size());
            // The remainder of a negative number is negative in C++, hence the added n. With two
            // fields, going back from 0 gives -1, then 1, the last field; going forward from 1
            // gives 2, then 0.
            MoveTo(fields[size_t(((backward ? i - 1 : i + 1) % n + n) % n)]);
        });
    }
    void MoveToCellAbove() override
    {
        TestFillView::MoveToCellAbove();
        // active is read when the posted move runs, not when the key arrives. Without an active
        // field, MoveTo gets null and does nothing.
        Post([this] { MoveTo(active ? active->GetCellAbove() : nullptr); });
    }
    void MoveToCellBelow() override
    {
        TestFillView::MoveToCellBelow();
        Post([this] { MoveTo(active ? active->GetCellBelow() : nullptr); });
    }

    // Does not end an edit that is already open. MoveTo does that first, and a test calling this
    // directly must do it too.
    void Activate(FFIELD* field)
    {
        active = field;
        field->BeginEdit(this, nullptr, false, 0);
    }
    void RunPosted()
    {
        std::vector<std::function<void()>> now;
        // Swapping first means that a move posted by one of these functions waits for the next
        // call, and that the vector being walked cannot grow under the loop.
        now.swap(m_posted);
        for (auto& f : now)
            f();
    }

    std::vector<FFIELD*> fields;
    FFIELD* active = nullptr;

private:
    void Post(std::function<void()> f) { m_posted.push_back(std::move(f)); }
    void MoveTo(FFIELD* next)
    {
        // The old edit must end before the next one opens. If EndEdit refuses, active stays where
        // it is and no other editor is opened.
        if (!next || !active || !active->EndEdit(this, false, false))
            return;
        Activate(next);
    }
    std::vector<std::function<void()>> m_posted;
};

struct KeyForm : EditForm {
    MovingFillView moving;
    // doc belongs to the base class, so it exists before moving is built and outlives it.
    KeyForm() { moving.document = &doc; }
};

// Null means either no data type or no open editor; the tests use it to tell whether a field is
// being edited.
FEDITHANDLE* EditorOf(FFIELD& field)
{
    return field.GetDataType() ? field.GetDataType()->GetEditor() : nullptr;
}

TEST(FieldKeys, F1ShowsThePromptOrTheHelpIndex)
{
    for (const char* prompt : {"Your order number", ""}) {
        SCOPED_TRACE(prompt);
        KeyForm form;
        RecordingPrompts prompts;
        // Declared after prompts, so its scope ends while the factory it was given still exists.
        ScopedPromptFactory installed(prompts);
        FFIELD* field = form.AddField(1, "Order", typeid_::Text);
        field->SetPrompt(prompt);
        form.moving.Activate(field);
        ASSERT_TRUE(EditorOf(*field));
        form.windows.Window().Key(FEDITWND::kKeyF1);
        form.moving.RunPosted();
        if (*prompt)
            EXPECT_EQ(prompts.shown, (std::vector<std::string>{prompt}));
        else
            EXPECT_TRUE(prompts.shown.empty());
        // Exactly one of the two happens: the empty prompt makes !*prompt true and expects the
        // help index, while the other text expects none.
        EXPECT_EQ(form.ui.Showed(ui::kNoHelpStringId), !*prompt);
        EXPECT_TRUE(EditorOf(*field));
    }
}

TEST(FieldKeys, TabAndShiftTabEndTheEditAndOpenTheNextField)
{
    KeyForm form;
    FFIELD* first = form.AddField(1, "First", typeid_::Text);
    FFIELD* second = form.AddField(2, "Second", typeid_::Text, RECT{300, 900, 2300, 1300});
    form.moving.fields = {first, second};
    form.moving.Activate(first);
    ASSERT_TRUE(EditorOf(*first));
    form.windows.Window().Type("one");
    EXPECT_FALSE(form.windows.Window().Key(FEDITWND::kKeyTab));
    // Until this runs, the first field is still the active one. Then 0 moves to 1, and the first
    // field's text is stored as its edit ends.
    form.moving.RunPosted();
    EXPECT_FALSE(EditorOf(*first));
    EXPECT_EQ(EditForm::Value(*first), "one");
    ASSERT_TRUE(EditorOf(*second));
    EXPECT_EQ(form.moving.active, second);
    form.windows.Window().Type("two");
    form.windows.Window().Key(FEDITWND::kKeyTab, {vk::kShift});
    form.moving.RunPosted();
    // The flags are the backward arguments in order: plain Tab gave false, Shift+Tab gave true.
    EXPECT_EQ(form.moving.nextFieldCalls, (std::vector<bool>{false, true}));
    EXPECT_EQ(EditForm::Value(*second), "two");
    ASSERT_TRUE(EditorOf(*first));
    // The reopened editor is filled from the value stored when the first edit ended.
    EXPECT_EQ(EditForm::EditorText(*first), "one");
    // Escape leaves the editor open and the view alone.
    form.windows.Window().Key(FEDITWND::kKeyEscape);
    form.moving.RunPosted();
    EXPECT_TRUE(EditorOf(*first));
    EXPECT_EQ(form.moving.nextFieldCalls.size(), 2u);
}

TEST(FieldKeys, TabInAViewThatIsNoFillViewDoesNothing)
{
    EditForm form;
    TestBaseView plain;
    FFIELD* field = form.AddField(1, "Field", typeid_::Text);
    // The data type opens the editor with the view's host, as in any view.
    VIEWDC dc;
    ASSERT_TRUE(plain.PrepareViewDC(&dc));
    RECT v;
    field->GetValueRect(&v, &dc);
    // The editor takes the rectangle twice: v as the field gave it, and d converted to client
    // coordinates by the view.
    RECT d = v;
    plain.DocToClient(&d);
    FDRAWCTX ctx(dc, 0, 0, 0, RECT{});
    FCHARFMT format;
    field->GetCharFormat(format);
    // The editor is created directly through the data type, with plain as its view, so no fill
    // view takes part.
    field->GetDataType()->CreateEditor(&ctx, &d, &v, format, 0, FFIELD::kNaturalLineHeight, nullptr, nullptr,
                                       &plain, field, 0);
    ASSERT_TRUE(EditorOf(*field));
    form.windows.Window().Type("ab");
    form.windows.Window().Key(FEDITWND::kKeyTab);
    form.windows.Window().Key(FEDITWND::kKeyTab, {vk::kShift});
    EXPECT_TRUE(EditorOf(*field));
    // Neither Tab ends the edit or adds a character to the text.
    EXPECT_EQ(EditForm::EditorText(*field), "ab");
    EXPECT_TRUE(plain.invalidations.empty());
    EXPECT_EQ(plain.focusCalls, 0);
}

TEST(FieldKeys, UpAndDownMoveBetweenCellsButNotOutOfAField)
{
    KeyForm form;
    TableShape shape;
    shape.x = {0, 2000};
    // One column and three rows, each 300 high, so the middle cell has a neighbour both above and
    // below.
    shape.y = {0, 300, 600, 900};
    std::unique_ptr<FTABLE> table = MakeTable(shape, "Order");
    ASSERT_TRUE(table);
    table->SetPage(1);
    for (int r = 0; r < 3; ++r) {
        table->GetCell(0, r)->SetPage(1);
        table->GetCell(0, r)->SetFieldId(int16_t(10 + r));
    }
    FCELL* middle = table->GetCell(0, 1);
    form.moving.Activate(middle);
    ASSERT_TRUE(EditorOf(*middle));
    form.windows.Window().Type("mid");
    // Up goes from row 1 to row 0, and Down below returns to row 1. Each move ends one edit and
    // opens another, so "mid" must survive the round trip through the cell's value.
    form.windows.Window().Key(vk::kUp);
    form.moving.RunPosted();
    EXPECT_EQ(form.moving.cellAboveCalls, 1);
    EXPECT_EQ(EditForm::Value(*middle), "mid");
    FFIELD* top = table->GetCell(0, 0);
    EXPECT_EQ(form.moving.active, top);
    ASSERT_TRUE(EditorOf(*top));
    form.windows.Window().Key(vk::kDown);
    form.moving.RunPosted();
    EXPECT_EQ(form.moving.cellBelowCalls, 1);
    EXPECT_EQ(form.moving.active, middle);
    ASSERT_TRUE(EditorOf(*middle));
    EXPECT_EQ(EditForm::EditorText(*middle), "mid");
    // Activate leaves an earlier edit open, so the cell's edit is ended here before the ordinary
    // field is opened.
    EXPECT_TRUE(middle->EndEdit(&form.moving, false, false));

    // In an ordinary field Up and Down stay where they are.
    FFIELD* field = form.AddField(1, "Plain", typeid_::Text, RECT{300, 2000, 2300, 2400});
    form.moving.Activate(field);
    ASSERT_TRUE(EditorOf(*field));
    form.windows.Window().Key(vk::kUp);
    form.windows.Window().Key(vk::kDown);
    form.moving.RunPosted();
    // The counts are still those from the table moves, so the keys never reached the view's cell
    // moves, not even as calls that did nothing.
    EXPECT_EQ(form.moving.cellAboveCalls, 1);
    EXPECT_EQ(form.moving.cellBelowCalls, 1);
    EXPECT_EQ(form.moving.active, field);
    EXPECT_TRUE(EditorOf(*field));
}

TEST(FieldKeys, AnEditThatWouldMakeTheTextTallerThanTheFieldIsRefused)
{
    KeyForm form;
    // A memo one line high: new lines do not fit.
    FFIELD* memo = form.AddField(1, "Notes", typeid_::Memo, RECT{300, 300, 2300, 600});
    form.moving.Activate(memo);
    ASSERT_TRUE(EditorOf(*memo));
    form.windows.Window().Type("one");
    for (int i = 0; i < 6; ++i)
        form.windows.Window().Key(FEDITWND::kKeyReturn);
    const std::string text = EditForm::EditorText(*memo);
    // Six Returns were typed, so fewer than six line breaks proves that at least one was refused.
    // The exact number is left open because it depends on the line height.
    EXPECT_LT(std::count(text.begin(), text.end(), '\n'), 6);
    EXPECT_FALSE(form.ui.beeps.empty());
}

}  // namespace
