// Recalculating an invoice of 100 lines (quantity times price, the sum of the line totals, tax
// on it and the total) after one quantity changes: through the formula set over a fake host
// holding the field values, and as the same arithmetic in plain C++ over arrays of doubles.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "platform/formula/formulaset.h"
#include "support/fakeformulahost.h"

namespace {

constexpr int kRows = 100;

void BM_RecalcInvoice(benchmark::State& state)
{
    FakeFormulaHost host;
    host.AddTable("Lines", {"Qty", "Price", "Total"}, kRows);
    const uint16_t subtotal = host.AddField("Subtotal");
    const uint16_t rate = host.AddField("Rate");
    const uint16_t tax = host.AddField("Tax");
    const uint16_t total = host.AddField("Total");
    host.SetNumber(rate, 0.2);
    formula::FORMULA_SET set(host);
    std::array<uint16_t, kRows> qty{};
    for (int r = 1; r <= kRows; ++r) {
        const std::string row = std::to_string(r);
        qty[size_t(r - 1)] = host.Cell("Lines", "Qty", r);
        host.SetNumber(qty[size_t(r - 1)], r);
        host.SetNumber(host.Cell("Lines", "Price", r), 1.5);
        set.AddFormula(host.Cell("Lines", "Total", r), "Lines.Qty[" + row + "]*Lines.Price[" + row + "]");
    }
    set.AddFormula(subtotal, "SUM(Lines.Total[1.." + std::to_string(kRows) + "])");
    set.AddFormula(tax, "Subtotal*Rate");
    set.AddFormula(total, "Subtotal+Tax");
    set.Calculate(0);
    int i = 0;
    for (auto _ : state) {
        const uint16_t changed = qty[size_t(i % kRows)];
        host.SetNumber(changed, double(i % 7));
        set.Calculate(changed);
        benchmark::DoNotOptimize(host.Number(total));
        host.setOrder.clear();
        ++i;
    }
    if (host.setOrder.empty() && set.GetFormulaCount() != kRows + 3)
        state.SkipWithError("the invoice's formulas were not all added");
}
BENCHMARK(BM_RecalcInvoice);

void BM_RecalcInvoiceNative(benchmark::State& state)
{
    std::array<double, kRows> qty{}, price{}, lineTotal{};
    for (int r = 0; r < kRows; ++r) {
        qty[size_t(r)] = r + 1;
        price[size_t(r)] = 1.5;
        lineTotal[size_t(r)] = qty[size_t(r)] * price[size_t(r)];
    }
    const double rate = 0.2;
    int i = 0;
    for (auto _ : state) {
        const size_t changed = size_t(i % kRows);
        qty[changed] = double(i % 7);
        benchmark::DoNotOptimize(qty.data());
        lineTotal[changed] = qty[changed] * price[changed];
        double subtotal = 0;
        for (double t : lineTotal)
            subtotal += t;
        const double tax = subtotal * rate;
        double total = subtotal + tax;
        benchmark::DoNotOptimize(total);
        benchmark::ClobberMemory();
        ++i;
    }
}
BENCHMARK(BM_RecalcInvoiceNative);

}  // namespace
