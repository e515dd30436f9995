// The connection code's dialogs for tests: installed for the object's lifetime, they record
// every error shown and answer login requests from a queue (none queued: cancelled).
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "database/sqlerrordlg.h"

class RecordingOdbcDialogs : public ODBCDIALOGS {
public:
    struct Error {
        std::string state;
        std::string message;
        std::string context;
    };

    void RunError(const FSQLERRORDLG& dialog) override
    {
        errors.push_back({dialog.GetState(), dialog.GetMessage(), dialog.GetContext()});
    }
    bool RunLogin(const std::string& source, std::string& user, std::string& password) override
    {
        loginSources.push_back(source);
        if (m_logins.empty())
            return false;
        user = m_logins.front().first;
        password = m_logins.front().second;
        m_logins.pop_front();
        return true;
    }
    void AnswerLogin(std::string user, std::string password)
    {
        m_logins.emplace_back(std::move(user), std::move(password));
    }

    std::vector<Error> errors;
    std::vector<std::string> loginSources;

private:
    std::deque<std::pair<std::string, std::string>> m_logins;
    ScopedOdbcDialogs m_installed{*this};
};
