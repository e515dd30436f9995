/*
 * Runs the destination page of the wizard against a small forms library built in a temporary
 * directory, and checks which directories it takes, what it asks or reports, and which files the
 * merge leaves behind. A test queues its steps in a PAGESCRIPT before calling DoModal, which
 * carries them out while the page is up. Messages collect in ui, and replies to them have to be
 * queued there before the page asks. Once DoModal has returned, the result, the recorded messages,
 * the library's stored directory and the disk are compared.
 */
#include "app/ui/destpage.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "app/model/formselection.h"
#include "app/model/formslibrary.h"
#include "app/model/wizardstrings.h"
#include "app/ui/mergedlg.h"
#include "app/ui/wizardframe.h"
#include "document/core/userdetails.h"
#include "document/fdocument.h"
#include "formbuilder.h"
#include "app/ui/wizardpage.h"
#include "support/pagescript.h"
#include "platform/paths/programpaths.h"
#include "support/recordingui.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;
using destpageids::Directory;

namespace {

// A forms library of its own with three small forms, all selected; page 3 over it.
class DestPageTest : public ::testing::Test {
protected:
    DestPageTest()
    {
        // The members are already constructed here, but the Init calls come later in this body, so
        // they run with the program directory set and the three forms on disk.
        paths::SetProgramDirectory(dir.Path());
        fs::create_directories(Category());
        for (const char* title : {"Invoice", "Statement", "Order"}) {
            FDOCUMENT doc;
            sampleforms::FORMBUILDER b(doc.GetMainObjects(), 1);
            b.Text(RECT{200, 200, 4000, 500}, "@Name");
            const std::string path = Category() + "/" + title + ".cla";
            EXPECT_TRUE(doc.SaveFormStorage(path));
            // The order matters to the merge tests: Invoice is written first, Statement comes next
            // and Order last.
            forms.push_back(path);
        }
        details.Init(WizardStrings());
        details.SetText(detailids::Name, "Ann Smith");
        EXPECT_TRUE(library.Init());
        frame.Create();
        page.SetModel(&details, &selection, &library);
        // The user's own folders may have any name.
        fs::create_directory(destRoot);
    }
    ~DestPageTest() override
    {
        // This body runs before any member is destroyed, so the cached forms go while dir and
        // library still exist.
        selection.EmptyCache();
        // The setting is not part of the fixture and would outlive it, so the path of this test's
        // directory is not left in place.
        paths::SetProgramDirectory("");
    }

    std::string Category() const { return dir.Path() + "/FormsLib/Accounts"; }
    // The constructor selects nothing. A test that wants forms in the merge calls this; one that
    // does not gets a merge of 0 forms.
    void SelectAll()
    {
        for (const std::string& path : forms)
            ASSERT_TRUE(selection.AddForm(path));
    }
    // Selecting everything first makes the typed keys replace what the edit holds, which on a
    // later visit is the directory accepted last.
    static void SetDirectory(TEMPLATEDIALOG* page, const std::string& text)
    {
        auto* edit = page->ItemAs<QLineEdit>(Directory);
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromStdString(text));
    }

    // The order of the members counts: destRoot is built from dir, and page is given frame.
    // Destruction runs backwards, so page goes before frame and the models, and dir goes last.
    TempDir dir;
    const std::string destRoot = dir.Path() + "/my-forms.d";
    RecordingUi ui;
    std::vector<std::string> forms;
    USERDETAILS details;
    FORMSELECTION selection;
    FORMSLIBRARY library;
    WIZARDFRAME frame;
    DESTPAGE page{&frame};
};

// The progress window while it is shown, else null.
MERGEDLG* ShownProgress()
{
    // The list also holds hidden windows, so a progress window that exists but is not shown has to
    // be passed over.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<MERGEDLG*>(w); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

}  // namespace

TEST_F(DestPageTest, TheDirectoryIsCheckedAndMadeOneLevelDeep)
{
    struct Case {
        const char* what;
        std::string text;
        unsigned message;  // 0: the page ends with Back
    };
    // The name check comes before the depth check: "/My*Forms/Out" lacks two levels, yet gives 132
    // and not 134. The accepted existing directory stays last, because the visit after the loop
    // expects to find it in the edit.
    const Case cases[] = {
        {"an invalid new level", destRoot + "/My*Forms/Out", 132},
        {"an invalid last level", destRoot + "/Out:1", 132},
        {"two new levels", destRoot + "/a/b", 134},
        {"a new level with a hyphen", destRoot + "/Out-1", 0},
        {"a new level with a space", destRoot + "/My Forms", 0},
        {"an existing directory", destRoot, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The recorder lasts for the whole test, and the script reads an empty list as acceptance,
        // so messages of an earlier case must not remain.
        ui.shown.clear();
        const std::string before = library.GetDestDirectory();
        PAGESCRIPT script;
        script.Then([this, &c](TEMPLATEDIALOG* d) {
            EXPECT_EQ(d->window()->windowTitle().toStdString(), "Step 3 - Enter the destination directory");
            EXPECT_FALSE(d->Item(pageids::Next)->isEnabled());
            SetDirectory(d, c.text);
            // Back also checks the directory, creates a missing last level and stores it. When it
            // refuses, the page is still running, and only the Cancel that follows lets DoModal
            // return.
            PAGESCRIPT::Click(d, pageids::Back);
            // A refused directory keeps the page, after telling why.
            if (!ui.shown.empty())
                PAGESCRIPT::Click(d, pageids::Cancel);
        });
        const int result = page.DoModal();
        EXPECT_FALSE(script.unscripted);
        if (c.message) {
            EXPECT_EQ(result, pageids::Cancel);
            EXPECT_EQ(ui.Ids(), std::vector<unsigned>{c.message});
            EXPECT_EQ(library.GetDestDirectory(), before);
            EXPECT_FALSE(fs::exists(c.text));
        } else {
            EXPECT_EQ(result, pageids::Back);
            EXPECT_TRUE(ui.shown.empty());
            EXPECT_EQ(library.GetDestDirectory(), c.text);
            EXPECT_TRUE(fs::is_directory(c.text));
        }
    }
    // The check in the loop covers only the full path "/a/b"; this one shows that the upper level
    // was not made and left behind either.
    EXPECT_FALSE(fs::exists(destRoot + "/a"));

    // The next visit shows the directory accepted last.
    PAGESCRIPT script;
    script.Then([this](TEMPLATEDIALOG* d) {
        EXPECT_EQ(d->ItemAs<QLineEdit>(Directory)->text().toStdString(), destRoot);
        PAGESCRIPT::Click(d, pageids::Cancel);
    });
    EXPECT_EQ(page.DoModal(), pageids::Cancel);
}

TEST_F(DestPageTest, FinishAsksFirstAndWithNoFormSaysTheMergeWasSuccessful)
{
    const std::string out = destRoot + "/Out";
    // Cancel on the question keeps the page; OK runs the merge and ends it.
    ui.Answer(ui::IDCANCEL);
    PAGESCRIPT script;
    // Only the first question has a queued answer. The second is recorded as well and the merge
    // goes ahead, which gives the messages 128, 128, 131.
    script.Then([out](TEMPLATEDIALOG* d) {
        SetDirectory(d, out);
        PAGESCRIPT::Click(d, pageids::Finish);
        EXPECT_TRUE(d->IsRunning());
        PAGESCRIPT::Click(d, pageids::Finish);
    });
    EXPECT_EQ(page.DoModal(), pageids::Merged);
    const std::string question = "The Pelmo Utiliy will create 0 forms in the directory " + out;
    ASSERT_EQ(ui.Ids(), (std::vector<unsigned>{128, 128, 131}));
    EXPECT_EQ(ui.shown[0].text, question);
    // The mask leaves only the bits that choose the buttons, so an icon or default button in the
    // type does not matter.
    EXPECT_EQ(ui.shown[0].type & ui::MB_TYPEMASK, unsigned(ui::MB_OKCANCEL));
    EXPECT_EQ(ui.shown[1].text, question);
    EXPECT_EQ(ui.shown[2].text, "The merge operation was successful");
    // is_empty throws for a path that does not exist, so this also shows that Finish made the
    // directory.
    EXPECT_TRUE(fs::is_empty(out));
}

TEST_F(DestPageTest, StopEndsTheMergeAndTheClosingMessageSaysHowManyWereWritten)
{
    SelectAll();
    const std::string out = destRoot + "/Out";
    bool pageDisabled = false;
    PAGESCRIPT script;
    script.Then([&](TEMPLATEDIALOG* d) {
        SetDirectory(d, out);
        // Clicks Stop! as soon as the progress window is up and events run.
        auto* clicker = new QTimer(d);
        // An interval of 0 fires whenever events are processed. Ticks before the progress window
        // is up find none and return.
        clicker->setInterval(0);
        QObject::connect(clicker, &QTimer::timeout, [&pageDisabled, d, clicker] {
            MERGEDLG* progress = ShownProgress();
            if (!progress)
                return;
            // Stopped before the click, so that a further tick cannot press the button a second
            // time.
            clicker->stop();
            // The buttons can only be looked at while the merge runs, so the finding is kept for
            // the check after DoModal.
            pageDisabled = !d->Item(pageids::Back)->isEnabled() && !d->Item(pageids::Finish)->isEnabled();
            EXPECT_EQ(progress->windowTitle().toStdString(), "Forms Merging");
            // Invoice is the target when Stop is clicked and still counts as written, hence 1 of 3
            // in the closing message.
            EXPECT_EQ(progress->GetItemText(mergedlgids::To), d->GetItemText(Directory) + "/Invoice.qvm");
            PAGESCRIPT::Click(progress, mergedlgids::Stop);
        });
        // The timer must be running before Finish is clicked, as the merge takes place within that
        // click.
        clicker->start();
        PAGESCRIPT::Click(d, pageids::Finish);
    });
    EXPECT_EQ(page.DoModal(), pageids::Merged);
    EXPECT_FALSE(script.unscripted);
    EXPECT_TRUE(pageDisabled);
    EXPECT_EQ(ShownProgress(), nullptr);
    ASSERT_EQ(ui.Ids(), (std::vector<unsigned>{128, 3000}));
    EXPECT_EQ(ui.shown[0].text, "The Pelmo Utiliy will create 3 forms in the directory " + out);
    EXPECT_EQ(ui.shown[1].text, "The merge was stopped.\n1 of 3 forms were written.");
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(out))
        written.push_back(entry.path().filename().string());
    // Directory order is unspecified, but with a single expected entry the comparison does not
    // depend on it.
    EXPECT_EQ(written, std::vector<std::string>{"Invoice.qvm"});
}

TEST_F(DestPageTest, AnOverwriteQuestionNamesTheTargetAndCancelEndsWithoutAClosingMessage)
{
    SelectAll();
    const std::string out = destRoot + "/Out";
    fs::create_directory(out);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // merge meets it.
    std::ofstream(out + "/Statement.qvm") << "not a form";
    // Answers are used in the order queued: OK starts the merge, Cancel meets the overwrite
    // question.
    ui.Answer(ui::IDOK);
    ui.Answer(ui::IDCANCEL);
    PAGESCRIPT script;
    script.Then([out](TEMPLATEDIALOG* d) {
        SetDirectory(d, out);
        PAGESCRIPT::Click(d, pageids::Finish);
    });
    // The result is Merged even after a cancelled overwrite; only the missing 131 or 3000 tells
    // the difference.
    EXPECT_EQ(page.DoModal(), pageids::Merged);
    ASSERT_EQ(ui.Ids(), (std::vector<unsigned>{128, 135}));
    EXPECT_EQ(ui.shown[1].text, out + "/Statement.qvm\nThis file exists.  Do you wish to overwrite it?");
    EXPECT_EQ(ui.shown[1].type & ui::MB_TYPEMASK, unsigned(ui::MB_YESNOCANCEL));
    // Invoice was written before the question came up and is kept; Order, after Statement, is
    // never reached.
    EXPECT_TRUE(fs::exists(out + "/Invoice.qvm"));
    EXPECT_FALSE(fs::exists(out + "/Order.qvm"));
    EXPECT_EQ(ShownProgress(), nullptr);
}
