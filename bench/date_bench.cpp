// Reading a million typed dates in day/month/year order through the date type, and, for
// comparison, the same texts through the C library's strptime.
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>
#include <vector>

#include "fields/datedatatype.h"
#include "fields/dateengine.h"

namespace {

constexpr int kDates = 1000000;

const std::vector<std::string>& Texts()
{
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> out;
        out.reserve(kDates);
        std::string text;
        for (int i = 0; i < kDates; ++i) {
            // Spread over the whole range, so that both one- and two-digit days and months occur.
            const double serial = 2 + (int64_t(i) * 7919) % 65379;
            FormatDate(serial, "d/m/yy", text);
            out.push_back(text);
        }
        return out;
    }();
    return texts;
}

void BM_ParseDate(benchmark::State& state)
{
    const std::vector<std::string>& texts = Texts();
    DATEDATATYPE type;
    type.SetPicture("d/m/yy");
    for (auto _ : state) {
        double sum = 0;
        for (const std::string& text : texts) {
            double serial = 0;
            if (type.ParseDate(text, &serial))
                sum += serial;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kDates);
}
BENCHMARK(BM_ParseDate)->Unit(benchmark::kMillisecond);

void BM_ParseDateStrptime(benchmark::State& state)
{
    const std::vector<std::string>& texts = Texts();
    for (auto _ : state) {
        long sum = 0;
        for (const std::string& text : texts) {
            std::tm tm{};
            if (strptime(text.c_str(), "%d/%m/%y", &tm))
                sum += tm.tm_mday + tm.tm_mon + tm.tm_year;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kDates);
}
BENCHMARK(BM_ParseDateStrptime)->Unit(benchmark::kMillisecond);

}  // namespace
