// The SQL error dialog and the login dialog of the connection code, behind a factory that the
// program installs (the Qt dialogs) and tests replace. Without one the error goes to a plain
// message box and the login is cancelled, so a failure is never silent.
#pragma once

#include <string>
#include <vector>

#include "document/core/installed.h"

class FSQLERRORDLG;

class ODBCDIALOGS {
public:
    virtual ~ODBCDIALOGS() = default;
    // Modal; OK and Cancel both close it.
    virtual void RunError(const FSQLERRORDLG& dialog) = 0;
    // Asks for the user and password of the data source; false when cancelled.
    virtual bool RunLogin(const std::string& source, std::string& user, std::string& password) = 0;
    // The source named for a connect is not registered: offers the registered sources and a
    // SQLite file instead, for that connect only. On OK exactly one of source (one of
    // sources) and file is set; false when cancelled.
    virtual bool RunChooseSource(const std::string& unknown, const std::vector<std::string>& sources,
                                 std::string& source, std::string& file) = 0;
};

inline ODBCDIALOGS* OdbcDialogs()
{
    return Installed<ODBCDIALOGS>::Get();
}
using ScopedOdbcDialogs = Installed<ODBCDIALOGS>::Scope;

class FSQLERRORDLG {
public:
    // Control ids of the dialog's template.
    static constexpr int kStateControl = 1366;
    static constexpr int kMessageControl = 1367;
    static constexpr int kContextControl = 1368;
    static constexpr int kNativeControl = 1369;

    void SetError(const std::string& state, const std::string& message, const std::string& context,
                  long native = 0);
    const std::string& GetState() const { return m_state; }
    // The driver's own error number (0 when it gave none).
    long GetNative() const { return m_native; }
    const std::string& GetMessage() const { return m_message; }
    // The statement or the step that failed; may be empty.
    const std::string& GetContext() const { return m_context; }

    void DoModal() const;

private:
    std::string m_state;
    std::string m_message;
    std::string m_context;
    long m_native = 0;
};
