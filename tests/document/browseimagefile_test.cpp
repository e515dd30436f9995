/*
 * Answers BrowseImageFile's dialog from prepared replies and checks both what it asked for and
 * what it handed back. A test queues its replies in ui, makes the call and then reads the recorded
 * requests. The folder of the last chosen file outlives a call, so the fixture resets it, along
 * with the program directory, before and after each test.
 */
#include "document/browseimagefile.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/paths/programpaths.h"
#include "platform/strings/stringtable.h"
#include "support/recordingui.h"

namespace {

class BrowseImageFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        paths::SetProgramDirectory("/opt/pelmo");
        ResetImageBrowseFolder();
    }
    void TearDown() override
    {
        paths::SetProgramDirectory("");
        ResetImageBrowseFolder();
    }
    RecordingUi ui;
};

}  // namespace

TEST_F(BrowseImageFileTest, TheFirstDialogStartsInPicturesBesideTheProgramAndTheNextWhereTheLastFileWas)
{
    ui.AnswerFile("/home/ann/logos/Firm Logo.JPG");
    ui.AnswerFile("/srv/art/mark.wmf");
    std::string path, ext;
    ASSERT_TRUE(BrowseImageFile(&path, &ext));
    EXPECT_EQ(path, "/home/ann/logos/Firm Logo.JPG");
    EXPECT_EQ(ext, "JPG");
    ASSERT_TRUE(BrowseImageFile(&path, &ext));
    EXPECT_EQ(ext, "wmf");
    ASSERT_EQ(ui.fileRequests.size(), 2u);
    EXPECT_FALSE(ui.fileRequests[0].save);
    EXPECT_EQ(ui.fileRequests[0].directory, "/opt/pelmo/PICTURES");
    EXPECT_EQ(ui.fileRequests[1].directory, "/home/ann/logos");
    EXPECT_EQ(ImageBrowseFolder(), "/srv/art");
}

TEST_F(BrowseImageFileTest, TheFilterOffersTheGraphicsFormats)
{
    std::string path, ext;
    // No reply is queued and the result is ignored, because only the recorded request matters
    // here.
    BrowseImageFile(&path, &ext);
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    const std::string& filter = ui.fileRequests[0].filter;
    EXPECT_EQ(filter, EngineStrings().Load(331) + EngineStrings().Load(332));
    for (const char* pattern : {"*.bif", "*.bmp", "*.gif", "*.jpg", "*.pcx", "*.tga", "*.tif", "*.wmf"})
        EXPECT_NE(filter.find(pattern), std::string::npos) << pattern;
}

TEST_F(BrowseImageFileTest, CancelLeavesBothTextsAndTheFolderAsTheyWere)
{
    ui.AnswerFile(std::nullopt);
    std::string path = "before", ext = "bmp";
    EXPECT_FALSE(BrowseImageFile(&path, &ext));
    EXPECT_EQ(path, "before");
    EXPECT_EQ(ext, "bmp");
    ui.AnswerFile(std::nullopt);
    EXPECT_FALSE(BrowseImageFile(&path, &ext));
    // The second dialog still opens in the default folder, which shows that the first cancel
    // stored nothing.
    EXPECT_EQ(ui.fileRequests[1].directory, "/opt/pelmo/PICTURES");
}

TEST_F(BrowseImageFileTest, AFileWithoutExtensionGivesAnEmptyOne)
{
    // The only dot belongs to the folder's name, so a search for the last dot in the whole path
    // would give a wrong extension.
    ui.AnswerFile("/data.dir/picture");
    std::string path, ext = "old";
    ASSERT_TRUE(BrowseImageFile(&path, &ext));
    EXPECT_EQ(ext, "");
    EXPECT_EQ(ImageBrowseFolder(), "/data.dir");
}
