// The data types' side of editing in place: the text that goes into an editor and comes back,
// other programs' bytes on the way, where a value is drawn and redrawn, and the types that
// are never edited.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/dc/fdrawctx.h"
#include "fields/bcdatatype.h"
#include "fields/datedatatype.h"
#include "fields/fieldlistfiller.h"
#include "fields/fieldvalues.h"
#include "fields/imagedatatype.h"
#include "fields/numberdatatype.h"
#include "fields/textdatatype.h"
#include "support/fakecheckfield.h"
#include "support/recordingeditor.h"
#include "support/recordingui.h"
#include "support/testview.h"
#include "text/editorwindow.h"
#include "text/fedithandle.h"
#include "text/feditwnd.h"
#include "text/fonttable.h"
#include "text/formatcode.h"
#include "text/ftextblock.h"

namespace {

// Every letter goes through uint8_t first, so the encoder gets a byte value whether or not char is
// signed on the platform.
std::string Code(char letter, int16_t value)
{
    return EncodeFormatCode(uint8_t(letter), value);
}

// The conversion rewrites the string it is given, so the text is taken by value: the caller's
// original stays whole and can be compared with the result.
std::string ToEditor(const DATATYPE& type, std::string text)
{
    type.TextToEditor(text);
    return text;
}

std::string FromEditor(const DATATYPE& type, std::string text)
{
    type.TextFromEditor(text);
    return text;
}

}  // namespace

// In the editor a face is an index into the system font table; in the stored text it is the face's
// name, because an index means nothing on a machine with other fonts. Only the text and memo types
// translate between the two. For a number or a date the same bytes must come through unchanged
// both ways.
TEST(DataEditing, TextTypesConvertFacesOtherTypesLeaveTextsAlone)
{
    TEXTDATATYPE text;
    MEMODATATYPE memo;
    NUMBERDATATYPE number;
    DATEDATATYPE date;
    const FONTENTRY* first = SystemFontTable().GetEntry(0);
    ASSERT_NE(first, nullptr);
    const std::string edited = "a" + Code('T', 0) + "b";
    for (const DATATYPE* type : {static_cast<const DATATYPE*>(&text), static_cast<const DATATYPE*>(&memo)}) {
        const std::string stored = FromEditor(*type, edited);
        EXPECT_NE(stored.find(first->Face()), std::string::npos);
        EXPECT_EQ(ToEditor(*type, stored), edited);
    }
    for (const DATATYPE* type : {static_cast<const DATATYPE*>(&number), static_cast<const DATATYPE*>(&date)}) {
        EXPECT_EQ(FromEditor(*type, edited), edited);
        EXPECT_EQ(ToEditor(*type, edited), edited);
    }
}

TEST(DataEditing, OtherProgramsBytesNeverReadPastTheText)
{
    TEXTDATATYPE t;
    const std::string noFace = Code('T', fmtcode::kUnchangedValue);
    struct Case {
        const char* what;
        std::string stored;
        std::string edited;
    };
    // Lengths are passed explicitly because some texts hold zero bytes, at which the plain string
    // constructor would stop. Literals are split after an escape such as \x1B or \x01 wherever a
    // hex digit follows, or the compiler would read "B", "A" or "c" as part of the number. In the
    // fourth case the lone zero byte goes, and the B code goes as a whole since its value contains
    // one, leaving "abc".
    const Case cases[] = {
        {"an ESC at the end", std::string("ab\x1B", 3), std::string("ab\x1B", 3)},
        {"a code cut after its letter", std::string("ab\x1B" "B\x01", 5), std::string("ab\x1B" "B\x01", 5)},
        {"a stored face cut before its name ends", std::string("\x1BX\x01\x01\x01" "Ari", 8),
         std::string("\x1BX\x01\x01\x01" "Ari", 8)},
        {"zero bytes, which would end the editor's text", std::string("a\0b\x1B" "B\0\x02\x1B" "c", 9), "abc"},
        {"a face without a name", std::string("x\x1BX\x01\x01\x01\x1By", 8), "x" + noFace + "y"},
        {"a face index of another table", "x" + Code('T', 30000) + "y", "x" + noFace + "y"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToEditor(t, c.stored), c.edited) << c.what;

    // Indexes outside the system table are copied as they are rather than looked up.
    const std::string absurd = "x" + Code('T', 30000) + "y";
    EXPECT_EQ(FromEditor(t, absurd), absurd);
    // Three bytes hold the ESC, the letter and only part of the value, so there is no index to
    // look up and the piece must come back as it went in.
    const std::string cut = "x" + Code('T', 0).substr(0, 3);
    EXPECT_EQ(FromEditor(t, cut), cut);
}

TEST(DataEditing, ValueRectangleIsTheFieldsInsideOnTheView)
{
    TestFillView view;
    FakeCheckField field;
    TEXTDATATYPE t;
    t.SetOwnerField(&field);
    RECT r;
    // In this view 15 field units make one device pixel. Asking for the rectangle alone must not
    // cause a redraw, hence the check for no invalidations below.
    t.GetValueDeviceRect(&r, &view, nullptr, false);
    EXPECT_EQ(r.left, field.rect.left / 15);
    EXPECT_EQ(r.top, field.rect.top / 15);
    EXPECT_EQ(r.right, field.rect.right / 15);
    EXPECT_EQ(r.bottom, field.rect.bottom / 15);
    EXPECT_TRUE(view.invalidations.empty());

    // A scroll of 150 units is taken off before the division, so the rectangle moves left by 10
    // pixels. The last argument is the erase flag handed on to the view.
    view.originX = 150;
    t.InvalidateValue(&r, &view, nullptr, false);
    ASSERT_EQ(view.invalidations.size(), 1u);
    EXPECT_EQ(view.invalidations[0].rect.left, (field.rect.left - 150) / 15);
    EXPECT_FALSE(view.invalidations[0].erase);

    // A type without its field cannot tell: the whole view is drawn again.
    TEXTDATATYPE alone;
    // Merely asking for the rectangle invalidates here, because without an owner field there is no
    // rectangle to give. With a null view as well, the last call has nothing to redraw and must
    // simply return.
    alone.GetValueDeviceRect(&r, &view, nullptr, true);
    ASSERT_EQ(view.invalidations.size(), 2u);
    EXPECT_TRUE(view.invalidations[1].all);
    EXPECT_TRUE(view.invalidations[1].erase);
    alone.GetValueDeviceRect(&r, nullptr, nullptr, true);
}

TEST(DataEditing, AnImageFieldIsNeverEdited)
{
    IMAGEDATATYPE image;
    TEXTDATATYPE text;
    EXPECT_TRUE(image.RefusesEditing());
    EXPECT_FALSE(text.RefusesEditing());
    TestFillView view;
    const RECT r{0, 0, 100, 20};
    image.CreateEditor(nullptr, &r, &r, FCHARFMT{}, 0, 0xFFFF, nullptr, nullptr, &view, nullptr, 0);
    EXPECT_EQ(image.GetEditor(), nullptr);
    // An image answers true although no editor exists, so ending its edit holds nobody up. A text
    // type without an editor answers false to the same call.
    EXPECT_TRUE(image.EndEdit(&view, r, false, false));
    EXPECT_FALSE(image.IsEditChanged());
}

// ---- the editor ----

namespace {

// A type whose store refuses every text; its check names the reason.
class RefusingType : public TEXTDATATYPE {
public:
    bool SetValueText(std::string_view) override { return false; }
    // The answer is true either way, so the check cannot stop the edit and the refusal comes from
    // SetValueText. The reason is written only when checkRule is false; with the rule check on,
    // error stays as the caller left it.
    bool ValidateText(std::string_view text, std::string& error, bool checkRule) const override
    {
        if (!checkRule)
            error = "cannot keep " + std::string(text);
        return true;
    }
};

// Test bodies declare their types as locals, so those are destroyed before the recorders and the
// view held here. An editor still open at the end of a test therefore closes while its window
// factory and view exist.
struct EditorTest : ::testing::Test {
    RecordingUi ui;
    RecordingEditorFactory windows;
    TestFillView view;
    FakeCheckField field;
    FDRAWCTX ctx;
    RECT device{100, 100, 300, 140};
    // The same place as device in form units, 15 to a pixel: 100 * 15 = 1500 and 300 * 15 = 4500.
    // The two must stay in step, since a barcode's editor is centred in form units and then scaled
    // to the device rectangle.
    RECT form{1500, 1500, 4500, 2100};
    uint32_t back = 0x00FFEEDD, alt = 0x00CCBBAA;

    void Open(DATATYPE& type, FCHARFMT format = FCHARFMT{})
    {
        // A size of zero marks a format the caller did not fill in; such a one gets the defaults
        // before it reaches CreateEditor.
        if (format.size == 0)
            format.SetDefault();
        type.CreateEditor(&ctx, &device, &form, format, 0, 0xFFFF, &back, &alt, &view, nullptr, 0);
    }
    // The result of GetValueText is dropped: a type that has no text to give shows up as an empty
    // string in the comparison.
    static std::string Value(const DATATYPE& type)
    {
        std::string out;
        type.GetValueText(out);
        return out;
    }
};

}  // namespace

TEST_F(EditorTest, OpensOverTheFieldWithTheValueAndItsColours)
{
    TEXTDATATYPE t;
    ASSERT_TRUE(t.SetValueText("Hello"));
    // Set beforehand so that the zero expected after opening proves that CreateEditor cleared it.
    // Ending the edit with altered text sets it again.
    t.m_changed = 1;
    Open(t);
    ASSERT_NE(t.GetEditor(), nullptr);
    ASSERT_NE(t.GetEditHost(), nullptr);
    EXPECT_EQ(t.GetEditor()->GetHost(), t.GetEditHost());
    EXPECT_EQ(t.GetEditor()->GetText(), "Hello");
    EXPECT_EQ(t.m_changed, 0u);
    const FEDITWND* editor = t.GetEditor()->m_editor;
    EXPECT_EQ(editor->m_backColor, back);
    EXPECT_EQ(editor->m_altBackColor, alt);
    EXPECT_EQ(editor->m_formattingAllowed, 0u) << "a text keeps no formats";
    RecordingEditorWindow& w = windows.Window();
    EXPECT_TRUE(w.visible);
    EXPECT_EQ(w.rect.left, device.left);
    EXPECT_EQ(w.rect.bottom, device.bottom);

    t.SetEditorFocus(0);
    EXPECT_TRUE(w.focus);
    EXPECT_FALSE(t.IsEditChanged());
    // The result "Oh Hello" shows that a text opens with nothing selected and the caret at the
    // start; with a selection the typing would have replaced "Hello".
    w.Type("Oh ");
    EXPECT_TRUE(t.IsEditChanged());
    EXPECT_TRUE(t.EndEdit(&view, device, false, false));
    EXPECT_EQ(t.GetEditor(), nullptr);
    EXPECT_EQ(t.GetEditHost(), nullptr);
    EXPECT_EQ(Value(t), "Oh Hello");
    EXPECT_EQ(t.m_changed, 1u);
    EXPECT_EQ(windows.destroys, 1);
    EXPECT_FALSE(t.EndEdit(&view, device, false, false)) << "no editor";
}

TEST_F(EditorTest, AMemosFacesGoInByIndexAndComeBackByName)
{
    MEMODATATYPE memo;
    const std::string stored = MEMODATATYPE::EditorToStored("a" + Code('T', 0) + "b");
    // If both forms were equal, the round trip below would pass without any conversion having
    // taken place.
    ASSERT_NE(stored, "a" + Code('T', 0) + "b");
    ASSERT_TRUE(memo.SetValueText(stored));
    Open(memo);
    ASSERT_NE(memo.GetEditor(), nullptr);
    EXPECT_EQ(memo.GetEditor()->m_editor->m_formattingAllowed, 1u);
    EXPECT_EQ(memo.GetEditor()->GetText(), "a" + Code('T', 0) + "b");
    // Turning names into indexes on opening must not count as an edit, or looking at a memo would
    // be enough to mark it changed.
    EXPECT_FALSE(memo.IsEditChanged());
    EXPECT_TRUE(memo.EndEdit(&view, device, false, false));
    EXPECT_EQ(Value(memo), stored);

    // A memo bound to a short column keeps no codes: they go before the text is read.
    memo.SetSqlType(12, 100, 0);
    Open(memo);
    ASSERT_NE(memo.GetEditor(), nullptr);
    EXPECT_TRUE(memo.EndEdit(&view, device, false, false));
    EXPECT_EQ(Value(memo), "ab");
}

TEST_F(EditorTest, ANumberSelectsAllSoTypingReplacesIt)
{
    NUMBERDATATYPE n;
    ASSERT_TRUE(n.InitDefaults());
    ASSERT_TRUE(n.SetValueText("12"));
    Open(n);
    ASSERT_NE(n.GetEditor(), nullptr);
    EXPECT_FALSE(n.IsEditChanged());
    windows.Window().Type("7");
    EXPECT_EQ(n.GetEditor()->GetText(), "7");
    EXPECT_TRUE(n.IsEditChanged());
    EXPECT_TRUE(n.EndEdit(&view, device, false, false));
    double v = 0;
    // The value is compared as a number, because the stored text may carry the type's own
    // formatting.
    ASSERT_TRUE(n.ParseNumber(Value(n), &v));
    EXPECT_EQ(v, 7.0);
}

TEST_F(EditorTest, EndingTheEditAsTheArgumentsSay)
{
    struct Case {
        const char* typed;
        // skip leaves out the rule check and keep throws the typed text away. With "xyz" and
        // neither, the rule fails, a message appears and the editor stays open for a correction.
        // With keep alone the message still appears and the answer is still false, but the editor
        // closes on "old". With both, it closes silently and answers true.
        bool skip, keep;
        bool result, stillOpen;
        const char* value;
        bool message;
    };
    // The rule lets only "abc" pass.
    const Case cases[] = {
        {"abc", false, false, true, false, "abc", false},
        {"xyz", false, false, false, true, "old", true},
        {"xyz", false, true, false, false, "old", true},
        {"xyz", true, false, true, false, "xyz", false},
        {"xyz", true, true, true, false, "old", false},
        {"abc", false, true, true, false, "old", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.skip ? " skip" : "") + (c.keep ? " keep" : ""));
        // The recorder belongs to the fixture and outlives each pass, so it is emptied here to let
        // the message count apply to one case only.
        ui.shown.clear();
        TEXTDATATYPE t;
        std::string error;
        ASSERT_TRUE(t.SetRule(false, 299, "abc", "", error));
        t.SetValueText("old");
        Open(t);
        ASSERT_NE(t.GetEditor(), nullptr);
        // The caret starts before "old", so three deletes take its three letters and leave the
        // editor empty for the typed text.
        windows.Window().Key(FEDITWND::kKeyDelete);
        windows.Window().Key(FEDITWND::kKeyDelete);
        windows.Window().Key(FEDITWND::kKeyDelete);
        windows.Window().Type(c.typed);
        ASSERT_EQ(t.GetEditor()->GetText(), c.typed);
        EXPECT_EQ(t.EndEdit(&view, device, c.skip, c.keep), c.result);
        EXPECT_EQ(t.GetEditor() != nullptr, c.stillOpen);
        EXPECT_EQ(t.GetEditHost() != nullptr, c.stillOpen);
        EXPECT_EQ(Value(t), c.value);
        EXPECT_EQ(ui.shown.size(), c.message ? 1u : 0u);
        if (c.message && !ui.shown.empty()) {
            EXPECT_NE(ui.shown[0].text.find("abc"), std::string::npos) << ui.shown[0].text;
        }
    }
}

TEST_F(EditorTest, ARefusedStoreTellsWhyAndClosesOnlyWhenTheCheckWasSkipped)
{
    for (bool skip : {false, true}) {
        ui.shown.clear();
        RefusingType t;
        Open(t);
        windows.Window().Type("q");
        EXPECT_FALSE(t.EndEdit(&view, device, skip, false));
        // With the check on, the editor stays open so that the text can be corrected; with the
        // check skipped it closes although the text was not stored. Both ways the answer is false
        // and exactly one message appears.
        EXPECT_EQ(t.GetEditor() == nullptr, skip);
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].text, "cannot keep q");
    }
}

TEST_F(EditorTest, AnyFailureLeavesNoEditorAndNoHost)
{
    enum class Way { noFactory, noWindow, windowRefused, noContext, noRects };
    for (Way way : {Way::noFactory, Way::noWindow, Way::windowRefused, Way::noContext, Way::noRects}) {
        TEXTDATATYPE t;
        t.SetValueText("v");
        t.m_changed = 1;
        // Both switches are set anew in each pass, so a failure arranged for one pass does not
        // carry over and hide the cause meant for the next.
        windows.makes = way != Way::noWindow;
        windows.canCreate = way != Way::windowRefused;
        std::unique_ptr<RecordingEditorFactory> replaced;
        EDITORWINDOWFACTORY* before = EditorWindowFactory();
        if (way == Way::noFactory)
            Installed<EDITORWINDOWFACTORY>::Set(nullptr);
        FCHARFMT format;
        format.SetDefault();
        // Called directly rather than through Open, which always passes a context and a device
        // rectangle and could not produce the last two failures.
        t.CreateEditor(way == Way::noContext ? nullptr : &ctx, way == Way::noRects ? nullptr : &device, &form,
                       format, 0, 0xFFFF, nullptr, nullptr, &view, nullptr, 0);
        // Put back before the checks, so that the following passes have a factory again and fail
        // for their own reason.
        Installed<EDITORWINDOWFACTORY>::Set(before);
        EXPECT_EQ(t.GetEditor(), nullptr) << int(way);
        EXPECT_EQ(t.GetEditHost(), nullptr) << int(way);
        EXPECT_EQ(t.m_changed, 1u) << "nothing opened, nothing cleared";
    }
}

TEST_F(EditorTest, AnOpenEditorGoesWithItsType)
{
    auto t = std::make_unique<TEXTDATATYPE>();
    Open(*t);
    ASSERT_NE(t->GetEditor(), nullptr);
    // Destroying the type must close its window exactly once, without an EndEdit call.
    t.reset();
    EXPECT_EQ(windows.destroys, 1);
    // Showing and focusing without an editor do nothing.
    TEXTDATATYPE idle;
    idle.ShowEditor(0);
    EXPECT_EQ(idle.GetShowState(), 0u);
    idle.SetEditorFocus(0);
}

TEST_F(EditorTest, IsEditChangedByType)
{
    NUMBERDATATYPE number;
    ASSERT_TRUE(number.InitDefaults());
    DATEDATATYPE date;
    ASSERT_TRUE(date.InitDefaults());
    BC_DATATYPE barcode;
    TEXTDATATYPE text;
    struct Case {
        DATATYPE* type;
        const char* value;  // empty: none
        const char* typed;  // replaces the editor's text
        bool changed;
    };
    // Numbers and dates compare by value: "2" against "2.00" and "1/2/1999" against "1/2/99" are
    // no change. Text that is no date, such as "x", does count as one. Texts and barcodes compare
    // as typed. The same four objects serve all rows, so each pass has to leave its type without
    // an editor.
    const Case cases[] = {
        {&text, "", "", false},       {&text, "a", "a", false},         {&text, "a", "b", true},
        {&number, "", "", false},     {&number, "2", "2.00", false},    {&number, "2", "3", true},
        {&number, "", "1", true},     {&date, "", "", false},           {&date, "1/2/1999", "1/2/99", false},
        {&date, "1/2/1999", "x", true}, {&date, "1/2/1999", "2/2/1999", true}, {&barcode, "", "", false},
        {&barcode, "123", "123", false}, {&barcode, "123", "124", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type->GetTypeId()) + " " + c.value + " -> " + c.typed);
        c.type->SetValueText(c.value);
        EXPECT_FALSE(c.type->IsEditChanged()) << "no editor";
        Open(*c.type);
        ASSERT_NE(c.type->GetEditor(), nullptr);
        // Selecting all first makes a single delete empty the editor, whatever the length of the
        // value and whatever was selected on opening.
        c.type->GetEditor()->SelectAll();
        windows.Window().Key(FEDITWND::kKeyDelete);
        windows.Window().Type(c.typed);
        EXPECT_EQ(c.type->IsEditChanged(), c.changed);
        // Skipping the check and keeping the old value closes the editor even over "x", which is
        // no date, so the next row can open the same type again.
        EXPECT_TRUE(c.type->EndEdit(&view, device, true, true));
    }
}

TEST_F(EditorTest, SpellingWalksTheTextAndAReplacementBecomesTheValue)
{
    TEXTDATATYPE t;
    t.SetValueText("I i ab12 1234 wurd");
    Open(t);
    std::string word;
    // The walk passes over the capital "I" and over words containing digits, so the first word
    // offered is "i" and the next "wurd". The answer is 0 while a word is found and 5 when none is
    // left or no editor is open.
    ASSERT_EQ(t.GetNextWord(word, 64), 0);
    EXPECT_EQ(word, "i");
    ASSERT_EQ(t.GetNextWord(word, 64), 0);
    EXPECT_EQ(word, "wurd");
    t.ShowWord();
    t.m_modified = 0;
    // The replacement applies to the word fetched last and reaches the value at once, while the
    // editor is still open; no EndEdit is needed.
    t.ReplaceWord("word");
    EXPECT_EQ(t.Value(), "I i ab12 1234 word");
    EXPECT_EQ(t.m_modified, 0u) << "the field marks itself";
    EXPECT_EQ(t.GetNextWord(word, 64), 5);

    // A memo's faces survive a replacement.
    MEMODATATYPE memo;
    memo.SetValueText(MEMODATATYPE::EditorToStored(Code('T', 0) + "I teh"));
    Open(memo);
    ASSERT_EQ(memo.GetNextWord(word, 64), 0);
    memo.ShowWord();
    memo.ReplaceWord("the");
    // The value is compared in its stored form, so the face must have been turned back into its
    // name when the replacement was written.
    EXPECT_EQ(memo.Value(), MEMODATATYPE::EditorToStored(Code('T', 0) + "I the"));

    TEXTDATATYPE none;
    none.ReplaceWord("x");
    none.ShowWord();
    EXPECT_EQ(none.GetNextWord(word, 64), 5);
    EXPECT_EQ(none.Value(), "");
}

TEST_F(EditorTest, ABarcodeIsTypedInItsOwnFormatCentredInTheField)
{
    BC_DATATYPE t;
    t.SetValueText("12345");
    Open(t);
    ASSERT_NE(t.GetEditor(), nullptr);
    ASSERT_FALSE(view.invalidations.empty());
    EXPECT_EQ(view.invalidations[0].rect.left, device.left) << "the symbol goes";
    const SIZE size = t.GetEditorSize();
    EXPECT_GT(size.cx, 0);
    EXPECT_GT(size.cy, 0);
    const RecordingEditorWindow& w = windows.Window();
    const RECT expected = BC_DATATYPE::CentreIn(form, size);
    // A symbol at least as wide as the field starts at the field's left edge, so the editor lies
    // strictly inside only when there is room to spare.
    if (size.cx < form.right - form.left) {
        EXPECT_GT(w.rect.left, device.left);
    }
    // The offset in form units is scaled to device units. For an editor 1500 wide, centring in
    // 1500..4500 gives left 2250, an offset of 750, and 750 * 200 / 3000 = 50 puts the window at
    // 150.
    EXPECT_EQ(w.rect.left, device.left + (expected.left - form.left) * (device.right - device.left) / (form.right - form.left));
    FCHARFMT format;
    format.SetDefault();
    EXPECT_EQ(t.GetEditor()->m_editor->GetBlock()->GetDefaultFormat().size, BC_DATATYPE::EditorFormat(format).size);

    // After a scroll the editor is centred again in the field's place on the view.
    t.SetOwnerField(&field);
    view.originX = 150;
    t.PositionEditor(&view, nullptr);
    ASSERT_EQ(windows.Window().moves.size(), 1u);
    // This time the place comes from the owner field's rectangle and the view's origin, not from
    // the rectangles given on opening, so the owner has to be set before PositionEditor is called.
    EXPECT_EQ(windows.Window().moves[0].left, (BC_DATATYPE::CentreIn(field.rect, size).left - 150) / 15);

    windows.Window().Type("9");
    const size_t before = view.invalidations.size();
    EXPECT_TRUE(t.EndEdit(&view, device, false, false));
    // Closing invalidates once more, so that the symbol is drawn again where the editor stood.
    EXPECT_EQ(view.invalidations.size(), before + 1);
    EXPECT_EQ(t.Value(), "9") << "the whole data was selected";
}

TEST(BarcodeEditor, CentringTable)
{
    struct Case {
        RECT within;
        SIZE size;
        RECT placed;
    };
    // Half the spare room goes on each side: (100 - 40) / 2 = 30 and (50 - 10) / 2 = 20. For the
    // larger size the halves would be -20 and -5; the corner is held at 0, 0 and the size kept, so
    // the result reaches past the right and bottom edges.
    const Case cases[] = {
        {{0, 0, 100, 50}, {40, 10}, {30, 20, 70, 30}},
        {{0, 0, 100, 50}, {140, 60}, {0, 0, 140, 60}},  // larger: from the top left
        {{10, 10, 10, 10}, {0, 0}, {10, 10, 10, 10}},
    };
    for (const Case& c : cases) {
        const RECT r = BC_DATATYPE::CentreIn(c.within, c.size);
        EXPECT_EQ(r.left, c.placed.left);
        EXPECT_EQ(r.top, c.placed.top);
        EXPECT_EQ(r.right, c.placed.right);
        EXPECT_EQ(r.bottom, c.placed.bottom);
    }
}

TEST(FieldListFiller, FillsTheEditorsListFromTheFieldsValues)
{
    LISTBOXVALUES values;
    values.Add("one");
    values.Add("");
    values.Add("three");
    FIELDLISTFILLER filler(&values);
    // The old entry shows that Fill resets the list before it adds. The empty value in the middle
    // must keep its own row, or later rows would no longer match the values' positions.
    std::vector<std::string> list{"stale"};
    int resets = 0;
    const auto reset = [&] {
        ++resets;
        list.clear();
    };
    const auto add = [&](const std::string& s) { list.push_back(s); };
    filler.Fill(reset, add);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(list, (std::vector<std::string>{"one", "", "three"}));

    // The list may be filled again as often as it drops; without values it is only emptied.
    filler.Fill(reset, add);
    EXPECT_EQ(list.size(), 3u);
    FIELDLISTFILLER none(nullptr);
    none.Fill(reset, add);
    EXPECT_TRUE(list.empty());
    none.Fill(nullptr, nullptr);
    FLISTFILLER& asList = filler;
    // Called through the base type, as an editor would hold it. A missing add callback leaves the
    // list emptied, even though this filler has values.
    asList.Fill(reset, nullptr);
    EXPECT_TRUE(list.empty());
}
