/*
 * Answers the calls that an embedded OLE item makes to its container, and holds plain pointers to
 * the frame that shows the item and to a view, neither of which it deletes. The frame supplies the
 * item's position and page, and the view does the measuring and scrolling. Storing and loading add
 * a 16-bit id behind the base item's data.
 */
#include "objects/fcontainer.h"

#include "document/core/enginestrings.h"
#include "document/fdocument.h"
#include "objects/formole.h"
#include "platform/storage/bytearchive.h"
#include "platform/strings/stringtable.h"
#include "platform/uiservices/uiservices.h"
#include "views/core/fbaseview.h"

FCONTAINER::FCONTAINER(FDOCUMENT* document) : FDOCITEM(document) {}

FCONTAINER::~FCONTAINER()
{
    // The frame holds a link back to this item; it is cleared here, or it would dangle.
    if (m_frame)
        m_frame->SetClientItem(nullptr);
}

FORMOBJ* FCONTAINER::GetFrame() const
{
    return m_frame;
}

void FCONTAINER::Serialize(stg::CArchive& ar)
{
    COleClientItem::Serialize(ar);
    if (ar.IsStoring())
        ar.WriteU16(m_itemId);
    else
        m_itemId = ar.ReadU16();
}

void FCONTAINER::OnChange(uint32_t notification, uint32_t parameter)
{
    COleClientItem::OnChange(notification, parameter);
    // The pair 0, 0 still reaches the base class but updates no view.
    if ((notification != 0 || parameter != 0) && GetDocument())
        GetDocument()->UpdateAllViews(m_frame);
}

void FCONTAINER::OnGetItemPosition(RECT& out)
{
    // Without a view to measure in, the answer is the one for an item without a frame.
    if (m_frame && m_activeView && m_frame->GetItemDeviceRect(m_activeView, &out))
        return;
    out = RECT{10, 10, 410, 410};
}

bool FCONTAINER::OnScrollBy(SIZE amount)
{
    if (!m_activeView)
        return false;
    return m_activeView->ScrollByTwips(amount.cx, amount.cy, true, m_frame ? m_frame->GetPage() : 0) != 0;
}

void FCONTAINER::OnDeactivateUI(bool undoable)
{
    COleClientItem::OnDeactivateUI(undoable);
    Deactivate();
}

bool FCONTAINER::CanActivate()
{
    return COleClientItem::CanActivate();
}

bool FCONTAINER::OnChangeItemPosition(const RECT&)
{
    return false;
}

void FCONTAINER::OnVerbRefused(int32_t)
{
    std::string text = EngineStrings().Load(ids::OleCannotOpen);
    std::string type;
    GetUserType(&type);
    const size_t at = text.find("%1");
    // Only the first %1 is replaced; a text without it is shown as loaded.
    if (at != std::string::npos)
        text.replace(at, 2, std::string_view(type));
    ui::Services().MessageBox(text, ui::MB_OK, ids::OleCannotOpen);
}
