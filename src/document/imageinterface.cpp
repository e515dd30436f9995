/*
 * Ties a picture to its image in two ways: an id that goes through the archive and a counted
 * pointer that lives only in memory. Loading restores just the id; the pointer comes later, with
 * AttachImage. The pointer is read through GetImage, which checks the life token, so an image
 * deleted by its owner counts as none. Both ways of drawing take the same path: find the image,
 * load its data if it has none, draw it, and fall back to the placeholder text when either step
 * fails.
 */
#include "document/imageinterface.h"

#include <algorithm>
#include <exception>
#include <string_view>
#include <vector>

#include "document/core/recordarchive.h"
#include "document/dc/viewdc.h"
#include "document/image.h"
#include "document/imagelist.h"
#include "document/picturefilelist.h"
#include "document/quietmessages.h"
#include "platform/drawing/cdc.h"
#include "platform/strings/stringtable.h"

namespace {

constexpr unsigned kMissingImageText = 569;
// Shown until the string table has its own text.
constexpr std::string_view kMissingImageFallback = "The picture cannot be shown.";
constexpr int kPlaceholderTenthsOfPoint = 80;

// The text cut into lines no wider than width, between words; a word wider than a line
// stands alone on one.
std::vector<std::string> BreakLines(const CDC& cdc, const std::string& text, int64_t width)
{
    std::vector<std::string> lines;
    std::string line;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find(' ', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string word = text.substr(pos, end - pos);
        pos = end + 1;
        // Leading, trailing and repeated spaces give empty words, which are skipped, so they
        // collapse.
        if (word.empty())
            continue;
        // Words are gathered greedily: at width 100, with "aaa bbb" 70 wide and "aaa bbb ccc" 110,
        // the line "aaa bbb" is finished and "ccc" starts the next. The first word of a line is
        // taken unmeasured, so one that is too wide does not push an empty line ahead of itself.
        std::string candidate = line.empty() ? word : line + " " + word;
        if (line.empty() || cdc.GetTextExtent(candidate).cx <= width) {
            line = std::move(candidate);
        } else {
            lines.push_back(std::move(line));
            line = std::move(word);
        }
    }
    if (!line.empty())
        lines.push_back(std::move(line));
    return lines;
}

}  // namespace

bool LoadImageQuietly(IMAGE* image, stg::Storage* storage)
{
    if (image->IsLoaded())
        return true;
    QUIETMESSAGES quietly;
    return image->LoadFromStorage(storage);
}

bool DrawImageQuietly(IMAGE* image, VIEWDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    try {
        QUIETMESSAGES quietly;
        image->Draw(dc, left, top, right, bottom);
        return true;
    } catch (const std::exception&) {
        // Without its data the image is read from its stream again at the next draw, instead of
        // failing on the same data.
        image->DropData();
        return false;
    }
}

void DrawMissingImageText(VIEWDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    DrawImagePlaceholder(dc, left, top, right, bottom, kMissingImageText);
}

void DrawImagePlaceholder(VIEWDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, unsigned textId)
{
    if (!dc || !dc->GetDC() || !dc->GetDC()->CanDraw())
        return;
    CDC& cdc = *dc->GetDC();
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    // Subtracted in 64 bits: from -2000000000 to 2000000000 the width is 4000000000, more than
    // int32_t holds.
    int64_t width = int64_t(right) - left;
    if (width <= 0 || bottom == top)
        return;
    std::string text = EngineStrings().Load(textId);
    if (text.empty())
        text = kMissingImageFallback;

    int saved = cdc.SaveDC();
    CFont font;
    font.CreatePointFont(kPlaceholderTenthsOfPoint, "Arial", &cdc);
    cdc.SelectObject(font);
    cdc.SetBkMode(TRANSPARENT);
    cdc.SetTextColor(0);
    cdc.SetTextAlign(TA_LEFT | TA_TOP);
    cdc.IntersectClipRect(left, top, right, bottom);

    TEXTMETRIC tm;
    cdc.GetTextMetrics(&tm);
    // At least 1, so that each line starts below the one before even when the metrics give 0.
    int64_t lineHeight = std::max<int64_t>(1, int64_t(tm.tmHeight) + tm.tmExternalLeading);
    int64_t y = top;
    for (const std::string& line : BreakLines(cdc, text, width)) {
        if (y >= bottom)
            break;
        // A line wider than the rectangle starts to the left of it: with left 0, width 100 and a
        // text 140 wide, x is -20, and the clip region cuts both ends.
        int64_t x = left + (width - cdc.GetTextExtent(line).cx) / 2;
        cdc.TextOut(int32_t(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)), int32_t(y), line);
        y += lineHeight;
    }
    if (saved)
        cdc.RestoreDC(saved);
}

void IMAGEINTERFACE::Save(RECORDARCHIVE& ra, uint8_t tag) const
{
    ra.BeginGroup(tag);
    ra.StartLeaf();
    ra.PutU32(m_imageId);
    ra.WriteLeaf(kIdLeaf);
    ra.EndGroup();
}

// Unknown records are skipped. If the id leaf is repeated the last one wins; a group without it
// leaves the id as it was.
void IMAGEINTERFACE::Load(RECORDARCHIVE& ra)
{
    RECORDARCHIVE::Nesting nest(ra);
    for (;;) {
        uint8_t tag = ra.ReadTag();
        if (tag == kGroupEnd)
            return;
        if (tag == kIdLeaf)
            m_imageId = ra.ReadLeaf().GetU32();
        else
            SkipRecord(ra, tag);
    }
}

// Attaching the image already held changes nothing, so its use is not counted twice. Null only
// detaches.
void IMAGEINTERFACE::AttachImage(IMAGE* image)
{
    if (image && image == GetImage())
        return;
    DetachImage();
    if (!image)
        return;
    m_image = image;
    m_imageLife = image->LifeToken();
    m_imageId = image->GetId();
    image->AddRef();
}

void IMAGEINTERFACE::DetachImage()
{
    // An image deleted in the meantime is not touched: GetImage answers none, and only the link is
    // cleared.
    if (IMAGE* image = GetImage())
        image->ReleaseRef();
    m_image = nullptr;
    m_imageLife.reset();
}

uint8_t IMAGEINTERFACE::MarkImageUsed(uint32_t)
{
    IMAGE* image = GetImage();
    if (!image)
        return 0;
    // IMAGELIST::Save looks at this flag: an image without uses that is kept stays in the list,
    // while one that is not kept is destroyed.
    image->SetKeep(true);
    return image->GetKind();
}

void IMAGEINTERFACE::Draw(VIEWDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    IMAGE* image = GetImage();
    if (!image || !dc)
        return;
    // The image's flag tells which of the list's two storages holds its stream. The storage
    // matters only while the data is not in memory.
    stg::Storage* storage = nullptr;
    if (m_imageList)
        storage = image->IsInImages() ? m_imageList->GetStorage() : m_imageList->GetScratchStorage();
    if (!LoadImageQuietly(image, storage) || !DrawImageQuietly(image, dc, left, top, right, bottom))
        DrawMissingImageText(dc, left, top, right, bottom);
}

bool IMAGEINTERFACE::DrawImageFile(VIEWDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                   const std::string& path)
{
    IMAGE* image = PictureFiles().FindOrImport(path, true);
    if (!image)
        return false;
    if (!LoadImageQuietly(image, PictureFiles().GetScratchStorage()) ||
        !DrawImageQuietly(image, dc, left, top, right, bottom)) {
        DrawMissingImageText(dc, left, top, right, bottom);
        return false;
    }
    return true;
}

bool IMAGEINTERFACE::AttachImageFile(const std::string& path)
{
    IMAGE* image = PictureFiles().FindOrImport(path);
    if (!image)
        return false;
    // The use is counted on the image of the picture file list. m_image is not set, so GetImage
    // goes on answering the image attached before, while Save now writes the new id.
    image->AddRef();
    m_imageId = image->GetId();
    return true;
}
