// The database control's own dialogs, behind an interface the program installs (the Qt
// dialogs) and tests replace. Without one the data-source question picks the no-database link
// and the others answer as the user's Cancel would.
#pragma once

#include "document/core/installed.h"

class DATABASECONTROL;
class DATALINK;
class DATALINKLIST;
class DBCONDITION;

class DATABASEDIALOGS {
public:
    virtual ~DATABASEDIALOGS() = default;
    // The data-source dialog: the link chosen on OK, null otherwise. With connectOnOk the
    // dialog connects the link itself.
    virtual DATALINK* RunDataSource(DATABASECONTROL& control, DATALINKLIST& links, bool connectOnOk) = 0;
    // The find-value dialog over the search condition (its field tag already set): true on
    // OK with the condition filled in.
    virtual bool RunFindValue(DATABASECONTROL& control, DBCONDITION& search) = 0;
    // The check-value dialog: true on OK with the wanted state.
    virtual bool RunCheckValue(DATABASECONTROL& control, bool& checked) = 0;
};

inline DATABASEDIALOGS* DatabaseDialogs()
{
    return Installed<DATABASEDIALOGS>::Get();
}
using ScopedDatabaseDialogs = Installed<DATABASEDIALOGS>::Scope;
