// A million numbers through the picture "#,##0.00" with the advance width of every character,
// and, for comparison, the same numbers printed with "%.2f" and grouped by thousands in a
// plain loop.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "fields/numberdatatype.h"

namespace {

constexpr int kNumbers = 1000000;

// Values of every size up to ten million, with two and more decimals.
double NumberAt(int i)
{
    return double((uint64_t(i) * 2654435761u) % 1000000000u) / 100.0 * ((i & 7) == 0 ? -1 : 1);
}

const uint16_t* Widths()
{
    static const std::array<uint16_t, 256> table = [] {
        std::array<uint16_t, 256> t{};
        t.fill(120);
        return t;
    }();
    return table.data();
}

void BM_FormatPicture(benchmark::State& state)
{
    NUMBERDATATYPE type;
    type.InitDefaults();
    type.GetFormat(0)->SetPicture("#,##0.00");
    type.GetFormat(1)->SetPicture("-#,##0.00");
    std::string text;
    std::vector<int32_t> widths;
    for (auto _ : state) {
        size_t total = 0;
        for (int i = 0; i < kNumbers; ++i) {
            type.SetNumber(NumberAt(i));
            type.FormatPicture(Widths(), text, widths, nullptr);
            total += text.size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kNumbers);
}

void BM_FormatSnprintf(benchmark::State& state)
{
    std::string text;
    for (auto _ : state) {
        size_t total = 0;
        for (int i = 0; i < kNumbers; ++i) {
            char buf[64];
            const int n = std::snprintf(buf, sizeof buf, "%.2f", NumberAt(i));
            text.clear();
            const int start = buf[0] == '-' ? 1 : 0;
            int point = start;
            while (point < n && buf[point] != '.')
                ++point;
            if (start)
                text += '-';
            for (int k = start; k < point; ++k) {
                if (k > start && (point - k) % 3 == 0)
                    text += ',';
                text += buf[k];
            }
            text.append(buf + point, buf + n);
            total += text.size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kNumbers);
}

}  // namespace

BENCHMARK(BM_FormatPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatSnprintf)->Unit(benchmark::kMillisecond);
