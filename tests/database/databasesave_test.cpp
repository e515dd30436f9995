#include "database/databasesave.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "database/coldesc.h"
#include "database/databasecontrol.h"
#include "database/databaseform.h"
#include "database/datalinklist.h"
#include "database/datalink.h"
#include "database/dsnrecord.h"
#include "database/odbcconnect.h"
#include "database/odbcstatement.h"
#include "document/core/enginestrings.h"
#include "document/fdocument.h"
#include "fields/numberdatatype.h"
#include "fields/sqlvalue.h"
#include "fields/textdatatype.h"
#include "objects/ffield.h"
#include "support/databasefixture.h"
#include "support/fakeformfields.h"
#include "support/odbcsource.h"
#include "support/recordingodbcdialogs.h"
#include "support/recordingui.h"
#include "support/tempdir.h"

namespace {

constexpr uint16_t kCustomer = 1;
constexpr uint16_t kNotes = 2;
constexpr uint16_t kAmount = 3;

// The three fields of the form: a text, a memo and a number, each with its column.
class FormValues : public RECORDVALUES {
public:
    FormValues()
    {
        fields.fields = {{"Customer", 2, true}, {"Notes", 3, true}, {"Amount", 4, true}};
    }
    bool BeginFieldSqlTransfer(uint16_t id) override
    {
        DATATYPE* type = Type(id);
        if (type)
            type->BeginSqlTransfer();
        return type != nullptr;
    }
    void EndFieldSqlTransfer(uint16_t id) override
    {
        if (DATATYPE* type = Type(id))
            type->EndSqlTransfer();
    }
    int16_t GetFieldParamValue(uint16_t id, SQLVALUE* holder, SQLLEN* length) override
    {
        DATATYPE* type = Type(id);
        return type ? type->GetSqlValue(holder, length) : 0;
    }
    DATATYPE* Type(uint16_t id)
    {
        switch (id) {
        case kCustomer: return &customer;
        case kNotes: return &notes;
        case kAmount: return &amount;
        default: return nullptr;
        }
    }
    void Set(const std::string& c, const std::string& n, const std::string& a)
    {
        customer.SetValueText(c);
        notes.SetValueText(n);
        amount.SetValueText(a);
    }
    void Modified(bool c, bool n, bool a)
    {
        fields.fields[0].modified = c;
        fields.fields[1].modified = n;
        fields.fields[2].modified = a;
    }

    FakeFormFields fields;
    TEXTDATATYPE customer;
    MEMODATATYPE notes;
    NUMBERDATATYPE amount;
};

void AddColumn(COLDESCLIST& list, const char* name, int16_t tag, int16_t sqlType, uint32_t precision, bool key)
{
    COLDESC c;
    c.SetName(name);
    c.SetFieldTag(tag);
    c.SetSqlType(sqlType);
    c.SetPrecision(precision);
    c.SetKey(key);
    ASSERT_TRUE(list.Append(c));
}

std::string Pattern(size_t size)
{
    std::string s;
    s.reserve(size);
    for (size_t i = 0; i < size; ++i)
        s += char('!' + (i * 7) % 90);
    return s;
}

class DatabaseSaveTest : public ::testing::TestWithParam<TestDbms> {
protected:
    void SetUp() override
    {
        source = "Save" + TestDbmsName(GetParam());
        if (!registry.AddSource(GetParam(), source))
            GTEST_SKIP() << "no PostgreSQL server";
        OdbcSeed(source).Exec({"CREATE TABLE \"QVDATATABLE\" (\"QVUNIQUEKEY\" INTEGER PRIMARY KEY, "
                               "\"CustomerST\" VARCHAR(60), \"NotesLT\" TEXT, \"AmountN\" DOUBLE PRECISION)",
                               "INSERT INTO \"QVDATATABLE\" VALUES (1, 'Ann', 'first', 10)",
                               "INSERT INTO \"QVDATATABLE\" VALUES (2, 'Bob', 'second', 20)"});
        ASSERT_TRUE(OdbcAllocate(&env, &dbc));
        DSNRECORD record;
        record.SetName(source);
        ASSERT_TRUE(OdbcConnect(dbc, &record, false));
        link.GetLocation().SetTableName("QVDATATABLE");
        COLDESCLIST& columns = link.GetColumns();
        AddColumn(columns, "QVUNIQUEKEY", -1, SQL_INTEGER, 10, true);
        AddColumn(columns, "CustomerST", kCustomer, SQL_VARCHAR, 60, false);
        AddColumn(columns, "AmountN", kAmount, SQL_DOUBLE, 15, false);
        AddColumn(columns, "NotesLT", kNotes, SQL_LONGVARCHAR, 0, false);
    }
    void TearDown() override
    {
        if (dbc != SQL_NULL_HDBC)
            SQLDisconnect(dbc);
        OdbcFree(&env, &dbc);
    }

    // The first column of the first row, read whole in pieces through the engine's own
    // connection (so texts come back in its code page); "NULL" for a null, "none" without a row.
    std::string Read(const std::string& sql)
    {
        ODBCSTATEMENT stmt(dbc);
        EXPECT_TRUE(stmt);
        if (!stmt)
            return "none";
        SQLRETURN rc = SQLExecDirect(stmt.Get(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQL_NTS);
        EXPECT_TRUE(SQL_SUCCEEDED(rc)) << sql;
        if (SQLFetch(stmt.Get()) != SQL_SUCCESS)
            return "none";
        std::string out;
        char buffer[1000];
        for (;;) {
            SQLLEN length = 0;
            rc = SQLGetData(stmt.Get(), 1, SQL_C_CHAR, buffer, sizeof buffer, &length);
            if (rc == SQL_NO_DATA)
                break;
            EXPECT_TRUE(SQL_SUCCEEDED(rc)) << sql;
            if (!SQL_SUCCEEDED(rc))
                break;
            if (length == SQL_NULL_DATA)
                return "NULL";
            const size_t got = length == SQL_NO_TOTAL || length >= SQLLEN(sizeof buffer) ? sizeof buffer - 1
                                                                                           : size_t(length);
            out.append(buffer, got);
            if (rc == SQL_SUCCESS)
                break;
        }
        return out;
    }
    std::string Row(int key, const char* column)
    {
        return Read(std::string("SELECT \"") + column + "\" FROM \"QVDATATABLE\" WHERE \"QVUNIQUEKEY\" = " +
                    std::to_string(key));
    }
    std::string Count() { return Read("SELECT COUNT(*) FROM \"QVDATATABLE\""); }

    std::string source;
    OdbcRegistry registry;
    RecordingUi ui;
    RecordingOdbcDialogs dialogs;
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    DATALINK link;
    FormValues form;
};

// What the user types reaches the table byte for byte, long texts passed at execution.
TEST_P(DatabaseSaveTest, NewRecordsArriveByteForByte)
{
    struct Case {
        std::string customer;
        std::string notes;
        std::string amount;
    };
    const std::vector<Case> cases = {
        {"O'Brien", "it''s", "1.5"},
        {"50%_off", Pattern(255), "-7"},
        {"a\\b\\\\c", Pattern(1000), "0"},
        {"\"quoted\" 'both'", Pattern(70000), "123456.25"},
        {"'; DROP TABLE \"QVDATATABLE\"; --", "%_\\'\"", "3"},
    };
    int key = 41;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.customer);
        form.Set(c.customer, c.notes, c.amount);
        EXPECT_EQ(WriteLinkRecord(dbc, link, &form.fields, form, true, key), RecordWrite::Written);
        EXPECT_EQ(Row(key, "CustomerST"), c.customer);
        EXPECT_EQ(Row(key, "NotesLT"), c.notes);
        EXPECT_EQ(std::stod(Row(key, "AmountN")), std::stod(c.amount));
        ++key;
    }
    EXPECT_EQ(Count(), std::to_string(2 + cases.size()));
    EXPECT_TRUE(ui.Ids().empty());
    EXPECT_TRUE(dialogs.errors.empty());
}

// An existing record is written in its changed columns only, under the key it was fetched
// with; the other rows and columns stay as they were.
TEST_P(DatabaseSaveTest, UpdateWritesTheChangedColumnsOfTheShownRow)
{
    struct Case {
        bool customer, notes, amount;
    };
    const std::vector<Case> cases = {{true, false, false}, {false, true, false}, {true, true, true}};
    const std::string memo = Pattern(70000);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.customer << c.notes << c.amount);
        OdbcSeed(source).Exec({"UPDATE \"QVDATATABLE\" SET \"CustomerST\" = 'Bob', \"NotesLT\" = 'second', "
                               "\"AmountN\" = 20 WHERE \"QVUNIQUEKEY\" = 2"});
        form.Set("O'Neil 100%_\\", memo, "99.5");
        form.Modified(c.customer, c.notes, c.amount);
        EXPECT_EQ(WriteLinkRecord(dbc, link, &form.fields, form, false, 2), RecordWrite::Written);
        EXPECT_EQ(Row(2, "CustomerST"), c.customer ? "O'Neil 100%_\\" : "Bob");
        EXPECT_EQ(Row(2, "NotesLT"), c.notes ? memo : "second");
        EXPECT_EQ(std::stod(Row(2, "AmountN")), c.amount ? 99.5 : 20.0);
        EXPECT_EQ(Row(1, "CustomerST"), "Ann");
        EXPECT_EQ(Row(1, "NotesLT"), "first");
    }
    EXPECT_TRUE(ui.Ids().empty());
    EXPECT_TRUE(dialogs.errors.empty());
}

// Without the key fetched for the shown row nothing is updated, whatever key the key column's
// holder still has from the last record inserted or browsed.
TEST_P(DatabaseSaveTest, NoShownKeyWritesNothing)
{
    form.Set("Overwritten", "x", "1");
    form.Modified(true, true, true);
    ASSERT_EQ(WriteLinkRecord(dbc, link, &form.fields, form, true, 43), RecordWrite::Written);
    form.Set("Changed again", "y", "2");
    EXPECT_EQ(WriteLinkRecord(dbc, link, &form.fields, form, false, std::nullopt), RecordWrite::Failed);
    EXPECT_EQ(Row(43, "CustomerST"), "Overwritten");
    EXPECT_EQ(Row(1, "CustomerST"), "Ann");
    EXPECT_EQ(Count(), "3");
}

// A row gone before the save, or a save that cannot be done, is told to the user and
// writes nothing; the same save succeeds once the cause is gone.
TEST_P(DatabaseSaveTest, RowDeletedMeanwhileIsToldAndNothingIsWritten)
{
    OdbcSeed(source).Exec({"DELETE FROM \"QVDATATABLE\" WHERE \"QVUNIQUEKEY\" = 2"});
    form.Set("Bobby", "changed", "5");
    form.Modified(true, true, false);
    EXPECT_EQ(WriteLinkRecord(dbc, link, &form.fields, form, false, 2), RecordWrite::Gone);
    EXPECT_EQ(DeleteLinkRecord(dbc, link, 2), RecordWrite::Gone);
    EXPECT_EQ(ui.Ids(), (std::vector<unsigned>{ids::RecordGone, ids::RecordGone}));
    EXPECT_EQ(Row(2, "CustomerST"), "none");
    EXPECT_EQ(Count(), "1");
    EXPECT_TRUE(dialogs.errors.empty());

    OdbcSeed(source).Exec({"INSERT INTO \"QVDATATABLE\" VALUES (2, 'Bob', 'second', 20)"});
    EXPECT_EQ(WriteLinkRecord(dbc, link, &form.fields, form, false, 2), RecordWrite::Written);
    EXPECT_EQ(Row(2, "CustomerST"), "Bobby");
    EXPECT_EQ(Row(2, "NotesLT"), "changed");
}

TEST_P(DatabaseSaveTest, DuplicateKeyIsReportedAndChangesNothing)
{
    form.Set("Intruder", Pattern(600), "1");
    EXPECT_EQ(WriteLinkRecord(dbc, link, &form.fields, form, true, 1), RecordWrite::Failed);
    EXPECT_FALSE(dialogs.errors.empty());
    EXPECT_EQ(Row(1, "CustomerST"), "Ann");
    EXPECT_EQ(Row(1, "NotesLT"), "first");
    EXPECT_EQ(Count(), "2");
}

TEST_P(DatabaseSaveTest, DeleteRemovesOnlyTheShownRow)
{
    EXPECT_EQ(DeleteLinkRecord(dbc, link, 1), RecordWrite::Written);
    EXPECT_EQ(Row(1, "CustomerST"), "none");
    EXPECT_EQ(Row(2, "CustomerST"), "Bob");
    EXPECT_EQ(Count(), "1");
    EXPECT_TRUE(ui.Ids().empty());
    EXPECT_TRUE(dialogs.errors.empty());
}

// Another client holding the SQLite file: the save is refused and told, the table keeps what it
// had, and the same save goes through once the lock is gone.
TEST_P(DatabaseSaveTest, LockedFileRefusesTheSaveUntilReleased)
{
    if (GetParam() != TestDbms::Sqlite)
        GTEST_SKIP() << "a SQLite file lock";
    form.Set("Locked out", Pattern(1000), "4");
    form.Modified(true, true, true);
    {
        OdbcSeed other(source);
        other.Exec({"BEGIN EXCLUSIVE", "UPDATE \"QVDATATABLE\" SET \"AmountN\" = 21 WHERE \"QVUNIQUEKEY\" = 2"});
        EXPECT_EQ(WriteLinkRecord(dbc, link, &form.fields, form, false, 2), RecordWrite::Failed);
        EXPECT_EQ(WriteLinkRecord(dbc, link, &form.fields, form, true, 44), RecordWrite::Failed);
        EXPECT_EQ(dialogs.errors.size(), 2u);
        other.Exec({"ROLLBACK"});
    }
    EXPECT_EQ(Row(2, "CustomerST"), "Bob");
    EXPECT_EQ(Count(), "2");
    EXPECT_EQ(WriteLinkRecord(dbc, link, &form.fields, form, false, 2), RecordWrite::Written);
    EXPECT_EQ(WriteLinkRecord(dbc, link, &form.fields, form, true, 44), RecordWrite::Written);
    EXPECT_EQ(Row(2, "NotesLT"), Pattern(1000));
    EXPECT_EQ(Row(44, "CustomerST"), "Locked out");
}

// A long value the server refuses while it is passed at execution: the write fails as a
// whole, and neither the new row nor the changed one holds any part of it.
TEST_P(DatabaseSaveTest, RefusedLongValueWritesNothing)
{
    if (GetParam() != TestDbms::Postgres)
        GTEST_SKIP() << "a byte the server's encoding has no character for";
    // 0x81 has no character in Windows-1252, so the server cannot take the text.
    const std::string memo = Pattern(600) + "\x81" + Pattern(300);
    form.Set("Half", memo, "8");
    form.Modified(true, true, true);
    EXPECT_EQ(WriteLinkRecord(dbc, link, &form.fields, form, true, 45), RecordWrite::Failed);
    EXPECT_EQ(WriteLinkRecord(dbc, link, &form.fields, form, false, 2), RecordWrite::Failed);
    EXPECT_FALSE(dialogs.errors.empty());
    EXPECT_EQ(Count(), "2");
    EXPECT_EQ(Row(2, "CustomerST"), "Bob");
    EXPECT_EQ(Row(2, "NotesLT"), "second");
}

INSTANTIATE_TEST_SUITE_P(Dbms, DatabaseSaveTest, ::testing::Values(TestDbms::Sqlite, TestDbms::Postgres),
                         [](const auto& info) { return TestDbmsName(info.param); });

// ---- The control over a form of its own ----

// The fill document's side as the control reaches it: three fields with their data types,
// change flags set by typing and cleared when a record is shown.
class FakeDatabaseForm : public DATABASEFORM {
public:
    FakeDatabaseForm() { values.Modified(false, false, false); }
    FORMFIELDS* GetFormFields() override { return &values.fields; }
    std::string GetFormPathName() const override { return {}; }
    void ResetFieldChangeFlags() override { values.Modified(false, false, false); }
    void RedrawAllFields() override {}
    bool RedrawField(uint16_t id) override { return values.Type(id) != nullptr; }
    void EnableViews(bool) override {}
    void SetImageFieldStorage(const std::string&) override {}
    void ResetFormDefaults() override
    {
        for (uint16_t id : {kCustomer, kNotes, kAmount})
            values.Type(id)->ClearValue();
    }
    bool LoadOwnFillData() override { return true; }
    bool HasOwnFillData() override { return false; }
    bool SaveOwnFillData(bool) override
    {
        ++fillSaves;
        return true;
    }
    bool ValidateFormFields(bool editOnly, bool) override { return editOnly || valid; }
    bool IsAnyFieldModified() override
    {
        for (const auto& f : values.fields.fields)
            if (f.modified)
                return true;
        return false;
    }
    void IncrementFormCounter() override { ++counter; }
    int GetCurrentFieldId() override { return -1; }
    void ActivateFillView() override {}
    void SetFieldLocked(uint16_t, bool) override {}
    void SetAllFieldsLocked(bool) override {}
    void SetFieldSqlType(uint16_t id, int16_t sqlType, uint32_t precision, int16_t scale) override
    {
        if (DATATYPE* t = values.Type(id))
            t->SetSqlType(sqlType, precision, scale);
    }
    void ResetFieldSqlTypes() override {}
    bool ClearFieldForFetch(uint16_t id) override
    {
        DATATYPE* t = values.Type(id);
        if (t)
            t->ClearForFetch();
        return t != nullptr;
    }
    bool SetFieldFromBoundColumn(uint16_t id, const SQLVALUE* holder) override
    {
        DATATYPE* t = values.Type(id);
        if (t)
            t->SetFromSqlValue(holder);
        return t != nullptr;
    }
    bool SetFieldFromColumnData(uint16_t id, const SQLVALUE* piece, SQLLEN length) override
    {
        DATATYPE* t = values.Type(id);
        if (t)
            t->AppendSqlData(piece, length);
        return t != nullptr;
    }
    bool BeginFieldSqlTransfer(uint16_t id) override { return values.BeginFieldSqlTransfer(id); }
    void EndFieldSqlTransfer(uint16_t id) override { values.EndFieldSqlTransfer(id); }
    int16_t GetFieldParamValue(uint16_t id, SQLVALUE* holder, SQLLEN* length) override
    {
        return values.GetFieldParamValue(id, holder, length);
    }
    int32_t GetFieldTextLength(uint16_t id) override
    {
        DATATYPE* t = values.Type(id);
        return t ? t->GetTextLength() : -1;
    }

    // The user types into a field.
    void Type(uint16_t id, const std::string& text)
    {
        values.Type(id)->SetValueText(text);
        values.fields.fields[id - 1u].modified = true;
    }
    std::string Text(uint16_t id)
    {
        std::string out;
        values.Type(id)->GetValueText(out);
        return out;
    }

    FormValues values;
    bool valid = true;
    int counter = 0;
    int fillSaves = 0;
};

class DatabaseControlSaveTest : public ::testing::TestWithParam<TestDbms> {
protected:
    void SetUp() override
    {
        source = "Control" + TestDbmsName(GetParam());
        if (!registry.AddSource(GetParam(), source))
            GTEST_SKIP() << "no PostgreSQL server";
        SeedFormTables(source);
        links.AddDefaultLink();
        ASSERT_TRUE(AppendRecordsLink(links, source));
        ASSERT_TRUE(control.AttachDatabase(&links, &form));
        ASSERT_FALSE(control.IsNoAccess());
        shownBefore = ui.Ids().size();
    }
    // The messages since the control attached.
    std::vector<unsigned> NewIds() const
    {
        const std::vector<unsigned> all = ui.Ids();
        return std::vector<unsigned>(all.begin() + std::ptrdiff_t(std::min(shownBefore, all.size())), all.end());
    }
    std::string Column(uint16_t id)
    {
        const COLDESC* c = control.GetCurrentLink()->GetColumns().FindByTag(id);
        return c ? c->GetName() : std::string();
    }
    std::string Query(const std::string& sql) { return OdbcSeed(source).Query(sql); }
    std::string Customer(int key)
    {
        return Query("SELECT \"" + Column(kCustomer) + "\" FROM \"QVDATATABLE\" WHERE \"QVUNIQUEKEY\" = " +
                     std::to_string(key));
    }
    // Three records entered in new-record mode, then browsing from the first.
    void EnterThree()
    {
        control.SetNewRecordMode(true);
        ASSERT_TRUE(control.IsNewRecord());
        for (const char* name : {"Ann", "Bob", "Cy"}) {
            form.Type(kCustomer, name);
            form.Type(kAmount, "5");
            control.OnAddRecord();
        }
        ASSERT_EQ(Query("SELECT COUNT(*) FROM \"QVDATATABLE\""), "3");
        control.SetNewRecordMode(false);
        ASSERT_FALSE(control.IsNewRecord());
        ASSERT_EQ(form.Text(kCustomer), "Ann");
    }

    std::string source;
    OdbcRegistry registry;
    RecordingUi ui;
    RecordingOdbcDialogs dialogs;
    DATALINKLIST links;
    FakeDatabaseForm form;
    DATABASECONTROL control;
    size_t shownBefore = 0;
};

TEST_P(DatabaseControlSaveTest, NewRecordsGetKeysAndTheCounterRises)
{
    EnterThree();
    EXPECT_EQ(form.counter, 3);
    EXPECT_EQ(Customer(41), "Ann");
    EXPECT_EQ(Customer(42), "Bob");
    EXPECT_EQ(Customer(43), "Cy");
    EXPECT_TRUE(dialogs.errors.empty());
}

// A changed record is saved when it is left, and shows its new value when it is come back to.
TEST_P(DatabaseControlSaveTest, ChangedRecordIsSavedOnLeavingAndShownAfterwards)
{
    EnterThree();
    control.OnNextRecord();
    ASSERT_EQ(form.Text(kCustomer), "Bob");
    form.Type(kCustomer, "Bo'b 100%_\\");
    control.OnNextRecord();
    EXPECT_EQ(form.Text(kCustomer), "Cy");
    EXPECT_EQ(Customer(42), "Bo'b 100%_\\");
    EXPECT_EQ(Customer(41), "Ann");
    control.OnPriorRecord();
    EXPECT_EQ(form.Text(kCustomer), "Bo'b 100%_\\");
    EXPECT_TRUE(NewIds().empty());
    EXPECT_TRUE(dialogs.errors.empty());
}

// A save that fails keeps the record and what was typed; the move does not happen, and the
// same move saves once the cause is gone.
TEST_P(DatabaseControlSaveTest, RefusedSaveKeepsTheRecordAndItsChanges)
{
    EnterThree();
    control.OnNextRecord();
    form.Type(kCustomer, "Changed");
    OdbcSeed(source).Exec({"DELETE FROM \"QVDATATABLE\" WHERE \"QVUNIQUEKEY\" = 42"});
    EXPECT_FALSE(control.SaveIfModified(true));
    control.OnNextRecord();
    EXPECT_EQ(form.Text(kCustomer), "Changed");
    EXPECT_TRUE(form.IsAnyFieldModified());
    EXPECT_EQ(NewIds(), (std::vector<unsigned>{ids::RecordGone, ids::RecordGone}));

    OdbcSeed(source).Exec({"INSERT INTO \"QVDATATABLE\" (\"QVUNIQUEKEY\", \"" + Column(kCustomer) +
                           "\") VALUES (42, 'Bob')"});
    control.OnNextRecord();
    EXPECT_EQ(Customer(42), "Changed");
    EXPECT_EQ(form.Text(kCustomer), "Cy");
}

// In new-record mode a save never updates: not the record last inserted, not the one browsed.
TEST_P(DatabaseControlSaveTest, NewRecordModeOnlyInserts)
{
    EnterThree();
    control.SetNewRecordMode(true);
    form.Type(kCustomer, "Dee");
    EXPECT_TRUE(control.SaveRecord(false));
    EXPECT_EQ(Customer(44), "Dee");
    EXPECT_EQ(Customer(43), "Cy");
    EXPECT_EQ(Customer(41), "Ann");
    EXPECT_EQ(Query("SELECT COUNT(*) FROM \"QVDATATABLE\""), "4");
}

// Deleting shows the record that followed, else the one before, else the empty form.
TEST_P(DatabaseControlSaveTest, DeleteShowsTheNextThenThePriorThenNothing)
{
    EnterThree();
    control.OnNextRecord();
    ui.Answer(ui::IDYES);
    control.DeleteRecord();
    EXPECT_EQ(form.Text(kCustomer), "Cy");
    EXPECT_EQ(Query("SELECT COUNT(*) FROM \"QVDATATABLE\" WHERE \"QVUNIQUEKEY\" = 42"), "0");
    ui.Answer(ui::IDYES);
    control.DeleteRecord();
    EXPECT_EQ(form.Text(kCustomer), "Ann");
    ui.Answer(ui::IDNO);
    control.DeleteRecord();
    EXPECT_EQ(Customer(41), "Ann");
    ui.Answer(ui::IDYES);
    control.DeleteRecord();
    EXPECT_EQ(Query("SELECT COUNT(*) FROM \"QVDATATABLE\""), "0");
    EXPECT_TRUE(control.IsDatabaseOpening());
    EXPECT_TRUE(dialogs.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Dbms, DatabaseControlSaveTest, ::testing::Values(TestDbms::Sqlite, TestDbms::Postgres),
                         [](const auto& info) { return TestDbmsName(info.param); });

}  // namespace

// ---- Over the fill document itself ----

namespace {

class DatabaseSaveDocumentTest : public ::testing::TestWithParam<TestDbms> {
protected:
    RecordingUi ui;
    RecordingOdbcDialogs odbcDialogs;
};

// Three records entered into a form file, browsed, one changed, one deleted and one found, as a
// user of the form would; the file's counter rises with each new record.
TEST_P(DatabaseSaveDocumentTest, EnterBrowseChangeDeleteAndFind)
{
    DatabaseForm f(GetParam(), "SaveDoc" + TestDbmsName(GetParam()));
    if (!f.Available())
        GTEST_SKIP() << "no PostgreSQL server";
    TempDir dir;
    const std::string path = dir.File("records.qvm");
    ASSERT_TRUE(f.SaveAndOpen(path));
    const uint32_t counter = f.doc.GetCounter();
    f.doc.OnFrameWindowActivate(true);
    DATABASECONTROL& c = f.Control();
    ASSERT_FALSE(c.IsNoAccess());
    auto run = [&c](uint32_t command) { EXPECT_TRUE(c.OnCmdMsg(command, CN_COMMAND, nullptr, nullptr)) << command; };
    run(dbcmd::NewRecord);
    ASSERT_TRUE(c.IsNewRecord());
    const std::string memo = Pattern(1000);
    for (const char* name : {"Ann", "Bob", "Cy"}) {
        f.Type(DatabaseForm::kCustomer, name);
        f.Type(DatabaseForm::kNotes, std::string(name) == "Bob" ? memo : std::string("short"));
        run(dbcmd::AddRecord);
    }
    const std::string customer = "\"" + f.ColumnOf(DatabaseForm::kCustomer) + "\"";
    auto customerOf = [&](int key) {
        return f.Query("SELECT " + customer + " FROM \"QVDATATABLE\" WHERE \"QVUNIQUEKEY\" = " + std::to_string(key));
    };
    EXPECT_EQ(customerOf(41), "Ann");
    EXPECT_EQ(customerOf(42), "Bob");
    EXPECT_EQ(customerOf(43), "Cy");
    EXPECT_EQ(f.Query("SELECT \"" + f.ColumnOf(DatabaseForm::kNotes) + "\" FROM \"QVDATATABLE\" WHERE \"QVUNIQUEKEY\" = 42"),
              memo);
    EXPECT_EQ(f.Query("SELECT \"NextUnique\" FROM \"QVCOLNAMES\" WHERE \"FieldTag\" = -1"), "44");
    EXPECT_EQ(f.doc.GetCounter(), counter + 3);
    EXPECT_TRUE(ui.Ids().empty());

    // Browsing: First, then Next to the end, which beeps; Next 10 with fewer left stops on the
    // last without a beep.
    run(dbcmd::BrowseRecords);
    ASSERT_FALSE(c.IsNewRecord());
    run(dbcmd::FirstRecord);
    EXPECT_EQ(f.Text(DatabaseForm::kCustomer), "Ann");
    run(dbcmd::NextRecord);
    EXPECT_EQ(f.Text(DatabaseForm::kNotes), memo);
    run(dbcmd::NextRecord);
    EXPECT_EQ(f.Text(DatabaseForm::kCustomer), "Cy");
    EXPECT_TRUE(ui.beeps.empty());
    run(dbcmd::NextRecord);
    EXPECT_EQ(ui.beeps, (std::vector<std::pair<unsigned, unsigned>>{{1000, 200}}));
    run(dbcmd::FirstRecord);
    ui.beeps.clear();
    run(dbcmd::NextTen);
    EXPECT_EQ(f.Text(DatabaseForm::kCustomer), "Cy");
    EXPECT_TRUE(ui.beeps.empty());

    // A change is written when the record is left and shown when it is come back to.
    run(dbcmd::PriorRecord);
    f.Type(DatabaseForm::kCustomer, "Bob's 50%_\\");
    run(dbcmd::NextRecord);
    EXPECT_EQ(f.Text(DatabaseForm::kCustomer), "Cy");
    run(dbcmd::PriorRecord);
    EXPECT_EQ(f.Text(DatabaseForm::kCustomer), "Bob's 50%_\\");
    EXPECT_EQ(customerOf(42), "Bob's 50%_\\");
    EXPECT_EQ(f.Text(DatabaseForm::kNotes), memo);

    // The middle record deleted is never shown again.
    ui.Answer(ui::IDYES);
    run(dbcmd::DeleteRecord);
    EXPECT_EQ(f.Text(DatabaseForm::kCustomer), "Cy");
    EXPECT_EQ(f.Query("SELECT COUNT(*) FROM \"QVDATATABLE\""), "2");
    run(dbcmd::PriorRecord);
    EXPECT_EQ(f.Text(DatabaseForm::kCustomer), "Ann");
    run(dbcmd::NextRecord);
    EXPECT_EQ(f.Text(DatabaseForm::kCustomer), "Cy");

    // Finding by value, then back through the history.
    ScriptedDatabaseDialogs dialogs;
    ScopedDatabaseDialogs installed(dialogs);
    f.windows.active = f.Field(DatabaseForm::kCustomer);
    ui.shown.clear();
    dialogs.findValue = "Nobody";
    c.OnFind();
    EXPECT_EQ(ui.Ids(), std::vector<unsigned>{ids::NoRecordMatches});
    EXPECT_EQ(f.Text(DatabaseForm::kCustomer), "Cy");
    ui.shown.clear();
    dialogs.findOp = DBCONDITION::kGreater;
    dialogs.findValue = "A";
    run(dbcmd::FirstRecord);
    c.OnFind();
    EXPECT_EQ(f.Text(DatabaseForm::kCustomer), "Ann");
    c.OnFindNext();
    EXPECT_EQ(f.Text(DatabaseForm::kCustomer), "Cy");
    c.OnFindPrior();
    EXPECT_EQ(f.Text(DatabaseForm::kCustomer), "Ann");
    c.OnEndFind();
    EXPECT_TRUE(ui.Ids().empty());
    EXPECT_TRUE(odbcDialogs.errors.empty());

    // The counter lives in the form file.
    f.doc.OnCloseDocument();
    FDOCUMENT reread;
    ASSERT_TRUE(reread.LoadFormStorage(path));
    EXPECT_EQ(reread.GetCounter(), counter + 3);
}

// A table's own text column wider than a bound buffer, which a driver may report as a short
// text: values of every length up to its width are entered, shown and changed whole.
TEST_P(DatabaseSaveDocumentTest, AWideTextColumnKeepsEveryCharacter)
{
    // The SQLite driver reports every text wider than 255 as a long text.
    if (GetParam() != TestDbms::Postgres)
        GTEST_SKIP() << "a driver's own width of short texts";
    DatabaseForm f(GetParam(), "SaveWide" + TestDbmsName(GetParam()));
    if (!f.Available())
        GTEST_SKIP() << "no PostgreSQL server";
    f.SetSourceOption("MaxVarcharSize=1000");
    f.Exec({"ALTER TABLE \"QVDATATABLE\" ADD \"CustomerST\" VARCHAR(1000)"});
    TempDir dir;
    ASSERT_TRUE(f.SaveAndOpen(dir.File("wide.qvm")));
    ASSERT_EQ(f.ColumnOf(DatabaseForm::kCustomer), "CustomerST");
    ASSERT_EQ(f.Query("SELECT character_maximum_length FROM information_schema.columns WHERE column_name = "
                      "'CustomerST'"),
              "1000");
    DATABASECONTROL& c = f.Control();
    c.OpenQuery();
    auto stored = [&](int key) {
        return f.Query("SELECT \"CustomerST\" FROM \"QVDATATABLE\" WHERE \"QVUNIQUEKEY\" = " + std::to_string(key));
    };
    auto changed = [](size_t n) {
        std::string text = Pattern(n);
        std::reverse(text.begin(), text.end());
        return text;
    };
    const size_t lengths[] = {255, 256, 600, 1000};
    c.SetNewRecordMode(true);
    for (size_t n : lengths) {
        f.Type(DatabaseForm::kCustomer, Pattern(n));
        c.OnAddRecord();
    }
    c.SetNewRecordMode(false);
    int key = 41;
    for (size_t n : lengths) {
        SCOPED_TRACE(n);
        EXPECT_EQ(stored(key), Pattern(n));
        EXPECT_EQ(f.Text(DatabaseForm::kCustomer), Pattern(n));
        f.Type(DatabaseForm::kCustomer, changed(n));
        c.MoveNext(false);
        EXPECT_EQ(stored(key), changed(n));
        ++key;
    }
    c.OnFirstRecord();
    EXPECT_EQ(f.Text(DatabaseForm::kCustomer), changed(255));
    EXPECT_TRUE(ui.Ids().empty());
    EXPECT_TRUE(odbcDialogs.errors.empty());
}

// A server that ended the connection refuses the save: the error is shown, the record and
// what was typed stay, and the same move saves once the server takes connections again.
TEST_P(DatabaseSaveDocumentTest, ASaveRefusedByALostConnectionSucceedsOnceReconnected)
{
    if (GetParam() != TestDbms::Postgres)
        GTEST_SKIP() << "a server's connection";
    DatabaseForm f(GetParam(), "SaveLost" + TestDbmsName(GetParam()));
    if (!f.Available())
        GTEST_SKIP() << "no PostgreSQL server";
    ASSERT_TRUE(f.Attach());
    f.InsertRow(41, "Ann");
    f.InsertRow(42, "Bob");
    DATABASECONTROL& c = f.Control();
    c.OpenQuery();
    f.Type(DatabaseForm::kCustomer, "Ann's");
    f.TerminateOtherConnections();
    EXPECT_FALSE(c.MoveNext(false));
    EXPECT_FALSE(odbcDialogs.errors.empty());
    EXPECT_EQ(f.Text(DatabaseForm::kCustomer), "Ann's");
    EXPECT_TRUE(c.IsModified());
    const std::string customer = "\"" + f.ColumnOf(DatabaseForm::kCustomer) + "\"";
    EXPECT_EQ(f.Query("SELECT " + customer + " FROM \"QVDATATABLE\" WHERE \"QVUNIQUEKEY\" = 41"), "Ann");

    // While the server cannot be reached, the next attempt is refused too.
    f.SetSourceOption("Port=1");
    EXPECT_FALSE(c.MoveNext(false));
    EXPECT_EQ(f.Text(DatabaseForm::kCustomer), "Ann's");
    EXPECT_TRUE(c.IsModified());
    f.SetSourceOption("Port=" + std::string(std::getenv("PELMO_PG_PORT")));

    odbcDialogs.errors.clear();
    EXPECT_TRUE(c.MoveNext(false));
    EXPECT_EQ(f.Text(DatabaseForm::kCustomer), "Bob");
    EXPECT_EQ(f.Query("SELECT " + customer + " FROM \"QVDATATABLE\" WHERE \"QVUNIQUEKEY\" = 41"), "Ann's");
    EXPECT_TRUE(c.MovePrior(false));
    EXPECT_EQ(f.Text(DatabaseForm::kCustomer), "Ann's");
    EXPECT_TRUE(odbcDialogs.errors.empty());

    // A delete the same way: refused, the record stays; then done.
    f.TerminateOtherConnections();
    ui.Answer(ui::IDYES);
    c.DeleteRecord();
    EXPECT_FALSE(odbcDialogs.errors.empty());
    EXPECT_EQ(f.Text(DatabaseForm::kCustomer), "Ann's");
    EXPECT_EQ(f.Query("SELECT COUNT(*) FROM \"QVDATATABLE\""), "2");
    odbcDialogs.errors.clear();
    ui.Answer(ui::IDYES);
    c.DeleteRecord();
    EXPECT_EQ(f.Query("SELECT COUNT(*) FROM \"QVDATATABLE\""), "1");
    EXPECT_EQ(f.Text(DatabaseForm::kCustomer), "Bob");
    EXPECT_TRUE(odbcDialogs.errors.empty());

    // Refused for a cause of its own right after the connection is made again, a delete
    // keeps the record on screen.
    f.Exec({"CREATE TABLE child (k INTEGER REFERENCES \"QVDATATABLE\" (\"QVUNIQUEKEY\"))",
            "INSERT INTO child VALUES (42)"});
    f.TerminateOtherConnections();
    ui.Answer(ui::IDYES);
    c.DeleteRecord();
    odbcDialogs.errors.clear();
    ui.Answer(ui::IDYES);
    c.DeleteRecord();
    ASSERT_EQ(odbcDialogs.errors.size(), 1u);
    EXPECT_EQ(odbcDialogs.errors[0].state, "23503");
    EXPECT_EQ(f.Text(DatabaseForm::kCustomer), "Bob");
    EXPECT_EQ(f.Query("SELECT COUNT(*) FROM \"QVDATATABLE\""), "1");
    c.OnFirstRecord();
    EXPECT_EQ(f.Text(DatabaseForm::kCustomer), "Bob");
    // The connect that failed offered its help, which is not installed here.
    const unsigned ask = ids::DeleteRecordAsk;
    EXPECT_EQ(ui.Ids(), (std::vector<unsigned>{ids::ConnectHelpOffer, ui::kNoHelpStringId, ask, ask, ask, ask}));
}

INSTANTIATE_TEST_SUITE_P(Dbms, DatabaseSaveDocumentTest, ::testing::Values(TestDbms::Sqlite, TestDbms::Postgres),
                         [](const auto& info) { return TestDbmsName(info.param); });

}  // namespace
