// Page 2 with four previews of the sample library and the large preview of a selected form,
// customized with fixed details, compared with a golden image. Regenerate on purpose with
//   PELMO_UPDATE_GOLDEN=1 ctest --test-dir build-asan -R wizard
// (or the wizard test program with --gtest_filter='FormsPageScreenshot.*' and the test env).
#include <gtest/gtest.h>

#include <QTest>
#include <string>

#include "app/model/formselection.h"
#include "app/model/formslibrary.h"
#include "app/model/wizardstrings.h"
#include "app/ui/formspage.h"
#include "app/ui/wizardframe.h"
#include "document/core/userdetails.h"
#include "app/ui/wizardpage.h"
#include "support/pagescript.h"
#include "support/goldenimage.h"
#include "support/librarycopy.h"
#include "support/recordingui.h"

TEST(FormsPageScreenshot, ShowsTheSampleLibraryWithTheUsersDetails)
{
    LibraryCopy library_;
    ASSERT_TRUE(library_.Ready());

    RecordingUi ui;
    USERDETAILS details;
    ASSERT_TRUE(details.Init(WizardStrings()));
    details.SetText(detailids::Name, "Ann Example Ltd");
    details.SetText(detailids::Address, "1 High Street\r\nLeeds LS1 4AA");
    details.SetText(detailids::Tel, "0113 496 0000");
    details.SetText(detailids::Fax, "0113 496 0001");
    details.SetText(detailids::EMail, "ann@example.org");

    FORMSLIBRARY library;
    ASSERT_TRUE(library.Init());
    FORMSELECTION selection;
    // Every style of one form in the grid, another form selected for the large preview.
    selection.SetCurrentStyle("All Styles");
    selection.SetCurrentCategory("Office");
    ASSERT_TRUE(selection.AddForm(FORMSLIBRARY::LibraryDirectory() + "/Sales/Order Form.pro"));

    WIZARDFRAME frame;
    frame.Create();
    FORMSPAGE page(&frame);
    page.SetModel(&library, &selection, &details);

    QImage shot;
    PAGESCRIPT script;
    script.Then([&](TEMPLATEDIALOG* dialog) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&frame));
        shot = frame.grab().toImage();
        dialog->EndDialog(pageids::Next);
    });
    ASSERT_EQ(page.DoModal(), pageids::Next);
    EXPECT_TRUE(ui.shown.empty());
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(golden::Matches(shot, "formspage.png"));
}
