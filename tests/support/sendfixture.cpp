/*
 * Builds the surroundings for send and receive tests and undoes them afterwards. SetUp saves two
 * environment variables, points them into the test's directory, lays out the mailbox folders,
 * fills the settings, and only then creates the mail object and installs it and the dialogs.
 * TearDown takes the installed parts down in reverse and puts the variables back. The scripted
 * dialogs answer from fields the test sets.
 */
#include "support/sendfixture.h"

#include <cstdlib>
#include <filesystem>

namespace {

std::optional<std::string> Env(const char* name)
{
    const char* value = std::getenv(name);
    // An unset variable becomes nullopt and a set but empty one an empty string, so Restore can
    // tell the two apart.
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void Restore(const char* name, const std::optional<std::string>& value)
{
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

std::set<std::string> FilesUnder(const std::string& root)
{
    std::set<std::string> names;
    std::error_code ec;
    // Directories are listed too, so MaildirFiles holds new, cur and tmp before anything is
    // delivered. A root that cannot be opened gives an empty set.
    for (const auto& e : std::filesystem::recursive_directory_iterator(root, ec))
        names.insert(std::filesystem::relative(e.path(), root).string());
    return names;
}

}  // namespace

bool ScriptedSendDialogs::AskRecipient(bool mailMode, std::string& name, std::string& address)
{
    ++recipientAsked;
    lastMailMode = mailMode;
    if (!recipient)
        return false;
    name = recipient->first;
    address = recipient->second;
    return true;
}

bool ScriptedSendDialogs::ChooseReturnedForm(FMAPILIB& lib, const std::string& baseName, std::string& messageId,
                                             bool& deleteAfter)
{
    (void)lib;
    askedBaseName = baseName;
    if (chosenId.empty())
        return false;
    messageId = chosenId;
    deleteAfter = deleteAfterReading;
    return true;
}

void SendFixture::SetUp()
{
    // Must come before the setenv calls below, or TearDown would put back the test's own values.
    m_savedTmp = Env("TMPDIR");
    m_savedProfile = Env("PELMO_PROFILE");
    std::filesystem::create_directories(Tmp());
    setenv("TMPDIR", Tmp().c_str(), 1);
    setenv("PELMO_PROFILE", m_dir.File("win.ini").c_str(), 1);
    SetFaxCommand(m_fax.Path());
    for (const char* sub : {"new", "cur", "tmp"})
        std::filesystem::create_directories(m_dir.File("Maildir/") + sub);
    m_settings.sendCommand = m_send.Path();
    m_settings.composeCommand = m_compose.Path();
    m_settings.maildir = m_dir.File("Maildir");
    m_mapi = std::make_unique<mail::SimpleMapi>(m_settings);
    m_mapiScope = std::make_unique<InstalledMailSystem::Scope>(*m_mapi);
    m_dialogsScope = std::make_unique<InstalledSendDialogs::Scope>(m_dialogs);
    m_ui = std::make_unique<RecordingUi>();
}

void SendFixture::TearDown()
{
    m_ui.reset();
    m_dialogsScope.reset();
    // The scope was made from *m_mapi, so it has to go before the object does.
    m_mapiScope.reset();
    m_mapi.reset();
    Restore("TMPDIR", m_savedTmp);
    Restore("PELMO_PROFILE", m_savedProfile);
}

std::set<std::string> SendFixture::TmpFiles() const
{
    return FilesUnder(Tmp());
}

std::set<std::string> SendFixture::MaildirFiles() const
{
    return FilesUnder(m_dir.File("Maildir"));
}

void SendFixture::Deliver(const std::string& relative, const std::string& bytes) const
{
    WriteFileBytes(m_dir.File("Maildir/" + relative), bytes);
}

void SendFixture::SetFaxCommand(const std::string& path)
{
    WriteFileBytes(m_dir.File("win.ini"), path.empty() ? std::string() : "[WinFax]\nCommand=" + path + "\n");
}
