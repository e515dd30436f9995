#include "platform/mail/simplemapi.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/mail/mimemessage.h"
#include "support/recordingcommand.h"
#include "support/tempdir.h"

namespace {

using namespace mail;

// Lists everything below root as relative paths, folders included, so an empty result also proves
// that no empty folder was left behind. A root that cannot be opened gives an empty set instead of
// an exception, because the iterator is built with the error code.
std::set<std::string> FilesUnder(const std::string& root)
{
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root, ec))
        names.insert(std::filesystem::relative(e.path(), root).string());
    return names;
}

// A private TMPDIR, recording send and compose commands and a Maildir, all in one folder.
class SimpleMapiTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The value is copied before setenv below, which may invalidate the pointer that getenv
        // returned.
        if (const char* old = std::getenv("TMPDIR"))
            m_savedTmp = old;
        std::filesystem::create_directories(Tmp());
        // Must come before a test constructs its SimpleMapi, so that private folders are created
        // under Tmp(), where the leftover checks look.
        setenv("TMPDIR", Tmp().c_str(), 1);
        for (const char* sub : {"new", "cur", "tmp"})
            std::filesystem::create_directories(m_dir.File("Maildir/") + sub);
        m_settings.sendCommand = m_send.Path();
        m_settings.composeCommand = m_compose.Path();
        m_settings.maildir = m_dir.File("Maildir");
        WriteFileBytes(m_dir.File("form.qvm"), FormBytes());
    }
    void TearDown() override
    {
        // An empty saved value stands for a TMPDIR that was not set, so it is removed rather than
        // set to nothing.
        if (m_savedTmp.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", m_savedTmp.c_str(), 1);
    }

    std::string Tmp() const { return m_dir.File("tmp"); }
    // The low byte of i * 7 + 1 steps through all 256 values before repeating, because 7 is odd:
    // 1, 8, 15 and so on, with a zero byte at i = 73 (512). The 3000 bytes therefore hold zeros,
    // line ends and high bytes, which a text-minded copy would damage.
    static std::string FormBytes()
    {
        std::string bytes;
        for (int i = 0; i < 3000; ++i)
            bytes += static_cast<char>(i * 7 + 1);
        return bytes;
    }

    // With name and address both empty the message has no recipient at all; with a name alone it
    // has one recipient without an address. The display name differs from the name on disk, so a
    // test can tell which of the two was used.
    MapiMessage FormMessage(const std::string& name, const std::string& address) const
    {
        MapiMessage m;
        m.lpszSubject = "Form: Invoice";
        if (!name.empty() || !address.empty()) {
            MapiRecipDesc r;
            r.lpszName = name;
            r.lpszAddress = address;
            m.lpRecips.push_back(r);
        }
        MapiFileDesc f;
        f.lpszPathName = m_dir.File("form.qvm");
        f.lpszFileName = "Invoice.qvm";
        m.lpFiles.push_back(f);
        return m;
    }

    // The caller picks the folder and any ":2," flag suffix as part of the relative name, which
    // decides whether the message counts as read.
    void Deliver(const std::string& relative, const std::string& bytes) const
    {
        WriteFileBytes(m_dir.File("Maildir/" + relative), bytes);
    }
    std::set<std::string> MaildirFiles() const { return FilesUnder(m_dir.File("Maildir")); }

    // Must stay declared before the two commands: members are initialised in declaration order,
    // and both take this folder's path. It is also destroyed after them.
    TempDir m_dir;
    RecordingCommand m_send{m_dir.Path(), "send"};
    RecordingCommand m_compose{m_dir.Path(), "compose"};
    MailSettings m_settings;
    std::string m_savedTmp;
};

// Follows one message through the send route and parses what arrived on the command's standard
// input, so the text is checked as a mail reader would see it rather than byte by byte.
TEST_F(SimpleMapiTest, AddressedMessageGoesToTheSendCommandAsMime)
{
    SimpleMapi mapi(m_settings);
    MapiMessage m = FormMessage("Jo \"the\" Smith", "SMTP:jo@example.com");
    // The byte 0x80 is the euro sign in Windows-1252; after the header is decoded it must be the
    // UTF-8 sequence E2 82 AC.
    m.lpszSubject = "Returned \x80 form";
    EXPECT_EQ(mapi.MAPISendMail(0, 0, m, MAPI_LOGON_UI, 0), SUCCESS_SUCCESS);
    EXPECT_FALSE(m_compose.Ran());
    // The "SMTP:" prefix is gone, and "--" ends the options, so nothing after it can be read as
    // one. With "-i", a line holding a single dot does not end the message.
    EXPECT_EQ(m_send.Args(), (std::vector<std::string>{"-i", "--", "jo@example.com"}));

    const std::string message = m_send.Stdin();
    ReceivedMail in;
    ASSERT_EQ(ParseMimeMessage(message, true, ReadDepth::TextAndAttachments, in), ParseStatus::Ok);
    EXPECT_EQ(DecodeHeaderText(*FindHeader(in.headers, "Subject")), "Returned \xE2\x82\xAC form");
    const Mailbox to = ParseMailbox(*FindHeader(in.headers, "To"));
    EXPECT_EQ(to.name, "Jo \"the\" Smith");
    EXPECT_EQ(to.address, "jo@example.com");
    EXPECT_NE(FindHeader(in.headers, "Date"), nullptr);
    ASSERT_EQ(in.attachments.size(), 1u);
    EXPECT_EQ(in.attachments[0].displayName, "Invoice.qvm");
    EXPECT_EQ(in.attachments[0].transferEncoding, "base64");
    EXPECT_EQ(DecodePart(message, in.attachments[0]), FormBytes());
    // Checked while mapi is still alive: the send route leaves no file waiting, unlike the compose
    // route, which keeps the attachment for the composer.
    EXPECT_TRUE(FilesUnder(Tmp()).empty());
}

// Without MAPI_DIALOG, a message with a usable address goes to the send command and one without an
// address goes to the composer. MAPI_DIALOG picks the composer even when there is an address. An
// address that is refused starts neither command.
TEST_F(SimpleMapiTest, RecipientsDecideTheRouteOrAreRefused)
{
    enum Route { Send, Compose, Neither };
    // Among the refused addresses, another address type such as "FAX:" gives MAPI_E_BAD_RECIPTYPE,
    // while an empty, dash-led, quoted, overlong or control-character address gives
    // MAPI_E_INVALID_RECIPS. The addresses in addressArgs are expected without their prefix, in
    // either letter case.
    struct Case {
        std::string name;
        std::string address;
        FLAGS flags;
        ULONG result;
        Route route;
        std::vector<std::string> addressArgs;
    } cases[] = {
        {"Jo", "jo@example.com", MAPI_LOGON_UI, SUCCESS_SUCCESS, Send, {"jo@example.com"}},
        {"", "smtp:jo@example.com", MAPI_LOGON_UI, SUCCESS_SUCCESS, Send, {"jo@example.com"}},
        {"Jo", "", MAPI_LOGON_UI, SUCCESS_SUCCESS, Compose, {}},
        {"", "", MAPI_LOGON_UI | MAPI_DIALOG, SUCCESS_SUCCESS, Compose, {}},
        {"Jo", "SMTP:jo@example.com", MAPI_LOGON_UI | MAPI_DIALOG, SUCCESS_SUCCESS, Compose, {"jo@example.com"}},
        {"Jo", "FAX:5551234", MAPI_LOGON_UI, MAPI_E_BAD_RECIPTYPE, Neither, {}},
        {"Jo", "X400:c=US/a=x", MAPI_LOGON_UI, MAPI_E_BAD_RECIPTYPE, Neither, {}},
        {"Jo", "SMTP:", MAPI_LOGON_UI, MAPI_E_INVALID_RECIPS, Neither, {}},
        {"Jo", "-oQ/tmp/x@example.com", MAPI_LOGON_UI, MAPI_E_INVALID_RECIPS, Neither, {}},
        {"Jo", "SMTP:-bd", MAPI_LOGON_UI, MAPI_E_INVALID_RECIPS, Neither, {}},
        {"Jo", "jo@example.com\nBcc: all@example.com", MAPI_LOGON_UI, MAPI_E_INVALID_RECIPS, Neither, {}},
        {"Jo", "jo@example.com\r", MAPI_LOGON_UI, MAPI_E_INVALID_RECIPS, Neither, {}},
        {"Jo", "jo\t@example.com", MAPI_LOGON_UI, MAPI_E_INVALID_RECIPS, Neither, {}},
        {"Jo", "jo <x@example.com>", MAPI_LOGON_UI, MAPI_E_INVALID_RECIPS, Neither, {}},
        {"Jo", "\"jo\"@example.com", MAPI_LOGON_UI, MAPI_E_INVALID_RECIPS, Neither, {}},
        {"Jo", std::string(10000, 'a') + "@example.com", MAPI_LOGON_UI, MAPI_E_INVALID_RECIPS, Neither, {}},
        {"Jo", "SMTP:jo@example.com", MAPI_LOGON_UI | MAPI_DIALOG, SUCCESS_SUCCESS, Compose, {"jo@example.com"}},
    };
    for (const Case& c : cases) {
        // The recorders are shared by all rows, so an earlier run would otherwise still count in
        // Ran() and Args().
        m_send.Reset();
        m_compose.Reset();
        {
            // The inner scope ends this object before the leftover check below, because the file
            // handed to a composer lives as long as the object does.
            SimpleMapi mapi(m_settings);
            EXPECT_EQ(mapi.MAPISendMail(0, 0, FormMessage(c.name, c.address), c.flags, 0), c.result) << c.address;
            EXPECT_EQ(m_send.Ran(), c.route == Send) << c.address;
            EXPECT_EQ(m_compose.Ran(), c.route == Compose) << c.address;
            if (c.route == Send) {
                std::vector<std::string> expected = {"-i", "--"};
                expected.insert(expected.end(), c.addressArgs.begin(), c.addressArgs.end());
                EXPECT_EQ(m_send.Args(), expected);
            }
            if (c.route == Compose) {
                const std::vector<std::string> args = m_compose.Args();
                // Five fixed arguments come first: the encoding switch, the subject switch and its
                // text, the attach switch and its path. Addresses follow, so one address makes
                // six. The assertion also guards the indexing below.
                ASSERT_EQ(args.size(), 5 + c.addressArgs.size()) << c.address;
                EXPECT_EQ(args[0], "--utf8");
                EXPECT_EQ(args[1], "--subject");
                EXPECT_EQ(args[2], "Form: Invoice");
                EXPECT_EQ(args[3], "--attach");
                EXPECT_EQ(std::filesystem::path(args[4]).filename(), "Invoice.qvm");
                // The path is the fifth argument, index 4 in args, yet FileArg takes 5: it counts
                // from one.
                EXPECT_EQ(m_compose.FileArg(5), FormBytes());
                EXPECT_EQ(std::vector<std::string>(args.begin() + 5, args.end()), c.addressArgs);
            }
        }
        EXPECT_TRUE(FilesUnder(Tmp()).empty()) << c.address;
    }
}

// Sends the same message by both routes, since the subject is written as a mail header on one and
// as a plain argument on the other, and both must show the same folded text.
TEST_F(SimpleMapiTest, SubjectsAndNamesHaveTheirLineEndsFolded)
{
    // In the first subject the pair "\r\n" becomes one space, not two, and the tab becomes a space
    // as well. The last one contains text that looks like an encoded word; it must come back
    // literally, so it cannot be put into the header as it stands.
    const std::string subjects[] = {
        "one\r\ntwo\nthree\rfour\tfive",
        std::string(10000, 'x'),
        "\"quoted\" [bracket] (paren) <angle> =?UTF-8?B?eA==?=",
    };
    for (const std::string& subject : subjects) {
        m_send.Reset();
        m_compose.Reset();
        SimpleMapi mapi(m_settings);
        // The line break in the name would start a header of its own if written raw. The checks
        // below want no Bcc header and the whole text kept inside the To name.
        MapiMessage m = FormMessage("Name\r\nBcc: evil@example.com", "jo@example.com");
        m.lpszSubject = subject;
        ASSERT_EQ(mapi.MAPISendMail(0, 0, m, 0, 0), SUCCESS_SUCCESS);
        std::string folded = subject;
        // Of the three subjects, the first alone contains a carriage return, so the other two are
        // expected back unchanged.
        if (subject.find('\r') != std::string::npos)
            folded = "one two three four five";
        const std::string message = m_send.Stdin();
        ReceivedMail in;
        ASSERT_EQ(ParseMimeMessage(message, true, ReadDepth::Headers, in), ParseStatus::Ok);
        EXPECT_EQ(DecodeHeaderText(*FindHeader(in.headers, "Subject")), folded);
        EXPECT_EQ(FindHeader(in.headers, "Bcc"), nullptr);
        EXPECT_EQ(ParseMailbox(*FindHeader(in.headers, "To")).name, "Name Bcc: evil@example.com");
        const size_t headerEnd = message.find("\n\n");
        size_t start = 0;
        // Walks the header lines up to the blank line and holds each to 998 characters, the limit
        // of the mail format. The subject of 10000 characters therefore has to be spread over at
        // least 11 lines.
        while (start < headerEnd) {
            const size_t end = message.find('\n', start);
            EXPECT_LE(end - start, 998u);
            start = end + 1;
        }

        // Without recipients the same message now takes the compose route, where argument 2 is the
        // subject as plain text.
        m.lpRecips.clear();
        ASSERT_EQ(mapi.MAPISendMail(0, 0, m, 0, 0), SUCCESS_SUCCESS);
        EXPECT_EQ(m_compose.Args().at(2), folded);
    }
}

// The composer shows the file name to the user, so the copy carries the display name, reduced to a
// single path component.
TEST_F(SimpleMapiTest, ComposerGetsTheAttachmentUnderItsDisplayNameInAPrivateFolder)
{
    // Slashes and control characters each become an underscore: "a/b", 0x01, newline, ".qvm" gives
    // "a_b__.qvm". The byte 0xE9 turns into UTF-8. An empty display name falls back to the name in
    // the path, and "..", which would name a folder, becomes "attachment".
    struct Case {
        std::string display;
        std::string file;
    } cases[] = {
        {"Invoice.qvm", "Invoice.qvm"},
        {"../../x.qvm", ".._.._x.qvm"},
        {"a/b\x01\n.qvm", "a_b__.qvm"},
        {"caf\xE9.qvm", "caf\xC3\xA9.qvm"},
        {"", "form.qvm"},
        {"..", "attachment"},
    };
    for (const Case& c : cases) {
        m_compose.Reset();
        std::string folder;
        {
            SimpleMapi mapi(m_settings);
            MapiMessage m = FormMessage("", "");
            m.lpFiles[0].lpszFileName = c.display;
            ASSERT_EQ(mapi.MAPISendMail(0, 0, m, MAPI_DIALOG, 0), SUCCESS_SUCCESS);
            const std::string path = m_compose.Args().at(4);
            EXPECT_EQ(std::filesystem::path(path).filename().string(), c.file);
            folder = std::filesystem::path(path).parent_path().string();
            EXPECT_EQ(std::filesystem::path(folder).parent_path().string(), Tmp());
            struct stat st {};
            ASSERT_EQ(stat(folder.c_str(), &st), 0);
            // Only the owner may enter the folder, so other users of the machine cannot read the
            // attachment while it waits there.
            EXPECT_EQ(st.st_mode & 0777, 0700u);
            // Handed over: the file stays while the mail system lives.
            EXPECT_EQ(ReadFileBytes(path), FormBytes());
        }
        // Leaving the scope destroyed the SimpleMapi, and its folder has to go with it.
        EXPECT_FALSE(std::filesystem::exists(folder));
        EXPECT_TRUE(FilesUnder(Tmp()).empty());
        // The private folder lies two levels below m_dir, so "../../x.qvm" used unchanged would
        // have put the file exactly here.
        EXPECT_EQ(FilesUnder(m_dir.Path()).count("x.qvm"), 0u);
    }
}

// Each row spoils one thing and leaves the rest working, so the result can be traced to that one
// cause. The dialog flag selects which of the two commands the row exercises.
TEST_F(SimpleMapiTest, FailingMissingAndHangingCommandsFail)
{
    const RecordingCommand fails(m_dir.Path(), "fails", 75);
    const RecordingCommand hangs(m_dir.Path(), "hangs", 0, RecordingCommand::Kind::Hangs);
    struct Case {
        std::string send;
        std::string compose;
        bool dialog;
        bool enabled;
        std::string attachment;
        ULONG result;
    } cases[] = {
        {fails.Path(), m_compose.Path(), false, true, "form.qvm", MAPI_E_FAILURE},
        {m_dir.File("absent"), m_compose.Path(), false, true, "form.qvm", MAPI_E_FAILURE},
        {hangs.Path(), m_compose.Path(), false, true, "form.qvm", MAPI_E_FAILURE},
        {m_send.Path(), fails.Path(), true, true, "form.qvm", MAPI_E_FAILURE},
        {m_send.Path(), m_dir.File("absent"), true, true, "form.qvm", MAPI_E_FAILURE},
        {m_send.Path(), m_compose.Path(), false, false, "form.qvm", MAPI_E_FAILURE},
        {m_send.Path(), m_compose.Path(), false, true, "missing.qvm", MAPI_E_ATTACHMENT_NOT_FOUND},
        {m_send.Path(), m_compose.Path(), false, true, "", MAPI_E_ATTACHMENT_NOT_FOUND},
    };
    for (const Case& c : cases) {
        MailSettings settings = m_settings;
        settings.sendCommand = c.send;
        settings.composeCommand = c.compose;
        settings.enabled = c.enabled;
        // SimpleMapi takes its time from the clock it is given, and each row gets a fresh one so
        // that no row starts with time already used up.
        SteppingClock clock(1000);
        {
            SimpleMapi mapi(settings, &clock);
            MapiMessage m = FormMessage("Jo", "jo@example.com");
            // An empty entry must stay an empty path; passed through m_dir.File it would no longer
            // test a message without a path.
            m.lpFiles[0].lpszPathName = c.attachment.empty() ? "" : m_dir.File(c.attachment);
            EXPECT_EQ(mapi.MAPISendMail(0, 0, m, c.dialog ? FLAGS{MAPI_DIALOG} : FLAGS{0}, 0), c.result) << c.send;
        }
        // Holds for failures on both routes once the object is gone: a file written for a command
        // that failed is not left behind.
        EXPECT_TRUE(FilesUnder(Tmp()).empty()) << c.send;
    }
}

// A composer that is still open counts as success, unlike a hanging send command, which gives
// MAPI_E_FAILURE in the test above.
TEST_F(SimpleMapiTest, ComposerStillOpenAtTheDeadlineIsLeftRunning)
{
    const RecordingCommand hangs(m_dir.Path(), "hangs", 0, RecordingCommand::Kind::Hangs);
    MailSettings settings = m_settings;
    settings.composeCommand = hangs.Path();
    SteppingClock clock(10000);
    SimpleMapi mapi(settings, &clock);
    EXPECT_EQ(mapi.MAPISendMail(0, 0, FormMessage("", ""), MAPI_DIALOG, 0), SUCCESS_SUCCESS);
    // Several readings show that the wait checks the time repeatedly instead of giving up at once.
    EXPECT_GE(clock.Readings(), 6);
    // The attachment has to outlast the call, since the open composer may not have read it yet.
    EXPECT_FALSE(FilesUnder(Tmp()).empty());
    // The user's composer is not ours to end: the stand-in is still there, and the test ends it.
    const pid_t pid = hangs.Pid();
    ASSERT_GT(pid, 0);
    // Signal 0 sends nothing and reports only whether the process exists.
    EXPECT_EQ(kill(pid, 0), 0);
    kill(pid, SIGTERM);
    // Collects the ended process so that it does not stay behind as a zombie.
    waitpid(pid, nullptr, 0);
}

// A session handle is good until its logoff. After that the second logoff and the search are
// refused like the number 77, which was not handed out here.
TEST_F(SimpleMapiTest, LogonNeedsTheMaildirAndMailTurnedOn)
{
    SimpleMapi mapi(m_settings);
    LHANDLE session = 0;
    EXPECT_EQ(mapi.MAPILogon(0, "", "", MAPI_LOGON_UI, 0, &session), SUCCESS_SUCCESS);
    EXPECT_NE(session, 0u);
    EXPECT_EQ(mapi.MAPILogoff(session, 0, 0, 0), SUCCESS_SUCCESS);
    EXPECT_EQ(mapi.MAPILogoff(session, 0, 0, 0), MAPI_E_INVALID_SESSION);
    std::string id;
    EXPECT_EQ(mapi.MAPIFindNext(session, 0, "", "", 0, 0, id), MAPI_E_INVALID_SESSION);
    MapiMessage* message = nullptr;
    EXPECT_EQ(mapi.MAPIReadMail(77, 0, "x", 0, 0, &message), MAPI_E_INVALID_SESSION);
    EXPECT_EQ(message, nullptr);

    struct Case {
        std::string maildir;
        bool enabled;
    } cases[] = {{m_dir.File("absent"), true}, {m_dir.Path(), true}, {"", true}, {m_dir.File("Maildir"), false}};
    // The second row names a folder that exists but has no new/ or cur/ inside it, so existence
    // alone does not make a Maildir. The last row has a good Maildir with mail turned off.
    for (const Case& c : cases) {
        MailSettings settings = m_settings;
        settings.maildir = c.maildir;
        settings.enabled = c.enabled;
        SimpleMapi other(settings);
        // Starts at a nonzero value so that the check below proves a failed logon clears the
        // handle.
        LHANDLE s = 5;
        EXPECT_EQ(other.MAPILogon(0, "", "", MAPI_LOGON_UI, 0, &s), MAPI_E_LOGIN_FAILURE) << c.maildir;
        EXPECT_EQ(s, 0u);
    }
}

class MaildirReadingTest : public SimpleMapiTest {
protected:
    void SetUp() override
    {
        // Must run first: it fills in m_settings and creates the Maildir, without which the logon
        // would fail.
        SimpleMapiTest::SetUp();
        m_mapi = std::make_unique<SimpleMapi>(m_settings);
        ASSERT_EQ(m_mapi->MAPILogon(0, "", "", MAPI_LOGON_UI, 0, &m_session), SUCCESS_SUCCESS);
    }

    // Builds a message as a returned form would arrive. No sender is set on the outgoing mail, so
    // a From line is put in front, which works because headers may come in any order. The date is
    // fixed so that tests can compare it.
    static std::string Returned(const std::string& subject, const std::string& attachmentName, const std::string& bytes)
    {
        OutgoingMail out;
        out.recipients.push_back({"Office", "office@example.com"});
        out.subject = subject;
        out.date = "Tue, 1 Jul 2003 10:52:37 +0200";
        out.noteText = "See the form.";
        out.attachments.push_back({attachmentName, bytes});
        return "From: Jo Smith <jo@example.com>\n" + BuildMimeMessage(out);
    }

    // Walks the mailbox by handing each found id back as the next seed, beginning with an empty
    // seed for the first message. Any result other than success ends the walk, so an error looks
    // like a short list.
    std::vector<std::string> AllIds(FLAGS flags = MAPI_GUARANTEE_FIFO | MAPI_LONG_MSGID)
    {
        std::vector<std::string> ids;
        std::string seed;
        std::string id;
        while (m_mapi->MAPIFindNext(m_session, 0, "", seed, flags, 0, id) == SUCCESS_SUCCESS) {
            ids.push_back(id);
            seed = id;
        }
        return ids;
    }

    std::unique_ptr<SimpleMapi> m_mapi;
    LHANDLE m_session = 0;
};

// The id is the file name without its ":2," suffix, and the order follows the leading number,
// whichever folder the file is in. The newest message is delivered first here to rule out order of
// creation.
TEST_F(MaildirReadingTest, FindNextGoesInDeliveryOrderAcrossNewAndCur)
{
    Deliver("new/1700000300.C.host", Returned("c", "c.qvx", "c"));
    Deliver("cur/1700000100.A.host:2,S", Returned("a", "a.qvx", "a"));
    Deliver("cur/1700000200.B.host:2,", Returned("b", "b.qvx", "b"));
    EXPECT_EQ(AllIds(), (std::vector<std::string>{"1700000100.A.host", "1700000200.B.host", "1700000300.C.host"}));
    // Unread means without the S flag: B sits in cur/ with an empty flag list and still counts,
    // while A with "S" is left out.
    EXPECT_EQ(AllIds(MAPI_UNREAD_ONLY), (std::vector<std::string>{"1700000200.B.host", "1700000300.C.host"}));
    std::string id;
    EXPECT_EQ(m_mapi->MAPIFindNext(m_session, 0, "", "1700000300.C.host", 0, 0, id), MAPI_E_NO_MESSAGES);
    // A seed deleted meanwhile still has its place.
    EXPECT_EQ(m_mapi->MAPIDeleteMail(m_session, 0, "1700000200.B.host", 0, 0), SUCCESS_SUCCESS);
    // The seed is compared by its place in the order and need not exist any more, so a caller can
    // delete messages while walking. A seed that is not a plain id, such as "../x", is refused.
    EXPECT_EQ(m_mapi->MAPIFindNext(m_session, 0, "", "1700000200.B.host", 0, 0, id), SUCCESS_SUCCESS);
    EXPECT_EQ(id, "1700000300.C.host");
    EXPECT_EQ(m_mapi->MAPIFindNext(m_session, 0, "", "../x", 0, 0, id), MAPI_E_INVALID_MESSAGE);
}

TEST_F(MaildirReadingTest, PeekingReadsHeadersAndTextAndMovesNothing)
{
    Deliver("new/1700000001.A.host", Returned("Form returned: Invoice", "Invoice.qvx", "fill data"));
    Deliver("cur/1700000002.B.host:2,F", Returned("Unrelated \xE2\x82\xAC", "x.bin", "x"));
    // Taken before the reads. Marking a message read renames its file, so an equal set afterwards
    // proves that nothing was marked.
    const std::set<std::string> before = MaildirFiles();
    for (const std::string& id : AllIds()) {
        // Both flag sets are tried on the same message, so the second pass also shows that the
        // first peek left it unread.
        for (FLAGS flags : {MAPI_SUPPRESS_ATTACH | MAPI_PEEK, MAPI_ENVELOPE_ONLY | MAPI_PEEK}) {
            MapiMessage* m = nullptr;
            ASSERT_EQ(m_mapi->MAPIReadMail(m_session, 0, id, flags, 0, &m), SUCCESS_SUCCESS);
            ASSERT_NE(m, nullptr);
            // The ten digits and the dot fill indexes 0 to 10, so index 11 is the letter that
            // tells the two messages apart. The UTF-8 euro sign comes back as the single byte
            // 0x80, the reverse of sending.
            EXPECT_EQ(m->lpszSubject, id[11] == 'A' ? "Form returned: Invoice" : "Unrelated \x80");
            ASSERT_TRUE(m->lpOriginator);
            EXPECT_EQ(m->lpOriginator->lpszName, "Jo Smith");
            EXPECT_EQ(m->lpOriginator->lpszAddress, "jo@example.com");
            // Comes from the Date header "10:52:37 +0200": seconds are dropped and the sender's
            // own hour is kept; in UTC it would be 08:52.
            EXPECT_EQ(m->lpszDateReceived, "2003/07/01 10:52");
            EXPECT_EQ(m->lpszNoteText, (flags & MAPI_SUPPRESS_ATTACH) ? "See the form." : "");
            EXPECT_TRUE(m->lpFiles.empty());
            EXPECT_EQ((m->flFlags & MAPI_UNREAD) != 0, true);
            EXPECT_EQ(m_mapi->MAPIFreeBuffer(m), SUCCESS_SUCCESS);
        }
    }
    EXPECT_EQ(MaildirFiles(), before);
    EXPECT_TRUE(FilesUnder(Tmp()).empty());
}

// The flag returned is the state before the read, so the first read reports unread and the second
// does not. The ids gathered beforehand remain valid through the renaming, because they leave out
// the flag suffix.
TEST_F(MaildirReadingTest, ReadingWithoutPeekMarksRead)
{
    Deliver("new/1700000001.A.host", Returned("a", "a.qvx", "a"));
    Deliver("cur/1700000002.B.host:2,F", Returned("b", "b.qvx", "b"));
    for (const std::string& id : AllIds()) {
        MapiMessage* m = nullptr;
        ASSERT_EQ(m_mapi->MAPIReadMail(m_session, 0, id, MAPI_ENVELOPE_ONLY, 0, &m), SUCCESS_SUCCESS);
        EXPECT_TRUE(m->flFlags & MAPI_UNREAD);
        m_mapi->MAPIFreeBuffer(m);
        ASSERT_EQ(m_mapi->MAPIReadMail(m_session, 0, id, MAPI_ENVELOPE_ONLY, 0, &m), SUCCESS_SUCCESS);
        EXPECT_FALSE(m->flFlags & MAPI_UNREAD);
        m_mapi->MAPIFreeBuffer(m);
    }
    // Marking moves A from new/ to cur/ and adds "S" to the flags B already has, giving "FS". The
    // three folders appear because the listing includes them.
    EXPECT_EQ(MaildirFiles(), (std::set<std::string>{"cur", "new", "tmp", "cur/1700000001.A.host:2,S",
                                                     "cur/1700000002.B.host:2,FS"}));
}

TEST_F(MaildirReadingTest, AttachmentsAreDecodedIntoAPrivateFolderUnderNamesOfItsOwn)
{
    std::string bytes;
    // Mixing in i >> 8 makes neighbouring blocks of 256 bytes differ: the first starts with 0, the
    // second with 1. Swapped or repeated blocks would show, which a plain counter would hide.
    for (int i = 0; i < 70000; ++i)
        bytes += static_cast<char>(i ^ (i >> 8));
    Deliver("new/1700000001.A.host", Returned("Form returned: Invoice", "../x", bytes));
    MapiMessage* m = nullptr;
    ASSERT_EQ(m_mapi->MAPIReadMail(m_session, 0, "1700000001.A.host", 0, 0, &m), SUCCESS_SUCCESS);
    ASSERT_EQ(m->lpFiles.size(), 1u);
    const std::string path = m->lpFiles[0].lpszPathName;
    EXPECT_EQ(m->lpFiles[0].lpszFileName, ".._x");
    EXPECT_EQ(std::filesystem::path(path).parent_path().parent_path().string(), Tmp());
    // The name on disk is the mail system's own choice and begins with "att"; the sender's name
    // comes back in lpszFileName alone, with its slash replaced.
    EXPECT_EQ(std::filesystem::path(path).filename().string().rfind("att", 0), 0u);
    struct stat st {};
    ASSERT_EQ(stat(std::filesystem::path(path).parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(ReadFileBytes(path), bytes);
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("x")));
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("Maildir/x")));
    m_mapi->MAPIFreeBuffer(m);
    EXPECT_EQ(m_mapi->MAPILogoff(m_session, 0, 0, 0), SUCCESS_SUCCESS);
    // After the buffer is freed and the session closed, neither the file nor its folder may
    // remain, even though m_mapi itself is still alive.
    EXPECT_TRUE(FilesUnder(Tmp()).empty());
}

// Malformed structure fails the full read with an error code, while odd but readable messages
// succeed. The listing's read has to succeed for all of them, or one bad message would spoil the
// list.
TEST_F(MaildirReadingTest, HostileMessagesFailPlainlyOrReadWithoutAttachments)
{
    const std::string multipartHead = "Subject: s\nMIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"b\"\n\n";
    // Opens twelve further multiparts inside the outer one and closes none, so a parser that
    // follows nesting without a limit would keep going deeper.
    std::string nested = "Subject: deep\nContent-Type: multipart/mixed; boundary=\"n\"\n\n";
    for (int i = 0; i < 12; ++i)
        nested += "--n\nContent-Type: multipart/mixed; boundary=\"n\"\n\n";
    // A multipart without a boundary, or whose boundary never appears, is invalid, but a last part
    // without its closing delimiter is accepted, as in the "/etc/passwd" row. Control characters
    // become underscores in file names and spaces in subjects.
    struct Case {
        std::string bytes;
        ULONG result;
        size_t files;
        std::string displayName;
        std::string subject;
    } cases[] = {
        {"just text, no headers\n", SUCCESS_SUCCESS, 0, "", ""},
        {"", SUCCESS_SUCCESS, 0, "", ""},
        {"\n\n\n", SUCCESS_SUCCESS, 0, "", ""},
        {"Subject: plain\n\nno attachment\n", SUCCESS_SUCCESS, 0, "", "plain"},
        {"Subject: cut off", SUCCESS_SUCCESS, 0, "", "cut off"},
        {"Subject: s\nContent-Type: multipart/mixed\n\n--b\n\nx\n--b--\n", MAPI_E_INVALID_MESSAGE, 0, "", ""},
        {multipartHead + "no delimiter at all\n", MAPI_E_INVALID_MESSAGE, 0, "", ""},
        {multipartHead + "--b\nContent-Type: application/octet-stream; name=\"f\"\nContent-Transfer-Encoding: base64\n\n"
                         "@@@@not base64@@@@\n--b--\n",
         MAPI_E_ATTACHMENT_WRITE_FAILURE, 0, "", ""},
        {multipartHead + "--b\nContent-Disposition: attachment; filename=\"/etc/passwd\"\n\nroot\n",
         SUCCESS_SUCCESS, 1, "_etc_passwd", "s"},
        {multipartHead + "--b\nContent-Disposition: attachment; filename=\"a\x01\tb\"\n\nx\n--b--\n", SUCCESS_SUCCESS,
         1, "a__b", "s"},
        {nested, MAPI_E_INVALID_MESSAGE, 0, "", ""},
        {"Subject: line\x01\tend =?UTF-8?B?Cg==?=\n\n", SUCCESS_SUCCESS, 0, "", "line  end  "},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Counting from 10 keeps the number at ten digits: the first row gives 1700000010 and the
        // twelfth 1700000021.
        const std::string id = "17000000" + std::to_string(10 + n++) + ".X.host";
        Deliver("new/" + id, c.bytes);
        MapiMessage* m = nullptr;
        // The listing's read never fails on the body.
        ASSERT_EQ(m_mapi->MAPIReadMail(m_session, 0, id, MAPI_SUPPRESS_ATTACH | MAPI_PEEK, 0, &m), SUCCESS_SUCCESS)
            << c.bytes;
        // Rows that fail leave their subject empty in the table although this read may return one,
        // so the comparison is limited to rows that succeed.
        if (c.result == SUCCESS_SUCCESS) {
            EXPECT_EQ(m->lpszSubject, c.subject) << c.bytes;
        }
        m_mapi->MAPIFreeBuffer(m);
        m = nullptr;
        ASSERT_EQ(m_mapi->MAPIReadMail(m_session, 0, id, MAPI_PEEK, 0, &m), c.result) << c.bytes;
        if (c.result != SUCCESS_SUCCESS) {
            EXPECT_EQ(m, nullptr);
            EXPECT_TRUE(FilesUnder(Tmp()).size() <= 1) << c.bytes;  // at most the empty private folder
            continue;
        }
        ASSERT_EQ(m->lpFiles.size(), c.files) << c.bytes;
        if (c.files > 0) {
            EXPECT_EQ(m->lpFiles[0].lpszFileName, c.displayName);
            // Removed by hand so that a later failing row, which allows at most one entry under
            // Tmp(), does not count this file.
            std::filesystem::remove(m->lpFiles[0].lpszPathName);
        }
        m_mapi->MAPIFreeBuffer(m);
    }
}

// Reads the same message twice, once as the listing does and once in full, to show that 50 MiB
// passes through encoding and decoding unchanged.
TEST_F(MaildirReadingTest, LargeAttachmentReads)
{
    std::string bytes(50 << 20, '\0');
    // Stamps the start of each 4096-byte block with the low byte of its number, so block 3 begins
    // with 3. A lost or shifted block would break the comparison in a buffer that is otherwise
    // zeros.
    for (size_t i = 0; i < bytes.size(); i += 4096)
        bytes[i] = static_cast<char>(i >> 12);
    Deliver("new/1700000001.A.host", Returned("Form returned: Big", "big.qvx", bytes));
    MapiMessage* m = nullptr;
    ASSERT_EQ(m_mapi->MAPIReadMail(m_session, 0, "1700000001.A.host", MAPI_SUPPRESS_ATTACH | MAPI_PEEK, 0, &m),
              SUCCESS_SUCCESS);
    EXPECT_EQ(m->lpszSubject, "Form returned: Big");
    m_mapi->MAPIFreeBuffer(m);
    ASSERT_EQ(m_mapi->MAPIReadMail(m_session, 0, "1700000001.A.host", 0, 0, &m), SUCCESS_SUCCESS);
    ASSERT_EQ(m->lpFiles.size(), 1u);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both 50 MiB strings on failure.
    EXPECT_TRUE(ReadFileBytes(m->lpFiles[0].lpszPathName) == bytes);
    m_mapi->MAPIFreeBuffer(m);
}

TEST_F(MaildirReadingTest, DeleteRemovesOnlyMessagesOfTheMaildir)
{
    Deliver("new/1700000001.A.host", Returned("a", "a.qvx", "a"));
    Deliver("cur/1700000002.B.host:2,S", Returned("b", "b.qvx", "b"));
    WriteFileBytes(m_dir.File("outside"), "keep");
    EXPECT_EQ(m_mapi->MAPIDeleteMail(m_session, 0, "1700000002.B.host", 0, 0), SUCCESS_SUCCESS);
    EXPECT_EQ(m_mapi->MAPIDeleteMail(m_session, 0, "1700000002.B.host", 0, 0), MAPI_E_INVALID_MESSAGE);
    // An id is a bare name, never a path: even "new/1700000001.A.host", which names a real message
    // file, is refused. The two "outside" paths reach the same kept file, one counted from the
    // Maildir and the other from its subfolders.
    for (const std::string& bad : std::vector<std::string>{"", "..", "../outside", "../../outside", "new/1700000001.A.host"})
        EXPECT_EQ(m_mapi->MAPIDeleteMail(m_session, 0, bad, 0, 0), MAPI_E_INVALID_MESSAGE) << bad;
    MapiMessage* m = nullptr;
    EXPECT_EQ(m_mapi->MAPIReadMail(m_session, 0, "../outside", 0, 0, &m), MAPI_E_INVALID_MESSAGE);
    EXPECT_EQ(ReadFileBytes(m_dir.File("outside")), "keep");
    EXPECT_EQ(MaildirFiles(), (std::set<std::string>{"cur", "new", "tmp", "new/1700000001.A.host"}));
}

}  // namespace

namespace {

TEST_F(SimpleMapiTest, NowhereToWriteIsAPlainFailure)
{
    Deliver("new/1700000001.A.host",
            "Subject: s\nContent-Type: multipart/mixed; boundary=\"b\"\n\n--b\nContent-Disposition: attachment; "
            "filename=\"f.qvx\"\n\nbytes\n--b--\n");
    // Set before the object is created, to a folder that does not exist, so no private folder can
    // be made. TearDown restores the real value.
    setenv("TMPDIR", m_dir.File("absent").c_str(), 1);
    SimpleMapi mapi(m_settings);
    EXPECT_EQ(mapi.MAPISendMail(0, 0, FormMessage("", ""), MAPI_DIALOG, 0), MAPI_E_ATTACHMENT_WRITE_FAILURE);
    EXPECT_FALSE(m_compose.Ran());
    LHANDLE session = 0;
    // Logon needs the Maildir alone, so it still succeeds; the failure appears once an attachment
    // has to be written.
    ASSERT_EQ(mapi.MAPILogon(0, "", "", 0, 0, &session), SUCCESS_SUCCESS);
    MapiMessage* m = nullptr;
    // Read without MAPI_PEEK on purpose: a success would have marked the message and moved it to
    // cur/.
    EXPECT_EQ(mapi.MAPIReadMail(session, 0, "1700000001.A.host", 0, 0, &m), MAPI_E_ATTACHMENT_WRITE_FAILURE);
    EXPECT_EQ(m, nullptr);
    // Still in new/: a failed read marks nothing.
    EXPECT_EQ(MaildirFiles().count("new/1700000001.A.host"), 1u);
}

TEST_F(SimpleMapiTest, SettingsComeFromTheProfile)
{
    // Both variables are saved here because TearDown restores TMPDIR alone. The values are copied
    // before setenv can invalidate them; afterwards the pointers serve only to tell a variable
    // that was set from one that was not.
    const char* old = std::getenv("PELMO_PROFILE");
    const std::string saved = old ? old : "";
    const char* home = std::getenv("HOME");
    const std::string savedHome = home ? home : "";
    setenv("HOME", "/home/someone", 1);
    setenv("PELMO_PROFILE", m_dir.File("win.ini").c_str(), 1);

    // An empty profile shows the built-in defaults; the Maildir default is taken from HOME, which
    // is why HOME is set to a known value above.
    WriteFileBytes(m_dir.File("win.ini"), "");
    MailSettings defaults = MailSettings::FromProfile();
    EXPECT_TRUE(defaults.enabled);
    EXPECT_EQ(defaults.sendCommand, "/usr/sbin/sendmail");
    EXPECT_EQ(defaults.composeCommand, "xdg-email");
    EXPECT_EQ(defaults.maildir, "/home/someone/Maildir");

    WriteFileBytes(m_dir.File("win.ini"), "[MAIL]\nMAPI=1\nSendCommand=" + m_send.Path() + "\nComposeCommand=" +
                                              m_compose.Path() + "\nMaildir=~/mail/in\n");
    const MailSettings set = MailSettings::FromProfile();
    EXPECT_EQ(set.sendCommand, m_send.Path());
    EXPECT_EQ(set.composeCommand, m_compose.Path());
    // The leading "~" is replaced by HOME, since no shell is there to expand it.
    EXPECT_EQ(set.maildir, "/home/someone/mail/in");
    EXPECT_TRUE(SimpleMapi::IsMailAvailableFromProfile());

    // Mail is available when it is turned on and at least one of the two commands can be found.
    // Turning it off wins even though the send command exists. The file is rewritten for each row,
    // so the answer must come from a fresh read of the profile.
    struct Case {
        std::string profile;
        bool available;
    } cases[] = {
        {"[MAIL]\nMAPI=0\nSendCommand=" + m_send.Path() + "\n", false},
        {"[MAIL]\nSendCommand=" + m_dir.File("absent") + "\nComposeCommand=" + m_compose.Path() + "\n", true},
        {"[MAIL]\nSendCommand=" + m_send.Path() + "\nComposeCommand=" + m_dir.File("absent") + "\n", true},
        {"[MAIL]\nSendCommand=" + m_dir.File("absent") + "\nComposeCommand=" + m_dir.File("absent") + "\n", false},
    };
    for (const Case& c : cases) {
        WriteFileBytes(m_dir.File("win.ini"), c.profile);
        EXPECT_EQ(SimpleMapi::IsMailAvailableFromProfile(), c.available) << c.profile;
    }
    if (old)
        setenv("PELMO_PROFILE", saved.c_str(), 1);
    else
        unsetenv("PELMO_PROFILE");
    if (home)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
}

}  // namespace

namespace {

// Jo has no address, yet the message takes the send route, because the copies do have one. Jo is
// then left out of both the arguments and the headers.
TEST_F(SimpleMapiTest, CopiesAndHiddenCopiesReachTheCommandLineOnly)
{
    SimpleMapi mapi(m_settings);
    MapiMessage m = FormMessage("Jo", "");
    MapiRecipDesc copy;
    copy.ulRecipClass = MAPI_CC;
    copy.lpszAddress = "SMTP:ann@example.com";
    MapiRecipDesc hidden;
    hidden.ulRecipClass = MAPI_BCC;
    hidden.lpszName = "Bob";
    hidden.lpszAddress = "bob@example.com";
    m.lpRecips.push_back(copy);
    m.lpRecips.push_back(hidden);
    ASSERT_EQ(mapi.MAPISendMail(0, 0, m, 0, 0), SUCCESS_SUCCESS);
    EXPECT_EQ(m_send.Args(), (std::vector<std::string>{"-i", "--", "ann@example.com", "bob@example.com"}));
    ReceivedMail in;
    ASSERT_EQ(ParseMimeMessage(m_send.Stdin(), true, ReadDepth::Headers, in), ParseStatus::Ok);
    EXPECT_EQ(FindHeader(in.headers, "To"), nullptr);
    EXPECT_EQ(*FindHeader(in.headers, "Cc"), "ann@example.com");
    EXPECT_EQ(FindHeader(in.headers, "Bcc"), nullptr);
    // Searches the whole message, not just the headers: a hidden recipient must not show up
    // anywhere the others could read it.
    EXPECT_EQ(m_send.Stdin().find("bob@"), std::string::npos);

    MapiRecipDesc originator;
    originator.ulRecipClass = MAPI_ORIG;
    originator.lpszAddress = "me@example.com";
    // The originator class describes a sender, so it is refused in the recipient list even with a
    // well-formed address.
    m.lpRecips = {originator};
    EXPECT_EQ(mapi.MAPISendMail(0, 0, m, 0, 0), MAPI_E_BAD_RECIPTYPE);
}

}  // namespace
