// Reading an inbox: a Maildir of 1,000 messages with 20 KB attachments, 100 of them returned
// forms. The floor is the header blocks of the same files read with plain reads; the mail
// layer's listing finds every message in delivery order and peeks at its headers and note
// text as the received-forms list does, the list itself is filled as its dialog fills it, and
// the last benchmark decodes the returned forms' attachments.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/fmapilib.h"
#include "document/inboxlist.h"
#include "platform/mail/mimemessage.h"
#include "platform/mail/simplemapi.h"
#include "support/tempdir.h"

namespace {

constexpr int kMessages = 1000;
// Messages 0, 10, 20 and so on up to 990 are the returned forms, which makes the 100 that the
// checks after the loops expect.
constexpr int kReturnedEvery = 10;
constexpr size_t kAttachmentBytes = 20 * 1024;
const std::string kPrefix = "Form returned: ";

// Writes the whole Maildir in its constructor, straight into the folders and not through the mail
// layer, and then only hands out its settings and folder paths.
class Inbox {
public:
    Inbox()
    {
        for (const char* sub : {"new", "cur", "tmp"})
            std::filesystem::create_directories(m_dir.File("Maildir/") + sub);
        // All attachments share these 20 KB of mixed bytes: the byte at i is the low eight bits of
        // the product shifted down by 13, so byte 0 is 0 and byte 1 is 187.
        std::string bytes(kAttachmentBytes, '\0');
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
        for (int i = 0; i < kMessages; ++i) {
            mail::OutgoingMail out;
            out.recipients.push_back({"Office", "office@example.com"});
            const bool returned = i % kReturnedEvery == 0;
            out.subject = returned ? kPrefix + "Invoice" : "Message " + std::to_string(i);
            out.date = "Tue, 1 Jul 2003 10:52:37 +0200";
            out.noteText = "Please find the file attached.";
            out.attachments.push_back({returned ? "Invoice.qvx" : "file.bin", bytes});
            // The sender's line goes in front of the built message, whose own headers must follow
            // it without an empty line between.
            const std::string message = "From: Sender " + std::to_string(i) + " <s" + std::to_string(i) +
                                        "@example.com>\n" + mail::BuildMimeMessage(out);
            // The leading number rises with i, so the names follow the order of the messages. Odd
            // messages go to cur with the Maildir suffix for seen mail, as in
            // "cur/1700000003.M3P1.host:2,S", even ones to new. Returned forms have even numbers,
            // so all of them lie in new.
            const std::string name = std::to_string(1700000000 + i) + ".M" + std::to_string(i) + "P1.host";
            const std::string path = m_dir.File("Maildir/") + (i % 2 ? "cur/" + name + ":2,S" : "new/" + name);
            std::ofstream(path, std::ios::binary) << message;
        }
        m_settings.maildir = m_dir.File("Maildir");
    }
    const mail::MailSettings& Settings() const { return m_settings; }
    std::string Folder(const char* sub) const { return m_dir.File("Maildir/") + sub; }

private:
    TempDir m_dir;
    mail::MailSettings m_settings;
};

// The static is built at the first call, ahead of the caller's timed loop, and the 1,000 files
// then serve every benchmark here. A benchmark must therefore leave the messages as it found them.
Inbox& TheInbox()
{
    static Inbox inbox;
    return inbox;
}

// The header block of one file: read in 4 KB steps until the empty line.
size_t ReadHeaderBlock(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    std::string block;
    char buf[4096];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0)
            break;
        block.append(buf, static_cast<size_t>(n));
        // The search covers the whole block and not just the latest read, so an empty line is also
        // found when its two newlines fall into different reads.
        if (block.find("\n\n") != std::string::npos)
            break;
    }
    close(fd);
    return block.find("\n\n");
}

void BM_ReadMaildirHeaders1000(benchmark::State& state)
{
    Inbox& inbox = TheInbox();
    for (auto _ : state) {
        size_t total = 0;
        for (const char* sub : {"new", "cur"}) {
            const std::string folder = inbox.Folder(sub);
            DIR* dir = opendir(folder.c_str());
            while (const dirent* e = readdir(dir)) {
                if (e->d_name[0] == '.')
                    continue;
                total += ReadHeaderBlock(folder + "/" + e->d_name);
            }
            closedir(dir);
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ReadMaildirHeaders1000)->Unit(benchmark::kMillisecond);

void BM_MaildirPeekList1000(benchmark::State& state)
{
    Inbox& inbox = TheInbox();
    mail::SimpleMapi mapi(inbox.Settings());
    int kept = 0;
    for (auto _ : state) {
        mail::LHANDLE session = 0;
        if (mapi.MAPILogon(0, "", "", mail::MAPI_LOGON_UI, 0, &session) != mail::SUCCESS_SUCCESS) {
            state.SkipWithError("logon failed");
            return;
        }
        kept = 0;
        // An empty seed asks for the first message; after that each id found is the seed for the
        // next, until the call no longer succeeds.
        std::string seed;
        std::string id;
        while (mapi.MAPIFindNext(session, 0, "", seed, mail::MAPI_GUARANTEE_FIFO | mail::MAPI_LONG_MSGID, 0, id) ==
               mail::SUCCESS_SUCCESS) {
            seed = id;
            mail::MapiMessage* m = nullptr;
            // Peeking leaves the message unread, so later passes meet the same inbox, and
            // suppressing attachments keeps their files from being written out.
            if (mapi.MAPIReadMail(session, 0, id, mail::MAPI_SUPPRESS_ATTACH | mail::MAPI_PEEK, 0, &m) !=
                mail::SUCCESS_SUCCESS)
                break;
            if (m->lpszSubject.compare(0, kPrefix.size(), kPrefix) == 0)
                ++kept;
            mapi.MAPIFreeBuffer(m);
        }
        mapi.MAPILogoff(session, 0, 0, 0);
    }
    // The count starts again in each pass, so this checks the last one.
    if (kept != kMessages / kReturnedEvery)
        state.SkipWithError("wrong number of returned forms");
}
BENCHMARK(BM_MaildirPeekList1000)->Unit(benchmark::kMillisecond);

// The received-forms list of every form, filled as its dialog fills it.
void BM_InboxFill1000(benchmark::State& state)
{
    Inbox& inbox = TheInbox();
    mail::SimpleMapi mapi(inbox.Settings());
    // Installs mapi as the mail system that FMAPILIB uses. Being declared after mapi, the scope
    // ends first.
    InstalledMailSystem::Scope scope(mapi);
    size_t rows = 0;
    for (auto _ : state) {
        // Made anew in each pass, so loading and logging on are timed along with filling the rows.
        FMAPILIB lib;
        if (!lib.Load() || !lib.Logon()) {
            state.SkipWithError("logon failed");
            return;
        }
        rows = FillInboxRows(lib, kPrefix, nullptr).size();
    }
    if (rows != kMessages / kReturnedEvery)
        state.SkipWithError("wrong number of returned forms");
}
BENCHMARK(BM_InboxFill1000)->Unit(benchmark::kMillisecond);

void BM_MaildirReadReturned100(benchmark::State& state)
{
    Inbox& inbox = TheInbox();
    mail::SimpleMapi mapi(inbox.Settings());
    for (auto _ : state) {
        mail::LHANDLE session = 0;
        mapi.MAPILogon(0, "", "", mail::MAPI_LOGON_UI, 0, &session);
        for (int i = 0; i < kMessages; i += kReturnedEvery) {
            // Must spell the names as Inbox writes them; no suffix is needed because these
            // messages are all in new. Knowing the ids spares the search, so the time goes to
            // reading and decoding.
            const std::string id = std::to_string(1700000000 + i) + ".M" + std::to_string(i) + "P1.host";
            mail::MapiMessage* m = nullptr;
            if (mapi.MAPIReadMail(session, 0, id, mail::MAPI_PEEK, 0, &m) != mail::SUCCESS_SUCCESS ||
                m->lpFiles.size() != 1) {
                state.SkipWithError("read failed");
                return;
            }
            // Reading without the suppress flag puts the attachment into a file, which would be
            // left behind 100 times a pass. The path belongs to the message, so the file goes
            // before the message is freed.
            unlink(m->lpFiles[0].lpszPathName.c_str());
            mapi.MAPIFreeBuffer(m);
        }
        mapi.MAPILogoff(session, 0, 0, 0);
    }
}
BENCHMARK(BM_MaildirReadReturned100)->Unit(benchmark::kMillisecond);

}  // namespace
