/*
 * Runs the wizard's forms page against a library of small forms written to a temporary directory,
 * and checks what its lists, previews, name edit and selection hold after clicks and key presses.
 * A test writes its forms, calls library.Init(), and then hands a lambda to Run, which shows the
 * page modally, executes the lambda while the page is up and then ends it. Page and tests share
 * the fixture's library, selection and details, so a selection can be filled before Run, read
 * after it, or carried into a second Run. Messages end up in a recording object whose list the
 * tests read and whose answers they set beforehand. What is painted is judged from widgets grabbed
 * into images and from the previews' draw counts.
 */
#include "app/ui/formspage.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <vector>

#include "app/model/formselection.h"
#include "app/model/namechecks.h"
#include "app/model/wizardstrings.h"
#include "app/ui/nameedit.h"
#include "app/ui/previewbutton.h"
#include "app/ui/wizardframe.h"
#include "document/core/userdetails.h"
#include "document/fdocument.h"
#include "document/flayout.h"
#include "document/image.h"
#include "formbuilder.h"
#include "app/ui/wizardpage.h"
#include "support/pagescript.h"
#include "platform/paths/programpaths.h"
#include "support/brokenforms.h"
#include "support/formcontents.h"
#include "support/picturefixtures.h"
#include "support/recordingui.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;
using namespace formspageids;

namespace {

// Twips, 1440 to the inch: 11906 / 1440 is 8.27 inches, the 210 mm of A4, and 16838 / 1440 is
// 11.69 inches, its 297 mm.
constexpr uint16_t kA4Width = 11906, kA4Height = 16838;

// A form whose page is black all over, so that its preview shows where the page lies.
void WriteForm(const std::string& path, uint16_t width = kA4Width, uint16_t height = kA4Height)
{
    FDOCUMENT doc;
    FLAYOUT* layout = doc.GetLayouts().GetFirstLayout();
    // A fatal assertion leaves only this function. Form still returns its path and the test runs
    // on, so a form that could not be written shows up as this failure first and as follow-up
    // failures later.
    ASSERT_TRUE(layout);
    layout->m_paperWidth = width;
    layout->m_paperHeight = height;
    sampleforms::FORMBUILDER b(doc.GetMainObjects(), 1);
    // The box starts at 0,0 and is as large as the paper, so the extent of the dark pixels in a
    // preview is the extent of the page. PageBounds relies on this.
    b.Box(RECT{0, 0, width, height}, sampleforms::Frame{0, 0, 1, 0}, sampleforms::Fill{false, 0x000000});
    ASSERT_TRUE(doc.SaveFormStorage(path)) << path;
}

// Keeps one page with its model for a whole test. Calling Run twice therefore visits the same page
// again, with the style, category and selection left by the first visit.
class FormsPageTest : public ::testing::Test {
protected:
    FormsPageTest()
    {
        // Must come before library.Init(), since the forms are written below this directory and
        // Init has to find them there. The setting is global and outlives the fixture, so the
        // destructor sets it again.
        paths::SetProgramDirectory(dir.Path());
        details.Init(WizardStrings());
        frame.Create();
        // The page gets the addresses of members, so what a test later does to library, selection
        // or details is seen by the page without another SetModel.
        page.SetModel(&library, &selection, &details);
    }
    ~FormsPageTest() override { paths::SetProgramDirectory(""); }

    std::string Library() const { return dir.Path() + "/FormsLib"; }
    // FormsLib/<category>/<file>, written as a form.
    std::string Form(const std::string& category, const std::string& file, uint16_t width = kA4Width,
                     uint16_t height = kA4Height)
    {
        // Does nothing when the directory is already there, so several forms can go into one
        // category.
        fs::create_directories(Library() + "/" + category);
        const std::string path = Library() + "/" + category + "/" + file;
        WriteForm(path, width, height);
        return path;
    }
    // Runs the page: body acts on it while it is shown, then the page ends with end (0: body
    // ends it itself).
    int Run(const std::function<void(FORMSPAGE&)>& body, int end = pageids::Next)
    {
        // The step has to be queued before DoModal is called, because DoModal returns only after
        // the page has ended, and it is the step that ends it.
        PAGESCRIPT script;
        script.Then([&](TEMPLATEDIALOG*) {
            // Focus changes reach the widgets only in the active window.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&frame));
            // A fatal assertion inside body returns from body alone, so the page is still ended
            // below. With end 0 that help is missing: body itself must reach the call or click
            // that ends the page.
            body(page);
            if (end)
                page.EndDialog(end);
        });
        const int result = page.DoModal();
        // Without this check a page that ended before the step was reached would pass, with none
        // of the expectations in body tried.
        EXPECT_TRUE(script.Done());
        EXPECT_FALSE(script.unscripted);
        return result;
    }

    // The order of these members matters. They are built from top to bottom: dir first, as the
    // constructor needs its path, and page last, as it takes the address of frame. Destruction
    // runs the other way, so page goes before the frame and the model objects it points to.
    TempDir dir;
    RecordingUi ui;
    USERDETAILS details;
    FORMSLIBRARY library;
    FORMSELECTION selection;
    WIZARDFRAME frame;
    FORMSPAGE page{&frame};
};

QListWidget* ListOf(FORMSPAGE& p, int id)
{
    return p.ItemAs<QListWidget>(id);
}

std::vector<std::string> Rows(QListWidget* list)
{
    std::vector<std::string> rows;
    // A null list gives no rows, so a missing control fails the comparison with the expected rows
    // instead of crashing the test.
    for (int i = 0; list && i < list->count(); ++i)
        rows.push_back(list->item(i)->text().toStdString());
    return rows;
}

// Row of the first highlighted item, or -1 when none is. It asks for the selection and not for the
// current row, because a Qt list can have a current item that is not highlighted.
int SelectedRow(QListWidget* list)
{
    const QList<QListWidgetItem*> items = list->selectedItems();
    return items.isEmpty() ? -1 : list->row(items.front());
}

void ClickRow(QListWidget* list, int row, bool twice = false)
{
    // item() gives null for a row outside the list, so a wrong row stops here. The assertion
    // returns from this helper only; the calling test goes on.
    ASSERT_TRUE(list && list->item(row));
    // The item's rectangle is in viewport coordinates, and the viewport is also the widget that
    // receives the mouse events, so the click goes there and not to the list itself.
    const QPoint at = list->visualItemRect(list->item(row)).center();
    if (twice)
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    else
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
}

void ClickWidget(QWidget* widget)
{
    ASSERT_TRUE(widget);
    QTest::mouseClick(widget, Qt::LeftButton);
}

// The four captions of the grid, "" for an empty slot.
std::vector<std::string> Grid(const FORMSPAGE& p)
{
    std::vector<std::string> captions;
    for (int16_t slot = 0; slot < 4; ++slot) {
        // A fresh string for each slot: the result of GetSlotCaption is not looked at, and a
        // caption left over from the slot before must not pass for this one's.
        std::string caption;
        p.GetSlotCaption(slot, caption);
        captions.push_back(caption);
    }
    return captions;
}

std::string NameEditText(FORMSPAGE& p)
{
    return p.ItemAs<QLineEdit>(NameEdit)->text().toStdString();
}

QWidget* Focused(FORMSPAGE& p)
{
    // Asks the window, not the application, so the answer is the focus widget within this frame.
    return p.window()->focusWidget();
}

QImage Grab(QWidget* widget)
{
    // One fixed format without alpha, so that two grabs can be compared with == and single pixels
    // with plain colours.
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The caption's background inside its frame.
QColor CaptionBackground(FORMSPAGE& p, int16_t slot)
{
    return Grab(p.Item(Captions[slot])).pixelColor(2, 2);
}

// Starts a rename of the selected entry and puts text in the name edit.
void StartRename(FORMSPAGE& p, const QString& text)
{
    PAGESCRIPT::Click(&p, Rename);
    auto* edit = p.ItemAs<QLineEdit>(NameEdit);
    ASSERT_TRUE(edit->isEnabled());
    ASSERT_EQ(p.window()->focusWidget(), edit);
    // The edit still holds the old name, and typing would add to it. With an empty text no key is
    // sent and the edit stays empty, which the test of refused names uses.
    edit->clear();
    QTest::keyClicks(edit, text);
}

}  // namespace

// The extension decides the style and the directory the category: .cla is listed under Classic and
// .jaz under Jazzy, while the directories Accounts and comp appear as Accounting and COMPETITION.
TEST_F(FormsPageTest, ListsStylesAndCategoriesAndStartsWithTheFirst)
{
    const std::string invoice = Form("Accounts", "Invoice.cla");
    Form("Accounts", "Invoice.jaz");
    Form("Accounts", "Statement.cla");
    Form("comp", "Survey.cla");
    Form("Sales", "Quotation.cla");
    ASSERT_TRUE(library.Init());

    EXPECT_EQ(Run([&](FORMSPAGE& p) {
                  QListWidget* styles = ListOf(p, StyleList);
                  QListWidget* categories = ListOf(p, CategoryList);
                  EXPECT_EQ(Rows(styles),
                            (std::vector<std::string>{"Classic", "Jazzy", "Professional", "Stark", "All Styles"}));
                  EXPECT_EQ(Rows(categories), (std::vector<std::string>{"Accounting", "COMPETITION", "Sales"}));
                  EXPECT_EQ(SelectedRow(styles), 0);
                  EXPECT_EQ(SelectedRow(categories), 0);
                  EXPECT_EQ(selection.GetCurrentStyle(), "Classic");
                  EXPECT_EQ(selection.GetCurrentCategory(), "Accounting");
                  // Accounting holds three files, but Invoice.jaz is left out because Classic is
                  // the current style. Two captions remain and the other slots are empty.
                  EXPECT_EQ(Grid(p), (std::vector<std::string>{"Invoice", "Statement", "", ""}));
                  EXPECT_EQ(p.GetCurrentForm(), invoice);
                  EXPECT_TRUE(p.IsSlotCurrent(0));
                  EXPECT_EQ(Focused(p), styles);
                  EXPECT_EQ(frame.windowTitle().toStdString(), "Step 2 - Select your required forms");

                  // Nothing is selected yet: only Add can act.
                  EXPECT_TRUE(p.Item(Add)->isEnabled());
                  // Finish belongs to this group too: with an empty selection it is disabled along
                  // with the controls that act on a selected entry.
                  for (int id : {Remove, Rename, RenameOk, NameEdit, pageids::Finish})
                      EXPECT_FALSE(p.Item(id)->isEnabled()) << id;

                  ClickRow(styles, 1);
                  EXPECT_EQ(selection.GetCurrentStyle(), "Jazzy");
                  EXPECT_EQ(Grid(p), (std::vector<std::string>{"Invoice", "", "", ""}));
                  ClickRow(styles, 4);
                  // Row 4 is All Styles. Invoice appears twice, once for Invoice.cla and once for
                  // Invoice.jaz, since a caption leaves out the extension that tells them apart.
                  EXPECT_EQ(Grid(p), (std::vector<std::string>{"Invoice", "Invoice", "Statement", ""}));
                  // A double click refreshes as well.
                  ClickRow(categories, 2, true);
                  EXPECT_EQ(selection.GetCurrentCategory(), "Sales");
                  // The style is still All Styles here; changing the category leaves it alone.
                  EXPECT_EQ(Grid(p), (std::vector<std::string>{"Quotation", "", "", ""}));
              }),
              pageids::Next);

    // The next visit shows the style and category chosen before.
    Run([&](FORMSPAGE& p) {
        // Nothing is clicked in this visit. The rows come from the selection object, which still
        // holds All Styles, row 4, and Sales, row 2.
        EXPECT_EQ(SelectedRow(ListOf(p, StyleList)), 4);
        EXPECT_EQ(SelectedRow(ListOf(p, CategoryList)), 2);
        EXPECT_EQ(Grid(p), (std::vector<std::string>{"Quotation", "", "", ""}));
    });
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(FormsPageTest, ACategoryWithoutFormsOfTheStyleShowsAnEmptyGrid)
{
    Form("Accounts", "Invoice.cla");
    Form("Sales", "Quotation.jaz");
    ASSERT_TRUE(library.Init());
    Run([&](FORMSPAGE& p) {
        // Classic remains the style and Sales holds only a .jaz form, so no file matches both.
        ClickRow(ListOf(p, CategoryList), 1);
        EXPECT_EQ(selection.GetCurrentCategory(), "Sales");
        EXPECT_EQ(p.FormFiles().GetCount(), 0);
        EXPECT_EQ(Grid(p), (std::vector<std::string>{"", "", "", ""}));
        EXPECT_EQ(p.GetCurrentForm(), "");
        // With no current form there is nothing to add, although the category itself is valid.
        EXPECT_FALSE(p.Item(Add)->isEnabled());
        // An empty slot: clicking it changes nothing, its caption is an empty white box.
        ClickWidget(p.Item(Previews[0]));
        EXPECT_EQ(p.GetCurrentForm(), "");
        EXPECT_FALSE(p.IsSlotCurrent(0));
        EXPECT_EQ(CaptionBackground(p, 0), QColor(Qt::white));
        EXPECT_EQ(p.ItemAs<QScrollBar>(formspageids::ScrollBar)->value(), 0);
    });
}

// Judges the highlight by the pixels painted in the captions and not by IsSlotCurrent, so a
// caption that is not repainted after a click is noticed.
TEST_F(FormsPageTest, ClickingASlotMovesTheCaptionHighlight)
{
    const std::string a = Form("Accounts", "A.cla");
    const std::string b = Form("Accounts", "B.cla");
    const std::string c = Form("Accounts", "C.cla");
    ASSERT_TRUE(library.Init());
    Run([&](FORMSPAGE& p) {
        const QColor highlight = p.Item(Captions[0])->palette().color(QPalette::Highlight);
        // If the highlight were white, an unlit caption would count as lit and the comparisons
        // below would mean nothing.
        ASSERT_NE(highlight, QColor(Qt::white));
        auto backgrounds = [&] {
            std::vector<bool> lit;
            for (int16_t slot = 0; slot < 4; ++slot)
                lit.push_back(CaptionBackground(p, slot) == highlight);
            return lit;
        };
        EXPECT_EQ(backgrounds(), (std::vector<bool>{true, false, false, false}));

        struct Click {
            int id;  // a preview or a caption
            std::string current;
            std::vector<bool> lit;
        };
        // The clicks build on each other. Three forms leave slot 3 empty, so the third click must
        // keep C current and slot 2 lit, as the second click left them.
        const Click clicks[] = {
            {Previews[1], b, {false, true, false, false}},
            {Captions[2], c, {false, false, true, false}},
            {Captions[3], c, {false, false, true, false}},  // empty: nothing changes
            {Previews[0], a, {true, false, false, false}},
        };
        for (const Click& click : clicks) {
            SCOPED_TRACE(click.id);
            ClickWidget(p.Item(click.id));
            EXPECT_EQ(p.GetCurrentForm(), click.current);
            EXPECT_EQ(backgrounds(), click.lit);
        }

        // Add follows the current form.
        PAGESCRIPT::Click(&p, Add);
        // The loop ended on A, and that is the form just added. Add is disabled for a form already
        // selected and comes back as soon as B, which is not selected, is current.
        EXPECT_FALSE(p.Item(Add)->isEnabled());
        ClickWidget(p.Item(Previews[1]));
        EXPECT_TRUE(p.Item(Add)->isEnabled());
    });
}

TEST_F(FormsPageTest, AddSelectsTheNewFormAndRefusesANameAlreadySelected)
{
    const std::string accounts = Form("Accounts", "Invoice.cla");
    const std::string sales = Form("Sales", "Invoice.cla");
    ASSERT_TRUE(library.Init());
    Run([&](FORMSPAGE& p) {
        QListWidget* selected = ListOf(p, SelectedList);
        PAGESCRIPT::Click(&p, Add);
        EXPECT_EQ(Rows(selected), std::vector<std::string>{"Invoice"});
        EXPECT_EQ(SelectedRow(selected), 0);
        EXPECT_EQ(NameEditText(p), "Invoice");
        EXPECT_TRUE(p.Item(Remove)->isEnabled());
        EXPECT_TRUE(p.Item(Rename)->isEnabled());
        EXPECT_FALSE(p.Item(Add)->isEnabled());
        std::string source;
        // Slot -1 is the large preview. It follows the entry chosen in the selected list, whereas
        // slots 0 to 3 follow the grid.
        EXPECT_TRUE(p.GetSlotSourcePath(-1, source));
        EXPECT_EQ(source, accounts);

        // The same file name from another category would be written to the same file.
        ClickRow(ListOf(p, CategoryList), 1);
        EXPECT_EQ(p.GetCurrentForm(), sales);
        // Add does not look at the name in advance: the Sales form itself is not selected yet, so
        // the button is enabled and the clash is found only on the click.
        EXPECT_TRUE(p.Item(Add)->isEnabled());
        PAGESCRIPT::Click(&p, Add);
        // Has to be fatal, because the next lines read shown[0], which does not exist if no
        // message came.
        ASSERT_EQ(ui.Ids(), std::vector<unsigned>{formspagestrings::DestNameTaken});
        EXPECT_EQ(ui.shown[0].text, "This destination name is already in the selected list");
        EXPECT_EQ(ui.shown[0].type, unsigned(ui::MB_OK));
        EXPECT_EQ(selection.GetCount(), 1);
        EXPECT_EQ(Rows(selected), std::vector<std::string>{"Invoice"});

        // Renamed first, the second one goes in under its own name.
        StartRename(p, "Invoice Accounts");
        QTest::keyClick(p.Item(NameEdit), Qt::Key_Return);
        PAGESCRIPT::Click(&p, Add);
        // The rename frees the name Invoice, and the Sales form is still current in the grid. The
        // same click that was refused before now succeeds and appends the form below the renamed
        // one.
        EXPECT_EQ(Rows(selected), (std::vector<std::string>{"Invoice Accounts", "Invoice"}));
        EXPECT_EQ(SelectedRow(selected), 1);
        EXPECT_EQ(NameEditText(p), "Invoice");
        EXPECT_TRUE(p.GetSlotSourcePath(-1, source));
        EXPECT_EQ(source, sales);
        EXPECT_EQ(ui.shown.size(), 1u);
    });
    // Read after the page has ended: the results live in the selection and not in the page's list.
    // The rename changed destName and left sourcePath at the library file.
    ASSERT_EQ(selection.GetCount(), 2);
    EXPECT_EQ(selection.Forms()[0].destName, "Invoice Accounts");
    EXPECT_EQ(selection.Forms()[0].sourcePath, accounts);
    EXPECT_EQ(selection.Forms()[1].destName, "Invoice");
    EXPECT_EQ(selection.Forms()[1].sourcePath, sales);
}

// Order is the beginning of Order Form. A search of the selected list that accepts a matching
// start would stop at row 0 and select the wrong entry after the second Add.
TEST_F(FormsPageTest, AddingAPrefixOfASelectedNameSelectsTheNewEntry)
{
    Form("Sales", "Order Form.cla");
    Form("Sales", "Order.cla");
    ASSERT_TRUE(library.Init());
    Run([&](FORMSPAGE& p) {
        // Order Form comes before Order because the file names are compared with their extensions:
        // after the common letters, a space (32) meets the dot (46) of Order.cla.
        ASSERT_EQ(Grid(p), (std::vector<std::string>{"Order Form", "Order", "", ""}));
        PAGESCRIPT::Click(&p, Add);
        ClickWidget(p.Item(Previews[1]));
        PAGESCRIPT::Click(&p, Add);
        QListWidget* selected = ListOf(p, SelectedList);
        EXPECT_EQ(Rows(selected), (std::vector<std::string>{"Order Form", "Order"}));
        EXPECT_EQ(SelectedRow(selected), 1);
        EXPECT_EQ(NameEditText(p), "Order");
    });
}

TEST_F(FormsPageTest, RemovingTheLastFormEmptiesTheNameEdit)
{
    Form("Accounts", "Invoice.cla");
    Form("Accounts", "Statement.cla");
    ASSERT_TRUE(library.Init());
    Run([&](FORMSPAGE& p) {
        QListWidget* selected = ListOf(p, SelectedList);
        PAGESCRIPT::Click(&p, Add);
        ClickWidget(p.Item(Previews[1]));
        PAGESCRIPT::Click(&p, Add);
        ClickRow(selected, 1);
        EXPECT_EQ(NameEditText(p), "Statement");
        // Removing keeps the others in order and selects the first.
        PAGESCRIPT::Click(&p, Remove);
        EXPECT_EQ(Rows(selected), std::vector<std::string>{"Invoice"});
        EXPECT_EQ(SelectedRow(selected), 0);
        EXPECT_EQ(NameEditText(p), "Invoice");
        EXPECT_TRUE(p.Item(Add)->isEnabled());  // Statement is current and no longer selected
        // Acts on Invoice, which the first removal selected; no row is clicked in between. That is
        // how pressing Remove repeatedly empties the list.
        PAGESCRIPT::Click(&p, Remove);
        EXPECT_TRUE(Rows(selected).empty());
        EXPECT_EQ(NameEditText(p), "");
        EXPECT_FALSE(p.Item(Remove)->isEnabled());
        EXPECT_FALSE(p.Item(Rename)->isEnabled());
        std::string source;
        // With nothing selected, the large preview has no source path, and the call says so by
        // returning false.
        EXPECT_FALSE(p.GetSlotSourcePath(-1, source));
    });
    EXPECT_EQ(selection.GetCount(), 0);
}

// Each case commits the same refused name twice, first answering OK and then Cancel. Cancel
// restores the old name, so the next case starts again from Invoice, and a single visit can run
// them all.
TEST_F(FormsPageTest, RenameRefusesInvalidAndTakenNames)
{
    Form("Accounts", "Invoice.cla");
    Form("Accounts", "Statement.cla");
    ASSERT_TRUE(library.Init());
    // Filled directly, without the page, so the page opens with two entries and the first one,
    // Invoice, selected.
    ASSERT_TRUE(selection.AddForm(Library() + "/Accounts/Invoice.cla"));
    ASSERT_TRUE(selection.AddForm(Library() + "/Accounts/Statement.cla"));

    struct Case {
        QString name;
        unsigned message;
        bool byOk;  // committed with the OK button, else with Enter
    };
    // The name of 201 letters is refused for its length alone, as each of its characters is valid.
    // Statement belongs to the other entry and is tried with both ways of committing, so neither
    // can skip the check for taken names.
    const Case cases[] = {
        {"My*Form", nameids::InvalidFileName, false},
        {".Invoice", nameids::InvalidFileName, true},
        {"", nameids::InvalidFileName, false},
        {QString(201, QLatin1Char('a')), nameids::InvalidFileName, true},
        {"Statement", formspagestrings::DestNameTaken, false},
        {"Statement", formspagestrings::DestNameTaken, true},
    };
    Run([&](FORMSPAGE& p) {
        auto* edit = p.ItemAs<QLineEdit>(NameEdit);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name.toStdString());
            // Messages pile up over the cases, and the expectations below count those of this case
            // alone.
            ui.shown.clear();
            auto commit = [&] {
                if (c.byOk)
                    PAGESCRIPT::Click(&p, RenameOk);
                else
                    QTest::keyClick(edit, Qt::Key_Return);
            };
            StartRename(p, c.name);
            // OK: the rename goes on with the typed name, the focus back in the edit.
            ui.Answer(ui::IDOK);
            // The answer has to be set before the commit, because the box is shown, and answered,
            // within this call.
            commit();
            ASSERT_EQ(ui.Ids(), std::vector<unsigned>{c.message});
            EXPECT_EQ(ui.shown[0].type, unsigned(ui::MB_OKCANCEL));
            EXPECT_TRUE(p.IsRenaming());
            EXPECT_TRUE(edit->isEnabled());
            EXPECT_TRUE(p.Item(RenameOk)->isEnabled());
            EXPECT_EQ(edit->text(), c.name);
            EXPECT_EQ(Focused(p), edit);
            // Return in a dialog can also press its default button. A refused name must not let
            // the key through and end the page.
            EXPECT_TRUE(page.IsRunning());
            // Cancel: the old name comes back and the rename ends.
            ui.Answer(ui::IDCANCEL);
            commit();
            // The text was not changed in between, so the second commit checks it again and brings
            // up a second box, this time answered with Cancel.
            EXPECT_EQ(ui.shown.size(), 2u);
            EXPECT_FALSE(p.IsRenaming());
            EXPECT_FALSE(edit->isEnabled());
            EXPECT_FALSE(p.Item(RenameOk)->isEnabled());
            EXPECT_TRUE(p.Item(Rename)->isEnabled());
            EXPECT_EQ(edit->text(), "Invoice");
        }
    });
    // The refused names must not have reached the selection, even for a moment that the page's own
    // controls hide.
    EXPECT_EQ(selection.Forms()[0].destName, "Invoice");
    EXPECT_EQ(selection.Forms()[1].destName, "Statement");
}

TEST_F(FormsPageTest, RenameAcceptsANewNameAndTheSameName)
{
    Form("Accounts", "Invoice.cla");
    Form("Accounts", "Statement.cla");
    ASSERT_TRUE(library.Init());
    ASSERT_TRUE(selection.AddForm(Library() + "/Accounts/Invoice.cla"));
    ASSERT_TRUE(selection.AddForm(Library() + "/Accounts/Statement.cla"));
    Run([&](FORMSPAGE& p) {
        auto* edit = p.ItemAs<QLineEdit>(NameEdit);
        QListWidget* selected = ListOf(p, SelectedList);
        // Uses the second entry, so that a commit which falls back to selecting row 0 is noticed
        // below.
        ClickRow(selected, 1);
        StartRename(p, "Statement of Account");
        EXPECT_FALSE(p.Item(Rename)->isEnabled());
        // Tab commits, then moves on from the name edit.
        QTest::keyClick(edit, Qt::Key_Tab);
        EXPECT_TRUE(ui.shown.empty());
        EXPECT_FALSE(p.IsRenaming());
        EXPECT_EQ(Rows(selected), (std::vector<std::string>{"Invoice", "Statement of Account"}));
        EXPECT_EQ(SelectedRow(selected), 1);
        EXPECT_EQ(edit->text(), "Statement of Account");
        EXPECT_FALSE(edit->isEnabled());
        // The commit disables the name edit, which can then no longer hold the focus; it goes on
        // to the selected list.
        EXPECT_EQ(Focused(p), selected);
        EXPECT_TRUE(p.Item(Rename)->isEnabled());

        // The same name again is no clash with itself; the OK button takes the focus without
        // cancelling.
        StartRename(p, "Statement of Account");
        PAGESCRIPT::Click(&p, RenameOk);
        // A rename is given up when the focus goes to a list or a preview, so the OK button needs
        // to be an exception: the click moves the focus before the button acts.
        EXPECT_TRUE(ui.shown.empty());
        EXPECT_FALSE(p.IsRenaming());
        EXPECT_EQ(Rows(selected), (std::vector<std::string>{"Invoice", "Statement of Account"}));

        // Enter commits and does not also press Next.
        ClickRow(selected, 0);
        StartRename(p, "Sales Invoice");
        // Key_Enter is the key of the numeric pad; the other tests use Key_Return, the main one.
        // Both must commit.
        QTest::keyClick(edit, Qt::Key_Enter);
        EXPECT_TRUE(page.IsRunning());
        EXPECT_EQ(Rows(selected), (std::vector<std::string>{"Sales Invoice", "Statement of Account"}));
        EXPECT_EQ(SelectedRow(selected), 0);
    });
    EXPECT_EQ(selection.Forms()[0].destName, "Sales Invoice");
    EXPECT_EQ(selection.Forms()[1].destName, "Statement of Account");
}

// Leaving the edit for a list or a preview drops the typed text without a message; Tab, Enter and
// OK are the ways to keep it.
TEST_F(FormsPageTest, RenameEndsWhenTheFocusGoesElsewhere)
{
    Form("Accounts", "Invoice.cla");
    ASSERT_TRUE(library.Init());
    ASSERT_TRUE(selection.AddForm(Library() + "/Accounts/Invoice.cla"));
    Run([&](FORMSPAGE& p) {
        auto* edit = p.ItemAs<QLineEdit>(NameEdit);
        for (int elsewhere : {StyleList, Previews[0], SelectedList}) {
            SCOPED_TRACE(elsewhere);
            StartRename(p, "Typed");
            // Moves only the focus, without a click, so nothing but the loss of focus can be what
            // ends the rename.
            p.Item(elsewhere)->setFocus(Qt::MouseFocusReason);
            EXPECT_FALSE(p.IsRenaming());
            EXPECT_FALSE(edit->isEnabled());
            EXPECT_EQ(edit->text(), "Invoice");
        }
    });
    // Typed was entered three times and never committed, so the entry still has its first name.
    EXPECT_EQ(selection.Forms()[0].destName, "Invoice");
    EXPECT_TRUE(ui.shown.empty());
}

namespace {

// Message boxes that take the focus while they are up, as a real one does.
class FocusTakingUi : public RecordingUi {
public:
    // Moves the focus first and then lets the base class record the message and give the prepared
    // answer, so the page sees the focus leave its edit while its call for the box is still under
    // way.
    int MessageBox(const std::string& text, unsigned type, unsigned stringId) override
    {
        if (takeFocus)
            takeFocus->setFocus(Qt::ActiveWindowFocusReason);
        return RecordingUi::MessageBox(text, type, stringId);
    }
    // Not owned. Null leaves the focus where it is, and the object then behaves like a plain
    // RecordingUi.
    QWidget* takeFocus = nullptr;
};

}  // namespace

// A rename normally ends when the edit loses the focus, and a message box takes it. The page must
// tell the two apart, or refusing a name would also throw away what was typed.
TEST_F(FormsPageTest, ARefusedRenameSurvivesTheMessageTakingTheFocus)
{
    Form("Accounts", "Invoice.cla");
    ASSERT_TRUE(library.Init());
    ASSERT_TRUE(selection.AddForm(Library() + "/Accounts/Invoice.cla"));
    FocusTakingUi boxes;
    Run([&](FORMSPAGE& p) {
        auto* edit = p.ItemAs<QLineEdit>(NameEdit);
        // The style list is one of the places where arriving focus ends a rename, so this is the
        // case in which the typed name could be lost.
        boxes.takeFocus = p.Item(StyleList);
        StartRename(p, "Bad:Name");
        boxes.Answer(ui::IDOK);
        // Tab would normally leave the edit. As the name is refused and the box answered with OK,
        // the focus has to come back instead.
        QTest::keyClick(edit, Qt::Key_Tab);
        // Exactly one message: the focus lost to the box must not start a second check of the same
        // name.
        EXPECT_EQ(boxes.Ids(), std::vector<unsigned>{nameids::InvalidFileName});
        EXPECT_TRUE(p.IsRenaming());
        EXPECT_EQ(edit->text(), "Bad:Name");
        EXPECT_EQ(Focused(p), edit);
        // Corrected and committed: one commit per key press.
        edit->clear();
        QTest::keyClicks(edit, "Good Name");
        QTest::keyClick(edit, Qt::Key_Return);
        // Still the one message from before, so the corrected name was committed without another
        // box.
        EXPECT_EQ(boxes.shown.size(), 1u);
        EXPECT_FALSE(p.IsRenaming());
    });
    EXPECT_EQ(selection.Forms()[0].destName, "Good Name");
}

// The grid shows two rows of two. Five forms make three rows, so the first row shown can be 0 or
// 1, and a single line step takes the bar across its whole range from 0 to 100.
TEST_F(FormsPageTest, ScrollsTheGridByRows)
{
    for (const char* name : {"F1.cla", "F2.cla", "F3.cla", "F4.cla", "F5.cla"})
        Form("Accounts", name);
    ASSERT_TRUE(library.Init());
    Run([&](FORMSPAGE& p) {
        auto* bar = p.ItemAs<QScrollBar>(formspageids::ScrollBar);
        ASSERT_EQ(Grid(p), (std::vector<std::string>{"F1", "F2", "F3", "F4"}));
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->maximum(), 100);
        // Moves the thumb as the mouse does: press, drag, let go. With release false the thumb
        // stays held, which makes the state in the middle of a drag visible.
        auto thumb = [bar](int position, bool release = true) {
            bar->setSliderDown(true);
            bar->setSliderPosition(position);
            if (release)
                bar->setSliderDown(false);
        };
        struct Step {
            const char* what;
            std::function<void()> act;
            uint16_t firstShown;
            int position;
            std::vector<std::string> grid;
        };
        const std::vector<std::string> top = {"F1", "F2", "F3", "F4"}, bottom = {"F3", "F4", "F5", ""};
        // Each step starts where the one before left the bar. A released thumb snaps to the
        // nearest row: 49 of 100 is nearer to row 0, so the bar returns to 0, while 50 rounds up
        // to row 1, which puts it at 100. During a drag the thumb moves but the grid waits for the
        // release. The End key leaves the page at the top.
        const Step steps[] = {
            {"thumb at 100", [&] { thumb(100); }, 2, 100, bottom},
            {"line down at the last row", [&] { QTest::keyClick(bar, Qt::Key_Down); }, 2, 100, bottom},
            {"line up", [&] { QTest::keyClick(bar, Qt::Key_Up); }, 0, 0, top},
            {"line up at the first row", [&] { QTest::keyClick(bar, Qt::Key_Up); }, 0, 0, top},
            {"page down", [&] { QTest::keyClick(bar, Qt::Key_PageDown); }, 2, 100, bottom},
            {"page up", [&] { QTest::keyClick(bar, Qt::Key_PageUp); }, 0, 0, top},
            {"thumb at 49 rounds down", [&] { thumb(49); }, 0, 0, top},
            {"thumb at 50 rounds up", [&] { thumb(50); }, 2, 100, bottom},
            {"thumb dragged, not released", [&] { thumb(0, false); }, 2, 0, bottom},
            {"released there", [&] { bar->setSliderDown(false); }, 0, 0, top},
            {"end key", [&] { QTest::keyClick(bar, Qt::Key_End); }, 0, 0, top},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            step.act();
            // This is the index of a form and not of a row: 2 means that the second row is at the
            // top.
            EXPECT_EQ(p.GetFirstShown(), step.firstShown);
            // The slider position is where the thumb stands, also while it is held down. In the
            // step without release it is 0 although the grid still begins at form 2.
            EXPECT_EQ(bar->sliderPosition(), step.position);
            EXPECT_EQ(Grid(p), step.grid);
        }
        // Scrolling moves the grid, not the current form.
        EXPECT_EQ(p.GetCurrentForm(), Library() + "/Accounts/F1.cla");
        QTest::keyClick(bar, Qt::Key_Down);
        // F1 is current but scrolled out of the grid. The result is -2, because -1 already means
        // the large preview.
        EXPECT_EQ(p.SlotOfFile(p.GetCurrentForm()), -2);
        EXPECT_FALSE(p.IsSlotCurrent(0));
    });
}

// A draw count rises when a preview renders its form, and not when it merely paints a picture it
// already has. Counting draws therefore shows whether a scroll reused the pixels.
TEST_F(FormsPageTest, ScrollingOneRowDrawsOnlyTheNewRow)
{
    // Pages of different shapes, so that every preview looks different.
    const uint16_t widths[] = {11906, 16838, 8000, 14000, 12240, 15840, 9000, 20000};
    // Eight forms make four rows, so the grid can begin at form 0, 2 or 4, enough for one step of
    // one row and one of two.
    for (int i = 0; i < 8; ++i)
        Form("Accounts", "F" + std::to_string(i + 1) + ".cla", widths[i], 16838);
    ASSERT_TRUE(library.Init());
    Run([&](FORMSPAGE& p) {
        PREVIEWBUTTON* previews[4];
        QImage shown[4];
        for (int16_t s = 0; s < 4; ++s) {
            previews[s] = p.ItemAs<PREVIEWBUTTON>(Previews[s]);
            shown[s] = Grab(previews[s]);
        }
        auto counts = [&] {
            std::vector<int> n;
            for (PREVIEWBUTTON* preview : previews)
                n.push_back(preview->DrawCount());
            return n;
        };
        // Taken after the previews have been grabbed and so painted. Earlier, their first drawing
        // would be counted as if the scroll had caused it.
        const std::vector<int> before = counts();
        auto* bar = p.ItemAs<QScrollBar>(formspageids::ScrollBar);

        // One row down: the bottom row's pixels move up, the new bottom row is drawn.
        QTest::keyClick(bar, Qt::Key_Down);
        ASSERT_EQ(p.GetFirstShown(), 2);
        EXPECT_EQ(Grab(previews[0]), shown[2]);
        EXPECT_EQ(Grab(previews[1]), shown[3]);
        EXPECT_NE(Grab(previews[2]), shown[2]);
        // No comparison is needed here; the grab makes slot 3 paint, so that its draw is included
        // in the counts read next.
        Grab(previews[3]);
        const std::vector<int> down = counts();
        // Slots 0 and 1 now show F3 and F4, which slots 2 and 3 had already drawn. They were
        // grabbed just now without drawing again; the lower two drew F5 and F6 once each.
        EXPECT_EQ(down, (std::vector<int>{before[0], before[1], before[2] + 1, before[3] + 1}));

        // One row up: the top row's pixels move down, the new top row is drawn.
        QTest::keyClick(bar, Qt::Key_Up);
        ASSERT_EQ(p.GetFirstShown(), 0);
        EXPECT_EQ(Grab(previews[2]), shown[2]);
        EXPECT_EQ(Grab(previews[3]), shown[3]);
        EXPECT_EQ(Grab(previews[0]), shown[0]);
        Grab(previews[1]);
        const std::vector<int> up = counts();
        // The mirror image: F3 and F4 go back down with their pixels, and the upper slots draw F1
        // and F2 again, as their pictures were given up when the grid moved.
        EXPECT_EQ(up, (std::vector<int>{down[0] + 1, down[1] + 1, down[2], down[3]}));

        // Two rows: everything is drawn again.
        QTest::keyClick(bar, Qt::Key_PageDown);
        ASSERT_EQ(p.GetFirstShown(), 4);
        for (PREVIEWBUTTON* preview : previews)
            Grab(preview);
        // From form 0 to form 4 no row stays visible, so there are no pixels to move and each slot
        // draws once.
        EXPECT_EQ(counts(), (std::vector<int>{up[0] + 1, up[1] + 1, up[2] + 1, up[3] + 1}));
    });
}

// Sorts the pixels of a preview into frame, plain face and other. Nothing to draw must leave the
// third group empty, while a form that fails to open adds the pixels of its text to it.
TEST_F(FormsPageTest, APreviewWithNoFormToDrawShowsOnlyItsFrame)
{
    Form("Accounts", "Good.cla");
    fs::create_directories(Library() + "/Accounts");
    // The extension alone gets this file listed; its contents are tried only when the preview
    // opens it.
    std::ofstream(Library() + "/Accounts/Broken.cla") << "not a compound file";
    ASSERT_TRUE(library.Init());
    Run([&](FORMSPAGE& p) {
        ASSERT_EQ(Grid(p), (std::vector<std::string>{"Broken", "Good", "", ""}));
        const QColor face = p.Item(Previews[0])->palette().color(QPalette::Button);
        // Slot 0 cannot be opened: its frame holds a line saying so. Slot 2 is empty, and
        // nothing is selected for the large one.
        for (int id : {Previews[0], Previews[2], LargePreview}) {
            SCOPED_TRACE(id);
            const QImage image = Grab(p.Item(id));
            int frame = 0, inside = 0, other = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const bool edge = x == 0 || y == 0 || x == image.width() - 1 || y == image.height() - 1;
                    const QColor c = image.pixelColor(x, y);
                    if (edge && c == QColor(Qt::black))
                        ++frame;
                    else if (!edge && c == face)
                        ++inside;
                    else
                        ++other;
                }
            // The text is in the broken preview only, and how many pixels it covers depends on the
            // font, so a lower limit is used there. In the other two a single stray pixel is an
            // error.
            if (id == Previews[0])
                EXPECT_GT(other, 20);
            else
                EXPECT_EQ(other, 0);
            // The number of edge pixels, with the four corners counted once: a 10 by 5 image has 2
            // * 15 - 4 = 26. Each of them must be black, so the frame has no gaps.
            EXPECT_EQ(frame, 2 * (image.width() + image.height()) - 4);
        }
        // The good one draws its black page.
        const QImage good = Grab(p.Item(Previews[1]));
        EXPECT_EQ(good.pixelColor(good.width() / 2, good.height() / 2), QColor(Qt::black));
    });
    EXPECT_TRUE(ui.shown.empty());
}

namespace {

// The bounds of the black page inside a preview's frame.
QRect PageBounds(const QImage& image)
{
    // Starts as a null rectangle. Uniting that with another gives the other one, so the first dark
    // pixel sets the bounds and the later ones widen them. Without dark pixels the result is
    // empty.
    QRect bounds;
    // Both loops skip the outermost pixels, where the frame is. It is black like the page and
    // would otherwise stretch the bounds to the whole button.
    for (int y = 1; y < image.height() - 1; ++y)
        for (int x = 1; x < image.width() - 1; ++x)
            if (qGray(image.pixel(x, y)) < 64)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

}  // namespace

// Tall, wide, square and very flat pages, so that both the height and the width get to be the side
// that limits the zoom.
TEST_F(FormsPageTest, PreviewsFitThePageAndCentreIt)
{
    struct Case {
        const char* file;
        uint16_t width, height;
    };
    const Case cases[] = {
        {"Portrait.cla", kA4Width, kA4Height},
        {"Landscape.cla", kA4Height, kA4Width},
        {"Square.cla", 12000, 12000},
        {"Strip.cla", 30000, 3000},
    };
    for (const Case& c : cases)
        Form("Accounts", c.file, c.width, c.height);
    ASSERT_TRUE(library.Init());
    ASSERT_TRUE(selection.AddForm(Library() + "/Accounts/Landscape.cla"));
    Run([&](FORMSPAGE& p) {
        ASSERT_EQ(Grid(p), (std::vector<std::string>{"Landscape", "Portrait", "Square", "Strip"}));
        // The grid is sorted by file name while cases is not, so this gives the case for each
        // slot: Landscape is in slot 0 but is cases[1].
        const Case* bySlot[] = {&cases[1], &cases[0], &cases[2], &cases[3]};
        struct Shown {
            int id;
            const Case* form;
        };
        const Shown shown[] = {{Previews[0], bySlot[0]}, {Previews[1], bySlot[1]}, {Previews[2], bySlot[2]},
                               {Previews[3], bySlot[3]}, {LargePreview, &cases[1]}};
        for (const Shown& s : shown) {
            SCOPED_TRACE(s.form->file);
            QWidget* button = p.Item(s.id);
            const QImage image = Grab(button);
            // Uses the button's own size and resolution, so the expected size holds on screens of
            // different resolution.
            const int zoom = PREVIEWBUTTON::FitZoom(image.width(), image.height(), s.form->width, s.form->height,
                                                    button->logicalDpiX(), button->logicalDpiY());
            // Zero means that the page does not fit at all; the sizes below would then be zero as
            // well.
            ASSERT_GT(zoom, 0);
            const QRect page = PageBounds(image);
            ASSERT_FALSE(page.isEmpty());
            // The size the zoom gives, within a pixel.
            EXPECT_NEAR(page.width(), s.form->width * button->logicalDpiX() * zoom / 144000.0, 1.0);
            // Twips times dots per inch over 1440 gives pixels, and the zoom is in percent, hence
            // 1440 * 100 = 144000. A height of 16838 at 96 dpi and zoom 20 gives about 224.5
            // pixels, which is why a pixel of tolerance is needed.
            EXPECT_NEAR(page.height(), s.form->height * button->logicalDpiY() * zoom / 144000.0, 1.0);
            // Inside the frame with room left over, and centred both ways.
            EXPECT_GE(page.left(), 1);
            EXPECT_GE(page.top(), 1);
            EXPECT_LE(page.right(), image.width() - 2);
            EXPECT_LE(page.bottom(), image.height() - 2);
            // right() is the last column that belongs to the page, so the free columns after it
            // are width - 1 - right(). In an image 100 wide, a page from 10 to 88 leaves 10 and
            // 11; an odd remainder cannot be split evenly, and so a difference of 1 is accepted.
            const int left = page.left(), right = image.width() - 1 - page.right();
            const int top = page.top(), bottom = image.height() - 1 - page.bottom();
            EXPECT_LE(std::abs(left - right), 1) << left << " " << right;
            EXPECT_LE(std::abs(top - bottom), 1) << top << " " << bottom;
        }
    });
}

TEST_F(FormsPageTest, APreviewTooSmallForThePageShowsOnlyItsFrame)
{
    Form("Accounts", "Invoice.cla");
    ASSERT_TRUE(library.Init());
    Run([&](FORMSPAGE& p) {
        // A button of the test's own, not one of the page's. It asks the page for slot 0 and so
        // has a real form, and only its size keeps it from showing it. It is gone before the page
        // ends.
        PREVIEWBUTTON tiny;
        tiny.resize(6, 6);
        tiny.SetSlot(0, &p);
        // Makes sure that the case is the intended one: if the page did fit into 6 by 6 pixels,
        // the plain face expected below would be wrong.
        ASSERT_EQ(PREVIEWBUTTON::FitZoom(6, 6, kA4Width, kA4Height, tiny.logicalDpiX(), tiny.logicalDpiY()), 0);
        const QImage image = Grab(&tiny);
        const QColor face = tiny.palette().color(QPalette::Button);
        for (int y = 1; y < 5; ++y)
            for (int x = 1; x < 5; ++x)
                EXPECT_EQ(image.pixelColor(x, y), face) << x << "," << y;
        EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
        // The attempt is counted as a draw even though no page came out of it.
        EXPECT_EQ(tiny.DrawCount(), 1);
    });
}

// Ends a visit with each of three buttons and checks that the next one starts from the same
// selection but without the forms opened earlier.
TEST_F(FormsPageTest, EachVisitOpensItsFormsAfreshAndTheButtonsEndIt)
{
    const std::string invoice = Form("Accounts", "Invoice.cla");
    const std::string other = Form("Sales", "Quotation.cla");
    ASSERT_TRUE(library.Init());
    ASSERT_TRUE(selection.AddForm(invoice));
    for (int end : {pageids::Back, pageids::Next, pageids::Cancel}) {
        SCOPED_TRACE(end);
        FDOCUMENT* doc = nullptr;
        // Puts a form into the cache before the visit. It lies in Sales and is not selected, while
        // the page opens on Accounting, so the page has no reason of its own to open it. If it is
        // still cached during the visit, it was left over.
        ASSERT_TRUE(selection.OpenSourceForm(other, &details, &doc));
        EXPECT_EQ(Run(
                      [&](FORMSPAGE& p) {
                          const std::vector<std::string> cached = selection.CachedPaths();
                          EXPECT_EQ(std::count(cached.begin(), cached.end(), other), 0);
                          EXPECT_EQ(Rows(ListOf(p, SelectedList)), std::vector<std::string>{"Invoice"});
                          EXPECT_EQ(NameEditText(p), "Invoice");
                          // The button itself ends the page, which is why Run is given 0; its
                          // result is then the id of the button pressed.
                          PAGESCRIPT::Click(&p, end);
                      },
                      0),
                  end);
    }
    EXPECT_EQ(selection.GetCount(), 1);
}

// A message box that opens during a paint would disturb the painting that called for it. A logo
// that cannot be loaded must therefore be remembered by the selection and not reported by the
// preview.
TEST_F(FormsPageTest, PreviewsShowNoMessageWhileTheyPaint)
{
    // The "Logo" picture, as the library forms have it; the user's logo a truncated JPEG.
    fs::create_directories(Library() + "/Accounts");
    const std::string letter = Library() + "/Accounts/Letter.cla";
    {
        FDOCUMENT doc;
        ASSERT_TRUE(doc.GetImageList().AddNew(sampleforms::PlaceholderLogo(1)));
        sampleforms::FORMBUILDER b(doc.GetMainObjects(), 1);
        // The picture is tied to image 1 in the document's list, the placeholder added above, and
        // carries the name under which the user's logo is put in its place.
        b.Picture(RECT{200, 200, 1300, 1300}, sampleforms::Frame{}, doc.GetImageList(), 1, "Logo");
        ASSERT_TRUE(doc.SaveFormStorage(letter));
    }
    const std::string jpeg = FileBytes(WriteFixture(dir, "whole.jpg", "JPEG", Pattern::TrueColor, 64, 48));
    // Half of a real JPEG: it begins like a picture, so the failure comes from decoding and not
    // from a missing or foreign file.
    WriteFileBytes(dir.File("truncated.jpg"), jpeg.substr(0, jpeg.size() / 2));
    details.SetImage(detailids::Logo, dir.File("truncated.jpg"));
    ASSERT_TRUE(selection.AddForm(letter));
    ASSERT_TRUE(library.Init());

    Run([&](FORMSPAGE& p) {
        // Slot 0 is the grid preview and -1 the large one. Both show the same form, so both ways
        // of painting meet the bad logo.
        for (int16_t slot : {int16_t(0), int16_t(-1)}) {
            auto* preview = qobject_cast<PREVIEWBUTTON*>(p.Item(slot < 0 ? LargePreview : Previews[slot]));
            ASSERT_TRUE(preview);
            // Asks for a new drawing, so that the paint to be checked happens here and is not an
            // earlier one.
            preview->Invalidate();
            Grab(preview);
            EXPECT_GE(preview->DrawCount(), 1) << slot;
        }
        // The logo was tried, and failed, while the form entered the cache.
        EXPECT_TRUE(selection.CustomizeFailed(letter));
    });
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(FormsPageTest, ALibraryFormThatCannotBeOpenedSaysSoAndIsNotAdded)
{
    // Sorted by name: the working form first, then one of each broken kind that is listed.
    const std::string good = Form("Accounts", "A Good.cla");
    const std::vector<BrokenForm> kinds(std::begin(kBrokenForms), std::end(kBrokenForms));
    std::vector<std::string> broken;
    // Each file is first written as a good form and then broken in place. The names run B Broken,
    // C Broken, D Broken and so on, which puts them behind A Good in the grid in the order of the
    // kinds.
    for (size_t i = 0; i < kinds.size(); ++i) {
        const std::string path = Form("Accounts", std::string(1, char('B' + i)) + " Broken.cla");
        BreakForm(kinds[i], path);
        broken.push_back(path);
    }
    ASSERT_TRUE(library.Init());
    // Taken after the files have been broken, as the state that showing, clicking and adding must
    // leave untouched.
    const std::map<std::string, std::string> before = TreeBytes(Library());

    // Dark pixels inside the frame: the text, or the page of the working form.
    const auto darkInside = [](const QImage& image) {
        // Starts two pixels in from each side, so that the black frame does not count as text.
        int dark = 0;
        for (int y = 2; y < image.height() - 2; ++y)
            for (int x = 2; x < image.width() - 2; ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        return dark;
    };
    Run([&](FORMSPAGE& p) {
        // Asked of the page and not derived from the number of kinds, since not every kind has to
        // be listed as a form.
        const uint16_t listed = uint16_t(p.FormFiles().GetCount());
        ASSERT_GE(listed, 4);  // the working form and the three broken files at least
        std::vector<QImage> cannotOpen;
        // Slot 0 holds the working form, so the broken ones begin at slot 1.
        for (int16_t slot = 1; slot < 4; ++slot) {
            std::string path;
            ASSERT_TRUE(p.GetSlotSourcePath(slot, path));
            SCOPED_TRACE(path);
            const QImage shown = Grab(p.Item(Previews[slot]));
            EXPECT_GT(darkInside(shown), 20);
            cannotOpen.push_back(shown);

            ui.shown.clear();
            ClickWidget(p.Item(Previews[slot]));
            ASSERT_EQ(p.GetCurrentForm(), path);
            // A broken form can still be chosen; that it cannot be used is found out, and said,
            // when Add tries it.
            EXPECT_TRUE(p.Item(Add)->isEnabled());
            PAGESCRIPT::Click(&p, Add);
            EXPECT_EQ(selection.GetCount(), 0);
            ASSERT_EQ(ui.shown.size(), 1u);
            EXPECT_EQ(ui.shown[0].stringId, formspagestrings::CannotUse);
            const std::string head = WizardStrings().Load(formspagestrings::CannotUse) + "\n";
            EXPECT_EQ(ui.shown[0].text.substr(0, head.size()), head);
            // The text must be longer than the fixed sentence and its line break, or the user
            // would learn that the form failed but not why.
            EXPECT_GT(ui.shown[0].text.size(), head.size());  // the reason follows
        }
        // Whatever the kind, the preview is the same empty frame with the same text.
        EXPECT_EQ(cannotOpen[0], cannotOpen[1]);
        EXPECT_EQ(cannotOpen[0], cannotOpen[2]);
        // Guards the two comparisons above: they would also hold if each preview, good or broken,
        // looked the same.
        EXPECT_NE(Grab(p.Item(Previews[0])), cannotOpen[0]);

        // The working form is added without a word.
        ui.shown.clear();
        ClickWidget(p.Item(Previews[0]));
        PAGESCRIPT::Click(&p, Add);
        EXPECT_EQ(selection.GetCount(), 1);
        EXPECT_TRUE(ui.shown.empty());
    });
    // Compares the whole tree byte by byte, so a form repaired, rewritten or left with an extra
    // file beside it would be noticed.
    EXPECT_EQ(TreeBytes(Library()), before);
    // The fourth kind is a directory that bears a form's name. It must still be one after the
    // visit.
    EXPECT_TRUE(fs::is_directory(broken[3]));
    EXPECT_EQ(WizardStrings().Load(formspagestrings::CannotOpen), "This form cannot be opened");
}
