// Moving through the records, reading long columns and finding, on SQLite and PostgreSQL.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/datalink.h"
#include "database/navigationbar.h"
#include "document/core/enginestrings.h"
#include "objects/ffield.h"
#include "support/databasefixture.h"
#include "support/recordingodbcdialogs.h"
#include "support/recordingui.h"

namespace {

// Drives a DATABASECONTROL through a DatabaseForm against a live table and checks what the user
// would see: the shown field texts, beeps, messages and ODBC errors. The usual path is to attach,
// insert rows, open the query, then move or find and compare. Rows go in before OpenQuery, because
// opening over an empty table leaves the control in its opening state with the moves off. Find
// tests also install scripted dialogs and name an active field window, which decides the field
// searched. The last test needs no database and checks the find history alone.
class DatabaseNavigationTest : public ::testing::TestWithParam<TestDbms> {
protected:
    // The DBMS name is appended so that the two runs of one test don't share a source name.
    std::string Name(const std::string& base) const { return base + TestDbmsName(GetParam()); }

    // Attaches and opens over the rows, keys from 41 in order.
    bool Open(DatabaseForm& f, const std::vector<std::string>& customers)
    {
        if (!f.Attach())
            return false;
        int key = 41;
        for (const std::string& customer : customers)
            f.InsertRow(key++, customer);
        // Opened last, so that the result already holds the inserted rows and the first of them is
        // shown.
        f.Control().OpenQuery();
        return true;
    }
    std::string Shown(DatabaseForm& f) { return f.Text(DatabaseForm::kCustomer); }

    // As fixture members both recorders are built before the form in a test body and destroyed
    // after it, so they also catch what the form reports while it closes.
    RecordingUi ui;
    RecordingOdbcDialogs odbcDialogs;
};

TEST_P(DatabaseNavigationTest, MovesByOneAndTenStopAtTheEndsWithABeep)
{
    DatabaseForm f(GetParam(), Name("Moves"));
    NEED_SERVER(f);
    ASSERT_TRUE(Open(f, {"A", "B", "C", "D", "E"}));
    DATABASECONTROL& c = f.Control();
    struct Step {
        const char* what;
        uint32_t command;
        const char* shown;
        bool beep;
    };
    // The steps build on each other: each starts from the record the one before left. From B only
    // three records follow, so a move by ten lands on E and counts as a move; the beep comes only
    // when the record can't change at all.
    const Step steps[] = {
        {"next", dbcmd::NextRecord, "B", false},
        {"next ten with fewer left", dbcmd::NextTen, "E", false},
        {"next on the last", dbcmd::NextRecord, "E", true},
        {"prior", dbcmd::PriorRecord, "D", false},
        {"prior ten with fewer left", dbcmd::PriorTen, "A", false},
        {"prior on the first", dbcmd::PriorRecord, "A", true},
        {"last", dbcmd::LastRecord, "E", false},
        {"first", dbcmd::FirstRecord, "A", false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Cleared for each step, otherwise the beep of an earlier step would count against this
        // one.
        ui.beeps.clear();
        EXPECT_TRUE(c.OnCmdMsg(s.command, CN_COMMAND, nullptr, nullptr));
        EXPECT_EQ(Shown(f), s.shown);
        using Beeps = std::vector<std::pair<unsigned, unsigned>>;
        const Beeps expected = s.beep ? Beeps{{1000, 200}} : Beeps{};
        EXPECT_EQ(ui.beeps, expected);
        EXPECT_FALSE(c.IsModified());
    }
    // The last step went back to the first record, so the key is that of the first row inserted.
    double key = 0;
    EXPECT_TRUE(c.GetShownKey(&key));
    EXPECT_EQ(key, 41);
    // Reaching an end is signalled by the beep alone, with no message box.
    EXPECT_TRUE(ui.Ids().empty());
    EXPECT_TRUE(odbcDialogs.errors.empty());
}

TEST_P(DatabaseNavigationTest, TheMovesAreOffWhileOpeningAndSearching)
{
    DatabaseForm f(GetParam(), Name("Enable"));
    NEED_SERVER(f);
    ASSERT_TRUE(f.Attach());
    DATABASECONTROL& c = f.Control();
    // Asks with a fresh CCmdUI each time, so no state carries over from one command to the next;
    // the inner check requires that the control handles the command.
    auto enabled = [&](uint32_t id) {
        CCmdUI state(id);
        EXPECT_TRUE(UpdateCommand(c, state));
        return state.m_enabled;
    };
    c.OpenQuery();  // empty: still opening
    EXPECT_FALSE(enabled(dbcmd::NextRecord));
    EXPECT_FALSE(enabled(dbcmd::FirstRecord));
    EXPECT_TRUE(enabled(dbcmd::OpenQuery));
    f.InsertRow(41, "A");
    // The row was inserted after the first opening, so the query has to be opened again before the
    // control leaves its opening state.
    c.OpenQuery();
    EXPECT_TRUE(enabled(dbcmd::NextRecord));
    EXPECT_TRUE(enabled(dbcmd::Find));
    EXPECT_FALSE(enabled(dbcmd::FindNext));
    // A field tag in the search condition is enough to count as searching; no find has run here.
    // The plain moves go off, while Find Next and End Find come on.
    c.GetSearchCondition().fieldTag = DatabaseForm::kCustomer;
    EXPECT_FALSE(enabled(dbcmd::NextRecord));
    EXPECT_TRUE(enabled(dbcmd::FindNext));
    EXPECT_TRUE(enabled(dbcmd::EndFind));
}

TEST_P(DatabaseNavigationTest, LongTextsArriveInPiecesAndWhole)
{
    DatabaseForm f(GetParam(), Name("Long"));
    NEED_SERVER(f);
    ASSERT_TRUE(f.Attach());
    std::string six(600, 'x');
    // The letters repeat every 26 characters and a piece holds 255, no multiple of 26, so a piece
    // lost, doubled or out of order changes the text.
    for (size_t i = 0; i < six.size(); ++i)
        six[i] = char('a' + i % 26);
    std::string seventy(70000, 'y');
    // A digit marks every thousandth character, so a shift inside the long run of the same letter
    // shows up.
    for (size_t i = 0; i < seventy.size(); i += 1000)
        seventy[i] = char('0' + (i / 1000) % 10);
    f.InsertRow(41, "A", six);
    f.InsertRow(42, "B", seventy);
    f.InsertRow(43, "C", std::string(255, 'z'));
    // 65,535 is 257 * 255, so the text is 66,810 characters or exactly 262 pieces. After five
    // pieces, 1,275 characters, exactly 65,535 are left.
    std::string wrap(65535 + 5 * 255, 'w');
    // A distinct last character proves that the end of the text arrived.
    wrap.back() = '!';
    f.InsertRow(44, "D", wrap);
    f.Control().OpenQuery();
    // 600 characters come as 255 + 255 + 90. Opening the query alone has already fetched the first
    // record with its long column.
    EXPECT_EQ(f.doc.pieces[DatabaseForm::kNotes], (std::vector<SQLLEN>{255, 255, 90}));
    EXPECT_EQ(f.Text(DatabaseForm::kNotes), six);

    // The document keeps adding to its list of pieces, so it is emptied before each move to hold
    // those of one record only.
    f.doc.pieces.clear();
    ASSERT_TRUE(f.Control().MoveNext(false));
    EXPECT_EQ(f.Text(DatabaseForm::kNotes), seventy);
    const std::vector<SQLLEN>& pieces = f.doc.pieces[DatabaseForm::kNotes];
    // 274 full pieces make 69,870 characters; the remaining 130 need one more, 275 in all.
    ASSERT_EQ(pieces.size(), 70000u / 255 + 1);
    EXPECT_EQ(pieces.back(), SQLLEN(70000 % 255));

    // Exactly one piece's worth.
    f.doc.pieces.clear();
    ASSERT_TRUE(f.Control().MoveNext(false));
    // A text that fills one piece exactly isn't followed by an empty one.
    EXPECT_EQ(f.doc.pieces[DatabaseForm::kNotes], std::vector<SQLLEN>{255});

    // A text whose remainder is 65,535 at the sixth piece, which 16 bits took for NULL.
    f.doc.pieces.clear();
    // In 16 bits 65,535 has the same pattern as -1, the value of SQL_NULL_DATA, so the length left
    // has to be kept wider for the text to arrive whole.
    ASSERT_TRUE(f.Control().MoveNext(false));
    EXPECT_EQ(f.Text(DatabaseForm::kNotes), wrap);
    EXPECT_EQ(f.doc.pieces[DatabaseForm::kNotes].size(), size_t(66810 / 255));
    EXPECT_TRUE(odbcDialogs.errors.empty());
}

TEST_P(DatabaseNavigationTest, NullColumnsLeaveTheFieldsDefaults)
{
    DatabaseForm f(GetParam(), Name("Nulls"));
    NEED_SERVER(f);
    ASSERT_TRUE(f.Attach());
    // The first row fills all three fields, so that anything left over from it would be visible on
    // the second.
    f.InsertRow(41, "Ann", "a note", "7");
    f.InsertRow(42, "");
    f.Control().OpenQuery();
    EXPECT_EQ(f.Text(DatabaseForm::kNotes), "a note");
    ASSERT_TRUE(f.Control().MoveNext(false));
    // Nothing of the record before stays.
    for (int16_t field : {DatabaseForm::kCustomer, DatabaseForm::kNotes, DatabaseForm::kAmount})
        EXPECT_EQ(f.Text(field), "") << field;
    EXPECT_TRUE(odbcDialogs.errors.empty());
    EXPECT_TRUE(ui.Ids().empty());
}

TEST_P(DatabaseNavigationTest, FindWalksTheMatchesAndBackThroughTheHistory)
{
    DatabaseForm f(GetParam(), Name("Find"));
    NEED_SERVER(f);
    // The matches are the second, fourth and sixth rows, spelled differently so that the shown
    // text tells which one was reached.
    ASSERT_TRUE(Open(f, {"Bob", "Ann", "Carl", "ann", "Dirk", "ANN"}));
    DATABASECONTROL& c = f.Control();
    ScriptedDatabaseDialogs dialogs;
    dialogs.findValue = "Ann";  // texts match without regard to case
    // Declared after the dialogs it refers to, so it is destroyed before them.
    ScopedDatabaseDialogs installed(dialogs);
    f.windows.active = f.Field(DatabaseForm::kCustomer);

    c.OnFind();
    EXPECT_EQ(Shown(f), "Ann");
    ASSERT_TRUE(c.GetNavigationBar());
    EXPECT_TRUE(c.GetNavigationBar()->IsShown());
    c.OnFindNext();
    EXPECT_EQ(Shown(f), "ann");
    c.OnFindNext();
    EXPECT_EQ(Shown(f), "ANN");
    // A fourth search finds nothing: the user is told, the record stays, and the history still
    // holds three matches.
    c.OnFindNext();
    EXPECT_EQ(ui.Ids(), std::vector<unsigned>{ids::NoFurtherMatch});
    EXPECT_EQ(Shown(f), "ANN");
    ASSERT_EQ(c.GetFindHistoryCount(), 3u);

    // Back through the remembered rows, then nothing before the first.
    c.OnFindPrior();
    EXPECT_EQ(Shown(f), "ann");
    c.OnFindPrior();
    EXPECT_EQ(Shown(f), "Ann");
    // Drops the message from the forward search, so that the next check sees only the one from
    // going back.
    ui.shown.clear();
    c.OnFindPrior();
    EXPECT_EQ(ui.Ids(), std::vector<unsigned>{ids::NoFurtherMatch});
    EXPECT_EQ(Shown(f), "Ann");
    // Forward again through the history.
    c.OnFindNext();
    EXPECT_EQ(Shown(f), "ann");

    c.OnEndFind();
    EXPECT_EQ(c.GetSearchCondition().fieldTag, -1);
    // Ending the search hides the bar but keeps the object, so it can still be asked here.
    EXPECT_FALSE(c.GetNavigationBar()->IsShown());
    EXPECT_TRUE(odbcDialogs.errors.empty());
}

// The remembered matches are row numbers of one result: when a save opens the query again
// on rows another client has thinned out, the search goes on from the record shown.
TEST_P(DatabaseNavigationTest, AFindGoesOnRightAfterTheQueryOpensAgain)
{
    DatabaseForm f(GetParam(), Name("FindAgain"));
    NEED_SERVER(f);
    ASSERT_TRUE(Open(f, {"Bob", "Ann", "Carl", "ann", "Dirk", "ANN"}));
    DATABASECONTROL& c = f.Control();
    ScriptedDatabaseDialogs dialogs;
    dialogs.findValue = "Ann";
    ScopedDatabaseDialogs installed(dialogs);
    f.windows.active = f.Field(DatabaseForm::kCustomer);
    c.OnFind();
    c.OnFindNext();
    c.OnFindNext();
    ASSERT_EQ(Shown(f), "ANN");
    // Going back to the first match leaves two remembered ones ahead, whose row numbers the next
    // steps make out of date.
    c.OnFindPrior();
    c.OnFindPrior();
    ASSERT_EQ(Shown(f), "Ann");

    // Counting from 1, the matches were rows 2, 4 and 6. Without Carl they are 2, 3 and 5: the old
    // row 4 is now Dirk and row 6 is past the end.
    f.Exec({"DELETE FROM \"QVDATATABLE\" WHERE \"QVUNIQUEKEY\" = 43"});  // Carl
    // Typing marks the record as changed, so the next find saves it first and the query opens
    // again. The new spelling still matches and is told apart from the other two.
    f.Type(DatabaseForm::kCustomer, "aNN");
    c.OnFindNext();
    EXPECT_EQ(Shown(f), "ann");
    c.OnFindNext();
    EXPECT_EQ(Shown(f), "ANN");
    c.OnFindPrior();
    EXPECT_EQ(Shown(f), "ann");
    c.OnFindPrior();
    EXPECT_EQ(Shown(f), "aNN");
    // Read by key from the table itself, which shows that the find really saved the typed text.
    EXPECT_EQ(f.Query("SELECT \"" + f.ColumnOf(DatabaseForm::kCustomer) + "\" FROM \"QVDATATABLE\" WHERE \"QVUNIQUEKEY\" = 42"),
              "aNN");
    EXPECT_TRUE(ui.Ids().empty());
    EXPECT_TRUE(odbcDialogs.errors.empty());
}

TEST_P(DatabaseNavigationTest, FindWithoutAMatchTellsAndReturns)
{
    DatabaseForm f(GetParam(), Name("FindNone"));
    NEED_SERVER(f);
    ASSERT_TRUE(Open(f, {"Bob", "Ann", "Carl"}));
    DATABASECONTROL& c = f.Control();
    ScriptedDatabaseDialogs dialogs;
    dialogs.findValue = "Zed";
    ScopedDatabaseDialogs installed(dialogs);
    // Starts on the second record, so that returning to it can be told from merely landing on the
    // first.
    ASSERT_TRUE(c.MoveNext(false));
    f.windows.active = f.Field(DatabaseForm::kCustomer);
    c.OnFind();
    EXPECT_EQ(ui.Ids(), std::vector<unsigned>{ids::NoRecordMatches});
    EXPECT_EQ(Shown(f), "Ann");
    EXPECT_EQ(c.GetSearchCondition().fieldTag, -1);
    ASSERT_TRUE(c.GetNavigationBar());
    EXPECT_FALSE(c.GetNavigationBar()->IsShown());

    // A cancelled dialog searches nothing; no field being edited asks nothing.
    ui.shown.clear();
    dialogs.findOk = false;
    c.OnFind();
    EXPECT_EQ(c.GetSearchCondition().fieldTag, -1);
    f.windows.active = nullptr;
    c.OnFind();
    // The unmatched and the cancelled find each asked once; the call with no active window never
    // got as far as the dialog.
    EXPECT_EQ(dialogs.findQuestions, 2);
    EXPECT_TRUE(ui.Ids().empty());
    EXPECT_EQ(Shown(f), "Ann");
}

TEST_P(DatabaseNavigationTest, FindInALongTextAndOnAFieldWithoutColumn)
{
    DatabaseForm f(GetParam(), Name("FindLong"));
    NEED_SERVER(f);
    ASSERT_TRUE(f.Attach());
    f.InsertRow(41, "A", "plain");
    f.InsertRow(42, "B", "Special");
    f.Control().OpenQuery();
    DATABASECONTROL& c = f.Control();
    ScriptedDatabaseDialogs dialogs;
    // Written in lower case against "Special", so the search in the long column has to ignore case
    // as well.
    dialogs.findValue = "special";
    ScopedDatabaseDialogs installed(dialogs);
    f.windows.active = f.Field(DatabaseForm::kNotes);
    c.OnFind();
    EXPECT_EQ(Shown(f), "B");
    EXPECT_EQ(f.Text(DatabaseForm::kNotes), "Special");
    c.OnEndFind();

    // The link loses the column of Amount: its field has none.
    f.TableLink()->GetColumns().Remove(f.TableLink()->GetColumns().FindByTag(DatabaseForm::kAmount));
    f.windows.active = f.Field(DatabaseForm::kAmount);
    c.OnFind();
    EXPECT_EQ(ui.Ids(), std::vector<unsigned>{ids::FieldHasNoColumn});
    // Still one question, from the first find: the missing column is noticed before the dialog
    // opens.
    EXPECT_EQ(dialogs.findQuestions, 1);
}

TEST_P(DatabaseNavigationTest, AServerGoneMidFetchIsToldAndTheFormerRecordStays)
{
    if (GetParam() != TestDbms::Postgres)
        GTEST_SKIP() << "only a server can go away";
    DatabaseForm f(GetParam(), Name("Gone"));
    NEED_SERVER(f);
    // Rows fetched one at a time from the server, not all at execution.
    f.SetSourceOption("UseDeclareFetch=1");
    f.SetSourceOption("Fetch=1");
    ASSERT_TRUE(Open(f, {"A", "B", "C"}));
    ASSERT_EQ(Shown(f), "A");
    // With single-row fetching B has not arrived yet, so the move below needs the connection that
    // ends here.
    f.TerminateOtherConnections();
    EXPECT_FALSE(f.Control().MoveNext(false));
    EXPECT_FALSE(odbcDialogs.errors.empty());
    // The failed fetch must neither blank the fields nor mark them as changed, or a later move
    // would try to save them.
    EXPECT_EQ(Shown(f), "A");
    EXPECT_FALSE(f.Control().IsModified());
}

TEST_P(DatabaseNavigationTest, ANumberColumnHoldingTextShowsTheRestOfTheRecord)
{
    if (GetParam() != TestDbms::Sqlite)
        GTEST_SKIP() << "only SQLite keeps text in a number column";
    DatabaseForm f(GetParam(), Name("Abc"));
    NEED_SERVER(f);
    ASSERT_TRUE(f.Attach());
    f.InsertRow(41, "A", "n", "1");
    // The amount starts as a valid number and is replaced by text below, while the row before
    // holds "1", which would show if the field weren't cleared.
    f.InsertRow(42, "B", "m", "2");
    f.Exec({"UPDATE \"QVDATATABLE\" SET \"" + f.ColumnOf(DatabaseForm::kAmount) + "\" = 'abc' WHERE \"QVUNIQUEKEY\" = 42"});
    f.Control().OpenQuery();
    ASSERT_TRUE(f.Control().MoveNext(false));
    EXPECT_EQ(Shown(f), "B");
    EXPECT_EQ(f.Text(DatabaseForm::kNotes), "m");
    // The driver hands a text it cannot read as a number over as NULL: the field keeps its
    // default, and nothing of the record before stays.
    EXPECT_EQ(f.Text(DatabaseForm::kAmount), "");
    EXPECT_TRUE(odbcDialogs.errors.empty());
}

TEST_P(DatabaseNavigationTest, FindACheckBoxByItsState)
{
    DatabaseForm f(GetParam(), Name("FindCheck"));
    NEED_SERVER(f);
    ASSERT_TRUE(f.Attach());
    f.InsertRow(41, "A");
    f.InsertRow(42, "B");
    f.InsertRow(43, "C");
    const std::string paid = f.ColumnOf(DatabaseForm::kPaid);
    const std::string on = f.Postgres() ? "TRUE" : "1", off = f.Postgres() ? "FALSE" : "0";
    // All rows are set to off first, so that none is left null and only the row with key 43 is on.
    f.Exec({"UPDATE \"QVDATATABLE\" SET \"" + paid + "\" = " + off,
            "UPDATE \"QVDATATABLE\" SET \"" + paid + "\" = " + on + " WHERE \"QVUNIQUEKEY\" = 43"});
    f.Control().OpenQuery();
    ScriptedDatabaseDialogs dialogs;
    ScopedDatabaseDialogs installed(dialogs);
    f.windows.active = f.Field(DatabaseForm::kPaid);
    dialogs.checkValue = true;
    f.Control().OnFind();
    EXPECT_EQ(Shown(f), "C");
    EXPECT_EQ(f.Control().GetSearchCondition().fieldTag, DatabaseForm::kPaid);
    f.Control().OnEndFind();
    // A cancelled check-value dialog searches nothing.
    dialogs.checkOk = false;
    // The search was ended just before, so a tag other than -1 would come from this cancelled
    // find.
    f.Control().OnFind();
    EXPECT_EQ(f.Control().GetSearchCondition().fieldTag, -1);
    EXPECT_EQ(Shown(f), "C");
    // A check box asks through its own dialog, so the find-value dialog is never opened.
    EXPECT_EQ(dialogs.findQuestions, 0);
    EXPECT_TRUE(odbcDialogs.errors.empty());
}

// The history is a list of at most 20 bookmarks with a current position; a push at one end drops
// an entry from the other once it is full.
TEST(DatabaseFindHistory, KeepsTheLatestTwentyEitherWay)
{
    DATABASECONTROL c;
    for (uint32_t b = 1; b <= 25; ++b)
        c.PushFindBookmark(b);
    // Of 25 pushes the oldest five, 1 to 5, are dropped, leaving 6 to 25 with the newest as
    // current.
    ASSERT_EQ(c.GetFindHistoryCount(), 20u);
    EXPECT_EQ(c.GetFindHistoryAt(0), 6u);
    EXPECT_EQ(c.GetFindHistoryAt(19), 25u);
    EXPECT_EQ(c.GetFindHistoryCurrent(), 19);

    // A push at the front drops the last entry, 25, and makes the new first one current.
    c.PushFrontFindBookmark(100);
    ASSERT_EQ(c.GetFindHistoryCount(), 20u);
    EXPECT_EQ(c.GetFindHistoryAt(0), 100u);
    EXPECT_EQ(c.GetFindHistoryAt(1), 6u);
    EXPECT_EQ(c.GetFindHistoryAt(19), 24u);
    EXPECT_EQ(c.GetFindHistoryCurrent(), 0);

    c.ClearFindHistory();
    EXPECT_EQ(c.GetFindHistoryCount(), 0u);
    // Below the limit nothing is dropped: 7, then 5 before it, then 9 behind both gives 5, 7, 9,
    // with the current position on the 9.
    c.PushFrontFindBookmark(7);
    c.PushFrontFindBookmark(5);
    c.PushFindBookmark(9);
    ASSERT_EQ(c.GetFindHistoryCount(), 3u);
    EXPECT_EQ(c.GetFindHistoryAt(0), 5u);
    EXPECT_EQ(c.GetFindHistoryAt(1), 7u);
    EXPECT_EQ(c.GetFindHistoryAt(2), 9u);
    EXPECT_EQ(c.GetFindHistoryCurrent(), 2);
}

// Runs every TEST_P above once per DBMS; the function gives each run a readable suffix in place of
// an index.
INSTANTIATE_TEST_SUITE_P(Dbms, DatabaseNavigationTest, ::testing::Values(TestDbms::Sqlite, TestDbms::Postgres),
                         [](const auto& info) { return TestDbmsName(info.param); });

}  // namespace
