#include "app/wizardapp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "pagescript.h"
#include "platform/paths/programpaths.h"
#include "support/recordingui.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

// A program directory of the test's own; the forms library in it is what each test makes.
class WizardAppTest : public ::testing::Test {
protected:
    WizardAppTest() { paths::SetProgramDirectory(dir.Path()); }
    ~WizardAppTest() override { paths::SetProgramDirectory(""); }

    std::string Library() const { return dir.Path() + "/FormsLib"; }

    TempDir dir;
    RecordingUi ui;
};

}  // namespace

TEST_F(WizardAppTest, ALibraryWithoutCategoriesEndsBeforeAnyPage)
{
    fs::create_directories(Library());
    std::ofstream(Library() + "/stray.cla") << "x";
    PAGESCRIPT script;
    WIZARDAPP wizard;
    EXPECT_FALSE(wizard.InitInstance());
    EXPECT_EQ(ui.Ids(), std::vector<unsigned>{333});
    EXPECT_TRUE(script.shown.empty());
    EXPECT_FALSE(wizard.Frame().isVisible());
    EXPECT_EQ(wizard.ExitInstance(), 0);
}

TEST_F(WizardAppTest, CancelOnTheFirstPageEndsTheWizard)
{
    fs::create_directories(Library() + "/Sales");
    PAGESCRIPT script;
    script.Then([](WIZARDDIALOG* page) {
        EXPECT_EQ(page->window()->windowTitle().toStdString(), "Step 1 - Enter your details");
        PAGESCRIPT::Click(page, pageids::Cancel);
    });
    WIZARDAPP wizard;
    EXPECT_FALSE(wizard.InitInstance());
    EXPECT_EQ(script.shown, std::vector<std::string>{"DETAILSPAGE"});
    EXPECT_FALSE(script.unscripted);
    EXPECT_TRUE(ui.shown.empty());
}
