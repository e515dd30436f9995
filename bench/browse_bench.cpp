// Browsing a table on SQLite: 10,000 records of five fields opened and walked with Next into
// the fields of a fill document, against a bare SQLFetch loop over the same query.
#include <benchmark/benchmark.h>

#include <sql.h>
#include <sqlext.h>

#include <string>

#include "database/datalink.h"
#include "database/odbcstatement.h"
#include "support/databasefixture.h"

namespace {

// Both benchmarks fill a new source with the same records and read them all on each pass. One goes
// through the form's control, which opens the query and steps from record to record; the other
// runs the link's own select text on a plain statement. Filling comes before the timed loop, so
// only opening and reading are measured.
constexpr int kRecords = 10000;

// A fresh source each time: the driver manager may still hold an earlier registration.
std::string BenchSource()
{
    static int sources = 0;
    return "Browse" + std::to_string(++sources);
}

// Returns false when the source can't be used, and the callers then skip their run.
bool Fill(DatabaseForm& form)
{
    if (!form.Available() || !form.Attach())
        return false;
    // The recursive query counts k from 41 to 10040, which gives 10,000 rows. Key 41, for example,
    // gets the amount 61.5 and the paid value 1.
    form.Exec({"WITH RECURSIVE n(k) AS (SELECT 41 UNION ALL SELECT k + 1 FROM n WHERE k < " + std::to_string(40 + kRecords) +
               ") INSERT INTO \"QVDATATABLE\" (\"QVUNIQUEKEY\", \"" + form.ColumnOf(DatabaseForm::kCustomer) + "\", \"" +
               form.ColumnOf(DatabaseForm::kNotes) + "\", \"" + form.ColumnOf(DatabaseForm::kAmount) + "\", \"" +
               form.ColumnOf(DatabaseForm::kDue) + "\", \"" + form.ColumnOf(DatabaseForm::kPaid) +
               "\") SELECT k, 'Customer ' || k, 'A note on record ' || k, k * 1.5, '2024-05-17 00:00:00', k % 2 FROM n"});
    return true;
}

void BM_BrowseRecords(benchmark::State& state)
{
    DatabaseForm form(TestDbms::Sqlite, BenchSource());
    if (!Fill(form)) {
        state.SkipWithError("no SQLite source");
        return;
    }
    int64_t rows = 0;
    for (auto _ : state) {
        form.Control().OpenQuery();
        // Opening the query counts as showing the first record, so a full pass is 1 + 9,999
        // successful moves.
        ++rows;
        while (form.Control().MoveNext(false))
            ++rows;
    }
    // An incomplete walk would look fast, so the total must match exactly. An empty table would
    // count just 1 per pass and fail here.
    if (rows != int64_t(state.iterations()) * kRecords)
        state.SkipWithError("not every record was shown");
    state.SetItemsProcessed(rows);
}
BENCHMARK(BM_BrowseRecords)->Unit(benchmark::kMillisecond);

void BM_BareFetch(benchmark::State& state)
{
    DatabaseForm form(TestDbms::Sqlite, BenchSource());
    if (!Fill(form)) {
        state.SkipWithError("no SQLite source");
        return;
    }
    DATALINK* link = form.TableLink();
    int64_t rows = 0;
    for (auto _ : state) {
        ODBCSTATEMENT stmt(form.Control().GetConnection());
        // The cursor type has to be set before the statement is executed; ODBC refuses the change
        // once a cursor is open.
        SQLSetStmtAttr(stmt.Get(), SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_STATIC), 0);
        SQLTEXT text = link->GetSelectText(false, 0xFFFF, nullptr);
        if (!ExecuteDirect(stmt.Get(), text) || !link->BindColumns(stmt.Get())) {
            state.SkipWithError("the query failed");
            return;
        }
        // Success with a warning still counts as a row; SQL_NO_DATA ends the loop.
        while (SQL_SUCCEEDED(SQLFetch(stmt.Get())))
            ++rows;
    }
    state.SetItemsProcessed(rows);
}
BENCHMARK(BM_BareFetch)->Unit(benchmark::kMillisecond);

}  // namespace
