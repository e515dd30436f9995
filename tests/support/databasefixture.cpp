/*
 * Supplies database tests with scripted dialog answers, a seeded ODBC source and a form document
 * linked to it. The DatabaseForm constructor adds the fields, registers the source, writes an
 * image store, creates the tables and appends the link, in that order. If the source cannot be
 * registered it stops after the fields, leaving m_available false. A test then attaches a control
 * of its own with Attach, or saves and reopens the form with SaveAndOpen and uses the document's
 * control. The SQL helpers go straight to the source, past any control.
 */
#include "databasefixture.h"

#include <gtest/gtest.h>

#include "database/datalink.h"
#include "database/datalinklist.h"
#include "fields/datatype.h"
#include "fields/datatypes.h"
#include "objects/ffield.h"
#include "support/formfield.h"
#include "platform/storage/compoundstorage.h"

DATALINK* ScriptedDatabaseDialogs::RunDataSource(DATABASECONTROL&, DATALINKLIST&, bool)
{
    // The count goes up even when the script has run out, so tests can see how often the question
    // was asked. From then on the answer is null.
    const size_t at = size_t(sourceQuestions++);
    return at < sources.size() ? sources[at] : nullptr;
}

bool ScriptedDatabaseDialogs::RunFindValue(DATABASECONTROL&, DBCONDITION& search)
{
    // Counted before the refusal, which leaves the search condition untouched.
    ++findQuestions;
    if (!findOk)
        return false;
    search.op = findOp;
    search.value = findValue;
    return true;
}

bool ScriptedDatabaseDialogs::RunCheckValue(DATABASECONTROL&, bool& checked)
{
    // Written even when the answer is a refusal, so callers have to go by the return value.
    checked = checkValue;
    return checkOk;
}

// Creates the key-only data table and the column table with a single row, tagged -1, whose
// NextUnique is 41. With an empty imageStore, the ImageFile column of that row stays NULL.
void SeedFormTables(const std::string& source, const std::string& imageStore)
{
    const std::string counter = imageStore.empty()
                                    ? "INSERT INTO \"QVCOLNAMES\" (\"FieldTag\", \"NextUnique\") VALUES (-1, 41)"
                                    : "INSERT INTO \"QVCOLNAMES\" (\"FieldTag\", \"NextUnique\", \"ImageFile\") VALUES "
                                      "(-1, 41, '" + imageStore + "')";
    OdbcSeed(source).Exec(
        {"CREATE TABLE \"QVDATATABLE\" (\"QVUNIQUEKEY\" INTEGER)",
         "CREATE TABLE \"QVCOLNAMES\" (\"FieldTag\" INTEGER, \"ColumnName\" VARCHAR(255), \"FieldType\" SMALLINT, "
         "\"NextUnique\" INTEGER, \"Owner\" VARCHAR(255), \"ImageFile\" VARCHAR(255))",
         counter});
}

DATALINK* AppendRecordsLink(DATALINKLIST& links, const std::string& source)
{
    DATALINK link(1);
    link.SetName("Records");
    link.SetDefault(true);
    link.SetUniqueKey(true);
    link.GetSource().SetName(source);
    link.GetLocation().SetTableName("QVDATATABLE");
    // Returns the link held by the list, as the local one ends here, or null if the list refused
    // it.
    return links.Append(link) ? links.GetLast() : nullptr;
}

DatabaseForm::DatabaseForm(TestDbms dbms, const std::string& source) : m_dbms(dbms), m_source(source)
{
    doc.SetWindows(&windows);
    AddField(kCustomer, "Customer", typeid_::Text);
    AddField(kNotes, "Notes", typeid_::Memo);
    AddField(kAmount, "Amount", typeid_::Number);
    AddField(kDue, "Due", typeid_::Date);
    AddField(kPaid, "Paid", typeid_::CheckBox);

    m_available = m_registry.AddSource(dbms, source);
    if (!m_available)
        return;
    // The source's image store, so that opening asks nothing about pictures.
    const std::string store = m_registry.Folder() + "/images.qvi";
    {
        const uint32_t mode = stg::STGM_READWRITE | stg::STGM_SHARE_EXCLUSIVE;
        // The enclosing braces close this exclusively opened store before the tables and links
        // that refer to it are set up.
        auto storage = stg::Storage::Create(store, mode | stg::STGM_CREATE);
        EXPECT_TRUE(storage);
        if (storage) {
            auto id = storage->CreateStream("QVImageID", mode);
            // The lowest byte comes first, so these four read as 0x0012D687.
            const uint8_t bytes[] = {0x87, 0xD6, 0x12, 0x00};  // 1234567
            EXPECT_TRUE(id && id->Write(bytes, sizeof bytes));
            id.reset();
            EXPECT_EQ(storage->Commit(), stg::StgResult::Ok);
        }
    }
    SeedFormTables(source, store);
    DATALINKLIST& links = doc.GetDataLinks();
    // Added first so that the records link ends up last, where SaveAndOpen looks for it after
    // reloading.
    links.AddDefaultLink();
    m_tableLink = AppendRecordsLink(links, source);
}

DatabaseForm::~DatabaseForm()
{
    // The control goes before the document it serves.
    m_control.reset();
}

FFIELD* DatabaseForm::AddField(int16_t id, const std::string& name, uint8_t type)
{
    FFIELD* field = AddFormField(doc, id, name, type);
    field->SetDbFlag(1);
    return field;
}

DATALINK* DatabaseForm::NoDatabaseLink() const
{
    // The cast is needed because the list is reached through a non-const call; this is only a
    // lookup.
    return const_cast<DatabaseFillDocument&>(doc).GetDataLinks().FindNoAccessLink();
}

bool DatabaseForm::Attach()
{
    m_control = DATABASECONTROL::CreateObject();
    // m_control owns the object, while m_current merely points to the control in use, which after
    // SaveAndOpen is the document's.
    m_current = m_control.get();
    return m_control && m_control->AttachDatabase(&doc.GetDataLinks(), &doc);
}

bool DatabaseForm::SaveAndOpen(const std::string& path)
{
    // The fixture's own control goes first, because opening replaces the links it was attached to.
    // If saving then fails, the form is left without one.
    DropControl();
    if (!doc.SaveFormStorage(path))
        return false;
    const bool opened = doc.OnOpenDocument(path);
    // The links are the file's now.
    m_tableLink = doc.GetDataLinks().GetLast();
    m_current = doc.GetDatabaseControl();
    return opened && m_current;
}

void DatabaseForm::Exec(const std::vector<std::string>& statements)
{
    OdbcSeed(m_source).Exec(statements);
}

void DatabaseForm::SetSourceOption(const std::string& line)
{
    // Registers the same source name again with one more option line; the driver name has to match
    // the database in use.
    m_registry.AddSource(m_source, Postgres() ? "PostgreSQL" : "SQLite3", {line});
}

void DatabaseForm::TerminateOtherConnections()
{
    // Works on PostgreSQL only. It ends the other sessions of this database but spares its own,
    // which still has to return the count.
    Query("SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE datname = current_database() "
          "AND pid <> pg_backend_pid()");
}

std::string DatabaseForm::Query(const std::string& sql)
{
    return OdbcSeed(m_source).Query(sql);
}

std::string DatabaseForm::ColumnOf(int16_t field) const
{
    // Columns are found by the field id as their tag. A field without a column gives an empty
    // name.
    const COLDESC* c = m_tableLink->GetColumns().FindByTag(uint16_t(field));
    return c ? c->GetName() : std::string();
}

void DatabaseForm::InsertRow(int key, const std::string& customer, const std::string& notes, const std::string& amount)
{
    // Makes an SQL text literal: empty text becomes NULL and quotes are doubled, so O'Hara turns
    // into 'O''Hara'.
    auto literal = [](const std::string& text) {
        if (text.empty())
            return std::string("NULL");
        std::string out = "'";
        for (char c : text) {
            out += c;
            if (c == '\'')
                out += '\'';
        }
        return out + "'";
    };
    // The amount goes in unquoted as a number, or as NULL when empty. Due and Paid are not set.
    Exec({"INSERT INTO \"QVDATATABLE\" (\"QVUNIQUEKEY\", \"" + ColumnOf(kCustomer) + "\", \"" + ColumnOf(kNotes) +
          "\", \"" + ColumnOf(kAmount) + "\") VALUES (" + std::to_string(key) + ", " + literal(customer) + ", " +
          literal(notes) + ", " + (amount.empty() ? std::string("NULL") : amount) + ")"});
}

FFIELD* DatabaseForm::Field(int16_t field) const
{
    // Null both when there is no such field and when the object found is not an FFIELD.
    return dynamic_cast<FFIELD*>(doc.FindFieldById(uint16_t(field)));
}

// A missing field gives the same empty text as an empty one.
std::string DatabaseForm::Text(int16_t field) const
{
    std::string out;
    if (FFIELD* f = Field(field))
        f->GetDataType()->GetValueText(out);
    return out;
}

// Enters text as a value and then sets both change flags by hand. A missing field is passed over
// silently.
void DatabaseForm::Type(int16_t field, const std::string& text)
{
    if (FFIELD* f = Field(field)) {
        f->GetDataType()->SetValueText(text);
        f->GetDataType()->m_modified = 1;
        f->GetDataType()->m_changed = 1;
    }
}
