#include "app/ui/detailspage.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>

#include "app/model/wizardstrings.h"
#include "app/ui/wizardframe.h"
#include "document/userdetails.h"
#include "pagescript.h"
#include "support/recordingui.h"

using namespace detailspageids;

namespace {

class DetailsPageTest : public ::testing::Test {
protected:
    DetailsPageTest()
    {
        details.Init(WizardStrings());
        frame.Create();
        page.SetModel(&details);
    }

    std::string Text(unsigned id) const
    {
        std::string value;
        details.GetText(id, value);
        return value;
    }

    RecordingUi ui;
    USERDETAILS details;
    WIZARDFRAME frame;
    DETAILSPAGE page{&frame};
};

}  // namespace

TEST_F(DetailsPageTest, TypedDetailsAreStoredOnNext)
{
    PAGESCRIPT script;
    script.Then([](WIZARDDIALOG* d) {
        EXPECT_EQ(d->window()->focusWidget(), d->Item(Name));
        EXPECT_FALSE(d->Item(pageids::Back)->isEnabled());
        EXPECT_FALSE(d->Item(pageids::Finish)->isEnabled());
        PAGESCRIPT::Type(d, Name, "Ann Smith");
        // Ctrl+Enter starts a new line in the address; the rest go through their edits.
        PAGESCRIPT::Type(d, Address, "1 High Street");
        QTest::keyClick(d->Item(Address), Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClicks(d->Item(Address), "Leeds");
        PAGESCRIPT::Type(d, Tel, "0113 496 0000");
        PAGESCRIPT::Type(d, EMail, "ann@example.org");
        PAGESCRIPT::Type(d, Logo, "/tmp/logo.bmp");
        PAGESCRIPT::Click(d, pageids::Next);
    });
    EXPECT_EQ(page.DoModal(), pageids::Next);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(Text(detailids::Name), "Ann Smith");
    EXPECT_EQ(Text(detailids::Address), "1 High Street\r\nLeeds");
    EXPECT_EQ(Text(detailids::Tel), "0113 496 0000");
    EXPECT_EQ(Text(detailids::Fax), "");
    EXPECT_EQ(Text(detailids::EMail), "ann@example.org");
    std::string logo;
    details.GetImage(detailids::Logo, logo);
    EXPECT_EQ(logo, "/tmp/logo.bmp");
    EXPECT_EQ(frame.windowTitle().toStdString(), "Pelmo Utility");
}

TEST_F(DetailsPageTest, EnterInTheAddressPressesNext)
{
    PAGESCRIPT script;
    script.Then([](WIZARDDIALOG* d) {
        PAGESCRIPT::Type(d, Address, "Flat 2");
        QTest::keyClick(d->Item(Address), Qt::Key_Return);
    });
    EXPECT_EQ(page.DoModal(), pageids::Next);
    EXPECT_EQ(Text(detailids::Address), "Flat 2");
}

TEST_F(DetailsPageTest, ShowsTheDetailsAgainAndCancelStoresNothing)
{
    details.SetText(detailids::Name, "Caf\xE9 Royal");
    details.SetText(detailids::Address, "Line 1\r\nLine 2");
    PAGESCRIPT script;
    script.Then([](WIZARDDIALOG* d) {
        EXPECT_EQ(d->ItemAs<QLineEdit>(Name)->text(), QString::fromUtf8("Café Royal"));
        EXPECT_EQ(d->ItemAs<QPlainTextEdit>(Address)->toPlainText(), "Line 1\nLine 2");
        PAGESCRIPT::Type(d, Name, " Ltd");
        QTest::keyClick(d->Item(Name), Qt::Key_Escape);
    });
    EXPECT_EQ(page.DoModal(), pageids::Cancel);
    EXPECT_EQ(Text(detailids::Name), "Caf\xE9 Royal");
}

TEST_F(DetailsPageTest, BrowsePutsTheChosenPictureInTheLogoEdit)
{
    ui.AnswerFile(std::string("/pictures/logo.jpg"));
    ui.AnswerFile(std::nullopt);
    PAGESCRIPT script;
    script.Then([](WIZARDDIALOG* d) {
        PAGESCRIPT::Click(d, Browse);
        EXPECT_EQ(d->ItemAs<QLineEdit>(Logo)->text(), "/pictures/logo.jpg");
        EXPECT_EQ(d->window()->focusWidget(), d->Item(Logo));
        // A cancelled dialog leaves the edit alone.
        PAGESCRIPT::Click(d, Browse);
        EXPECT_EQ(d->ItemAs<QLineEdit>(Logo)->text(), "/pictures/logo.jpg");
        PAGESCRIPT::Click(d, pageids::Next);
    });
    EXPECT_EQ(page.DoModal(), pageids::Next);
    EXPECT_EQ(ui.fileRequests.size(), 2u);
}
