// Playing a metafile whose object table is mostly held while one slot churns: every create,
// select and delete goes through the table, so the two sizes show whether playing grows with the
// records alone (ten times the records, ten times the time) or with records times slots.
#include <benchmark/benchmark.h>

#include <QImage>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/drawing/cdc.h"
#include "platform/images/metafileplayer.h"
#include "platform/images/metafilewriter.h"

namespace {

constexpr int kCanvasSide = 200;

// About `records` records: a tenth are pens that stay in the table, the rest come in fours
// (create a brush, select it, fill a rectangle, delete it).
const std::vector<uint8_t>& ChurningMetafile(int records)
{
    static std::map<int, std::vector<uint8_t>> made;
    std::vector<uint8_t>& bits = made[records];
    if (!bits.empty())
        return bits;
    MetafileWriter w;
    w.SetMapMode(MM_ANISOTROPIC);
    w.SetWindowOrg(0, 0);
    w.SetWindowExt(1000, 1000);
    const int held = records / 10;
    for (int i = 0; i < held; ++i)
        w.CreatePenIndirect(PS_SOLID, 1, RGB(i % 256, 0, 0));
    for (int i = 0; i < (records - held) / 4; ++i) {
        const int brush = w.CreateBrushIndirect(BS_SOLID, RGB(0, i % 256, 255));
        w.SelectObject(brush);
        const int x = (i * 37) % 900, y = (i * 53) % 900;
        w.Rectangle(x, y, x + 100, y + 100);
        w.DeleteObject(brush);
    }
    bits = w.Bits();
    return bits;
}

void PlayChurning(benchmark::State& state, int records)
{
    const std::vector<uint8_t>& bits = ChurningMetafile(records);
    QImage canvas(kCanvasSide, kCanvasSide, QImage::Format_RGB32);
    for (auto _ : state) {
        canvas.fill(Qt::white);
        CDC dc(&canvas, 96, 96);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(1, 1);
        dc.SetViewportExt(kCanvasSide, kCanvasSide);
        MetafilePlayer::Result result;
        MetafilePlayer(dc).Play(bits.data(), bits.size(), &result);
        if (result.skipped != 0) {
            state.SkipWithError("records were passed over");
            return;
        }
        benchmark::DoNotOptimize(canvas.constBits());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * records);
}

void BM_PlayMetafile20k(benchmark::State& state)
{
    PlayChurning(state, 20000);
}
BENCHMARK(BM_PlayMetafile20k)->Unit(benchmark::kMillisecond);

void BM_PlayMetafile200k(benchmark::State& state)
{
    PlayChurning(state, 200000);
}
BENCHMARK(BM_PlayMetafile200k)->Unit(benchmark::kMillisecond);

}  // namespace
