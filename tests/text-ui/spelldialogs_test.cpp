/*
 * Tests the spell check and word lookup dialogs and the view commands that start them, using
 * lexicon files in temporary folders. A SpellForm supplies text fields, and a
 * FILLVIEWSPELLDOCIFACE walks them and hands their words to the check. The dictionaries are opened
 * first, then the document is set, then the dialog runs. The check moves on by queued commands, so
 * the helpers pump events until it waits at a word or has ended before a test looks at its
 * controls. The commands are tested through installed factories that make dialogs which press
 * their own buttons or just log the calls.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <fcntl.h>
#include <functional>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "document/core/enginestrings.h"
#include "platform/strings/stringtable.h"
#include "fields/datatype.h"
#include "support/editform.h"
#include "support/tempdir.h"
#include "text/cspelldociface.h"
#include "text/ui/qtspelldialogs.h"
#include "text/ui/spellcheckdlg.h"
#include "text/ui/wordlookupdlg.h"
#include "views/fillviewspell.h"
#include "views/fillviewspelldociface.h"

namespace {

// A file that is missing reads as an empty string, so comparing with "" does not show that it
// exists.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The control as the template made it, found by its object name.
template <class T>
T* Control(TEMPLATEDIALOG& dialog, int id) {
    T* control = dialog.findChild<T*>(TEMPLATEDIALOG::ControlName(id));
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(control) << id;
    return control;
}

// Runs the queued commands until the check waits at a word or has ended.
void Settle(SPELLCHECKDLG& dialog) {
    // The limit lets a check that neither stops nor ends come back here, so that the test's own
    // expectations fail and the loop does not go on for ever.
    for (int i = 0; i < 5000; ++i) {
        QCoreApplication::processEvents();
        if (dialog.Closed()) return;
        // An enabled Change button is the sign that the check is waiting at a word.
        if (Control<QPushButton>(dialog, SPELLCHECKDLG::kChange)->isEnabled()) return;
    }
}

// Runs the dialog modally; the step acts on it once the check waits at a word or has ended. A
// check still waiting after the step is closed, so that a failing step cannot hang the test.
void RunCheck(SPELLCHECKDLG& dialog, const std::function<void()>& step) {
    // Set before Run, which blocks. A failing ASSERT inside the step leaves only the step, so the
    // Cancel after it is still reached.
    TEMPLATEDIALOG::SetShownHook([&](TEMPLATEDIALOG*) {
        Settle(dialog);
        step();
        if (!dialog.Closed()) dialog.Cancel();
    });
    EXPECT_EQ(dialog.Run(), ui::IDOK);
    // The hook is shared by the template dialogs and refers to this call's arguments, so it must
    // not stay set.
    TEMPLATEDIALOG::SetShownHook(nullptr);
    EXPECT_TRUE(dialog.Closed());
    EXPECT_FALSE(dialog.isVisible());
}

// A form of text fields with the given values, all in the field order.
struct SpellForm {
    // Fields get ids from 1 and the names Field1, Field2 and so on. They are 400 high and start
    // 600 apart: the first runs from 300 to 700, the second from 900 to 1300.
    explicit SpellForm(std::initializer_list<const char*> values) {
        int16_t id = 1;
        int32_t top = 300;
        for (const char* value : values) {
            FFIELD* field = form.AddField(id, "Field" + std::to_string(id), typeid_::Text, RECT{300, top, 4300, top + 400});
            field->GetDataType()->SetValueText(value);
            // The check follows the form's field order, so the values are visited in the order
            // given.
            form.doc.GetFieldOrder().Add(field);
            fields.push_back(field);
            ++id;
            top += 600;
        }
    }
    EditForm form;
    // The form owns the fields; this vector only points at them, in the order of the values.
    std::vector<FFIELD*> fields;
};

class SpellCheck : public ::testing::Test {
protected:
    // Gives null when the dictionaries do not open, so a test asserts the result first. The dialog
    // keeps using the fixture's document, which outlives a dialog held in the test's body.
    std::unique_ptr<SPELLCHECKDLG> Start(SpellForm& spell, bool allFields = true) {
        auto dialog = std::make_unique<SPELLCHECKDLG>(nullptr, dir.Path());
        if (!dialog->OpenDictionaries()) return nullptr;
        // A form without fields has no starting field, and null is passed in its place.
        document.Init(&spell.form.view, spell.fields.empty() ? nullptr : spell.fields.front(), allFields);
        dialog->SetDocument(&document);
        return dialog;
    }
    // Empty when no completion message was shown, which tells a cancelled check from a finished
    // one.
    std::string Finished(const SpellForm& spell) {
        for (const auto& shown : spell.form.ui.shown)
            if (shown.stringId == ids::SpellDoneBefore) return shown.text;
        return {};
    }

    TempDir dir;
    FILLVIEWSPELLDOCIFACE document;
};

TEST_F(SpellCheck, StopsAtAWrongWordAndChangeWritesTheSuggestion) {
    SpellForm spell{"The quick brwon fox", "jumps"};
    auto dialog = Start(spell);
    ASSERT_TRUE(dialog);
    // Stays false if an ASSERT ends the step early, so the expectation after the run fails as
    // well.
    bool changed = false;
    RunCheck(*dialog, [&] {
        EXPECT_EQ(Control<QLineEdit>(*dialog, SPELLCHECKDLG::kWord)->text(), "brwon");
        auto* list = Control<QListWidget>(*dialog, SPELLCHECKDLG::kSuggestions);
        ASSERT_GT(list->count(), 0);
        EXPECT_EQ(list->currentItem()->text(), "brown");
        // "The" and "quick" have been counted; "brwon" has not.
        EXPECT_EQ(Control<QLabel>(*dialog, SPELLCHECKDLG::kCount)->text(), "2");
        Control<QPushButton>(*dialog, SPELLCHECKDLG::kChange)->click();
        Settle(*dialog);
        changed = dialog->Closed();
    });
    EXPECT_TRUE(changed);
    EXPECT_EQ(EditForm::Value(*spell.fields[0]), "The quick brown fox");
    // Four words in the first field, with the changed one counted, and one in the second make 5.
    EXPECT_EQ(Finished(spell), "The spell check is complete. Words found correct: 5.");
    EXPECT_EQ(dialog->Counter(), 5u);
}

TEST_F(SpellCheck, AddAndIgnoreAllLetTheWordPass) {
    struct Case {
        int button;
        const char* userList;
    } cases[] = {{SPELLCHECKDLG::kAdd, "Quillonx\n"}, {SPELLCHECKDLG::kIgnoreAll, ""}};
    for (const Case& c : cases) {
        // A folder for each case: otherwise the word added in the first would already be known in
        // the second.
        TempDir local;
        SpellForm spell{"Quillonx wrote"};
        SPELLCHECKDLG dialog(nullptr, local.Path());
        ASSERT_TRUE(dialog.OpenDictionaries());
        FILLVIEWSPELLDOCIFACE doc;
        doc.Init(&spell.form.view, spell.fields[0], false);
        dialog.SetDocument(&doc);
        bool passed = false;
        RunCheck(dialog, [&] {
            ASSERT_EQ(Control<QLineEdit>(dialog, SPELLCHECKDLG::kWord)->text(), "Quillonx");
            Control<QPushButton>(dialog, c.button)->click();
            Settle(dialog);
            passed = dialog.Closed();
        });
        EXPECT_TRUE(passed) << c.button;
        // The passed word counts as correct, so "Quillonx" and "wrote" make 2.
        EXPECT_EQ(dialog.Counter(), 2u) << c.button;
        // Add writes the word to the user's list, while Ignore All leaves that list empty.
        EXPECT_EQ(ReadFile(local.File("fusrdict.lex")), c.userList);
        EXPECT_EQ(ReadFile(local.File("figndict.lex")), "");
        EXPECT_EQ(EditForm::Value(*spell.fields[0]), "Quillonx wrote");
    }
}

TEST_F(SpellCheck, ATypedReplacementOfTwoWordsChecksOnlyTheFirst) {
    SpellForm spell{"alot"};
    auto dialog = Start(spell);
    ASSERT_TRUE(dialog);
    RunCheck(*dialog, [&] {
        auto* edit = Control<QLineEdit>(*dialog, SPELLCHECKDLG::kWord);
        // With no suggestion selected, Change has only the typed text to go by.
        Control<QListWidget>(*dialog, SPELLCHECKDLG::kSuggestions)->clearSelection();
        edit->setText("a lot");
        Control<QPushButton>(*dialog, SPELLCHECKDLG::kChange)->click();
        Settle(*dialog);
    });
    EXPECT_EQ(EditForm::Value(*spell.fields[0]), "a lot");
    // The count rises by one for the replacement as a whole; "lot" is not checked as a word of its
    // own.
    EXPECT_EQ(dialog->Counter(), 1u);
}

TEST_F(SpellCheck, AFormWithoutFieldsFinishesWithNought) {
    SpellForm spell{};
    auto dialog = Start(spell);
    ASSERT_TRUE(dialog);
    // Starts true, so the test also fails if the step never runs.
    bool waited = true;
    RunCheck(*dialog, [&] { waited = !dialog->Closed(); });
    EXPECT_FALSE(waited);
    EXPECT_EQ(Finished(spell), "The spell check is complete. Words found correct: 0.");
}

TEST_F(SpellCheck, ClosingWithACommandQueuedChecksNoMoreWords) {
    SpellForm spell{"one two three"};
    SPELLCHECKDLG dialog(nullptr, dir.Path());
    ASSERT_TRUE(dialog.OpenDictionaries());
    document.Init(&spell.form.view, spell.fields[0], false);
    dialog.SetDocument(&document);
    // Opening the dialog queues the first command, and Cancel comes before an event has been
    // processed. The rounds that follow give the queued command its chance to run; had it checked
    // the words, the counter would not be 0.
    dialog.CreateModeless();
    dialog.Cancel();
    for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.Closed());
    EXPECT_EQ(dialog.Counter(), 0u);
    EXPECT_TRUE(Finished(spell).empty());
}

// The marker is tried against another process first, then against a second dialog in this one, and
// last in a folder that does not exist.
TEST_F(SpellCheck, TheMarkerAllowsOneCheckAtATime) {
    const std::string marker = dir.File("fsplmrkr.lex");
    // Through ready the child reports that it has the lock; through release the parent lets it go.
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child must close its own copy of the write end. While that was open, its read below
        // would not see the end of the pipe when the parent closes its copy.
        close(release[1]);
        close(ready[0]);
        const int fd = open(marker.c_str(), O_RDWR | O_CREAT, 0644);
        // A failure to open or lock is sent as 0, so the parent stops at its check and does not
        // test against a lock that is not there.
        const char ok = (fd >= 0 && flock(fd, LOCK_EX) == 0) ? 1 : 0;
        (void)!write(ready[1], &ok, 1);
        // Waits here with the lock held until the parent closes release.
        char c;
        (void)!read(release[0], &c, 1);
        // Leaves without running the exit handlers and flushing the output buffers copied from the
        // parent.
        _exit(0);
    }
    char ok = 0;
    // Waits for the child's report; without it the dialog could try the marker before the child
    // has locked it.
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 1);
    {
        // Kept in its own block so that its message is not mixed with those recorded further down.
        RecordingUi ui;
        SPELLCHECKDLG dialog(nullptr, dir.Path());
        EXPECT_FALSE(dialog.OpenDictionaries());
        EXPECT_EQ(ui.Ids(), std::vector<unsigned>{ids::SpellCheckBusy});
    }
    // Closing the write end is the signal. Once waitpid returns, the child's descriptor is closed
    // and its lock is gone.
    close(release[1]);
    int status = 0;
    waitpid(child, &status, 0);
    for (int fd : {ready[0], ready[1], release[0]}) close(fd);

    RecordingUi ui;
    {
        // The second dialog is refused while the first holds the marker, even in the same process.
        // The end of the block destroys both and frees it.
        SPELLCHECKDLG first(nullptr, dir.Path());
        ASSERT_TRUE(first.OpenDictionaries());
        EXPECT_TRUE(SPELLCHECKDLG::HoldsMarker());
        SPELLCHECKDLG second(nullptr, dir.Path());
        EXPECT_FALSE(second.OpenDictionaries());
    }
    EXPECT_FALSE(SPELLCHECKDLG::HoldsMarker());
    // Here the marker cannot be made at all, which gives a different message from one that is held
    // by another check.
    SPELLCHECKDLG nowhere(nullptr, dir.File("no/such/folder"));
    EXPECT_FALSE(nowhere.OpenDictionaries());
    EXPECT_EQ(ui.Ids(), (std::vector<unsigned>{ids::SpellCheckBusy, ids::SpellMarkerFailed}));
}

TEST_F(SpellCheck, AUserListThatDoesNotOpenIsKept) {
    // Written as raw bytes: E9 followed by a line feed is not valid UTF-8.
    std::ofstream(dir.File("fusrdict.lex"), std::ios::binary) << "caf\xE9\n";
    RecordingUi ui;
    SPELLCHECKDLG dialog(nullptr, dir.Path());
    EXPECT_FALSE(dialog.OpenDictionaries());
    EXPECT_EQ(ui.Ids(), std::vector<unsigned>{ids::SpellLexiconDamaged});
    // The bytes are still there, so a refused list is not replaced by an empty one.
    EXPECT_EQ(ReadFile(dir.File("fusrdict.lex")), "caf\xE9\n");
    // The dialog still exists here: a failed opening gives the marker back at once and does not
    // wait for the destructor.
    EXPECT_FALSE(SPELLCHECKDLG::HoldsMarker());
}

// A lookup run by the view's command: the test presses the dialog's buttons before it ends.
class LookupFactory : public SPELLDIALOGFACTORY {
public:
    LookupFactory(std::string directory, std::function<void(WORDLOOKUPDLG&)> act)
        : m_directory(std::move(directory)), m_act(std::move(act)) {}
    std::unique_ptr<SPELLDIALOG> MakeSpellCheck(CWnd*) override { return nullptr; }
    std::unique_ptr<SPELLDIALOG> MakeWordLookup(CWnd*) override {
        // Overrides Run so that the command, which only calls the dialog's interface, sets off the
        // test's step as soon as the dialog is shown.
        struct Pressed : WORDLOOKUPDLG {
            Pressed(std::string dir, std::function<void(WORDLOOKUPDLG&)> act)
                : WORDLOOKUPDLG(nullptr, std::move(dir)), act(std::move(act)) {}
            int Run() override {
                // Cancelling after the step leaves an ended dialog ended and ends one still waiting.
                SetShownHook([this](TEMPLATEDIALOG*) {
                    act(*this);
                    Cancel();
                });
                const int result = DoModal();
                // The hook refers to this dialog, which is destroyed after the command.
                SetShownHook(nullptr);
                return result;
            }
            std::function<void(WORDLOOKUPDLG&)> act;
        };
        // The folder and the step are copied, so the factory can make another dialog.
        return std::make_unique<Pressed>(m_directory, m_act);
    }

private:
    std::string m_directory;
    std::function<void(WORDLOOKUPDLG&)> m_act;
};

TEST(WordLookup, ReplaceReplacesTheWordAtTheCaret) {
    TempDir dir;
    SpellForm spell{"happy"};
    FFIELD* field = spell.fields[0];
    // The lookup takes its word from an open editor, so the field has to be in edit before the
    // command runs.
    field->BeginEdit(&spell.form.view, nullptr, false, 0);
    std::string first;
    LookupFactory factory(dir.Path(), [&](WORDLOOKUPDLG& dialog) {
        EXPECT_EQ(Control<QLineEdit>(dialog, WORDLOOKUPDLG::kWord)->text(), "happy");
        EXPECT_EQ(Control<QLabel>(dialog, WORDLOOKUPDLG::kStatus)->text().toStdString(),
                  EngineStrings().Load(ids::LookupAlternatives));
        auto* list = Control<QListWidget>(dialog, WORDLOOKUPDLG::kList);
        ASSERT_GT(list->count(), 0);
        // Read before the click, since Replace ends the dialog. It stays empty if the step stops
        // early, and the ASSERT after the run then fails.
        first = list->currentItem()->text().toStdString();
        Control<QPushButton>(dialog, WORDLOOKUPDLG::kReplace)->click();
    });
    Installed<SPELLDIALOGFACTORY>::Set(&factory);
    RunWordLookup(&spell.form.view, field);
    Installed<SPELLDIALOGFACTORY>::Set(nullptr);
    ASSERT_FALSE(first.empty());
    // Compared with the text in the open editor, where the replacement goes.
    EXPECT_EQ(EditForm::EditorText(*field), first);
    // The lookup makes a missing list of the user's words.
    EXPECT_EQ(access(dir.File("fusrdict.lex").c_str(), F_OK), 0);
    EXPECT_TRUE(ReadFile(dir.File("fusrdict.lex")).empty());
}

// The view's spell command: the dialog opens its lexicons first, gets the document, then runs.
class CheckFactory : public SPELLDIALOGFACTORY {
public:
    struct Dialog : SPELLDIALOG {
        Dialog(std::vector<std::string>& calls, bool opens) : calls(calls), opens(opens) {}
        bool OpenDictionaries() override { calls.push_back("open"); return opens; }
        // Takes one word from the document, which shows at which field the walk starts.
        void SetDocument(CSpellDocIFace* doc) override {
            calls.push_back("document");
            std::string word;
            if (doc && doc->GetNextWord(word, 51) == CSpellDocIFace::kWord) calls.push_back(word);
        }
        int Run() override { calls.push_back("run"); return 1; }
        // Refers to the factory's log, so the calls can still be read after the dialog has been
        // destroyed.
        std::vector<std::string>& calls;
        bool opens;
    };
    std::unique_ptr<SPELLDIALOG> MakeSpellCheck(CWnd*) override { return std::make_unique<Dialog>(calls, opens); }
    std::unique_ptr<SPELLDIALOG> MakeWordLookup(CWnd*) override { return nullptr; }
    std::vector<std::string> calls;
    bool opens = true;
};

TEST(SpellCommand, OpensHandsTheFieldsOverAndRuns) {
    SpellForm spell{"second", "first"};
    // Swaps the local pointers only; the form's field order is unchanged. fields[1] now points at
    // the field holding "second", which comes first in the form, so "second" is the word the log
    // must show.
    std::swap(spell.fields[0], spell.fields[1]);
    CheckFactory factory;
    Installed<SPELLDIALOGFACTORY>::Set(&factory);
    spell.fields[1]->BeginEdit(&spell.form.view, nullptr, false, 0);
    RunSpellCheck(&spell.form.view, spell.fields[1], true);
    EXPECT_EQ(factory.calls, (std::vector<std::string>{"open", "document", "second", "run"}));
    factory.calls.clear();
    // When the dictionaries do not open, the command neither sets a document nor runs the dialog,
    // so the log holds "open" alone.
    factory.opens = false;
    RunSpellCheck(&spell.form.view, nullptr, true);
    EXPECT_EQ(factory.calls, std::vector<std::string>{"open"});
    Installed<SPELLDIALOGFACTORY>::Set(nullptr);
    // With no factory installed the command still has to return.
    RunSpellCheck(&spell.form.view, nullptr, true);
}

TEST(WordLookup, CutsLongWordsAndSuggestsForWrongOnes) {
    TempDir dir;
    RecordingUi ui;
    // The word put in, the word shown, the status message and whether Replace is enabled. A word
    // of 60 letters is cut to 50. A wrong word can still be replaced when there are suggestions,
    // as for "brwon". Status 0 means an empty label.
    struct Case {
        std::string word;
        std::string shown;
        unsigned status;
        bool replace;
    } cases[] = {
        {std::string(60, 'q'), std::string(50, 'q'), ids::LookupNotFound, false},
        {"brwon", "brwon", ids::LookupNotFound, true},
        {"HAPPY", "HAPPY", ids::LookupAlternatives, true},
        {"", "", 0, false},
    };
    for (const Case& c : cases) {
        WORDLOOKUPDLG dialog(nullptr, dir.Path());
        ASSERT_TRUE(dialog.OpenDictionaries());
        // Set before the dialog is created, so the lookup has already been made when the controls
        // are read.
        dialog.SetWord(c.word);
        dialog.CreateModeless();
        EXPECT_EQ(Control<QLineEdit>(dialog, WORDLOOKUPDLG::kWord)->text().toStdString(), c.shown);
        EXPECT_EQ(Control<QLabel>(dialog, WORDLOOKUPDLG::kStatus)->text().toStdString(),
                  c.status ? EngineStrings().Load(c.status) : std::string());
        EXPECT_EQ(Control<QPushButton>(dialog, WORDLOOKUPDLG::kReplace)->isEnabled(), c.replace) << c.word;
        if (c.word == "HAPPY") {
            // The entry equals its own upper case form, so the alternatives follow the capitals of
            // the word looked up.
            EXPECT_EQ(Control<QListWidget>(dialog, WORDLOOKUPDLG::kList)->item(0)->text(),
                      Control<QListWidget>(dialog, WORDLOOKUPDLG::kList)->item(0)->text().toUpper());
        }
    }
    // A word that is not found is told in the status label, without a message box.
    EXPECT_TRUE(ui.Ids().empty());
}

TEST(WordLookup, AUserListThatDoesNotOpenIsSaid) {
    TempDir dir;
    // The byte FF does not occur in UTF-8 text. The lookup reports such a list with the same
    // message as the check does.
    std::ofstream(dir.File("fusrdict.lex"), std::ios::binary) << "\xFF\n";
    RecordingUi ui;
    WORDLOOKUPDLG dialog(nullptr, dir.Path());
    EXPECT_FALSE(dialog.OpenDictionaries());
    EXPECT_EQ(ui.Ids(), std::vector<unsigned>{ids::SpellLexiconDamaged});
}

}  // namespace
