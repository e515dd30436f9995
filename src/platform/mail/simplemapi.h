// The mail system the engine sends and reads forms through: the Simple MAPI calls it uses, with
// their records, flags and result codes, over the programs and the folder that the profile's
// [MAIL] section names. "MAPI" 0 turns mail off; "SendCommand" (default /usr/sbin/sendmail)
// takes a MIME message on standard input as `SendCommand -i -- address...`; "ComposeCommand"
// (default xdg-email) opens the user's composer as `ComposeCommand --utf8 --subject S --attach
// FILE [address]` when a dialog is asked for or no recipient has an address; "Maildir"
// (default ~/Maildir) is the inbox. Texts in the records are engine texts (Windows-1252).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/mail/childprocess.h"
#include "platform/mail/maildir.h"

namespace mail {

class PrivateFolder;

using LHANDLE = uintptr_t;
using FLAGS = uint32_t;
using ULONG = uint32_t;

enum : ULONG {
    SUCCESS_SUCCESS = 0,
    MAPI_USER_ABORT = 1,
    MAPI_E_FAILURE = 2,
    MAPI_E_LOGIN_FAILURE = 3,
    MAPI_E_DISK_FULL = 4,
    MAPI_E_INSUFFICIENT_MEMORY = 5,
    MAPI_E_ACCESS_DENIED = 6,
    MAPI_E_TOO_MANY_SESSIONS = 8,
    MAPI_E_TOO_MANY_FILES = 9,
    MAPI_E_TOO_MANY_RECIPIENTS = 10,
    MAPI_E_ATTACHMENT_NOT_FOUND = 11,
    MAPI_E_ATTACHMENT_OPEN_FAILURE = 12,
    MAPI_E_ATTACHMENT_WRITE_FAILURE = 13,
    MAPI_E_UNKNOWN_RECIPIENT = 14,
    MAPI_E_BAD_RECIPTYPE = 15,
    MAPI_E_NO_MESSAGES = 16,
    MAPI_E_INVALID_MESSAGE = 17,
    MAPI_E_TEXT_TOO_LARGE = 18,
    MAPI_E_INVALID_SESSION = 19,
    MAPI_E_TYPE_NOT_SUPPORTED = 20,
    MAPI_E_AMBIGUOUS_RECIPIENT = 21,
    MAPI_E_MESSAGE_IN_USE = 22,
    MAPI_E_NETWORK_FAILURE = 23,
    MAPI_E_INVALID_EDITFIELDS = 24,
    MAPI_E_INVALID_RECIPS = 25,
    MAPI_E_NOT_SUPPORTED = 26,
};

// Call flags.
enum : FLAGS {
    MAPI_LOGON_UI = 0x1,
    MAPI_NEW_SESSION = 0x2,
    MAPI_DIALOG = 0x8,
    MAPI_UNREAD_ONLY = 0x20,
    MAPI_ENVELOPE_ONLY = 0x40,
    MAPI_PEEK = 0x80,
    MAPI_GUARANTEE_FIFO = 0x100,
    MAPI_BODY_AS_FILE = 0x200,
    MAPI_SUPPRESS_ATTACH = 0x800,
    MAPI_LONG_MSGID = 0x4000,
};

// Message flags.
enum : FLAGS {
    MAPI_UNREAD = 0x1,
    MAPI_RECEIPT_REQUESTED = 0x2,
    MAPI_SENT = 0x4,
};

// Recipient classes.
enum : ULONG { MAPI_ORIG = 0, MAPI_TO = 1, MAPI_CC = 2, MAPI_BCC = 3 };

struct MapiRecipDesc {
    ULONG ulReserved = 0;
    ULONG ulRecipClass = MAPI_TO;
    std::string lpszName;
    std::string lpszAddress;  // "SMTP:" and a plain address are taken
    ULONG ulEIDSize = 0;
};

struct MapiFileDesc {
    ULONG ulReserved = 0;
    FLAGS flFlags = 0;
    ULONG nPosition = 0xFFFFFFFF;  // no place in the note text
    std::string lpszPathName;  // the file; read mail: in the session's private folder
    std::string lpszFileName;  // the display name; empty: the path's file name
};

// The counts are the sizes of the lists.
struct MapiMessage {
    ULONG ulReserved = 0;
    std::string lpszSubject;
    std::string lpszNoteText;
    std::string lpszMessageType;
    std::string lpszDateReceived;  // "YYYY/MM/DD HH:MM"
    std::string lpszConversationID;
    FLAGS flFlags = 0;
    std::optional<MapiRecipDesc> lpOriginator;
    std::vector<MapiRecipDesc> lpRecips;
    std::vector<MapiFileDesc> lpFiles;
};

// The [MAIL] entries, paths and commands in UTF-8.
struct MailSettings {
    bool enabled = true;
    std::string sendCommand = "/usr/sbin/sendmail";
    std::string composeCommand = "xdg-email";
    std::string maildir;
    static MailSettings FromProfile();
};

// The deadline of a send or compose command.
constexpr int64_t kMailCommandDeadlineMs = 60000;

class SimpleMapi {
public:
    // A null clock is the system's.
    explicit SimpleMapi(MailSettings settings, RunClock* clock = nullptr);
    // Logs every session off; the composer's files go too.
    ~SimpleMapi();
    SimpleMapi(const SimpleMapi&) = delete;
    SimpleMapi& operator=(const SimpleMapi&) = delete;

    const MailSettings& Settings() const { return m_settings; }
    // Mail is on and the send or the compose command is executable.
    bool IsMailAvailable() const;
    static bool IsMailAvailableFromProfile();

    // MAPI_E_LOGIN_FAILURE when mail is off or the Maildir (new/ and cur/) is missing.
    ULONG MAPILogon(uintptr_t uiParam, const std::string& profileName, const std::string& password, FLAGS flags,
                    ULONG reserved, LHANDLE* session);
    ULONG MAPILogoff(LHANDLE session, uintptr_t uiParam, FLAGS flags, ULONG reserved);
    // Session 0 sends without a logon. Flags: MAPI_DIALOG hands the message to the composer.
    ULONG MAPISendMail(LHANDLE session, uintptr_t uiParam, const MapiMessage& message, FLAGS flags, ULONG reserved);
    ULONG MAPISendDocuments(uintptr_t uiParam, const std::string& delimiter, const std::string& paths,
                            const std::string& fileNames, ULONG reserved);
    // The id after the seed in delivery order (an empty seed: the first; MAPI_GUARANTEE_FIFO is
    // always so). MAPI_UNREAD_ONLY skips read messages. MAPI_E_NO_MESSAGES at the end.
    ULONG MAPIFindNext(LHANDLE session, uintptr_t uiParam, const std::string& messageType, const std::string& seedId,
                       FLAGS flags, ULONG reserved, std::string& messageId);
    // MAPI_ENVELOPE_ONLY: headers only; MAPI_SUPPRESS_ATTACH: headers and note text; otherwise
    // the attachments are decoded into the session's private folder as well. Without MAPI_PEEK
    // the message is marked read. The message is freed with MAPIFreeBuffer.
    ULONG MAPIReadMail(LHANDLE session, uintptr_t uiParam, const std::string& messageId, FLAGS flags,
                       ULONG reserved, MapiMessage** message);
    ULONG MAPISaveMail(LHANDLE session, uintptr_t uiParam, MapiMessage* message, FLAGS flags, ULONG reserved,
                       std::string& messageId);
    ULONG MAPIDeleteMail(LHANDLE session, uintptr_t uiParam, const std::string& messageId, FLAGS flags,
                         ULONG reserved);
    ULONG MAPIFreeBuffer(MapiMessage* message);
    ULONG MAPIAddress(LHANDLE session, uintptr_t uiParam);
    ULONG MAPIDetails(LHANDLE session, uintptr_t uiParam, const MapiRecipDesc& recipient, FLAGS flags,
                      ULONG reserved);
    ULONG MAPIResolveName(LHANDLE session, uintptr_t uiParam, const std::string& name, FLAGS flags,
                          ULONG reserved, MapiRecipDesc** recipient);

private:
    struct Session;
    struct Outgoing;
    Session* FindSession(LHANDLE session) const;
    ULONG PrepareOutgoing(const MapiMessage& message, Outgoing& out) const;
    ULONG Send(Outgoing& out);
    ULONG Compose(const Outgoing& out);

    MailSettings m_settings;
    RunClock m_systemClock;
    RunClock* m_clock;
    std::map<LHANDLE, std::unique_ptr<Session>> m_sessions;
    LHANDLE m_nextSession = 1;
    // Composers still open at their deadline, reaped once they end, and the folders of the files
    // handed to composers, which go when this object goes.
    std::vector<std::unique_ptr<ChildProcess>> m_composers;
    std::vector<std::unique_ptr<PrivateFolder>> m_handedOver;
};

}  // namespace mail
