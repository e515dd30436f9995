// Writing and reading a large object list through the record stream.
#include <benchmark/benchmark.h>

#include "document/core/recordarchive.h"
#include "document/fobjlist.h"
#include "platform/storage/bytearchive.h"
#include "support/testobject.h"

namespace {

constexpr int kObjects = 10000;

void BM_ObjectListLoadSave(benchmark::State& state)
{
    FOBJLIST source;
    source.SetFactory(&TestFactory());
    for (int i = 0; i < kObjects; ++i) {
        auto* o = new TESTOBJ();
        o->Place(uint16_t(1 + i / 1000), RECT{i, i, i + 500, i + 300});
        o->SetStoredName("Object" + std::to_string(i));
        o->value = uint32_t(i);
        source.AddTail(o);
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
        FOBJLIST loaded;
        loaded.SetFactory(&TestFactory());
        stg::CArchive ar(stream, stg::CArchive::load);
        RECORDARCHIVE ra(ar);
        ra.ReadTag();
        loaded.Load(ra, nullptr);
        benchmark::DoNotOptimize(loaded.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_ObjectListLoadSave)->Unit(benchmark::kMillisecond);

}  // namespace
