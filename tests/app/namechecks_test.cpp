#include "app/model/namechecks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/recordingui.h"
#include "support/tempdir.h"

namespace {

struct NameCase {
    std::string name;
    bool valid;
};

}  // namespace

TEST(NameChecks, FileNameCharacters)
{
    for (char c : std::string("AZaz09"))
        EXPECT_TRUE(IsFileNameChar(c, false)) << c;
    for (char c : std::string("-._\\/:*?\"<>|@\t\x7F"))
        EXPECT_FALSE(IsFileNameChar(c, true)) << int(c);
    // Letters of the code page beyond ASCII are not name characters.
    for (char c : std::string("\xC4\xE9\xF8\xB2"))
        EXPECT_FALSE(IsFileNameChar(c, true)) << int(uint8_t(c));
    EXPECT_TRUE(IsFileNameChar(' ', true));
    EXPECT_FALSE(IsFileNameChar(' ', false));
    EXPECT_FALSE(IsFileNameChar('\0', true));
}

TEST(NameChecks, FileNames)
{
    const NameCase cases[] = {
        {"Invoice", true},
        {"My Forms", true},
        {"Invoice2 copy 3", true},
        {"", true},  // one directory level may be empty
        {std::string(200, 'a'), true},
        {std::string(201, 'a'), false},
        {"My-Forms", false},
        {"invoice.qvm", false},
        {"a/b", false},
        {"caf\xE9", false},
        {std::string("ab\0c", 4), false},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(IsValidFileName(c.name), c.valid) << c.name;
}

TEST(NameChecks, DestinationNamesMustNotBeEmpty)
{
    EXPECT_FALSE(IsValidDestName(""));
    EXPECT_TRUE(IsValidDestName("Invoice"));
    EXPECT_FALSE(IsValidDestName("In-voice"));

    RecordingUi ui;
    int answer = 0;
    EXPECT_TRUE(CheckDestName("Order Form", &answer));
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(answer, 0);

    for (const std::string name : {"", "Order-Form", "x.qvm"}) {
        ui.shown.clear();
        ui.Answer(ui::IDCANCEL);
        answer = 0;
        EXPECT_FALSE(CheckDestName(name, &answer)) << name;
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].stringId, 133u);
        EXPECT_EQ(ui.shown[0].text, "This filename is invalid");
        EXPECT_EQ(ui.shown[0].type & ui::MB_TYPEMASK, unsigned(ui::MB_OKCANCEL));
        EXPECT_EQ(answer, ui::IDCANCEL);
    }
}

TEST(NameChecks, DirectoryPaths)
{
    const NameCase cases[] = {
        {"/Forms/Out-1", true},       // the last level is not examined
        {"/My-Forms/Out", false},     // an earlier one is
        {"/Forms/Out-1/", false},     // a trailing slash puts the last level into the examined part
        {"/home/user/My Forms", true},
        {"/", true},
        {"Out-1", true},              // no directory part at all
        {"", true},
        {"relative/Out", true},
        {"rel.ative/Out", false},
        {"/a//b/c", true},            // an empty level passes
        {"/tmp/../x", false},
        {"/" + std::string(200, 'd') + "/x", true},
        {"/" + std::string(201, 'd') + "/x", false},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(IsValidPath(c.name), c.valid) << c.name;
}

TEST(NameChecks, ExistingPathsAndNewDirectories)
{
    TempDir dir;
    std::ofstream(dir.File("form.qvm")) << "x";
    EXPECT_TRUE(PathExists(dir.Path()));
    EXPECT_TRUE(PathExists(dir.File("form.qvm")));  // a file counts too
    EXPECT_FALSE(PathExists(dir.File("missing")));
    EXPECT_FALSE(PathExists(""));

    EXPECT_TRUE(MakeDirectory(dir.File("Out")));
    EXPECT_TRUE(PathExists(dir.File("Out")));
    EXPECT_FALSE(MakeDirectory(dir.File("Out")));            // exists already
    EXPECT_FALSE(MakeDirectory(dir.File("Two/Levels")));     // one level at a time
    EXPECT_FALSE(PathExists(dir.File("Two")));
    // Engine text crosses to the file system as UTF-8.
    EXPECT_TRUE(MakeDirectory(dir.File("Caf\xE9")));
    EXPECT_TRUE(PathExists(dir.File("Caf\xE9")));
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() + "/Caf\xC3\xA9"));
}
