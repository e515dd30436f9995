/*
 * Shows an embedded item inside a frame on a page, and loads, saves and copies that frame. The
 * frame and its item point at each other: LinkClientItem and Clone set both directions, and the
 * destructor clears the item's side. GetItemRect is the shared source of the item's place, used by
 * Draw for painting and by GetItemDeviceRect for in-place work in device units. Loading restores
 * the item id but no item pointer, so a loaded frame draws no item until one is linked.
 */
#include "objects/formole.h"

#include <algorithm>
#include <climits>
#include <new>

#include "document/border.h"
#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "document/dc/viewdc.h"
#include "document/fdocument.h"
#include "document/imageinterface.h"
#include "document/shadow.h"
#include "objects/fcontainer.h"
#include "platform/codepage/cp1252.h"
#include "platform/drawing/cdc.h"
#include "platform/drawing/gdidefs.h"
#include "platform/drawing/muldiv.h"
#include "platform/strings/stringtable.h"
#include "views/core/fbaseview.h"

namespace {

// Coordinates are subtracted in 64 bits and limited here, so a far-off rectangle stops at the edge
// of the 32-bit range instead of wrapping to the opposite side.
int32_t Clamp32(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

FORMOLE::FORMOLE()
{
    InitTracker(m_rect, kTrackDottedLine | kTrackResizeOutside);
    m_tracker.minSize = SIZE{90, 90};
    m_tracker.handleSize = 90;
}

FORMOLE::~FORMOLE()
{
    // The document's item can outlive this frame, so its pointer back is cleared before the
    // frame's memory goes.
    if (m_clientItem)
        m_clientItem->SetFormObject(nullptr);
}

bool FORMOLE::CreateAttributes()
{
    m_border.reset();
    m_shadow.reset();
    // Both parts are made before either is stored. A failed allocation therefore leaves the frame
    // with neither, never with one of the two.
    std::unique_ptr<BORDER> border(new (std::nothrow) BORDER());
    std::unique_ptr<SHADOW> shadow(new (std::nothrow) SHADOW());
    if (!border || !shadow)
        return false;
    m_border = std::move(border);
    m_shadow = std::move(shadow);
    return true;
}

void FORMOLE::Save(RECORDARCHIVE& ra, uint8_t tag)
{
    ra.BeginGroup(tag);
    FORMOBJ::Save(ra, kBaseGroup);
    if (m_border)
        m_border->Save(ra, kBorderGroup);
    if (m_shadow)
        m_shadow->Save(ra, kShadowGroup);
    ra.StartLeaf();
    ra.PutU16(m_itemId);
    ra.WriteLeaf(kItemIdLeaf);
    ra.StartLeaf();
    // Flag, width and height share one leaf without tags of their own, so Load has to read them in
    // exactly this order and with these sizes.
    ra.PutU16(m_keepAspect ? 1 : 0);
    ra.PutI32(m_extent.cx);
    ra.PutI32(m_extent.cy);
    ra.WriteLeaf(kAspectLeaf);
    ra.EndGroup();
}

void FORMOLE::Load(RECORDARCHIVE& ra, FONTTABLE* faces)
{
    RECORDARCHIVE::Nesting nest(ra);
    // The result is not tested: if the parts cannot be made, their groups fail the pointer tests
    // in the loop and are skipped like unknown records.
    if (!m_border || !m_shadow)
        CreateAttributes();
    for (;;) {
        uint8_t tag = ra.ReadTag();
        if (tag == kGroupEnd)
            return;
        if (tag == kBaseGroup) {
            FORMOBJ::Load(ra, faces);
        } else if (tag == kBorderGroup && m_border) {
            m_border->Load(ra);
        } else if (tag == kShadowGroup && m_shadow) {
            m_shadow->Load(ra);
        } else if (tag == kItemIdLeaf) {
            m_itemId = ra.ReadLeaf().GetU16();
        } else if (tag == kAspectLeaf) {
            // This flag holds until an item with a user type is linked; SetClientItem then works
            // it out again from the type's name.
            auto leaf = ra.ReadLeaf();
            m_keepAspect = leaf.GetU16() != 0;
            m_extent.cx = leaf.GetI32();
            m_extent.cy = leaf.GetI32();
        } else {
            // An unknown record has to be consumed whole, or the next ReadTag would take its
            // contents for a tag.
            SkipRecord(ra, tag);
        }
    }
}

bool FORMOLE::IsKeepAspectApplication(const std::string& userType)
{
    for (unsigned i = 0; i < ids::KeepAspectAppCount; ++i) {
        // The whole name has to match, in any letter case. The names are read from consecutive
        // string ids starting at FirstKeepAspectApp, so those ids must stay without gaps.
        if (cp1252::EqualsNoCase(userType, EngineStrings().Load(ids::FirstKeepAspectApp + i)))
            return true;
    }
    return false;
}

void FORMOLE::SetClientItem(FCONTAINER* item)
{
    // Sets the frame's direction of the link and nothing on the item; a caller that needs both
    // directions uses LinkClientItem. A null item unlinks the frame and leaves the aspect flag
    // alone.
    m_clientItem = item;
    // No application name is stored here: the user type stands in for it.
    std::string userType;
    if (item && item->GetUserType(&userType))
        m_keepAspect = IsKeepAspectApplication(userType);
}

bool FORMOLE::LinkClientItem(FDOCITEM* item)
{
    // A null pointer, or a document item of another kind, gives null here and leaves the present
    // link unchanged.
    FCONTAINER* container = dynamic_cast<FCONTAINER*>(item);
    if (!container)
        return false;
    SetClientItem(container);
    container->SetFormObject(this);
    return true;
}

bool FORMOLE::HasClientItem(COleClientItem* item)
{
    // The null test keeps a frame without an item from matching a null argument.
    return item && item == static_cast<COleClientItem*>(m_clientItem);
}

bool FORMOLE::ShowsClientItem(COleClientItem* item)
{
    return HasClientItem(item);
}

void FORMOLE::GetItemRect(RECT* out, VIEWDC* dc, bool inPlace)
{
    RECT r;
    GetInnerRect(&r, dc);
    // The sizes are taken in 64 bits because right minus left can exceed 32 bits. Empty, reversed
    // or oversized rectangles skip the fitting and are passed on as they are.
    const int64_t width = int64_t(r.right) - r.left, height = int64_t(r.bottom) - r.top;
    if (m_keepAspect && m_extent.cx > 0 && m_extent.cy > 0 && width > 0 && height > 0 && width <= INT32_MAX &&
        height <= INT32_MAX) {
        const int32_t W = int32_t(width), H = int32_t(height);
        int32_t w = W;
        // The full width is tried first, and the height is used as the limit if that comes out too
        // tall. With an inner area of 3000 by 1000 and an extent of 2000 by 1000, h is 1500, over
        // 1000, so h becomes 1000 and w 2000.
        int32_t h = MulDiv(W, m_extent.cy, m_extent.cx);
        if (h > H) {
            h = H;
            w = MulDiv(H, m_extent.cx, m_extent.cy);
        }
        // A ratio that does not fit in 32 bits, or leaves nothing to show, gives no rectangle
        // of its own: the item fills the frame.
        if (w > 0 && h > 0 && w <= W && h <= H) {
            const bool narrower = w < W;
            if (narrower) {
                if (m_horizontalPlacement == 1) {
                    // Centring halves each size separately: with W 3000 and w 2000, left moves by
                    // 1500 - 1000 = 500, and right is then set from the new left.
                    r.left = r.left + W / 2 - w / 2;
                    r.right = r.left + w;
                } else if (m_horizontalPlacement == 5) {
                    r.left = r.right - w;
                } else {
                    r.right = r.left + w;
                }
            }
            if (h < H) {
                if (m_verticalPlacement == 1) {
                    r.top = r.top + H / 2 - h / 2;
                    r.bottom = r.top + h;
                } else if (m_verticalPlacement == 3) {
                    // For any vertical placement other than 1 and 3, a drawn item stays at the top
                    // and its bottom moves up, while an in-place item that takes the full width
                    // keeps the frame's height. With H 2000 and h 1000, drawing ends at top + 1000
                    // and in-place work at top + 2000.
                    r.top = r.bottom - h;
                } else if (narrower || !inPlace) {
                    r.bottom = r.top + h;
                }
            }
        }
    }
    const int32_t ox = dc ? dc->GetOriginX() : 0, oy = dc ? dc->GetOriginY() : 0;
    *out = RECT{Clamp32(int64_t(r.left) - ox), Clamp32(int64_t(r.top) - oy), Clamp32(int64_t(r.right) - ox),
                Clamp32(int64_t(r.bottom) - oy)};
}

bool FORMOLE::GetItemDeviceRect(FBASEVIEW* view, RECT* out)
{
    if (!view || !out)
        return false;
    // On failure the caller's rectangle is left untouched.
    VIEWDC dc;
    if (!view->PrepareViewDC(&dc))
        return false;
    RECT r;
    GetItemRect(&r, &dc, true);
    POINT corners[2] = {POINT{r.left, r.top}, POINT{r.right, r.bottom}};
    dc.LPtoDP(corners, 2);
    *out = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    return true;
}

void FORMOLE::Draw(VIEWDC* dc)
{
    if (!dc || !dc->GetDC())
        return;
    CDC* cdc = dc->GetDC();
    RECT bounds;
    GetBoundingRect(&bounds, dc);
    bounds = RECT{Clamp32(int64_t(bounds.left) - dc->GetOriginX()), Clamp32(int64_t(bounds.top) - dc->GetOriginY()),
                  Clamp32(int64_t(bounds.right) - dc->GetOriginX()),
                  Clamp32(int64_t(bounds.bottom) - dc->GetOriginY())};
    // The test comes before the attributes are copied and the item is asked to draw, so frames
    // outside the clip area cost little.
    if (!cdc->RectVisible(bounds))
        return;
    BORDER border;
    const bool hasBorder = GetBorder(border);
    SHADOW shadow;
    if (GetShadow(shadow))
        shadow.DrawRect(dc, bounds.left, bounds.top, bounds.right, bounds.bottom, 0);

    if (m_clientItem) {
        RECT item;
        GetItemRect(&item, dc, false);
        // The item draws with the caller's context and may change its settings. The state is saved
        // before the text alignment is set, so restoring it undoes both.
        const int saved = cdc->SaveDC();
        cdc->SetTextAlign(TA_LEFT | TA_TOP);
        const bool drawn = m_clientItem->Draw(cdc, item, m_clientItem->GetDrawAspect());
        cdc->RestoreDC(saved);
        if (!drawn)
            DrawMissingImageText(dc, item.left, item.top, item.right, item.bottom);
        // Items are never open in a server or active here, so no hatch is drawn over them.
    }

    if (hasBorder && border.GetStyle() != BORDER::kStyleNone) {
        RECT r;
        GetRect(&r);
        border.DrawForShape(r, dc, BORDER::kBoxTag);
    }
}

FORMOBJ* FORMOLE::Clone()
{
    std::unique_ptr<FORMOLE> copy(new (std::nothrow) FORMOLE());
    if (!copy || !copy->CreateAttributes())
        return nullptr;
    BORDER border;
    SHADOW shadow;
    if (GetBorder(border))
        copy->SetBorder(&border);
    if (GetShadow(shadow))
        copy->SetShadow(&shadow);
    // The attributes are read through the getters above and the style source is handed over as
    // well, so the copy stays tied to the same style.
    copy->SetStyleSource(m_styleSource);
    copy->SetPage(0);
    copy->StoreRect(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
    copy->SetSelected(0);
    copy->SetNext(nullptr);
    copy->SetPrev(nullptr);
    copy->m_extent = m_extent;
    // Copied before the item is linked: SetClientItem may replace the flag, and an item without a
    // user type then keeps this value.
    copy->m_keepAspect = m_keepAspect;
    // Without an item there is nothing to copy and no document to number it in.
    if (!m_clientItem || !m_clientItem->GetDocument())
        return copy.release();

    FDOCUMENT* document = m_clientItem->GetDocument();
    const uint16_t id = document->NextOleItemId();
    stg::Storage* home = document->GetItemHome();
    // Without a free id or a storage to copy into, the whole clone fails, and the unfinished copy
    // is freed on return.
    if (id == 0 || !home)
        return nullptr;
    std::unique_ptr<FCONTAINER> item(new (std::nothrow) FCONTAINER(document));
    if (!item || !item->CreateCloneFrom(*m_clientItem, *home, document->NextItemNumber()))
        return nullptr;
    // Item and frame must store the same id, since after a reload the id is what ties them
    // together.
    item->SetItemId(id);
    copy->m_itemId = id;
    // The document takes ownership here and leaves the local pointer empty, so the link is made
    // through the returned pointer.
    FCONTAINER* added = static_cast<FCONTAINER*>(document->AddOleItem(std::move(item)));
    copy->SetClientItem(added);
    added->SetFormObject(copy.get());
    return copy.release();
}

bool FORMOLE::GetBorder(BORDER& out)
{
    return GetOwnAttribute(m_border.get(), out, &FORMOBJ::GetBorder);
}

bool FORMOLE::GetShadow(SHADOW& out)
{
    return GetOwnAttribute(m_shadow.get(), out, &FORMOBJ::GetShadow);
}

void FORMOLE::SetBorder(const BORDER* border)
{
    // Rounding is switched off after the border is set, because the given border may carry it. A
    // true answer must mean that m_border exists.
    if (SetOwnAttribute(m_border.get(), border))
        m_border->SetRounded(false);
}

void FORMOLE::SetShadow(const SHADOW* shadow)
{
    SetOwnAttribute(m_shadow.get(), shadow);
}
