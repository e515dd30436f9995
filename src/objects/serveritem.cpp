/*
 * Presents a form document to an OLE container by passing storage, drawing and size requests on to
 * the document. Drawing sets up a view context that maps the page onto the container's device, and
 * then paints through the same object list that holds the form. The document is held by plain
 * pointer and not deleted here; with a null one, storing does nothing and drawing fails.
 */
#include "objects/serveritem.h"

#include "document/dc/viewdc.h"
#include "document/fdocument.h"
#include "document/flayout.h"
#include "platform/drawing/cdc.h"
#include "platform/drawing/gdidefs.h"
#include "platform/drawing/muldiv.h"
#include "platform/ole/olestreams.h"

namespace {

// The sixth of the host's option values.
constexpr uint32_t kEngineOption = 1;

// A plain cast would wrap: 40000 would become -25536, where this gives 32767.
int16_t Clamp16(int32_t v)
{
    return int16_t(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v);
}

}  // namespace

SERVERITEM::SERVERITEM(FDOCUMENT* document) : COleServerItem(true), m_document(document) {}

void SERVERITEM::Serialize(stg::CArchive& ar)
{
    if (!IsLinkedItem() && m_document)
        m_document->Serialize(ar);
}

bool SERVERITEM::OnDraw(CDC* dc, SIZE&)
{
    if (!dc || !m_document)
        return false;
    SIZE page;
    m_document->GetPageSize(&page);
    VIEWDC vdc;
    vdc.SetKind(kDcPicture);
    vdc.SetOrigin(0, 0);
    vdc.SetActiveView(0);
    vdc.SetZoom(100, 100);
    vdc.SetStretch(100, 100);
    vdc.SetDC(dc);
    vdc.SetMapMode(MM_ANISOTROPIC);
    // The window is the page in twips and the viewport the same page in pixels. A page 12240 wide
    // at 96 dots per inch gives 12240 * 96 / 1440 = 816 pixels. The anisotropic mode must be set
    // first, since the fixed modes ignore extents.
    vdc.SetWindowOrg(0, 0);
    vdc.SetViewportOrg(0, 0);
    vdc.SetWindowExt(page.cx, page.cy);
    const int32_t deviceWidth = MulDiv(page.cx, dc->GetDeviceCaps(LOGPIXELSX), 1440);
    const int32_t deviceHeight = MulDiv(page.cy, dc->GetDeviceCaps(LOGPIXELSY), 1440);
    vdc.SetViewportExt(deviceWidth, deviceHeight);
    vdc.SetItemExtents(page.cx, page.cy, deviceWidth, deviceHeight);
    if (const FLAYOUT* layout = m_document->GetLayouts().GetFirstLayout()) {
        vdc.SetPageSize(Clamp16(layout->m_paperWidth), Clamp16(layout->m_paperHeight));
        vdc.SetReferencePrinter(layout->m_printerId);
        vdc.SetLayoutByte(layout->m_firstByte);
    }
    vdc.SetEngineOption(kEngineOption);
    vdc.SetImageCache(&m_document->GetImageCache());
    return m_document->GetMainObjects().DrawPage(&vdc, 1);
}

bool SERVERITEM::OnGetExtent(uint32_t aspect, SIZE* size)
{
    if (aspect != ole::DVASPECT_CONTENT)
        return COleServerItem::OnGetExtent(aspect, size);
    if (!m_document || !size)
        return false;
    SIZE himetric;
    m_document->GetPageSizeHimetric(&himetric);
    // MulDiv's -1 for a size that does not fit is no extent.
    if (himetric.cx <= 0 || himetric.cy <= 0)
        return false;
    *size = himetric;
    return true;
}
