// The database control a fill document owns: it binds the form to the records of one table
// over ODBC (or, with the no-database link, to the form's own fill data), sees the
// document's commands first, opens the main cursor, moves through it, finds, saves and
// deletes records. Attaching and opening in databasecontrol.cpp, moving and finding in
// databasenavigation.cpp, saving and deleting in databasesave.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "database/dbcondition.h"
#include "document/core/cmdtarget.h"

#include <sql.h>

class DATABASEFORM;
class DATALINK;
class DATALINKLIST;
class NAVIGATIONBAR;

// The database commands the control handles.
namespace dbcmd {
constexpr uint32_t FirstRecord = 32843;
constexpr uint32_t LastRecord = 32844;
constexpr uint32_t NextRecord = 32845;
constexpr uint32_t PriorRecord = 32846;
constexpr uint32_t FindNext = 32847;
constexpr uint32_t FindPrior = 32848;
constexpr uint32_t Find = 32849;
constexpr uint32_t OpenQuery = 32850;
constexpr uint32_t EndFind = 32851;
constexpr uint32_t AddRecord = 32855;
constexpr uint32_t PriorTen = 32856;
constexpr uint32_t NextTen = 32857;
constexpr uint32_t BrowseRecords = 32858;
constexpr uint32_t NewRecord = 32859;
constexpr uint32_t ToggleDatabaseToolbar = 32863;
constexpr uint32_t RevertFormData = 32920;
constexpr uint32_t ClearForm = 32930;
constexpr uint32_t SaveFormData = 32931;
constexpr uint32_t DeleteRecord = 32938;
}  // namespace dbcmd

class DATABASECONTROL : public CCmdTarget {
public:
    static constexpr size_t kSearchBufferBytes = 254;
    static constexpr size_t kHistoryCount = 20;
    // Fetch results of FetchEnd besides SQL_ERROR.
    static constexpr int16_t kLiveRow = 0;
    static constexpr int16_t kNoRow = 100;

    DATABASECONTROL();
    ~DATABASECONTROL() override;
    DATABASECONTROL(const DATABASECONTROL&) = delete;
    DATABASECONTROL& operator=(const DATABASECONTROL&) = delete;
    // The factory documents create their control with; null when memory ran out.
    static std::unique_ptr<DATABASECONTROL> CreateObject();

    // ---- Attaching and opening (databasecontrol.cpp) ----
    // Keeps both, allocates the handles and connects a link; false when nothing connected.
    bool AttachDatabase(DATALINKLIST* links, DATABASEFORM* form);
    // Drops the current connection and statement and makes the link current.
    bool ConnectDataSource(DATALINK* link);
    // The data-source dialog's choice; null for an empty list or a cancel.
    DATALINK* AskForLink();
    // (Re)opens the main cursor and shows its first row; a failed open ends on the
    // no-database link.
    void OpenQuery();
    bool MapOwnTable();
    bool MapExternalTable();
    bool CreateValueHolders();
    void PassColumnTypes();
    void LockBoundFields();
    void SyncDatabaseToolbar();

    bool IsNoAccess() const;
    bool IsNewRecord() const { return m_newRecordMode == 1; }
    bool IsModified() const;
    bool IsReadOnly() const { return m_readOnly; }
    bool IsConnected() const { return m_connected; }
    bool IsDatabaseOpening() const { return m_opening; }
    // The open found no record and no filter: the view says so instead of the form.
    bool IsTableMissing() const { return m_opening && !IsNoAccess() && !IsNewRecord(); }
    bool GetFieldName(int16_t id, std::string& name) const;
    bool GetFieldValueClass(uint16_t id, uint16_t* valueClass) const;

    DATALINK* GetCurrentLink() const { return m_link; }
    DATALINKLIST* GetLinks() const { return m_links; }
    DATABASEFORM* GetForm() const { return m_form; }
    SQLHDBC GetConnection() const { return m_dbc; }
    SQLHSTMT GetStatement() const { return m_stmt; }
    int16_t GetSortFieldTag() const { return m_sortFieldTag; }
    void SetSortFieldTag(int16_t tag) { m_sortFieldTag = tag; }
    DBCONDITION& GetSearchCondition() { return m_search; }
    DBCONDITION& GetFilterCondition() { return m_filter; }
    NAVIGATIONBAR* GetNavigationBar() const { return m_navigationBar.get(); }

    // ---- Moving and finding (databasenavigation.cpp) ----
    // Shows the current row, fetched by bookmark first unless 0; a blank record in new-record
    // mode and with the no-database link.
    void OnNewRecord(uint32_t bookmark);
    // Copies the current row into the fields.
    void SetRowData();
    // First or last row: kLiveRow, kNoRow, or the failing return code (reported).
    int16_t FetchEnd(bool first);
    bool MoveBy(int16_t count);
    void OnFirstRecord();
    void OnLastRecord();
    bool MoveNext(bool ten);
    bool MovePrior(bool ten);
    void OnNextRecord();
    void OnPriorRecord();
    void OnFind();
    void OnFindNext();
    void OnFindPrior();
    void OnEndFind();
    uint32_t FindNextMatch(bool fromCurrent);
    uint32_t FindPriorMatch();
    // The history entry at the current position, when its row still matches (0 otherwise;
    // failed when the row could not be fetched).
    uint32_t HistoryMatch(bool& failed);
    // Moves by step until a row matches and records it in the history; 0 at the end or on failure.
    uint32_t ScanForMatch(int16_t step);
    void ReadSearchColumn();
    bool MatchesSearch() const;
    void PushFindBookmark(uint32_t bookmark);
    void PushFrontFindBookmark(uint32_t bookmark);
    void ClearFindHistory();
    // The current row's bookmark (its row number), 0 when there is none (reported).
    uint32_t GetCurrentBookmark();
    // Makes the row of the bookmark current; false on failure (reported with the context).
    bool FetchBookmark(uint32_t bookmark, const std::string& context);
    // The history's entries from the first to the last used.
    size_t GetFindHistoryCount() const { return m_historyLast < 0 ? 0 : size_t(m_historyLast) + 1; }
    uint32_t GetFindHistoryAt(size_t index) const { return m_history[index]; }
    int GetFindHistoryCurrent() const { return m_historyCurrent; }

    // ---- Saving and deleting (databasesave.cpp) ----
    // True when the caller may leave the record; false keeps the record and its changes.
    bool SaveIfModified(bool ask);
    bool SaveRecord(bool newRecord);
    bool WriteRecordSQL(bool newRecord);
    bool IsAnyBoundFieldModified() const;
    void DeleteRecord();
    void SetNewRecordMode(bool mode);
    void OnNewRecordMode();
    void OnBrowseRecords();
    void OnAddRecord();
    void OnClearForm();
    void OnSaveFormData();
    void OnRevertFormData();

    // Routes the database commands (and their enabling) to the handlers above.
    bool OnCmdMsg(uint32_t id, int code, void* extra, void* handlerInfo) override;

private:
    // One open of the main query; the opener retries once without sort and falls back.
    enum class OpenResult { Done, Failed, Retry };
    OpenResult OpenOnce(unsigned& failedStringId);
    void DropStatement();
    void Disconnect();
    // Locks or unlocks the field of every column of the current link.
    void SetColumnFieldsLocked(bool locked);
    // A connection the server ended is made again (the main cursor dropped); false when
    // that fails or nothing is connected.
    bool ReviveConnection();
    // One row moved to, the row number kept; deleted tells a row the driver reports as gone.
    SQLRETURN FetchRow(SQLSMALLINT orientation, SQLLEN offset, bool* deleted);
    // After a write (databasesave.cpp): the row by number (0: the next), and the query
    // opened again on the record with the key.
    bool FetchRowAt(SQLLEN row);
    void ReopenOnRecord(int32_t key, uint32_t row);
    // Whether a command is enabled now.
    bool IsCommandEnabled(uint32_t id) const;
    void RunCommand(uint32_t id);

    bool m_connected = false;
    bool m_readOnly = true;
    bool m_opening = false;
    int16_t m_sortFieldTag = -1;
    uint32_t m_newRecordMode = 0;
    DATALINKLIST* m_links = nullptr;
    DATALINK* m_link = nullptr;
    DATABASEFORM* m_form = nullptr;
    DBCONDITION m_search;
    DBCONDITION m_filter;
    std::unique_ptr<NAVIGATIONBAR> m_navigationBar;
    SQLHENV m_env = SQL_NULL_HENV;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
    std::array<char, kSearchBufferBytes> m_searchBuffer{};
    SQLLEN m_searchLength = SQL_NULL_DATA;
    // The key of the row shown, fetched with it; the saver updates only this record.
    double m_shownKey = 0;
    bool m_hasShownKey = false;
    // The current row's number in the result (1 the first, 0 none): it stands for the
    // bookmark, which not every driver gives.
    uint32_t m_row = 0;
    std::array<uint32_t, kHistoryCount> m_history{};
    int m_historyCurrent = -1;
    int m_historyLast = -1;

public:
    // The key fetched for the row on screen; false in new-record mode or without a row.
    bool GetShownKey(double* key) const
    {
        if (key)
            *key = m_shownKey;
        return m_hasShownKey;
    }
    // The shown row's key is a whole number a save or delete can find the row by.
    bool HasWritableKey() const;
    void SetShownKey(bool has, double key = 0)
    {
        m_hasShownKey = has;
        m_shownKey = key;
    }
};
