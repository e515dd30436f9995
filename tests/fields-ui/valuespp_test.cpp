// The value list page driven as a user drives it: clicks on its buttons and list, keys in its
// edit. Values are checked by a text type bound to a three-character column.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "document/core/enginestrings.h"
#include "fields/checkdatatype.h"
#include "fields/fieldvalues.h"
#include "fields/imagedatatype.h"
#include "fields/numberdatatype.h"
#include "fields/textdatatype.h"
#include "fields/ui/valuespp.h"
#include "platform/codepage/cp1252.h"
#include "platform/strings/stringtable.h"
#include "support/recordingui.h"

namespace {

using Strings = std::vector<std::string>;

// Every test gets its own list, text type and page. A test opens the page, acts through the
// helpers, which send clicks and keys to the page's own controls, and then checks the widgets
// together with the list behind them. Messages the page shows are read from ui.shown.
class ValuesPageTest : public ::testing::Test {
protected:
    // Opens the page on a list of these values (none: no list) and the text type.
    void Open(const Strings* strings, uint32_t listOnly = 0)
    {
        // A null pointer means SetList is not called, which is a different state from a list with
        // no values in it.
        if (strings) {
            for (const std::string& s : *strings)
                values.Add(s);
            values.SetListOnly(listOnly);
            page.SetList(&values);
        }
        page.SetDataType(&type);
        page.show();
    }
    // An empty list has to be written as Strings{}. A bare {} would convert to the null pointer of
    // the overload above and so mean no list at all.
    void Open(const Strings& strings, uint32_t listOnly = 0) { Open(&strings, listOnly); }
    // Values longer than three characters are refused.
    void BindShortColumn() { type.SetSqlType(SQL_VARCHAR, 3, 0); }

    // A qobject_cast gives null for a control of another widget class, so these casts also fix
    // which class each control id stands for.
    QListWidget* List() { return qobject_cast<QListWidget*>(page.Control(VALUESPP::List)); }
    QLineEdit* Entry() { return qobject_cast<QLineEdit*>(page.Control(VALUESPP::Entry)); }
    QLineEdit* DefaultEdit() { return qobject_cast<QLineEdit*>(page.Control(VALUESPP::DefaultText)); }
    QAbstractButton* Button(int id) { return qobject_cast<QAbstractButton*>(page.Control(id)); }
    bool Enabled(int id) { return page.Control(id)->isEnabled(); }
    bool Shown(int id) { return page.Control(id)->isVisibleTo(&page); }

    void Click(int id) { QTest::mouseClick(Button(id), Qt::LeftButton); }
    void ClickRow(int row)
    {
        QListWidget* list = List();
        // Rows are not widgets of their own, so the click goes to the viewport, at the middle of
        // the rectangle the row takes up there.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
    void Type(const char* text) { QTest::keyClicks(Entry(), text); }
    void Key(Qt::Key key) { QTest::keyClick(Entry(), key); }

    Strings Lines()
    {
        Strings lines;
        for (int i = 0; i < List()->count(); ++i)
            lines.push_back(cp1252::FromQString(List()->item(i)->text()));
        return lines;
    }
    // The list and its box agree, and hold these.
    void ExpectValues(const Strings& expected)
    {
        EXPECT_EQ(values.Strings(), expected);
        EXPECT_EQ(Lines(), expected);
    }
    std::string EntryText() { return cp1252::FromQString(Entry()->text()); }
    std::string AddCaption() { return cp1252::FromQString(Button(VALUESPP::AddButton)->text()); }

    // Declared before the page, so it is there when the page is built and still there when the
    // page is destroyed.
    RecordingUi ui;
    LISTBOXVALUES values;
    TEXTDATATYPE type;
    VALUESPP page;  // last: it goes before the list and the type it edits
};

// Opening alone selects row 0 and copies its text to the entry; no click is made here. The entry
// stays disabled until a value is being added, inserted or changed.
TEST_F(ValuesPageTest, InitShowsTheListWithTheFirstEntrySelected)
{
    Open({"Red", "Green", "Blue"}, 1);
    ExpectValues({"Red", "Green", "Blue"});
    EXPECT_EQ(List()->currentRow(), 0);
    EXPECT_EQ(EntryText(), "Red");
    EXPECT_FALSE(Enabled(VALUESPP::Entry));
    EXPECT_FALSE(Button(VALUESPP::OtherValues)->isChecked());
    EXPECT_FALSE(Shown(VALUESPP::AddingNote));
    EXPECT_EQ(AddCaption(), EngineStrings().Load(ids::ListAdd));
    EXPECT_EQ(page.GetMode(), VALUESPP::Mode::Browsing);
    for (int id : {VALUESPP::List, VALUESPP::AddButton, VALUESPP::InsertButton, VALUESPP::ChangeButton,
                   VALUESPP::DeleteButton, VALUESPP::DownButton, VALUESPP::OtherValues})
        EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_FALSE(Enabled(VALUESPP::UpButton));
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(ValuesPageTest, InitWithoutAListKeepsTheListControlsDisabled)
{
    Open(nullptr);
    // Enabling the list has nothing to enable without one.
    page.EnableList(true);
    for (int id : {VALUESPP::List, VALUESPP::Entry, VALUESPP::AddButton, VALUESPP::InsertButton,
                   VALUESPP::ChangeButton, VALUESPP::DeleteButton, VALUESPP::UpButton, VALUESPP::DownButton,
                   VALUESPP::OtherValues})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_EQ(List()->count(), 0);
    // The default value is still edited.
    EXPECT_TRUE(Enabled(VALUESPP::DefaultText));
    DefaultEdit()->setText("Any");
    // KillActive is the page's answer to being left: true lets it go, and on the way the default
    // text is handed to the type.
    EXPECT_TRUE(page.KillActive());
    EXPECT_EQ(type.DefaultText(), "Any");
}

TEST_F(ValuesPageTest, AnEmptyListOffersOnlyAdd)
{
    Open(Strings{});
    EXPECT_TRUE(Enabled(VALUESPP::AddButton));
    for (int id : {VALUESPP::InsertButton, VALUESPP::ChangeButton, VALUESPP::DeleteButton, VALUESPP::UpButton,
                   VALUESPP::DownButton})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_EQ(EntryText(), "");
}

TEST_F(ValuesPageTest, UpAndDownFollowTheSelectedPosition)
{
    struct Case {
        Strings strings;
        int row;
        bool up, down;
    };
    // Up needs a row above the selected one and Down a row below. With three values row 1 has
    // both, row 0 only Down and row 2 only Up; a single value has neither.
    const Case cases[] = {
        {{"a"}, 0, false, false},
        {{"a", "b", "c"}, 0, false, true},
        {{"a", "b", "c"}, 1, true, true},
        {{"a", "b", "c"}, 2, true, false},
    };
    for (const Case& c : cases) {
        // The list comes before the page that edits it, so it is destroyed after the page.
        LISTBOXVALUES list;
        for (const std::string& s : c.strings)
            list.Add(s);
        VALUESPP casePage;
        casePage.SetList(&list);
        casePage.SetDataType(&type);
        casePage.show();
        auto* box = qobject_cast<QListWidget*>(casePage.Control(VALUESPP::List));
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->visualItemRect(box->item(c.row)).center());
        ASSERT_EQ(box->currentRow(), c.row);
        EXPECT_EQ(casePage.Control(VALUESPP::UpButton)->isEnabled(), c.up) << c.strings.size() << " " << c.row;
        EXPECT_EQ(casePage.Control(VALUESPP::DownButton)->isEnabled(), c.down) << c.strings.size() << " " << c.row;
    }
}

TEST_F(ValuesPageTest, UpAndDownMoveTheSelectedEntry)
{
    Open({"a", "b", "c"});
    ClickRow(1);
    Click(VALUESPP::UpButton);
    ExpectValues({"b", "a", "c"});
    EXPECT_EQ(List()->currentRow(), 0);
    EXPECT_FALSE(Enabled(VALUESPP::UpButton));
    // The selection travels with the moved value, so no row is clicked again. From b, a, c the
    // first press gives a, b, c and the second a, c, b.
    Click(VALUESPP::DownButton);
    Click(VALUESPP::DownButton);
    ExpectValues({"a", "c", "b"});
    EXPECT_EQ(List()->currentRow(), 2);
    EXPECT_FALSE(Enabled(VALUESPP::DownButton));
}

// Adding is a mode that outlasts a single value: Return or Enter takes the text, empties the entry
// and waits for the next one. The Add button, whose caption changes meanwhile, ends it.
TEST_F(ValuesPageTest, AddingGoesOnAfterEachValueUntilAddIsPressedWithAnEmptyEntry)
{
    Open(Strings{});
    Click(VALUESPP::AddButton);
    EXPECT_EQ(page.GetMode(), VALUESPP::Mode::Adding);
    EXPECT_EQ(AddCaption(), EngineStrings().Load(ids::ListEndAdd));
    EXPECT_TRUE(Shown(VALUESPP::AddingNote));
    EXPECT_TRUE(Enabled(VALUESPP::Entry));
    EXPECT_FALSE(Enabled(VALUESPP::InsertButton));

    Type("One");
    Key(Qt::Key_Return);
    Type("Two");
    Key(Qt::Key_Enter);
    ExpectValues({"One", "Two"});
    EXPECT_EQ(List()->currentRow(), 1);
    EXPECT_EQ(page.GetMode(), VALUESPP::Mode::Adding);
    EXPECT_EQ(EntryText(), "");
    EXPECT_TRUE(Enabled(VALUESPP::Entry));
    EXPECT_TRUE(Shown(VALUESPP::AddingNote));

    // With nothing typed the button just ends the mode; an empty string does not become a value.
    Click(VALUESPP::AddButton);
    ExpectValues({"One", "Two"});
    EXPECT_EQ(page.GetMode(), VALUESPP::Mode::Browsing);
    EXPECT_EQ(AddCaption(), EngineStrings().Load(ids::ListAdd));
    EXPECT_FALSE(Shown(VALUESPP::AddingNote));
    EXPECT_FALSE(Enabled(VALUESPP::Entry));
    EXPECT_EQ(EntryText(), "Two");
    EXPECT_TRUE(Enabled(VALUESPP::UpButton));
}

TEST_F(ValuesPageTest, AddWithTextTakesItAndEndsAdding)
{
    Open({"a"});
    Click(VALUESPP::AddButton);
    Type("b");
    Click(VALUESPP::AddButton);
    ExpectValues({"a", "b"});
    EXPECT_EQ(page.GetMode(), VALUESPP::Mode::Browsing);
    EXPECT_EQ(AddCaption(), EngineStrings().Load(ids::ListAdd));
}

// Inserting puts b at the selected position 1 and pushes c from 1 to 2, and the new value ends up
// selected. Unlike adding, it stops after one value.
TEST_F(ValuesPageTest, InsertPutsTheValueBeforeTheSelection)
{
    Open({"a", "c"});
    ClickRow(1);
    Click(VALUESPP::InsertButton);
    EXPECT_EQ(page.GetMode(), VALUESPP::Mode::Inserting);
    EXPECT_EQ(EntryText(), "");
    Type("b");
    Key(Qt::Key_Return);
    ExpectValues({"a", "b", "c"});
    EXPECT_EQ(List()->currentRow(), 1);
    EXPECT_EQ(page.GetMode(), VALUESPP::Mode::Browsing);
}

// By itself Qt only moves the focus on Tab, so taking the text and selecting the next row is the
// page's own handling of the key.
TEST_F(ValuesPageTest, TabWhileChangingCommitsAndSelectsTheNextEntryOrKeepsTheLast)
{
    struct Case {
        int row;
        Strings after;
        int selected;
        std::string shown;
    };
    // Changing row 0 moves the selection on to row 1, and the entry shows b. Row 2 has no next
    // row, so it stays selected and the entry shows the new z.
    const Case cases[] = {
        {0, {"z", "b", "c"}, 1, "b"},
        {2, {"a", "b", "z"}, 2, "z"},
    };
    for (const Case& c : cases) {
        LISTBOXVALUES list;
        for (const char* s : {"a", "b", "c"})
            list.Add(s);
        VALUESPP casePage;
        casePage.SetList(&list);
        casePage.SetDataType(&type);
        casePage.show();
        auto* box = qobject_cast<QListWidget*>(casePage.Control(VALUESPP::List));
        auto* entry = qobject_cast<QLineEdit*>(casePage.Control(VALUESPP::Entry));
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->visualItemRect(box->item(c.row)).center());
        QTest::mouseClick(qobject_cast<QAbstractButton*>(casePage.Control(VALUESPP::ChangeButton)), Qt::LeftButton);
        ASSERT_EQ(casePage.GetMode(), VALUESPP::Mode::Changing);
        EXPECT_EQ(entry->text().toStdString(), list.GetAt(int16_t(c.row)));
        entry->clear();
        QTest::keyClicks(entry, "z");
        QTest::keyClick(entry, Qt::Key_Tab);
        EXPECT_EQ(list.Strings(), c.after) << c.row;
        EXPECT_EQ(box->currentRow(), c.selected) << c.row;
        EXPECT_EQ(entry->text().toStdString(), c.shown) << c.row;
        EXPECT_EQ(casePage.GetMode(), VALUESPP::Mode::Browsing);
        EXPECT_FALSE(entry->isEnabled());
    }
}

// Tab differs from Return here: both take b, but Tab also ends adding, with the new row selected
// and shown.
TEST_F(ValuesPageTest, TabWhileAddingTakesTheValueAndEndsAdding)
{
    Open({"a"});
    Click(VALUESPP::AddButton);
    Type("b");
    Key(Qt::Key_Tab);
    ExpectValues({"a", "b"});
    EXPECT_EQ(page.GetMode(), VALUESPP::Mode::Browsing);
    EXPECT_EQ(EntryText(), "b");
    EXPECT_EQ(AddCaption(), EngineStrings().Load(ids::ListAdd));
}

// A refused text is neither stored nor thrown away: the mode and the entry stay as they were, so
// that it can be corrected.
TEST_F(ValuesPageTest, AValueTheTypeRejectsIsNotTakenAndSaysWhy)
{
    BindShortColumn();
    Open({"abc"});
    const std::string tooLong = EngineStrings().Load(ids::TextTooLong);
    ASSERT_FALSE(tooLong.empty());

    Click(VALUESPP::AddButton);
    Type("toolong");
    Key(Qt::Key_Return);
    ExpectValues({"abc"});
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, tooLong);
    EXPECT_EQ(page.GetMode(), VALUESPP::Mode::Adding);
    EXPECT_TRUE(Enabled(VALUESPP::Entry));
    EXPECT_EQ(EntryText(), "toolong");

    // Leaving the page tries the entry too, and stays.
    EXPECT_FALSE(page.KillActive());
    // Each refused attempt shows one message of its own, so the count goes 1, 2, 3 through this
    // test. The Escape that follows cancels the entry without adding to it.
    EXPECT_EQ(ui.shown.size(), 2u);
    ExpectValues({"abc"});

    // Changing: Tab with a rejected text keeps the entry open.
    Key(Qt::Key_Escape);
    Click(VALUESPP::ChangeButton);
    Entry()->clear();
    Type("wxyz");
    Key(Qt::Key_Tab);
    ExpectValues({"abc"});
    EXPECT_EQ(page.GetMode(), VALUESPP::Mode::Changing);
    EXPECT_EQ(ui.shown.size(), 3u);
}

// The selection keeps its position if a row is left there. Deleting row 2 of three leaves no row
// 2, so the new last row 1 is taken; deleting row 0 of two leaves b in position 0.
TEST_F(ValuesPageTest, DeleteSelectsTheSamePositionOrTheNewLast)
{
    Open({"a", "b", "c"});
    ClickRow(2);
    Click(VALUESPP::DeleteButton);
    ExpectValues({"a", "b"});
    EXPECT_EQ(List()->currentRow(), 1);
    EXPECT_EQ(EntryText(), "b");
    EXPECT_FALSE(Enabled(VALUESPP::DownButton));

    ClickRow(0);
    Click(VALUESPP::DeleteButton);
    ExpectValues({"b"});
    EXPECT_EQ(List()->currentRow(), 0);
    EXPECT_EQ(EntryText(), "b");

    Click(VALUESPP::DeleteButton);
    ExpectValues({});
    EXPECT_EQ(EntryText(), "");
    EXPECT_TRUE(Enabled(VALUESPP::AddButton));
    EXPECT_FALSE(Enabled(VALUESPP::DeleteButton));
}

TEST_F(ValuesPageTest, HidingWithInvalidValuesSaysSoOnceAndKeepsThem)
{
    BindShortColumn();
    // These go straight into the list and do not pass the entry's check, which is how a list can
    // hold values its type refuses. Two of the three are too long, yet one message is expected.
    Open({"abcd", "ok", "toolong"});
    page.hide();
    EXPECT_EQ(ui.Ids(), std::vector<unsigned>{ids::ListValuesInvalid});
    EXPECT_EQ(values.Strings(), (Strings{"abcd", "ok", "toolong"}));

    // Valid values say nothing.
    ui.shown.clear();
    // The higher index goes first; removing index 0 first would move toolong from 2 to 1. What
    // remains is the value ok.
    values.RemoveAt(2);
    values.RemoveAt(0);
    page.show();
    page.hide();
    EXPECT_TRUE(ui.shown.empty());
}

// Qt sends a child a hide event both when the child is hidden and when its window is, so the page
// has to tell the two apart. Its own hiding leads to the check and the message, the window's does
// not.
TEST_F(ValuesPageTest, OnlyThePagesOwnHidingChecksTheValues)
{
    BindShortColumn();
    values.Add("toolong");
    QWidget sheet;
    // The sheet is the parent and deletes this page. As a local it goes before the fixture's list
    // and type, so the page does not outlive them.
    auto* held = new VALUESPP(&sheet);
    (new QVBoxLayout(&sheet))->addWidget(held);
    held->SetList(&values);
    held->SetDataType(&type);
    sheet.show();
    sheet.hide();  // the sheet closing
    EXPECT_TRUE(ui.shown.empty());
    sheet.show();
    held->hide();  // the sheet turning to another page
    EXPECT_EQ(ui.Ids(), std::vector<unsigned>{ids::ListValuesInvalid});
}

TEST_F(ValuesPageTest, TheDefaultTextGoesToTheTypeWhenThePageIsLeft)
{
    std::string error;
    ASSERT_TRUE(type.SetDefaultText("Hello", error, 0));
    Open({"a"});
    EXPECT_EQ(cp1252::FromQString(DefaultEdit()->text()), "Hello");
    DefaultEdit()->setText("World");
    EXPECT_TRUE(page.KillActive());
    EXPECT_EQ(type.DefaultText(), "World");
    page.hide();
    page.show();
    EXPECT_EQ(cp1252::FromQString(DefaultEdit()->text()), "World");

    Click(VALUESPP::ClearDefault);
    EXPECT_EQ(DefaultEdit()->text(), QString());
    // The emptied edit counts as an empty default when the page is left; the type does not hold on
    // to World.
    EXPECT_TRUE(page.KillActive());
    EXPECT_EQ(type.DefaultText(), "");

    // A default the type rejects keeps the page.
    BindShortColumn();
    // The column is bound only now, since Hello and World are both longer than its three
    // characters and would have been refused.
    DefaultEdit()->setText("toolong");
    EXPECT_FALSE(page.KillActive());
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, EngineStrings().Load(ids::TextTooLong));
    EXPECT_EQ(type.DefaultText(), "");
}

// A number-like type that shows its default offset by the counter it is given.
class CountingType : public DATATYPE {
public:
    // Nothing but this id marks the type as a number, so the auto-increment box expected below has
    // to follow from it.
    uint8_t GetTypeId() const override { return typeid_::Number; }
    bool GetDefaultText(std::string& out, uint32_t counter) const override
    {
        out = std::to_string(1000 + counter);
        return true;
    }
    bool SetDefaultText(std::string_view text, std::string& error, uint32_t counter) override
    {
        (void)error;
        taken = text;
        takenCounter = counter;
        return true;
    }
    std::string taken;
    uint32_t takenCounter = 0;
};

TEST_F(ValuesPageTest, TheCounterGoesToTheDefaultTextBothWays)
{
    CountingType counting;
    VALUESPP numberPage;
    numberPage.SetDataType(&counting);
    numberPage.SetCounter(5);
    numberPage.show();
    auto* edit = qobject_cast<QLineEdit*>(numberPage.Control(VALUESPP::DefaultText));
    EXPECT_EQ(edit->text(), QString("1005"));
    EXPECT_TRUE(numberPage.Control(VALUESPP::AutoIncrement)->isVisibleTo(&numberPage));
    edit->setText("1010");
    EXPECT_TRUE(numberPage.KillActive());
    // The page hands over the text as it stands together with the counter. It does not take 5 off
    // itself; that is left to the type.
    EXPECT_EQ(counting.taken, "1010");
    EXPECT_EQ(counting.takenCounter, 5u);

    auto* autoIncrement = qobject_cast<QAbstractButton*>(numberPage.Control(VALUESPP::AutoIncrement));
    autoIncrement->setChecked(true);
    QTest::mouseClick(qobject_cast<QAbstractButton*>(numberPage.Control(VALUESPP::ClearDefault)), Qt::LeftButton);
    EXPECT_EQ(edit->text(), QString());
    EXPECT_FALSE(autoIncrement->isChecked());
    EXPECT_TRUE(numberPage.KillActive());
    EXPECT_EQ(counting.taken, "");
}

// Leaving the page settles an open entry: acceptable text in it is taken as if it had been
// entered, and an entry with no text is simply closed.
TEST_F(ValuesPageTest, LeavingThePageTakesAnOpenEntryOrEndsAnEmptyOne)
{
    Open({"a"});
    Click(VALUESPP::AddButton);
    Type("b");
    EXPECT_TRUE(page.KillActive());
    ExpectValues({"a", "b"});
    EXPECT_EQ(page.GetMode(), VALUESPP::Mode::Browsing);

    Click(VALUESPP::AddButton);
    EXPECT_TRUE(page.KillActive());
    ExpectValues({"a", "b"});
    EXPECT_EQ(page.GetMode(), VALUESPP::Mode::Browsing);
    EXPECT_EQ(AddCaption(), EngineStrings().Load(ids::ListAdd));
}

TEST_F(ValuesPageTest, OtherValuesAllowedIsTheInverseOfListOnly)
{
    Open({"a"}, 1);
    QAbstractButton* box = Button(VALUESPP::OtherValues);
    EXPECT_FALSE(box->isChecked());
    // The space bar toggles a check box like a click. The list's flag follows at once, without
    // waiting for KillActive as the default value does.
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(values.GetListOnly(), 0u);
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(values.GetListOnly(), 1u);
}

TEST_F(ValuesPageTest, EscapeCancelsAnEntryAndIsSwallowedWhileBrowsing)
{
    values.Add("a");
    // A dialog closes on an Escape that reaches it, and keys a child ignores go up to its parent.
    // A plain widget as the sheet would not show whether the page lets the key through.
    QDialog sheet;
    auto* held = new VALUESPP(&sheet);
    (new QVBoxLayout(&sheet))->addWidget(held);
    held->SetList(&values);
    held->SetDataType(&type);
    sheet.show();
    auto* list = held->Control(VALUESPP::List);
    auto* entry = qobject_cast<QLineEdit*>(held->Control(VALUESPP::Entry));

    // No entry is open, so there is nothing to cancel, but the key still must not reach the
    // dialog.
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_TRUE(sheet.isVisible());

    QTest::mouseClick(qobject_cast<QAbstractButton*>(held->Control(VALUESPP::AddButton)), Qt::LeftButton);
    QTest::keyClicks(entry, "b");
    QTest::keyClick(entry, Qt::Key_Escape);
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(held->GetMode(), VALUESPP::Mode::Browsing);
    EXPECT_EQ(values.Strings(), Strings{"a"});
    EXPECT_EQ(entry->text(), QString("a"));
}

TEST_F(ValuesPageTest, DisablingTheListEndsTheEntryAndEnablingSetsTheButtonsBySelection)
{
    Open({"a", "b"});
    Click(VALUESPP::AddButton);
    Type("c");
    // Disabling in the middle of an entry drops the typed c instead of taking it, and puts the Add
    // caption back.
    page.EnableList(false);
    EXPECT_EQ(page.GetMode(), VALUESPP::Mode::Browsing);
    ExpectValues({"a", "b"});
    for (int id : {VALUESPP::List, VALUESPP::Entry, VALUESPP::AddButton, VALUESPP::InsertButton,
                   VALUESPP::ChangeButton, VALUESPP::DeleteButton, VALUESPP::UpButton, VALUESPP::DownButton,
                   VALUESPP::OtherValues})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_EQ(AddCaption(), EngineStrings().Load(ids::ListAdd));

    page.EnableList(true);
    EXPECT_EQ(List()->currentRow(), 0);
    EXPECT_FALSE(Enabled(VALUESPP::UpButton));
    EXPECT_TRUE(Enabled(VALUESPP::DownButton));
    EXPECT_FALSE(Enabled(VALUESPP::Entry));
    // Disabled, the page is left without taking anything.
    page.EnableList(false);
    EXPECT_TRUE(page.KillActive());
    ExpectValues({"a", "b"});
}

// QLineEdit cuts text that is set as well as typed at its maximum length. The limit must therefore
// bind typing only, or Change followed by Tab would write a shortened value back to the list.
TEST_F(ValuesPageTest, TypingStopsAtTheLimitButALongerStoredValueIsKeptWhole)
{
    const std::string stored(150, 'x');
    Open({stored});
    Click(VALUESPP::ChangeButton);
    EXPECT_EQ(EntryText(), stored);
    Key(Qt::Key_Tab);
    ExpectValues({stored});

    Click(VALUESPP::AddButton);
    // 120 keys go in and kEntryLimit characters come out, so this line proves something only while
    // the limit is below 120.
    Type(std::string(120, 'y').c_str());
    EXPECT_EQ(EntryText(), std::string(VALUESPP::kEntryLimit, 'y'));
    Key(Qt::Key_Return);
    ExpectValues({stored, std::string(VALUESPP::kEntryLimit, 'y')});
}

TEST_F(ValuesPageTest, AFullListKeepsTheEntryOpen)
{
    for (int i = 0; i < LISTBOXVALUES::kMaxStrings; ++i)
        values.Add("v");
    page.SetList(&values);
    page.SetDataType(&type);
    page.show();
    Click(VALUESPP::AddButton);
    Type("w");
    Key(Qt::Key_Return);
    // The list takes no more, so w stays in the entry and adding goes on. KillActive refuses as
    // well, since w has nowhere to go.
    EXPECT_EQ(values.GetCount(), LISTBOXVALUES::kMaxStrings);
    EXPECT_EQ(List()->count(), LISTBOXVALUES::kMaxStrings);
    EXPECT_EQ(page.GetMode(), VALUESPP::Mode::Adding);
    EXPECT_TRUE(Enabled(VALUESPP::Entry));
    EXPECT_EQ(EntryText(), "w");
    EXPECT_FALSE(page.KillActive());
}

TEST_F(ValuesPageTest, DefaultControlsFollowTheDataType)
{
    struct Case {
        std::unique_ptr<DATATYPE> type;
        bool radios, text, autoIncrement;
    };
    // A check box type has the two radio buttons in place of the text and its clear button, the
    // number type alone adds auto-increment, and the others have just the text.
    Case cases[] = {
        {std::make_unique<TEXTDATATYPE>(), false, true, false},
        {std::make_unique<MEMODATATYPE>(), false, true, false},
        {std::make_unique<NUMBERDATATYPE>(), false, true, true},
        {std::make_unique<CHECK_DATATYPE>(), true, false, false},
        {std::make_unique<IMAGEDATATYPE>(), false, true, false},
    };
    for (Case& c : cases) {
        VALUESPP casePage;
        // The page gets a plain pointer. The case keeps ownership and outlives the page made in
        // this pass.
        casePage.SetDataType(c.type.get());
        casePage.show();
        const int id = c.type->GetTypeId();
        EXPECT_EQ(casePage.Control(VALUESPP::DefaultChecked)->isVisibleTo(&casePage), c.radios) << id;
        EXPECT_EQ(casePage.Control(VALUESPP::DefaultUnchecked)->isVisibleTo(&casePage), c.radios) << id;
        EXPECT_EQ(casePage.Control(VALUESPP::DefaultText)->isVisibleTo(&casePage), c.text) << id;
        EXPECT_EQ(casePage.Control(VALUESPP::ClearDefault)->isVisibleTo(&casePage), c.text) << id;
        EXPECT_EQ(casePage.Control(VALUESPP::AutoIncrement)->isVisibleTo(&casePage), c.autoIncrement) << id;
        // A type with no default text of its own is not given one, and the page can be left.
        EXPECT_TRUE(casePage.KillActive()) << id;
    }
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(ValuesPageTest, CheckBoxDefaultIsTheCheckedRadio)
{
    // Both starting states are tried and the click goes to the other radio, so each pass is a real
    // change: from unchecked the type still says false after the click and true after KillActive.
    for (const bool initially : {false, true}) {
        CHECK_DATATYPE check;
        check.SetDefaultChecked(initially);
        VALUESPP casePage;
        casePage.SetDataType(&check);
        casePage.show();
        auto* checked = qobject_cast<QRadioButton*>(casePage.Control(VALUESPP::DefaultChecked));
        auto* unchecked = qobject_cast<QRadioButton*>(casePage.Control(VALUESPP::DefaultUnchecked));
        ASSERT_TRUE(checked && unchecked);
        EXPECT_TRUE(checked->isEnabled());
        EXPECT_TRUE(unchecked->isEnabled());
        EXPECT_EQ(checked->isChecked(), initially);
        EXPECT_EQ(unchecked->isChecked(), !initially);
        // The type takes the radios' state only when the page is left.
        QTest::mouseClick(initially ? unchecked : checked, Qt::LeftButton);
        EXPECT_EQ(check.GetDefaultChecked(), initially);
        EXPECT_TRUE(casePage.KillActive());
        EXPECT_EQ(check.GetDefaultChecked(), !initially);
        // The clear button is not the check box's.
        EXPECT_FALSE(casePage.Control(VALUESPP::ClearDefault)->isVisibleTo(&casePage));
    }
    EXPECT_TRUE(ui.shown.empty());
}

// The page as a user sees it, written to the test output folder; no two controls overlap and
// each lies inside the page.
TEST_F(ValuesPageTest, LayoutKeepsEveryControlApartAndInside)
{
    Open({"Small", "Medium", "Large", "Extra large"});
    page.resize(page.sizeHint());
    // Adding with row 1 selected is a state in which the note shows as well, so all twelve
    // controls below are visible at once and every pair can be compared.
    ClickRow(1);
    Click(VALUESPP::AddButton);
    Type("Huge");
    QCoreApplication::processEvents();  // the layout catches up with what was shown and hidden
    const QImage shot = page.grab().toImage();
    const char* output = std::getenv("PELMO_TEST_OUTPUT_DIR");
    EXPECT_TRUE(shot.save(QString::fromStdString(std::string(output ? output : ".") + "/valuespp.png")));

    std::vector<std::pair<int, QRect>> placed;
    for (const int id : {VALUESPP::List, VALUESPP::Entry, VALUESPP::AddButton, VALUESPP::InsertButton,
                         VALUESPP::ChangeButton, VALUESPP::DeleteButton, VALUESPP::UpButton, VALUESPP::DownButton,
                         VALUESPP::OtherValues, VALUESPP::AddingNote, VALUESPP::DefaultText, VALUESPP::ClearDefault}) {
        QWidget* control = page.Control(id);
        ASSERT_TRUE(control->isVisibleTo(&page)) << id;
        // A control's own geometry is relative to its parent, which need not be the page, so the
        // corner is mapped to page coordinates first.
        const QRect r(control->mapTo(&page, QPoint(0, 0)), control->size());
        EXPECT_TRUE(page.rect().contains(r)) << id;
        EXPECT_GT(r.width(), 0) << id;
        for (const auto& [other, rect] : placed)
            EXPECT_FALSE(r.intersects(rect)) << id << " overlaps " << other;
        placed.emplace_back(id, r);
    }
}

}  // namespace
