// The database control's attaching and opening over a fill document, on SQLite and PostgreSQL.
#include <gtest/gtest.h>

#include <algorithm>

#include "database/datalink.h"
#include "database/datalinklist.h"
#include "database/odbcconnect.h"
#include "document/core/enginestrings.h"
#include "document/core/hostapp.h"
#include "objects/ffield.h"
#include "platform/strings/stringtable.h"
#include "support/databasefixture.h"
#include "support/recordingodbcdialogs.h"
#include "support/recordingui.h"

namespace {

// The parameter selects the database system, so each test body runs once per system and has to
// stay valid for both.
class DatabaseControlTest : public ::testing::TestWithParam<TestDbms> {
protected:
    // Each test a source name of its own for each system.
    std::string Name(const std::string& base) const { return base + TestDbmsName(GetParam()); }

    RecordingUi ui;
    RecordingOdbcDialogs odbcDialogs;
};

TEST_P(DatabaseControlTest, OpensOnTheFirstRecordOfTheFormsOwnTable)
{
    DatabaseForm f(GetParam(), Name("OpenFirst"));
    NEED_SERVER(f);
    ASSERT_TRUE(f.Attach());
    DATABASECONTROL& c = f.Control();
    EXPECT_FALSE(c.IsNoAccess());
    EXPECT_FALSE(c.IsReadOnly());
    // A successful attach makes the form's table link the current one.
    EXPECT_EQ(c.GetCurrentLink(), f.TableLink());
    // The table took a column for every field.
    for (int16_t field : {DatabaseForm::kCustomer, DatabaseForm::kNotes, DatabaseForm::kAmount, DatabaseForm::kDue,
                          DatabaseForm::kPaid})
        EXPECT_FALSE(f.ColumnOf(field).empty()) << field;

    // Attaching created the table, so rows can be inserted only after it.
    f.InsertRow(41, "Ann", "first note", "12.5");
    f.InsertRow(42, "Bob", "", "3");
    c.OpenQuery();
    EXPECT_FALSE(c.IsDatabaseOpening());
    EXPECT_FALSE(c.IsTableMissing());
    EXPECT_EQ(f.Text(DatabaseForm::kCustomer), "Ann");
    EXPECT_EQ(f.Text(DatabaseForm::kNotes), "first note");
    EXPECT_EQ(f.Text(DatabaseForm::kAmount), "12.5");
    EXPECT_FALSE(f.Field(DatabaseForm::kCustomer)->IsLocked());
    // Putting a record's values into the fields must not count as an edit, or the next move would
    // try to save it.
    EXPECT_FALSE(c.IsModified());
    double key = 0;
    // The shown key is how the record is identified later, and it must be the 41 inserted above,
    // not a row number.
    EXPECT_TRUE(c.GetShownKey(&key));
    EXPECT_EQ(key, 41);
    EXPECT_TRUE(f.windows.enabled);
    EXPECT_TRUE(ui.Ids().empty());
    EXPECT_TRUE(odbcDialogs.errors.empty());
}

TEST_P(DatabaseControlTest, AnEmptyTableLocksTheFieldsAndKeepsOpening)
{
    DatabaseForm f(GetParam(), Name("OpenEmpty"));
    NEED_SERVER(f);
    ASSERT_TRUE(f.Attach());
    // The query itself succeeds but yields no row. The control then stays in its opening state and
    // reports the table as missing, although the table exists, and locks the fields because there
    // is no record to type into.
    f.Control().OpenQuery();
    EXPECT_TRUE(f.Control().IsDatabaseOpening());
    EXPECT_TRUE(f.Control().IsTableMissing());
    EXPECT_TRUE(f.Field(DatabaseForm::kCustomer)->IsLocked());
    EXPECT_TRUE(ui.Ids().empty());
}

TEST_P(DatabaseControlTest, AMissingTableEndsOnTheFormsOwnData)
{
    DatabaseForm f(GetParam(), Name("OpenMissing"));
    NEED_SERVER(f);
    ASSERT_TRUE(f.Attach());
    // The table goes after attaching, so the connection and its checks succeed and only the query
    // can fail.
    f.Exec({"DROP TABLE \"QVDATATABLE\""});
    f.Control().OpenQuery();
    // The driver's error, then one box: the step that failed and the fall-back.
    EXPECT_FALSE(odbcDialogs.errors.empty());
    // This has to be fatal because the next statement reads the last element.
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown.back().text,
              EngineStrings().Load(ids::QueryNotRun) + EngineStrings().Load(ids::QueryFallBack));
    EXPECT_TRUE(f.Control().IsNoAccess());
    EXPECT_FALSE(f.Control().IsDatabaseOpening());
    // After the fall-back the user works on the form's own data, so the lock of a database record
    // no longer applies.
    EXPECT_FALSE(f.Field(DatabaseForm::kCustomer)->IsLocked());
    EXPECT_EQ(f.Control().GetStatement(), nullptr);
}

TEST_P(DatabaseControlTest, AFilterMatchingNothingIsDroppedAndAllRecordsShow)
{
    DatabaseForm f(GetParam(), Name("OpenFilter"));
    NEED_SERVER(f);
    ASSERT_TRUE(f.Attach());
    f.InsertRow(41, "Ann");
    f.InsertRow(42, "Bob");
    // This is a reference to the control's own condition. Changes made here take effect at the
    // next OpenQuery, and the control's reset of the condition can be read from it afterwards.
    DBCONDITION& filter = f.Control().GetFilterCondition();
    filter.fieldTag = DatabaseForm::kCustomer;
    filter.op = DBCONDITION::kEqual;
    filter.value = "Zed";
    f.Control().OpenQuery();
    EXPECT_EQ(ui.Ids(), std::vector<unsigned>{ids::FilterMatchesNothing});
    // A tag of -1 means no filter. The condition is cleared along with the message, so the query
    // can show all records.
    EXPECT_EQ(filter.fieldTag, -1);
    EXPECT_EQ(f.Text(DatabaseForm::kCustomer), "Ann");

    // A filter that matches shows only its records.
    filter.fieldTag = DatabaseForm::kCustomer;
    // The value is only the beginning of Bob and still finds that record.
    filter.value = "Bo";
    f.Control().OpenQuery();
    EXPECT_EQ(f.Text(DatabaseForm::kCustomer), "Bob");
    // Ann exists in the table but is filtered out, so there is no next record. The failed move
    // leaves the shown record in place.
    EXPECT_FALSE(f.Control().MoveNext(false));
    EXPECT_EQ(f.Text(DatabaseForm::kCustomer), "Bob");
}

TEST_P(DatabaseControlTest, ASortFieldOrdersTheRecords)
{
    DatabaseForm f(GetParam(), Name("OpenSort"));
    NEED_SERVER(f);
    ASSERT_TRUE(f.Attach());
    // The insertion order is the reverse of the name order, so seeing Ann first proves that the
    // sort was applied.
    f.InsertRow(41, "Bob");
    f.InsertRow(42, "Ann");
    f.Control().SetSortFieldTag(DatabaseForm::kCustomer);
    f.Control().OpenQuery();
    EXPECT_EQ(f.Text(DatabaseForm::kCustomer), "Ann");
    EXPECT_EQ(f.Control().GetSortFieldTag(), DatabaseForm::kCustomer);

    EXPECT_TRUE(ui.Ids().empty());
}

TEST_P(DatabaseControlTest, ASortTheDatabaseRefusesIsReportedAndDroppedOnce)
{
    DatabaseForm f(GetParam(), Name("OpenBadSort"));
    NEED_SERVER(f);
    ASSERT_TRUE(f.Attach());
    f.InsertRow(41, "Bob", "", "3");
    f.InsertRow(42, "Ann", "", "12.5");
    int16_t sort;
    // Each system needs its own way to make a column that can be read but not ordered by.
    if (f.Postgres()) {
        // json values have no ordering.
        sort = DatabaseForm::kAmount;
        const std::string column = f.ColumnOf(sort);
        // The USING clause converts the values already present, so the column stays readable and
        // only the ordering fails.
        f.Exec({"ALTER TABLE \"QVDATATABLE\" ALTER COLUMN \"" + column + "\" TYPE json USING to_json(\"" + column +
                "\")"});
    } else {
        // A table written by a program with a collation of its own: rows read, ORDER BY fails.
        sort = DatabaseForm::kCustomer;
        const std::string column = f.ColumnOf(sort);
        // The version is read first so that it can be raised by one after the edit. A changed
        // schema version makes other connections read the table definition again.
        const int version = std::stoi(f.Query("PRAGMA schema_version"));
        // The stored table definition is edited as text to name a collation that no connection has
        // registered. Plain reading does not need the collation, but ORDER BY does.
        f.Exec({"PRAGMA writable_schema = ON",
                "UPDATE sqlite_master SET sql = replace(sql, '\"" + column + "\" VARCHAR(255)', '\"" + column +
                    "\" VARCHAR(255) COLLATE LOCALIZED') WHERE name = 'QVDATATABLE'",
                "PRAGMA writable_schema = OFF", "PRAGMA schema_version = " + std::to_string(version + 1)});
        // The SQL function replace returns its input unchanged when the pattern is absent. This
        // check keeps the test from going on with a table that can be sorted after all.
        ASSERT_NE(f.Query("SELECT sql FROM sqlite_master WHERE name = 'QVDATATABLE'").find("LOCALIZED"),
                  std::string::npos);
    }

    f.Control().SetSortFieldTag(sort);
    f.Control().OpenQuery();
    // Exactly one error shows that the failing order was not tried a second time. The check is
    // fatal because the element is read next.
    ASSERT_EQ(odbcDialogs.errors.size(), 1u);
    EXPECT_NE(odbcDialogs.errors[0].context.find("ORDER BY \"" + f.ColumnOf(sort) + "\""), std::string::npos)
        << odbcDialogs.errors[0].context;
    // The sort is given up but the database is not: the query runs again without it, and the
    // control leaves its opening state with access intact.
    EXPECT_EQ(f.Control().GetSortFieldTag(), -1);
    EXPECT_FALSE(f.Control().IsNoAccess());
    EXPECT_FALSE(f.Control().IsDatabaseOpening());
    // Without the sort Bob is the shown record, and moving on to Ann shows that the second query
    // left a usable result.
    EXPECT_EQ(f.Text(DatabaseForm::kCustomer), "Bob");
    EXPECT_TRUE(f.Control().MoveNext(false));
    EXPECT_EQ(f.Text(DatabaseForm::kCustomer), "Ann");
    EXPECT_TRUE(ui.Ids().empty());
}

TEST_P(DatabaseControlTest, AnExternalTableWithoutKeyOpensReadOnlyAndLocked)
{
    DatabaseForm f(GetParam(), Name("OpenExternal"));
    NEED_SERVER(f);
    // The link points at this table, so it has to exist before the control attaches.
    f.Exec({"CREATE TABLE \"PEOPLE\" (\"Name\" VARCHAR(40), \"Age\" INTEGER)",
            "INSERT INTO \"PEOPLE\" (\"Name\", \"Age\") VALUES ('Zoe', 30)"});
    DATALINK* link = f.TableLink();
    // A link with neither flag describes a table that is not the form's own and has no key column
    // to find a row by.
    link->SetOwnTable(false);
    link->SetUniqueKey(false);
    link->GetLocation().SetTableName("PEOPLE");
    COLDESC name;
    name.SetFieldTag(DatabaseForm::kCustomer);
    name.SetName("Name");
    name.SetSqlType(sqltype::VarChar);
    name.SetCharLength(40);
    name.SetPrecision(40);
    // A column whose type changed in the table, and one the table never had, are dropped.
    COLDESC amount;
    // Age exists in the table as INTEGER but is described here as VarChar, so the name matches and
    // the type does not.
    amount.SetFieldTag(DatabaseForm::kAmount);
    amount.SetName("Age");
    amount.SetSqlType(sqltype::VarChar);
    COLDESC notes;
    notes.SetFieldTag(DatabaseForm::kNotes);
    notes.SetName("Gone");
    notes.SetSqlType(sqltype::LongVarChar);
    link->GetColumns().Append(name);
    link->GetColumns().Append(amount);
    link->GetColumns().Append(notes);

    ASSERT_TRUE(f.Attach());
    EXPECT_TRUE(f.Control().IsReadOnly());
    // SQLite offers its row id as the best row; without the unique-key flag it writes nothing.
    EXPECT_TRUE(link->GetColumns().FindByName("Name"));
    EXPECT_FALSE(link->GetColumns().FindByName("Age"));
    EXPECT_FALSE(link->GetColumns().FindByName("Gone"));
    // One usable column is enough for the query to run and show the record.
    f.Control().OpenQuery();
    EXPECT_EQ(f.Text(DatabaseForm::kCustomer), "Zoe");
    EXPECT_TRUE(f.Field(DatabaseForm::kCustomer)->IsLocked());
    // The date field has no column in this link, so no record value is at stake and it stays open
    // for typing.
    EXPECT_FALSE(f.Field(DatabaseForm::kDue)->IsLocked());

    // Nothing is ever written to it: no new record, no delete; a save passes over the
    // record, a delete asks nothing.
    for (uint32_t command : {dbcmd::NewRecord, dbcmd::DeleteRecord}) {
        CCmdUI item(command);
        // The command counts as handled but is disabled. Both parts matter: an unhandled command
        // could be taken up elsewhere.
        EXPECT_TRUE(UpdateCommand(f.Control(), item)) << command;
        EXPECT_FALSE(item.m_enabled) << command;
    }
    f.Type(DatabaseForm::kCustomer, "Changed");
    // The save reports success without writing, so an edit here cannot block moving on or closing.
    EXPECT_TRUE(f.Control().SaveRecord(false));
    f.Control().DeleteRecord();
    // Two counts are needed. The first shows that Zoe was neither changed nor deleted, the second
    // that no row was added.
    EXPECT_EQ(f.Query("SELECT COUNT(*) FROM \"PEOPLE\" WHERE \"Name\" = 'Zoe'"), "1");
    EXPECT_EQ(f.Query("SELECT COUNT(*) FROM \"PEOPLE\""), "1");
    EXPECT_TRUE(ui.Ids().empty());
    // Listing the errors one by one puts the driver's text into the test output, where a check for
    // an empty list would not.
    for (const auto& e : odbcDialogs.errors)
        ADD_FAILURE() << e.state << " " << e.message << " " << e.context;
}

// Rows another program wrote without a key of the form's own cannot be found again to be
// written: they show locked, cannot be deleted, and a save of one is refused and told.
TEST_P(DatabaseControlTest, ARowWithoutAWholeKeyShowsLockedAndIsNeverWritten)
{
    DatabaseForm f(GetParam(), Name("OpenKeyless"));
    NEED_SERVER(f);
    ASSERT_TRUE(f.Attach());
    const std::string customer = "\"" + f.ColumnOf(DatabaseForm::kCustomer) + "\"";
    // These are three kinds of unusable key: none at all, zero and a negative number. Only a
    // positive key such as the 41 below makes a row writable.
    f.Exec({"INSERT INTO \"QVDATATABLE\" (\"QVUNIQUEKEY\", " + customer + ") VALUES (NULL, 'Nokey')",
            "INSERT INTO \"QVDATATABLE\" (\"QVUNIQUEKEY\", " + customer + ") VALUES (0, 'Zero')",
            "INSERT INTO \"QVDATATABLE\" (\"QVUNIQUEKEY\", " + customer + ") VALUES (-3, 'Minus')"});
    f.InsertRow(41, "Keyed");
    DATABASECONTROL& c = f.Control();
    // The order by customer fixes the sequence of the rows, which a table with missing keys would
    // not give by itself.
    c.SetSortFieldTag(DatabaseForm::kCustomer);
    c.OpenQuery();
    struct Row {
        const char* customer;
        bool writable;
    };
    // In customer order.
    const Row rows[] = {{"Keyed", true}, {"Minus", false}, {"Nokey", false}, {"Zero", false}};
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].customer);
        // OpenQuery already shows the first row, so moving starts with the second.
        if (i > 0) {
            ASSERT_TRUE(c.MoveNext(false));
        }
        EXPECT_EQ(f.Text(DatabaseForm::kCustomer), rows[i].customer);
        EXPECT_EQ(f.Field(DatabaseForm::kCustomer)->IsLocked(), !rows[i].writable);
        EXPECT_EQ(f.Field(DatabaseForm::kNotes)->IsLocked(), !rows[i].writable);
        // Deleting follows the same rule as writing: the command is enabled only where the row can
        // be found again by its key.
        CCmdUI remove(dbcmd::DeleteRecord);
        EXPECT_TRUE(UpdateCommand(c, remove));
        EXPECT_EQ(remove.m_enabled, rows[i].writable);
    }
    // Typed past the lock, the change is refused and told, and stays on screen.
    f.Type(DatabaseForm::kCustomer, "Changed");
    // The loop ended on Zero, a row without a usable key. Moving away tries to save the change
    // first, and because that is refused the move fails too.
    EXPECT_FALSE(c.MovePrior(false));
    EXPECT_EQ(ui.Ids(), std::vector<unsigned>{ids::RecordNotWritten});
    EXPECT_EQ(f.Text(DatabaseForm::kCustomer), "Changed");
    EXPECT_EQ(f.Query("SELECT COUNT(*) FROM \"QVDATATABLE\" WHERE " + customer + " = 'Changed'"), "0");
    // The refusal comes from the control before any statement reaches the driver, so no driver
    // error accompanies it.
    EXPECT_TRUE(odbcDialogs.errors.empty());
}

TEST_P(DatabaseControlTest, AnExternalTableWithNoColumnLeftAsksForAnotherLink)
{
    DatabaseForm f(GetParam(), Name("OpenNoColumn"));
    NEED_SERVER(f);
    // The column has the right name but the wrong type. As it is the only one in the link,
    // dropping it leaves nothing to show.
    f.Exec({"CREATE TABLE \"PEOPLE\" (\"Name\" INTEGER)"});
    DATALINK* link = f.TableLink();
    link->SetOwnTable(false);
    link->GetLocation().SetTableName("PEOPLE");
    COLDESC name;
    name.SetFieldTag(DatabaseForm::kCustomer);
    name.SetName("Name");
    name.SetSqlType(sqltype::VarChar);
    link->GetColumns().Append(name);

    ScriptedDatabaseDialogs dialogs;
    // The scripted answer is the link to the form's own data, which ends the questions because it
    // needs no connection.
    dialogs.sources = {f.NoDatabaseLink()};
    ScopedDatabaseDialogs installed(dialogs);
    ASSERT_TRUE(f.Attach());
    // The order matters to the reader of the messages: first the reason, then the statement that
    // the source cannot be used.
    EXPECT_EQ(ui.Ids(), (std::vector<unsigned>{ids::NoColumnLeft, ids::DataSourceUnusable}));
    EXPECT_EQ(dialogs.sourceQuestions, 1);
    EXPECT_TRUE(f.Control().IsNoAccess());
}

TEST_P(DatabaseControlTest, ALinkThatCannotConnectIsAskedAboutUntilCancel)
{
    DatabaseForm f(GetParam(), Name("OpenNowhere"));
    NEED_SERVER(f);
    // No source of this name is registered by the test, so connecting has to fail.
    f.TableLink()->GetSource().SetName("Nowhere" + TestDbmsName(GetParam()));
    ScriptedDatabaseDialogs dialogs;
    // The script holds one answer, the same failing link. The first question gets it, the second
    // finds no answer left and counts as cancel, which gives two questions and two messages.
    dialogs.sources = {f.TableLink()};
    ScopedDatabaseDialogs installed(dialogs);
    EXPECT_FALSE(f.Attach());
    EXPECT_EQ(dialogs.sourceQuestions, 2);
    const std::vector<unsigned> shown = ui.Ids();
    // Only this message is counted, so others may appear between without failing the test.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), ids::DataSourceUnusable), 2);
    EXPECT_FALSE(f.Control().IsConnected());
}

// With all three left false the host asks for nothing special and the database link is used, as
// the first case below shows.
struct FormFileHost : HOSTAPP {
    bool GetFormFileOnly() override { return only; }
    bool GetPreferFormFile() override { return prefer; }
    bool GetFormFileFallback() override { return fallback; }
    bool only = false;
    bool prefer = false;
    bool fallback = false;
};

TEST_P(DatabaseControlTest, TheHostsOptionsChooseTheFormsOwnData)
{
    struct Case {
        const char* name;
        bool only, prefer, fallback, defaultLink, noAccess;
    };
    // The last two cases differ only in the link's default flag: the fallback option leads to the
    // form's own data only when the link is not the default one.
    const Case cases[] = {
        {"none", false, false, false, true, false},
        {"form file only", true, false, false, true, true},
        {"prefer form file", false, true, false, true, true},
        {"fallback without default", false, false, true, false, true},
        {"fallback with default", false, false, true, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The difference between the element's address and the array gives the case index, so the
        // sources are named HostA to HostE and no case meets the table of another.
        DatabaseForm f(GetParam(), Name(std::string("Host") + char('A' + (&k - cases))));
        NEED_SERVER(f);
        f.TableLink()->SetDefault(k.defaultLink);
        FormFileHost host;
        host.only = k.only;
        host.prefer = k.prefer;
        host.fallback = k.fallback;
        // The host object lives on the stack, so its pointer may be installed only while it
        // exists.
        SetHostApp(&host);
        ScriptedDatabaseDialogs dialogs;
        ScopedDatabaseDialogs installed(dialogs);
        const bool attached = f.Attach();
        // The host is taken out before the first assertion that could leave the function, or the
        // application would keep a pointer to a destroyed object.
        SetHostApp(nullptr);
        ASSERT_TRUE(attached);
        EXPECT_EQ(f.Control().IsNoAccess(), k.noAccess);
        // The options decide silently; the user is not asked for a source in any of the cases.
        EXPECT_EQ(dialogs.sourceQuestions, 0);
    }
}

TEST_P(DatabaseControlTest, ConnectingTheFormsOwnDataDropsTheConnection)
{
    DatabaseForm f(GetParam(), Name("OpenSwitch"));
    NEED_SERVER(f);
    ASSERT_TRUE(f.Attach());
    f.InsertRow(41, "Ann");
    f.Control().OpenQuery();
    // An open statement is required here, so that its absence below proves the switch released it.
    ASSERT_NE(f.Control().GetStatement(), nullptr);
    ASSERT_TRUE(f.Control().ConnectDataSource(f.NoDatabaseLink()));
    EXPECT_FALSE(f.Control().IsConnected());
    EXPECT_EQ(f.Control().GetStatement(), nullptr);
    EXPECT_TRUE(f.Control().IsNoAccess());
    EXPECT_FALSE(f.Control().IsReadOnly());
    // With the form's own data there is nothing to query, so opening ends at once and without a
    // message.
    f.Control().OpenQuery();
    EXPECT_FALSE(f.Control().IsDatabaseOpening());
    EXPECT_TRUE(ui.Ids().empty());
}

TEST_P(DatabaseControlTest, TheFillDocumentsOwnControlShowsAndMovesTheRecords)
{
    DatabaseForm f(GetParam(), Name("OpenDocument"));
    NEED_SERVER(f);
    // The table and its rows exist before the form's own control attaches.
    ASSERT_TRUE(f.Attach());
    f.InsertRow(41, "Ann");
    f.InsertRow(42, "Bob");
    // The fixture's control is removed so that the document has to create and attach one of its
    // own.
    f.DropControl();

    // Activating the frame window is the only step taken here; attaching and opening must follow
    // from it.
    f.doc.OnFrameWindowActivate(true);
    DATABASECONTROL* c = f.doc.GetDatabaseControl();
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->IsNoAccess());
    EXPECT_FALSE(f.doc.IsDatabaseOpening());
    EXPECT_FALSE(f.doc.IsDatabaseTableMissing());
    EXPECT_EQ(f.Text(DatabaseForm::kCustomer), "Ann");
    // The command goes through the document both times, first for its enabled state and then for
    // execution, which shows that it is passed on to the control.
    CCmdUI next(dbcmd::NextRecord);
    EXPECT_TRUE(UpdateCommand(f.doc, next));
    EXPECT_TRUE(next.m_enabled);
    EXPECT_TRUE(f.doc.OnCmdMsg(dbcmd::NextRecord, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(f.Text(DatabaseForm::kCustomer), "Bob");
    EXPECT_TRUE(f.windows.enabled);
    EXPECT_TRUE(ui.Ids().empty());
}

TEST_P(DatabaseControlTest, TheDatabaseToolbarShowsExactlyWithADatabaseLink)
{
    using State = DATABASEFORM::ToolbarState;
    struct Case {
        const char* name;
        State before;
        bool database;
        int toggles;
        State after;
    };
    // The toolbar can only be toggled, so a call in the wrong state would reverse a correct
    // setting. The toggle count is therefore checked along with the result: a shown toolbar with a
    // database link needs 0 calls, a hidden one needs 1.
    const Case cases[] = {
        {"hidden, database", State::Hidden, true, 1, State::Shown},
        {"shown, database", State::Shown, true, 0, State::Shown},
        {"shown, form data", State::Shown, false, 1, State::Hidden},
        {"hidden, form data", State::Hidden, false, 0, State::Hidden},
        {"absent", State::Absent, true, 0, State::Absent},
    };
    DatabaseForm f(GetParam(), Name("Toolbar"));
    NEED_SERVER(f);
    ASSERT_TRUE(f.Attach());
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The form is shared by all cases, so state and counter are set anew before each
        // connection.
        f.doc.toolbar = k.before;
        f.doc.toggles = 0;
        ASSERT_TRUE(f.Control().ConnectDataSource(k.database ? f.TableLink() : f.NoDatabaseLink()));
        EXPECT_EQ(f.doc.toggles, k.toggles);
        EXPECT_EQ(f.doc.toolbar, k.after);
    }
}

// The last argument turns the parameter into the suffix of the test name, so a failure names the
// database system and not just an index.
INSTANTIATE_TEST_SUITE_P(Dbms, DatabaseControlTest, ::testing::Values(TestDbms::Sqlite, TestDbms::Postgres),
                         [](const auto& info) { return TestDbmsName(info.param); });

}  // namespace
