/*
 * Drives fields through in-place editing on a test form whose view and windows record what is
 * asked of them. The usual path is BeginEdit, typing into the recorded window and EndEdit with its
 * two flags; then the value, the fields computed from it, the messages shown and the repaint
 * requests are compared. The same recorders serve the spelling walk, drop lists, check boxes,
 * renaming, hit testing and the cursor. The tests build their own form or bare field, so they
 * share no state and may run in any order. Within a test the order matters: counters and lists are
 * read or cleared just before the step they measure.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/core/enginestrings.h"
#include "document/dc/viewdc.h"
#include "fields/bcdatatype.h"
#include "fields/ccinterface.h"
#include "fields/checkdatatype.h"
#include "fields/datatype.h"
#include "fields/datatypes.h"
#include "fields/fieldvalues.h"
#include "objects/fcell.h"
#include "objects/ffield.h"
#include "objects/ftable.h"
#include "support/editform.h"
#include "support/tablefixture.h"
#include "text/droplist.h"
#include "text/fedithandle.h"
#include "text/feditwnd.h"
#include "text/textengine.h"

namespace {

// Null means either that the field has no data type or that its type has no editor, so the tests
// use this as the check for whether a text editor is open.
FEDITHANDLE* EditorOf(FFIELD& field)
{
    return field.GetDataType() ? field.GetDataType()->GetEditor() : nullptr;
}

// A page rectangle in the view's pixels, as the view's context converts it.
RECT InView(TestFillView& view, RECT twips)
{
    VIEWDC dc;
    EXPECT_TRUE(view.PrepareViewDC(&dc));
    // The origin is subtracted before LPtoDP, so a scrolled view gives shifted pixels. Both
    // corners go through one call and are converted under the same mapping.
    POINT p[2] = {{twips.left - dc.GetOriginX(), twips.top - dc.GetOriginY()},
                  {twips.right - dc.GetOriginX(), twips.bottom - dc.GetOriginY()}};
    dc.GetDC()->LPtoDP(p, 2);
    return RECT{p[0].x, p[0].y, p[1].x, p[1].y};
}

// A null filler gives an empty list. Otherwise Fill drives two callbacks, one that empties the
// collected values and one that appends a value, so the result holds what was added since the last
// reset, in the filler's order. The cast is needed because callers hold the filler as const.
std::vector<std::string> FillerValues(const FLISTFILLER* filler)
{
    std::vector<std::string> values;
    if (filler)
        const_cast<FLISTFILLER*>(filler)->Fill([&] { values.clear(); },
                                               [&](const std::string& v) { values.push_back(v); });
    return values;
}

// A text field Name and a text field Shout computed as UPPER(Name).
struct NameForm : EditForm {
    FFIELD* name;
    FFIELD* shout;
    NameForm()
    {
        name = AddField(6, "Name", typeid_::Text);
        shout = AddField(7, "Shout", typeid_::Text, RECT{300, 900, 2300, 1300});
        std::string error;
        EXPECT_TRUE(doc.GetFormulas().AddFormula(7, "UPPER(Name)", &error)) << error;
        name->GetDataType()->SetValueText("ann");
        // SetValueText goes straight to the data type, so the formula is run explicitly here.
        EXPECT_TRUE(doc.GetFormulas().Calculate(0));
    }
};

TEST(FieldEditing, ATextFieldOpensWithItsValueAndTheTypedTextIsStoredAndRecalculated)
{
    NameForm form;
    ASSERT_EQ(EditForm::Value(*form.shout), "ANN");
    form.name->BeginEdit(&form.view, nullptr, false, 0);
    ASSERT_TRUE(EditorOf(*form.name));
    EXPECT_EQ(EditForm::EditorText(*form.name), "ann");
    // One entry means the view was told once about the editor's formatting, and false that a plain
    // text field offers none. A memo that keeps formats reports true in a later test.
    EXPECT_EQ(form.view.editorFormatting, (std::vector<bool>{false}));
    // The editor lies over the value's rectangle, in the view's pixels.
    VIEWDC dc;
    ASSERT_TRUE(form.view.PrepareViewDC(&dc));
    RECT value;
    form.name->GetValueRect(&value, &dc);
    EXPECT_EQ(form.windows.Window().rect, InView(form.view, value));

    // The End key puts the caret behind "ann", so typing "ie" gives "annie" wherever opening had
    // left the caret or selection.
    form.windows.Window().Key(vk::kEnd);
    form.windows.Window().Type("ie");
    // Taken after opening and typing, so that a higher count later can only come from EndEdit.
    const int updatesBefore = form.view.updates;
    // The second argument skips the check of the text and the third discards it. With both false
    // the text is checked, stored and followed by a recalculation, which is how Shout becomes
    // "ANNIE" without a call to Calculate here.
    EXPECT_TRUE(form.name->EndEdit(&form.view, false, false));
    EXPECT_FALSE(EditorOf(*form.name));
    EXPECT_EQ(EditForm::Value(*form.name), "annie");
    EXPECT_EQ(EditForm::Value(*form.shout), "ANNIE");
    EXPECT_GT(form.view.updates, updatesBefore);
    EXPECT_TRUE(form.ui.shown.empty());
}

TEST(FieldEditing, ADiscardedTextLeavesTheValueAndItsDependants)
{
    NameForm form;
    form.name->BeginEdit(&form.view, nullptr, false, 0);
    ASSERT_TRUE(EditorOf(*form.name));
    form.windows.Window().Key(vk::kEnd);
    form.windows.Window().Type("ie");
    // Discarding counts as success: the answer is true and the editor goes, but "annie" reaches
    // neither the value nor the formula.
    EXPECT_TRUE(form.name->EndEdit(&form.view, false, true));
    EXPECT_FALSE(EditorOf(*form.name));
    EXPECT_EQ(EditForm::Value(*form.name), "ann");
    EXPECT_EQ(EditForm::Value(*form.shout), "ANN");
}

TEST(FieldEditing, ARefusedTextKeepsTheEditorOpenUnlessTheTypeClosesIt)
{
    // The first two members are passed to EndEdit in this order, ok is its expected answer, and
    // stillOpen is expected of both the editor and the list's filler. False from EndEdit therefore
    // does not by itself mean that the editor is still there: two of the four cases answer false
    // and close.
    struct Case {
        bool skipCheck, discard;
        bool ok, stillOpen;
    };
    const Case cases[] = {
        {false, false, false, true},
        // A refused check with discard, and a refused store without a check, close it.
        {false, true, false, false},
        {true, false, false, false},
        {true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.skipCheck << c.discard);
        // A new form for each case, because the first case leaves its editor open and messages
        // would otherwise add up.
        EditForm form;
        FFIELD* amount = form.AddField(1, "Due", typeid_::Date);
        // The list is there only to give the field a filler whose lifetime can be compared with
        // the editor's.
        EditForm::GiveList(*amount, {"1/2/1999", "3/4/1999"});
        amount->BeginEdit(&form.view, nullptr, false, 0);
        ASSERT_TRUE(EditorOf(*amount));
        ASSERT_TRUE(amount->GetListFiller());
        // Month 99 and day 99 make no date, so the text is refused both by the check and by the
        // store.
        form.windows.Window().Type("99/99/1999");
        EXPECT_EQ(amount->EndEdit(&form.view, c.skipCheck, c.discard), c.ok);
        EXPECT_EQ(EditorOf(*amount) != nullptr, c.stillOpen);
        // The list's filler lives exactly as long as the editor.
        EXPECT_EQ(amount->GetListFiller() != nullptr, c.stillOpen);
        // A message appears exactly when EndEdit answers false. With both flags set the bad text
        // is neither checked nor stored, so the user sees nothing.
        EXPECT_EQ(form.ui.shown.empty(), c.ok);
        EXPECT_TRUE(EditForm::Value(*amount).empty());
    }
}

// Three different reasons lead to the same outcome: BeginEdit makes no window and selects the
// field instead, and EndEdit answers true and takes the selection away again. Callers can thus
// pair the two calls without asking first whether the field is editable.
TEST(FieldEditing, ALockedOrReadOnlyFieldIsOnlySelected)
{
    struct Case {
        const char* what;
        bool readOnly, locked;
        uint8_t type;
    };
    const Case cases[] = {
        {"read-only", true, false, typeid_::Text},
        {"locked", false, true, typeid_::Text},
        {"image", false, false, typeid_::Image},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditForm form;
        FFIELD* field = form.AddField(1, "Field", c.type);
        field->SetReadOnly(c.readOnly);
        field->SetLocked(c.locked);
        EXPECT_FALSE(field->IsEditable());
        field->BeginEdit(&form.view, nullptr, false, 0);
        EXPECT_FALSE(EditorOf(*field));
        EXPECT_EQ(form.windows.made, 0);
        EXPECT_EQ(field->GetSelected(), 1);
        EXPECT_EQ(form.view.focusCalls, 1);
        EXPECT_FALSE(form.view.invalidations.empty());
        std::string word;
        // 5 is the answer when there is no word to give, and 0 comes with a word. A field that
        // can't be edited gives 5 at once, so a spelling walk moves on past it.
        EXPECT_EQ(field->GetNextWord(&form.view, word, 100), 5);
        EXPECT_TRUE(field->EndEdit(&form.view, false, false));
        EXPECT_EQ(field->GetSelected(), 0);
    }
}

TEST(FieldEditing, AFieldLockedWhileItIsEditedClosesWithoutTakingTheText)
{
    NameForm form;
    form.name->BeginEdit(&form.view, nullptr, false, 0);
    ASSERT_TRUE(EditorOf(*form.name));
    form.windows.Window().Type("xyz");
    // The lock comes after the typing, so EndEdit has to look at the field's state when it closes
    // and not rely on what held when the editor opened. Even without the discard flag "xyz" is
    // dropped, and no refusal is reported.
    form.name->SetLocked(1);
    EXPECT_TRUE(form.name->EndEdit(&form.view, false, false));
    EXPECT_FALSE(EditorOf(*form.name));
    EXPECT_EQ(EditForm::Value(*form.name), "ann");
}

TEST(FieldEditing, AFieldWithAValueListHandsItsListToTheEditor)
{
    EditForm form;
    FFIELD* colour = form.AddField(1, "Colour", typeid_::Text);
    // The last argument is expected back as listOnly in the editor's list description.
    EditForm::GiveList(*colour, {"Red", "Green", "Blue"}, true);
    colour->BeginEdit(&form.view, nullptr, false, 0);
    FEDITHANDLE* editor = EditorOf(*colour);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(editor->m_editor);
    // HasDropList answers with the filler itself, and it must be the very object the field holds,
    // not a second one with equal values.
    EXPECT_EQ(editor->HasDropList(), colour->GetListFiller());
    EXPECT_EQ(FillerValues(editor->HasDropList()), (std::vector<std::string>{"Red", "Green", "Blue"}));

    // Both rectangles in the description are measured from the upper left corner of the value,
    // which the editor covers. The expected numbers are therefore page coordinates less value.left
    // and value.top.
    const FDROPLISTDESC& desc = editor->m_editor->GetListDesc();
    EXPECT_EQ(form.windows.List().items, (std::vector<std::string>{"Red", "Green", "Blue"}));
    VIEWDC dc;
    ASSERT_TRUE(form.view.PrepareViewDC(&dc));
    RECT value, bounds, button;
    colour->GetValueRect(&value, &dc);
    colour->GetBoundingRect(&bounds, &dc);
    colour->GetDropButtonRect(&button, &dc);
    // Below the field's frame by one pixel, as high as stored, from the value's corner.
    EXPECT_EQ(desc.listRect.left, colour->GetListRect().left - value.left);
    EXPECT_EQ(desc.listRect.right, colour->GetListRect().right - value.left);
    // 15 twips are one pixel in this view: elsewhere a scroll of 300 twips moves the editor by 20
    // pixels.
    EXPECT_EQ(desc.listRect.top, bounds.bottom + 15 - value.top);
    EXPECT_EQ(desc.listRect.bottom - desc.listRect.top, 900);
    EXPECT_EQ(desc.buttonRect,
              (RECT{button.left - value.left, button.top - value.top, button.right - value.left,
                    button.bottom - value.top}));
    EXPECT_EQ(desc.listOnly, 1u);
    // The button's click opens it, another closes it.
    EXPECT_FALSE(form.windows.List().IsOpen());
    form.windows.List().ClickButton();
    EXPECT_TRUE(form.windows.List().IsOpen());
    form.windows.List().ClickButton();
    EXPECT_FALSE(form.windows.List().IsOpen());
    EXPECT_TRUE(colour->EndEdit(&form.view, false, false));
    // Closing the editor releases the filler too, so a pointer taken from HasDropList must not be
    // used after EndEdit.
    EXPECT_FALSE(colour->GetListFiller());
}

TEST(FieldEditing, AClickOnTheDropButtonOpensTheListAtOnce)
{
    EditForm form;
    FFIELD* colour = form.AddField(1, "Colour", typeid_::Text);
    EditForm::GiveList(*colour, {"Red", "Green"});
    VIEWDC dc;
    ASSERT_TRUE(form.view.PrepareViewDC(&dc));
    RECT button;
    colour->GetDropButtonRect(&button, &dc);
    struct Case {
        POINT click;
        bool dropped;
    };
    // The clicks are in the units GetDropButtonRect returns, not in client pixels. The first is
    // the middle of the button; the second is at the same height but 200 twips left of the
    // button's edge.
    const Case cases[] = {
        {POINT{(button.left + button.right) / 2, (button.top + button.bottom) / 2}, true},
        {POINT{button.left - 200, (button.top + button.bottom) / 2}, false},
    };
    for (const Case& c : cases) {
        colour->BeginEdit(&form.view, &c.click, false, 0);
        ASSERT_TRUE(EditorOf(*colour));
        EXPECT_EQ(form.windows.List().IsOpen(), c.dropped);
        // Skipping the check and discarding closes the editor whatever it holds, so the next case
        // opens it afresh with the list closed.
        EXPECT_TRUE(colour->EndEdit(&form.view, true, true));
    }
    // No click: closed.
    colour->BeginEdit(&form.view, nullptr, false, 0);
    ASSERT_TRUE(EditorOf(*colour));
    EXPECT_FALSE(form.windows.List().IsOpen());
}

TEST(FieldEditing, ACellsListIsThreeCellsHighWhateverItStores)
{
    EditForm form;
    TableShape shape;
    shape.x = {0, 1500, 3000};
    shape.y = {0, 300, 600, 900};
    std::unique_ptr<FTABLE> table = MakeTable(shape, "Order");
    ASSERT_TRUE(table);
    FCELL* cell = table->GetCell(1, 0);
    // The table is not added to the form's document, so the cell is given its page directly before
    // it is edited.
    cell->SetPage(1);
    LISTBOXVALUES list;
    list.Add("One");
    list.Add("Two");
    cell->SetValueList(&list);
    // A stored height of 5000 is far from three rows of about 300 each, so the height check below
    // fails if the stored bottom were used as it is for an ordinary field.
    cell->SetListBottom(cell->GetListRect().top + 5000);
    cell->BeginEdit(&form.view, nullptr, false, 0);
    FEDITHANDLE* editor = EditorOf(*cell);
    ASSERT_TRUE(editor && editor->m_editor);
    const FDROPLISTDESC& desc = editor->m_editor->GetListDesc();
    RECT r;
    cell->GetRect(&r);
    EXPECT_EQ(desc.listRect.bottom - desc.listRect.top, 3 * (r.bottom - r.top));
    EXPECT_EQ(FillerValues(desc.filler), (std::vector<std::string>{"One", "Two"}));

    // After a scroll the editor and its button follow the cell.
    const RECT placedButton = form.windows.List().buttonRect;
    // The recorded button is wiped first. Finding the old rectangle again then proves that
    // PlaceEditor placed the button anew, and that its position, being relative to the editor,
    // does not change with a scroll.
    form.windows.List().buttonRect = RECT{0, 0, 0, 0};
    form.view.originY = 150;
    cell->PlaceEditor(&form.view);
    VIEWDC dc;
    ASSERT_TRUE(form.view.PrepareViewDC(&dc));
    // Fetched after the origin moved to 150, so the comparison is with where the cell stands now
    // and not where the editor opened.
    RECT value;
    cell->GetValueRect(&value, &dc);
    ASSERT_FALSE(form.windows.Window().moves.empty());
    EXPECT_EQ(form.windows.Window().moves.back(), InView(form.view, value));
    EXPECT_EQ(form.windows.List().buttonRect, placedButton);
    EXPECT_TRUE(cell->EndEdit(&form.view, true, true));
}

TEST(FieldEditing, FormatsGoToTheEditorsSelectionOnlyWhereTheTypeKeepsThem)
{
    EditForm form;
    FFIELD* name = form.AddField(1, "Name", typeid_::Text);
    name->GetDataType()->SetValueText("plain");
    FCHARFMT before;
    name->GetCharFormat(before);
    name->BeginEdit(&form.view, nullptr, false, 0);
    ASSERT_TRUE(EditorOf(*name));
    FCHARFMT bold;
    // SetUnchanged first marks the whole format as "leave alone", so setting bold afterwards asks
    // for that one change only.
    bold.SetUnchanged();
    bold.bold = 1;
    // The view may already have been sent formats when the editor opened. Only a new entry beyond
    // this count shows that the refused change reset the boxes.
    const size_t shown = form.view.currentFormats.size();
    name->SetCharFormat(&bold);
    // A text type keeps no formats: the boxes go back to the caret's, nothing changes.
    FCHARFMT after;
    name->GetCharFormat(after);
    EXPECT_EQ(after, before);
    ASSERT_GT(form.view.currentFormats.size(), shown);
    EXPECT_EQ(form.view.currentFormats.back().bold, before.bold);
    EXPECT_EQ(EditForm::EditorText(*name), "plain");
    EXPECT_TRUE(name->EndEdit(&form.view, false, false));
    // Without an editor the field's own format changes.
    name->SetCharFormat(&bold);
    name->GetCharFormat(after);
    EXPECT_EQ(after.bold, 1);

    // A memo that keeps formats takes the format into its selection.
    FFIELD* notes = form.AddField(2, "Notes", typeid_::Memo, RECT{300, 900, 2300, 1500});
    // Must be set before BeginEdit, since the view is told about formatting when the editor opens.
    notes->GetDataType()->SetFormattingAllowed(true);
    ASSERT_TRUE(notes->GetDataType()->AllowsFormatting());
    notes->GetDataType()->SetValueText("memo");
    notes->GetCharFormat(before);
    notes->BeginEdit(&form.view, nullptr, false, 0);
    ASSERT_TRUE(EditorOf(*notes));
    EXPECT_EQ(form.view.editorFormatting.back(), true);
    // The format applies to the selection, so the text is selected for the bold to have something
    // to act on.
    EditorOf(*notes)->SelectAll();
    notes->SetCharFormat(&bold);
    notes->GetCharFormat(after);
    // While an editor that keeps formats is open the bold goes into its text, and the field's own
    // format stays as it was.
    EXPECT_EQ(after, before);
    const std::string text = EditForm::EditorText(*notes);
    // The format shows up in the editor's text as a code that begins with the escape character.
    // The literal is split because B is a hexadecimal digit and would otherwise be read as part of
    // \x1B.
    EXPECT_NE(text.find("\x1B" "B\x01\x02"), std::string::npos) << text;
}

TEST(FieldEditing, TheSpellingWalkOpensReadsRecalculatesAndClosesTheField)
{
    NameForm form;
    // Shout still holds "ANN" after this, as no calculation follows. "ANNE LEE" below can
    // therefore only come from a recalculation made by ReplaceWord.
    form.name->GetDataType()->SetValueText("ann lee");
    std::string word;
    // The first call opens the editor by itself; no BeginEdit is needed before a walk.
    ASSERT_EQ(form.name->GetNextWord(&form.view, word, 100), 0);
    ASSERT_TRUE(EditorOf(*form.name));
    EXPECT_EQ(word, "ann");
    // A replacement of the shown word goes into the value and what depends on it at once.
    form.name->ShowWord();
    form.name->ReplaceWord("anne");
    EXPECT_EQ(EditForm::Value(*form.name), "anne lee");
    EXPECT_EQ(EditForm::Value(*form.shout), "ANNE LEE");
    // The replacement is one letter longer than the word it replaces, and the walk must still go
    // on at "lee" without repeating or skipping letters.
    ASSERT_EQ(form.name->GetNextWord(&form.view, word, 100), 0);
    EXPECT_EQ(word, "lee");
    // Running out of words also closes the editor, and the replaced text stays in the value.
    EXPECT_EQ(form.name->GetNextWord(&form.view, word, 100), 5);
    EXPECT_FALSE(EditorOf(*form.name));
    EXPECT_EQ(EditForm::Value(*form.name), "anne lee");
}

TEST(FieldEditing, TheSpellingWalkAnswersNoWordsWhenNoEditorOpens)
{
    NameForm form;
    // From here the form's windows refuse to make an editor, which stands for a failed opening.
    form.windows.makes = false;
    std::string word = "left over";
    EXPECT_EQ(form.name->GetNextWord(&form.view, word, 100), 5);
    EXPECT_FALSE(EditorOf(*form.name));
    // A check box is spelled only while its label editor is open.
    FFIELD* box = form.AddField(9, "Box", typeid_::CheckBox, RECT{300, 1500, 2300, 1900});
    // Windows can be made again, so the 5 and the count of 0 show that the check box did not even
    // try to open one. The earlier failed attempt is not counted either.
    form.windows.makes = true;
    EXPECT_EQ(box->GetNextWord(&form.view, word, 100), 5);
    EXPECT_EQ(form.windows.made, 0);
}

TEST(FieldEditing, SettingARadioBoxClearsTheOthersRedrawsThemAndMarksTheirFormulas)
{
    EditForm form;
    FFIELD* a = form.AddField(1, "A", typeid_::CheckBox, RECT{300, 300, 1300, 600});
    FFIELD* b = form.AddField(2, "B", typeid_::CheckBox, RECT{300, 700, 1300, 1000});
    FFIELD* c = form.AddField(3, "C", typeid_::CheckBox, RECT{300, 1100, 1300, 1400});
    FFIELD* count = form.AddField(4, "Count", typeid_::Number, RECT{300, 1500, 1300, 1800});
    auto* kept = static_cast<CHECK_DATATYPE*>(a->GetDataType());
    // Only A is set as a radio box here. B and C are checked by hand to have something to clear.
    kept->SetRadio(true);
    static_cast<CHECK_DATATYPE*>(b->GetDataType())->SetChecked(true);
    static_cast<CHECK_DATATYPE*>(c->GetDataType())->SetChecked(true);
    std::string error;
    ASSERT_TRUE(form.doc.GetFormulas().AddFormula(4, "B+C", &error)) << error;
    ASSERT_TRUE(form.doc.GetFormulas().Calculate(0));
    CALCVALUE total;
    count->GetDataType()->GetValue(&total);
    // A checked box counts as 1 in a formula, so B+C starts at 2 and must fall to 0 once both are
    // cleared.
    ASSERT_EQ(total.number, 2.0);
    // Reset so that the 1 expected below can only come from the clearing.
    b->GetDataType()->m_modified = 0;

    a->ClearOtherChecks(&form.view, kept, true);
    EXPECT_FALSE(static_cast<CHECK_DATATYPE*>(b->GetDataType())->IsChecked());
    EXPECT_FALSE(static_cast<CHECK_DATATYPE*>(c->GetDataType())->IsChecked());
    EXPECT_EQ(b->GetDataType()->m_modified, 1u);
    // Each cleared box is drawn again, erased, where it stands.
    VIEWDC dc;
    ASSERT_TRUE(form.view.PrepareViewDC(&dc));
    RECT box;
    static_cast<CHECK_DATATYPE*>(b->GetDataType())->GetBoxRect(&box, &dc, *b);
    // The view records its invalidations in client pixels, so the box is converted before it is
    // compared.
    form.view.DocToClient(&box);
    // One request each for B and C and none for A, the box that is kept. The first is B's,
    // following the order in which the fields were added.
    ASSERT_EQ(form.view.invalidations.size(), 2u);
    EXPECT_EQ(form.view.invalidations[0].rect, box);
    EXPECT_TRUE(form.view.invalidations[0].erase);
    // What reads them is out of date: the next calculation takes it up.
    ASSERT_TRUE(form.doc.GetFormulas().Calculate(0));
    count->GetDataType()->GetValue(&total);
    EXPECT_EQ(total.kind, CALCVALUE::kNumber);
    EXPECT_EQ(total.number, 0.0);
}

TEST(FieldEditing, RenameWritesTheNameInItsFormAndRefusesTakenNames)
{
    // Rename reads the wanted name from its string argument and writes the adjusted one back into
    // it. That happens before the name is looked up: "discount" comes back as "Discount" although
    // it is refused. A name refused for its form, such as "1st", comes back as it was.
    struct Case {
        const char* name;
        bool ok;
        const char* stored;  // the name written back
        unsigned message;    // 0 none
    };
    const Case cases[] = {
        {"PRICE", true, "Price", 0},
        // The field's own name in another case is not taken.
        {"TOTAL", true, "Total", 0},
        {"total", true, "Total", 0},
        {"discount", false, "Discount", ids::NameTaken},
        // A table of that name is no field.
        {"ORDER", true, "Order", 0},
        {"1st", false, "1st", 133},
        {"", false, "", 132},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditForm form;
        FFIELD* total = form.AddField(1, "Total", typeid_::Number);
        form.AddField(2, "Discount", typeid_::Number);
        std::unique_ptr<FTABLE> table = MakeTable(TableShape{{0, 1000}, {2000, 2300}}, "Order");
        // release gives up the pointer's ownership, so from here the table belongs to the
        // document's list and the test must not delete it.
        form.doc.GetMainObjects().AddTail(table.release());
        std::string name = c.name;
        EXPECT_EQ(total->Rename(name, &form.doc), c.ok);
        EXPECT_EQ(name, c.stored);
        if (c.message)
            EXPECT_EQ(form.ui.Ids(), (std::vector<unsigned>{c.message}));
        else
            EXPECT_TRUE(form.ui.shown.empty());
    }
}

TEST(FieldEditing, DefaultNamesBeginWithTheFieldPrefix)
{
    // A bare field without a form or a data type is enough, so default names do not depend on
    // either.
    FFIELD field;
    std::string prefix;
    EXPECT_TRUE(field.GetNamePrefix(prefix));
    EXPECT_EQ(prefix, "Field");
    std::string name;
    field.MakeDefaultName(name, 12);
    EXPECT_EQ(name, "Field12");
}

TEST(FieldEditing, InvalidatingAFieldCoversItsAreaAndTellsTheOtherPanes)
{
    EditForm form;
    FFIELD* name = form.AddField(1, "Name", typeid_::Text);
    name->Invalidate(&form.view);
    VIEWDC dc;
    ASSERT_TRUE(form.view.PrepareViewDC(&dc));
    RECT device;
    name->GetDeviceRect(&device, &dc, true);
    ASSERT_FALSE(form.view.invalidations.empty());
    EXPECT_EQ(form.view.invalidations[0].rect, device);
    EXPECT_TRUE(form.view.invalidations[0].erase);
    // A null view is accepted: the call only has to return.
    name->Invalidate(nullptr);

    // Cleared so that what follows is the work of InvalidateValue alone.
    form.view.invalidations.clear();
    form.view.linksPanes = true;
    name->InvalidateValue(&form.view);
    EXPECT_FALSE(form.view.invalidations.empty());
    // With linked panes the field is passed on exactly once, so the other panes can redraw the
    // same object.
    EXPECT_EQ(form.view.otherViewUpdates, (std::vector<FORMOBJ*>{name}));
}

TEST(FieldEditing, TheEditorHidesShowsAndFollowsAScroll)
{
    EditForm form;
    FFIELD* name = form.AddField(1, "Name", typeid_::Text);
    name->BeginEdit(&form.view, nullptr, false, 0);
    ASSERT_TRUE(EditorOf(*name));
    RecordingEditorWindow& window = form.windows.Window();
    name->HideEditor();
    EXPECT_EQ(name->GetDataType()->GetShowState(), 0u);
    EXPECT_FALSE(window.visible);
    const int shows = window.shows;
    name->ShowEditor();
    EXPECT_EQ(name->GetDataType()->GetShowState(), 1u);
    EXPECT_GT(window.shows, shows);
    EXPECT_TRUE(window.visible);
    // A made-up pointer that is not null and is not dereferenced. It shows that GetEditWindow
    // really writes its result, here null, while still answering true.
    CWnd* editWindow = reinterpret_cast<CWnd*>(1);
    EXPECT_TRUE(name->GetEditWindow(&editWindow));
    EXPECT_EQ(editWindow, nullptr) << "a recording window has no widget";
    const RECT opened = window.rect;
    // 300 twips at 15 to the pixel are 20 pixels, so the editor must move left by 20 and keep its
    // height and vertical position.
    form.view.originX = 300;
    name->PlaceEditor(&form.view);
    ASSERT_FALSE(window.moves.empty());
    EXPECT_EQ(window.moves.back(), (RECT{opened.left - 20, opened.top, opened.right - 20, opened.bottom}));
    const int invalidates = window.invalidates;
    name->RefreshEditor();
    EXPECT_GT(window.invalidates, invalidates);
}

TEST(FieldEditing, AFieldWhoseEditorCouldNotOpenEndsWithoutARefusal)
{
    NameForm form;
    form.windows.makes = false;
    form.name->BeginEdit(&form.view, nullptr, false, 0);
    EXPECT_FALSE(EditorOf(*form.name));
    // There is no editor and so no text to check or store. The answer is true even though neither
    // flag is set, and the old value stays.
    EXPECT_TRUE(form.name->EndEdit(&form.view, false, false));
    EXPECT_TRUE(form.ui.shown.empty());
    EXPECT_EQ(EditForm::Value(*form.name), "ann");
}

TEST(FieldEditing, ACheckBoxTogglesWhenAskedAndRecalculatesOnlyThen)
{
    EditForm form;
    FFIELD* box = form.AddField(1, "Box", typeid_::CheckBox, RECT{300, 300, 1300, 600});
    FFIELD* twice = form.AddField(2, "Twice", typeid_::Number, RECT{300, 700, 1300, 1000});
    std::string error;
    ASSERT_TRUE(form.doc.GetFormulas().AddFormula(2, "Box*2", &error)) << error;
    ASSERT_TRUE(form.doc.GetFormulas().Calculate(0));
    auto* check = static_cast<CHECK_DATATYPE*>(box->GetDataType());
    ASSERT_FALSE(check->IsChecked());
    // The third argument asks for the toggle. The box becomes checked and Box*2 is recalculated to
    // 2 within this call, with no Calculate in the test.
    box->BeginEdit(&form.view, nullptr, true, 0);
    EXPECT_TRUE(check->IsChecked());
    CALCVALUE value;
    twice->GetDataType()->GetValue(&value);
    EXPECT_EQ(value.number, 2.0);
    box->ToggleCheck(&form.view);
    EXPECT_FALSE(check->IsChecked());
    twice->GetDataType()->GetValue(&value);
    EXPECT_EQ(value.number, 0.0);
    // Closing the box recalculates nothing: its toggles already did.
    twice->GetDataType()->SetValueText("7");
    EXPECT_TRUE(box->EndEdit(&form.view, false, false));
    twice->GetDataType()->GetValue(&value);
    EXPECT_EQ(value.number, 7.0);
    // The focus frame comes and goes with the focus: the field is drawn again.
    form.view.invalidations.clear();
    box->CheckFocusChanged(&form.view);
    EXPECT_FALSE(form.view.invalidations.empty());
}

TEST(FieldEditing, ACheckBoxsLabelEditorGoesWithDestroyEditorAndHidesTheMoveHandle)
{
    EditForm form;
    FFIELD* box = form.AddField(1, "Box", typeid_::CheckBox, RECT{300, 300, 2300, 600});
    auto* check = static_cast<CHECK_DATATYPE*>(box->GetDataType());
    check->SetLabel("Paid");
    VIEWDC dc;
    ASSERT_TRUE(form.view.PrepareViewDC(&dc));
    RECT rect;
    box->GetBoundingRect(&rect, &dc);
    const POINT middle{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    // 8 is the handle for moving the field, found here at its middle, and -1 means no handle.
    EXPECT_EQ(box->HitTestHandles(&dc, middle.x, middle.y), 8);
    // The label editor is opened through the data type and not with BeginEdit. HasOpenEditor still
    // reports it, and while it is open the middle of the field no longer offers the move handle.
    ASSERT_TRUE(check->OpenLabelEditor(&dc, &form.view, box, 0));
    EXPECT_TRUE(box->HasOpenEditor());
    EXPECT_EQ(box->HitTestHandles(&dc, middle.x, middle.y), -1);
    box->DestroyEditor();
    EXPECT_FALSE(box->HasOpenEditor());
    EXPECT_FALSE(EditorOf(*box));
    EXPECT_EQ(box->HitTestHandles(&dc, middle.x, middle.y), 8);
    // Other types keep their editor.
    FFIELD* name = form.AddField(2, "Name", typeid_::Text, RECT{300, 900, 2300, 1300});
    name->BeginEdit(&form.view, nullptr, false, 0);
    // DestroyEditor takes down a check box's label editor only. A text field's editor survives it
    // and has to be closed with EndEdit.
    name->DestroyEditor();
    EXPECT_TRUE(EditorOf(*name));
}

TEST(FieldEditing, TheCursorOverAField)
{
    EditForm form;
    FFIELD* plain = form.AddField(1, "Plain", typeid_::Text, RECT{300, 300, 2300, 700});
    FFIELD* listed = form.AddField(2, "Listed", typeid_::Text, RECT{300, 900, 2300, 1300});
    EditForm::GiveList(*listed, {"a", "b"});
    FFIELD* bars = form.AddField(3, "Bars", typeid_::Barcode, RECT{300, 2000, 2300, 3000});
    auto* code = static_cast<BC_DATATYPE*>(bars->GetDataType());
    // The settings are a local copy, so the changed flag takes effect only once they are handed
    // back through SetSettings.
    BC_DATATYPE::Settings settings = code->GetSettings();
    settings.fixedSize = 1;
    code->SetSettings(settings);
    // The single cell spans 0 to 1500 across and 4000 to 4300 down, so the point 750, 4150 used
    // below is its middle and 3000, 4150 lies to its right.
    std::unique_ptr<FTABLE> table = MakeTable(TableShape{{0, 1500}, {4000, 4300}}, "Order");
    ASSERT_TRUE(table);
    FCELL* cell = table->GetCell(0, 0);
    cell->SetPage(1);
    VIEWDC dc;
    ASSERT_TRUE(form.view.PrepareViewDC(&dc));
    RECT button, barsRect;
    listed->GetDropButtonRect(&button, &dc);
    bars->GetBoundingRect(&barsRect, &dc);
    // TrackerCursorAt takes client pixels while the rectangles are in page units, so the points of
    // the table are converted here.
    auto pixel = [&](int32_t x, int32_t y) {
        POINT p{x, y};
        form.view.DocToClient(&p);
        return p;
    };
    struct Case {
        const char* what;
        FFIELD* field;
        POINT client;
        int cursor;
    };
    // 9 is the cursor over a drop button, 8 the one for moving, and -1 leaves the choice to the
    // caller. A point inside an ordinary text field also gives -1.
    const Case cases[] = {
        {"drop button", listed, pixel((button.left + button.right) / 2, (button.top + button.bottom) / 2), 9},
        {"beside the button", listed, pixel(button.left - 300, (button.top + button.bottom) / 2), -1},
        {"plain field", plain, pixel(1000, 500), -1},
        {"fixed barcode", bars, pixel((barsRect.left + barsRect.right) / 2, (barsRect.top + barsRect.bottom) / 2), 8},
        {"beside a fixed barcode", bars, pixel(barsRect.right + 600, barsRect.bottom + 600), -1},
        // A cell shows the arrow over itself.
        {"cell", cell, pixel(750, 4150), FFIELD::kArrowCursor},
        {"beside a cell", cell, pixel(3000, 4150), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.field->TrackerCursorAt(&form.view, c.client), c.cursor);
    }
    // A fixed barcode has no resize handles.
    EXPECT_EQ(bars->HitTestHandles(&dc, barsRect.left, barsRect.top), 8);
    EXPECT_EQ(bars->HitTestHandles(&dc, barsRect.right + 600, barsRect.bottom + 600), -1);
}

}  // namespace
