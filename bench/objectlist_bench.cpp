// Writing and reading a large list of boxes through the record stream.
#include <benchmark/benchmark.h>

#include <string>

#include "document/core/recordarchive.h"
#include "document/fobjlist.h"
#include "objects/fbox.h"
#include "platform/storage/bytearchive.h"

namespace {

// Builds one list of 10,000 boxes outside the timed loop, then on each pass saves it into a new
// memory stream, rewinds that stream and loads it into an empty list. The count of the loaded list
// is compared with the source, so a failed round trip ends the benchmark with an error.
constexpr int kObjects = 10000;

void BM_ObjectListLoadSave(benchmark::State& state)
{
    FOBJLIST source;
    for (int i = 0; i < kObjects; ++i) {
        auto* box = new FBOX();
        if (!box->CreateAttributes()) {
            delete box;
            state.SkipWithError("a box's attributes could not be made");
            return;
        }
        // A thousand boxes go to each page: box 999 is on page 1, box 1000 on page 2.
        box->SetPage(uint16_t(1 + i / 1000));
        box->SetRect(i, i, i + 500, i + 300);
        box->SetStoredName("Box" + std::to_string(i));
        source.AddTail(box);
    }
    for (auto _ : state) {
        stg::MemoryStream stream;
        {
            stg::CArchive ar(stream, stg::CArchive::store);
            RECORDARCHIVE ra(ar);
            source.Save(ra, 41, false);
            ar.Close();
        }
        stream.Seek(0, stg::SeekOrigin::Begin);
        // The standard factory, the engine's, makes the boxes back.
        FOBJLIST loaded;
        stg::CArchive ar(stream, stg::CArchive::load);
        RECORDARCHIVE ra(ar);
        // The tag is read here, so Load starts behind it.
        ra.ReadTag();
        loaded.Load(ra, nullptr);
        if (loaded.GetCount() != kObjects) {
            state.SkipWithError("the list read back has another count");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_ObjectListLoadSave)->Unit(benchmark::kMillisecond);

}  // namespace
