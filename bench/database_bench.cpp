// The record counter on SQLite: 1,000 keys drawn, each in its own transaction (raise, check
// the row count, read back, commit), against 1,000 bare raises of the same row in autocommit.
#include <benchmark/benchmark.h>

#include <sql.h>
#include <sqlext.h>

#include <string>

#include "database/datalink.h"
#include "database/dsnrecord.h"
#include "database/odbcconnect.h"
#include "support/odbcsource.h"

namespace {

// Each benchmark builds its own CounterSource, which creates the counter table and holds an open
// connection until the benchmark returns. One then asks a DATALINK for keys over that connection,
// the other sends the raising statement itself. Both work on the row whose FieldTag is -1 and do
// 1,000 raises per pass, so their item rates compare directly.
constexpr int kKeys = 1000;

// A fresh SQLite source with the mapping table's counter row, and a connection to it.
class CounterSource {
public:
    CounterSource()
    {
        // A new name each time: the driver manager may still hold an earlier registration.
        static int sources = 0;
        const std::string name = "Bench" + std::to_string(++sources);
        m_registry.AddSqliteSource(name);
        // The table has to exist before its row is inserted. The counter starts at 1 and is not
        // reset between passes, so it keeps rising through a run.
        OdbcSeed(name).Exec({R"(CREATE TABLE "QVCOLNAMES" ("FieldTag" INTEGER, "ColumnName" VARCHAR(128),
                                   "FieldType" SMALLINT, "NextUnique" INTEGER, "Owner" VARCHAR(255),
                                   "ImageFile" VARCHAR(255)))",
                                R"(INSERT INTO "QVCOLNAMES" ("FieldTag", "NextUnique") VALUES (-1, 1))"});
        DSNRECORD source;
        source.SetName(name);
        // True only if the handles were allocated and the connection was made; the connect is not
        // tried without handles.
        m_connected = OdbcAllocate(&m_env, &m_dbc) && OdbcConnect(m_dbc, &source, false);
    }
    ~CounterSource()
    {
        // ODBC does not free a connection handle that is still connected, so the disconnect comes
        // first.
        if (m_connected)
            SQLDisconnect(m_dbc);
        OdbcFree(&m_env, &m_dbc);
    }
    // A copy would disconnect and free the same handles a second time.
    CounterSource(const CounterSource&) = delete;
    CounterSource& operator=(const CounterSource&) = delete;

    bool Connected() const { return m_connected; }
    SQLHDBC Dbc() const { return m_dbc; }

private:
    // Members are destroyed after the destructor's body, so the registry outlives the connection.
    OdbcRegistry m_registry;
    SQLHENV m_env = SQL_NULL_HENV;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
    bool m_connected = false;
};

void BM_NextUniqueKey(benchmark::State& state)
{
    CounterSource source;
    if (!source.Connected()) {
        state.SkipWithError("no SQLite source");
        return;
    }
    DATALINK link;
    for (auto _ : state) {
        for (int i = 0; i < kKeys; ++i) {
            uint32_t key = link.NextUniqueKey(source.Dbc());
            // Zero is taken as failure, never as a key.
            if (key == 0) {
                state.SkipWithError("no key");
                return;
            }
            benchmark::DoNotOptimize(key);
        }
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_NextUniqueKey)->Unit(benchmark::kMillisecond);

void BM_BareCounterUpdate(benchmark::State& state)
{
    CounterSource source;
    if (!source.Connected()) {
        state.SkipWithError("no SQLite source");
        return;
    }
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (SQLAllocStmt(source.Dbc(), &stmt) != SQL_SUCCESS) {
        state.SkipWithError("no statement");
        return;
    }
    // A std::string supplies the writable pointer that SQLExecDirect wants, and its ending null is
    // what SQL_NTS relies on.
    std::string raise = R"(UPDATE "QVCOLNAMES" SET "NextUnique" = "NextUnique" + 1 WHERE "FieldTag" = -1)";
    for (auto _ : state) {
        for (int i = 0; i < kKeys; ++i) {
            // Anything but plain success ends the run, including SQL_NO_DATA for an update that
            // matches no row.
            if (SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(raise.data()), SQL_NTS) != SQL_SUCCESS) {
                state.SkipWithError("update failed");
                SQLFreeStmt(stmt, SQL_DROP);
                return;
            }
            // SQL_CLOSE keeps the handle for the next update; SQL_DROP frees it, which must happen
            // before the connection goes.
            SQLFreeStmt(stmt, SQL_CLOSE);
        }
    }
    SQLFreeStmt(stmt, SQL_DROP);
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_BareCounterUpdate)->Unit(benchmark::kMillisecond);

}  // namespace
