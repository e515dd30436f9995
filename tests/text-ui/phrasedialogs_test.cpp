/*
 * Drives the phrase manager, its editor and the phrase picker through their modal loops, then
 * checks the rows shown, the saved file and the process-wide list. A test queues its steps on the
 * script first and then calls ManagePhrases or PickPhrase, which does not return until a step has
 * ended the dialog. A step gets the dialog it acts on, and one that closes the inner editor uses
 * Later to go on in the manager. The fixture points the data folder at a temporary one and records
 * messages, so that a test can compare their ids in order.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QApplication>
#include <functional>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "document/core/enginestrings.h"
#include "platform/storage/compoundstorage.h"
#include "support/pagescript.h"
#include "support/recordbytes.h"
#include "support/recordingui.h"
#include "support/scopedenv.h"
#include "support/tempdir.h"
#include "text/phrase.h"
#include "text/phrasedialogs.h"
#include "text/phrasefile.h"
#include "text/ui/phraseeditdlg.h"
#include "text/ui/phrasemanagerdlg.h"
#include "text/ui/phrasepickdlg.h"
#include "text/ui/qtphrasedialogs.h"

namespace {

// Gives the rows in display order. A dialog without the list control gives no rows either, just as
// an empty list does.
std::vector<std::string> ListRows(TEMPLATEDIALOG* dialog)
{
    std::vector<std::string> rows;
    auto* list = dialog->ItemAs<QListWidget>(PHRASEMANAGERDLG::List);
    for (int i = 0; list && i < list->count(); ++i)
        rows.push_back(list->item(i)->text().toStdString());
    return rows;
}

// A missing control counts as disabled, so a false result does not show that the control exists.
bool Enabled(TEMPLATEDIALOG* dialog, int id)
{
    return dialog->Item(id) && dialog->Item(id)->isEnabled();
}

// Fills the editor and presses OK.
void FillEditor(TEMPLATEDIALOG* editor, const QString& name, const QString& text, const QString& key, bool ctrl)
{
    // Name and text are emptied first so that nothing of an earlier attempt is left in front of
    // the typing. The key box is not emptied and Shift is not touched.
    editor->ItemAs<QLineEdit>(PHRASEEDITDLG::Name)->clear();
    PAGESCRIPT::Type(editor, PHRASEEDITDLG::Name, name);
    editor->ItemAs<QLineEdit>(PHRASEEDITDLG::Text)->clear();
    PAGESCRIPT::Type(editor, PHRASEEDITDLG::Text, text);
    PAGESCRIPT::Type(editor, PHRASEEDITDLG::Key, key);
    editor->SetCheck(PHRASEEDITDLG::Ctrl, ctrl);
    PAGESCRIPT::Click(editor, ui::IDOK);
}

class PhraseDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list is process-wide, so one left by an earlier test would otherwise show up in this
        // one.
        SetGlobalPhraseList(nullptr);
        Installed<PHRASEDIALOGS>::Set(&dialogs);
    }
    void TearDown() override
    {
        // The fixture's own object is installed, so it has to be taken out before the fixture is
        // destroyed.
        Installed<PHRASEDIALOGS>::Set(nullptr);
        SetGlobalPhraseList(nullptr);
    }
    TempDir dir;
    // Declared after dir, whose path it needs, and therefore undone before the folder object is
    // destroyed.
    ScopedEnv dataDir{"PELMO_DATA_DIR", dir.Path()};
    RecordingUi ui;
    QTPHRASEDIALOGS dialogs;
    PAGESCRIPT script;
};

// Runs later in the dialog that is running then: after an inner dialog has ended, its owner's
// loop takes over again.
void Later(std::function<void()> step)
{
    // The steps capture a test's locals by reference, so they must run before ManagePhrases
    // returns. They do, because the manager stays open until such a step closes it.
    QTimer::singleShot(0, std::move(step));
}

// With the default key the phrase has no hotkey, and the picker shows an empty second column for
// it.
std::unique_ptr<PHRASE> Phrase(const std::string& name, const std::string& text, uint8_t key = kNoHotkey,
                               bool ctrl = false, bool shift = false)
{
    auto p = std::make_unique<PHRASE>();
    p->name = name;
    p->text = text;
    p->key = key;
    p->ctrl = ctrl;
    p->shift = shift;
    return p;
}

TEST_F(PhraseDialogsTest, NewPhrasesAreSavedAndBecomeTheProcessWideList)
{
    TEMPLATEDIALOG* manager = nullptr;
    script.Then([&](TEMPLATEDIALOG* d) {
        // Kept for the later step, which is handed the editor and not the manager.
        manager = d;
        EXPECT_TRUE(ListRows(d).empty());
        EXPECT_TRUE(Enabled(d, PHRASEMANAGERDLG::New));
        EXPECT_FALSE(Enabled(d, PHRASEMANAGERDLG::Edit));
        PAGESCRIPT::Click(d, PHRASEMANAGERDLG::New);
    });
    script.Then([&](TEMPLATEDIALOG* editor) {
        EXPECT_STREQ(editor->metaObject()->className(), "PHRASEEDITDLG");
        PAGESCRIPT::Type(editor, PHRASEEDITDLG::Name, "tHANKS");
        PAGESCRIPT::Type(editor, PHRASEEDITDLG::Text, "Thank you");
        // The hotkey box gives its character in upper case.
        PAGESCRIPT::Type(editor, PHRASEEDITDLG::Key, "k");
        EXPECT_EQ(editor->GetItemText(PHRASEEDITDLG::Key), "K");
        editor->SetCheck(PHRASEEDITDLG::Ctrl, true);
        editor->SetCheck(PHRASEEDITDLG::Shift, true);
        PAGESCRIPT::Click(editor, ui::IDOK);
        // The manager takes the new phrase only once the editor's loop has ended, so its rows
        // cannot be checked straight after the click.
        Later([&] {
            // The name typed as "tHANKS" is listed as "Thanks": first letter upper case, the rest
            // lower.
            EXPECT_EQ(ListRows(manager), (std::vector<std::string>{"Thanks"}));
            EXPECT_TRUE(Enabled(manager, PHRASEMANAGERDLG::Edit));
            // Closing the window saves as OK does.
            manager->close();
        });
    });
    // Blocks until the manager closes; the steps queued above run inside this call.
    EXPECT_TRUE(ManagePhrases());
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(script.unscripted);
    ASSERT_NE(GlobalPhraseList(), nullptr);
    EXPECT_EQ(GlobalPhraseList()->ListLines(true), (std::vector<std::string>{"Thanks\tCtrl+Shift+K"}));

    // Reads the list back from the file, since the process-wide list alone would not show that it
    // was saved. Opening also needs the manager to have let go of the file.
    PHRASEFILE file;
    ASSERT_TRUE(file.Open());
    EXPECT_EQ(file.List()->ListLines(true), (std::vector<std::string>{"Thanks\tCtrl+Shift+K"}));
}

TEST_F(PhraseDialogsTest, RefusedInputKeepsTheEditorOpen)
{
    TEMPLATEDIALOG* manager = nullptr;
    script.Then([&](TEMPLATEDIALOG* d) {
        manager = d;
        PAGESCRIPT::Click(d, PHRASEMANAGERDLG::New);
    });
    script.Then([&](TEMPLATEDIALOG* editor) {
        // OK on the empty form gives the message about the name. The second try has a name and a
        // text, but its key "H" comes without Ctrl, which gives the message about the modifier.
        // The ids are compared in that order.
        PAGESCRIPT::Click(editor, ui::IDOK);
        EXPECT_TRUE(editor->IsRunning());
        FillEditor(editor, "Hello", "Hello there", "H", false);
        EXPECT_TRUE(editor->IsRunning());
        EXPECT_EQ(ui.Ids(), (std::vector<unsigned>{ids::PhraseNameEmpty, ids::PhraseHotkeyModifier}));
        editor->Cancel();
        Later([&] { manager->Cancel(); });
    });
    EXPECT_TRUE(ManagePhrases());
    // Cancel saves too: the empty list.
    EXPECT_EQ(GlobalPhraseList()->Count(), 0u);
    // Opened below PHRASEFILE, so that the stream's bytes are compared and not what the class
    // makes of them.
    auto storage = stg::Storage::Open(PHRASEFILE::DefaultPath(), stg::STGM_READ);
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(StreamBytes(*storage, PHRASEFILE::kStreamName), std::string("\x0A\xFF"));
}

TEST_F(PhraseDialogsTest, EditCopyAndDeleteTheOnlyPhrase)
{
    {
        // The block closes the file before ManagePhrases opens it; a file still held would be
        // refused.
        PHRASEFILE file;
        ASSERT_TRUE(file.Open());
        file.List()->Add(Phrase("Regards", "Kind regards", 'R', true));
        ASSERT_TRUE(file.Save());
    }
    TEMPLATEDIALOG* manager = nullptr;
    script.Then([&](TEMPLATEDIALOG* d) {
        manager = d;
        EXPECT_EQ(ListRows(d), (std::vector<std::string>{"Regards"}));
        PAGESCRIPT::Click(d, PHRASEMANAGERDLG::Edit);
    });
    script.Then([&](TEMPLATEDIALOG* editor) {
        // The phrase as it is, hotkey and all.
        EXPECT_EQ(editor->GetItemText(PHRASEEDITDLG::Name), "Regards");
        EXPECT_EQ(editor->GetItemText(PHRASEEDITDLG::Key), "R");
        EXPECT_TRUE(editor->IsChecked(PHRASEEDITDLG::Ctrl));
        // A case-only rename is no duplicate of itself.
        editor->SetItemText(PHRASEEDITDLG::Name, "REGARDS");
        PAGESCRIPT::Click(editor, ui::IDOK);
        Later([&] {
            // "REGARDS" is put back to "Regards" by the same casing of names, so the row looks
            // unchanged.
            EXPECT_EQ(ListRows(manager), (std::vector<std::string>{"Regards"}));
            PAGESCRIPT::Click(manager, PHRASEMANAGERDLG::Copy);
        });
    });
    script.Then([&](TEMPLATEDIALOG* editor) {
        // Copy brings over the text alone. Name and key start empty, so the step has to give a
        // name before OK.
        EXPECT_EQ(editor->GetItemText(PHRASEEDITDLG::Name), "");
        EXPECT_EQ(editor->GetItemText(PHRASEEDITDLG::Text), "Kind regards");
        EXPECT_EQ(editor->GetItemText(PHRASEEDITDLG::Key), "");
        editor->SetItemText(PHRASEEDITDLG::Name, "Copy");
        PAGESCRIPT::Click(editor, ui::IDOK);
        Later([&] {
            EXPECT_EQ(ListRows(manager), (std::vector<std::string>{"Regards", "Copy"}));
            // The new row was added last and is selected, so the first click removes it and the
            // second removes the row that is left. Either click asks first, which accounts for the
            // two ids compared at the end.
            PAGESCRIPT::Click(manager, PHRASEMANAGERDLG::Delete);  // Copy, selected
            PAGESCRIPT::Click(manager, PHRASEMANAGERDLG::Delete);  // then Regards
            EXPECT_TRUE(ListRows(manager).empty());
            // These three need a selected row, while New works on an empty list.
            for (int id : {PHRASEMANAGERDLG::Delete, PHRASEMANAGERDLG::Copy, PHRASEMANAGERDLG::Edit})
                EXPECT_FALSE(Enabled(manager, id)) << id;
            EXPECT_TRUE(Enabled(manager, PHRASEMANAGERDLG::New));
            manager->Cancel();
        });
    });
    EXPECT_TRUE(ManagePhrases());
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(ui.Ids(), (std::vector<unsigned>{ids::PhraseAskDelete, ids::PhraseAskDelete}));
    EXPECT_EQ(GlobalPhraseList()->Count(), 0u);
    PHRASEFILE file;
    ASSERT_TRUE(file.Open());
    EXPECT_EQ(file.List()->Count(), 0u);
}

TEST_F(PhraseDialogsTest, ASecondManagerOnAHeldFileIsRefused)
{
    // Stays open for the whole test and so holds the file.
    PHRASEFILE holder;
    ASSERT_TRUE(holder.Open());
    EXPECT_FALSE(ManagePhrases());
    // The refusal comes before a dialog is shown, so the script has seen none.
    EXPECT_TRUE(script.shown.empty());
    EXPECT_EQ(ui.Ids(), (std::vector<unsigned>{ids::PhraseFileUnavailable}));
}

TEST_F(PhraseDialogsTest, ThePickerShowsTwoColumnsAndGivesTheName)
{
    auto list = std::make_unique<PHRASELIST>();
    list->Add(Phrase("Thanks", "Thank you", 'K', true, true));
    list->Add(Phrase("Plain", "no hotkey"));
    // The list takes over the phrases; the local pointer is empty from here on.
    SetGlobalPhraseList(std::move(list));

    script.Then([](TEMPLATEDIALOG* picker) {
        auto* tree = picker->ItemAs<QTreeWidget>(PHRASEPICKDLG::List);
        ASSERT_NE(tree, nullptr);
        ASSERT_EQ(tree->topLevelItemCount(), 2);
        EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Thanks"));
        EXPECT_EQ(tree->topLevelItem(0)->text(1), QStringLiteral("Ctrl+Shift+K"));
        EXPECT_EQ(tree->topLevelItem(1)->text(1), QString());
        // The first row starts selected, so OK alone would give "Thanks". The step moves to the
        // second row to show that the selection decides.
        EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
        tree->setCurrentItem(tree->topLevelItem(1));
        PAGESCRIPT::Click(picker, ui::IDOK);
    });
    EXPECT_EQ(PickPhrase(), "Plain");

    script.Then([](TEMPLATEDIALOG* picker) { picker->Cancel(); });
    // Cancel gives the same empty name as OK with nothing selected; a caller cannot tell the two
    // apart.
    EXPECT_EQ(PickPhrase(), "");

    // With no list the picker is empty and gives nothing.
    SetGlobalPhraseList(nullptr);
    script.Then([](TEMPLATEDIALOG* picker) {
        EXPECT_EQ(picker->ItemAs<QTreeWidget>(PHRASEPICKDLG::List)->topLevelItemCount(), 0);
        PAGESCRIPT::Click(picker, ui::IDOK);
    });
    EXPECT_EQ(PickPhrase(), "");
}

}  // namespace
