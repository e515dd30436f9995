/*
 * Checks how the library on disk becomes the lists that a user picks from. FORMSLIBRARY supplies
 * the fixed styles, reads the categories from the directories under FormsLib and chooses where
 * copies go, while FORMFILELIST lists one category's files for a style pattern. Two free functions
 * beneath them, the pattern match and the title cut, are tested with plain strings. The fixture
 * points the program directory at a temporary one, and that has to happen before Init reads the
 * library.
 */
#include "app/model/formslibrary.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document/fdocument.h"
#include "platform/paths/programpaths.h"
#include "support/recordingui.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

// A program directory of the test's own, with a forms library in it.
class FormsLibraryTest : public ::testing::Test {
protected:
    // The directory member is already built when this body runs, so its path is valid here.
    FormsLibraryTest() { paths::SetProgramDirectory(dir.Path()); }
    // The program directory is set through a free function and would outlive the fixture. This
    // body runs before the members are destroyed, so the setting is replaced while the temporary
    // directory still exists.
    ~FormsLibraryTest() override { paths::SetProgramDirectory(""); }

    std::string Library() const { return dir.Path() + "/FormsLib"; }
    // Parent directories are made too, so the first call also creates FormsLib. create_directories
    // returns false for a directory that already exists, so making the same one twice fails the
    // test.
    void MakeDir(const std::string& relative) { ASSERT_TRUE(fs::create_directories(Library() + "/" + relative)); }
    // The directory named in the relative path has to exist before the form is saved into it, so
    // MakeDir comes first.
    void SaveForm(const std::string& relative)
    {
        FDOCUMENT doc;
        ASSERT_TRUE(doc.SaveFormStorage(Library() + "/" + relative)) << relative;
    }

    TempDir dir;
    RecordingUi ui;
};

// Keeps the part after the last slash. A path without one comes back whole, because npos + 1 wraps
// round to 0.
std::vector<std::string> Names(const std::vector<std::string>& paths)
{
    std::vector<std::string> names;
    for (const std::string& path : paths)
        names.push_back(path.substr(path.rfind('/') + 1));
    return names;
}

}  // namespace

TEST_F(FormsLibraryTest, StylesInTheirOrder)
{
    // One category is enough to let Init succeed. The styles themselves do not depend on what the
    // library holds.
    MakeDir("Sales");
    FORMSLIBRARY library;
    ASSERT_TRUE(library.Init());
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Classic", "*.cla"}, {"Jazzy", "*.jaz"}, {"Professional", "*.pro"}, {"Stark", "*.stk"}, {"All Styles", "*.*"}};
    ASSERT_EQ(library.GetStyleCount(), 5);
    for (size_t i = 0; i < expected.size(); ++i) {
        std::string name, pattern;
        library.GetStyleName(int16_t(i), name);
        EXPECT_EQ(name, expected[i].first);
        ASSERT_TRUE(library.GetStylePattern(name, pattern));
        EXPECT_EQ(pattern, expected[i].second);
    }
    // Exact names only; a miss leaves the caller's text alone.
    std::string out = "unchanged";
    EXPECT_FALSE(library.GetStylePattern("classic", out));
    EXPECT_FALSE(library.GetStylePattern("", out));
    // 5 is one past the last style and -1 lies before the first. Neither call returns a result to
    // test, so the untouched text is the evidence.
    library.GetStyleName(5, out);
    library.GetStyleName(-1, out);
    EXPECT_EQ(out, "unchanged");
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(FormsLibraryTest, CategoriesInCaseInsensitiveOrderWithTheirShownNames)
{
    // Eight directories are made in mixed order and letter case, and seven are expected: the name
    // starting with a dot is left out.
    for (const char* name : {"sales", "Zeta", "comp", "Personnel", "Accounts", "beta", "PERSONEL", ".hidden"})
        MakeDir(name);
    SaveForm("readme.cla");  // files are no categories
    FORMSLIBRARY library;
    ASSERT_TRUE(library.Init());

    struct Expected {
        const char* directory;
        const char* shown;
    };
    // Sorted by directory name, not by the name shown.
    const Expected expected[] = {
        {"Accounts", "Accounting"}, {"beta", "beta"},          {"comp", "COMPETITION"}, {"PERSONEL", "Personnel"},
        {"Personnel", "Personnel"}, {"sales", "Sales"},         {"Zeta", "Zeta"},
    };
    ASSERT_EQ(library.GetCategoryCount(), int16_t(std::size(expected)));
    for (size_t i = 0; i < std::size(expected); ++i) {
        // The path keeps the directory's spelling on disk and the name is the one shown. "comp" is
        // listed as "COMPETITION" while its path still ends in "/comp".
        const CATEGORYENTRY& category = library.Categories()[i];
        EXPECT_EQ(category.path, Library() + "/" + expected[i].directory);
        EXPECT_EQ(category.name, expected[i].shown);
        std::string shown;
        library.GetCategoryName(int16_t(i), shown);
        EXPECT_EQ(shown, expected[i].shown);
    }
    EXPECT_EQ(library.GetDestDirectory(), Library());

    // Lookups are by shown name, exactly; the first of two equal names wins.
    std::string path = "unchanged";
    EXPECT_FALSE(library.GetCategoryPath("", path));
    // "comp" is a directory name and not a shown one, so it finds nothing. The next lookup differs
    // from "Accounting" in letter case alone and misses too.
    EXPECT_FALSE(library.GetCategoryPath("comp", path));
    EXPECT_FALSE(library.GetCategoryPath("accounting", path));
    EXPECT_EQ(path, "unchanged");
    ASSERT_TRUE(library.GetCategoryPath("COMPETITION", path));
    EXPECT_EQ(path, Library() + "/comp");
    // Two directories are shown as "Personnel". PERSONEL sorts before Personnel, as "e" comes
    // before "n" at the seventh letter, so its path is the one returned.
    ASSERT_TRUE(library.GetCategoryPath("Personnel", path));
    EXPECT_EQ(path, Library() + "/PERSONEL");
}

TEST_F(FormsLibraryTest, ALibraryWithoutCategoriesEndsTheProgram)
{
    // The library exists but holds just a file, so this differs from the missing library tested
    // further down. Both must end in the same message.
    ASSERT_TRUE(fs::create_directories(Library()));
    SaveForm("invoice.cla");
    {
        FORMSLIBRARY library;
        EXPECT_FALSE(library.Init());
        EXPECT_EQ(library.GetCategoryCount(), 0);
        // The destination is set even though Init failed.
        EXPECT_EQ(library.GetDestDirectory(), Library());
    }
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].stringId, 333u);
    EXPECT_EQ(ui.shown[0].text, "There are no library forms available to customize.\nPelmo Utility will now exit.");

    // With the directory gone the scan has nothing to read. The list of ids then holds two
    // entries, one for each failed Init.
    fs::remove_all(Library());
    FORMSLIBRARY missing;
    EXPECT_FALSE(missing.Init());
    EXPECT_EQ(ui.Ids(), (std::vector<unsigned>{333, 333}));
}

TEST_F(FormsLibraryTest, RescanningReplacesTheCategoriesAndTheDestination)
{
    MakeDir("Office");
    FORMSLIBRARY library;
    ASSERT_TRUE(library.Init());
    // Scanning sets the destination anew, so a caller that wants another directory has to set it
    // after the scan and not before.
    library.SetDestDirectory("/elsewhere");
    // A directory added after Init stays unseen until the next scan. It then comes second, after
    // "Office".
    MakeDir("Quality");
    ASSERT_TRUE(library.ScanCategories());
    ASSERT_EQ(library.GetCategoryCount(), 2);
    EXPECT_EQ(library.Categories()[1].name, "Quality");
    EXPECT_EQ(library.GetDestDirectory(), Library());
}

TEST_F(FormsLibraryTest, AnInstalledLibrarySendsTheCopiesToTheDocumentsFolder)
{
    MakeDir("Sales");
    // Others may read the test's folder; nobody but its owner writes the library.
    ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
    // Mode 0555 takes the right to write from the owner as well, which makes the library look
    // installed even to the user running the test.
    ASSERT_EQ(chmod(Library().c_str(), 0555), 0);
    const std::string home = dir.File("home");
    // In a child, as an ordinary user when run as root (root writes anywhere), with a home
    // folder of the test's own.
    fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child leaves through _exit on all its paths. Returning would run the fixture's
    // destructors in the child and remove the temporary directory under the parent.
    if (pid == 0) {
        // The group is changed before the user, because the process loses the right to change its
        // group once it is no longer root. Exit code 3 marks a failure here, 2 a failed scan and 1
        // a wrong destination.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        // The environment is changed in the child alone, so the parent and later tests keep
        // theirs.
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        FORMSLIBRARY library;
        if (!library.Init() || library.GetCategoryCount() != 1)
            _exit(2);
        _exit(library.GetDestDirectory() == home + "/Documents" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A child killed by a signal has no exit code, so this is checked before the code is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Gives the owner the right to write again, which the second half of the test depends on.
    chmod(Library().c_str(), 0755);

    // The owner of a library beside the program writes into it.
    FORMSLIBRARY library;
    ASSERT_TRUE(library.Init());
    EXPECT_EQ(library.GetDestDirectory(), Library());
}

TEST_F(FormsLibraryTest, FormFilesOfAStyle)
{
    MakeDir("Sales");
    // A directory whose name fits the pattern shows that the name alone does not make a form file.
    MakeDir("Sales/folder.cla");
    for (const char* name : {"b.cla", "a.cla", "c.jaz", "d.pro", "e.stk", "NOEXT", "x.CLA", "INVOICE.CLA", "Apple.cla",
                             ".hidden.cla", "locked.cla"})
        SaveForm(std::string("Sales/") + name);
    // Takes the write bits of owner, group and others, leaving a read-only file that the patterns
    // below would otherwise match.
    fs::permissions(Library() + "/Sales/locked.cla", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const std::string category = Library() + "/Sales";

    struct Case {
        const char* pattern;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        // Letter case neither selects nor orders; no directory, read-only or hidden file.
        {"*.cla", {"a.cla", "Apple.cla", "b.cla", "INVOICE.CLA", "x.CLA"}},
        {"*.jaz", {"c.jaz"}},
        {"*.*", {"a.cla", "Apple.cla", "b.cla", "c.jaz", "d.pro", "e.stk", "INVOICE.CLA", "NOEXT", "x.CLA"}},
        {"*.doc", {}},
    };
    // One list serves all the cases, so a Fill that added to the earlier files instead of
    // replacing them would fail from the second case on.
    FORMFILELIST list;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        // Fill returns whether it found a file, so a pattern without matches gives false just as a
        // missing category does.
        EXPECT_EQ(list.Fill(c.pattern, category), !c.names.empty());
        EXPECT_EQ(Names(list.Files()), c.names);
        // The list holds full paths, and the category is followed directly by a slash and the file
        // name.
        for (const std::string& path : list.Files())
            EXPECT_EQ(path.substr(0, category.size() + 1), category + "/");
    }

    ASSERT_TRUE(list.Fill("*.*", category));
    std::string out = "unchanged";
    EXPECT_FALSE(list.GetFile(-1, out));
    EXPECT_FALSE(list.GetFile(list.GetCount(), out));
    EXPECT_EQ(out, "unchanged");
    ASSERT_TRUE(list.GetFile(1, out));
    EXPECT_EQ(out, category + "/Apple.cla");

    uint16_t index = 0;
    EXPECT_TRUE(list.FindFile(category + "/c.jaz", &index));
    // In the order ignoring case the list starts a.cla, Apple.cla, b.cla, c.jaz, which puts c.jaz
    // at 3.
    EXPECT_EQ(index, 3);
    // Finding a file compares letter case although filling the list does not. A miss writes
    // 0xFFFF, so the index must not be used before the result is checked.
    EXPECT_FALSE(list.FindFile(category + "/C.JAZ", &index));
    EXPECT_EQ(index, 0xFFFF);
    // Set back to a valid index, so the check below proves that this call wrote the mark and did
    // not inherit it from the one before.
    index = 0;
    EXPECT_FALSE(list.FindFile("", &index));
    EXPECT_EQ(index, 0xFFFF);

    // A category that cannot be listed empties the list.
    EXPECT_FALSE(list.Fill("*.*", Library() + "/Missing"));
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(StylePattern, GlobsOnTheFileName)
{
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    // The whole name has to fit: "*.cla" refuses "invoice.cla.bak". "*.*" also takes a name
    // without a dot, a "?" needs exactly one character, and a star may stand for nothing. "abcb"
    // fits "a*b" only when the star grows past the first b to reach the last.
    const Case cases[] = {
        {"invoice.cla", "*.cla", true},   {"invoice.CLA", "*.cla", true},  {"invoice.cla.bak", "*.cla", false},
        {"INVOICE.CLA", "*.cla", true},   {"Order.Jaz", "*.JAZ", true},    {"ORDER", "ord*", true},
        // Case folds by the code page, not by the C locale: \xC9/\xE9 and \x9F/\xFF are pairs;
        // \xDF has no capital.
        {"\xC9t\xE9.cla", "\xE9T\xC9.cla", true}, {"\x9F.stk", "\xFF.stk", true}, {"\xDF.cla", "SS.cla", false},
        {"\xC9.cla", "E.cla", false},
        {".cla", "*.cla", true},          {"invoicecla", "*.cla", false},  {"a.b.cla", "*.cla", true},
        {"invoice", "*.*", true},         {"invoice.x", "*.*", true},      {"", "*.*", true},
        {"inv.cla", "i?v.cla", true},     {"iv.cla", "i?v.cla", false},    {"order", "ord*", true},
        {"order.x", "ord*.*", true},      {"abc", "a*b*c", true},          {"abcb", "a*b", true},
        {"ab", "a*b*c", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesStylePattern(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

TEST(FileTitlePart, NameWithoutDirectoryOrExtension)
{
    // Both kinds of slash end the directory part. The dot is looked for after that, so the one in
    // "/lib/a.b/Invoice" is ignored, and just the last one cuts: "Order.x.cla" gives "Order.x".
    const std::pair<std::string, std::string> cases[] = {
        {"/lib/Sales/Invoice.cla", "Invoice"}, {"Invoice.cla", "Invoice"}, {"/lib/Sales/Invoice", "Invoice"},
        {"/lib/a.b/Invoice", "Invoice"},       {"/lib/Order.x.cla", "Order.x"}, {"/lib/Sales/", ""},
        {"", ""},                              {"C:\\Lib\\Quote.pro", "Quote"}, {"/lib/.cla", ""},
    };
    for (const auto& [path, title] : cases) {
        // Starts with a text, so a call that wrote nothing would be seen.
        std::string out = "unchanged";
        GetFileTitlePart(path, &out);
        EXPECT_EQ(out, title) << path;
    }
}
