/*
 * Checks which folder paths::DataDirectory() picks from PELMO_DATA_DIR, the program's folder,
 * XDG_DATA_HOME and HOME, and that it creates the folder where it can. The inputs are process-wide
 * settings, so each test puts them in place through scoped objects before the call and points them
 * into a temporary folder.
 */
#include "platform/paths/datadirectory.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/paths/programpaths.h"
#include "support/scopedenv.h"
#include "support/tempdir.h"

namespace {

class ProgramDirectoryOverride {
public:
    explicit ProgramDirectoryOverride(const std::string& dir) { paths::SetProgramDirectory(dir); }
    // The earlier setting is not saved, so an inner override would not give an outer one back.
    ~ProgramDirectoryOverride() { paths::SetProgramDirectory(""); }
};

struct DataDirCase {
    const char* what;
    bool setDataDir;      // $PELMO_DATA_DIR names <tmp>/given/deeper
    bool programExists;   // the program's directory is <tmp>/program and exists
    bool setXdg;          // $XDG_DATA_HOME is <tmp>/xdg
    const char* expected; // relative to <tmp>
};

class DataDirectoryTest : public ::testing::TestWithParam<DataDirCase> {};

TEST_P(DataDirectoryTest, FollowsTheOrderAndMakesTheFolder)
{
    const DataDirCase& c = GetParam();
    TempDir tmp;
    // The override below names this folder in every case; whether it exists is what decides if it
    // is picked or passed over.
    if (c.programExists)
        std::filesystem::create_directory(tmp.File("program"));
    ProgramDirectoryOverride program(tmp.File("program"));
    // Neither level exists yet, so both must be created. The trailing slash must be gone from the
    // answer, as the expected path has none.
    const std::string given = tmp.File("given/deeper/");
    ScopedEnv dataDir("PELMO_DATA_DIR", c.setDataDir ? given.c_str() : nullptr);
    const std::string xdg = tmp.File("xdg");
    ScopedEnv xdgHome("XDG_DATA_HOME", c.setXdg ? xdg.c_str() : nullptr);
    const std::string home = tmp.File("home");
    ScopedEnv homeDir("HOME", home.c_str());

    const std::string dir = paths::DataDirectory();
    EXPECT_EQ(dir, tmp.File(c.expected)) << c.what;
    EXPECT_TRUE(std::filesystem::is_directory(dir)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Order, DataDirectoryTest,
    ::testing::Values(DataDirCase{"the variable wins", true, true, true, "given/deeper"},
                      DataDirCase{"a writable program folder", false, true, true, "program"},
                      DataDirCase{"no program folder: the user's data folder", false, false, true, "xdg/pelmo"},
                      DataDirCase{"no XDG_DATA_HOME: under the home folder", false, false, false,
                                  "home/.local/share/pelmo"}));

TEST(DataDirectory, AFolderThatCannotBeMadeIsStillAnswered)
{
    TempDir tmp;
    const std::string file = tmp.File("plain-file");
    FILE* f = fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
    // A path below a plain file can't be created by any user, whatever the permissions.
    const std::string under = file + "/data";
    ScopedEnv dataDir("PELMO_DATA_DIR", under.c_str());
    EXPECT_EQ(paths::DataDirectory(), under);
    EXPECT_FALSE(std::filesystem::exists(under));
}

}  // namespace
