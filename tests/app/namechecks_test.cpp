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
    for (char c : std::string("AZaz09-_."))
        EXPECT_TRUE(IsFileNameChar(c, false)) << c;
    for (char c : std::string("\\/:*?\"<>|@~\t\x7F"))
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
        {"My-Forms", true},
        {"Out_1", true},
        {"invoice.qvm", true},
        {"scans.2024", true},
        {"a.", true},
        {".hidden", false},  // a dot never comes first
        {".", false},
        {"..", false},
        {"My*Forms", false},
        {"a:b", false},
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
    EXPECT_TRUE(IsValidDestName("In-voice_2.old"));
    EXPECT_FALSE(IsValidDestName("In*voice"));

    RecordingUi ui;
    int answer = 0;
    EXPECT_TRUE(CheckDestName("Order Form", &answer));
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(answer, 0);

    for (const std::string name : {"", "Order:Form", ".qvm"}) {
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

TEST(NameChecks, OnlyTheLevelsToBeMadeAreExamined)
{
    // Directories the user already has pass whatever their names; the first missing level and
    // everything after it must be valid names.
    TempDir dir;
    for (const char* existing : {"my-forms.d/sub.dir", "odd:name*", "caf\xC3\xA9", ".config"})
        std::filesystem::create_directories(dir.File(existing));
    std::ofstream(dir.File("form*.qvm")) << "x";
    const NameCase cases[] = {
        {dir.File("my-forms.d/Out"), true},
        {dir.File("my-forms.d/sub.dir"), true},
        {dir.File("odd:name*/Out-1"), true},
        {dir.File("caf\xE9/My Forms"), true},
        {dir.File(".config/Forms"), true},
        {dir.File("my-forms.d/../Out"), true},  // ".." names an existing directory
        {dir.File("Out-1"), true},
        {dir.File("My Forms"), true},
        {dir.File("Out-1/"), true},
        {dir.File("a//b"), true},               // an empty level passes
        {dir.File("a/b"), true},                // valid names; making two levels fails later
        {dir.File("My*Forms"), false},
        {dir.File("new/odd:name*"), false},     // a name that exists elsewhere is still new here
        {dir.File("caf\xE9x"), false},
        {dir.File(".hidden"), false},
        {dir.File("new/../Out"), false},        // ".." after a missing level
        {dir.File("form*.qvm/Out"), false},     // a file is no directory of the user's
        {dir.File(std::string(200, 'd')), true},
        {dir.File(std::string(201, 'd')), false},
        {dir.File(std::string(201, 'd') + "/x"), false},
        {"", true},
        {"/", true},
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
