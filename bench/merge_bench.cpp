// The merge of 100 library forms into an empty directory, without its dialogs, against copying
// the same 100 files as they are. The forms are the sample library's (beside the program),
// copied under 100 names into a temporary library; the cache is emptied before each run, so
// every form is read, customized and written, and the merge's one sync of the destination at
// its end is timed with it.
#include <benchmark/benchmark.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/model/formselection.h"
#include "app/model/formsmerge.h"
#include "app/model/wizardstrings.h"
#include "document/core/userdetails.h"
#include "platform/paths/programpaths.h"
#include "platform/uiservices/uiservices.h"
#include "support/silentui.h"

namespace fs = std::filesystem;

namespace {

constexpr int kForms = 100;

// Overwrites without asking and never stops.
class QUIETPROGRESS : public MERGEPROGRESS {
public:
    void SetFromTo(const std::string&, const std::string&) override {}
    int AskOverwrite(const std::string&) override { return ui::IDYES; }
    bool StopRequested() override { return false; }
    void ProcessEvents() override {}
};

// A temporary library of 100 forms, a logo, and an output directory, removed at the end.
class MERGEFIXTURE {
public:
    // Any early return leaves ok false, which the benchmarks must check before they use the paths.
    MERGEFIXTURE()
    {
        // mkdtemp replaces the six X's in place, so it needs a writable string. The root is set
        // only once the directory exists, and the destructor removes nothing while it is empty.
        std::string pattern = (fs::temp_directory_path() / "pelmo-merge-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return;
        root = pattern;
        std::vector<fs::path> samples;
        const fs::path library = fs::path(paths::ProgramDirectory()) / "FormsLib";
        // With the error code, a missing library gives an empty walk and no exception, and the
        // fixture then ends with ok false.
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(library, ec))
            if (entry.is_regular_file())
                samples.push_back(entry.path());
        // Directory order is not defined; sorting gives each sample the same numbers in every run
        // over the same library.
        std::sort(samples.begin(), samples.end());
        if (samples.empty())
            return;
        fs::create_directories(root / "lib");
        fs::create_directories(root / "out");
        for (int i = 0; i < kForms; ++i) {
            // Samples are used in rotation: with 30 of them, Form 30 is the first one again. The
            // number keeps the names apart, and the sample's extension is kept.
            const fs::path& sample = samples[size_t(i) % samples.size()];
            const fs::path copy = root / "lib" / ("Form " + std::to_string(i) + sample.extension().string());
            fs::copy_file(sample, copy, fs::copy_options::overwrite_existing);
            sources.push_back(copy);
        }
        QImage logoImage(96, 64, QImage::Format_RGB32);
        logoImage.fill(QColor(30, 90, 160));
        logo = (root / "logo.bmp").string();
        logoImage.save(QString::fromStdString(logo), "BMP");
        ok = true;
    }
    ~MERGEFIXTURE()
    {
        // Errors go into ec, since an exception must not leave a destructor.
        std::error_code ec;
        if (!root.empty())
            fs::remove_all(root, ec);
    }

    // Clears only the output; the library copies in lib stay for the next pass.
    void EmptyOutput()
    {
        std::error_code ec;
        fs::remove_all(root / "out", ec);
        fs::create_directories(root / "out", ec);
    }

    fs::path root;
    std::vector<fs::path> sources;
    std::string logo;
    bool ok = false;
};

void BM_Merge100(benchmark::State& state)
{
    SilentUi silent;
    ui::ScopedServices installed(silent);
    MERGEFIXTURE fixture;
    if (!fixture.ok) {
        state.SkipWithError("no sample forms library beside the program");
        return;
    }
    USERDETAILS details;
    details.Init(WizardStrings());
    details.SetText(detailids::Name, "Ann Smith");
    // The line break inside the text makes this an address of two lines.
    details.SetText(detailids::Address, "1 High Street\r\nLeeds");
    details.SetText(detailids::Tel, "0113 496 0000");
    details.SetText(detailids::Fax, "0113 496 0001");
    details.SetText(detailids::EMail, "ann@example.org");
    details.SetImage(detailids::Logo, fixture.logo);
    FORMSELECTION selection;
    for (const fs::path& source : fixture.sources)
        selection.AddForm(source.string());
    const std::string out = (fixture.root / "out").string();
    QUIETPROGRESS progress;
    for (auto _ : state) {
        // Both clearings are kept out of the timing. They belong in every pass: forms still cached
        // would spare the merge its reading, and files left in the output would no longer make it
        // a merge into an empty directory.
        state.PauseTiming();
        selection.EmptyCache();
        fixture.EmptyOutput();
        state.ResumeTiming();
        const MERGERESULT result = MergeForms(selection, &details, out, progress);
        // A run counts only if all 100 forms were written and no logo failed. Leaving by break and
        // not by return still reaches the clearing of the cache below.
        if (int(result.written.size()) != kForms || !result.logoFailed.empty()) {
            state.SkipWithError("not every form was written");
            break;
        }
    }
    // The loop clears the cache only before a pass, so the last one is cleared up after here.
    selection.EmptyCache();
    state.SetItemsProcessed(state.iterations() * kForms);
}
BENCHMARK(BM_Merge100)->Unit(benchmark::kMillisecond);

void BM_Copy100(benchmark::State& state)
{
    MERGEFIXTURE fixture;
    if (!fixture.ok) {
        state.SkipWithError("no sample forms library beside the program");
        return;
    }
    const fs::path out = fixture.root / "out";
    for (auto _ : state) {
        state.PauseTiming();
        // Needed for more than equal conditions: copy_file without an overwrite option throws when
        // the target exists, and every pass uses the names "Copy 0.qvm" to "Copy 99.qvm" again.
        fixture.EmptyOutput();
        state.ResumeTiming();
        int n = 0;
        for (const fs::path& source : fixture.sources)
            fs::copy_file(source, out / ("Copy " + std::to_string(n++) + ".qvm"));
    }
    // Counted in forms as in the merge, so the two rates can be compared directly.
    state.SetItemsProcessed(state.iterations() * kForms);
}
BENCHMARK(BM_Copy100)->Unit(benchmark::kMillisecond);

}  // namespace
