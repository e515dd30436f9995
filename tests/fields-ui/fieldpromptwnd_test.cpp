// The prompt popup as the person filling in a form meets it: opened by a field for the window
// the key came from, placed under it, closed by keys and clicks as it says, deleted once, and
// drawn as the golden image shows. Regenerate the image on purpose with PELMO_UPDATE_GOLDEN=1.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fields/fieldprompt.h"
#include "fields/ui/fieldpromptwnd.h"
#include "objects/ffield.h"
#include "platform/uiservices/uiservices.h"
#include "support/goldenimage.h"
#include "support/recordingui.h"

namespace {

// A window with a field-sized owner in it, at a known place on the screen.
struct OwnerWindow {
    CWnd window;
    // Deleted by its parent window, so nothing here frees it. It must stay declared after window,
    // which has to exist before it can be the parent.
    CWnd* owner = new CWnd(&window);

    explicit OwnerWindow(QPoint at = {60, 40}, QRect ownerPlace = {40, 40, 200, 24})
    {
        window.setGeometry(QRect(at, QSize(480, 320)));
        // Fixed colours make the pixels under the popup known: the golden image test looks for
        // this grey where the popup leaves the window showing through.
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, QColor(192, 192, 192));
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        owner->setGeometry(ownerPlace);
        QPalette field = owner->palette();
        field.setColor(QPalette::Window, QColor(255, 255, 255));
        owner->setPalette(field);
        owner->setAutoFillBackground(true);
        window.show();
        window.activateWindow();
        // Keyboard focus is given only in an active window, and the tests check that focus moves
        // to the popup and back, so wait before calling setFocus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        owner->setFocus();
    }

    RECT OwnerRect() const
    {
        // Screen coordinates, with right and bottom one past the last pixel. An owner 200 by 24 at
        // 100, 80 gives {100, 80, 300, 104}; QRect's own right() would give 299.
        const QPoint topLeft = owner->mapToGlobal(QPoint(0, 0));
        return RECT{topLeft.x(), topLeft.y(), topLeft.x() + owner->width(), topLeft.y() + owner->height()};
    }
};

FIELDPROMPTWND* OpenPopup()
{
    // Null when no popup is open, which the tests use as the sign that one has closed.
    return qobject_cast<FIELDPROMPTWND*>(QApplication::activePopupWidget());
}

void RunDeferredDeletes()
{
    // Qt carries out deleteLater() from a running event loop, and the tests do not run one, so the
    // queued deletions are sent by hand. Until this call a closed popup still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Counts how often the popup is destroyed.
struct Deletions {
    int count = 0;
    void Watch(QObject* object)
    {
        // The lambda keeps a pointer to this counter and the connection has no context object to
        // end it, so the counter must outlive what it watches.
        QObject::connect(object, &QObject::destroyed, [this] { ++count; });
    }
};

// Opens nothing. It stores what a field passes on and returns the chosen answer, so the field's
// part can be tested without a popup.
class RecordingFactory : public FIELDPROMPTFACTORY {
public:
    struct Call {
        CWnd* owner;
        std::string prompt;
        RECT rect;
    };
    bool ShowPrompt(CWnd* owner, const std::string& prompt, const RECT& ownerRect) override
    {
        calls.push_back({owner, prompt, ownerRect});
        return answer;
    }
    std::vector<Call> calls;
    bool answer = true;
};

// The window the key came from, as the field's editor is: F1 asks its field for the prompt.
class PromptingOwner : public CWnd {
public:
    // The field is held by reference and must outlive this window.
    explicit PromptingOwner(FFIELD& field) : m_field(field) { setFocusPolicy(Qt::StrongFocus); }
    int unanswered = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() != Qt::Key_F1)
            return CWnd::keyPressEvent(event);
        // The rectangle goes out in screen coordinates, as a popup is placed on the screen and not
        // in the window. A false answer is counted, so a test can tell an F1 that opened nothing.
        const QPoint at = mapToGlobal(QPoint(0, 0));
        if (!m_field.ShowPrompt(this, at.x(), at.y(), at.x() + width(), at.y() + height()))
            ++unanswered;
    }

private:
    FFIELD& m_field;
};

// Long enough to wrap at four inches, which the width checks below depend on.
const std::string kPrompt = "Type the name of the person to whom the invoice goes, as it should appear on the "
                            "envelope. Press Escape to go on.";

}  // namespace

TEST(FieldPrompt, AFieldOpensItsPromptThroughTheInstalledFactory)
{
    FFIELD field;
    CWnd owner;
    EXPECT_FALSE(field.ShowPrompt(&owner, 1, 2, 3, 4)) << "no prompt, no factory";

    RecordingFactory factory;
    // Declared after the factory, so it is destroyed first and the factory is still there when the
    // installation ends.
    ScopedPromptFactory installed(factory);
    EXPECT_FALSE(field.ShowPrompt(&owner, 1, 2, 3, 4)) << "an empty prompt";
    // An empty prompt is refused by the field itself, before the factory is asked.
    EXPECT_TRUE(factory.calls.empty());

    field.SetPrompt("Your name");
    EXPECT_TRUE(field.ShowPrompt(&owner, 1, 2, 3, 4));
    // A null owner and negative coordinates, as on a screen left of or above the first, must pass
    // through unchanged.
    EXPECT_TRUE(field.ShowPrompt(nullptr, -5, -6, 7, 8));
    ASSERT_EQ(factory.calls.size(), 2u);
    EXPECT_EQ(factory.calls[0].owner, &owner);
    EXPECT_EQ(factory.calls[0].prompt, "Your name");
    EXPECT_EQ(factory.calls[0].rect, (RECT{1, 2, 3, 4}));
    EXPECT_EQ(factory.calls[1].owner, nullptr);
    EXPECT_EQ(factory.calls[1].rect, (RECT{-5, -6, 7, 8}));

    // The factory's refusal has to reach the caller, which otherwise could not tell that no popup
    // opened.
    factory.answer = false;
    EXPECT_FALSE(field.ShowPrompt(&owner, 1, 2, 3, 4)) << "a popup that could not open";
}

TEST(FieldPrompt, WritesInBoldMsSansSerifThroughItsStandIn)
{
    const CFont font = FIELDPROMPTWND::MakePromptFont();
    LOGFONT asked;
    ASSERT_TRUE(font.GetLogFont(&asked));
    // A negative height asks for the character height without internal leading, so -10 shows up
    // below as tmHeight - tmInternalLeading = 10. The font still names MS Sans Serif; it is the DC
    // that resolves it to Arial.
    EXPECT_EQ(asked.lfHeight, -10);
    EXPECT_EQ(asked.lfWeight, FW_BOLD);
    EXPECT_EQ(asked.lfPitchAndFamily, 2);
    EXPECT_EQ(asked.FaceName(), "MS Sans Serif");
    CDC dc;
    dc.CreateIC(DeviceKind::Display, 96, 96);
    dc.SelectObject(font);
    EXPECT_EQ(dc.GetTextFace(), "Arial");
    TEXTMETRIC tm;
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 10);
}

TEST(FieldPrompt, OpensUnderTheOwnerSizedToItsText)
{
    RecordingUi ui;
    QTFIELDPROMPTFACTORY factory;
    ScopedPromptFactory installed(factory);
    OwnerWindow window;
    FFIELD field;
    field.SetPrompt(kPrompt);
    const RECT owner = window.OwnerRect();
    ASSERT_TRUE(field.ShowPrompt(window.owner, owner.left, owner.top, owner.right, owner.bottom));

    FIELDPROMPTWND* popup = OpenPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->GetPrompt(), kPrompt);
    EXPECT_EQ(popup->parentWidget(), window.owner);
    EXPECT_EQ(popup->screen(), window.owner->screen());
    EXPECT_EQ(QApplication::focusWidget(), popup);

    // Rounded to the nearest whole number, so 95.6 counts as 96 and the widest popup is 4 * 96 +
    // 46 = 430 pixels.
    const int dpi = int(popup->screen()->logicalDotsPerInchX() + 0.5);
    EXPECT_LE(popup->width(), 4 * dpi + 46);
    EXPECT_GT(popup->width(), 3 * dpi + 46) << "the text wraps at four inches";
    const QRect screen = popup->screen()->geometry();
    // QRect's right() and bottom() name the last pixel while RECT holds one past it, hence the +
    // 1: a screen 1024 wide has right() 1023. The expected place comes from the same function the
    // placement tests check; the line after the position check pins the gap of 8 without it.
    const POINT at = prompt::PlacePopup(owner, SIZE{popup->width(), popup->height()},
                                        RECT{screen.left(), screen.top(), screen.right() + 1, screen.bottom() + 1});
    EXPECT_EQ(popup->pos(), QPoint(at.x, at.y));
    EXPECT_EQ(popup->y(), owner.bottom + 8);

    Deletions deletions;
    // Watched before the key is sent, so that a popup deleted at once would be counted too.
    deletions.Watch(popup);
    QTest::keyClick(popup, Qt::Key_Escape);
    RunDeferredDeletes();
    EXPECT_EQ(deletions.count, 1);
    EXPECT_EQ(OpenPopup(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), window.owner) << "the focus goes back where the key came from";
    EXPECT_TRUE(ui.shown.empty());
}

TEST(FieldPrompt, ClosesByKeyAndClickAsItSays)
{
    struct Case {
        const char* what;
        // Without a value the case is a click, and button and at apply; with one they are ignored.
        std::optional<Qt::Key> key;
        Qt::MouseButton button;
        // A click's place from the popup's top left; from -99 to -1 it counts from the right or
        // the bottom.
        QPoint at;
        bool closes;
        bool help;
    };
    // The shadow strips are the last 7 pixels at the right and bottom. In a popup 200 wide, -8
    // becomes 192, the body's last column, and -4 becomes 196, in the strip. The strips count as
    // outside although they belong to the widget. Places of -1000 are not converted and lie well
    // off the popup.
    const Case cases[] = {
        {"Escape", Qt::Key_Escape, Qt::NoButton, {}, true, false},
        {"Return", Qt::Key_Return, Qt::NoButton, {}, true, false},
        {"Enter", Qt::Key_Enter, Qt::NoButton, {}, true, false},
        {"F1 closes and opens the help index", Qt::Key_F1, Qt::NoButton, {}, true, true},
        {"another key does nothing", Qt::Key_A, Qt::NoButton, {}, false, false},
        {"Tab does nothing", Qt::Key_Tab, Qt::NoButton, {}, false, false},
        {"left click in the body", std::nullopt, Qt::LeftButton, {30, 30}, false, false},
        {"left click on the body's last pixel", std::nullopt, Qt::LeftButton, {-8, -8}, false, false},
        {"left click on the right shadow strip", std::nullopt, Qt::LeftButton, {-4, 30}, true, false},
        {"right click on the bottom shadow strip", std::nullopt, Qt::RightButton, {30, -3}, true, false},
        {"right click above the popup", std::nullopt, Qt::RightButton, {30, -1000}, true, false},
        {"left click left of the popup", std::nullopt, Qt::LeftButton, {-1000, 10}, true, false},
        {"middle click outside does nothing", std::nullopt, Qt::MiddleButton, {-4, 30}, false, false},
    };
    QTFIELDPROMPTFACTORY factory;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so the help message shown for F1 cannot be counted in a later
        // one.
        RecordingUi ui;
        OwnerWindow window;
        const RECT owner = window.OwnerRect();
        ASSERT_TRUE(factory.ShowPrompt(window.owner, "Your name", owner));
        FIELDPROMPTWND* popup = OpenPopup();
        ASSERT_NE(popup, nullptr);
        Deletions deletions;
        deletions.Watch(popup);
        // Turns null when the popup is deleted, which makes it possible to ask whether it is still
        // there; the plain pointer cannot tell.
        QPointer<FIELDPROMPTWND> alive(popup);

        if (c.key) {
            QTest::keyClick(popup, *c.key);
        } else {
            QPoint at = c.at;
            if (at.x() < 0 && at.x() > -100)
                at.rx() += popup->width();
            if (at.y() < 0 && at.y() > -100)
                at.ry() += popup->height();
            QTest::mousePress(popup, c.button, {}, at);
            // The press alone may close the popup. The release is sent only while it is still up,
            // as a closed popup should get no more of the click.
            if (alive && alive->isVisible())
                QTest::mouseRelease(popup, c.button, {}, at);
        }
        RunDeferredDeletes();
        EXPECT_EQ(deletions.count, c.closes ? 1 : 0);
        // Only F1 may bring up the message; the other closing keys and the clicks must stay
        // silent.
        EXPECT_EQ(ui.Showed(ui::kNoHelpStringId), c.help);
        // A popup that should stay must still be visible, and is then closed by hand. The second
        // Close() is possible because deletion waits for RunDeferredDeletes; the count of 1 shows
        // that both calls led to one deletion.
        if (!c.closes) {
            ASSERT_TRUE(alive);
            EXPECT_TRUE(alive->isVisible());
            alive->Close();
            alive->Close();  // a second close deletes nothing more
            RunDeferredDeletes();
            EXPECT_EQ(deletions.count, 1);
        }
        EXPECT_EQ(OpenPopup(), nullptr);
    }
}

TEST(FieldPrompt, GoesAboveAnOwnerAtTheScreensFoot)
{
    QTFIELDPROMPTFACTORY factory;
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->geometry();
    // On a 1024 by 768 screen the owner's top is at 707 and its bottom at 731, with its right side
    // at 1013. A popup below would start at 739 and has a frame of 46 alone, so it must go above.
    // Centred on the owner it would also pass the right edge, so it is pushed left to end at 1016.
    // The rest of the window may hang off the screen.
    OwnerWindow window(QPoint(area.right() - 300, area.bottom() - 100), QRect(200, 40, 90, 24));
    const RECT owner = window.OwnerRect();
    ASSERT_TRUE(factory.ShowPrompt(window.owner, kPrompt, owner));
    FIELDPROMPTWND* popup = OpenPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->y() + popup->height(), owner.top - 8);
    EXPECT_EQ(popup->x() + popup->width(), area.right() + 1 - 8);
    popup->Close();
    RunDeferredDeletes();
}

TEST(FieldPrompt, AnOwnerGoneFirstTakesItsPopupWithIt)
{
    QTFIELDPROMPTFACTORY factory;
    auto window = std::make_unique<OwnerWindow>();
    ASSERT_TRUE(factory.ShowPrompt(window->owner, "Your name", window->OwnerRect()));
    QPointer<FIELDPROMPTWND> popup(OpenPopup());
    ASSERT_TRUE(popup);
    window.reset();
    // Checked before the deferred deletions run: the window deletes its child owner, and that
    // deletes the popup as its own child, at once. The run afterwards shows that nothing left in
    // the queue still needs it.
    EXPECT_FALSE(popup);
    RunDeferredDeletes();

    // Without an owner it opens on the screen under the rectangle and closes alone.
    ASSERT_TRUE(factory.ShowPrompt(nullptr, "Your name", RECT{100, 100, 200, 120}));
    popup = OpenPopup();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->parentWidget(), nullptr);
    // The rectangle's bottom, 120, plus the gap of 8.
    EXPECT_EQ(popup->y(), 128);
    QTest::keyClick(popup, Qt::Key_Escape);
    RunDeferredDeletes();
    EXPECT_FALSE(popup);
}

TEST(FieldPrompt, DrawsAsTheGoldenImage)
{
    QTFIELDPROMPTFACTORY factory;
    // The popup lies wholly over the window.
    OwnerWindow window(QPoint(0, 0), QRect(100, 40, 200, 24));
    // The text has an ampersand, a forced line break and a sentence long enough to wrap, so the
    // one image covers all three.
    ASSERT_TRUE(factory.ShowPrompt(window.owner, "Type the &customer's name.\nIt goes on every page of the "
                                   "invoice, beside the logo, and in the envelope's window when the form is printed.",
                                   window.OwnerRect()));
    FIELDPROMPTWND* popup = OpenPopup();
    ASSERT_NE(popup, nullptr);
    // One fixed format without transparency, so that pixels compare equal to qRgb values whatever
    // format grab() produced.
    const QImage shot = popup->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(golden::Matches(shot, "prompt.png"));

    // What lies beneath shows through the corners beside the shadow and every other pixel of it.
    const int w = shot.width();
    const int h = shot.height();
    const QRgb grey = qRgb(192, 192, 192);
    const QRgb black = qRgb(0, 0, 0);
    // These two points lie in the strips but beyond the ends of the shadow, where nothing is
    // painted and the window's grey must remain.
    EXPECT_EQ(shot.pixel(w - 4, 3), grey);
    EXPECT_EQ(shot.pixel(3, h - 4), grey);
    // Neighbours differ, and the loop below allows only grey or black, so one of the two is shadow
    // and the other the window beneath.
    EXPECT_NE(shot.pixel(w - 4, 30), shot.pixel(w - 3, 30));
    for (const QPoint p : {QPoint(w - 4, 30), QPoint(w - 3, 30), QPoint(30, h - 4), QPoint(30, h - 3)})
        EXPECT_TRUE(shot.pixel(p) == grey || shot.pixel(p) == black) << p.x() << "," << p.y();
    EXPECT_EQ(shot.pixel(0, 0), black);
    // The body's last pixel is still its black border; the 7 pixels beyond it in both directions
    // belong to the shadow.
    EXPECT_EQ(shot.pixel(w - 8, h - 8), black);
    EXPECT_EQ(shot.pixel(10, 10), qRgb(0, 255, 255));
    popup->Close();
    RunDeferredDeletes();
}

TEST(FieldPrompt, F1ThenEscapeAndF1Twice)
{
    RecordingUi ui;
    QTFIELDPROMPTFACTORY factory;
    ScopedPromptFactory installed(factory);
    FFIELD field;
    CWnd window;
    window.setGeometry(20, 20, 400, 200);
    auto* owner = new PromptingOwner(field);
    // The window takes ownership here and deletes the owner. As field is declared before window it
    // is destroyed later, so the owner's reference to it stays valid.
    owner->setParent(&window);
    owner->setGeometry(20, 20, 200, 24);
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    owner->setFocus();

    QTest::keyClick(owner, Qt::Key_F1);
    EXPECT_EQ(owner->unanswered, 1) << "no prompt";
    EXPECT_EQ(OpenPopup(), nullptr);

    field.SetPrompt(kPrompt);
    QTest::keyClick(owner, Qt::Key_F1);
    QPointer<FIELDPROMPTWND> popup(OpenPopup());
    ASSERT_TRUE(popup);
    field.SetPrompt("changed while it shows");
    // repaint() draws at once, while the popup is open and the field's text has already been
    // replaced, so drawing must not depend on the string the field held before.
    popup->repaint();
    QTest::keyClick(popup, Qt::Key_Escape);
    RunDeferredDeletes();
    EXPECT_FALSE(popup);

    QTest::keyClick(owner, Qt::Key_F1);
    popup = OpenPopup();
    ASSERT_TRUE(popup);
    // The new prompt appears with the next popup, as the field hands over its text at the moment
    // it is asked.
    EXPECT_EQ(popup->GetPrompt(), "changed while it shows");
    // F1 closes the popup but its deletion is still queued, so the Escape after it reaches an
    // object that exists. One help message in all shows that closing was not done twice.
    QTest::keyClick(popup, Qt::Key_F1);
    QTest::keyClick(popup, Qt::Key_Escape);  // the popup has gone: nothing happens twice
    RunDeferredDeletes();
    EXPECT_FALSE(popup);
    EXPECT_EQ(ui.Ids(), std::vector<unsigned>{ui::kNoHelpStringId});
    // Still 1 from the F1 before there was a prompt: the two later ones on the owner both opened a
    // popup.
    EXPECT_EQ(owner->unanswered, 1);
}

TEST(FieldPrompt, AHugePromptStaysOnTheScreen)
{
    QTFIELDPROMPTFACTORY factory;
    OwnerWindow window;
    std::string lines;
    for (int i = 0; i < 5000; ++i)
        lines += "line\n";
    // The 5000 lines are too tall for the screen, and a word of 20000 letters has no space to
    // break at, so both directions are put under strain.
    lines += std::string(20000, 'w');
    ASSERT_TRUE(factory.ShowPrompt(window.owner, lines, window.OwnerRect()));
    FIELDPROMPTWND* popup = OpenPopup();
    ASSERT_NE(popup, nullptr);
    const QRect screen = popup->screen()->geometry();
    // The popup fills the screen but for 8 pixels on all sides: on 1024 by 768 it lies at 8, 8 and
    // measures 1008 by 752, the limit FitPopup sets.
    EXPECT_EQ(popup->geometry(), screen.adjusted(8, 8, -8, -8));
    const QImage shot = popup->grab().toImage();
    EXPECT_EQ(shot.size(), popup->size());
    popup->Close();
    RunDeferredDeletes();
}
