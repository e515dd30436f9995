// A data link: one way for a filled-in form to keep its records — an ODBC data source, the
// table in it, the table's columns as the form last knew them and a few flags — or, with
// the no-database flag, the form file itself. A form document keeps its links in a
// DATALINKLIST; the database control opens one and works on its table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "database/coldesc.h"
#include "database/dsnrecord.h"
#include "database/sqltext.h"
#include "document/core/intrusivelist.h"

#include <sql.h>

class COLDESC;
class DBCONDITION;
class DOCFIELDSOURCE;
class RECORDARCHIVE;

class DATALINK : public IntrusiveLink<DATALINK> {
public:
    static constexpr size_t kNameChars = 128;
    static constexpr size_t kPatternChars = 259;
    static constexpr size_t kIndexSlotCount = 4;
    static constexpr uint16_t kEmptyIndexSlot = 0xFFFF;
    using IndexSlots = std::array<uint16_t, kIndexSlotCount>;

    // Every link the program builds itself passes 0; the file supplies the real value.
    explicit DATALINK(uint32_t ownTable = 0);
    ~DATALINK();
    DATALINK(const DATALINK&) = delete;
    DATALINK& operator=(const DATALINK&) = delete;

    // All but the list position; the copied columns carry no value holders.
    void CopyFrom(const DATALINK& other);

    DSNRECORD& GetSource() { return m_source; }
    const DSNRECORD& GetSource() const { return m_source; }
    DBLOCATION& GetLocation() { return m_location; }
    const DBLOCATION& GetLocation() const { return m_location; }
    COLDESCLIST& GetColumns() { return m_columns; }
    const COLDESCLIST& GetColumns() const { return m_columns; }

    // The table is the form's own data table, whose columns follow the form.
    bool IsOwnTable() const { return m_ownTable != 0; }
    void SetOwnTable(bool on) { m_ownTable = on ? 1 : 0; }
    // The table carries the program's key column and the source its mapping table.
    bool HasUniqueKey() const { return m_uniqueKey != 0; }
    void SetUniqueKey(bool on) { m_uniqueKey = on ? 1 : 0; }
    // The link the database control opens first.
    bool IsDefault() const { return m_default != 0; }
    void SetDefault(bool on) { m_default = on ? 1 : 0; }
    // The data stays in the form file; source, location and columns are unused.
    bool IsNoDatabase() const { return m_noDatabase != 0; }
    void SetNoDatabase(bool on) { m_noDatabase = on ? 1 : 0; }

    const std::string& GetName() const { return m_name; }
    void SetName(std::string_view name);
    // The name, "-Link" for a link to an existing table, " (Default)" for the default link.
    void GetDisplayName(std::string& out) const;

    // Field tags of indexed columns; kEmptyIndexSlot marks a free slot.
    const IndexSlots& GetIndexSlots() const { return m_indexSlots; }
    void SetIndexSlots(const IndexSlots& slots) { m_indexSlots = slots; }
    // The index slots as they were when the link was read or copied.
    const IndexSlots& GetLoadedIndexSlots() const { return m_loadedIndexSlots; }

    // Kept and stored only: the program's directory followed by "*.mdb".
    const std::string& GetDatabasePattern() const { return m_databasePattern; }
    void SetDatabasePattern(std::string_view pattern);

    void Save(RECORDARCHIVE& ra, uint8_t tag) const;
    // Reads the group's content after its tag, up to and including the closing 0xFF.
    bool Load(RECORDARCHIVE& ra);

    // ---- Record statements (datalinkrecords.cpp). Names go through AppendSqlName, values
    // are parameters; an empty text means the statement cannot be built. ----
    // The record set: the columns in list order, the filter's WHERE clause when its field tag
    // is not -1, ordered by the column of orderTag or else the first.
    SQLTEXT GetSelectText(bool readOnly, uint16_t orderTag, DBCONDITION* filter) const;
    // The changed columns of the current record (one "?" each, bound by the saver from 1 in
    // list order), then the record's key, the text's own parameter, taken from the key
    // column's value holder: bind it after the columns. Empty when no column changed, when
    // the link has no key column or when its holder holds no whole number.
    SQLTEXT GetUpdateText(DOCFIELDSOURCE* fields) const;
    // Every column, key included, one "?" each (bound by the saver); no parameters of its own.
    SQLTEXT GetInsertText() const;
    // The current record by its key (the text's one parameter); empty as for the update.
    SQLTEXT GetDeleteText() const;
    // The counter row's "NextUnique" and "FieldTag".
    SQLTEXT GetCounterSelectText() const;
    // Raises the counter row's "NextUnique" by value in the database itself, so that two
    // clients never read the same number.
    SQLTEXT GetCounterUpdateText(uint32_t value) const;
    SQLTEXT GetOwnerSelectText() const;
    SQLTEXT GetImageFileSelectText() const;
    SQLTEXT GetImageFileUpdateText(const std::string& path) const;

    // Binds every short column to its value holder.
    bool BindColumns(SQLHSTMT stmt);
    // The key for a new record, 0 on failure. One transaction: the counter is raised, found
    // in exactly one row and read back; anything else rolls back. Autocommit is off for the
    // call and put back after; a connection already without it has its open work ended too.
    uint32_t NextUniqueKey(SQLHDBC dbc);
    // The form path recorded as the table's owner; empty when none is recorded or it cannot
    // be read (then reported).
    std::string GetOwner(SQLHDBC dbc);
    // True for the form recorded as owner, or when no owner is recorded; false when the owner
    // cannot be read.
    bool IsOwner(const std::string& formPath, SQLHDBC dbc);
    // The link's image store: empty when it has none or the user gives none.
    std::string GetImageFile(SQLHDBC dbc);
    bool ResolveImageFile(std::string& path, SQLHDBC dbc);
    static bool IsImageStore(const std::string& path);
    static bool ChooseImageFile(std::string& path);
    bool StoreImageFile(const std::string& path, SQLHDBC dbc);

    // ---- Synchronisation with the form (datalinksync.cpp) ----
    bool SynchroniseTable(DOCFIELDSOURCE* fields, SQLHDBC dbc);
    bool MapColumns(DOCFIELDSOURCE* fields, SQLHDBC dbc);
    bool LookupMapping(int16_t fieldTag, int16_t sqlType, COLDESC* out, SQLHDBC dbc);
    bool LookupMappingByTag(int16_t fieldTag, COLDESC* out, SQLHDBC dbc);
    bool UpdateMappingRow(const COLDESC* column, SQLHDBC dbc);
    bool InsertMappingRow(const COLDESC* column, SQLHDBC dbc);
    bool CreateIndex(const COLDESC* column, SQLHDBC dbc);
    SQLTEXT GetAddColumnText(COLDESC* column) const;
    SQLTEXT GetDropColumnText(const COLDESC* column, bool withCode) const;
    SQLTEXT GetMappingSelectText(int16_t fieldTag, int16_t sqlType) const;
    SQLTEXT GetMappingSelectByTagText(int16_t fieldTag) const;
    SQLTEXT GetMappingUpdateText(const COLDESC* column) const;
    SQLTEXT GetMappingInsertText(const COLDESC* column) const;
    bool IsIndexedField(uint16_t tag) const;
    bool WasIndexedField(uint16_t tag) const;

private:
    friend class DATALINKLIST;

    DSNRECORD m_source;
    DBLOCATION m_location;
    COLDESCLIST m_columns;
    // Flags keep the stored byte as it was read, so a link writes back what it read.
    uint32_t m_ownTable = 0;
    uint32_t m_uniqueKey = 0;
    uint32_t m_default = 0;
    uint32_t m_noDatabase = 0;
    std::string m_name;
    IndexSlots m_indexSlots;
    IndexSlots m_loadedIndexSlots;
    std::string m_databasePattern;
};
