// A fixture for sending and reading forms: a private TMPDIR, a profile naming a recording fax
// command, recording send and compose commands behind an installed mail system over a Maildir,
// recording UI services and dialogs that answer as the test says; all put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "document/fmapilib.h"
#include "document/senddialogs.h"
#include "support/recordingcommand.h"
#include "support/recordingui.h"
#include "support/tempdir.h"

class ScriptedSendDialogs : public SENDDIALOGS {
public:
    bool AskRecipient(bool mailMode, std::string& name, std::string& address) override;
    bool ChooseReturnedForm(FMAPILIB& lib, const std::string& baseName, std::string& messageId,
                            bool& deleteAfterReading) override;

    // What the recipient dialog answers; nullopt cancels it.
    std::optional<std::pair<std::string, std::string>> recipient;
    int recipientAsked = 0;
    bool lastMailMode = false;
    // The message the received-forms dialog chooses; empty cancels it.
    std::string chosenId;
    bool deleteAfterReading = false;
    std::string askedBaseName;
};

class SendFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string Tmp() const { return m_dir.File("tmp"); }
    // The files under TMPDIR, relative to it.
    std::set<std::string> TmpFiles() const;
    std::set<std::string> MaildirFiles() const;
    void Deliver(const std::string& relative, const std::string& bytes) const;
    // Rewrites the profile with [WinFax] Command naming that path (none when empty).
    void SetFaxCommand(const std::string& path);

    TempDir m_dir;
    RecordingCommand m_send{m_dir.Path(), "send"};
    RecordingCommand m_compose{m_dir.Path(), "compose"};
    RecordingCommand m_fax{m_dir.Path(), "faxsend"};
    mail::MailSettings m_settings;
    std::unique_ptr<mail::SimpleMapi> m_mapi;
    std::unique_ptr<InstalledMailSystem::Scope> m_mapiScope;
    ScriptedSendDialogs m_dialogs;
    std::unique_ptr<InstalledSendDialogs::Scope> m_dialogsScope;
    std::unique_ptr<RecordingUi> m_ui;

private:
    std::optional<std::string> m_savedTmp;
    std::optional<std::string> m_savedProfile;
};
