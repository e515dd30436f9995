// The SQL error dialog's window: the state, the driver's native error number, its message
// and, in a multi-line box that wraps, the statement or step that failed. OK and Cancel close it.
#pragma once

#include "platform/uiservices/ui/templatedialog.h"

class FSQLERRORDLG;

class SQLERRORWND : public TEMPLATEDIALOG {
    Q_OBJECT
public:
    SQLERRORWND(QWidget* parent, const FSQLERRORDLG& error);

protected:
    std::span<const CONTROLTEMPLATE> Template() const override;
    void OnInitDialog() override;
    void OnCommand(int id) override;

private:
    const FSQLERRORDLG& m_error;
};

// The login of a data source whose driver refused the connect for its password.
class ODBCLOGINWND : public TEMPLATEDIALOG {
    Q_OBJECT
public:
    enum : int { Source = 1370, User = 1371, Password = 1372 };

    ODBCLOGINWND(QWidget* parent, const std::string& source);

    // Valid after OK.
    const std::string& GetUser() const { return m_user; }
    const std::string& GetPassword() const { return m_password; }

protected:
    std::span<const CONTROLTEMPLATE> Template() const override;
    void OnInitDialog() override;
    void OnCommand(int id) override;

private:
    std::string m_source;
    std::string m_user;
    std::string m_password;
};
