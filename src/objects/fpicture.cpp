/*
 * Shows an image from the document's list, or a picture file chosen by Customize, between a fill
 * and a frame. The image link does the attaching and drawing, while m_showsFile selects whether it
 * works from its stored image or from m_path. Customize switches a picture over to a file, Draw
 * then paints from the path, and Save attaches the file as an image before it writes. Because
 * attributes can be missing after a failed allocation, most methods test for them first.
 */
#include "objects/fpicture.h"

#include "platform/codepage/cp1252.h"

#include <algorithm>
#include <climits>
#include <new>

#include "document/border.h"
#include "document/core/recordarchive.h"
#include "document/core/userdetails.h"
#include "document/dc/viewdc.h"
#include "document/imageinterface.h"
#include "document/picturefilelist.h"
#include "document/shade.h"
#include "document/shadow.h"

namespace {

bool NamesMatch(const std::string& a, const std::string& b)
{
    return cp1252::EqualsNoCase(a, b);
}

int32_t Clamp32(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

FPICTURE::FPICTURE()
{
    InitTracker(m_rect, kTrackDottedLine | kTrackResizeOutside);
    m_tracker.minSize = SIZE{90, 90};
    m_tracker.handleSize = 90;
}

FPICTURE::~FPICTURE()
{
    DeleteAttributes();
}

void FPICTURE::DeleteAttributes()
{
    m_border.reset();
    m_shade.reset();
    m_shadow.reset();
    if (m_link) {
        // The link has to let go of its image while it still exists, so detaching comes before the
        // reset.
        m_link->DetachImage();
        m_link.reset();
    }
}

bool FPICTURE::CreateAttributes()
{
    // The old parts go first, and the new ones are stored when all four exist. A failure thus
    // leaves the picture with none of them and any earlier image detached.
    DeleteAttributes();
    std::unique_ptr<BORDER> border(new (std::nothrow) BORDER());
    std::unique_ptr<BASICSHADE> shade(new (std::nothrow) BASICSHADE());
    std::unique_ptr<SHADOW> shadow(new (std::nothrow) SHADOW());
    std::unique_ptr<IMAGEINTERFACE> link(new (std::nothrow) IMAGEINTERFACE());
    if (!border || !shade || !shadow || !link)
        return false;
    m_border = std::move(border);
    m_shade = std::move(shade);
    m_shadow = std::move(shadow);
    m_link = std::move(link);
    return true;
}

bool FPICTURE::InitParts(const SHADE* shade, const BORDER* border, IMAGELIST* list)
{
    // Every part is made anew, so a second call discards the earlier attributes and image link.
    // The list is set last, on the new link.
    if (!CreateAttributes())
        return false;
    if (shade)
        m_shade->CopyFrom(*shade);
    SetBorder(border);
    m_link->SetImageList(list);
    return true;
}

bool FPICTURE::InitParts(const SHADE* shade, const BORDER* border, const SHADOW* shadow, IMAGELIST* list)
{
    // The shorter overload has made the shadow too, so it exists here; a null shadow keeps its
    // fresh defaults.
    if (!InitParts(shade, border, list))
        return false;
    if (shadow)
        m_shadow->CopyFrom(*shadow);
    return true;
}

void FPICTURE::Save(RECORDARCHIVE& ra, uint8_t tag)
{
    if (m_showsFile) {
        // The file is attached before BeginGroup, so a failure can return without leaving a
        // half-written group in the archive.
        if (!m_link || !m_link->AttachImageFile(m_path)) {
            // An empty path leaves the picture out on purpose.
            if (!m_path.empty())
                m_logoFailed = true;
            return;
        }
    }
    ra.BeginGroup(tag);
    FORMOBJ::Save(ra, kBaseGroup);
    if (m_shade)
        m_shade->Save(ra, kShadeGroup);
    if (m_border)
        m_border->Save(ra, kBorderGroup);
    if (m_shadow)
        m_shadow->Save(ra, kShadowGroup);
    if (m_link)
        m_link->Save(ra, kImageGroup);
    ra.EndGroup();
}

void FPICTURE::Load(RECORDARCHIVE& ra, FONTTABLE* faces)
{
    RECORDARCHIVE::Nesting nest(ra);
    // One missing part causes all four to be made again, which also drops those that were there.
    // Parts that still cannot be made have their groups skipped below.
    if (!m_border || !m_shade || !m_shadow || !m_link)
        CreateAttributes();
    for (;;) {
        uint8_t tag = ra.ReadTag();
        if (tag == kGroupEnd)
            return;
        if (tag == kBaseGroup)
            FORMOBJ::Load(ra, faces);
        else if (tag == kShadeGroup && m_shade)
            m_shade->Load(ra);
        else if (tag == kBorderGroup && m_border)
            m_border->Load(ra);
        else if (tag == kShadowGroup && m_shadow)
            m_shadow->Load(ra);
        else if (tag == kImageGroup && m_link)
            m_link->Load(ra);
        else
            SkipRecord(ra, tag);
    }
}

void FPICTURE::Draw(VIEWDC* dc)
{
    if (!dc || !dc->GetDC())
        return;
    RECT bounds;
    GetBoundingRect(&bounds, dc);
    BORDER border;
    bool hasBorder = GetBorder(border);
    SHADOW shadow;
    // The painting order matters: the shadow goes down first, the fill covers it, the image covers
    // the fill, and the frame comes last so that its edges stay visible.
    if (GetShadow(shadow))
        shadow.DrawRect(dc, bounds.left, bounds.top, bounds.right, bounds.bottom, 0);
    BASICSHADE shade;
    if (GetShade(shade))
        shade.FillRect(dc, bounds);

    if (m_link) {
        RECT inner;
        GetInnerRect(&inner, dc);
        // The image link takes coordinates already reduced by the context's origin. The
        // subtraction is done in 64 bits and limited, so extreme positions do not wrap.
        int32_t left = Clamp32(int64_t(inner.left) - dc->GetOriginX());
        int32_t top = Clamp32(int64_t(inner.top) - dc->GetOriginY());
        int32_t right = Clamp32(int64_t(inner.right) - dc->GetOriginX());
        int32_t bottom = Clamp32(int64_t(inner.bottom) - dc->GetOriginY());
        if (m_showsFile)
            m_link->DrawImageFile(dc, left, top, right, bottom, m_path);
        else
            m_link->Draw(dc, left, top, right, bottom);
    }

    if (hasBorder && border.GetStyle() != BORDER::kStyleNone) {
        RECT r;
        GetRect(&r);
        border.DrawForShape(r, dc, BORDER::kBoxTag);
    }
}

FORMOBJ* FPICTURE::Clone()
{
    std::unique_ptr<FPICTURE> copy(new (std::nothrow) FPICTURE());
    if (!copy)
        return nullptr;
    // With a style source these are the style's values.
    BORDER border;
    BASICSHADE shade;
    SHADOW shadow;
    bool hasBorder = GetBorder(border);
    bool hasShade = GetShade(shade);
    bool hasShadow = GetShadow(shadow);
    // An attribute that could not be read is passed as null. Both pictures use the same image
    // list, so the ids below mean the same thing in each.
    if (!copy->InitParts(hasShade ? &shade : nullptr, hasBorder ? &border : nullptr, hasShadow ? &shadow : nullptr,
                         m_link ? m_link->GetImageList() : nullptr))
        return nullptr;
    // Set after the attributes are in place, so that filling them in happens while the copy has no
    // style yet.
    copy->SetStyleSource(m_styleSource);
    // An attached image is attached to the copy too. If there is just an id, the id alone is
    // carried over and no image is attached yet.
    if (m_link && m_link->GetImage())
        copy->m_link->AttachImage(m_link->GetImage());
    else if (m_link)
        copy->m_link->SetImageId(m_link->GetImageId());
    copy->m_showsFile = m_showsFile;
    copy->m_path = m_path;
    copy->SetPage(0);
    copy->SetRect(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
    copy->SetSelected(0);
    copy->SetNext(nullptr);
    copy->SetPrev(nullptr);
    return copy.release();
}

bool FPICTURE::GetImageId(uint32_t* out)
{
    if (!m_link)
        return false;
    // The pointer may be null when the caller just wants to know whether there is a link. True
    // does not promise that an image is attached.
    if (out)
        *out = m_link->GetImageId();
    return true;
}

uint8_t FPICTURE::UsesImage(uint32_t imageId)
{
    // With no attached image the answer is 0, even if the stored id equals the one asked for.
    return m_link && m_link->GetImage() ? m_link->MarkImageUsed(imageId) : 0;
}

void FPICTURE::SetImageId(uint32_t imageId)
{
    if (m_link)
        m_link->SetImageId(imageId);
}

bool FPICTURE::GetBorder(BORDER& out)
{
    return GetOwnAttribute(m_border.get(), out, &FORMOBJ::GetBorder);
}

bool FPICTURE::GetShade(SHADE& out)
{
    return GetOwnAttribute(m_shade.get(), out, &FORMOBJ::GetShade);
}

bool FPICTURE::GetShadow(SHADOW& out)
{
    return GetOwnAttribute(m_shadow.get(), out, &FORMOBJ::GetShadow);
}

void FPICTURE::SetBorder(const BORDER* border)
{
    // Relies on a true answer meaning that m_border exists; the rounding of the given border is
    // then removed.
    if (SetOwnAttribute(m_border.get(), border))
        m_border->SetRounded(false);
}

void FPICTURE::SetShade(const SHADE* shade)
{
    SetOwnAttribute(m_shade.get(), shade);
}

void FPICTURE::SetShadow(const SHADOW* shadow)
{
    SetOwnAttribute(m_shadow.get(), shadow);
}

bool FPICTURE::Customize(const USERDETAILS* details)
{
    // No details means nothing to change, which counts as success.
    if (!details)
        return true;
    bool ok = true;
    // The loop does not stop at a match, so among details with the same tag the last usable one
    // wins. If the first file imports and the second fails, the first stays shown, LogoFailed() is
    // true and the answer is false. In the opposite order the second is shown and the flag is
    // cleared, but the answer is still false.
    for (const DETAILITEM& item : details->ImageItems()) {
        if (!NamesMatch(GetStoredName(), item.tag))
            continue;
        // Imported now, so that a bad file is told before any drawing and the library
        // image can stay.
        if (!item.value.empty() && !PictureFiles().FindOrImport(item.value)) {
            m_logoFailed = true;
            ok = false;
            continue;
        }
        // Reached once the file is known to be usable or the path is empty, so a failed import
        // never costs the picture its present image.
        if (m_link)
            m_link->DetachImage();
        m_showsFile = 1;
        m_path = item.value;
        m_logoFailed = false;
    }
    return ok;
}
