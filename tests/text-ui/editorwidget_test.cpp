// The in-place editor's window as the person filling in a form meets it: typing reaches the
// text, Tab goes to the host, phrase hotkeys insert once without firing shortcuts, keys that
// close the editor inside their own event are safe, the caret shows only with focus and the
// mouse works in twips.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QShortcut>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editorwidgetfixture.h"
#include "support/recordingui.h"
#include "text/phrase.h"
#include "views/phraselookup.h"

namespace {

// The caret starts before the text, which is why typing xy into ab gives xyab. Each case opens a
// new editor, so no caret position or selection carries over to the next.
TEST_F(EditorWidgetTest, TypingReachesTheText)
{
    const struct {
        std::function<void(QWidget*)> keys;
        std::string text;
    } cases[] = {
        {[](QWidget* w) { QTest::keyClicks(w, "xy"); }, "xyab"},
        {[](QWidget* w) { QTest::keyClick(w, Qt::Key_End); QTest::keyClicks(w, "c"); }, "abc"},
        {[](QWidget* w) { QTest::keyClick(w, Qt::Key_Right); QTest::keyClick(w, Qt::Key_Backspace); }, "b"},
        {[](QWidget* w) { QTest::keyClick(w, Qt::Key_Delete); }, "b"},
        {[](QWidget* w) { QTest::keyClick(w, Qt::Key_End); QTest::keyClick(w, Qt::Key_Return); }, "ab\n"},
        // Windows-1252 characters go in as their bytes; others are not typed.
        {[](QWidget* w) { TypeText(w, QString::fromUtf8("\xC3\xA9\xE4\xB8\xAD\xE2\x82\xAC")); }, "\xE9\x80" "ab"},
        // Ctrl with a letter types nothing.
        {[](QWidget* w) { QTest::keyClick(w, Qt::Key_Q, Qt::ControlModifier); }, "ab"},
        {[](QWidget* w) { QTest::keyClick(w, Qt::Key_Right, Qt::ShiftModifier); QTest::keyClicks(w, "Z"); }, "Zb"},
    };
    for (const auto& c : cases) {
        Open("ab");
        c.keys(m_widget);
        EXPECT_EQ(Text(), c.text);
        m_editor.reset();
    }
}

// The recorded flag is true for going backward. Shift+Tab can arrive either as Backtab or as Tab
// with the Shift modifier, and both have to count as backward, hence false, true, true.
TEST_F(EditorWidgetTest, TabAndShiftTabGoToTheHostAndNeverInsert)
{
    Open("ab");
    QTest::keyClick(m_widget, Qt::Key_Tab);
    QTest::keyClick(m_widget, Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(m_widget, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(m_host.nextField, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(Text(), "ab");
    // The focus stays: Tab is the editor's, not the dialog's focus chain.
    EXPECT_TRUE(m_widget->hasFocus());
}

TEST_F(EditorWidgetTest, PhraseHotkeysInsertOnceAndNoShortcutFires)
{
    int ctrlP = 0, altShift1 = 0, ctrlQ = 0;
    // The frame owns the shortcuts. They sit on the editor's parent window, so they would fire if
    // the editor left the key unclaimed.
    auto* phraseShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), &m_frame);
    QObject::connect(phraseShortcut, &QShortcut::activated, [&] { ++ctrlP; });
    auto* altShortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Exclam), &m_frame);
    QObject::connect(altShortcut, &QShortcut::activated, [&] { ++altShift1; });
    auto* otherShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), &m_frame);
    QObject::connect(otherShortcut, &QShortcut::activated, [&] { ++ctrlQ; });
    Open("ab");

    QTest::keyClick(m_widget, Qt::Key_P, Qt::ControlModifier);
    // Qt offers a key to the focus widget as a shortcut override before it sends the key press.
    // Exactly one insertion shows that the phrase is not taken on both events.
    ASSERT_EQ(m_host.inserted.size(), 1u);
    EXPECT_TRUE(m_host.inserted[0].ctrl);
    EXPECT_EQ(m_host.inserted[0].key, 'P');
    EXPECT_EQ(Text(), "hiab");

    // Shift's symbol is known by its key.
    QTest::keyClick(m_widget, Qt::Key_Exclam, Qt::AltModifier | Qt::ShiftModifier);
    ASSERT_EQ(m_host.inserted.size(), 2u);
    EXPECT_TRUE(m_host.inserted[1].alt && m_host.inserted[1].shift);
    EXPECT_EQ(m_host.inserted[1].key, '1');
    // The second phrase goes in at the caret, which the first insertion left behind its own text:
    // hi, then hi, then the original ab.
    EXPECT_EQ(Text(), "hihiab");
    EXPECT_EQ(ctrlP, 0);
    EXPECT_EQ(altShift1, 0);

    // Another Ctrl key is the program's shortcut.
    QTest::keyClick(m_widget, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(ctrlQ, 1);
    EXPECT_EQ(m_host.inserted.size(), 2u);
    EXPECT_EQ(Text(), "hihiab");
}

// Four phrases share the key K and differ only in modifiers, so a lookup that ignored or swapped a
// modifier would insert the wrong text. A rival action for each combination counts the presses
// that escape the editor.
TEST_F(EditorWidgetTest, StoredHotkeysDifferingInOneModifierInsertTheirOwnPhrase)
{
    struct Case {
        Qt::KeyboardModifiers modifiers;
        bool ctrl, alt, shift;
        const char* text;
    };
    const Case cases[] = {
        {Qt::ControlModifier, true, false, false, "[ctrl]"},
        {Qt::ControlModifier | Qt::AltModifier, true, true, false, "[ctrl alt]"},
        {Qt::ControlModifier | Qt::ShiftModifier, true, false, true, "[ctrl shift]"},
        {Qt::AltModifier, false, true, false, "[alt]"},
    };
    auto list = std::make_unique<PHRASELIST>();
    for (const Case& c : cases) {
        auto p = std::make_unique<PHRASE>();
        p->name = c.text;
        p->text = c.text;
        p->key = 'K';
        p->ctrl = c.ctrl;
        p->alt = c.alt;
        p->shift = c.shift;
        list->Add(std::move(p));
    }
    // The list moves into the process-wide slot, so it outlives this scope until it is replaced at
    // the end of the test.
    SetGlobalPhraseList(std::move(list));
    // The host answers through the process-wide lookup, as the view's host does.
    m_host.phraseText = [](bool alt, bool ctrl, bool shift, uint8_t key) {
        std::string name;
        PHRASELOOKUP* lookup = PhraseLookup();
        // FindByHotkey takes alt, shift, ctrl, while this callback receives alt, ctrl, shift; all
        // are bool, so the compiler would not notice a mix-up.
        if (!lookup || !lookup->FindByHotkey(key, alt, shift, ctrl, name))
            return std::string();
        // The name was just found in the same global list, so FindByName is dereferenced without a
        // check.
        return GlobalPhraseList()->FindByName(name)->text;
    };
    int fired = 0;
    for (const Case& c : cases) {
        auto* action = new QAction(&m_frame);
        action->setShortcut(QKeySequence(c.modifiers | Qt::Key_K));
        // An application-wide shortcut does not depend on which window has the focus, which makes
        // it the strictest rival for the editor.
        action->setShortcutContext(Qt::ApplicationShortcut);
        m_frame.addAction(action);
        QObject::connect(action, &QAction::triggered, [&] { ++fired; });
    }
    Open("");
    std::string expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QTest::keyClick(m_widget, Qt::Key_K, c.modifiers);
        // The text is not cleared between cases, so each phrase must land after the ones before
        // it: [ctrl], then [ctrl][ctrl alt], and so on.
        expected += c.text;
        EXPECT_EQ(Text(), expected);
    }
    EXPECT_EQ(m_host.inserted.size(), std::size(cases));
    EXPECT_EQ(fired, 0);
    // The same key with all three modifiers is no phrase: the program's action has it.
    auto* other = new QAction(&m_frame);
    // Added only after the loop, as this combination has no phrase; the count rising from 0 to 1
    // proves that the actions can fire at all, and so that the zero above means something.
    other->setShortcut(QKeySequence(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::Key_K));
    other->setShortcutContext(Qt::ApplicationShortcut);
    m_frame.addAction(other);
    QObject::connect(other, &QAction::triggered, [&] { ++fired; });
    QTest::keyClick(m_widget, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(Text(), expected);
    m_host.phraseText = nullptr;
    // The phrase list belongs to the process, not the fixture, so it must be cleared or later
    // tests would find these hotkeys.
    SetGlobalPhraseList(nullptr);
}

TEST_F(EditorWidgetTest, KeysThatCloseTheEditorInsideTheirEventAreSafe)
{
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        // Points to the host counter that the key should raise; null marks the Tab cases, which
        // are checked through nextField instead.
        int RecordingHost::*counter;
    } cases[] = {
        {Qt::Key_Tab, Qt::NoModifier, nullptr},
        {Qt::Key_Backtab, Qt::ShiftModifier, nullptr},
        {Qt::Key_F1, Qt::NoModifier, &RecordingHost::helps},
        {Qt::Key_Up, Qt::NoModifier, &RecordingHost::above},
        {Qt::Key_Down, Qt::NoModifier, &RecordingHost::below},
    };
    for (const auto& c : cases) {
        // The host is shared by all cases, so its counts must start from zero for the checks for
        // exactly 1 to hold.
        m_host.Reset();
        Open("one line");
        // Makes the host drop the editor while it is still handling the key, so the code that runs
        // after the host call must not touch the editor again.
        CloseInsideEvent();
        QTest::keyClick(m_widget, Qt::Key(c.key), c.modifiers);
        EXPECT_EQ(m_editor, nullptr) << c.key;
        if (c.counter)
            EXPECT_EQ(m_host.*c.counter, 1) << c.key;
        else
            EXPECT_EQ(m_host.nextField.size(), 1u);
        // The widget goes once its event is over.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The widget cannot be deleted while its own key event is on the stack, so its deletion is
        // posted. Sending the DeferredDelete events explicitly carries it out here, and the
        // guarded pointer then reads null.
        EXPECT_TRUE(m_widget.isNull()) << c.key;
    }
}

// The frame's Escape shortcut stands for a dialog's cancel key. With no list open there is nothing
// for Escape to close, yet the editor still claims the key and stays open with its text unchanged.
TEST_F(EditorWidgetTest, EscapeStaysInTheEditor)
{
    int escapes = 0;
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), &m_frame);
    QObject::connect(shortcut, &QShortcut::activated, [&] { ++escapes; });
    Open("ab");
    QTest::keyClick(m_widget, Qt::Key_Escape);
    EXPECT_EQ(escapes, 0);
    EXPECT_EQ(Text(), "ab");
    ASSERT_FALSE(m_widget.isNull());
    EXPECT_TRUE(m_widget->isVisible());
}

TEST_F(EditorWidgetTest, PageKeysGoToTheHostOnTheirWayUpAndClipboardKeysAreCommands)
{
    RecordingUi ui;
    Open("ab");
    QTest::keyClick(m_widget, Qt::Key_PageDown);
    QTest::keyClick(m_widget, Qt::Key_PageUp);
    // 0x22 is Page Down and 0x21 Page Up, in the order pressed; the host gets them from the key
    // release.
    EXPECT_EQ(m_host.pageKeys, (std::vector<uint8_t>{0x22, 0x21}));
    EXPECT_EQ(Text(), "ab");

    QTest::keyClick(m_widget, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(m_widget, Qt::Key_C, Qt::ControlModifier);
    // Drops the selection made for the copy; without this the paste would replace ab with itself
    // and the text would stay ab instead of becoming abab.
    QTest::keyClick(m_widget, Qt::Key_End);
    QTest::keyClick(m_widget, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Text(), "abab");
    // Shift+Home selects from the end back to the start, so the cut empties the field and the next
    // paste shows that the cut text reached the clipboard.
    QTest::keyClick(m_widget, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClick(m_widget, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Text(), "");
    QTest::keyClick(m_widget, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Text(), "abab");
}

TEST_F(EditorWidgetTest, TheCaretShowsOnlyWithFocus)
{
    Open("ab");
    // A click without a selection: no mouse selection holds the caret back.
    QTest::mouseClick(m_widget, Qt::LeftButton, Qt::NoModifier, QPoint(2, 10));
    QTEDITORWINDOW& window = *m_window;
    ASSERT_TRUE(m_widget->hasFocus());
    EXPECT_TRUE(window.IsCaretVisible());
    const QRect caret = window.CaretRect();
    ASSERT_TRUE(m_widget->rect().contains(caret.topLeft()));
    EXPECT_GT(caret.height(), 5);
    // The bar inverts the picture under it.
    const QPoint at = caret.topLeft() + QPoint(0, caret.height() / 2);
    EXPECT_NE(m_widget->grab().toImage().pixel(at), window.Image().pixel(at));

    m_other->setFocus();
    // Lets the focus change and the repaints it causes be delivered before the state is read.
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.IsCaretVisible());
    EXPECT_EQ(m_widget->grab().toImage().pixel(at), window.Image().pixel(at));

    m_widget->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.IsCaretVisible());
}

// The steps build on one another, as each click is proved by where the next typed character lands.
// The editor is 300 pixels wide, so x = 290 lies well beyond the text.
TEST_F(EditorWidgetTest, TheMouseWorksInTwips)
{
    Open("hello world");
    // A click past the end of the text puts the caret there.
    QTest::mouseClick(m_widget, Qt::LeftButton, Qt::NoModifier, QPoint(290, 10));
    QTest::keyClicks(m_widget, "!");
    EXPECT_EQ(Text(), "hello world!");
    // A click at the start of the text puts the caret there.
    QTest::mouseClick(m_widget, Qt::LeftButton, Qt::NoModifier, QPoint(2, 10));
    QTest::keyClicks(m_widget, "Y");
    EXPECT_EQ(Text(), "Yhello world!");
    // A double click on the first word selects it; typing replaces it.
    QTest::mouseDClick(m_widget, Qt::LeftButton, Qt::NoModifier, QPoint(4, 10));
    QTest::keyClicks(m_widget, "X");
    // The selected word is Yhello without the space after it, so the space survives the
    // replacement.
    EXPECT_EQ(Text(), "X world!");
}

TEST_F(EditorWidgetTest, TheEditorPaintsItsTextIntoThePicture)
{
    // The literal is split after the escape byte because a hex escape swallows every hex digit
    // that follows, and the B of Bold is one.
    Open("\x1b\x42\x01\x02\x1b" "Bold" "\x1b\x42\x01\x03\x1b" " plain");
    const QImage& image = m_window->Image();
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    // A loose lower bound: it proves that glyphs were drawn without depending on their exact shape
    // or smoothing.
    EXPECT_GT(dark, 50);
    // The picture reaches the screen.
    EXPECT_EQ(m_widget->grab().toImage().pixel(200, 35), image.pixel(200, 35));
}

TEST_F(EditorWidgetTest, TheFirstPaintKeepsWhatLiesUnderTheTextOnlyWhenAsked)
{
    // The frame shows yellow where the editor opens; the text's block covers the top half.
    QPalette palette = m_frame.palette();
    palette.setColor(QPalette::Window, QColor(255, 255, 0));
    m_frame.setPalette(palette);
    m_frame.setAutoFillBackground(true);
    const struct {
        bool keeps;
        QRgb below;
    } cases[] = {
        {true, qRgb(255, 255, 0)},
        {false, qRgb(255, 255, 255)},
    };
    for (const auto& c : cases) {
        // The block is 300 twips high, which is 20 of the editor's 40 pixels, so row 35 lies below
        // the text and shows only the background: the frame's yellow when kept, otherwise white.
        Open("ab", 300, PlainArial(), c.keeps);
        EXPECT_EQ(m_window->Image().pixel(150, 35), c.below) << c.keeps;
        EXPECT_EQ(m_widget->grab().toImage().pixel(150, 35), c.below) << c.keeps;
        // The editor goes before the next case, so the next one opens over the bare frame and not
        // over the previous window.
        m_editor.reset();
    }
}

TEST_F(EditorWidgetTest, AMovedWindowKeepsItsMappingAndAHiddenOneShowsWhenAsked)
{
    Open("ab");
    const RECT before = m_window->GetClientTwips();
    EXPECT_EQ(before.right, 300 * 15);
    // The rectangle is in the parent's pixels: 430 - 30 = 400 wide and 100 - 40 = 60 high. At 15
    // twips a pixel the client area becomes 6000 by 900 twips, so a larger window shows more of
    // the document instead of enlarging it.
    m_window->Move(RECT{30, 40, 430, 100}, true);
    EXPECT_EQ(m_widget->geometry(), QRect(30, 40, 400, 60));
    EXPECT_EQ(m_window->Image().size(), QSize(400, 60));
    const RECT after = m_window->GetClientTwips();
    EXPECT_EQ(after.right, 400 * 15);
    EXPECT_EQ(after.bottom, 60 * 15);
    QTest::keyClicks(m_widget, "c");
    EXPECT_EQ(Text(), "cab");

    m_editor.reset();
    m_editor = std::make_unique<FEDITWND>(&m_host);
    // Has to be set before BeginEdit, which creates the window and there decides whether to show
    // it.
    m_editor->m_createHidden = 1;
    ASSERT_TRUE(m_editor->BeginEdit(kDcScreen, 0, FPRINTERLIST::kFirstId, 100, 100, 100, 100, "ab", FCHARFMT{},
                                    FTEXTBLOCK::kAlignLeft, FTEXTBLOCK::kNaturalLineHeight, RECT{20, 20, 320, 60},
                                    RECT{0, 0, 4500, 600}, &m_frame, false));
    auto* window = dynamic_cast<QTEDITORWINDOW*>(m_editor->GetWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->IsVisible());
    window->Show(true);
    EXPECT_TRUE(window->IsVisible());
    // Popups it opens are owned by the widget itself.
    EXPECT_EQ(window->GetCWnd(), window->Widget());
    // Screen and parent coordinates agree with the widget's place.
    const POINT screen = window->TwipsToScreen(POINT{150, 300});
    // 150 twips are 10 pixels and 300 twips are 20; added to the window's corner at 20, 20 that
    // gives 30, 40 in the parent. Going through screen coordinates cancels out wherever the frame
    // stands.
    const POINT client = window->ScreenToParentClient(screen);
    EXPECT_EQ(client.x, 30);
    EXPECT_EQ(client.y, 40);
    EXPECT_EQ(window->GetParentClientBottom(), m_frame.height());
}

// A null parent makes BeginEdit return false and leaves the editor out of editing, so a caller can
// test either one.
TEST_F(EditorWidgetTest, WithoutAParentNoWindowOpens)
{
    FEDITWND editor(&m_host);
    EXPECT_FALSE(editor.BeginEdit(kDcScreen, 0, FPRINTERLIST::kFirstId, 100, 100, 100, 100, "ab", FCHARFMT{},
                                  FTEXTBLOCK::kAlignLeft, FTEXTBLOCK::kNaturalLineHeight, RECT{0, 0, 100, 20},
                                  RECT{0, 0, 1500, 300}, nullptr, false));
    EXPECT_FALSE(editor.IsEditing());
}

}  // namespace
