/*
 * Drives the database dialogs through real Qt widgets and checks what they show and what they give
 * back. The Run calls block in a modal event loop, so a test first posts a step with WhenModal and
 * then makes the call; the step runs inside that loop, reads controls, types or clicks, and has to
 * end the dialog. Values read there are captured by reference and compared once the call returns.
 * Results typed into a dialog come back through the reference arguments of the Run call.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>

#include "database/sqlerrordlg.h"
#include "database/ui/choosesourcewnd.h"
#include "database/ui/qtodbcdialogs.h"
#include "database/ui/sqlerrorwnd.h"
#include "platform/uiservices/ui/templatedialog.h"
#include "platform/uiservices/uiservices.h"
#include "support/recordingui.h"

namespace {

// Runs the step on the next modal dialog once it is up, from the event loop that the dialog
// runs. A step that leaves the dialog open has it cancelled, so a wrong test ends.
void WhenModal(std::function<void(TEMPLATEDIALOG*)> step, int triesLeft = 1000)
{
    // The zero timer only queues the work, and WhenModal returns at once. The step therefore runs
    // during the Run call that follows, and whatever it captures by reference must live until that
    // call returns.
    QTimer::singleShot(0, [step = std::move(step), triesLeft]() mutable {
        auto* dialog = qobject_cast<TEMPLATEDIALOG*>(QApplication::activeModalWidget());
        // The timer may fire before the dialog is up or its loop has started, so the step is
        // queued again with one try fewer. With the default 1000 that makes 1001 looks before the
        // test fails.
        if (!dialog || !dialog->IsRunning()) {
            if (triesLeft > 0)
                WhenModal(std::move(step), triesLeft - 1);
            else
                ADD_FAILURE() << "no modal dialog came up";
            return;
        }
        step(dialog);
        // Ended dialogs leave their loop once it runs again.
        QTimer::singleShot(0, [open = QPointer<TEMPLATEDIALOG>(dialog)] {
            // The QPointer turns null if the dialog was destroyed before this timer fires, so an
            // ended dialog is not touched through a stale pointer.
            if (open && open->IsRunning()) {
                ADD_FAILURE() << "the step left the dialog open";
                open->Cancel();
            }
        });
    });
}

// A failed ASSERT leaves this helper but not the calling step. A missing or disabled button thus
// means no click, and WhenModal then cancels the dialog if nothing else ended it.
void Click(TEMPLATEDIALOG* dialog, int id)
{
    auto* button = dialog->ItemAs<QPushButton>(id);
    ASSERT_TRUE(button) << id;
    ASSERT_TRUE(button->isEnabled()) << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

// With PELMO_SCREENSHOT_DIR set, the dialog as drawn goes there for a look.
void Screenshot(TEMPLATEDIALOG* dialog, const char* name)
{
    const char* folder = std::getenv("PELMO_SCREENSHOT_DIR");
    if (!folder)
        return;
    // Saving does not create directories, so the folder must exist already or the expectation
    // fails.
    EXPECT_TRUE(dialog->grab().save(QString::fromLocal8Bit(folder) + "/" + name + ".png"));
}

TEST(OdbcDialogs, TheErrorDialogShowsStateNativeMessageAndContext)
{
    FSQLERRORDLG error;
    error.SetError("S1000", "[SQLite]database is locked (5)",
                   "UPDATE \"Orders\" SET \"CustomerST\" = ?, \"NotesLT\" = ? WHERE \"QVUNIQUEKEY\" = ?", 5);
    // Either button must end the dialog, and the same error object must show the same contents
    // both times.
    for (int button : {int(ui::IDOK), int(ui::IDCANCEL)}) {
        SCOPED_TRACE(button);
        std::string state, native, message, context;
        bool readOnly = false;
        // The controls are read while the dialog is up and before the click that ends it; the
        // comparisons wait until RunError has returned.
        WhenModal([&](TEMPLATEDIALOG* dialog) {
            state = dialog->GetItemText(FSQLERRORDLG::kStateControl);
            native = dialog->GetItemText(FSQLERRORDLG::kNativeControl);
            message = dialog->GetItemText(FSQLERRORDLG::kMessageControl);
            context = dialog->GetItemText(FSQLERRORDLG::kContextControl);
            readOnly = dialog->ItemAs<QPlainTextEdit>(FSQLERRORDLG::kContextControl)->isReadOnly();
            Screenshot(dialog, "sqlerrorwnd");
            Click(dialog, button);
        });
        QTODBCDIALOGS dialogs;
        dialogs.RunError(error);
        EXPECT_EQ(state, "S1000");
        EXPECT_EQ(native, "5");
        EXPECT_EQ(message, "[SQLite]database is locked (5)");
        EXPECT_EQ(context, error.GetContext());
        EXPECT_TRUE(readOnly);
    }
}

TEST(OdbcDialogs, TheErrorDialogLeavesTheNativeNumberBlankWhenThereIsNone)
{
    FSQLERRORDLG error;
    error.SetError("", "The database call failed, but the driver gave no reason.", "");
    // Starting from "unset" tells a blank control from a step that never ran.
    std::string native = "unset";
    WhenModal([&](TEMPLATEDIALOG* dialog) {
        native = dialog->GetItemText(FSQLERRORDLG::kNativeControl);
        // Escape has to close the dialog as well, otherwise WhenModal reports it as left open.
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QTODBCDIALOGS().RunError(error);
    EXPECT_EQ(native, "");
}

TEST(OdbcDialogs, TheLoginGivesWhatWasTypedOrNothingWhenCancelled)
{
    QTODBCDIALOGS dialogs;
    bool hidden = false;
    std::string source;
    WhenModal([&](TEMPLATEDIALOG* dialog) {
        source = dialog->GetItemText(ODBCLOGINWND::Source);
        QTest::keyClicks(dialog->ItemAs<QLineEdit>(ODBCLOGINWND::User), "clerk");
        auto* password = dialog->ItemAs<QLineEdit>(ODBCLOGINWND::Password);
        hidden = password->echoMode() == QLineEdit::Password;
        // The braces and semicolons that have a meaning in ODBC connection strings must come back
        // as typed, with no quoting added by the dialog.
        QTest::keyClicks(password, "s}cr;t");
        Screenshot(dialog, "odbcloginwnd");
        Click(dialog, ui::IDOK);
    });
    std::string user, password;
    ASSERT_TRUE(dialogs.RunLogin("Orders", user, password));
    EXPECT_EQ(source, "Orders");
    EXPECT_EQ(user, "clerk");
    EXPECT_EQ(password, "s}cr;t");
    EXPECT_TRUE(hidden);

    WhenModal([&](TEMPLATEDIALOG* dialog) {
        QTest::keyClicks(dialog->ItemAs<QLineEdit>(ODBCLOGINWND::User), "other");
        Click(dialog, ui::IDCANCEL);
    });
    // Set after the step is queued but before it runs. Although "other" is typed, cancelling must
    // leave the caller's user name alone.
    user = "kept";
    EXPECT_FALSE(dialogs.RunLogin("Orders", user, password));
    EXPECT_EQ(user, "kept");
}

TEST(OdbcDialogs, TheChooserGivesARegisteredSourceOrAFile)
{
    const std::vector<std::string> sources = {"Accounts", "Forms", "Orders"};
    // One run of the chooser: act works the dialog, ok is the expected return value, and source
    // and file are the expected results, compared when ok is true.
    struct Case {
        const char* name;
        std::function<void(TEMPLATEDIALOG*)> act;
        bool ok;
        std::string source;
        std::string file;
    };
    const Case cases[] = {
        {"a source picked",
         [](TEMPLATEDIALOG* d) {
             // Row 1 is "Forms" because the list is expected to keep the order of the sources
             // passed in.
             d->ItemAs<QListWidget>(CHOOSESOURCEWND::Sources)->setCurrentRow(1);
             Click(d, ui::IDOK);
         },
         true, "Forms", ""},
        {"a source double-clicked",
         [](TEMPLATEDIALOG* d) {
             auto* list = d->ItemAs<QListWidget>(CHOOSESOURCEWND::Sources);
             QRect at = list->visualItemRect(list->item(2));
             // Item views take mouse events on their viewport, and visualItemRect is in its
             // coordinates. A click comes before the double click, as with a real mouse, and no OK
             // follows, so the double click itself must accept row 2, "Orders".
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at.center());
             QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at.center());
         },
         true, "Orders", ""},
        {"a file typed",
         [](TEMPLATEDIALOG* d) {
             QTest::keyClicks(d->ItemAs<QLineEdit>(CHOOSESOURCEWND::File), "/data/o'brien.db");
             Click(d, ui::IDOK);
         },
         true, "", "/data/o'brien.db"},
        {"a file typed after a source was picked",
         [](TEMPLATEDIALOG* d) {
             auto* list = d->ItemAs<QListWidget>(CHOOSESOURCEWND::Sources);
             list->setCurrentRow(0);
             QTest::keyClicks(d->ItemAs<QLineEdit>(CHOOSESOURCEWND::File), "x.db");
             // Typing a file must drop the selection, and picking a source must empty the file
             // field in the next case. The two choices exclude each other, so the last one made
             // wins.
             EXPECT_EQ(list->currentRow(), -1);
             Click(d, ui::IDOK);
         },
         true, "", "x.db"},
        {"a source picked after a file was typed",
         [](TEMPLATEDIALOG* d) {
             QTest::keyClicks(d->ItemAs<QLineEdit>(CHOOSESOURCEWND::File), "x.db");
             d->ItemAs<QListWidget>(CHOOSESOURCEWND::Sources)->setCurrentRow(0);
             EXPECT_EQ(d->GetItemText(CHOOSESOURCEWND::File), "");
             Click(d, ui::IDOK);
         },
         true, "Accounts", ""},
        {"cancelled", [](TEMPLATEDIALOG* d) { Click(d, ui::IDCANCEL); }, false, "", ""},
        {"nothing chosen: OK is disabled and Enter does nothing",
         [](TEMPLATEDIALOG* d) {
             EXPECT_FALSE(d->ItemAs<QPushButton>(ui::IDOK)->isEnabled());
             QTest::keyClick(d, Qt::Key_Return);
             // Return must not slip past the disabled button: the dialog is still running and
             // takes Cancel to end it.
             EXPECT_TRUE(d->IsRunning());
             Click(d, ui::IDCANCEL);
         },
         false, "", ""},
    };
    QTODBCDIALOGS dialogs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WhenModal(c.act);
        // With "unset" in both, an accepted run must write both strings, emptying the one not
        // chosen: picking "Forms" gives source "Forms" and file "".
        std::string source = "unset", file = "unset";
        EXPECT_EQ(dialogs.RunChooseSource("Missing", sources, source, file), c.ok);
        if (c.ok) {
            EXPECT_EQ(source, c.source);
            EXPECT_EQ(file, c.file);
        } else {
            EXPECT_EQ(source, "unset");
        }
    }
}

TEST(OdbcDialogs, TheChooserNamesTheUnknownSourceAndBrowsesForAFile)
{
    RecordingUi ui;
    // Queued before the dialog runs, so that Browse gets this path from the recorder instead of
    // waiting for a user to pick a file.
    ui.AnswerFile(std::string("/home/clerk/forms.db"));
    std::string prompt, title;
    int listed = 0;
    WhenModal([&](TEMPLATEDIALOG* dialog) {
        prompt = dialog->GetItemText(CHOOSESOURCEWND::Prompt);
        title = dialog->windowTitle().toStdString();
        listed = dialog->ItemAs<QListWidget>(CHOOSESOURCEWND::Sources)->count();
        Click(dialog, CHOOSESOURCEWND::Browse);
        // The path is in the field as soon as the click returns, which lets the step go on to OK
        // without another turn of the event loop.
        EXPECT_EQ(dialog->GetItemText(CHOOSESOURCEWND::File), "/home/clerk/forms.db");
        Screenshot(dialog, "choosesourcewnd");
        Click(dialog, ui::IDOK);
    });
    std::string source, file;
    ASSERT_TRUE(QTODBCDIALOGS().RunChooseSource("Old Orders", {"Forms", "Orders"}, source, file));
    EXPECT_EQ(file, "/home/clerk/forms.db");
    EXPECT_EQ(source, "");
    // The prompt is searched rather than compared whole, so its wording may change as long as it
    // quotes the unknown source's name.
    EXPECT_NE(prompt.find("\"Old Orders\""), std::string::npos);
    EXPECT_EQ(title, "Choose a Data Source");
    EXPECT_EQ(listed, 2);
}

}  // namespace
