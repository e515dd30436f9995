/*
 * Gives an in-place editor its drop-down parts as Qt widgets: a popup made on the parent window, a
 * list box inside that popup and a button on the editor's own widget. A list needs a popup first,
 * and its height is fitted when it is created and again when its font changes. The widgets are
 * held through QPointer, so one that Qt deletes along with its parent reads as absent, and the
 * methods test for that before they touch it. Incoming rectangles pass through
 * QTEDITORWINDOW::HeldRect, which bounds them.
 */
#include "text/ui/droplistwindows.h"

#include <QListWidget>
#include <QScrollBar>
#include <algorithm>

#include "platform/codepage/cp1252.h"
#include "platform/drawing/realizedfont.h"
#include "platform/faces/facesource.h"
#include "text/feditwnd.h"
#include "text/ui/editorwidget.h"
#include "text/ui/feditbutton.h"
#include "text/ui/feditpopup.h"

namespace {

// Where an item keeps its bytes.
constexpr int kBytesRole = Qt::UserRole;

// Hides a widget and deletes it once the event it may be in is over.
template <typename W>
void LetGo(QPointer<W>& widget)
{
    // The pointer is cleared before hide(), so a handler that the hiding sets off already finds
    // the widget gone.
    if (W* w = widget) {
        widget = nullptr;
        w->hide();
        w->deleteLater();
    }
}

}  // namespace

QTDROPLISTWINDOWS::QTDROPLISTWINDOWS(FEDITWND& editor, CWnd* parent) : m_editor(editor), m_parent(parent) {}

QTDROPLISTWINDOWS::~QTDROPLISTWINDOWS()
{
    // The list goes before the popup, because DestroyPopup just forgets its list pointer.
    DestroyList();
    DestroyButton();
    DestroyPopup();
}

bool QTDROPLISTWINDOWS::CreatePopup(const RECT& parentRect)
{
    // One popup at a time: false while one exists or once the parent is gone. ShowPopup brings it
    // on screen later.
    if (m_popup || !m_parent)
        return false;
    auto* popup = new FEDITPOPUP(m_parent);
    popup->SetEditor(&m_editor);
    popup->setGeometry(QTEDITORWINDOW::HeldRect(parentRect));
    m_popup = popup;
    return true;
}

void QTDROPLISTWINDOWS::DestroyPopup()
{
    // The link to the editor is cut first, because the popup lives on until the event loop deletes
    // it.
    if (m_popup)
        m_popup->SetEditor(nullptr);
    m_list = nullptr;
    LetGo(m_popup);
}

void QTDROPLISTWINDOWS::ShowPopup(bool show)
{
    if (!m_popup)
        return;
    if (show) {
        m_popup->raise();
        m_popup->show();
    } else {
        m_popup->hide();
    }
}

bool QTDROPLISTWINDOWS::IsPopupVisible() const
{
    return m_popup && m_popup->isVisible();
}

void QTDROPLISTWINDOWS::MovePopup(const RECT& parentRect, bool repaint)
{
    if (!m_popup)
        return;
    m_popup->setGeometry(QTEDITORWINDOW::HeldRect(parentRect));
    if (repaint)
        InvalidatePopup();
}

RECT QTDROPLISTWINDOWS::GetPopupRect() const
{
    if (!m_popup)
        return RECT{0, 0, 0, 0};
    const QRect g = m_popup->geometry();
    // Right and bottom are one past the last pixel, as in a Windows RECT. QRect::right() is one
    // less: a popup at x 5 and 10 wide gives 15 here, not 14.
    return RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

void QTDROPLISTWINDOWS::InvalidatePopup()
{
    if (m_popup)
        m_popup->update();
    // The items are drawn on the viewport, a widget of its own, which needs its own update.
    if (m_list)
        m_list->viewport()->update();
}

bool QTDROPLISTWINDOWS::CreateList(bool integralHeight)
{
    if (m_list || !m_popup)
        return false;
    m_list = m_popup->CreateList();
    // Set before FitToItems, which reads it.
    m_integralHeight = integralHeight;
    FitToItems();
    return m_list != nullptr;
}

void QTDROPLISTWINDOWS::DestroyList()
{
    LetGo(m_list);
}

void QTDROPLISTWINDOWS::ShowList(bool show)
{
    if (m_list)
        m_list->setVisible(show);
}

void QTDROPLISTWINDOWS::EnableList(bool enable)
{
    if (m_list)
        m_list->setEnabled(enable);
}

void QTDROPLISTWINDOWS::SetListFont(int32_t characterHeight)
{
    if (!m_list)
        return;
    QFont font(RealizedFont::FamilyFor("Arial", faces::kVariablePitch, nullptr));
    // Qt wants a pixel size above zero, so a height of 0 or less becomes 1.
    font.setPixelSize(std::clamp<int32_t>(characterHeight, 1, 1000));
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    m_list->setFont(font);
    // The row height follows the font, so the list's height is worked out again.
    FitToItems();
}

// With m_integralHeight a popup 100 high, a frame of 1 and rows of 16 hold (100 - 2) / 16 = 6
// rows, so the list becomes 6 * 16 + 2 = 98 high. One row is kept at the least, even if the list
// then reaches below the popup. Without the flag the list fills the popup.
void QTDROPLISTWINDOWS::FitToItems()
{
    if (!m_list || !m_popup)
        return;
    const int frame = m_list->frameWidth();
    int height = m_popup->height();
    if (m_integralHeight) {
        // An item's height in this font, measured on one of its own.
        int row = m_list->count() > 0 ? m_list->sizeHintForRow(0) : -1;
        // An empty list has no row to measure, so an item is added for the measurement. takeItem
        // hands it over to the caller, who has to delete it.
        if (row <= 0) {
            m_list->addItem(QStringLiteral("X"));
            row = m_list->sizeHintForRow(0);
            delete m_list->takeItem(0);
        }
        row = std::max(row, 1);
        const int rows = std::max((height - 2 * frame) / row, 1);
        height = rows * row + 2 * frame;
    }
    m_list->setGeometry(0, 0, m_popup->width(), height);
}

int32_t QTDROPLISTWINDOWS::GetListClientHeight() const
{
    return m_list ? m_list->height() - 2 * m_list->frameWidth() : 0;
}

void QTDROPLISTWINDOWS::ResetList()
{
    if (m_list)
        m_list->clear();
}

// Returns the new item's index, or -1 without a list or at the limit. The bytes are stored beside
// the shown text, so GetItemText need not convert back.
int32_t QTDROPLISTWINDOWS::AddItem(const std::string& text)
{
    if (!m_list || m_list->count() >= kMaxItems)
        return -1;
    auto* item = new QListWidgetItem(cp1252::ToQString(text));
    item->setData(kBytesRole, QByteArray(text.data(), qsizetype(text.size())));
    m_list->addItem(item);
    return m_list->count() - 1;
}

int32_t QTDROPLISTWINDOWS::GetCount() const
{
    return m_list ? m_list->count() : 0;
}

int32_t QTDROPLISTWINDOWS::GetCurSel() const
{
    if (!m_list)
        return -1;
    // Qt's current item can be unselected; it counts as the selection when it is both.
    const QListWidgetItem* current = m_list->currentItem();
    return current && current->isSelected() ? m_list->currentRow() : -1;
}

void QTDROPLISTWINDOWS::SetCurSel(int32_t index)
{
    if (!m_list)
        return;
    // An index out of range, such as -1, removes both the selection and the current item, so
    // GetCurSel then gives -1.
    if (index < 0 || index >= m_list->count()) {
        m_list->clearSelection();
        m_list->setCurrentRow(-1);
        return;
    }
    m_list->setCurrentRow(index);
    m_list->scrollToItem(m_list->item(index));
}

std::string QTDROPLISTWINDOWS::GetItemText(int32_t index) const
{
    if (!m_list || index < 0 || index >= m_list->count())
        return {};
    const QByteArray bytes = m_list->item(index)->data(kBytesRole).toByteArray();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// Compares whole texts without regard to case. Of duplicates the lowest index wins; -1 when
// nothing matches or there is no list.
int32_t QTDROPLISTWINDOWS::FindExact(const std::string& text) const
{
    const int32_t count = GetCount();
    for (int32_t i = 0; i < count; ++i)
        if (cp1252::EqualsNoCase(GetItemText(i), text))
            return i;
    return -1;
}

bool QTDROPLISTWINDOWS::CreateButton(const RECT& editorRect)
{
    if (m_button)
        return false;
    // The button is a child of the editor's widget, so its rectangle is in that widget's pixels. A
    // window of another kind, or one without a widget, gets no button.
    auto* window = dynamic_cast<QTEDITORWINDOW*>(m_editor.GetWindow());
    EDITORWIDGET* widget = window ? window->Widget() : nullptr;
    if (!widget)
        return false;
    auto* button = new FEDITBUTTON(widget);
    button->SetEditor(&m_editor);
    button->setGeometry(QTEDITORWINDOW::HeldRect(editorRect));
    button->show();
    m_button = button;
    return true;
}

void QTDROPLISTWINDOWS::DestroyButton()
{
    if (m_button)
        m_button->SetEditor(nullptr);
    LetGo(m_button);
}

void QTDROPLISTWINDOWS::MoveButton(const RECT& editorRect)
{
    if (m_button)
        m_button->setGeometry(QTEDITORWINDOW::HeldRect(editorRect));
}

void QTDROPLISTWINDOWS::InvalidateButton()
{
    if (m_button)
        m_button->update();
}
