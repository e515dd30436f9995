/*
 * Drives the inbox and recipient dialogs from code, finding widgets by their numeric object names
 * and calling accept directly. Where a test needs mail, Deliver puts it in the mailbox before
 * FMAPILIB logs on; the tests then check the dialog's result and what was chosen.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QLineEdit>
#include <string>

#include "document/fmapilib.h"
#include "document/ui/inboxdlg.h"
#include "document/ui/mailrecipdlg.h"
#include "platform/mail/mimemessage.h"
#include "support/sendfixture.h"

namespace {

// BuildMimeMessage is given no sender, so the From line is put in front. Every message gets the
// same attachment, which leaves the subject as the only difference between the texts.
std::string Returned(const std::string& subject)
{
    mail::OutgoingMail out;
    out.recipients.push_back({"Office", "office@example.com"});
    out.subject = subject;
    out.date = "Tue, 1 Jul 2003 10:52:37 +0000";
    out.attachments.push_back({"form.qvx", "data"});
    return "From: Ada <ada@example.com>\n" + mail::BuildMimeMessage(out);
}

class SendDialogsTest : public SendFixture {};

TEST_F(SendDialogsTest, TheInboxListsThisFormThenEveryFormAndOkTakesTheRowsId)
{
    Deliver("new/1000.M1P1.host", Returned("Filled form: Invoice"));
    Deliver("new/1001.M2P1.host", Returned("Filled form: Order"));
    Deliver("new/1002.M3P1.host", Returned("Lunch?"));
    FMAPILIB lib;
    ASSERT_TRUE(lib.Load() && lib.Logon());
    INBOXDLG dialog(lib, "Invoice");
    auto* list = dialog.findChild<QListWidget*>("1380");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count(), 1);
    dialog.findChild<QPushButton*>("1065")->click();
    // The wider list holds Invoice and Order but not Lunch, so row 1 is the second file delivered,
    // and its id is the file name without the folder.
    ASSERT_EQ(list->count(), 2);
    list->setCurrentRow(1);
    dialog.findChild<QCheckBox*>("1425")->setChecked(true);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.ChosenId(), "1001.M2P1.host");
    EXPECT_TRUE(dialog.DeleteAfterReading());
}

TEST_F(SendDialogsTest, AnEmptyInboxGivesAnEmptyListAndOkDoesNothing)
{
    FMAPILIB lib;
    ASSERT_TRUE(lib.Load() && lib.Logon());
    INBOXDLG dialog(lib, "Invoice");
    EXPECT_EQ(dialog.findChild<QListWidget*>("1380")->count(), 0);
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.ChosenId().empty());
}

TEST_F(SendDialogsTest, TheRecipientDialogLeavesTheChoiceOrTakesATypedRecipient)
{
    MAILRECIPDLG mail(true);
    mail.findChild<QRadioButton*>("1240")->setChecked(true);
    EXPECT_FALSE(mail.findChild<QLineEdit*>("1326")->isEnabled());
    mail.accept();
    EXPECT_EQ(mail.result(), QDialog::Accepted);
    EXPECT_TRUE(mail.Name().empty() && mail.Address().empty());

    // With the fax program a fax takes only a typed recipient, and a number.
    MAILRECIPDLG fax(false);
    EXPECT_TRUE(fax.findChild<QRadioButton*>("1240")->isHidden());
    fax.findChild<QLineEdit*>("1326")->setText("Jo");
    fax.accept();
    // A name without a number is refused with message 32932, and the dialog stays usable, so
    // adding the number lets the second accept through.
    EXPECT_NE(fax.result(), QDialog::Accepted);
    EXPECT_EQ(m_ui->Ids(), std::vector<unsigned>{32932});
    fax.findChild<QLineEdit*>("1384")->setText("5551234");
    fax.accept();
    EXPECT_EQ(fax.result(), QDialog::Accepted);
    EXPECT_EQ(fax.Name(), "Jo");
    EXPECT_EQ(fax.Address(), "5551234");
}

}  // namespace
