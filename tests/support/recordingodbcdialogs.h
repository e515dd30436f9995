// The connection code's dialogs for tests: installed for the object's lifetime, they record
// every error shown and answer login requests and source choices from queues (none queued:
// cancelled).
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "database/sqlerrordlg.h"

// Takes the place of the connection dialogs while an instance lives, so the code under test runs
// without a user. Requests are recorded before a queue is consulted, so a cancelled one still
// shows up in the record. A test queues replies with AnswerLogin and AnswerChoice, and the oldest
// is used first; the public vectors then tell what was asked, in order.
class RecordingOdbcDialogs : public ODBCDIALOGS {
public:
    struct Error {
        std::string state;
        std::string message;
        std::string context;
        long native = 0;
    };
    struct Choice {
        std::string source;
        std::string file;
    };
    struct ChooserShown {
        std::string unknown;
        std::vector<std::string> sources;
    };

    void RunError(const FSQLERRORDLG& dialog) override
    {
        errors.push_back({dialog.GetState(), dialog.GetMessage(), dialog.GetContext(), dialog.GetNative()});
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
    bool RunChooseSource(const std::string& unknown, const std::vector<std::string>& sources, std::string& source,
                         std::string& file) override
    {
        choosers.push_back({unknown, sources});
        if (m_choices.empty())
            return false;
        // Moved out before pop_front destroys the element. A queued nullopt is used up here and
        // cancels just this request, while an empty queue cancels without consuming anything; both
        // leave source and file untouched.
        std::optional<Choice> choice = std::move(m_choices.front());
        m_choices.pop_front();
        if (!choice)
            return false;
        source = choice->source;
        file = choice->file;
        return true;
    }
    void AnswerLogin(std::string user, std::string password)
    {
        m_logins.emplace_back(std::move(user), std::move(password));
    }
    // A registered source's name or a file; nullopt cancels.
    void AnswerChoice(std::optional<Choice> choice) { m_choices.push_back(std::move(choice)); }

    std::vector<Error> errors;
    std::vector<std::string> loginSources;
    std::vector<ChooserShown> choosers;

private:
    std::deque<std::pair<std::string, std::string>> m_logins;
    std::deque<std::optional<Choice>> m_choices;
    // Declared last, so it is initialised after the queues and destroyed before them and the
    // records.
    ScopedOdbcDialogs m_installed{*this};
};
