// The connection code's dialogs as the program installs them: Qt windows owned by the given
// window (or none).
#pragma once

#include <QPointer>
#include <QWidget>

#include "database/sqlerrordlg.h"

class QTODBCDIALOGS : public ODBCDIALOGS {
public:
    explicit QTODBCDIALOGS(QWidget* owner = nullptr) : m_owner(owner) {}
    void RunError(const FSQLERRORDLG& dialog) override;
    bool RunLogin(const std::string& source, std::string& user, std::string& password) override;
    bool RunChooseSource(const std::string& unknown, const std::vector<std::string>& sources, std::string& source,
                         std::string& file) override;

private:
    QPointer<QWidget> m_owner;
};
