/*
 * Tests how a form that someone filled in and mailed back is found in the inbox and read into the
 * open document. The fixture saves a form, writes its fill data with one value, puts another value
 * in the field and delivers messages into a Maildir. The tests then either list rows with
 * FillInboxRows or run the read command, with the dialog's answer preset in m_dialogs. They judge
 * the outcome by the field's value, the message ids shown to the user and the files left in the
 * Maildir.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "document/core/cmdtarget.h"
#include "document/core/enginestrings.h"
#include "document/fieldaccess.h"
#include "document/filldocument.h"
#include "document/fmapilib.h"
#include "document/inboxlist.h"
#include "fields/datatype.h"
#include "objects/ffield.h"
#include "platform/mail/mimemessage.h"
#include "support/sendfixture.h"

namespace {

// The subject decides what counts as a returned form: this prefix, then the form's base name.
const std::string kPrefix = "Filled form: ";

// Builds the raw text of a message, with the From line put in front as its first header. An empty
// attachmentName gives a message without attachment. The fixed date is the one the list test
// expects as 2003/07/01 10:52.
std::string Message(const std::string& subject, const std::string& attachmentName, const std::string& bytes)
{
    mail::OutgoingMail out;
    out.recipients.push_back({"Office", "office@example.com"});
    out.subject = subject;
    out.date = "Tue, 1 Jul 2003 10:52:37 +0000";
    out.noteText = "Here it is.";
    if (!attachmentName.empty())
        out.attachments.push_back({attachmentName, bytes});
    return "From: Ada <ada@example.com>\n" + mail::BuildMimeMessage(out);
}

// A fill document of one text field, kept as Invoice.qvm, and an inbox holding its returned
// form, one of another form, an unrelated and a broken message.
class ReturnedFormTest : public SendFixture {
protected:
    void SetUp() override
    {
        SendFixture::SetUp();
        ASSERT_TRUE(m_doc.OnNewDocument());
        // The field goes into both the document's objects and its field order; the tests keep the
        // bare pointer and do not delete it. The stored name "Customer" is what data saved by name
        // refers to.
        m_field = new FFIELD();
        ASSERT_TRUE(m_field->CreateAttributes());
        m_field->SetRect(0, 0, 1000, 300);
        m_field->SetPage(1);
        m_field->SetFieldId(1);
        m_field->SetStoredName("Customer");
        m_doc.GetMainObjects().AddTail(m_field);
        m_doc.GetFieldOrder().Add(m_field);
        // The file name supplies the base name "Invoice" that returned forms are matched against.
        const std::string path = m_dir.File("Invoice.qvm");
        ASSERT_TRUE(m_doc.SaveWithDefaultName(&path, true, ids::SaveAsTitle, nullptr));

        // This value lasts just long enough to be written to the fill data. Afterwards the field
        // says "Nobody", so a test can tell whether reading replaced the value or left it alone.
        ASSERT_TRUE(m_field->GetDataType()->SetValueText("Ada Lovelace"));
        const std::string data = m_dir.File("returned.qvx");
        ASSERT_TRUE(m_doc.SaveFillData(FILLDOCUMENT::kModeByName, &data, false));
        m_fillData = ReadFileBytes(data);
        ASSERT_TRUE(m_field->GetDataType()->SetValueText("Nobody"));

        // In a Maildir, new/ holds unseen messages and cur/ those already looked at, with flags
        // after ":2,". The part before the colon is the id the tests ask for.
        Deliver("new/1000.M1P1.host", Message(kPrefix + "Invoice", "Invoice.qvx", m_fillData));
        Deliver("cur/1001.M2P1.host:2,S", Message(kPrefix + "Order", "Order.qvx", m_fillData));
        Deliver("new/1002.M3P1.host", Message("Lunch?", "", ""));
        // The length counts every byte of the literal: 2 control bytes, 18 of text, the line end
        // and 0x7F make 22. It must be changed together with the text.
        Deliver("new/1003.M4P1.host", std::string("\x01\x02 no headers at all\n\x7F", 22));
    }
    std::string Value() const
    {
        std::string out;
        m_field->GetDataType()->GetValueText(out);
        return out;
    }

    FILLDOCUMENT m_doc;
    FFIELD* m_field = nullptr;
    std::string m_fillData;
};

TEST_F(ReturnedFormTest, TheListShowsThisFormsReturnsThenEveryFormsAndMovesNothing)
{
    // A mail reader may move files from new/ to cur/ when it looks at them; listing must leave
    // each name and folder as it was.
    const std::set<std::string> before = MaildirFiles();
    FMAPILIB lib;
    ASSERT_TRUE(lib.Load());
    ASSERT_TRUE(lib.Logon());
    const std::string base = "Invoice";
    // With a base name, rows are limited to that form; with null, the prefix alone decides. So the
    // first call finds "Invoice" and the second adds "Order", while "Lunch?" and the broken
    // message match neither way.
    const std::vector<INBOXROW> mine = FillInboxRows(lib, kPrefix, &base);
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0].messageId, "1000.M1P1.host");
    EXPECT_EQ(mine[0].text, kPrefix + "Invoice\tAda\t2003/07/01 10:52");
    const std::vector<INBOXROW> every = FillInboxRows(lib, kPrefix, nullptr);
    ASSERT_EQ(every.size(), 2u);
    EXPECT_EQ(every[1].messageId, "1001.M2P1.host");
    EXPECT_EQ(MaildirFiles(), before);
}

// A file named with flags alone has no id to be asked for by: it hides no returned form.
TEST_F(ReturnedFormTest, AMessageWithoutAnIdHidesNoneAfterIt)
{
    Deliver("cur/:2,S", Message(kPrefix + "Invoice", "Invoice.qvx", m_fillData));
    Deliver("cur/:2,", Message(kPrefix + "Invoice", "Invoice.qvx", m_fillData));
    FMAPILIB lib;
    ASSERT_TRUE(lib.Load());
    ASSERT_TRUE(lib.Logon());
    const std::vector<INBOXROW> every = FillInboxRows(lib, kPrefix, nullptr);
    // Six messages are in the Maildir now, but the two without an id give no rows and do not end
    // the scan.
    ASSERT_EQ(every.size(), 2u);
    EXPECT_EQ(every[0].messageId, "1000.M1P1.host");
    EXPECT_EQ(every[1].messageId, "1001.M2P1.host");
}

TEST_F(ReturnedFormTest, ReadingLoadsTheValuesAndDeletesOnlyWhenAskedAfterSuccess)
{
    // The pass that keeps the message has to come first, since the second one reads the same
    // message again and deletes it.
    for (const bool deleteAfter : {false, true}) {
        // The value and the change flags are put back so that each pass shows its own effect.
        ASSERT_TRUE(m_field->GetDataType()->SetValueText("Nobody"));
        m_doc.ResetFieldChangeFlags();
        m_dialogs.chosenId = "1000.M1P1.host";
        m_dialogs.deleteAfterReading = deleteAfter;
        m_doc.OnReadReturnedForm();
        EXPECT_EQ(m_dialogs.askedBaseName, "Invoice");
        EXPECT_EQ(Value(), "Ada Lovelace");
        EXPECT_TRUE(m_doc.IsFieldModified(1));
        EXPECT_TRUE(m_ui->shown.empty());
        const std::set<std::string> files = MaildirFiles();
        // A message that is kept may stay in new/ or be marked seen in cur/, so the two counts are
        // added: 1 for kept, 0 for deleted.
        EXPECT_EQ(files.count("new/1000.M1P1.host") + files.count("cur/1000.M1P1.host:2,S"), deleteAfter ? 0u : 1u);
    }
    EXPECT_TRUE(TmpFiles().empty());
}

TEST_F(ReturnedFormTest, ACorruptOrMissingAttachmentIsToldAndTheMessageKept)
{
    // Three ways to fail: an attachment that is no fill data, no attachment at all, and fill data
    // cut after 7 bytes under a name that climbs out of its folder.
    Deliver("new/2000.M5P1.host", Message(kPrefix + "Invoice", "Invoice.qvx", "not fill data at all"));
    Deliver("new/2001.M6P1.host", Message(kPrefix + "Invoice", "", ""));
    Deliver("new/2002.M7P1.host", Message(kPrefix + "Invoice", "../x", m_fillData.substr(0, 7)));
    for (const std::string id : {"2000.M5P1.host", "2001.M6P1.host", "2002.M7P1.host"}) {
        m_ui->shown.clear();
        m_dialogs.chosenId = id;
        // Deletion is asked for each time, so finding the message afterwards shows that it depends
        // on a successful read.
        m_dialogs.deleteAfterReading = true;
        m_doc.OnReadReturnedForm();
        EXPECT_EQ(m_ui->Ids(), std::vector<unsigned>{1185}) << id;
        EXPECT_EQ(Value(), "Nobody") << id;
        const std::set<std::string> files = MaildirFiles();
        EXPECT_EQ(files.count("new/" + id) + files.count("cur/" + id + ":2,S"), 1u) << id;
    }
    // The name "../x" came from the message; it must not decide where a file is written.
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("x")));
    EXPECT_TRUE(TmpFiles().empty());
}

TEST_F(ReturnedFormTest, TheCommandReadsAReturnedFormIntoAnOpenedForm)
{
    // An opened form has its database control, which works without a database here.
    std::filesystem::create_directories(m_dir.File("other"));
    // The copy lies in another folder but keeps the file name, so the returned form still matches
    // it.
    WriteFileBytes(m_dir.File("other/Invoice.qvm"), ReadFileBytes(m_dir.File("Invoice.qvm")));
    FILLDOCUMENT opened;
    ASSERT_TRUE(opened.OnOpenDocument(m_dir.File("other/Invoice.qvm")));
    ASSERT_TRUE(opened.GetDatabaseControl());
    opened.SetPathName(m_dir.File("other/Invoice.qvm"), false);  // as the class library does after the open
    CCmdUI state(cmd::ReadReturnedForm);
    // The update pass comes first, as for a menu, and reports through state; the CN_COMMAND call
    // below then runs the command.
    EXPECT_TRUE(opened.OnCmdMsg(cmd::ReadReturnedForm, CN_UPDATE_COMMAND_UI, &state, nullptr));
    EXPECT_TRUE(state.m_enabled);
    m_dialogs.chosenId = "1000.M1P1.host";
    EXPECT_TRUE(opened.OnCmdMsg(cmd::ReadReturnedForm, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(m_ui->shown.empty());
    EXPECT_EQ(m_dialogs.askedBaseName, "Invoice");
    std::string value;
    // The opened document has field objects of its own, so the field is looked up by name; m_field
    // belongs to m_doc.
    opened.FindOrderedFieldByName("Customer")->GetDataType()->GetValueText(value);
    EXPECT_EQ(value, "Ada Lovelace");
}

TEST_F(ReturnedFormTest, AMissingMaildirOrMailSwitchedOffEndsTheCommand)
{
    std::filesystem::remove_all(m_dir.File("Maildir"));
    m_dialogs.chosenId = "1000.M1P1.host";
    m_doc.OnReadReturnedForm();
    // The dialog must not come up when there is no mail folder to list.
    EXPECT_TRUE(m_dialogs.askedBaseName.empty());
    EXPECT_EQ(m_ui->Ids(), std::vector<unsigned>{1186});
    m_ui->shown.clear();
    mail::MailSettings off = m_settings;
    off.enabled = false;
    mail::SimpleMapi mapi(off);
    // Declared after mapi, scope is destroyed before it. Switched-off mail has a message of its
    // own, distinct from the one for a missing Maildir.
    InstalledMailSystem::Scope scope(mapi);
    m_doc.OnReadReturnedForm();
    EXPECT_EQ(m_ui->Ids(), std::vector<unsigned>{1181});
    EXPECT_EQ(Value(), "Nobody");
}

}  // namespace
