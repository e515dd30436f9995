#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "document/core/cmdtarget.h"
#include "document/core/enginestrings.h"
#include "document/faxwait.h"
#include "document/fdocument.h"
#include "document/fieldaccess.h"
#include "document/filldocument.h"
#include "document/senddialogs.h"
#include "document/sendtexts.h"
#include "fields/datatype.h"
#include "platform/fax/faxprogram.h"
#include "platform/mail/mimemessage.h"
#include "platform/storage/bytearchive.h"
#include "platform/storage/compoundstorage.h"
#include "support/sendfixture.h"

namespace {

using namespace mail;

// The number and name end up inside quoted arguments of a command text, so quotes, brackets and
// control characters are refused, as is a leading '-', which a program could take for an option.
// The "FAX:" prefix is optional and its case does not matter. The number is returned even when it
// is refused; the command stays empty then.
TEST(RecipientCommand, NumbersAndNamesAreCheckedBeforeTheyReachTheCommand)
{
    struct Case {
        std::string address;
        std::string name;
        RecipientCheck check;
        std::string number;
    } cases[] = {
        {"FAX:5551234", "Jo", RecipientCheck::Ok, "5551234"},
        {"fax:5551234", "Jo", RecipientCheck::Ok, "5551234"},
        {"5551234", "Jo", RecipientCheck::Ok, "5551234"},
        {"FAX:5\"5", "Jo", RecipientCheck::Refused, "5\"5"},
        {"FAX:5)", "Jo", RecipientCheck::Refused, "5)"},
        {"FAX:5\n5", "Jo", RecipientCheck::Refused, "5\n5"},
        {"FAX:-x", "Jo", RecipientCheck::Refused, "-x"},
        {"FAX:555", "J(o", RecipientCheck::Refused, "555"},
        {"FAX:555", "Jo\t", RecipientCheck::Refused, "555"},
        {"FAX:555", "-Jo", RecipientCheck::Refused, "555"},
        {"FAX:", "Jo", RecipientCheck::EmptyNumber, ""},
        {"", "", RecipientCheck::EmptyNumber, ""},
    };
    for (const Case& c : cases) {
        std::string number, command;
        EXPECT_EQ(MakeRecipientCommand(c.address, c.name, number, command), c.check) << c.address << c.name;
        EXPECT_EQ(number, c.number) << c.address;
        // Each accepted row has the same number and name, so one expected text serves them all:
        // nine quoted arguments, with the number first and the name fourth.
        if (c.check == RecipientCheck::Ok)
            EXPECT_EQ(command, "recipient(\"5551234\", \"\", \"\", \"Jo\", \"\", \"\", \"\", \"\", \"\")");
        else
            EXPECT_TRUE(command.empty());
    }
}

TEST(SendTexts, HeaderTextsLoseTheirLineEndsAndAddressesTheirOptions)
{
    // Each control character becomes one space, so the length is kept: "\r\n" gives two spaces,
    // the tab and \x01 one each. What looked like a new header stays inside the subject.
    EXPECT_EQ(FoldLineEnds("Invoice\r\nBcc: x\ty\x01"), "Invoice  Bcc: x y ");
    // An empty address passes, since a recipient may be known by name alone, and length is no
    // reason to refuse. A '-' counts as leading even behind "SMTP:", and a line end is refused
    // even as the last character.
    struct Case {
        std::string address;
        bool usable;
    } cases[] = {
        {"SMTP:jo@example.com", true}, {"jo@example.com", true},   {"", true},
        {"-oQ/tmp/x", false},          {"SMTP:-oQ/tmp/x", false},   {"jo@example.com\nBcc: x", false},
        {"jo@example.com\r", false},   {std::string(10000, 'a'), true},
    };
    // The address is cut in the failure text so that the row of 10000 characters stays readable.
    for (const Case& c : cases)
        EXPECT_EQ(IsUsableMailAddress(c.address), c.usable) << c.address.substr(0, 40);
}

TEST(SendMailFlags, TheMailSystemAsksForTheRecipientOnlyWhenThereIsNone)
{
    MapiMessage none;
    // With no recipient the dialog flag is added to the logon flag. One recipient entry, even with
    // a name and no address, is enough to leave it out.
    EXPECT_EQ(SendMailFlags(none), FLAGS{MAPI_LOGON_UI | MAPI_DIALOG});
    MapiMessage nameOnly;
    nameOnly.lpRecips.push_back(MapiRecipDesc{});
    nameOnly.lpRecips[0].lpszName = "Jo";
    EXPECT_EQ(SendMailFlags(nameOnly), FLAGS{MAPI_LOGON_UI});
}

TEST(RecipientDialog, OkClosesOnlyWithAUsableRecipient)
{
    // The three flags stand in the order CheckRecipientEntry takes them. For mail, a name alone
    // will do, but an address typed in needs its "SMTP:" prefix; leave accepts empty fields. For
    // fax, a name without a number is sent back for the number.
    struct Case {
        bool mail, faxInstalled, leave;
        std::string name, address;
        RecipientEntry entry;
    } cases[] = {
        {true, false, true, "", "", RecipientEntry::Accept},
        {true, false, false, "", "", RecipientEntry::ShowHint},
        {true, false, false, "Jo", "jo@example.com", RecipientEntry::ShowHint},
        {true, false, false, "Jo", "SMTP:jo@example.com", RecipientEntry::Accept},
        {true, false, false, "Jo", "", RecipientEntry::Accept},
        {false, true, false, "Jo", "", RecipientEntry::NeedFaxNumber},
        {false, true, false, "Jo", "5551234", RecipientEntry::Accept},
        {false, false, false, "", "", RecipientEntry::ShowHint},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckRecipientEntry(c.mail, c.faxInstalled, c.leave, c.name, c.address), c.entry)
            << c.mail << c.name << c.address;
}

// The document must already have the field. A failed ASSERT here ends this helper but not the test
// that called it.
void SetSystemField(FDOCUMENT& doc, unsigned nameId, const std::string& text)
{
    FieldAccess* field = doc.FindFieldByNameId(nameId);
    ASSERT_TRUE(field && field->GetDataType());
    ASSERT_TRUE(field->GetDataType()->SetValueText(text));
}

class SendTest : public SendFixture {
protected:
    void SetUp() override
    {
        SendFixture::SetUp();
        ASSERT_TRUE(m_doc.OnNewDocument());
    }
    // The message the send command was given, parsed.
    ReceivedMail Sent() const
    {
        // EXPECT is used because ASSERT cannot stand in a function that returns a value; after a
        // failed parse the caller gets whatever was filled in.
        ReceivedMail in;
        EXPECT_EQ(ParseMimeMessage(m_send.Stdin(), true, ReadDepth::TextAndAttachments, in), ParseStatus::Ok);
        return in;
    }
    FDOCUMENT m_doc;
};

TEST_F(SendTest, SystemFieldsAddressTheMailAndANewFormGoesAsACopy)
{
    SetSystemField(m_doc, ids::SysMailAddress, "SMTP:jo@example.com");
    SetSystemField(m_doc, ids::SysMailRecipient, "Jo");
    // A form may carry a subject field of its own among its system fields.
    m_doc.GetSystemFields().AddTail(m_doc.GetSystemFields().GetFactory().CreateSystemField(ids::SysSubject, -6));
    // The subject tries to smuggle in a second header line. It has to arrive as one subject with
    // two spaces, and no Bcc header may be found.
    SetSystemField(m_doc, ids::SysSubject, "Invoice\r\nBcc: evil@example.com");
    m_doc.SetTitle("Invoice");
    // Being modified, the form cannot go as a file on disk; a temporary copy is written and
    // attached instead.
    m_doc.SetModified(true);
    // The null name and address make the document take both from its system fields, so the dialog
    // is not needed.
    ASSERT_TRUE(m_doc.SendDocument(false, false, nullptr, nullptr));
    EXPECT_EQ(m_dialogs.recipientAsked, 0);
    EXPECT_FALSE(m_compose.Ran());
    // The "SMTP:" prefix is gone from the address, and "--" in front of it ends the options, so an
    // address cannot be read as one.
    EXPECT_EQ(m_send.Args(), (std::vector<std::string>{"-i", "--", "jo@example.com"}));
    const std::string message = m_send.Stdin();
    const ReceivedMail in = Sent();
    EXPECT_EQ(DecodeHeaderText(*FindHeader(in.headers, "Subject")), "Form: Invoice  Bcc: evil@example.com");
    EXPECT_EQ(FindHeader(in.headers, "Bcc"), nullptr);
    ASSERT_EQ(in.attachments.size(), 1u);
    EXPECT_EQ(in.attachments[0].displayName, "Invoice.qvm");
    const std::optional<std::string> bytes = DecodePart(message, in.attachments[0]);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->substr(0, 4), "\xD0\xCF\x11\xE0");
    // The copy on disk has a temporary name beginning with "afx", while the receiver sees
    // "Invoice.qvm", made from the title.
    const std::string& copy = m_doc.GetSendMessage().lpFiles.at(0).lpszPathName;
    EXPECT_EQ(copy.substr(copy.rfind('/') + 1, 3), "afx");
    // Writing the copy must not count as saving: the user's changes are still unsaved.
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_TRUE(TmpFiles().empty());
}

TEST_F(SendTest, ASavedUnchangedFormGoesAsItsOwnFile)
{
    const std::string path = m_dir.File("Order.qvm");
    ASSERT_TRUE(m_doc.SaveWithDefaultName(&path, true, ids::SaveAsTitle, nullptr));
    // This precondition selects the path under test: a document that is saved and unmodified is
    // attached from its own file.
    ASSERT_FALSE(m_doc.IsModified());
    const std::string own = ReadFileBytes(path);
    const std::string name = "Jo", address = "jo@example.com";
    ASSERT_TRUE(m_doc.SendDocument(false, false, &name, &address));
    const std::string message = m_send.Stdin();
    const ReceivedMail in = Sent();
    EXPECT_EQ(DecodeHeaderText(*FindHeader(in.headers, "Subject")), "Form: Order");
    ASSERT_EQ(in.attachments.size(), 1u);
    EXPECT_EQ(in.attachments[0].displayName, "Order.qvm");
    // Compared with the bytes read before sending, this shows that the file went out unaltered;
    // the next check shows that it was not rewritten on disk either.
    EXPECT_EQ(DecodePart(message, in.attachments[0]), own);
    EXPECT_EQ(ReadFileBytes(path), own);
    EXPECT_TRUE(TmpFiles().empty());
}

// However long its path, a saved form goes as itself, never as a file its path begins with.
TEST_F(SendTest, AFormWithALongPathGoesAsItself)
{
    const std::string folder = m_dir.File(std::string(200, 'd'));
    std::filesystem::create_directory(folder);
    const std::string path = folder + "/" + std::string(100, 'n') + ".qvm";
    // Guards the set-up: the path must be longer than 259 characters for the decoy to mean
    // anything.
    ASSERT_GT(path.size(), 259u);
    ASSERT_TRUE(m_doc.SaveWithDefaultName(&path, true, ids::SaveAsTitle, nullptr));
    const std::string own = ReadFileBytes(path);
    {
        // The decoy lies where the path would lead if cut to 259 characters, so a shortened path
        // would attach "decoy" instead of the form. The inner block closes the stream, which puts
        // the content on disk before sending.
        std::ofstream decoy(path.substr(0, 259), std::ios::binary);
        decoy << "decoy";
    }
    const std::string name = "Jo", address = "jo@example.com";
    ASSERT_TRUE(m_doc.SendDocument(false, false, &name, &address));
    const ReceivedMail in = Sent();
    ASSERT_EQ(in.attachments.size(), 1u);
    EXPECT_EQ(DecodePart(m_send.Stdin(), in.attachments[0]), own);
}

// The copy of a new form goes through a private folder under TMPDIR, whatever its spelling;
// a folder the engine's texts cannot spell is refused, not turned into another path.
TEST_F(SendTest, ACopyGoesThroughATemporaryFolderOfAnySpelling)
{
    struct Case {
        const char* folder;
        bool sent;
    };
    const Case cases[] = {{"jos\xC3\xA9", true}, {"\xE6\x97\xA5\xE6\x9C\xAC", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // Held by pointer so that the document can be destroyed inside the loop, before its folder
        // is checked.
        auto doc = std::make_unique<FDOCUMENT>();
        ASSERT_TRUE(doc->OnNewDocument());
        doc->SetTitle("Invoice");
        doc->SetModified(true);
        const std::string tmp = Tmp() + "/" + c.folder;
        std::filesystem::create_directory(tmp);
        setenv("TMPDIR", tmp.c_str(), 1);
        // Clears the previous pass's record; otherwise Ran() would answer for the wrong document.
        m_send.Reset();
        const std::string name = "Jo", address = "jo@example.com";
        EXPECT_EQ(doc->SendDocument(false, false, &name, &address), c.sent);
        // Put back before the checks: a failing ASSERT returns at once and would leave TMPDIR
        // pointing at this folder for later tests.
        setenv("TMPDIR", Tmp().c_str(), 1);
        if (c.sent) {
            const ReceivedMail in = Sent();
            ASSERT_EQ(in.attachments.size(), 1u);
            EXPECT_EQ(DecodePart(m_send.Stdin(), in.attachments[0])->substr(0, 4), "\xD0\xCF\x11\xE0");
        } else {
            EXPECT_FALSE(m_send.Ran());
        }
        // The private folder goes with the document at the latest.
        doc.reset();
        EXPECT_TRUE(std::filesystem::is_empty(tmp));
    }
}

TEST_F(SendTest, TheDialogsRecipientDecidesTheRoute)
{
    // An address sends the mail directly. A name without an address, or nothing at all, opens the
    // composer, with one recipient or none. No answer means the dialog was cancelled: nothing runs
    // and SendDocument returns false.
    struct Case {
        std::optional<std::pair<std::string, std::string>> answer;
        bool sent;
        bool toSendCommand;
        bool toComposer;
        size_t recipients;
    } cases[] = {
        {std::pair<std::string, std::string>{"Jo", "SMTP:jo@example.com"}, true, true, false, 1},
        {std::pair<std::string, std::string>{"Jo", ""}, true, false, true, 1},
        {std::pair<std::string, std::string>{"", ""}, true, false, true, 0},
        {std::nullopt, false, false, false, 0},
    };
    for (const Case& c : cases) {
        // Both records are cleared so that each row sees just the command its own answer started.
        m_send.Reset();
        m_compose.Reset();
        m_dialogs.recipient = c.answer;
        EXPECT_EQ(m_doc.SendDocument(false, false, nullptr, nullptr), c.sent);
        EXPECT_TRUE(m_dialogs.lastMailMode);
        EXPECT_EQ(m_send.Ran(), c.toSendCommand);
        EXPECT_EQ(m_compose.Ran(), c.toComposer);
        if (c.sent) {
            EXPECT_EQ(m_doc.GetSendMessage().lpRecips.size(), c.recipients);
        }
        if (c.toComposer) {
            const std::vector<std::string> args = m_compose.Args();
            ASSERT_EQ(args.size(), 5u);
            // The document has neither title nor path here, so the subject falls back to "Temp".
            EXPECT_EQ(args[2], "Form: Temp");
            EXPECT_EQ(args[3], "--attach");
        }
    }
}

TEST_F(SendTest, LineEndsInANameAreFoldedOutOfTheHeaders)
{
    // A name is mere display text, so its line ends are folded and the mail still goes; a bad
    // address, in the next test, stops the sending.
    const std::string name = "Jo\r\nBcc: evil@example.com", address = "jo@example.com";
    ASSERT_TRUE(m_doc.SendDocument(false, false, &name, &address));
    const ReceivedMail in = Sent();
    EXPECT_EQ(FindHeader(in.headers, "Bcc"), nullptr);
    EXPECT_EQ(ParseMailbox(*FindHeader(in.headers, "To")).name, "Jo  Bcc: evil@example.com");
    EXPECT_EQ(m_send.Args(), (std::vector<std::string>{"-i", "--", "jo@example.com"}));
}

TEST_F(SendTest, HostileMailAddressesAreRefusedWithAMessage)
{
    const std::string name = "Jo";
    // An option at the start, an option behind the prefix, and a header smuggled in after a line
    // end. Each gives message 1183, and neither the send command nor the composer is started.
    for (const std::string address : {"-oQ/tmp/x", "SMTP:-f", "jo@example.com\nBcc: x@example.com"}) {
        m_ui->shown.clear();
        EXPECT_FALSE(m_doc.SendDocument(false, false, &name, &address));
        EXPECT_EQ(m_ui->Ids(), std::vector<unsigned>{1183}) << address;
        EXPECT_FALSE(m_send.Ran());
        EXPECT_FALSE(m_compose.Ran());
    }
    EXPECT_TRUE(TmpFiles().empty());
}

// Ticks that do not sleep, counting and noting whether a question was asked before each.
class CountingTicks : public FAXTICKS {
public:
    explicit CountingTicks(RecordingUi& ui) : m_ui(ui) {}
    void Tick() override { shownBefore.push_back(m_ui.Ids().size()); }
    std::vector<size_t> shownBefore;

private:
    RecordingUi& m_ui;
};

TEST_F(SendTest, AFaxGoesToTheCommandWithTheRecipientAndThePrintedForm)
{
    CountingTicks ticks(*m_ui);
    // Installs the ticks for this block; without them the wait would use the ones normally
    // installed.
    InstalledFaxTicks::Scope scope(ticks);
    SetSystemField(m_doc, ids::SysFaxNumber, "5551234");
    SetSystemField(m_doc, ids::SysFaxRecipient, "Jo");
    m_doc.SetPageSize(12240, 15840);
    ASSERT_TRUE(m_doc.SendDocument(false, true, nullptr, nullptr));
    const std::vector<std::string> args = m_fax.Args();
    ASSERT_EQ(args.size(), 3u);
    EXPECT_EQ(args[0], "5551234");
    EXPECT_EQ(args[1], "Jo");
    // FileArg counts from one, so 3 is the last of the three arguments: the printed form. Its
    // content is the recorded one, as the temporary file is gone once sending is over.
    const std::optional<std::string> pdf = m_fax.FileArg(3);
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->substr(0, 5), "%PDF-");
    // The same text as MakeRecipientCommand gives, ended by a newline.
    EXPECT_EQ(m_fax.Stdin(), "recipient(\"5551234\", \"\", \"\", \"Jo\", \"\", \"\", \"\", \"\", \"\")\n");
    EXPECT_FALSE(m_send.Ran());
    EXPECT_TRUE(TmpFiles().empty());
}

TEST_F(SendTest, HostileFaxRecipientsAreRefusedBeforeTheCommandRuns)
{
    // An empty number has a message of its own, 32932, as the user can simply supply one; refused
    // characters give 1183.
    struct Case {
        std::string address;
        unsigned message;
    } cases[] = {
        {"FAX:5\"5", 1183}, {"FAX:5)", 1183}, {"FAX:5\n5", 1183}, {"FAX:-x", 1183}, {"FAX:", 32932},
    };
    CountingTicks ticks(*m_ui);
    InstalledFaxTicks::Scope scope(ticks);
    const std::string name = "Jo";
    for (const Case& c : cases) {
        m_ui->shown.clear();
        EXPECT_FALSE(m_doc.SendDocument(false, true, &name, &c.address)) << c.address;
        EXPECT_EQ(m_ui->Ids(), std::vector<unsigned>{c.message}) << c.address;
        EXPECT_FALSE(m_fax.Ran());
    }
    // A failing command is told, not passed over.
    const RecordingCommand fails(m_dir.Path(), "faxfails", 3);
    SetFaxCommand(fails.Path());
    m_ui->shown.clear();
    const std::string number = "5551234";
    EXPECT_FALSE(m_doc.SendDocument(false, true, &name, &number));
    EXPECT_TRUE(fails.Ran());
    // Ticks pass at once here: the wait may ask (and go on) before the command has ended.
    std::vector<unsigned> shown = m_ui->Ids();
    ASSERT_FALSE(shown.empty());
    // The failure message has to come last. What precedes it depends on timing, so any number of
    // wait questions, 582, is allowed but nothing else.
    EXPECT_EQ(shown.back(), 1184u);
    shown.pop_back();
    EXPECT_TRUE(std::all_of(shown.begin(), shown.end(), [](unsigned id) { return id == 582; }));
    EXPECT_TRUE(TmpFiles().empty());
}

TEST_F(SendTest, TheFaxWaitAsksAfterTenTicksAndCancelEndsTheCommand)
{
    const RecordingCommand hangs(m_dir.Path(), "faxhangs", 0, RecordingCommand::Kind::Hangs);
    fax::FaxProgram program(hangs.Path());
    // One page whose print callback draws nothing: what matters is a started program that does not
    // end by itself.
    ASSERT_EQ(program.Send("5551234", "Jo", "recipient()", 1, SIZE{1440, 1440}, [](CDC&, int) { return true; }),
              fax::FaxResult::Started);
    CountingTicks ticks(*m_ui);
    InstalledFaxTicks::Scope scope(ticks);
    // Answers are used in this order: Retry for the first question, Cancel for the second.
    m_ui->Answer(ui::IDRETRY);
    m_ui->Answer(ui::IDCANCEL);
    EXPECT_EQ(WaitForFax(program), FaxWaitResult::Cancelled);
    // Ten ticks without a question, the eleventh asks; Retry counts ten more.
    ASSERT_EQ(ticks.shownBefore.size(), 22u);
    // Entries 0 to 10 were noted before the first question and 11 to 21 between the first and the
    // second, which makes 11 + 11 = 22. Retry therefore starts a full new round instead of asking
    // again on the next tick.
    for (size_t i = 0; i < 11; ++i)
        EXPECT_EQ(ticks.shownBefore[i], 0u) << i;
    for (size_t i = 11; i < 22; ++i)
        EXPECT_EQ(ticks.shownBefore[i], 1u) << i;
    EXPECT_EQ(m_ui->Ids(), (std::vector<unsigned>{582, 582}));
    // Giving up the wait must also end the command, or it would go on running behind the user's
    // back.
    EXPECT_FALSE(program.IsRunning());
}

TEST_F(SendTest, TheCommandsAreOfferedByTheMailSystemAndTheFaxCommand)
{
    // Mail depends on the settings alone and fax on a configured command alone; the four rows
    // cover each combination, so neither can lean on the other.
    struct Case {
        bool mailOn;
        bool faxCommand;
        bool mailEnabled;
        bool faxEnabled;
    } cases[] = {{true, true, true, true}, {true, false, true, false}, {false, true, false, true},
                 {false, false, false, false}};
    for (const Case& c : cases) {
        MailSettings settings = m_settings;
        settings.enabled = c.mailOn;
        SimpleMapi mapi(settings);
        // Declared after mapi, so it is destroyed first in each pass.
        InstalledMailSystem::Scope scope(mapi);
        // An empty path stands for no fax command.
        SetFaxCommand(c.faxCommand ? m_fax.Path() : "");
        CCmdUI mailState(cmd::SendMail), faxState(cmd::SendFax);
        // OnCmdMsg returns true in the disabled cases too: the command is handled, and its
        // availability is reported through the CCmdUI.
        EXPECT_TRUE(m_doc.OnCmdMsg(cmd::SendMail, CN_UPDATE_COMMAND_UI, &mailState, nullptr));
        EXPECT_TRUE(m_doc.OnCmdMsg(cmd::SendFax, CN_UPDATE_COMMAND_UI, &faxState, nullptr));
        EXPECT_EQ(mailState.m_enabled, c.mailEnabled);
        EXPECT_EQ(faxState.m_enabled, c.faxEnabled);
    }
}

TEST_F(SendTest, AFilledFormSendsItsFillDataAndLeavesTheFormFileAlone)
{
    FILLDOCUMENT doc;
    ASSERT_TRUE(doc.OnNewDocument());
    const std::string path = m_dir.File("Invoice.qvm");
    ASSERT_TRUE(doc.SaveWithDefaultName(&path, true, ids::SaveAsTitle, nullptr));
    const std::string own = ReadFileBytes(path);
    SetSystemField(doc, ids::SysMailRecipient, "Jo");
    const std::string name = "Jo", address = "jo@example.com";
    // The same call as for a plain form, but FILLDOCUMENT attaches its fill data, with extension
    // .qvx and the subject prefix "Filled form: ".
    ASSERT_TRUE(doc.SendDocument(false, false, &name, &address));
    const std::string message = m_send.Stdin();
    const ReceivedMail in = Sent();
    EXPECT_EQ(DecodeHeaderText(*FindHeader(in.headers, "Subject")), "Filled form: Invoice");
    ASSERT_EQ(in.attachments.size(), 1u);
    EXPECT_EQ(in.attachments[0].displayName, "Invoice.qvx");
    const std::optional<std::string> data = DecodePart(message, in.attachments[0]);
    ASSERT_TRUE(data);
    const std::string direct = m_dir.File("direct.qvx");
    // Saves the same data directly, keyed by name, to compare it byte for byte with the
    // attachment.
    ASSERT_TRUE(doc.SaveFillData(FILLDOCUMENT::kModeByName, &direct, false));
    EXPECT_EQ(*data, ReadFileBytes(direct));
    // The whole form, for a fax, is a copy too: the user's file is never written.
    m_send.Reset();
    ASSERT_TRUE(doc.SaveTempCopy(true));
    // The path is copied into a string of its own, so it stays valid whatever later happens to the
    // send message.
    const std::string copy = doc.GetSendMessage().lpFiles.at(0).lpszPathName;
    EXPECT_NE(copy, path);
    EXPECT_EQ(ReadFileBytes(path), own);
    // The copy holds the fill data as the document writes it, keyed by id.
    stg::MemoryStream expected;
    stg::CArchive ar(expected, stg::CArchive::store);
    doc.WriteFillData(ar, FILLDOCUMENT::kModeById);
    // Close pushes the archive's buffered bytes into the memory stream; read earlier, expected
    // could lack its end.
    ar.Close();
    auto root = stg::Storage::Open(copy, stg::STGM_SHARE_DENY_WRITE | stg::STGM_READ);
    ASSERT_TRUE(root);
    // The copy is a compound file, form and data together; the fill data is the stream
    // "DataStream" in its root. It is keyed by id here, unlike the mailed file, so it is compared
    // with a kModeById writing.
    auto stream = root->OpenStream("DataStream", stg::STGM_SHARE_EXCLUSIVE | stg::STGM_READ);
    ASSERT_TRUE(stream);
    std::string bytes(stream->Size(), '\0');
    stream->Read(bytes.data(), bytes.size());
    EXPECT_EQ(bytes, expected.Text());
}

}  // namespace
