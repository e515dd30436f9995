// The database control a fill document owns: it sees the document's commands first. This one
// binds no database: the form keeps its data in its own file, so it attaches at once, has
// nothing to save and no new record, and its query (command 32850) only refreshes the form.
#pragma once

#include <cstdint>

#include "document/core/cmdtarget.h"

class DATABASEFORM;
class DATALINKLIST;

class DATABASECONTROL : public CCmdTarget {
public:
    DATABASECONTROL() = default;

    // Connects to the form's data source: without a database there is nothing to ask.
    bool AttachDatabase(DATALINKLIST* links, DATABASEFORM* form);
    // The form has just loaded its fill data: no field counts as changed, the views take
    // input again and every field redraws. The values themselves stay.
    void OpenQuery();
    bool SaveIfModified(bool ask);
    bool IsNewRecord() const { return false; }
    bool IsNoAccess() const { return true; }
    bool IsDatabaseOpening() const { return false; }
    bool IsTableMissing() const { return false; }

    // Command 32850 opens the query; the rest goes the document's way.
    bool OnCmdMsg(uint32_t id, int code, void* extra, void* handlerInfo) override;

private:
    DATALINKLIST* m_links = nullptr;
    DATABASEFORM* m_form = nullptr;
};
