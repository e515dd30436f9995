// Recalculating an invoice of 100 lines (quantity times price, the sum of the line totals, tax
// on it and the total) after one quantity changes: through the formula set over a fake host
// holding the field values, and as the same arithmetic in plain C++ over arrays of doubles.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "document/fdocument.h"
#include "document/fieldaccess.h"
#include "fields/ccinterface.h"
#include "fields/datatype.h"
#include "fields/datatypes.h"
#include "objects/fcell.h"
#include "objects/ffield.h"
#include "objects/ftable.h"
#include "platform/formula/formulaset.h"
#include "support/fakeformulahost.h"

namespace {

constexpr int kRows = 100;

// The formulas chain from a quantity to its line total, then Subtotal, Tax and Total. With
// quantities 1 to 100 at 1.5 each, the line totals add up to 5050 * 1.5 = 7575, the tax at 0.2 is
// 1515 and the total 9090.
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
    // Holds each quantity's id by row, so the timed loop does no lookup by name. The array counts
    // from 0 and the table's rows from 1, hence r - 1.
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
    // Run once before timing, with 0 in place of a changed field's id, so that no timed pass is
    // the first calculation.
    set.Calculate(0);
    int i = 0;
    for (auto _ : state) {
        // Passes go round the rows while the values go round 0 to 6. Since 100 is no multiple of
        // 7, a row gets another value when its turn comes again: row 1 gets 0 in pass 0 and 2 in
        // pass 100. The starting quantities, i + 1 for pass i, also differ from i % 7, so each
        // pass makes a real change.
        const uint16_t changed = qty[size_t(i % kRows)];
        host.SetNumber(changed, double(i % 7));
        set.Calculate(changed);
        benchmark::DoNotOptimize(host.Number(total));
        // Emptied in every pass so that its contents cannot pile up over the iterations and weigh
        // on later ones.
        host.setOrder.clear();
        ++i;
    }
    if (host.setOrder.empty() && set.GetFormulaCount() != kRows + 3)
        state.SkipWithError("the invoice's formulas were not all added");
}
BENCHMARK(BM_RecalcInvoice);

// A number field of the form, on its page.
FFIELD* AddNumberField(FDOCUMENT& doc, int16_t id, const char* name, int32_t top)
{
    auto* field = new FFIELD();
    field->CreateAttributes();
    field->SetDataType(CreateDataType(typeid_::Number));
    field->GetDataType()->InitDefaults();
    field->SetRect(8000, top, 10000, top + 300);
    field->SetPage(1);
    field->SetFieldId(id);
    field->SetStoredName(name);
    doc.GetMainObjects().AddTail(field);
    return field;
}

// The same invoice in a form: a table of 100 rows whose cells are number fields, and the
// sums as fields beside it, through the document's formula binding and field directory.
void BM_RecalcInvoiceForm(benchmark::State& state)
{
    FDOCUMENT doc;
    auto* table = new FTABLE();
    if (!table->Build(3, kRows, false, false)) {
        // The table is not yet in the document's list here, so it has to be deleted by hand.
        delete table;
        state.SkipWithError("the table was not built");
        return;
    }
    // Three columns need four edges: 500, 2500, 4500 and 6500. The rows likewise need 101, from
    // 500 to 15500. The outermost edges must agree with the rectangle stored below, and the
    // int16_t casts leave room for at most 215 rows of this height.
    for (int c = 0; c <= 3; ++c)
        table->SetX(c, int16_t(500 + 2000 * c));
    for (int r = 0; r <= kRows; ++r)
        table->SetY(r, int16_t(500 + 150 * r));
    table->SetStoredName("Lines");
    table->StoreRect(500, 500, 6500, 500 + 150 * kRows);
    table->ApplyLayout(0, 0);
    const char* columns[3] = {"Qty", "Price", "Total"};
    // Ids run down one column after the other: Qty has 100 to 199, Price 200 to 299, Total 300 to
    // 399. Starting at 100 keeps them clear of ids 1 to 4, which the fields beside the table use.
    int16_t id = 100;
    for (int c = 0; c < 3; ++c) {
        table->SetColumnName(c, columns[c]);
        for (int r = 0; r < kRows; ++r) {
            FCELL* cell = table->GetCell(c, r);
            cell->SetFieldId(id++);
            cell->SetDataType(CreateDataType(typeid_::Number));
            cell->GetDataType()->InitDefaults();
        }
    }
    table->SetPage(1);
    doc.GetMainObjects().AddTail(table);
    AddNumberField(doc, 1, "Subtotal", 500);
    FFIELD* rate = AddNumberField(doc, 2, "Rate", 900);
    AddNumberField(doc, 3, "Tax", 1300);
    FFIELD* total = AddNumberField(doc, 4, "Total", 1700);
    const CALCVALUE fifth = CALCVALUE::Number(0.2);
    rate->GetDataType()->SetValue(&fifth);
    CCINTERFACE& formulas = doc.GetFormulas();
    for (int r = 0; r < kRows; ++r) {
        const std::string row = std::to_string(r + 1);
        const CALCVALUE qty = CALCVALUE::Number(r + 1), price = CALCVALUE::Number(1.5);
        table->GetCell(0, r)->GetDataType()->SetValue(&qty);
        table->GetCell(1, r)->GetDataType()->SetValue(&price);
        // GetCell counts rows from 0 and the formula text from 1, so the cell at (2, 0), id 300,
        // gets "Lines.Qty[1]*Lines.Price[1]".
        formulas.AddFormula(uint16_t(table->GetCell(2, r)->GetFieldId()),
                            "Lines.Qty[" + row + "]*Lines.Price[" + row + "]");
    }
    // The bare numbers are the ids given to Subtotal, Tax and Total above. Id 2, Rate, has no
    // formula because it holds the fixed 0.2.
    formulas.AddFormula(1, "SUM(Lines.Total[1.." + std::to_string(kRows) + "])");
    formulas.AddFormula(3, "Subtotal*Rate");
    formulas.AddFormula(4, "Subtotal+Tax");
    formulas.Calculate(0);
    int i = 0;
    for (auto _ : state) {
        FCELL* changed = table->GetCell(0, i % kRows);
        const CALCVALUE qty = CALCVALUE::Number(double(i % 7));
        changed->GetDataType()->SetValue(&qty);
        // The new quantity must be in the cell before this call, which names the cell only by its
        // id.
        formulas.Calculate(uint16_t(changed->GetFieldId()));
        CALCVALUE result;
        total->GetDataType()->GetValue(&result);
        benchmark::DoNotOptimize(result.number);
        ++i;
    }
    // One formula for each line plus Subtotal, Tax and Total: 103.
    if (formulas.Set().GetFormulaCount() != kRows + 3)
        state.SkipWithError("the invoice's formulas were not all added");
}
BENCHMARK(BM_RecalcInvoiceForm);

// Only the changed line is multiplied again, but the subtotal is added up afresh from all 100
// lines, as SUM has to cover them, instead of being adjusted by the difference.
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
        // Lets the array's address escape, so that together with ClobberMemory below the compiler
        // must really store the values and cannot carry them over from one pass to the next.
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
