/*
 * Implements the Simple MAPI calls on top of a Maildir and two external commands. Sending first
 * turns the engine's Windows-1252 message into UTF-8, then either pipes a finished MIME message to
 * the send command or starts the composer with files in a temporary folder. Reading works through
 * a session from MAPILogon, which caches the listing that MAPIFindNext walks and MAPIReadMail and
 * MAPIDeleteMail look up. Attachment files live as long as their folder: until logoff for read
 * messages, until this object goes for composed ones.
 */
#include "platform/mail/simplemapi.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>

#include "platform/codepage/cp1252.h"
#include "platform/mail/mimemessage.h"
#include "platform/mail/privatefolder.h"
#include "platform/profile/profile.h"

namespace mail {

namespace {

// Larger messages and attachments are refused rather than held in memory.
constexpr size_t kMaxMessageBytes = size_t{128} << 20;
// Enough for the header block and the note of nearly every message.
constexpr size_t kFirstReadBytes = 4096;
// Counted after the "SMTP:" prefix has been removed.
constexpr size_t kMaxAddressBytes = 256;

bool StartsWithNoCase(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() && cp1252::EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

// Line ends (CR, LF, CR LF) and other control characters as single spaces.
std::string FoldControls(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The CR of a CR LF pair is dropped and its LF becomes the space, so "a\r\nb" gives "a b"
        // with one space, not two.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += (c < 0x20 || c == 0x7F) ? ' ' : text[i];
    }
    return out;
}

// The file's bytes, at most limit; nullopt when it cannot be read or is larger.
std::optional<std::string> ReadWholeFile(const std::string& path, size_t limit, ULONG& error)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno == ENOENT ? MAPI_E_ATTACHMENT_NOT_FOUND : MAPI_E_ATTACHMENT_OPEN_FAILURE;
        return std::nullopt;
    }
    struct stat st {};
    // Only regular files have a size to rely on, so a directory or device is refused here, before
    // anything is allocated.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<unsigned long long>(st.st_size) > limit) {
        close(fd);
        error = MAPI_E_ATTACHMENT_OPEN_FAILURE;
        return std::nullopt;
    }
    std::string bytes;
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    close(fd);
    bytes.resize(done);  // a file that shrank meanwhile
    return bytes;
}

// Up to want bytes from the start of an open file of that size; whole tells whether that was
// all of it.
std::string ReadPrefix(int fd, size_t want, size_t size, bool& whole)
{
    std::string bytes(std::min(want, size), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        // pread leaves the file offset alone, so a second call on the same descriptor starts at
        // the first byte again.
        const ssize_t n = pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    bytes.resize(done);
    // A short read also means the end was reached. This serves callers that pass SIZE_MAX for an
    // unknown size: with want 4096, a file of 1500 bytes is whole, while one of exactly 4096 bytes
    // is not known to be and gets read again.
    whole = done >= size || done < std::min(want, size);
    return bytes;
}

// Only "~" alone or "~/" in front is replaced, so "~/Maildir" with HOME=/home/u becomes
// "/home/u/Maildir". Other paths, among them "~name", come back unchanged.
std::string ExpandHome(const std::string& path)
{
    if (path == "~" || path.rfind("~/", 0) == 0) {
        const char* home = std::getenv("HOME");
        return std::string(home ? home : "") + path.substr(1);
    }
    return path;
}

std::string BaseName(std::string_view path)
{
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

// State of one logon. Message ids are resolved through index to positions in entries, so the two
// must change together.
struct SimpleMapi::Session {
    explicit Session(const std::string& root) : maildir(root) {}
    Maildir maildir;
    // The listing in delivery order; a deleted message keeps its place with an empty path.
    std::vector<MaildirEntry> entries;
    // Message id to position in entries; deleted messages are not in it.
    std::unordered_map<std::string, size_t> index;
    bool listed = false;
    // Made on the first read that has attachments, then shared by the later reads of this session.
    std::unique_ptr<PrivateFolder> folder;

    // Replaces the whole listing, so pointers from Lookup and Find are invalid afterwards.
    void Refresh()
    {
        entries = maildir.List();
        index.clear();
        index.reserve(entries.size());
        for (size_t i = 0; i < entries.size(); ++i)
            index.emplace(entries[i].id, i);
        listed = true;
    }
    MaildirEntry* Lookup(const std::string& id)
    {
        const auto it = index.find(id);
        return it == index.end() ? nullptr : &entries[it->second];
    }
    // A miss may only mean that the listing is stale, so the folder is listed once more before
    // giving up. Null means that the message is not there now.
    MaildirEntry* Find(const std::string& id)
    {
        if (!listed)
            Refresh();
        if (MaildirEntry* e = Lookup(id))
            return e;
        Refresh();
        return Lookup(id);
    }
    // Clears the path but keeps the entry, so positions in index stay right and MAPIFindNext can
    // still search the ordered list.
    void Forget(const std::string& id)
    {
        if (const auto it = index.find(id); it != index.end()) {
            entries[it->second].path.clear();
            index.erase(it);
        }
    }
};

// A message converted to UTF-8 and checked, ready for Send or Compose. addresses holds those of
// all recipient classes, hidden ones included.
struct SimpleMapi::Outgoing {
    std::vector<OutgoingRecipient> recipients;
    std::vector<std::string> addresses;  // for the command line
    std::string subject;
    std::string noteText;
    std::vector<OutgoingAttachment> attachments;
};

MailSettings MailSettings::FromProfile()
{
    MailSettings s;
    s.enabled = profile::GetProfileInt("MAIL", "MAPI", 1) != 0;
    s.sendCommand = cp1252::ToUtf8(profile::GetProfileString("MAIL", "SendCommand", "/usr/sbin/sendmail"));
    s.composeCommand = cp1252::ToUtf8(profile::GetProfileString("MAIL", "ComposeCommand", "xdg-email"));
    s.maildir = ExpandHome(cp1252::ToUtf8(profile::GetProfileString("MAIL", "Maildir", "~/Maildir")));
    return s;
}

SimpleMapi::SimpleMapi(MailSettings settings, RunClock* clock)
    : m_settings(std::move(settings)), m_clock(clock ? clock : &m_systemClock)
{
    // Settings need not come from FromProfile, so "~" is expanded here too; a path already
    // expanded does not change.
    m_settings.maildir = ExpandHome(m_settings.maildir);
}

SimpleMapi::~SimpleMapi() = default;

// One working command is enough, either the sender or the composer. The Maildir plays no part,
// since it matters only for reading.
bool SimpleMapi::IsMailAvailable() const
{
    return m_settings.enabled &&
           (IsExecutableCommand(m_settings.sendCommand) || IsExecutableCommand(m_settings.composeCommand));
}

bool SimpleMapi::IsMailAvailableFromProfile()
{
    return SimpleMapi(MailSettings::FromProfile()).IsMailAvailable();
}

SimpleMapi::Session* SimpleMapi::FindSession(LHANDLE session) const
{
    const auto it = m_sessions.find(session);
    return it == m_sessions.end() ? nullptr : it->second.get();
}

ULONG SimpleMapi::MAPILogon(uintptr_t, const std::string&, const std::string&, FLAGS, ULONG, LHANDLE* session)
{
    if (!session)
        return MAPI_E_FAILURE;
    *session = 0;
    // A session is for reading only, so logging on needs an existing Maildir but neither of the
    // commands.
    if (!m_settings.enabled || m_settings.maildir.empty() || !Maildir(m_settings.maildir).Exists())
        return MAPI_E_LOGIN_FAILURE;
    const LHANDLE handle = m_nextSession++;
    m_sessions.emplace(handle, std::make_unique<Session>(m_settings.maildir));
    *session = handle;
    return SUCCESS_SUCCESS;
}

ULONG SimpleMapi::MAPILogoff(LHANDLE session, uintptr_t, FLAGS, ULONG)
{
    // Erasing the session also destroys its folder, so attachment files handed out by MAPIReadMail
    // vanish at logoff.
    return m_sessions.erase(session) ? SUCCESS_SUCCESS : MAPI_E_INVALID_SESSION;
}

// Stops at the first problem and returns its code; out may then be partly filled and must not be
// used.
ULONG SimpleMapi::PrepareOutgoing(const MapiMessage& message, Outgoing& out) const
{
    for (const MapiRecipDesc& r : message.lpRecips) {
        if (r.ulRecipClass != MAPI_TO && r.ulRecipClass != MAPI_CC && r.ulRecipClass != MAPI_BCC)
            return MAPI_E_BAD_RECIPTYPE;
        std::string_view address = r.lpszAddress;
        const bool smtp = StartsWithNoCase(address, "SMTP:");
        if (smtp)
            address.remove_prefix(5);
        // A recipient without an address is allowed here: it is kept by name only. A bare "SMTP:"
        // is not, because its address is empty once the prefix is gone.
        if (!r.lpszAddress.empty()) {
            // A leading '-' would read as an option; the rest could not stand in a header.
            const bool bad = address.empty() || address.size() > kMaxAddressBytes || address.front() == '-' ||
                             std::any_of(address.begin(), address.end(), [](char ch) {
                                 const auto c = static_cast<unsigned char>(ch);
                                 return c <= 0x20 || c == 0x7F || std::string_view("<>,;\"()").find(ch) != std::string_view::npos;
                             });
            if (bad)
                return MAPI_E_INVALID_RECIPS;
            // Without the SMTP prefix a colon marks another address type, such as "FAX:123".
            if (!smtp && address.find(':') != std::string_view::npos)
                return MAPI_E_BAD_RECIPTYPE;  // an address type this system cannot reach
        }
        OutgoingRecipient recipient;
        // The name ends up in a header, where a line end would start a new header line; hence the
        // folding, for the subject as well. The note is a body and keeps its line ends.
        recipient.name = cp1252::ToUtf8(FoldControls(r.lpszName));
        recipient.address = cp1252::ToUtf8(address);
        recipient.copy = r.ulRecipClass == MAPI_CC;
        recipient.hidden = r.ulRecipClass == MAPI_BCC;
        if (!recipient.address.empty())
            out.addresses.push_back(recipient.address);
        out.recipients.push_back(std::move(recipient));
    }
    out.subject = cp1252::ToUtf8(FoldControls(message.lpszSubject));
    out.noteText = cp1252::ToUtf8(message.lpszNoteText);
    for (const MapiFileDesc& f : message.lpFiles) {
        const std::string path = cp1252::ToUtf8(f.lpszPathName);
        if (path.empty())
            return MAPI_E_ATTACHMENT_NOT_FOUND;
        ULONG error = SUCCESS_SUCCESS;
        std::optional<std::string> bytes = ReadWholeFile(path, kMaxMessageBytes, error);
        if (!bytes)
            return error;
        const std::string display = f.lpszFileName.empty() ? BaseName(path) : cp1252::ToUtf8(f.lpszFileName);
        // The display name also becomes a file name in Compose, so path separators are replaced
        // already here.
        out.attachments.push_back({SafeFileName(display), std::move(*bytes)});
    }
    return SUCCESS_SUCCESS;
}

ULONG SimpleMapi::MAPISendMail(LHANDLE session, uintptr_t, const MapiMessage& message, FLAGS flags, ULONG)
{
    if (!m_settings.enabled)
        return MAPI_E_FAILURE;
    // Sending works without a logon: session 0 is accepted, but any other handle has to exist.
    if (session != 0 && !FindSession(session))
        return MAPI_E_INVALID_SESSION;
    Outgoing out;
    if (const ULONG rc = PrepareOutgoing(message, out); rc != SUCCESS_SUCCESS)
        return rc;
    // Composers that have ended since the last send are dropped here, so the list does not grow
    // with every message.
    std::erase_if(m_composers, [](const std::unique_ptr<ChildProcess>& c) { return c->Poll(); });
    // Without a single address there is nobody to send to, so the user gets the composer even if
    // no dialog was asked for.
    if ((flags & MAPI_DIALOG) || out.addresses.empty())
        return Compose(out);
    return Send(out);
}

// Empties out except for addresses, which are still needed for the command line.
ULONG SimpleMapi::Send(Outgoing& out)
{
    OutgoingMail mail;
    mail.recipients = std::move(out.recipients);
    mail.subject = std::move(out.subject);
    mail.noteText = std::move(out.noteText);
    mail.attachments = std::move(out.attachments);
    mail.date = CurrentMailDate();
    // With "-i" a line holding a single dot does not end the message, and "--" ends the options.
    // The addresses follow as arguments, which is how hidden recipients get a message that does
    // not name them.
    std::vector<std::string> argv = {m_settings.sendCommand, "-i", "--"};
    argv.insert(argv.end(), out.addresses.begin(), out.addresses.end());
    std::string message = BuildMimeMessage(mail);
    mail = OutgoingMail();  // the attachments' bytes are in the message now
    const RunOutcome outcome = RunProgram(argv, std::move(message), kMailCommandDeadlineMs, *m_clock);
    return outcome == RunOutcome::Succeeded ? SUCCESS_SUCCESS : MAPI_E_FAILURE;
}

// On each failure the local folder object goes out of scope and takes the files written so far
// with it.
ULONG SimpleMapi::Compose(const Outgoing& out)
{
    // The composer reads the files after it has returned: they stay until this object goes.
    std::unique_ptr<PrivateFolder> folder = PrivateFolder::Create();
    if (!folder)
        return MAPI_E_ATTACHMENT_WRITE_FAILURE;
    std::vector<std::string> argv = {m_settings.composeCommand, "--utf8", "--subject", out.subject};
    if (!out.noteText.empty()) {
        argv.push_back("--body");
        argv.push_back(out.noteText);
    }
    for (size_t i = 0; i < out.attachments.size(); ++i) {
        const OutgoingAttachment& a = out.attachments[i];
        std::string path = folder->WriteNamedFile(a.displayName, a.bytes);
        // The number is the position counted from 1: a second "report.txt" at i = 1 is written as
        // "2-report.txt". The first file has no earlier one to clash with, so its failure is
        // final.
        if (path.empty() && i > 0)  // two attachments of one name
            path = folder->WriteNamedFile(std::to_string(i + 1) + "-" + a.displayName, a.bytes);
        if (path.empty())
            return MAPI_E_ATTACHMENT_WRITE_FAILURE;
        argv.push_back("--attach");
        argv.push_back(path);
    }
    // PrepareOutgoing has refused addresses that begin with '-', so none of these can be taken for
    // an option.
    argv.insert(argv.end(), out.addresses.begin(), out.addresses.end());
    std::unique_ptr<ChildProcess> child = ChildProcess::Start(argv, {});
    if (!child)
        return MAPI_E_FAILURE;
    // A composer that ends within the deadline must report success. One still running counts as
    // success too.
    if (child->Wait(kMailCommandDeadlineMs, *m_clock)) {
        if (!child->Succeeded())
            return MAPI_E_FAILURE;
    } else {
        child->LetGo();  // the user is still writing the message
        m_composers.push_back(std::move(child));
    }
    // Kept even when the command has ended, since it may have passed the file paths on to another
    // program.
    m_handedOver.push_back(std::move(folder));
    return SUCCESS_SUCCESS;
}

ULONG SimpleMapi::MAPISendDocuments(uintptr_t, const std::string&, const std::string&, const std::string&, ULONG)
{
    return MAPI_E_NOT_SUPPORTED;
}

ULONG SimpleMapi::MAPIFindNext(LHANDLE session, uintptr_t, const std::string&, const std::string& seedId, FLAGS flags,
                               ULONG, std::string& messageId)
{
    messageId.clear();
    Session* s = FindSession(session);
    if (!s)
        return MAPI_E_INVALID_SESSION;
    // An empty seed starts a new round and picks up new mail. Later steps use the same listing, so
    // messages arriving during a round do not shift it.
    if (seedId.empty() || !s->listed)
        s->Refresh();
    auto it = s->entries.begin();
    if (!seedId.empty()) {
        if (!Maildir::IsValidId(seedId))
            return MAPI_E_INVALID_MESSAGE;
        const DeliveryKey seed = DeliveryKey::Of(seedId);
        // Finds the first entry ordered after the seed, which relies on the listing being in key
        // order. The seed itself need not be there any more: with keys 1, 2 and 3, seed 2 leads to
        // 3 even if 2 has been deleted.
        it = std::upper_bound(s->entries.begin(), s->entries.end(), seed,
                              [](const DeliveryKey& key, const MaildirEntry& e) { return key < e.Key(); });
    }
    // An empty path marks a message deleted in this session.
    while (it != s->entries.end() && (it->path.empty() || ((flags & MAPI_UNREAD_ONLY) && !it->Unread())))
        ++it;
    if (it == s->entries.end())
        return MAPI_E_NO_MESSAGES;
    messageId = it->id;
    return SUCCESS_SUCCESS;
}

// Parses the message, writes its attachments to files and only then marks it read, so a call that
// fails on the way leaves the mark alone. On success the caller owns the result and gives it back
// through MAPIFreeBuffer.
ULONG SimpleMapi::MAPIReadMail(LHANDLE session, uintptr_t, const std::string& messageId, FLAGS flags, ULONG,
                               MapiMessage** message)
{
    if (!message)
        return MAPI_E_FAILURE;
    *message = nullptr;
    Session* s = FindSession(session);
    if (!s)
        return MAPI_E_INVALID_SESSION;
    if (!Maildir::IsValidId(messageId))
        return MAPI_E_INVALID_MESSAGE;
    MaildirEntry* entry = s->Find(messageId);
    if (!entry)
        return MAPI_E_INVALID_MESSAGE;

    const ReadDepth depth = (flags & MAPI_ENVELOPE_ONLY)     ? ReadDepth::Headers
                            : (flags & MAPI_SUPPRESS_ATTACH) ? ReadDepth::Text
                                                             : ReadDepth::TextAndAttachments;
    // Non-blocking, so that something other than a file put there meanwhile cannot hang the read.
    const int fd = open(entry->path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return MAPI_E_INVALID_MESSAGE;
    bool whole = false;
    std::string data;
    ReceivedMail mail;
    ParseStatus status = ParseStatus::NeedMore;
    // Attachments need the whole file anyway, so that depth skips the short read and goes straight
    // to the full one, as status starts at NeedMore.
    if (depth != ReadDepth::TextAndAttachments) {
        // Most header blocks and notes lie in the first few kilobytes: no need to ask the size.
        data = ReadPrefix(fd, kFirstReadBytes, SIZE_MAX, whole);
        status = ParseMimeMessage(data, whole, depth, mail);
    }
    if (status == ParseStatus::NeedMore) {
        struct stat st {};
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            close(fd);
            return MAPI_E_INVALID_MESSAGE;
        }
        const size_t size = static_cast<size_t>(st.st_size);
        if (size > kMaxMessageBytes) {
            close(fd);
            // The code fits what was asked for: attachments that cannot be written out, or else a
            // text that is too large.
            return depth == ReadDepth::TextAndAttachments ? MAPI_E_ATTACHMENT_WRITE_FAILURE : MAPI_E_TEXT_TOO_LARGE;
        }
        data = ReadPrefix(fd, size, size, whole);
        // With wholeFile true the parser does not answer NeedMore, so no third attempt is needed.
        status = ParseMimeMessage(data, true, depth, mail);
    }
    close(fd);
    if (status != ParseStatus::Ok)
        return MAPI_E_INVALID_MESSAGE;

    auto result = std::make_unique<MapiMessage>();
    // For values of a single line. Characters are converted first and control characters folded
    // afterwards, so decoded encoded words cannot bring line ends into a field.
    auto engineText = [](std::string_view utf8) { return FoldControls(cp1252::FromUtf8(utf8)); };
    if (const std::string* subject = FindHeader(mail.headers, "Subject"))
        result->lpszSubject = engineText(DecodeHeaderText(*subject));
    if (const std::string* date = FindHeader(mail.headers, "Date"))
        result->lpszDateReceived = FormatDateReceived(*date);
    if (const std::string* from = FindHeader(mail.headers, "From")) {
        const Mailbox box = ParseMailbox(*from);
        MapiRecipDesc originator;
        originator.ulRecipClass = MAPI_ORIG;
        originator.lpszName = engineText(box.name);
        originator.lpszAddress = engineText(box.address);
        result->lpOriginator = std::move(originator);
    }
    // Not folded, because the note keeps its lines.
    result->lpszNoteText = cp1252::FromUtf8(mail.noteText);
    // Taken before MarkRead below, so the flag tells the state in which the message was found.
    if (entry->Unread())
        result->flFlags |= MAPI_UNREAD;

    if (depth == ReadDepth::TextAndAttachments && !mail.attachments.empty()) {
        if (!s->folder)
            s->folder = PrivateFolder::Create();
        if (!s->folder)
            return MAPI_E_ATTACHMENT_WRITE_FAILURE;
        std::vector<std::string> written;
        // Removes the files of this call only; those from earlier reads in the same folder are
        // still in use by the caller.
        auto discard = [&written]() {
            for (const std::string& path : written)
                unlink(path.c_str());
        };
        for (const ReceivedPart& part : mail.attachments) {
            // The offsets in part refer to data, which must still be the buffer the parser saw.
            std::optional<std::string> bytes = DecodePart(data, part);
            const std::string path = bytes ? s->folder->WriteNewFile(*bytes) : std::string();
            // Recorded before the spelling check, so that discard also removes a file whose path
            // fails it.
            if (!path.empty())
                written.push_back(path);
            // The file is handed over as engine text; a folder without that spelling cannot be.
            if (path.empty() || cp1252::ToUtf8(cp1252::FromUtf8(path)) != path) {
                discard();
                return MAPI_E_ATTACHMENT_WRITE_FAILURE;
            }
            MapiFileDesc file;
            file.lpszPathName = cp1252::FromUtf8(path);
            // The file on disk has a neutral name from the folder; the sender's name travels only
            // here, and an empty one becomes "attachment".
            file.lpszFileName = engineText(SafeFileName(part.displayName));
            result->lpFiles.push_back(std::move(file));
        }
    }
    if (!(flags & MAPI_PEEK))
        s->maildir.MarkRead(*entry);
    *message = result.release();
    return SUCCESS_SUCCESS;
}

ULONG SimpleMapi::MAPISaveMail(LHANDLE, uintptr_t, MapiMessage*, FLAGS, ULONG, std::string&)
{
    return MAPI_E_NOT_SUPPORTED;
}

ULONG SimpleMapi::MAPIDeleteMail(LHANDLE session, uintptr_t, const std::string& messageId, FLAGS, ULONG)
{
    Session* s = FindSession(session);
    if (!s)
        return MAPI_E_INVALID_SESSION;
    if (!Maildir::IsValidId(messageId))
        return MAPI_E_INVALID_MESSAGE;
    MaildirEntry* entry = s->Find(messageId);
    if (!entry)
        return MAPI_E_INVALID_MESSAGE;
    // The listing is changed only after the file is gone, so a failed removal leaves the message
    // reachable under its id.
    if (!s->maildir.Remove(*entry))
        return MAPI_E_FAILURE;
    s->Forget(messageId);
    return SUCCESS_SUCCESS;
}

// Frees the structure that MAPIReadMail released to the caller. The attachment files are not
// touched; they stay until logoff.
ULONG SimpleMapi::MAPIFreeBuffer(MapiMessage* message)
{
    delete message;
    return SUCCESS_SUCCESS;
}

ULONG SimpleMapi::MAPIAddress(LHANDLE, uintptr_t)
{
    return MAPI_E_NOT_SUPPORTED;
}

ULONG SimpleMapi::MAPIDetails(LHANDLE, uintptr_t, const MapiRecipDesc&, FLAGS, ULONG)
{
    return MAPI_E_NOT_SUPPORTED;
}

ULONG SimpleMapi::MAPIResolveName(LHANDLE, uintptr_t, const std::string&, FLAGS, ULONG, MapiRecipDesc** recipient)
{
    // The pointer is cleared although the call is not supported, so the caller is not left with an
    // uninitialised one to use or free.
    if (recipient)
        *recipient = nullptr;
    return MAPI_E_NOT_SUPPORTED;
}

}  // namespace mail
