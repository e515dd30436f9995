// The drop-down list of an in-place editor on the screen: the popup under the field with its
// list box, the button at the editor's right edge, a click on the button opening the list and
// a click on an item taking it; and how it all looks, bold and plain text with a selection and
// the list open, compared with a golden image. Regenerate on purpose with
//   PELMO_UPDATE_GOLDEN=1 ctest --test-dir build -R text-ui
#include <gtest/gtest.h>

#include <QListWidget>
#include <QTest>
#include <string>
#include <vector>

#include "editorwidgetfixture.h"
#include "platform/drawing/realizedfont.h"
#include "platform/faces/facesource.h"
#include "support/goldenimage.h"
#include "support/hostilerects.h"
#include "text/droplist.h"
#include "text/ui/droplistwindows.h"

namespace {

class ValuesFiller : public FLISTFILLER {
public:
    void Fill(const std::function<void()>& reset, const std::function<void(const std::string&)>& add) override
    {
        reset();
        for (const std::string& value : values)
            add(value);
    }
    std::vector<std::string> values{"Apple", "Banana", "", "Cherry \xE9"};
};

class DropListTest : public EditorWidgetTest {
protected:
    // The editor's text 300 x 40 pixels, the list 300 x 100 below it, the button 20 pixels
    // wide at the right.
    void OpenWithList(const std::string& text, FCHARFMT format = PlainArial())
    {
        Open(text, 600, format);
        FDROPLISTDESC desc;
        desc.listRect = RECT{0, 600, 4500, 2100};
        desc.buttonRect = RECT{4500 - 15 - 300, 15, 4500 - 15, 600 - 15};
        desc.filler = &m_filler;
        m_editor->CreateDropList(desc);
        m_list = dynamic_cast<QTDROPLISTWINDOWS*>(m_editor->GetListWindows());
        ASSERT_NE(m_list, nullptr);
        ASSERT_NE(m_list->Popup(), nullptr);
        ASSERT_NE(m_list->List(), nullptr);
        ASSERT_NE(m_list->Button(), nullptr);
        QCoreApplication::processEvents();
    }
    void ClickItem(int row)
    {
        QListWidget* list = m_list->List();
        const QRect item = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
    }

    ValuesFiller m_filler;
    QTDROPLISTWINDOWS* m_list = nullptr;
};

TEST_F(DropListTest, TheListFillsUnderTheFieldAndTheButtonSitsAtTheRight)
{
    OpenWithList("");
    FEDITPOPUP* popup = m_list->Popup();
    QListWidget* list = m_list->List();
    // The popup is a hidden child of the editor's parent, just below the field.
    EXPECT_EQ(popup->parentWidget(), &m_frame);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(popup->geometry().topLeft(), QPoint(20, 60));
    EXPECT_EQ(popup->width(), 301);
    EXPECT_EQ(list->objectName(), QStringLiteral("333"));
    ASSERT_EQ(list->count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m_list->GetItemText(i), m_filler.values[size_t(i)]);
    EXPECT_EQ(list->item(3)->text(), QString::fromUtf8("Cherry \xC3\xA9"));
    // Whole items: the popup follows the list box's height.
    const int row = list->sizeHintForRow(0);
    ASSERT_GT(row, 0);
    EXPECT_EQ(m_list->GetListClientHeight() % row, 0);
    EXPECT_EQ(popup->height(), m_list->GetListClientHeight() + 2);
    // Arial through the face layer, 10 points.
    EXPECT_EQ(list->font().family(), RealizedFont::FamilyFor("Arial", faces::kVariablePitch, nullptr));
    EXPECT_EQ(list->font().pixelSize(), 13);

    FEDITBUTTON* button = m_list->Button();
    EXPECT_EQ(button->objectName(), QStringLiteral("334"));
    EXPECT_EQ(button->parentWidget(), m_widget.data());
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->geometry(), QRect(279, 1, 20, 38));
    EXPECT_EQ(button->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(m_widget->cursor().shape(), Qt::IBeamCursor);
}

TEST_F(DropListTest, TheButtonOpensTheListAndAClickTakesAValue)
{
    OpenWithList("b");
    QTest::mouseClick(m_list->Button(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_TRUE(m_list->IsPopupVisible());
    EXPECT_TRUE(m_list->List()->isVisible());
    // The editor keeps the keyboard.
    EXPECT_TRUE(m_widget->hasFocus());

    ClickItem(1);
    EXPECT_EQ(Text(), "Banana");
    EXPECT_FALSE(m_list->IsPopupVisible());
    EXPECT_TRUE(m_widget->hasFocus());

    // Alt+Down opens it from the keyboard, Escape closes it; an empty item empties the field.
    QTest::keyClick(m_widget, Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(m_list->IsPopupVisible());
    QTest::keyClick(m_widget, Qt::Key_Escape);
    EXPECT_FALSE(m_list->IsPopupVisible());
    QTest::mouseClick(m_list->Button(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    ClickItem(2);
    EXPECT_EQ(Text(), "");
}

TEST_F(DropListTest, ItemsAreFoundIgnoringCaseAndSelectionsStayInRange)
{
    OpenWithList("");
    const struct {
        std::string text;
        int32_t index;
    } cases[] = {
        {"apple", 0}, {"BANANA", 1}, {"", 2}, {"cherry \xC9", 3}, {"Cherry", -1}, {"Apples", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_list->FindExact(c.text), c.index) << c.text;
    m_list->SetCurSel(3);
    EXPECT_EQ(m_list->GetCurSel(), 3);
    for (const int32_t outside : {-1, 4, 100000}) {
        m_list->SetCurSel(outside);
        EXPECT_EQ(m_list->GetCurSel(), -1) << outside;
        EXPECT_EQ(m_list->GetItemText(outside), "");
    }
}

TEST_F(DropListTest, ClosingTheEditorTakesTheListAway)
{
    OpenWithList("b");
    const QPointer<FEDITPOPUP> popup = m_list->Popup();
    const QPointer<FEDITBUTTON> button = m_list->Button();
    m_editor->EndEdit();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popup.isNull());
    EXPECT_TRUE(button.isNull());
}

TEST_F(DropListTest, RectanglesFromADamagedFormOpenWhatTheyCan)
{
    for (const HostileRect& hostile : HostileRects()) {
        m_editor = std::make_unique<FEDITWND>(&m_host);
        ASSERT_TRUE(m_editor->BeginEdit(kDcScreen, 0, FPRINTERLIST::kFirstId, 100, 100, 100, 100, "ab", PlainArial(),
                                        FTEXTBLOCK::kAlignLeft, FTEXTBLOCK::kNaturalLineHeight, hostile.rect,
                                        RECT{0, 0, 4500, 600}, &m_frame, false))
            << hostile.what;
        auto* window = dynamic_cast<QTEDITORWINDOW*>(m_editor->GetWindow());
        ASSERT_NE(window, nullptr);
        EXPECT_LE(window->Image().width(), QTEDITORWINDOW::kMaxSide) << hostile.what;
        EXPECT_LE(window->Image().height(), QTEDITORWINDOW::kMaxSide) << hostile.what;
        FDROPLISTDESC desc;
        desc.listRect = hostile.rect;
        desc.buttonRect = hostile.rect;
        desc.filler = &m_filler;
        m_editor->CreateDropList(desc);
        m_editor->ToggleDropList();
        m_editor->OnChar('x');
        m_editor->MoveEditor(hostile.rect, true);
        window->InvalidateParent(hostile.rect);
        QCoreApplication::processEvents();
        // The list selected the whole text; typing replaced it.
        EXPECT_EQ(m_editor->GetText(), "x") << hostile.what;
        m_editor.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(DropListTest, LooksRight)
{
    FCHARFMT format = PlainArial();
    OpenWithList("\x1b\x42\x01\x02\x1b" "Bold" "\x1b\x42\x01\x03\x1b" " and plain", format);
    // The last word selected, the list open on its second item.
    QTest::mouseClick(m_widget, Qt::LeftButton, Qt::NoModifier, QPoint(80, 10));
    QTest::mouseDClick(m_widget, Qt::LeftButton, Qt::NoModifier, QPoint(80, 10));
    QTest::mouseClick(m_list->Button(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    m_list->SetCurSel(1);
    QCoreApplication::processEvents();
    const QImage shot = m_frame.grab(QRect(0, 0, 340, 180)).toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(golden::Matches(shot, "editorwidget.png"));
}

}  // namespace
