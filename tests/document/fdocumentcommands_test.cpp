/*
 * Exercises the commands a user gives a form document: save, save as, open, close and the question
 * before closing, along with the title's modified star, embedding sizes and the command table.
 * PromptHost answers the file prompt from a queue and RecordingUi answers message boxes, so a
 * dialog becomes data that a test can check. A save runs from the prompt through
 * SaveWithDefaultName and OnSaveDocument to the file, and on success updates path, title, flag and
 * recent list. After a cancel or a failure these have to stay as they were.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "document/core/enginestrings.h"
#include "document/core/hostapp.h"
#include "document/documentwindows.h"
#include "document/fdocument.h"
#include "document/flayout.h"
#include "pictureform.h"
#include "platform/storage/compoundstorage.h"
#include "platform/strings/stringtable.h"
#include "support/formcontents.h"
#include "support/recordbytes.h"
#include "support/recordingui.h"
#include "support/tempdir.h"
#include "support/testobject.h"

namespace fs = std::filesystem;
using namespace stg;

namespace {

constexpr uint32_t kRead = STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE | STGM_READ;

// A host whose file prompt answers from a queue (cancelled when it runs out) and records
// what it was asked.
class PromptHost : public HOSTAPP {
public:
    struct Prompt {
        std::string name;
        uint32_t titleId;
        uint32_t flags;
        bool open;
        std::optional<std::string> directory;
    };

    // Registers itself as the host for as long as it lives. The tests declare it ahead of the
    // document, so it is still registered while the document is destroyed.
    PromptHost() { SetHostApp(this); }
    ~PromptHost() override { SetHostApp(nullptr); }

    bool PromptFileName(std::string& fileName, uint32_t titleId, uint32_t flags, bool open,
                        const std::string* directory) override
    {
        // The proposed name is recorded before the answer overwrites fileName. An empty queue and
        // a queued nullopt both count as a cancel, but only the nullopt is taken off the queue.
        prompts.push_back({fileName, titleId, flags, open,
                           directory ? std::optional<std::string>(*directory) : std::nullopt});
        if (answers.empty() || !answers.front()) {
            if (!answers.empty())
                answers.pop_front();
            return false;
        }
        fileName = *answers.front();
        answers.pop_front();
        return true;
    }
    // Hands out a pointer to the member itself, so a save can move the host's directory by writing
    // through it, and the tests read the change back.
    std::string* GetDefaultDirectory() override { return hasDirectory ? &directory : nullptr; }
    void AddToRecentFileList(const std::string& path) override { recent.push_back(path); }

    std::deque<std::optional<std::string>> answers;
    std::vector<Prompt> prompts;
    std::vector<std::string> recent;
    std::string directory = "/forms";
    bool hasDirectory = true;
};

// Records the layout the document sets on its first view.
class LayoutWindows : public DOCUMENTWINDOWS {
public:
    void SetFirstViewLayout(int16_t layout) override { layouts.push_back(layout); }
    void* GetActiveFrame() override { return frame; }
    std::vector<int16_t> layouts;
    void* frame = nullptr;
};

std::string ImageStreamOf(const std::string& path, const std::string& name)
{
    std::unique_ptr<Storage> root = Storage::Open(path, kRead);
    if (!root)
        return "<no file>";
    std::unique_ptr<Storage> images = root->OpenStorage("Images", STGM_SHARE_EXCLUSIVE | STGM_READ);
    return images ? StreamBytes(*images, name) : "<no images>";
}

std::string ContentsOf(const std::string& path)
{
    std::unique_ptr<Storage> root = Storage::Open(path, kRead);
    return root ? StreamBytes(*root, "Contents") : "<no file>";
}

// A document whose next save fails when its object's name is made too long for its record.
struct FailingDocument {
    FDOCUMENT doc;
    // Belongs to the document's list once the constructor has run, and is not deleted here. Its
    // record can be written until BreakRecords, so a test chooses the moment from which saves
    // fail.
    TESTOBJ* object = new TESTOBJ();
    FailingDocument()
    {
        doc.SetObjectFactory(&TestFactory());
        object->Place(1, RECT{0, 0, 10, 10});
        doc.GetMainObjects().AddTail(object);
    }
    void BreakRecords() { object->SetStoredName(std::string(600, 'n')); }
};

}  // namespace

// One leading star is taken off, the rest is cut to 250 characters, and a star goes in front if
// the modified flag is set, so the longest title has 251. A title with two stars keeps the second.
// The flag is set first because SetTitle forms the title from it.
TEST(FormDocumentCommands, TitleCarriesTheStarExactlyWhileModified)
{
    const std::string longBody(300, 'x');
    struct Case {
        std::string title;
        bool modified;
        std::string shown;
    } cases[] = {
        {"*Invoice", false, "Invoice"},
        {"Invoice", true, "*Invoice"},
        {"Invoice", false, "Invoice"},
        {"*Invoice", true, "*Invoice"},
        {"", true, "*"},
        {"*", false, ""},
        {"**Twice", false, "*Twice"},
        {longBody, false, std::string(250, 'x')},
        {"*" + longBody, true, "*" + std::string(250, 'x')},
    };
    for (const Case& c : cases) {
        FDOCUMENT doc;
        doc.SetModifiedFlag(c.modified);
        doc.SetTitle(c.title);
        EXPECT_EQ(doc.GetTitle(), c.shown) << c.title << " modified " << c.modified;
    }
}

// SetModified changes flag and title together, and the other two calls part them:
// RemoveModifiedMark takes the star off while the flag stays set, and SetModifiedFlag sets the
// flag without adding a star.
TEST(FormDocumentCommands, SetModifiedFollowsWithTheTitleAndTheMarkComesOffDirectly)
{
    FDOCUMENT doc;
    doc.SetTitle("Invoice");
    doc.SetModified(true);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetTitle(), "*Invoice");
    doc.RemoveModifiedMark();
    EXPECT_EQ(doc.GetTitle(), "Invoice");
    EXPECT_TRUE(doc.IsModified());
    doc.SetModified(true);
    doc.SetModified(false);
    EXPECT_EQ(doc.GetTitle(), "Invoice");
    EXPECT_FALSE(doc.IsModified());
    // The formula binding sets the flag only.
    doc.SetModifiedFlag(true);
    EXPECT_EQ(doc.GetTitle(), "Invoice");
}

// The proposal is the title up to the first space, #, %, semicolon, slash or backslash, at most 8
// characters long, plus .qvm. Quarterly#2 stops at the #, and its 9 letters are then cut to
// Quarterl. A title that begins with a space leaves just the extension.
TEST(FormDocumentCommands, AFormNeverSavedProposesANameFromItsTitle)
{
    struct Case {
        const char* title;
        const char* proposed;
    } cases[] = {
        {"My Form 1", "My.qvm"},     {"Quarterly#2", "Quarterl.qvm"}, {"Form", "Form.qvm"},
        {"Tax%Rate", "Tax.qvm"},     {"a;b", "a.qvm"},                {"in/out", "in.qvm"},
        {"back\\slash", "back.qvm"}, {"12345678 9", "12345678.qvm"},  {" lead", ".qvm"},
    };
    for (const Case& c : cases) {
        RecordingUi ui;
        PromptHost host;
        FDOCUMENT doc;
        doc.SetTitle(c.title);
        EXPECT_FALSE(doc.SaveWithDefaultName(nullptr, true, ids::SaveAsTitle, &host.directory));
        ASSERT_EQ(host.prompts.size(), 1u) << c.title;
        EXPECT_EQ(host.prompts[0].name, c.proposed) << c.title;
        EXPECT_EQ(host.prompts[0].titleId, 61441u);
        EXPECT_EQ(host.prompts[0].flags, 0x804u);
        EXPECT_FALSE(host.prompts[0].open);
        EXPECT_EQ(host.prompts[0].directory, "/forms");
        // A cancelled prompt says nothing.
        EXPECT_TRUE(ui.shown.empty());
    }
    EXPECT_EQ(EngineStrings().Load(ids::SaveAsTitle), "Save As");
}

TEST(FormDocumentCommands, SaveOfANewFormPromptsSavesAndTakesTheName)
{
    TempDir dir;
    RecordingUi ui;
    PromptHost host;
    FDOCUMENT doc;
    doc.SetTitle("My Form 1");
    doc.SetModified(true);
    host.answers.push_back(dir.File("chosen.qvm"));
    doc.OnFileSave();
    ASSERT_EQ(host.prompts.size(), 1u);
    // The form is modified, so its title carries a star by now, and that star must not get into
    // the proposed name.
    EXPECT_EQ(host.prompts[0].name, "My.qvm");
    EXPECT_EQ(host.prompts[0].directory, "/forms");
    EXPECT_EQ(doc.GetPathName(), dir.File("chosen.qvm"));
    EXPECT_EQ(doc.GetFormPath(), dir.File("chosen.qvm"));
    EXPECT_EQ(doc.GetTitle(), "chosen.qvm");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(host.recent, std::vector<std::string>{dir.File("chosen.qvm")});
    EXPECT_TRUE(ui.shown.empty());

    // The next save writes the same file without asking.
    doc.SetModified(true);
    doc.OnFileSave();
    EXPECT_EQ(host.prompts.size(), 1u);
    EXPECT_EQ(doc.GetTitle(), "chosen.qvm");
    EXPECT_FALSE(doc.IsModified());
}

TEST(FormDocumentCommands, ACancelledPromptKeepsTheDocumentModifiedWithItsStar)
{
    for (bool saveAs : {false, true}) {
        RecordingUi ui;
        PromptHost host;
        host.answers.push_back(std::nullopt);
        FDOCUMENT doc;
        doc.SetTitle("Invoice");
        doc.SetModified(true);
        saveAs ? doc.OnFileSaveAs() : doc.OnFileSave();
        EXPECT_EQ(host.prompts.size(), 1u);
        EXPECT_TRUE(doc.IsModified()) << saveAs;
        EXPECT_EQ(doc.GetTitle(), "*Invoice") << saveAs;
        EXPECT_TRUE(doc.GetPathName().empty());
        EXPECT_EQ(host.directory, "/forms");
        EXPECT_TRUE(ui.shown.empty());
    }
}

TEST(FormDocumentCommands, AReadOnlyFormsSaveGoesTheSaveAsWayWithItsImages)
{
    TempDir dir;
    RecordingUi ui;
    PromptHost host;
    const std::string source = dir.File("locked.qvm"), target = dir.File("copy.qvm");
    WritePictureForm(source, 17);
    const std::string imageBytes = ImageStreamOf(source, "17");
    ASSERT_GT(imageBytes.size(), 40u);
    // The form becomes read-only once it is written. It cannot be saved in place then, so the
    // plain save command has to ask for a name.
    ASSERT_EQ(chmod(source.c_str(), 0444), 0);
    const std::string sourceBytes = FileBytes(source);

    FDOCUMENT doc;
    ASSERT_TRUE(doc.OnOpenDocument(source));
    doc.SetPathName(source);
    doc.SetModified(true);
    host.answers.push_back(target);
    doc.OnFileSave();

    // Asked for a name, with the form's own as the proposal.
    ASSERT_EQ(host.prompts.size(), 1u);
    EXPECT_EQ(host.prompts[0].name, source);
    EXPECT_EQ(doc.GetPathName(), target);
    EXPECT_EQ(doc.GetTitle(), "copy.qvm");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(ui.shown.empty());
    // The document holds the copy exclusively, so it has to be closed before ImageStreamOf can
    // open that file.
    doc.OnCloseDocument();

    EXPECT_EQ(ImageStreamOf(target, "17"), imageBytes);
    EXPECT_EQ(FileBytes(source), sourceBytes);
}

// The path chosen at the prompt must not stick after a failure: path name, form path and recent
// list all stay empty, with either command.
TEST(FormDocumentCommands, AFailedSaveOverAnExistingFileLeavesItAndTheStar)
{
    for (bool saveAs : {false, true}) {
        TempDir dir;
        RecordingUi ui;
        PromptHost host;
        const std::string existing = dir.File("existing.qvm");
        WritePictureForm(existing, 5);
        const std::string before = FileBytes(existing);

        FailingDocument failing;
        FDOCUMENT& doc = failing.doc;
        doc.SetTitle("Invoice");
        doc.SetModified(true);
        failing.BreakRecords();
        host.answers.push_back(existing);
        saveAs ? doc.OnFileSaveAs() : doc.OnFileSave();

        EXPECT_EQ(ui.Ids(), std::vector<unsigned>{ids::ValueTooLong}) << saveAs;
        ASSERT_TRUE(fs::exists(existing)) << saveAs;
        EXPECT_TRUE(FileBytes(existing) == before) << saveAs;
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(doc.GetTitle(), "*Invoice") << saveAs;
        EXPECT_TRUE(doc.GetPathName().empty());
        EXPECT_TRUE(doc.GetFormPath().empty());
        EXPECT_TRUE(host.recent.empty());
        // Nor does the close, which commits the document's storage, write over it.
        doc.OnCloseDocument();
        EXPECT_TRUE(FileBytes(existing) == before) << saveAs;
    }
}

namespace {

// A save that fails after the file of its name is there, as one failing at its last step.
class LateFailingDocument : public FDOCUMENT {
public:
    // Leaves half a file at the path and then reports failure, without calling the base class.
    // What becomes of that file is thus up to SaveWithDefaultName.
    bool OnSaveDocument(const std::string& path) override
    {
        WriteFileBytes(path, std::string("half"));
        return false;
    }
};

}  // namespace

TEST(FormDocumentCommands, AFailedSaveDeletesOnlyAFileItCreated)
{
    for (bool existed : {false, true}) {
        TempDir dir;
        RecordingUi ui;
        PromptHost host;
        const std::string path = dir.File("target.qvm");
        if (existed)
            WriteFileBytes(path, std::string("kept"));
        LateFailingDocument doc;
        host.answers.push_back(path);
        EXPECT_FALSE(doc.SaveWithDefaultName(nullptr, true, ids::SaveAsTitle, nullptr));
        // Only existence is checked, since the failing save has already overwritten the old
        // content. A file that was there before the save must not be deleted.
        EXPECT_EQ(fs::exists(path), existed);
    }
}

// An empty path given to SaveFormStorage means the document's own file, so an empty name has to be
// stopped before it gets there, or it would save over the form. Both ways in are tried: the answer
// at the prompt and a name passed in directly.
TEST(FormDocumentCommands, AnEmptyNameSavesNothing)
{
    TempDir dir;
    RecordingUi ui;
    PromptHost host;
    const std::string path = dir.File("own.qvm");
    WritePictureForm(path, 2);
    const std::string before = ContentsOf(path);
    FDOCUMENT doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    doc.SetPathName(path);
    doc.SetModified(true);
    host.answers.push_back(std::string());
    doc.OnFileSaveAs();
    const std::string empty;
    EXPECT_FALSE(doc.SaveWithDefaultName(&empty, true, ids::SaveAsTitle, nullptr));
    EXPECT_EQ(doc.GetPathName(), path);
    EXPECT_EQ(doc.GetTitle(), "*own.qvm");
    doc.OnCloseDocument();
    EXPECT_TRUE(ContentsOf(path) == before);
    EXPECT_TRUE(ui.shown.empty());
}

// Without a file the prompt is given the host's directory; with one, the form's full path already
// says where to start. Either way a successful save sets the host's directory to that of the
// chosen file.
TEST(FormDocumentCommands, SaveAsMovesTheHostsDefaultDirectory)
{
    TempDir dir;
    RecordingUi ui;
    PromptHost host;
    FDOCUMENT doc;
    doc.SetTitle("Form");
    host.answers.push_back(dir.File("first.qvm"));
    doc.OnFileSaveAs();
    EXPECT_EQ(host.directory, dir.Path());
    EXPECT_EQ(host.prompts.back().directory, "/forms");

    // A form with a file prompts with its path and no directory, and copies its images.
    host.directory = "/elsewhere";
    host.answers.push_back(dir.File("second.qvm"));
    doc.OnFileSaveAs();
    EXPECT_EQ(host.prompts.back().name, dir.File("first.qvm"));
    EXPECT_EQ(host.prompts.back().directory, std::nullopt);
    EXPECT_EQ(doc.GetPathName(), dir.File("second.qvm"));
    EXPECT_EQ(host.directory, dir.Path());
    EXPECT_TRUE(fs::exists(dir.File("first.qvm")));
    EXPECT_TRUE(ui.shown.empty());
}

// Yes saves to the known path without a prompt. No lets the caller go on, with the star taken off
// but the flag still set. Cancel holds the caller back and changes nothing. The question names the
// form without its star.
TEST(FormDocumentCommands, SaveModifiedAsksAndAnswers)
{
    struct Case {
        int answer;
        bool goesOn;
        const char* title;
        bool modified;
    } cases[] = {
        {ui::IDYES, true, "asked.qvm", false},
        {ui::IDNO, true, "asked.qvm", true},
        {ui::IDCANCEL, false, "*asked.qvm", true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        RecordingUi ui;
        PromptHost host;
        FDOCUMENT doc;
        ASSERT_TRUE(doc.OnSaveDocument(dir.File("asked.qvm")));
        doc.SetPathName(dir.File("asked.qvm"));
        doc.SetModified(true);
        ui.Answer(c.answer);
        EXPECT_EQ(doc.SaveModified(), c.goesOn) << c.answer;
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].text, "Save changes to asked.qvm?");
        // The mask leaves just the button bits, so an icon in the same value does not matter.
        EXPECT_EQ(ui.shown[0].type & ui::MB_TYPEMASK, unsigned(ui::MB_YESNOCANCEL));
        EXPECT_EQ(doc.GetTitle(), c.title) << c.answer;
        EXPECT_EQ(doc.IsModified(), c.modified) << c.answer;
        EXPECT_TRUE(host.prompts.empty());
    }
    // A new form whose save is cancelled at its prompt stays open, modified.
    RecordingUi ui;
    PromptHost host;
    FDOCUMENT doc;
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_TRUE(ui.shown.empty());
    doc.SetTitle("Unsaved");
    doc.SetModified(true);
    ui.Answer(ui::IDYES);
    host.answers.push_back(std::nullopt);
    // Answering yes is not enough: the cancelled prompt means that nothing was saved, so the
    // caller must not go on.
    EXPECT_FALSE(doc.SaveModified());
    EXPECT_EQ(ui.shown.at(0).text, "Save changes to Unsaved?");
    EXPECT_EQ(host.prompts.at(0).name, "Unsaved.qvm");
    EXPECT_EQ(doc.GetTitle(), "*Unsaved");
    EXPECT_TRUE(doc.IsModified());
}

TEST(FormDocumentCommands, ThePlainDocumentReportsItsDefaultMessages)
{
    RecordingUi ui;
    // Both defaults refuse, with one message each. SetPathName takes the title from the last part
    // of the path and does not need the file to exist.
    CDocument doc;
    EXPECT_FALSE(doc.OnOpenDocument("/no/such.qvm"));
    EXPECT_FALSE(doc.OnSaveDocument("/no/such.qvm"));
    EXPECT_EQ(ui.Ids(), (std::vector<unsigned>{ids::OpenFailed, ids::SaveFailed}));
    EXPECT_EQ(ui.shown[0].text, "Failed to open document.");
    EXPECT_EQ(ui.shown[1].text, "Failed to save document.");
    doc.SetPathName("/forms/Invoice.qvm", false);
    EXPECT_EQ(doc.GetTitle(), "Invoice.qvm");
    EXPECT_EQ(doc.GetPathName(), "/forms/Invoice.qvm");
}

TEST(FormDocumentCommands, OpenSetsTheFirstViewsLayoutAndTheFormPath)
{
    TempDir dir;
    RecordingUi ui;
    const std::string path = dir.File("open.qvm");
    WritePictureForm(path, 3);
    LayoutWindows windows;
    FDOCUMENT doc;
    doc.SetWindows(&windows);
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_EQ(windows.layouts, std::vector<int16_t>{1});
    EXPECT_EQ(doc.GetFormPath(), path);
    EXPECT_FALSE(doc.IsModified());

    // A failed open says so and leaves the views alone.
    EXPECT_FALSE(doc.OnOpenDocument(dir.File("missing.qvm")));
    EXPECT_EQ(ui.Ids(), std::vector<unsigned>{ids::OpenFailed});
    // Still the one entry from the successful open. The failed open has also cost the document its
    // former file, as the next check shows.
    EXPECT_EQ(windows.layouts.size(), 1u);
    EXPECT_FALSE(doc.GetRootStorage());

    // The frames are the main window's active one.
    int frame = 0;
    // The address of a local will do as a frame, because the test compares nothing but the
    // pointer.
    windows.frame = &frame;
    EXPECT_EQ(doc.GetHostFrame(), &frame);
    EXPECT_EQ(doc.GetBarsFrame(), &frame);
}

TEST(FormDocumentCommands, CloseLetsGoOfTheFile)
{
    TempDir dir;
    RecordingUi ui;
    const std::string path = dir.File("close.qvm");
    WritePictureForm(path, 3);
    FDOCUMENT doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    // The open asks for exclusive sharing, so it fails while the document holds the file and works
    // once the document is closed.
    EXPECT_FALSE(Storage::Open(path, kRead));
    doc.OnCloseDocument();
    EXPECT_FALSE(doc.GetRootStorage());
    EXPECT_TRUE(Storage::Open(path, kRead));
    EXPECT_EQ(doc.GetImageList().Entries().size(), 0u);
    EXPECT_TRUE(ui.shown.empty());
}

// At 96 pixels per inch a pixel is 15 twips, so 11906 twips are 794 pixels. A width of 400 gives
// zoom 50, and 200 pixels of height become 200 * 15 * 100 / 50 = 6000. When a corner stays put the
// page scales with the rectangle: 400 to 800 doubles 11906 to 23812, and 200 to 300 turns 6000
// into 9000. The steps share one document and depend on their order, since a step starts from the
// rectangle and page left by the one before.
TEST(FormDocumentCommands, ItemRectanglesScaleThePageOrZoomIt)
{
    // The new form's page is A4 (11906 x 16838 twips); the screen has 96 pixels per inch.
    struct Step {
        RECT position;
        int32_t width, height;
    } steps[] = {
        // None known: width kept, zoom 100 * 400 / 794 = 50, height 200 px at 50% in twips.
        {{0, 0, 400, 200}, 11906, 6000},
        // A corner dragged (left and top kept): both scale.
        {{0, 0, 800, 300}, 23812, 9000},
        // Right and bottom kept: both scale again.
        {{400, 150, 800, 300}, 11906, 4500},
        // Moved: no edge shared, the zoom gives the height again.
        {{10, 10, 410, 160}, 11906, 4500},
        // A rectangle of no size keeps the page.
        {{10, 10, 10, 10}, 11906, 4500},
    };
    FDOCUMENT doc;
    for (const Step& s : steps) {
        doc.OnSetItemRects(s.position, s.position);
        SIZE page;
        doc.GetPageSize(&page);
        EXPECT_EQ(page.cx, s.width) << s.position.right;
        EXPECT_EQ(page.cy, s.height) << s.position.right;
    }
    // Deactivation forgets the rectangle: the next one zooms, though it shares its edges.
    doc.OnDeactivate();
    // A rectangle without width gives no zoom to work with, so the page stays at 11906 by 4500.
    doc.OnSetItemRects(RECT{10, 10, 10, 310}, RECT{});
    SIZE page;
    doc.GetPageSize(&page);
    EXPECT_EQ(page.cx, 11906);
    EXPECT_EQ(page.cy, 4500);
    // No edge matches the rectangle before, so the zoom decides: 794 pixels are the whole page
    // width at zoom 100, and 100 pixels of height are 100 * 15 = 1500 twips.
    doc.OnSetItemRects(RECT{0, 0, 794, 100}, RECT{});
    doc.GetPageSize(&page);
    EXPECT_EQ(page.cx, 11906);
    EXPECT_EQ(page.cy, 1500);
}

TEST(FormDocumentCommands, ANewEmbeddingStartsWithASixByTwoInchPage)
{
    FDOCUMENT doc;
    doc.SetPageSize(100, 100);
    // Six inches are 6 * 1440 = 8640 twips and two are 2880. The size set before shows that an
    // existing one is replaced, and the first layout's print area covers the whole page without
    // margins.
    doc.OnNewEmbedding();
    SIZE page;
    doc.GetPageSize(&page);
    EXPECT_EQ(page.cx, 8640);
    EXPECT_EQ(page.cy, 2880);
    FLAYOUT* layout = doc.GetLayouts().GetFirstLayout();
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->m_printLeft, 0);
    EXPECT_EQ(layout->m_printTop, 0);
    EXPECT_EQ(layout->m_printRight, 8640);
    EXPECT_EQ(layout->m_printBottom, 2880);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(doc.IsEmbedded());
}

TEST(FormDocumentCommands, DeleteContentsEmptiesThePageSize)
{
    FDOCUMENT doc;
    doc.SetPageSize(500, 700);
    doc.DeleteContents();
    EXPECT_EQ(doc.GetPageWidth(), 0);
    EXPECT_EQ(doc.GetPageHeight(), 0);
}

// An update has two results: whether the command was answered, and whether it was enabled.
// ImportPicture gets neither from the document. New, open and exit are shown as enabled and yet
// not carried out here: OnCmdMsg returns false for them, so that the caller can pass them on.
TEST(FormDocumentCommands, TheCommandTableEnablesWhatTheDocumentCanDo)
{
    struct Case {
        uint32_t id;
        bool answered;
        bool enabled;
    } cases[] = {
        {cmd::FileSave, true, true},       {cmd::FileSaveAs, true, true},      {cmd::FileNew, true, true},
        {cmd::FileOpen, true, true},       {cmd::FileClose, true, true},       {cmd::AppExit, true, true},
        {cmd::FileUpdate, true, false},
        {cmd::EditPaste, true, false},     {cmd::EditPasteLink, true, false},  {cmd::OleEditLinks, true, false},
        {cmd::OleEditConvert, true, false}, {cmd::OleVerbFirst, true, false},  {cmd::ImportPicture, false, false},
    };
    FDOCUMENT doc;
    for (const Case& c : cases) {
        CCmdUI state(c.id);
        EXPECT_EQ(UpdateCommand(doc, state), c.answered) << c.id;
        EXPECT_EQ(state.m_enabled, c.enabled) << c.id;
    }
    // The application's commands go past the document.
    for (uint32_t id : {cmd::FileNew, cmd::FileOpen, cmd::AppExit})
        EXPECT_FALSE(doc.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)) << id;
}

TEST(FormDocumentCommands, TheSaveCommandsRunThroughTheTable)
{
    TempDir dir;
    RecordingUi ui;
    PromptHost host;
    FDOCUMENT doc;
    doc.SetTitle("Routed");
    host.answers.push_back(dir.File("routed.qvm"));
    EXPECT_TRUE(doc.OnCmdMsg(cmd::FileSave, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(doc.GetPathName(), dir.File("routed.qvm"));
    host.answers.push_back(std::nullopt);
    // The result means that the command was handled, not that a save took place: this prompt is
    // cancelled.
    EXPECT_TRUE(doc.OnCmdMsg(cmd::FileSaveAs, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(host.prompts.size(), 2u);
    // Close asks nothing of an unmodified form and lets go of its file.
    EXPECT_TRUE(doc.OnCmdMsg(cmd::FileClose, CN_COMMAND, nullptr, nullptr));
    EXPECT_FALSE(doc.GetRootStorage());
    EXPECT_TRUE(ui.shown.empty());
}
