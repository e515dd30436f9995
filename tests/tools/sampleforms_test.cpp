#include "sampleforms.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "app/model/formslibrary.h"
#include "database/datalink.h"
#include "database/datalinklist.h"
#include "document/fdocument.h"
#include "document/flayout.h"
#include "document/formobj.h"
#include "objects/fline.h"
#include "platform/paths/programpaths.h"
#include "support/recordingui.h"

namespace fs = std::filesystem;

namespace {

std::string LibraryDir()
{
    const char* bin = std::getenv("PELMO_BIN_DIR");
    return std::string(bin ? bin : "bin") + "/FormsLib";
}

// Every file of the built library, loaded.
template <typename Look>
void ForEachLibraryForm(Look look)
{
    for (const auto& entry : fs::recursive_directory_iterator(LibraryDir())) {
        if (!entry.is_regular_file())
            continue;
        SCOPED_TRACE(entry.path().string());
        FDOCUMENT doc;
        ASSERT_TRUE(doc.LoadFormStorage(entry.path().string()));
        look(doc);
        doc.CloseFormStorage();
    }
}

std::string FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(SampleForms, TheBuiltLibraryHoldsEveryFormInEveryStyle)
{
    fs::path root = LibraryDir();
    ASSERT_TRUE(fs::is_directory(root)) << root;
    std::set<std::string> categories;
    for (const auto& form : sampleforms::Catalogue()) {
        categories.insert(form.category);
        for (const std::string& style : sampleforms::Styles())
            EXPECT_TRUE(fs::is_regular_file(root / form.category / (form.name + "." + style)))
                << form.category << "/" << form.name << "." << style;
    }
    EXPECT_GE(categories.size(), 3u);
    EXPECT_EQ(sampleforms::Styles(), (std::vector<std::string>{"cla", "jaz", "pro", "stk"}));
}

TEST(SampleForms, EveryLibraryFormLoadsAndLoadingWritesNothing)
{
    RecordingUi ui;
    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(LibraryDir())) {
        if (!entry.is_regular_file())
            continue;
        SCOPED_TRACE(entry.path().string());
        std::string before = FileBytes(entry.path());
        auto mtime = fs::last_write_time(entry.path());
        FDOCUMENT doc;
        EXPECT_TRUE(doc.LoadFormStorage(entry.path().string()));
        FLAYOUT* layout = doc.GetLayouts().GetFirstLayout();
        ASSERT_NE(layout, nullptr);
        EXPECT_TRUE(layout->m_paperWidth == 11906 || layout->m_paperWidth == 12240 ||
                    layout->m_paperHeight == 11906 || layout->m_paperHeight == 12240);
        EXPECT_EQ(layout->m_orientation == 1, layout->m_paperWidth > layout->m_paperHeight);
        doc.CloseFormStorage();
        EXPECT_EQ(FileBytes(entry.path()), before);
        EXPECT_EQ(fs::last_write_time(entry.path()), mtime);
        ++count;
    }
    EXPECT_EQ(size_t(count), sampleforms::Catalogue().size() * sampleforms::Styles().size());
    EXPECT_TRUE(ui.shown.empty());
}

// The library is written at build time; what it stores must not depend on where.
TEST(SampleForms, TheDataLinksNameNoBuildFolder)
{
    RecordingUi ui;
    ForEachLibraryForm([](FDOCUMENT& doc) {
        int links = 0;
        for (DATALINK* link = doc.GetDataLinks().GetFirst(); link; link = link->GetNext(), ++links)
            EXPECT_EQ(link->GetDatabasePattern(), "*.mdb");
        EXPECT_GT(links, 0);
    });
    EXPECT_TRUE(ui.shown.empty());
}

// Free lines are drawn over whatever lies under them: none may run through a text's box.
TEST(SampleForms, NoFreeLineCrossesAText)
{
    RecordingUi ui;
    ForEachLibraryForm([](FDOCUMENT& doc) {
        FOBJLIST& list = doc.GetMainObjects();
        std::vector<RECT> texts;
        std::vector<std::pair<POINT, POINT>> lines;
        for (FORMOBJ* o = list.GetHead(); o; o = list.GetNextDeep(o)) {
            if (o->GetTypeTag() == objtag::Text) {
                RECT r;
                o->GetRect(&r);
                texts.push_back(r);
            } else if (o->GetTypeTag() == objtag::Line) {
                const FLINE* line = static_cast<FLINE*>(o);
                lines.emplace_back(line->GetStart(), line->GetEnd());
            }
        }
        ASSERT_FALSE(lines.empty());
        for (const auto& [from, to] : lines) {
            constexpr int kSteps = 200;
            for (int i = 0; i <= kSteps; ++i) {
                const int32_t x = from.x + (to.x - from.x) * i / kSteps, y = from.y + (to.y - from.y) * i / kSteps;
                for (const RECT& r : texts)
                    EXPECT_FALSE(x > r.left && x < r.right && y > r.top && y < r.bottom)
                        << "(" << x << ", " << y << ") in the text at " << r.left << ", " << r.top;
            }
        }
    });
    EXPECT_TRUE(ui.shown.empty());
}

// The wizard's first page sends the user to the competition survey under COMPETITION.
TEST(SampleForms, TheWizardListsTheSurveyUnderCompetitionInEveryStyle)
{
    RecordingUi ui;
    paths::SetProgramDirectory(fs::path(LibraryDir()).parent_path().string());
    FORMSLIBRARY library;
    ASSERT_TRUE(library.Init());
    std::vector<std::string> shown;
    for (const CATEGORYENTRY& category : library.Categories())
        shown.push_back(category.name);
    EXPECT_EQ(shown, (std::vector<std::string>{"Accounting", "COMPETITION", "Office", "Sales"}));
    std::string path;
    ASSERT_TRUE(library.GetCategoryPath("COMPETITION", path));
    for (int16_t i = 0; i < 4; ++i) {
        const STYLEENTRY& style = library.Styles()[size_t(i)];
        SCOPED_TRACE(style.name);
        FORMFILELIST files;
        ASSERT_TRUE(files.Fill(style.pattern, path));
        ASSERT_EQ(files.GetCount(), 1);
        EXPECT_EQ(files.Files()[0], path + "/Competition Survey." + sampleforms::Styles()[size_t(i)]);
    }
    paths::SetProgramDirectory("");
    EXPECT_TRUE(ui.shown.empty());
}
