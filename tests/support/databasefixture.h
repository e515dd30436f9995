// A fill document bound to a table of its own on a private data source: the fields Customer
// (text), Notes (memo), Amount (number), Due (date) and Paid (check box), each with a column,
// a default link to the form's data table and the no-database link. The control attaches
// as the document's would; rows are seeded and read back past the engine.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "database/databasecontrol.h"
#include "database/databasedialogs.h"
#include "document/documentwindows.h"
#include "document/filldocument.h"
#include "odbcsource.h"

class FFIELD;

// The fill view's side of the document: redraws and the field being edited.
class DatabaseWindows : public DOCUMENTWINDOWS {
public:
    FieldAccess* GetActiveField() override { return active; }
    void EnableViews(bool enable) override { enabled = enable; }

    FieldAccess* active = nullptr;
    bool enabled = false;
};

// Answers the data-source, find-value and check-value dialogs as a test says.
class ScriptedDatabaseDialogs : public DATABASEDIALOGS {
public:
    DATALINK* RunDataSource(DATABASECONTROL& control, DATALINKLIST& links, bool connectOnOk) override;
    bool RunFindValue(DATABASECONTROL& control, DBCONDITION& search) override;
    bool RunCheckValue(DATABASECONTROL& control, bool& checked) override;

    // Each data-source question takes the next answer; none left: cancel.
    std::vector<DATALINK*> sources;
    int sourceQuestions = 0;
    // The find-value dialog's answer: OK with this operator and value, or cancel.
    bool findOk = true;
    uint32_t findOp = DBCONDITION::kEqual;
    std::string findValue;
    int findQuestions = 0;
    bool checkOk = true;
    bool checkValue = true;
};

// The fill document, recording the pieces each long column arrives in.
class DatabaseFillDocument : public FILLDOCUMENT {
public:
    bool SetFieldFromColumnData(uint16_t id, const SQLVALUE* piece, SQLLEN length) override
    {
        pieces[id].push_back(length);
        return FILLDOCUMENT::SetFieldFromColumnData(id, piece, length);
    }
    // The database toolbar as the frame would show it; each toggle flips it.
    ToolbarState GetDatabaseToolbarState() override { return toolbar; }
    void ToggleDatabaseToolbar() override
    {
        ++toggles;
        if (toolbar != ToolbarState::Absent)
            toolbar = toolbar == ToolbarState::Shown ? ToolbarState::Hidden : ToolbarState::Shown;
    }

    std::map<uint16_t, std::vector<SQLLEN>> pieces;
    ToolbarState toolbar = ToolbarState::Absent;
    int toggles = 0;
};

class DATALINKLIST;

// On the registered source: the form's own data table (its key column only) and the mapping
// table with its counter row at 41, naming the image store when one is given.
void SeedFormTables(const std::string& source, const std::string& imageStore = "");
// Appends the default link "Records" to the form's own table on the source, with the
// program's key; null when the list refuses it.
DATALINK* AppendRecordsLink(DATALINKLIST& links, const std::string& source);

class DatabaseForm {
public:
    // Field ids.
    static constexpr int16_t kCustomer = 1;
    static constexpr int16_t kNotes = 2;
    static constexpr int16_t kAmount = 3;
    static constexpr int16_t kDue = 4;
    static constexpr int16_t kPaid = 5;

    // Registers the source (a name of this database system's own) with the empty data table
    // and the mapping table; Available() is false when the system is not running.
    DatabaseForm(TestDbms dbms, const std::string& source);
    ~DatabaseForm();

    bool Available() const { return m_available; }
    bool Postgres() const { return m_dbms == TestDbms::Postgres; }
    const std::string& Source() const { return m_source; }

    // Attaches a new control: the default link connects and the table follows the form.
    bool Attach();
    DATABASECONTROL& Control() { return *m_current; }
    // Saves the form into a file and opens it from there, as a user would: the document
    // attaches a control of its own (Control() is then the document's).
    bool SaveAndOpen(const std::string& path);
    void DropControl()
    {
        m_control.reset();
        m_current = nullptr;
    }
    DATALINK* TableLink() const { return m_tableLink; }
    DATALINK* NoDatabaseLink() const;

    // Rows straight into the data table after Attach: key, customer, notes, amount (NULLs
    // where a value is empty).
    void InsertRow(int key, const std::string& customer, const std::string& notes = "", const std::string& amount = "");
    void Exec(const std::vector<std::string>& statements);
    // One more line of the source's registration ("Key=Value"), for PostgreSQL's options.
    void SetSourceOption(const std::string& line);
    // Ends every other connection to the PostgreSQL database, as a server going away would.
    void TerminateOtherConnections();
    std::string Query(const std::string& sql);
    // The data table's column of the field, as the link names it.
    std::string ColumnOf(int16_t field) const;

    // The value text the field shows.
    std::string Text(int16_t field) const;
    void Type(int16_t field, const std::string& text);
    FFIELD* Field(int16_t field) const;

    DatabaseWindows windows;
    DatabaseFillDocument doc;

private:
    FFIELD* AddField(int16_t id, const std::string& name, uint8_t type);

    TestDbms m_dbms;
    std::string m_source;
    bool m_available = false;
    OdbcRegistry m_registry;
    DATALINK* m_tableLink = nullptr;
    std::unique_ptr<DATABASECONTROL> m_control;
    DATABASECONTROL* m_current = nullptr;
};

// A database test skips when its form has no server to reach.
#define NEED_SERVER(form)                     \
    if (!(form).Available())                  \
    GTEST_SKIP() << "no PostgreSQL server"
