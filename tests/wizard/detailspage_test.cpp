/*
 * Types and clicks through the user details page of the wizard and checks what reaches
 * USERDETAILS. Each test queues its steps in a PAGESCRIPT, and DoModal runs them and returns the
 * button that ended the page. Next stores the edits, but only if the logo is empty or can be
 * imported; Cancel stores nothing. The tests also pin down how stored text differs from shown
 * text, in line breaks and in character encoding.
 */
#include "app/ui/detailspage.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <filesystem>
#include <fstream>

#include "app/model/wizardstrings.h"
#include "app/ui/wizardframe.h"
#include "document/core/userdetails.h"
#include "document/image.h"
#include "document/picturefilelist.h"
#include "app/ui/wizardpage.h"
#include "support/pagescript.h"
#include "support/formcontents.h"
#include "support/picturefixtures.h"
#include "support/recordingui.h"
#include "support/tempdir.h"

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
    // Imports are remembered for the run; each test starts afresh.
    ~DetailsPageTest() override { PictureFiles().Reset(); }

    // The value starts empty, so a detail that was never filled in reads as an empty string.
    std::string Text(unsigned id) const
    {
        std::string value;
        details.GetText(id, value);
        return value;
    }

    TempDir dir;
    RecordingUi ui;
    USERDETAILS details;
    WIZARDFRAME frame;
    // Declared last and so destroyed first, before the frame and the details it was given.
    DETAILSPAGE page{&frame};
};

// What the picture itself says when the file is loaded as a picture of its kind; nothing for a
// name of no picture kind.
std::vector<RecordingUi::Shown> PictureMessages(const std::string& path)
{
    // A second recorder beside the fixture's. The messages of this load are collected here, and
    // after it is gone those of the page reach the fixture's ui again.
    RecordingUi own;
    // A kind of 0 means the name belongs to no picture kind; nothing is loaded and the result is
    // empty.
    if (const uint8_t kind = IMAGE::KindFromPath(path)) {
        if (std::unique_ptr<IMAGE> image = IMAGE::Create(kind, 1)) {
            // Callers pass only files that must not load, so a picture that does load is reported
            // as a failure with its path.
            EXPECT_FALSE(image->LoadFromFile(path) && image->IsLoaded()) << path;
        }
    }
    return own.shown;
}

}  // namespace

TEST_F(DetailsPageTest, TypedDetailsAreStoredOnNext)
{
    // The logo has to be a real picture, because Next tries to import it and would otherwise keep
    // the page.
    const std::string typed = WriteFixture(dir, "logo.bmp", "BMP", Pattern::TrueColor);
    PAGESCRIPT script;
    script.Then([&](TEMPLATEDIALOG* d) {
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
        PAGESCRIPT::Type(d, Logo, QString::fromStdString(typed));
        PAGESCRIPT::Click(d, pageids::Next);
    });
    EXPECT_EQ(page.DoModal(), pageids::Next);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(Text(detailids::Name), "Ann Smith");
    // The edit holds a single line feed between the lines; the stored address has a carriage
    // return and a line feed.
    EXPECT_EQ(Text(detailids::Address), "1 High Street\r\nLeeds");
    EXPECT_EQ(Text(detailids::Tel), "0113 496 0000");
    EXPECT_EQ(Text(detailids::Fax), "");
    EXPECT_EQ(Text(detailids::EMail), "ann@example.org");
    std::string logo;
    // The logo is read through GetImage, not GetText, and comes back as the path that was typed.
    details.GetImage(detailids::Logo, logo);
    EXPECT_EQ(logo, typed);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(frame.windowTitle().toStdString(), "Pelmo Utility");
}

TEST_F(DetailsPageTest, EnterInTheAddressPressesNext)
{
    PAGESCRIPT script;
    script.Then([](TEMPLATEDIALOG* d) {
        PAGESCRIPT::Type(d, Address, "Flat 2");
        // A plain text edit would normally insert a line here. The stored "Flat 2" without a line
        // break shows that the key went to Next instead.
        QTest::keyClick(d->Item(Address), Qt::Key_Return);
    });
    EXPECT_EQ(page.DoModal(), pageids::Next);
    EXPECT_EQ(Text(detailids::Address), "Flat 2");
}

TEST_F(DetailsPageTest, ShowsTheDetailsAgainAndCancelStoresNothing)
{
    // The details hold one byte per character, E9 for the accented letter, while the edit shows
    // Unicode. The hex escape ends at the space; a letter from a to f directly after it would be
    // read as part of the number.
    details.SetText(detailids::Name, "Caf\xE9 Royal");
    details.SetText(detailids::Address, "Line 1\r\nLine 2");
    PAGESCRIPT script;
    script.Then([](TEMPLATEDIALOG* d) {
        EXPECT_EQ(d->ItemAs<QLineEdit>(Name)->text(), QString::fromUtf8("Café Royal"));
        EXPECT_EQ(d->ItemAs<QPlainTextEdit>(Address)->toPlainText(), "Line 1\nLine 2");
        // The edit has to differ from the stored name, or the check after Escape could not tell
        // whether anything was stored.
        PAGESCRIPT::Type(d, Name, " Ltd");
        QTest::keyClick(d->Item(Name), Qt::Key_Escape);
    });
    EXPECT_EQ(page.DoModal(), pageids::Cancel);
    EXPECT_EQ(Text(detailids::Name), "Caf\xE9 Royal");
}

TEST_F(DetailsPageTest, BrowsePutsTheChosenPictureInTheLogoEdit)
{
    const std::string chosen = WriteFixture(dir, "logo.jpg", "JPEG", Pattern::TrueColor);
    // One answer for each click on Browse, in order: a path, then no file, which stands for a
    // cancelled dialog.
    ui.AnswerFile(chosen);
    ui.AnswerFile(std::nullopt);
    PAGESCRIPT script;
    script.Then([&](TEMPLATEDIALOG* d) {
        PAGESCRIPT::Click(d, Browse);
        EXPECT_EQ(d->ItemAs<QLineEdit>(Logo)->text(), QString::fromStdString(chosen));
        EXPECT_EQ(d->window()->focusWidget(), d->Item(Logo));
        // A cancelled dialog leaves the edit alone.
        PAGESCRIPT::Click(d, Browse);
        EXPECT_EQ(d->ItemAs<QLineEdit>(Logo)->text(), QString::fromStdString(chosen));
        PAGESCRIPT::Click(d, pageids::Next);
    });
    EXPECT_EQ(page.DoModal(), pageids::Next);
    // Both clicks must have opened the dialog; otherwise an unchanged edit after the second would
    // prove nothing.
    EXPECT_EQ(ui.fileRequests.size(), 2u);
}

TEST_F(DetailsPageTest, ALogoThatCannotBeImportedKeepsThePageWithThePicturesMessage)
{
    const std::string jpeg = WriteFixture(dir, "whole.jpg", "JPEG", Pattern::TrueColor, 64, 48);
    const std::string bytes = FileBytes(jpeg);
    // Half of the bytes keep the JPEG start but lose the end, so the load begins and then fails.
    WriteFileBytes(dir.File("truncated.jpg"), bytes.substr(0, bytes.size() / 2));
    std::ofstream(dir.File("notes.txt")) << "not a picture";
    struct Case {
        const char* what;
        std::string logo;
        bool sayItself;  // the picture has a message of its own
    };
    // The kind is taken from the name alone. The missing .bmp therefore still has a kind and fails
    // with the picture's own message, while the .txt has none and gets the page's LogoUnusable
    // text.
    const Case cases[] = {
        {"truncated jpeg", dir.File("truncated.jpg"), true},
        {"missing file", dir.File("missing.bmp"), true},
        {"no picture kind", dir.File("notes.txt"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The expected messages come from loading the same file directly, so the test does not
        // repeat their wording.
        std::vector<RecordingUi::Shown> expected = PictureMessages(c.logo);
        // Makes sure the case is of the sort it claims to be, before the page is judged by it.
        ASSERT_EQ(!expected.empty(), c.sayItself);
        if (expected.empty())
            expected.push_back({detailspagestrings::LogoUnusable,
                                WizardStrings().Load(detailspagestrings::LogoUnusable), ui::MB_OK});
        ui.shown.clear();
        // The details last across the cases. Without this, the name stored by the case before
        // would satisfy the check at the end.
        details.SetText(detailids::Name, "");
        const QString typed = QString::fromStdString(c.logo);
        PAGESCRIPT script;
        script.Then([&](TEMPLATEDIALOG* d) {
            PAGESCRIPT::Type(d, Name, "Ann Smith");
            PAGESCRIPT::Type(d, Logo, typed);
            // Twice: the second Next says the same, though the import is not tried again.
            for (int attempt = 0; attempt < 2; ++attempt) {
                PAGESCRIPT::Click(d, pageids::Next);
                ASSERT_TRUE(d->isVisible());
                // The messages add up over both attempts: with one expected message, the list
                // holds 1 after the first Next and 2 after the second. The check also guards the
                // indexing below.
                ASSERT_EQ(ui.shown.size(), expected.size() * (attempt + 1));
                for (size_t i = 0; i < expected.size(); ++i) {
                    // The second attempt starts where the first one ended, so with one expected
                    // message it looks at entry 1.
                    const RecordingUi::Shown& shown = ui.shown[attempt * expected.size() + i];
                    EXPECT_EQ(shown.stringId, expected[i].stringId);
                    EXPECT_EQ(shown.text, expected[i].text);
                    EXPECT_EQ(shown.type, expected[i].type);
                }
                auto* edit = d->ItemAs<QLineEdit>(Logo);
                EXPECT_EQ(d->window()->focusWidget(), edit);
                // The whole refused path is selected, so whatever the user types next replaces it.
                EXPECT_EQ(edit->selectedText(), typed);
            }
            // Without a logo the wizard goes on.
            d->ItemAs<QLineEdit>(Logo)->clear();
            PAGESCRIPT::Click(d, pageids::Next);
        });
        EXPECT_EQ(page.DoModal(), pageids::Next);
        EXPECT_TRUE(script.Done());
        // The last Next, with the logo cleared, must not have added a message to those of the two
        // refusals.
        EXPECT_EQ(ui.shown.size(), 2 * expected.size());
        EXPECT_EQ(Text(detailids::Name), "Ann Smith");
        // A starting value that differs from the expected one, so that a GetImage that wrote
        // nothing would be noticed.
        std::string logo = "unchanged";
        details.GetImage(detailids::Logo, logo);
        EXPECT_EQ(logo, "");
    }
}
