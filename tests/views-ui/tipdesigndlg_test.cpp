/*
 * Drives the tip designer dialog and the modal link dialog through real Qt widgets, then checks
 * what reaches the tip, its window and the storage. The designer fixture connects one storage, one
 * tip and one window. Tests click Edit to enter design mode and leave it with button 1, button 2
 * or by closing the dialog, which decides whether the changes are stored. Edit is enabled only
 * while an editor factory exists, so tests that edit create a RecordingEditorFactory first. Work
 * inside a modal link dialog is queued as a script before the dialog opens, because the call that
 * opens it returns only once it has closed.
 */
#include "views/ui/tipdesigndlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/storage/compoundstorage.h"
#include "support/pagescript.h"
#include "support/recordingeditor.h"
#include "support/recordingui.h"
#include "support/tempdir.h"
#include "support/tipfixtures.h"
#include "text/fonttable.h"
#include "views/tippane.h"
#include "views/tutortip.h"
#include "views/ui/tiplinkdlg.h"
#include "views/ui/tipwindow.h"

namespace {

using D = FTIPDESIGNDLG;

// The form in which the fixture stores its tips, so tests can compare a stored tip with it to show
// that nothing was written.
TIPCONTENT OnePageTip(const std::string& text)
{
    return MakeTip({{text, 0}});
}

// Reads the tip from the storage instead of asking the TUTORTIP, so a test can tell a written
// change from one that exists only in memory. A failed open or read is recorded as a test failure,
// but the function still returns a tip and the caller goes on.
TIPCONTENT StoredTip(stg::Storage& storage, uint32_t id, uint8_t kind)
{
    TIPCONTENT tip;
    auto stream = storage.OpenStream(TUTORTIP::MakeTipStreamName(id, kind), stg::STGM_READ | stg::STGM_SHARE_EXCLUSIVE);
    EXPECT_TRUE(stream);
    if (stream) {
        EXPECT_TRUE(TUTORTIP::ReadTip(*stream, tip));
    }
    return tip;
}

// A control that does not exist counts as disabled. An expected false therefore does not prove
// that the control is there; the test of the control names checks that separately.
bool Enabled(TEMPLATEDIALOG* dialog, int id)
{
    return dialog->Item(id) && dialog->Item(id)->isEnabled();
}

// Asks through QAbstractButton so that it works for whichever button class the template uses. An
// id that is missing or is not a button counts as unchecked.
bool ButtonChecked(TEMPLATEDIALOG* dialog, int id)
{
    auto* button = dialog->ItemAs<QAbstractButton>(id);
    return button && button->isChecked();
}

// Members are destroyed in reverse order, so their declaration order matters: window points to
// tip, pane refers into window, and the storage file lies in dir.
class TipDesignerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        storage = stg::Storage::Create(dir.Path() + "/tips.stg", kWrite);
        ASSERT_TRUE(storage);
        PutTip(*storage, 32811, kTipContextCommand, OnePageTip("Command tip"));
        PutTip(*storage, 17, kTipContextOfTheDay, OnePageTip("Seventeen"));
        // The storage is transacted, so without this commit the two tips would not be in the file
        // for the test that drops this storage and opens the file again.
        ASSERT_EQ(storage->Commit(), stg::StgResult::Ok);
        tip.SetStorage(storage.get());
        window.SetTimer(&timer);
        window.resize(300, 200);
        window.show();
        tip.SetWindow(&window);
        // Of these four numbers only 17 has a stored tip. The test of the box expects just 17 and
        // 40 to be offered.
        tip.SetTipsOfTheDay({0, 1, 17, 40});
    }
    void TearDown() override
    {
        // The designer goes first because it was built on tip and window. The tip then gives up
        // its plain pointers, since window is destroyed before tip.
        designer.reset();
        tip.SetWindow(nullptr);
        tip.SetStorage(nullptr);
    }
    // Modeless, so the call returns while the dialog is open and the test can drive it. A context
    // set on the tip beforehand is already shown when the dialog opens. The reference is valid
    // until designer is reset.
    D& OpenDesigner()
    {
        designer = std::make_unique<D>(nullptr, tip, window);
        designer->CreateModeless();
        return *designer;
    }
    // The box is left with the text typed into it.
    void TypeTipOfTheDay(const QString& text)
    {
        auto* box = designer->ItemAs<QComboBox>(D::TipOfTheDay);
        // The line edit needs the focus first, so that clearFocus below is a real loss of focus
        // and ends the editing as it does when a user moves on to another control.
        box->setFocus();
        box->clearEditText();
        QTest::keyClicks(box->lineEdit(), text);
        box->lineEdit()->clearFocus();
        QApplication::processEvents();
    }

    static constexpr uint32_t kWrite =
        stg::STGM_READWRITE | stg::STGM_SHARE_EXCLUSIVE | stg::STGM_CREATE | stg::STGM_TRANSACTED;
    // Records what would be shown to the user; the read-only test counts the entries in shown.
    RecordingUi ui;
    TempDir dir;
    std::unique_ptr<stg::Storage> storage;
    TUTORTIP tip;
    ManualTipTimer timer;
    TIPWINDOW window{&tip};
    TIPPANE& pane = window.Pane();
    std::unique_ptr<D> designer;
};

TEST_F(TipDesignerTest, ShowsTheContextAndKeepsTheNameOfAnUnknownKind)
{
    RecordingEditorFactory editors;
    D& dialog = OpenDesigner();
    struct Case {
        uint32_t id;
        uint8_t kind;
        uint16_t flag;
        const char* idText;
        const char* kindText;
        bool edit;
    };
    // The order matters, because all cases run on one dialog. Kind 4 puts up "Non context
    // specific", and kinds 7 and 200 must leave that text standing. Edit depends on the kind and
    // not on the id: it is off only for kind 0. The largest id checks that the number is printed
    // unsigned and not as -1.
    const Case cases[] = {
        {32811, 1, 1, "32811", "Command ID", true},
        {0, 0, 0, "0", "Null context", false},
        {5, 2, 0, "5", "Dialog ID", true},
        {7, 3, 1, "7", "Frame control", true},
        {3, 4, 0, "3", "Non context specific", true},
        {9, 7, 1, "9", "Non context specific", true},  // no name for kind 7: the last one stays
        {4294967295u, 200, 0, "4294967295", "Non context specific", true},
    };
    for (const Case& c : cases) {
        dialog.ShowHelpContext(c.id, c.kind, c.flag);
        EXPECT_EQ(dialog.GetItemText(D::ContextId), c.idText);
        EXPECT_EQ(dialog.GetItemText(D::ContextKind), c.kindText) << c.idText;
        EXPECT_EQ(Enabled(&dialog, D::Edit), c.edit) << c.idText;
        EXPECT_EQ(dialog.IsChecked(D::HelpFlag), c.flag != 0) << c.idText;
    }
}

TEST_F(TipDesignerTest, ControlsAreNamedByTheirIdsAndTheMenusStayOff)
{
    RecordingEditorFactory editors;
    D& dialog = OpenDesigner();
    for (const int id : std::initializer_list<int>{D::ContextId, D::ContextKind, D::HelpFlag, D::Edit, D::TipOfTheDay, D::Bold, D::Italic,
                         D::NoUnderline, D::WordUnderline, D::LinkUnderline, D::DoubleUnderline, D::Color,
                         D::Picture, D::DefaultFormat, D::Face, D::Size, 1, 2}) {
        // Stops at a missing control, because the next line uses the pointer and the checks of
        // Color and Picture below would pass for a control that is absent.
        ASSERT_NE(dialog.Item(id), nullptr) << id;
        EXPECT_EQ(dialog.Item(id)->objectName(), TEMPLATEDIALOG::ControlName(id));
    }
    EXPECT_FALSE(Enabled(&dialog, D::Color));
    EXPECT_FALSE(Enabled(&dialog, D::Picture));
    dialog.ShowHelpContext(32811, 1, 0);
    dialog.EnableEdit(true);
    dialog.Expand(true);
    // Asked again in the state that turns other controls on: a context is shown, editing is
    // allowed and the dialog is grown.
    EXPECT_FALSE(Enabled(&dialog, D::Color));
    EXPECT_FALSE(Enabled(&dialog, D::Picture));
    // The boxes: the system face table and the sizes 6 to 72.
    auto* faces = dialog.ItemAs<QComboBox>(D::Face);
    // The rows follow the font table, so a row number in this box is also a face index. The test
    // of the default format relies on that.
    ASSERT_EQ(faces->count(), SystemFontTable().GetSize());
    EXPECT_EQ(faces->itemText(0).toStdString(), SystemFontTable().GetEntry(0)->Face());
    auto* sizes = dialog.ItemAs<QComboBox>(D::Size);
    EXPECT_EQ(sizes->itemText(0), QStringLiteral("6"));
    EXPECT_EQ(sizes->itemText(sizes->count() - 1), QStringLiteral("72"));
}

// No editor factory is created here, so Edit has to stay off even with a context shown and editing
// allowed. The tip of the day box does not depend on the editor.
TEST_F(TipDesignerTest, EditNeedsTheEditor)
{
    D& dialog = OpenDesigner();
    dialog.ShowHelpContext(32811, 1, 0);
    dialog.EnableEdit(true);
    EXPECT_FALSE(Enabled(&dialog, D::Edit));
    dialog.Expand(false);
    EXPECT_FALSE(Enabled(&dialog, D::Edit));
    EXPECT_TRUE(Enabled(&dialog, D::TipOfTheDay));
}

TEST_F(TipDesignerTest, ExpandGrowsBySeventyFivePixelsAndBack)
{
    RecordingEditorFactory editors;
    D& dialog = OpenDesigner();
    dialog.ShowHelpContext(32811, 1, 0);
    dialog.EnableEdit(true);
    // Taken before the first growth; the later sizes are measured against it.
    const QSize small = dialog.size();
    EXPECT_FALSE(Enabled(&dialog, 1));
    EXPECT_FALSE(Enabled(&dialog, 2));
    EXPECT_TRUE(Enabled(&dialog, D::Edit));
    EXPECT_FALSE(Enabled(&dialog, D::HelpFlag));

    // Growing swaps two groups of controls. Buttons 1 and 2 and the help flag come on, while Edit
    // and the tip of the day box go off, so no other tip can be chosen during a design. Shrinking
    // swaps them back.
    dialog.Expand(true);
    EXPECT_EQ(dialog.size(), QSize(small.width(), small.height() + 75));
    EXPECT_TRUE(dialog.IsGrown());
    EXPECT_TRUE(Enabled(&dialog, 1));
    EXPECT_TRUE(Enabled(&dialog, 2));
    EXPECT_FALSE(Enabled(&dialog, D::Edit));
    EXPECT_FALSE(Enabled(&dialog, D::TipOfTheDay));
    EXPECT_TRUE(Enabled(&dialog, D::HelpFlag));
    // The format controls lie inside the grown part.
    for (const int id : {D::Bold, D::DoubleUnderline, D::Face, D::Size, D::DefaultFormat})
        EXPECT_LE(dialog.Item(id)->geometry().bottom(), dialog.height()) << id;

    dialog.Expand(true);  // growing twice grows once
    EXPECT_EQ(dialog.height(), small.height() + 75);
    dialog.Expand(false);
    // The second Expand(true) added nothing, so one Expand(false) has to restore the exact
    // starting size.
    EXPECT_EQ(dialog.size(), small);
    EXPECT_FALSE(Enabled(&dialog, 1));
    EXPECT_FALSE(Enabled(&dialog, 2));
    EXPECT_TRUE(Enabled(&dialog, D::Edit));
    EXPECT_TRUE(Enabled(&dialog, D::TipOfTheDay));
    EXPECT_FALSE(Enabled(&dialog, D::HelpFlag));

    // Without editing allowed only OK and Cancel follow.
    dialog.EnableEdit(false);
    dialog.Expand(true);
    EXPECT_TRUE(Enabled(&dialog, 1));
    EXPECT_FALSE(Enabled(&dialog, D::TipOfTheDay));
    EXPECT_TRUE(Enabled(&dialog, D::HelpFlag));
}

TEST_F(TipDesignerTest, TheTipOfTheDayBoxShowsOnlyANumberOtherThanZero)
{
    // The box is there while a context is shown.
    tip.SetContext(32811, kTipContextCommand);
    OpenDesigner();
    ASSERT_TRUE(Enabled(designer.get(), D::TipOfTheDay));
    struct Case {
        const char* text;
        uint32_t context;
    };
    // The texts that must be ignored come first, while the context is still 32811, and "17" comes
    // last because it changes the context. "17x" must be refused as a whole and not read as 17.
    const Case cases[] = {{"0", 32811}, {"abc", 32811}, {"", 32811}, {"17x", 32811}, {"17", 17}};
    for (const Case& c : cases) {
        TypeTipOfTheDay(QString::fromLatin1(c.text));
        EXPECT_EQ(tip.ContextId(), c.context) << c.text;
    }
    EXPECT_EQ(tip.ContextKind(), kTipContextOfTheDay);
    EXPECT_EQ(pane.PageText(), "Seventeen");
    EXPECT_EQ(designer->GetItemText(D::ContextId), "17");
    EXPECT_EQ(designer->GetItemText(D::ContextKind), "Non context specific");
    // The list offers the tips of the day, and choosing one shows it.
    auto* box = designer->ItemAs<QComboBox>(D::TipOfTheDay);
    // Of the numbers 0, 1, 17 and 40 given in SetUp, 0 and 1 are left out, so row 0 is 17 and row
    // 1 is 40.
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(1), QStringLiteral("40"));
    box->setCurrentIndex(0);
    // In Qt, setCurrentIndex does not emit activated, which stands for a choice made by the user,
    // so the test emits it itself.
    Q_EMIT box->activated(0);
    EXPECT_EQ(tip.ContextId(), 17u);
}

TEST_F(TipDesignerTest, NextGrowsATipToTenPagesAndOkWritesItBack)
{
    RecordingEditorFactory editors;
    tip.SetContext(32811, kTipContextCommand);
    D& dialog = OpenDesigner();
    EXPECT_EQ(dialog.GetItemText(D::ContextId), "32811");
    ASSERT_TRUE(Enabled(&dialog, D::Edit));
    PAGESCRIPT::Click(&dialog, D::Edit);
    ASSERT_TRUE(tip.IsDesignMode());
    ASSERT_TRUE(dialog.IsGrown());
    ASSERT_TRUE(pane.HasEditor());
    editors.Window().Type("More");
    // Twelve steps are more than the limit allows. Nine of them lead from page 0 to page 9, the
    // tenth page, and the other three must add nothing. Text is typed only while the pane has an
    // editor.
    for (int i = 0; i < 12; ++i) {
        tip.NextPage();
        if (pane.HasEditor())
            editors.Window().Type("P");
    }
    EXPECT_EQ(tip.PageCount(), TIPCONTENT::kMaxPages);
    EXPECT_EQ(tip.PageIndex(), TIPCONTENT::kMaxPages - 1);
    EXPECT_FALSE(tip.NextEnabled());
    // The link editor edits the tip's links.
    PAGESCRIPT script;
    // Queued before the click on Links, because that click opens a modal dialog and does not
    // return until the script has closed it.
    script.Then([](TEMPLATEDIALOG* links) {
        auto* kind = links->ItemAs<QComboBox>(TIPLINKDLG::Kind);
        kind->setCurrentIndex(kind->findText(QStringLiteral("Tip link")));
        Q_EMIT kind->activated(kind->currentIndex());
        auto* context = links->ItemAs<QComboBox>(TIPLINKDLG::Context);
        context->setCurrentIndex(context->findText(QStringLiteral("Non Context")));
        Q_EMIT context->activated(context->currentIndex());
        links->SetItemText(TIPLINKDLG::Id, "17");
        PAGESCRIPT::Click(links, ui::IDOK);
    });
    PAGESCRIPT::Click(&dialog, D::Links);
    EXPECT_TRUE(script.Done());
    // The members are kind, id and context: 1 is "Tip link", 17 is the number entered, and 4 is
    // "Non Context".
    EXPECT_EQ(tip.Links()[0], (TIPLINK{1, 17, 4}));
    dialog.ItemAs<QCheckBox>(D::HelpFlag)->click();
    PAGESCRIPT::Click(&dialog, 1);

    EXPECT_FALSE(tip.IsDesignMode());
    EXPECT_FALSE(dialog.IsGrown());
    const TIPCONTENT stored = StoredTip(*storage, 32811, kTipContextCommand);
    EXPECT_EQ(stored, tip.Tip());
    EXPECT_EQ(stored.pageCount, 10);
    EXPECT_NE(stored.pages[0].m_text.find("More"), std::string::npos);
    EXPECT_NE(stored.pages[9].m_text.find('P'), std::string::npos);
    EXPECT_EQ(stored.links[0], (TIPLINK{1, 17, 4}));
    EXPECT_EQ(stored.helpFlags, 1);

    // The file holds it too.
    tip.SetStorage(nullptr);
    // The tip lets go of the storage before it is destroyed. The test does not commit after the
    // edit, so reopening the file checks that the OK button did.
    storage.reset();
    auto reopened = stg::Storage::Open(dir.Path() + "/tips.stg", stg::STGM_READ | stg::STGM_SHARE_EXCLUSIVE);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(StoredTip(*reopened, 32811, kTipContextCommand), stored);
}

TEST_F(TipDesignerTest, EditShowsTheTipWindowAndItsDock)
{
    RecordingEditorFactory editors;
    QMainWindow frame;
    auto* dock = new QDockWidget(QStringLiteral("Tips"), &frame);
    frame.addDockWidget(Qt::RightDockWidgetArea, dock);
    // The dock takes ownership of this window in setWidget, and the frame owns the dock, so it is
    // never deleted here.
    auto* docked = new TIPWINDOW(&tip);
    docked->SetTimer(&timer);
    dock->setWidget(docked);
    frame.show();
    tip.SetWindow(docked);
    tip.SetContext(32811, kTipContextCommand);
    docked->CloseTip();
    // Closing the tip has to hide the surrounding dock too; otherwise the checks after the click
    // on Edit would prove nothing.
    ASSERT_FALSE(dock->isVisible());

    designer = std::make_unique<D>(nullptr, tip, *docked);
    designer->CreateModeless();
    PAGESCRIPT::Click(designer.get(), D::Edit);
    EXPECT_TRUE(dock->isVisible());
    EXPECT_TRUE(docked->isVisible());
    EXPECT_TRUE(tip.IsDesignMode());
    EXPECT_TRUE(docked->Pane().HasEditor());
    // The frame is local and destroys the docked window at the end of this test, before TearDown
    // runs. The designer and the tip must both let go of that window first.
    designer.reset();
    tip.SetWindow(nullptr);
}

TEST_F(TipDesignerTest, CancelEndsDesignAndReloadsTheStoredTip)
{
    RecordingEditorFactory editors;
    tip.SetContext(32811, kTipContextCommand);
    D& dialog = OpenDesigner();
    PAGESCRIPT::Click(&dialog, D::Edit);
    editors.Window().Type("Lost");
    // Adds a second page, so that Cancel has both typed text and a new page to discard.
    tip.NextPage();
    PAGESCRIPT::Click(&dialog, 2);
    EXPECT_FALSE(tip.IsDesignMode());
    EXPECT_FALSE(dialog.IsGrown());
    EXPECT_TRUE(Enabled(&dialog, D::Edit));
    EXPECT_EQ(tip.PageCount(), 1);
    EXPECT_EQ(pane.PageText(), "Command tip");
    EXPECT_EQ(StoredTip(*storage, 32811, kTipContextCommand), OnePageTip("Command tip"));
}

TEST_F(TipDesignerTest, ClosingTheDesignerDropsTheDesign)
{
    RecordingEditorFactory editors;
    tip.SetContext(32811, kTipContextCommand);
    D& dialog = OpenDesigner();
    EXPECT_EQ(tip.GetDesigner(), &dialog);
    EXPECT_FALSE(Enabled(&dialog, D::Links));
    PAGESCRIPT::Click(&dialog, D::Edit);
    EXPECT_TRUE(Enabled(&dialog, D::Links));
    editors.Window().Type("Lost");
    dialog.close();
    EXPECT_FALSE(tip.IsDesignMode());
    EXPECT_EQ(tip.GetDesigner(), nullptr);
    // The dialog can still be asked, because closing only hides it and the fixture's pointer keeps
    // it alive.
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(window.PageText(), "Command tip");
}

TEST_F(TipDesignerTest, AReadOnlyStorageKeepsTheDesignGoing)
{
    RecordingEditorFactory editors;
    tip.SetStorage(nullptr);
    storage.reset();
    auto readOnly = stg::Storage::Open(dir.Path() + "/tips.stg", stg::STGM_READ | stg::STGM_SHARE_EXCLUSIVE);
    ASSERT_TRUE(readOnly);
    // The tip now works on a storage that can be read but not written, so loading succeeds and
    // pressing button 1 fails.
    tip.SetStorage(readOnly.get());
    tip.SetContext(32811, kTipContextCommand);
    D& dialog = OpenDesigner();
    PAGESCRIPT::Click(&dialog, D::Edit);
    editors.Window().Type("Kept");
    PAGESCRIPT::Click(&dialog, 1);
    // One message is shown and the design goes on, so the typed text stays in memory while the
    // stored tip is unchanged.
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_TRUE(tip.IsDesignMode());
    EXPECT_TRUE(dialog.IsGrown());
    EXPECT_NE(tip.Page(0).m_text.find("Kept"), std::string::npos);
    EXPECT_EQ(StoredTip(*readOnly, 32811, kTipContextCommand), OnePageTip("Command tip"));
    // readOnly is destroyed at the end of this test, before TearDown, so the tip must not keep its
    // pointer.
    tip.SetStorage(nullptr);
}

TEST_F(TipDesignerTest, FormatButtonsActOnTheDefaultFormatWhenAsked)
{
    RecordingEditorFactory editors;
    tip.SetContext(32811, kTipContextCommand);
    D& dialog = OpenDesigner();
    PAGESCRIPT::Click(&dialog, D::Edit);
    // While this box is checked, the format controls change the tip's default format instead of
    // the selected text.
    dialog.ItemAs<QCheckBox>(D::DefaultFormat)->click();
    dialog.ItemAs<QCheckBox>(D::Bold)->click();
    PAGESCRIPT::Click(&dialog, D::DoubleUnderline);
    auto* sizes = dialog.ItemAs<QComboBox>(D::Size);
    const int fourteen = sizes->findText(QStringLiteral("14"));
    ASSERT_GE(fourteen, 0);
    sizes->setCurrentIndex(fourteen);
    Q_EMIT sizes->activated(fourteen);

    auto* faces = dialog.ItemAs<QComboBox>(D::Face);
    const int lastFace = faces->count() - 1;
    faces->setCurrentIndex(lastFace);
    Q_EMIT faces->activated(lastFace);
    EXPECT_EQ(tip.DefaultFormat().face, lastFace);

    EXPECT_EQ(tip.DefaultFormat().bold, 1);
    EXPECT_EQ(tip.DefaultFormat().underline, FCHARFMT::kUnderlineDouble);
    // The format holds twenty times the number in the box: 14 becomes 280, and the 200 set below
    // is shown as 10.
    EXPECT_EQ(tip.DefaultFormat().size, 280);
    EXPECT_EQ(tip.DefaultFormat().italic, 0);
    EXPECT_TRUE(pane.HasEditor());
    EXPECT_TRUE(ButtonChecked(&dialog, D::DoubleUnderline));
    EXPECT_FALSE(ButtonChecked(&dialog, D::NoUnderline));
    EXPECT_NE(pane.PageText().find("Command tip"), std::string::npos);

    // The buttons show a format as it is given.
    FCHARFMT shown;
    shown.italic = 1;
    shown.underline = FCHARFMT::kUnderlineSingle;
    shown.size = 200;
    // Only displays the format given. Bold and the double underline, both chosen above, must go
    // off because this format lacks them.
    dialog.ShowStyleButtons(shown);
    EXPECT_TRUE(dialog.IsChecked(D::Italic));
    EXPECT_FALSE(dialog.IsChecked(D::Bold));
    EXPECT_TRUE(ButtonChecked(&dialog, D::LinkUnderline));
    EXPECT_FALSE(ButtonChecked(&dialog, D::DoubleUnderline));
    EXPECT_EQ(sizes->currentText(), QStringLiteral("10"));
}

TEST_F(TipDesignerTest, FormatButtonsActOnTheSelectedText)
{
    RecordingEditorFactory editors;
    tip.SetContext(32811, kTipContextCommand);
    D& dialog = OpenDesigner();
    PAGESCRIPT::Click(&dialog, D::Edit);
    const std::string before = pane.Editor().GetText();
    // With the default format box unchecked, the buttons act on the selection, so there has to be
    // one.
    pane.Editor().SelectAll();
    PAGESCRIPT::Click(&dialog, D::LinkUnderline);
    EXPECT_NE(pane.Editor().GetText(), before);
    EXPECT_EQ(tip.DefaultFormat(), FCHARFMT{});
    // Moves the edited text from the editor to the pane before the links are counted. The link
    // underline turned the selected text into one link.
    pane.StoreEditedText();
    EXPECT_EQ(pane.CountLinks(), 1);

    // The buttons follow the format the editor reports at its caret.
    FCHARFMT atCaret;
    atCaret.bold = 1;
    atCaret.underline = FCHARFMT::kUnderlineWords;
    dialog.ShowCharFormat(atCaret);
    EXPECT_TRUE(dialog.IsChecked(D::Bold));
    EXPECT_TRUE(ButtonChecked(&dialog, D::WordUnderline));
    EXPECT_FALSE(ButtonChecked(&dialog, D::LinkUnderline));
    // While they show the default format, the caret's does not replace it.
    dialog.ItemAs<QCheckBox>(D::DefaultFormat)->click();
    // Bold goes off because the buttons now show the default format, which this test has left
    // untouched.
    EXPECT_FALSE(dialog.IsChecked(D::Bold));
    dialog.ShowCharFormat(atCaret);
    EXPECT_FALSE(dialog.IsChecked(D::Bold));
}

// ---- the link editor

class TipLinkDialogTest : public ::testing::Test {
protected:
    // The three links cover a fully named one, one with context 0, and one whose kind 7 and
    // context 9 have no name in the boxes. original keeps a copy, because the dialog changes links
    // in place while it is open.
    TipLinkDialogTest()
    {
        links[0] = TIPLINK{1, 32811, 1};
        links[1] = TIPLINK{2, 57600, 0};
        links[2] = TIPLINK{7, 5, 9};
        original = links;
    }
    static QTreeWidget* List(TEMPLATEDIALOG* dialog) { return dialog->ItemAs<QTreeWidget>(TIPLINKDLG::Links); }
    static void Choose(TEMPLATEDIALOG* dialog, int id, const QString& text)
    {
        auto* box = dialog->ItemAs<QComboBox>(id);
        const int index = box->findText(text);
        // Stops before index -1 would clear the box. The assertion leaves only this helper, and
        // the calling script continues.
        ASSERT_GE(index, 0);
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }
    static void PickRow(TEMPLATEDIALOG* dialog, int row)
    {
        QTreeWidget* list = List(dialog);
        const QRect place = list->visualItemRect(list->topLevelItem(row));
        // A real click at the middle of the row, in viewport coordinates, so the list changes its
        // current row just as it does for a user.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
    }

    RecordingUi ui;
    PAGESCRIPT script;
    TIPLINKDLG::LINKS links{};
    TIPLINKDLG::LINKS original{};
};

TEST_F(TipLinkDialogTest, FormatsALinkLine)
{
    // The index counts from 0 and is printed from 1. The line puts the context before the id,
    // although TIPLINK holds the id first. A kind without a name leaves its column empty but keeps
    // the tab, so the columns stay aligned.
    EXPECT_EQ(TIPLINKDLG::FormatLinkLine(0, TIPLINK{1, 32811, 1}), "1\tTip link\tCommand\t32811");
    EXPECT_EQ(TIPLINKDLG::FormatLinkLine(0, TIPLINK{7, 32811, 1}), "1\t\tCommand\t32811");
}

TEST_F(TipLinkDialogTest, ChoosingAnotherLinkStoresThePreviousOnesEdits)
{
    std::vector<std::string> lines;
    script.Then([&](TEMPLATEDIALOG* dialog) {
        auto* self = static_cast<TIPLINKDLG*>(dialog);
        EXPECT_EQ(self->EditedLink(), 0);
        EXPECT_EQ(dialog->ItemAs<QComboBox>(TIPLINKDLG::Kind)->currentText(), QStringLiteral("Tip link"));
        EXPECT_EQ(dialog->ItemAs<QComboBox>(TIPLINKDLG::Context)->currentText(), QStringLiteral("Command"));
        EXPECT_EQ(dialog->GetItemText(TIPLINKDLG::Id), "32811");
        Choose(dialog, TIPLINKDLG::Kind, QStringLiteral("Help"));
        Choose(dialog, TIPLINKDLG::Context, QStringLiteral("Dialog"));
        auto* id = dialog->ItemAs<QLineEdit>(TIPLINKDLG::Id);
        id->setFocus();
        // Selects the old 32811 so that typing replaces it instead of adding to it.
        id->selectAll();
        QTest::keyClicks(id, QStringLiteral("4711"));
        // Leaving row 0 is what stores its edits: Help is kind 3, Dialog is context 2 and the id
        // is 4711. OK has not been pressed yet.
        PickRow(dialog, 1);
        EXPECT_EQ(self->EditedLink(), 1);
        EXPECT_EQ(links[0], (TIPLINK{3, 4711, 2}));
        EXPECT_EQ(dialog->ItemAs<QComboBox>(TIPLINKDLG::Kind)->currentText(), QStringLiteral("Action"));
        EXPECT_EQ(dialog->GetItemText(TIPLINKDLG::Id), "57600");
        // Copied out here so that the lines can be checked after the dialog has closed.
        lines = self->ListLines();
        EXPECT_EQ(List(dialog)->currentItem(), List(dialog)->topLevelItem(1));
        EXPECT_EQ(List(dialog)->topLevelItem(0)->text(1), QStringLiteral("Help"));
        PAGESCRIPT::Click(dialog, ui::IDOK);
    });
    TIPLINKDLG dialog(nullptr, links);
    EXPECT_EQ(dialog.DoModal(), ui::IDOK);
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[0], "1\tHelp\tDialog\t4711");
    EXPECT_EQ(lines[1], "2\tAction\tNull link\t57600");
    EXPECT_EQ(lines[2], "3\t\t\t5");
    EXPECT_EQ(lines[19], "20\tNull link\tNull link\t0");
    EXPECT_EQ(links[0], (TIPLINK{3, 4711, 2}));
    EXPECT_EQ(links[1], original[1]);
}

TEST_F(TipLinkDialogTest, AnUnnamedKindAndABadIdAreKept)
{
    script.Then([&](TEMPLATEDIALOG* dialog) {
        PickRow(dialog, 2);
        // No entry is selected for a value without a name. The dialog must not take this -1 for a
        // choice when it stores the row.
        EXPECT_EQ(dialog->ItemAs<QComboBox>(TIPLINKDLG::Kind)->currentIndex(), -1);
        EXPECT_EQ(dialog->ItemAs<QComboBox>(TIPLINKDLG::Context)->currentIndex(), -1);
        auto* id = dialog->ItemAs<QLineEdit>(TIPLINKDLG::Id);
        id->setFocus();
        id->selectAll();
        QTest::keyClicks(id, QStringLiteral("abc"));
        PickRow(dialog, 0);
        // "abc" is not a number, so the id stays 5, and kind 7 and context 9 survive the row
        // change too.
        EXPECT_EQ(links[2], original[2]);
        // Now only the context changes: the unnamed kind stays.
        PickRow(dialog, 2);
        Choose(dialog, TIPLINKDLG::Context, QStringLiteral("Frame Ctrl"));
        PickRow(dialog, 1);
        // Only the chosen field changes: context 9 becomes 3, while kind 7 and id 5 remain.
        EXPECT_EQ(links[2], (TIPLINK{7, 5, 3}));
        PAGESCRIPT::Click(dialog, ui::IDOK);
    });
    TIPLINKDLG dialog(nullptr, links);
    EXPECT_EQ(dialog.DoModal(), ui::IDOK);
    EXPECT_EQ(links[2], (TIPLINK{7, 5, 3}));
    EXPECT_EQ(links[0], original[0]);
}

TEST_F(TipLinkDialogTest, CancelPutsTheLinksBack)
{
    script.Then([&](TEMPLATEDIALOG* dialog) {
        Choose(dialog, TIPLINKDLG::Kind, QStringLiteral("Action"));
        PickRow(dialog, 1);
        // The row change has already written kind 2, Action, into the caller's links, so Cancel
        // has to undo a stored change and not just skip storing.
        EXPECT_EQ(links[0].kind, 2);
        PAGESCRIPT::Click(dialog, ui::IDCANCEL);
    });
    TIPLINKDLG dialog(nullptr, links);
    EXPECT_EQ(dialog.DoModal(), ui::IDCANCEL);
    EXPECT_EQ(links, original);
}

// ---- what the dialogs look like, for a person to look at

TEST_F(TipDesignerTest, ScreenshotsOfTheDialogs)
{
    RecordingEditorFactory editors;
    tip.SetContext(32811, kTipContextCommand);
    D& dialog = OpenDesigner();
    // save returns false if the picture cannot be written, so this test needs a writable /tmp.
    EXPECT_TRUE(dialog.grab().save(QStringLiteral("/tmp/tipdesigner.png")));
    PAGESCRIPT::Click(&dialog, D::Edit);
    EXPECT_TRUE(dialog.grab().save(QStringLiteral("/tmp/tipdesigner-grown.png")));

    PAGESCRIPT script;
    TIPLINKDLG::LINKS links{};
    links[0] = TIPLINK{1, 32811, 1};
    links[1] = TIPLINK{2, 57600, 0};
    script.Then([](TEMPLATEDIALOG* shown) {
        EXPECT_TRUE(shown->grab().save(QStringLiteral("/tmp/tiplinks.png")));
        // Ends the modal loop; without it DoModal below would not return.
        shown->Cancel();
    });
    TIPLINKDLG linkDialog(nullptr, links);
    linkDialog.DoModal();
}

}  // namespace
