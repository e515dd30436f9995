/*
 * Checks the profile functions on a real win.ini in a temporary directory, which the fixture names
 * through an environment variable. Callers pass and receive text in the Windows code page while
 * the file holds UTF-8, so the euro sign is \x80 in calls and three bytes on disk. Tests put text
 * in the file with Write and look at the result with Read or the profile getters. The environment
 * is shared by the whole process, so each test has to put back what it changes.
 */
#include "platform/profile/profile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "support/tempdir.h"

namespace {

// Points the profile at a file of a temporary directory for one test.
class ProfileTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The old value is copied, since setenv may invalidate the pointer. An empty optional
        // records that the variable was unset, which differs from set but empty.
        if (const char* old = std::getenv("PELMO_PROFILE"))
            m_saved = old;
        m_path = m_dir.File("win.ini");
        setenv("PELMO_PROFILE", m_path.c_str(), 1);
    }
    void TearDown() override
    {
        if (m_saved)
            setenv("PELMO_PROFILE", m_saved->c_str(), 1);
        else
            unsetenv("PELMO_PROFILE");
    }

    void Write(const std::string& text)
    {
        // Replaced, not rewritten in place, so the file's identity changes as an editor's save does.
        const std::string temp = m_path + ".new";
        // The stream is a temporary that closes at the end of this statement, so all the text is
        // on disk before the rename. The new file lies in the same directory, as a rename cannot
        // cross file systems.
        std::ofstream(temp, std::ios::binary) << text;
        std::filesystem::rename(temp, m_path);
    }
    std::string Read() const
    {
        std::ifstream in(m_path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    TempDir m_dir;
    std::string m_path;
    std::optional<std::string> m_saved;
};

// The order is PELMO_PROFILE, then an absolute XDG_CONFIG_HOME, then .config under HOME.
TEST_F(ProfileTest, PathFromTheEnvironment)
{
    EXPECT_EQ(profile::ProfilePath(), m_path);
    unsetenv("PELMO_PROFILE");
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // Saved here because the fixture restores only PELMO_PROFILE. The checks that follow are
    // EXPECT, not ASSERT, so the restoring code at the end is reached even after a failure.
    const std::optional<std::string> savedXdg = xdg ? std::optional<std::string>(xdg) : std::nullopt;
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(profile::ProfilePath(), "/cfg/pelmo/win.ini");
    setenv("XDG_CONFIG_HOME", "relative", 1);  // ignored, as the base directory rules say
    const char* home = std::getenv("HOME");
    if (home) {
        EXPECT_EQ(profile::ProfilePath(), std::string(home) + "/.config/pelmo/win.ini");
    }
    if (savedXdg)
        setenv("XDG_CONFIG_HOME", savedXdg->c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

// No file and a path that cannot be read as a file both give the caller's default. Writing reports
// the second as a failure.
TEST_F(ProfileTest, MissingFileGivesDefaults)
{
    EXPECT_EQ(profile::GetProfileString("Intl", "sShortDate", "m/d/yy"), "m/d/yy");
    EXPECT_EQ(profile::GetProfileInt("windows", "DragScrollInset", 11), 11);
    std::filesystem::create_directory(m_path);  // unreadable as a file
    EXPECT_EQ(profile::GetProfileString("Intl", "sCurrency", "$"), "$");
    EXPECT_FALSE(profile::WriteProfileString("Intl", "sCurrency", "x"));
}

// The text starts with a byte order mark and mixes line ends, neither of which may show up in
// names or values. A key before the first section belongs to none.
TEST_F(ProfileTest, ReadingRules)
{
    Write("\xEF\xBB\xBF; a comment\n"
          "orphan=before any section\n"
          "[Intl]\r\n"
          "  sShortDate  =  dd.MM.yyyy  \r\n"
          "sCurrency=\"  \xE2\x82\xAC \"\n"
          ";sCurrency=commented\n"
          "sCurrency=second\n"
          "Blank=\n"
          "Greek=\xCE\xB1\n"
          "[ windows ]\n"
          "DragScrollInset=12 px\n"
          "Minus=-7\n"
          "Plus=+8\n"
          "Word=abc\n"
          "Huge=4294967297\n"
          "[Intl]\n"
          "sList=;\n"
          "[Caf\xC3\xA9]\n"
          "K=v\n");
    struct Case {
        const char* section;
        const char* key;
        std::string expected;
    };
    const Case strings[] = {
        {"intl", "SSHORTDATE", "dd.MM.yyyy"},
        {"Intl", "sCurrency", "  \x80 "},   // quotes keep inner blanks; the first of two keys counts
        {"Intl", "Blank", ""},
        {"Intl", "Greek", "?"},             // not in the code page
        {"Intl", "sList", "(default)"},     // only the first section of a name counts
        {"Intl", "orphan", "(default)"},
        {"WINDOWS", "dragscrollinset", "12 px"},
        {"caf\xC9", "k", "v"},              // names compare without regard to case, accents too
        {"Nowhere", "K", "(default)"},
    };
    for (const Case& c : strings) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(profile::GetProfileString(c.section, c.key, "(default)"), c.expected);
    }
    struct IntCase {
        const char* key;
        int expected;
    };
    // Leading digits count and the rest is ignored, so "12 px" is 12 and a word is 0, not the
    // default. 4294967297 is 2^32 + 1 and wraps to 1. The default is for keys that are missing or
    // blank.
    const IntCase numbers[] = {
        {"DragScrollInset", 12}, {"Minus", -7}, {"Plus", 8}, {"Word", 0}, {"Huge", 1}, {"Missing", 99},
    };
    for (const IntCase& c : numbers)
        EXPECT_EQ(profile::GetProfileInt("windows", c.key, 99), c.expected) << c.key;
    EXPECT_EQ(profile::GetProfileInt("Intl", "Blank", 99), 99);  // an empty value reads as missing
}

// The three reads follow closely, so a cached copy has to be checked against the file at each
// call. A removed file brings back the default.
TEST_F(ProfileTest, ChangesOnDiskAreSeen)
{
    Write("[Intl]\nsCurrency=$\n");
    EXPECT_EQ(profile::GetProfileString("Intl", "sCurrency", ""), "$");
    Write("[Intl]\nsCurrency=kr\n");
    EXPECT_EQ(profile::GetProfileString("Intl", "sCurrency", ""), "kr");
    std::filesystem::remove(m_path);
    EXPECT_EQ(profile::GetProfileString("Intl", "sCurrency", "none"), "none");
}

// A replaced key keeps its place and the spelling in the file, so SCURRENCY changes the sCurrency
// line. A new key goes after the last key of its section, ahead of the blank line, and a new
// section goes at the end. Deleting an absent key succeeds, and a section that loses its last key
// keeps its heading.
TEST_F(ProfileTest, WritingKeepsTheRestOfTheFile)
{
    Write("; settings\n[Intl]\nsCurrency=$\nsShortDate=m/d/yy\n\n[windows]\nDragScrollDelay=50\n");
    EXPECT_TRUE(profile::WriteProfileString("intl", "SCURRENCY", "\x80"));
    EXPECT_TRUE(profile::WriteProfileString("Intl", "iDigits", "2"));
    EXPECT_TRUE(profile::WriteProfileString("WinFax", "Installed", "1"));
    EXPECT_TRUE(profile::DeleteProfileKey("windows", "DragScrollDelay"));
    EXPECT_TRUE(profile::DeleteProfileKey("windows", "NoSuchKey"));
    EXPECT_EQ(Read(),
              "; settings\n[Intl]\nsCurrency=\xE2\x82\xAC\nsShortDate=m/d/yy\niDigits=2\n\n[windows]\n"
              "\n[WinFax]\nInstalled=1\n");
    EXPECT_EQ(profile::GetProfileString("Intl", "sCurrency", ""), "\x80");
    EXPECT_EQ(profile::GetProfileInt("Intl", "iDigits", 0), 2);
    EXPECT_EQ(profile::GetProfileString("windows", "DragScrollDelay", "gone"), "gone");
}

TEST_F(ProfileTest, WritingCreatesTheDirectoryAndKeepsNoTemporaryFile)
{
    m_path = m_dir.File("sub/dir/win.ini");
    // Set again because the profile takes its path from the environment, not from m_path. TearDown
    // still restores the value from before the test.
    setenv("PELMO_PROFILE", m_path.c_str(), 1);
    ASSERT_TRUE(profile::WriteProfileString("Intl", "sCurrency", "$"));
    EXPECT_EQ(Read(), "[Intl]\nsCurrency=$\n");
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.File("sub/dir")))
        files += entry.is_regular_file();
    // A temporary file left beside the profile would make this 2.
    EXPECT_EQ(files, 1);
}

// Each of these would read back as something else: a bracket closes the section name early, an
// equals sign splits the key, a leading [ or ; makes a heading or a comment, and a newline starts
// another line. The refusal comes before anything is created.
TEST_F(ProfileTest, NamesThatCannotBeWrittenAreRefused)
{
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"", "k", "v"}, {"s", "", "v"}, {"s]", "k", "v"}, {"s", "k=x", "v"},
        {"s", "[k", "v"}, {"s", ";k", "v"}, {"s\n", "k", "v"}, {"s", "k", "two\nlines"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(profile::WriteProfileString(c.section, c.key, c.value)) << c.section << "/" << c.key;
    EXPECT_FALSE(std::filesystem::exists(m_path));
}

}  // namespace
