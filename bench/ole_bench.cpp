// A form with 20 embedded items of 256 KiB each: loaded and saved into a new file (committed
// to the disk cache, as the merge does), against copying that file as it is.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "document/fdocument.h"
#include "objects/fcontainer.h"
#include "objects/formole.h"
#include "support/olefixtures.h"
#include "support/silentui.h"
#include "support/tempdir.h"

namespace {

// The form is written once by the same helper for both benchmarks and then serves as the source
// file of each pass. One benchmark takes it through a new document, load, save and close, while
// the other only copies the file. Deleting the target happens with the timer paused, so each pass
// writes a file that does not exist yet.
constexpr int kItems = 20;
constexpr size_t kItemBytes = 256 * 1024;

// Ties three things together by the number i + 1: the item's data in the document's item home, the
// container that opens it, and the frame placed on the page. The data must be written before
// OpenStorage looks for it there. Returns false if an item cannot be written or the form cannot be
// saved.
bool WriteOleForm(const std::string& path)
{
    FDOCUMENT doc;
    for (int i = 0; i < kItems; ++i) {
        OLEITEMWRITER w = olefix::Item(i % 2 ? "dib" : "metafile", "Picture");
        w.native.assign(kItemBytes, uint8_t(i));
        const uint32_t number = uint32_t(i + 1);
        if (w.Write(*doc.GetItemHome(), number) != stg::StgResult::Ok)
            return false;
        auto item = std::make_unique<FCONTAINER>(&doc);
        item->SetItemNumber(number);
        item->SetItemId(uint16_t(number));
        item->OpenStorage(*doc.GetItemHome());
        doc.AddOleItem(std::move(item));
        auto* frame = new FORMOLE();
        frame->CreateAttributes();
        // Frames are 500 high with a gap of 100: the first runs from 100 to 600, the second from
        // 700 to 1200.
        frame->SetRect(100, 100 + 600 * i, 1100, 600 + 600 * i);
        frame->SetPage(1);
        frame->SetItemId(uint16_t(number));
        doc.GetMainObjects().AddTail(frame);
    }
    return doc.SaveFormStorage(path);
}

void BM_SaveOleForm(benchmark::State& state)
{
    SilentUi ui;
    TempDir dir;
    const std::string source = dir.File("items.qvm"), target = dir.File("saved.qvm");
    if (!WriteOleForm(source)) {
        state.SkipWithError("cannot write the form");
        return;
    }
    for (auto _ : state) {
        FDOCUMENT doc;
        if (!doc.LoadFormStorage(source)) {
            state.SkipWithError("load failed");
            return;
        }
        doc.SetCommitToDiskCache(true);
        if (!doc.SaveFormStorage(target)) {
            state.SkipWithError("save failed");
            return;
        }
        // Closing counts as part of the timed work and has to come before the target is deleted.
        doc.CloseFormStorage();
        state.PauseTiming();
        std::filesystem::remove(target);
        state.ResumeTiming();
    }
    // The payload is counted once per pass, 20 * 262,144 = 5,242,880 bytes, though it is both read
    // and written.
    state.SetBytesProcessed(int64_t(state.iterations()) * kItems * int64_t(kItemBytes));
}
BENCHMARK(BM_SaveOleForm)->Unit(benchmark::kMillisecond);

void BM_CopyOleForm(benchmark::State& state)
{
    SilentUi ui;
    TempDir dir;
    const std::string source = dir.File("items.qvm"), target = dir.File("copied.qvm");
    if (!WriteOleForm(source)) {
        state.SkipWithError("cannot write the form");
        return;
    }
    for (auto _ : state) {
        std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
        state.PauseTiming();
        std::filesystem::remove(target);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kItems * int64_t(kItemBytes));
}
BENCHMARK(BM_CopyOleForm)->Unit(benchmark::kMillisecond);

}  // namespace
