/*
 * Runs the whole wizard inside the test process, from its window icon to the form files it writes.
 * A test first prepares a forms library under a temporary program directory, then queues one
 * script step for each page it expects and the answers to the message boxes. InitInstance then
 * shows the pages and runs the steps, so everything must be queued before that call. Afterwards
 * the tests compare the pages and messages that appeared, and the files on disk, with what the
 * steps asked for.
 */
#include "app/wizardapp.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "app/ui/detailspage.h"
#include "document/fdocument.h"
#include "document/image.h"
#include "document/imageinterface.h"
#include "objects/fpicture.h"
#include "objects/ftextobj.h"
#include "app/ui/wizardpage.h"
#include "support/pagescript.h"
#include "support/picturefixtures.h"
#include "platform/paths/programpaths.h"
#include "support/formcontents.h"
#include "support/recordingui.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

// A program directory of the test's own; the forms library in it is what each test makes.
class WizardAppTest : public ::testing::Test {
protected:
    // The program directory is a setting of the whole process. The constructor's body runs after
    // dir is built and before a test makes its WIZARDAPP, so the wizard finds this library; the
    // destructor resets the setting while dir still exists.
    WizardAppTest() { paths::SetProgramDirectory(dir.Path()); }
    ~WizardAppTest() override { paths::SetProgramDirectory(""); }

    std::string Library() const { return dir.Path() + "/FormsLib"; }

    TempDir dir;
    RecordingUi ui;
};

}  // namespace

TEST_F(WizardAppTest, TheWindowIconIsTheProgramsOwnDrawing)
{
    // InitInstance is not called in this test: the icon has to be there once the object is
    // constructed.
    WIZARDAPP wizard;
    const QIcon icon = QGuiApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    // Drawn, not only named: the SVG image plugin is there.
    const QImage image = icon.pixmap(QSize(64, 64)).toImage();
    // The size must be right before pixels are read, as the coordinates below count on a 64 x 64
    // image.
    ASSERT_EQ(image.size(), QSize(64, 64));
    EXPECT_EQ(image.pixelColor(32, 10), QColor(0x1f, 0x3a, 0x68));  // the title band
    EXPECT_EQ(image.pixelColor(32, 48), QColor(Qt::white));         // the page
    EXPECT_EQ(image.pixelColor(2, 2).alpha(), 0);                    // around the page
    EXPECT_EQ(wizard.ExitInstance(), 0);
}

TEST_F(WizardAppTest, ALibraryWithoutCategoriesEndsBeforeAnyPage)
{
    fs::create_directories(Library());
    // A file lying directly in the library is no category, whatever its extension. The temporary
    // stream closes at the end of the statement, so the file is complete before the wizard looks.
    std::ofstream(Library() + "/stray.cla") << "x";
    PAGESCRIPT script;
    WIZARDAPP wizard;
    EXPECT_FALSE(wizard.InitInstance());
    EXPECT_EQ(ui.Ids(), std::vector<unsigned>{333});
    EXPECT_TRUE(script.shown.empty());
    EXPECT_FALSE(wizard.Frame().isVisible());
    EXPECT_EQ(wizard.ExitInstance(), 0);
}

TEST_F(WizardAppTest, CancelOnTheFirstPageEndsTheWizard)
{
    // One empty directory is enough for a category, so the wizard gets as far as its first page
    // here.
    fs::create_directories(Library() + "/Sales");
    PAGESCRIPT script;
    script.Then([](TEMPLATEDIALOG* page) {
        EXPECT_EQ(page->window()->windowTitle().toStdString(), "Step 1 - Enter your details");
        PAGESCRIPT::Click(page, pageids::Cancel);
    });
    WIZARDAPP wizard;
    EXPECT_FALSE(wizard.InitInstance());
    // Cancel must neither lead to another page nor raise a message.
    EXPECT_EQ(script.shown, std::vector<std::string>{"DETAILSPAGE"});
    EXPECT_FALSE(script.unscripted);
    EXPECT_TRUE(ui.shown.empty());
}

namespace {

// Compares whole strings: a text that merely contains the wanted one does not count.
bool Contains(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Clicks the middle of a row, counted from 0. visualItemRect answers in the viewport's
// coordinates, so the click goes to the viewport and not to the list. A failed ASSERT leaves only
// this helper; the calling step goes on.
void ClickRow(TEMPLATEDIALOG* page, int listId, int row)
{
    auto* list = page->ItemAs<QListWidget>(listId);
    ASSERT_TRUE(list) << listId;
    ASSERT_LT(row, list->count()) << listId;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// A missing list gives no rows, which the caller's comparison with the expected names then
// reports.
std::vector<std::string> Rows(TEMPLATEDIALOG* page, int listId)
{
    std::vector<std::string> rows;
    if (auto* list = page->ItemAs<QListWidget>(listId))
        for (int i = 0; i < list->count(); ++i)
            rows.push_back(list->item(i)->text().toStdString());
    return rows;
}

// Types as a user would, through key events, so the page sees the same edits as in real use. The
// old text is selected and deleted first; otherwise the new text would be added to it.
void ReplaceText(TEMPLATEDIALOG* page, int id, const QString& text)
{
    auto* edit = page->ItemAs<QLineEdit>(id);
    ASSERT_TRUE(edit) << id;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// The sample library beside the test's own program directory.
class WizardRunTest : public WizardAppTest {
protected:
    WizardRunTest()
    {
        // Without the variable the sample library is looked for in bin under the current
        // directory. The base class has already set up the temporary directory, so the copy lands
        // there and the tests never write to the original.
        const char* bin = std::getenv("PELMO_BIN_DIR");
        fs::copy(fs::path(bin ? bin : "bin") / "FormsLib", Library(), fs::copy_options::recursive);
        // A small bitmap for the details page's Browse button; the written forms are later checked
        // for an image that differs in size from the sample's.
        logo = WriteFixture(dir, "logo.bmp", "BMP", Pattern::TrueColor, 48, 32);
        out = dir.Path() + "/out";
        fs::create_directory(out);
    }

    std::string logo;
    std::string out;
};

// Control ids by which the steps find the controls. They are not consecutive: the second preview
// is 1017, not 1014.
enum : int {
    StyleList = 1019, CategoryList = 1020, SelectedList = 1022, AddButton = 1023, RenameButton = 1030,
    NameEdit = 1003, RenameOk = 1032, Preview0 = 1013, Preview1 = 1017, DestEdit = 1024,
};

}  // namespace

TEST_F(WizardRunTest, FromTheDetailsToTheWrittenForms)
{
    // Taken before the first run and compared after the second: the wizard reads the library but
    // must leave every byte of it alone.
    const auto library = TreeBytes(Library());
    const std::string target = out + "/New Forms";

    // First run: into a new subdirectory.
    {
        // Queued now for the file dialog that the Browse click opens further down.
        ui.AnswerFile(logo);
        PAGESCRIPT script;
        script.Then([](TEMPLATEDIALOG* page) {
            PAGESCRIPT::Type(page, detailspageids::Name, "Ann Smith");
            PAGESCRIPT::Type(page, detailspageids::Address, "1 High Street");
            // Ctrl+Return breaks the line inside the address, which is why the written forms are
            // expected to hold "1 High Street\nLeeds" as one text.
            QTest::keyClick(page->Item(detailspageids::Address), Qt::Key_Return, Qt::ControlModifier);
            QTest::keyClicks(page->Item(detailspageids::Address), "Leeds");
            PAGESCRIPT::Type(page, detailspageids::Tel, "0113 496 0000");
            PAGESCRIPT::Type(page, detailspageids::Fax, "0113 496 0001");
            PAGESCRIPT::Type(page, detailspageids::EMail, "ann@example.org");
            PAGESCRIPT::Click(page, detailspageids::Browse);
            PAGESCRIPT::Click(page, pageids::Next);
        });
        script.Then([](TEMPLATEDIALOG* page) {
            EXPECT_EQ(page->window()->windowTitle().toStdString(), "Step 2 - Select your required forms");
            // The names shown need not be the directory names: the forms listed under Accounting
            // lie in the directory Accounts.
            EXPECT_EQ(Rows(page, CategoryList), (std::vector<std::string>{"Accounting", "COMPETITION", "Office", "Sales"}));
            // Invoice from Accounting, Letterhead from Office.
            QTest::mouseClick(page->Item(Preview0), Qt::LeftButton);
            PAGESCRIPT::Click(page, AddButton);
            // Rows count from 0, so 2 is Office. The previews then show that category's forms, and
            // the second one is Letterhead.
            ClickRow(page, CategoryList, 2);
            QTest::mouseClick(page->Item(Preview1), Qt::LeftButton);
            PAGESCRIPT::Click(page, AddButton);
            EXPECT_EQ(Rows(page, SelectedList), (std::vector<std::string>{"Invoice", "Letterhead"}));
            // Invoice is written as "My Invoice".
            ClickRow(page, SelectedList, 0);
            PAGESCRIPT::Click(page, RenameButton);
            ReplaceText(page, NameEdit, "My Invoice");
            PAGESCRIPT::Click(page, RenameOk);
            EXPECT_EQ(Rows(page, SelectedList), (std::vector<std::string>{"My Invoice", "Letterhead"}));
            // A step belongs to one showing of a page, not to the page itself. Going back
            // therefore needs a further step for the details page and another for the forms page.
            PAGESCRIPT::Click(page, pageids::Back);
        });
        // Back keeps what was typed and chosen.
        script.Then([](TEMPLATEDIALOG* page) {
            EXPECT_EQ(page->ItemAs<QLineEdit>(detailspageids::Name)->text(), "Ann Smith");
            PAGESCRIPT::Click(page, pageids::Next);
        });
        script.Then([](TEMPLATEDIALOG* page) {
            EXPECT_EQ(Rows(page, SelectedList), (std::vector<std::string>{"My Invoice", "Letterhead"}));
            PAGESCRIPT::Click(page, pageids::Next);
        });
        script.Then([this, target](TEMPLATEDIALOG* page) {
            // The destination starts out as the library itself, so it has to be replaced before
            // Finish or the forms would be written there.
            EXPECT_EQ(page->ItemAs<QLineEdit>(DestEdit)->text().toStdString(), Library());
            ReplaceText(page, DestEdit, QString::fromStdString(target));
            PAGESCRIPT::Click(page, pageids::Finish);
        });
        WIZARDAPP wizard;
        EXPECT_FALSE(wizard.InitInstance());
        wizard.ExitInstance();
        // Every queued step has run, so the checks inside the steps were really made.
        EXPECT_TRUE(script.Done());
        EXPECT_FALSE(script.unscripted);
        // The question, then the closing message.
        ASSERT_EQ(ui.Ids().size(), 2u);
        EXPECT_EQ(ui.shown[0].text, "The Pelmo Utiliy will create 2 forms in the directory " + target);
        EXPECT_EQ(ui.shown[1].stringId, 131u);
    }
    for (const char* name : {"My Invoice.qvm", "Letterhead.qvm"}) {
        SCOPED_TRACE(name);
        // Reads each form back from disk, so the checks cover what was saved and not what the
        // wizard held in memory.
        FDOCUMENT doc;
        ASSERT_TRUE(doc.LoadFormStorage(target + "/" + name));
        const std::vector<std::string> texts = DeepTexts(doc);
        EXPECT_TRUE(Contains(texts, "Ann Smith"));
        EXPECT_TRUE(Contains(texts, "1 High Street\nLeeds"));
        EXPECT_TRUE(Contains(texts, "0113 496 0000"));
        EXPECT_TRUE(Contains(texts, "0113 496 0001"));
        EXPECT_TRUE(Contains(texts, "ann@example.org"));
        // Searching backwards from position 0 can match only at the start: a text beginning with @
        // fails, while the e-mail address with its @ in the middle passes.
        for (const std::string& text : texts)
            EXPECT_NE(text.rfind('@', 0), 0u) << "a tag is left: " << text;
        // A size above zero shows that the form has an image, and a size different from the source
        // form's shows that the chosen logo took its place.
        const uint32_t logoSize = LogoImageSize(doc);
        FDOCUMENT source;
        ASSERT_TRUE(source.LoadFormStorage(Library() + (name[0] == 'M' ? "/Accounts/Invoice.cla" : "/Office/Letterhead.cla")));
        EXPECT_GT(logoSize, 0u);
        EXPECT_NE(logoSize, LogoImageSize(source));
    }

    // Second run: the same two targets exist; No keeps the first, Yes replaces the second.
    ui.shown.clear();
    {
        // Answers are used in the order they are queued: OK to the question about creating the
        // forms, No for My Invoice, Yes for Letterhead.
        ui.Answer(ui::IDOK);
        ui.Answer(ui::IDNO);
        ui.Answer(ui::IDYES);
        PAGESCRIPT script;
        script.Then([](TEMPLATEDIALOG* page) {
            PAGESCRIPT::Type(page, detailspageids::Name, "Bob Jones");
            PAGESCRIPT::Click(page, pageids::Next);
        });
        script.Then([](TEMPLATEDIALOG* page) {
            QTest::mouseClick(page->Item(Preview0), Qt::LeftButton);
            PAGESCRIPT::Click(page, AddButton);
            ClickRow(page, SelectedList, 0);
            PAGESCRIPT::Click(page, RenameButton);
            ReplaceText(page, NameEdit, "My Invoice");
            // Leaves the name box with Tab instead of the OK button; the new name must be taken
            // all the same.
            QTest::keyClick(page->Item(NameEdit), Qt::Key_Tab);
            ClickRow(page, CategoryList, 2);
            QTest::mouseClick(page->Item(Preview1), Qt::LeftButton);
            PAGESCRIPT::Click(page, AddButton);
            EXPECT_EQ(Rows(page, SelectedList), (std::vector<std::string>{"My Invoice", "Letterhead"}));
            PAGESCRIPT::Click(page, pageids::Next);
        });
        script.Then([target](TEMPLATEDIALOG* page) {
            ReplaceText(page, DestEdit, QString::fromStdString(target));
            PAGESCRIPT::Click(page, pageids::Finish);
        });
        WIZARDAPP wizard;
        wizard.InitInstance();
        wizard.ExitInstance();
        EXPECT_TRUE(script.Done());
        const std::vector<unsigned> ids = ui.Ids();
        // The opening question, one overwrite question for each of the two forms, and the closing
        // message.
        ASSERT_EQ(ids.size(), 4u);
        EXPECT_EQ(ids[1], 135u);
        EXPECT_EQ(ui.shown[1].text, target + "/My Invoice.qvm\nThis file exists.  Do you wish to overwrite it?");
        EXPECT_EQ(ids[2], 135u);
        EXPECT_EQ(ui.shown[2].text, target + "/Letterhead.qvm\nThis file exists.  Do you wish to overwrite it?");
    }
    {
        FDOCUMENT kept, replaced;
        ASSERT_TRUE(kept.LoadFormStorage(target + "/My Invoice.qvm"));
        // The first run's name is still there, so answering No left the file as it was.
        EXPECT_TRUE(Contains(DeepTexts(kept), "Ann Smith"));
        ASSERT_TRUE(replaced.LoadFormStorage(target + "/Letterhead.qvm"));
        EXPECT_TRUE(Contains(DeepTexts(replaced), "Bob Jones"));
        // The old name is gone: the file was replaced, not added to.
        EXPECT_FALSE(Contains(DeepTexts(replaced), "Ann Smith"));
    }
    EXPECT_EQ(TreeBytes(Library()), library);
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(target))
        written.push_back(entry.path().filename().string());
    // A directory is listed in no set order, so the names are sorted before the comparison.
    std::sort(written.begin(), written.end());
    // Exactly two files: neither run may leave a temporary or renamed copy beside them.
    EXPECT_EQ(written, (std::vector<std::string>{"Letterhead.qvm", "My Invoice.qvm"}));
}

TEST_F(WizardRunTest, CancelOnTheFormsPageWritesNothing)
{
    const auto library = TreeBytes(Library());
    PAGESCRIPT script;
    // Next with nothing typed: the details may stay empty.
    script.Then([](TEMPLATEDIALOG* page) { PAGESCRIPT::Click(page, pageids::Next); });
    script.Then([](TEMPLATEDIALOG* page) {
        QTest::mouseClick(page->Item(Preview0), Qt::LeftButton);
        PAGESCRIPT::Click(page, AddButton);
        PAGESCRIPT::Click(page, pageids::Cancel);
    });
    WIZARDAPP wizard;
    wizard.InitInstance();
    wizard.ExitInstance();
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(script.unscripted);
    // Cancelling asks nothing, even with a form already selected.
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(TreeBytes(Library()), library);
    EXPECT_TRUE(fs::is_empty(out));
}
