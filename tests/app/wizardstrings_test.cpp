// The wizard's string table beside the engine's: every id either side names has its text, the
// ids both tables hold keep each table's own text, and the wizard's message box takes its
// text from the wizard's table.
#include "app/model/wizardstrings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/model/formslibrary.h"
#include "app/model/formsmerge.h"
#include "app/model/namechecks.h"
#include "document/core/enginestrings.h"
#include "support/recordingui.h"

namespace {

// Gathers the ids the wizard's code names, by hand for the single ones and by base plus offset for
// the runs. A new constant in those namespaces is tested once it is added here.
std::vector<unsigned> WizardIds()
{
    std::vector<unsigned> ids = {libraryids::AllStylesPattern,
                                 libraryids::LibraryFolder,
                                 libraryids::NoCategories,
                                 nameids::InvalidFileName,
                                 mergeids::Confirm,
                                 mergeids::ConfirmTail,
                                 mergeids::Extension,
                                 mergeids::Successful,
                                 mergeids::InvalidDirectory,
                                 mergeids::CreateDirectoryFailed,
                                 mergeids::Overwrite,
                                 mergeids::Stopped,
                                 mergeids::WrittenCount,
                                 mergeids::FailedList,
                                 mergeids::LogoList,
                                 mergeids::TargetIsDirectory,
                                 mergeids::CannotRead,
                                 mergeids::CannotWrite,
                                 mergeids::FromLibraryForm};
    // Runs of consecutive ids: the five style names are FirstStyleName + 0 to FirstStyleName + 4,
    // the patterns FirstStylePattern + 0 to + 3. These lengths are literals, so a longer run needs
    // its bound raised here.
    for (unsigned i = 0; i < 5; ++i)
        ids.push_back(libraryids::FirstStyleName + i);
    for (unsigned i = 0; i < 4; ++i)
        ids.push_back(libraryids::FirstStylePattern + i);
    // Directory and display name are parallel runs indexed by the same i. A larger MappedCount
    // extends both checks by itself, and then both tables of text must grow with it.
    for (unsigned i = 0; i < libraryids::MappedCount; ++i) {
        ids.push_back(libraryids::FirstMappedDirectory + i);
        ids.push_back(libraryids::FirstMappedDisplayName + i);
    }
    return ids;
}

// The engine's side of the same check, also kept by hand.
const unsigned kEngineIds[] = {
    ids::FormHeader, ids::BadHeader, ids::NoDocumentGroup, ids::ReadFailed, ids::OutOfMemory, ids::ImageNotWritten,
    ids::NoDatabaseLink, ids::NoImagesStorage, ids::PictureImageMissing, ids::DamagedRecord, ids::ValueTooLong,
    ids::NameTooLong, ids::OpenFailed, ids::SaveFailed, ids::CopyImagesFailed,
    ids::CounterStreamFailed, ids::CounterSaveFailed, ids::FaceTimesNewRoman, ids::FaceArial, ids::FaceCourierNew,
    ids::FaceModern, ids::FaceRoman, ids::FaceScript,
};

}  // namespace

TEST(WizardStrings, EveryIdEitherSideNamesHasAText)
{
    for (unsigned id : WizardIds()) {
        SCOPED_TRACE(testing::Message() << "wizard " << id);
        // Has and Load are checked apart because an entry with blank text would satisfy Has and
        // still show the user nothing.
        EXPECT_TRUE(WizardStrings().Has(id));
        EXPECT_FALSE(WizardStrings().Load(id).empty());
    }
    for (unsigned id : kEngineIds) {
        SCOPED_TRACE(testing::Message() << "engine " << id);
        EXPECT_TRUE(EngineStrings().Has(id));
        EXPECT_FALSE(EngineStrings().Load(id).empty());
    }
}

TEST(WizardStrings, CollidingIdsKeepEachTablesOwnText)
{
    const StringTable& engine = EngineStrings();
    const StringTable& wizard = WizardStrings();
    std::vector<unsigned> both;
    // Scans ids 0 to 4999, so a text numbered 5000 or higher takes no part in the comparison.
    for (unsigned id = 0; id < 5000; ++id) {
        SCOPED_TRACE(id);
        if (engine.Has(id) && wizard.Has(id))
            both.push_back(id);
        // An id of one table only is nothing in the other.
        if (!wizard.Has(id)) {
            EXPECT_TRUE(wizard.Load(id).empty());
        }
        if (!engine.Has(id)) {
            EXPECT_TRUE(engine.Load(id).empty());
        }
    }
    // The ids collide: the merge's success message shares its id with an engine text.
    ASSERT_FALSE(both.empty());
    // Successful must turn up in the scan, which also ties its id to the range below 5000. The
    // next line then shows that the two tables answer the same number with different texts.
    EXPECT_NE(std::find(both.begin(), both.end(), mergeids::Successful), both.end());
    EXPECT_NE(engine.Load(mergeids::Successful), wizard.Load(mergeids::Successful));
    // The form header is the engine's alone.
    EXPECT_FALSE(wizard.Has(ids::FormHeader));
}

TEST(WizardStrings, TheWizardsMessageBoxShowsTheWizardsText)
{
    // Successful is the telling id: both tables hold it with different texts, so a box that looked
    // in the engine's table would fail the text check.
    for (unsigned id : {mergeids::Successful, libraryids::NoCategories}) {
        SCOPED_TRACE(id);
        // A fresh recorder for each id starts with an empty list, so a size of one means this call
        // showed exactly one box.
        RecordingUi ui;
        ui::WizardMessageBox(id, ui::MB_OKCANCEL);
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].stringId, id);
        EXPECT_EQ(ui.shown[0].text, WizardStrings().Load(id));
        EXPECT_EQ(ui.shown[0].type, unsigned(ui::MB_OKCANCEL));
    }
}
