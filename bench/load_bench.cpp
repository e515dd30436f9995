// Reading forms whose lists grow tenfold, which must cost tenfold and no more: a stored face
// table, and a form whose every object names a style of a style list as long as its own.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/core/recordarchive.h"
#include "document/fdocument.h"
#include "objects/fbox.h"
#include "platform/storage/bytearchive.h"
#include "platform/uiservices/uiservices.h"
#include "support/silentui.h"
#include "text/fonttable.h"

namespace {

constexpr uint8_t kFaceTableTag = 40;

// A face table of records faces, written as the table writes one: half as many faces, each
// stored twice (the second time with another pitch), as a table made by hand may hold them;
// a table of more faces than an index reaches is refused.
stg::MemoryStream FaceTable(int records)
{
    stg::MemoryStream stream;
    stg::CArchive ar(stream, stg::CArchive::store);
    RECORDARCHIVE ra(ar);
    ra.BeginGroup(kFaceTableTag);
    for (int pitch : {0x22, 0x26})
        for (int i = 0; i < records / 2; ++i)
            FONTENTRY("Face " + std::to_string(i), uint8_t(pitch), 0).Save(ra);
    ra.EndGroup();
    ar.Close();
    return stream;
}

// Reads the stream from its start once per iteration into a new T; read answers false when
// what it read back is wrong. Only the reading is timed, not making or freeing what it fills.
template <class T>
void TimeReads(benchmark::State& state, stg::MemoryStream& stream, int items,
               const std::function<std::unique_ptr<T>()>& make, const std::function<bool(stg::CArchive&, T&)>& read)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<T> filled = make();
        stream.Seek(0, stg::SeekOrigin::Begin);
        state.ResumeTiming();
        stg::CArchive ar(stream, stg::CArchive::load);
        const bool ok = read(ar, *filled);
        state.PauseTiming();
        filled.reset();
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("what was read back is not what was written");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * items);
}

void LoadFaces(benchmark::State& state, int records)
{
    stg::MemoryStream stream = FaceTable(records);
    TimeReads<FONTTABLE>(
        state, stream, records, [] { return std::make_unique<FONTTABLE>(FONTTABLE::Empty{}); },
        [&](stg::CArchive& ar, FONTTABLE& table) {
            RECORDARCHIVE ra(ar);
            ra.ReadTag();
            table.Load(ra);
            return table.GetSize() >= records / 2;
        });
}

void BM_LoadFaces4k(benchmark::State& state)
{
    LoadFaces(state, 4000);
}
BENCHMARK(BM_LoadFaces4k)->Unit(benchmark::kMillisecond);

void BM_LoadFaces40k(benchmark::State& state)
{
    LoadFaces(state, 40000);
}
BENCHMARK(BM_LoadFaces40k)->Unit(benchmark::kMillisecond);

FBOX* NewBox(const std::string& name)
{
    auto* box = new FBOX();
    if (!box->CreateAttributes()) {
        delete box;
        return nullptr;
    }
    box->SetPage(1);
    box->SetRect(100, 100, 900, 500);
    box->SetStoredName(name);
    return box;
}

// The document's records for a form of count styles and count boxes, the first box with the
// last style, and so on: every lookup would walk most of the style list.
bool StyledForm(int count, stg::MemoryStream& stream)
{
    FDOCUMENT doc;
    std::vector<FORMOBJ*> styles;
    for (int i = 0; i < count; ++i) {
        FBOX* style = NewBox("Style " + std::to_string(i));
        if (!style)
            return false;
        doc.GetStyleObjects().AddTail(style);
        styles.push_back(style);
    }
    for (int i = 0; i < count; ++i) {
        FBOX* box = NewBox("Box " + std::to_string(i));
        if (!box)
            return false;
        box->SetStyleSource(styles[size_t(count - 1 - i)]);
        doc.GetMainObjects().AddTail(box);
    }
    stg::CArchive ar(stream, stg::CArchive::store);
    RECORDARCHIVE ra(ar, &doc);
    doc.WriteContents(ra);
    ar.Close();
    return true;
}

void StyleLookups(benchmark::State& state, int count)
{
    SilentUi silent;
    ui::ScopedServices installed(silent);
    stg::MemoryStream stream;
    if (!StyledForm(count, stream)) {
        state.SkipWithError("a box's attributes could not be made");
        return;
    }
    TimeReads<FDOCUMENT>(state, stream, count, [] { return std::make_unique<FDOCUMENT>(); }, [&](stg::CArchive& ar, FDOCUMENT& doc) {
        RECORDARCHIVE ra(ar, &doc);
        return doc.ReadContents(ra) && doc.GetMainObjects().GetCount() == count &&
               doc.GetMainObjects().GetHead()->GetStyleSource() &&
               doc.GetMainObjects().GetHead()->GetStyleSource() == doc.GetStyleObjects().GetTail();
    });
}

void BM_StyleLookups2k(benchmark::State& state)
{
    StyleLookups(state, 2000);
}
BENCHMARK(BM_StyleLookups2k)->Unit(benchmark::kMillisecond);

void BM_StyleLookups20k(benchmark::State& state)
{
    StyleLookups(state, 20000);
}
BENCHMARK(BM_StyleLookups20k)->Unit(benchmark::kMillisecond);

}  // namespace
