#include "sampleforms.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "document/fdocument.h"
#include "document/flayout.h"
#include "support/recordingui.h"

namespace fs = std::filesystem;

namespace {

std::string LibraryDir()
{
    const char* bin = std::getenv("PELMO_BIN_DIR");
    return std::string(bin ? bin : "bin") + "/FormsLib";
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
