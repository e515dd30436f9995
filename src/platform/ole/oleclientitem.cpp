/*
 * Attaches an embedded item to its storage in a document's root and serves the user type and
 * cached pictures found there. OpenStorage sets the storage and its home together and reads the
 * user type; ReleaseStorage drops both along with what was cached from them. GetPresentations
 * fills the picture cache on demand, and GetExtent and Draw search it in order. Copies between
 * documents go through the home storage by element name, so the item number has to be set before
 * opening and stay the same while the storage is held.
 */
#include "platform/ole/oleclientitem.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "platform/drawing/cdc.h"
#include "platform/drawing/gdidefs.h"
#include "platform/images/metafileplayer.h"
#include "platform/images/packeddib.h"
#include "platform/storage/bytearchive.h"

namespace {

// A stream's whole contents; empty when it cannot be read.
std::vector<uint8_t> ReadStream(stg::Storage& storage, const std::string& name)
{
    std::unique_ptr<stg::Stream> stream = storage.OpenStream(name, stg::STGM_SHARE_EXCLUSIVE | stg::STGM_READ);
    if (!stream)
        return {};
    // A short read trims the buffer to the bytes delivered, so parsers never see zero padding as
    // data.
    std::vector<uint8_t> bytes(size_t(stream->Size()));
    size_t got = bytes.empty() ? 0 : stream->Read(bytes.data(), bytes.size());
    bytes.resize(got);
    return bytes;
}

// Both checks come before the DC is touched, so a false lets Draw try the next picture on a clean
// surface.
bool DrawMetafile(CDC& dc, const RECT& rect, const std::vector<uint8_t>& bits)
{
    if (!MetafilePlayer::ReadHeader(bits.data(), bits.size(), nullptr) ||
        !MetafilePlayer::RecordsFit(bits.data(), bits.size()))
        return false;
    // The corners must be converted while the caller's mapping is still in force, because the
    // viewport below is set in device units.
    POINT corners[2] = {POINT{rect.left, rect.top}, POINT{rect.right, rect.bottom}};
    dc.LPtoDP(corners, 2);
    // Differences are taken in 64 bits: from -2000000000 to 2000000000 is 4000000000, which is
    // rejected below instead of wrapping.
    const int64_t dw = int64_t(corners[1].x) - corners[0].x, dh = int64_t(corners[1].y) - corners[0].y;
    if (dw <= 0 || dh <= 0 || dw > INT32_MAX || dh > INT32_MAX)
        return true;  // nothing to fill
    const int saved = dc.SaveDC();
    // Clipping uses the caller's logical units, so it has to precede the change of map mode.
    dc.IntersectClipRect(rect);
    // The metafile's own window records map its coordinates onto the rectangle.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowOrg(0, 0);
    dc.SetWindowExt(1, 1);
    // With dw 200 and a metafile window 1000 units wide from origin 0, x 500 lands 100 device
    // units right of the corner.
    dc.SetViewportOrg(corners[0].x, corners[0].y);
    dc.SetViewportExt(int32_t(dw), int32_t(dh));
    MetafilePlayer(dc).Play(bits.data(), bits.size());
    dc.RestoreDC(saved);
    return true;
}

// Works in logical units throughout, since StretchBlt takes them. The bits are parsed before the
// rectangle is judged, so damaged bits give false even when there is nothing to fill.
bool DrawDib(CDC& dc, const RECT& rect, const std::vector<uint8_t>& bits)
{
    DibView view;
    if (!view.Parse(bits.data(), bits.size()))
        return false;
    const int64_t w = int64_t(rect.right) - rect.left, h = int64_t(rect.bottom) - rect.top;
    if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX)
        return true;
    const QImage image = view.ToImage();
    if (image.isNull())
        return false;
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(rect);
    const int oldMode = dc.SetStretchBltMode(COLORONCOLOR);
    dc.StretchBlt(rect.left, rect.top, int32_t(w), int32_t(h), image, 0, 0, image.width(), image.height(), SRCCOPY);
    dc.SetStretchBltMode(oldMode);
    dc.RestoreDC(saved);
    return true;
}

}  // namespace

COleClientItem::COleClientItem() = default;

COleClientItem::~COleClientItem() = default;

std::string COleClientItem::StorageName(uint32_t number)
{
    // to_chars writes no terminator, hence the string is built up to end; the largest number,
    // 4294967295, needs ten digits.
    char digits[16];
    auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    return "Embedding " + std::string(digits, end);
}

bool COleClientItem::OpenStorage(stg::Storage& home)
{
    // Releasing first closes the old exclusive handle and leaves the item empty if the open below
    // fails.
    ReleaseStorage();
    const uint32_t access = home.IsWritable() ? stg::STGM_READWRITE : stg::STGM_READ;
    m_storage = home.OpenStorage(StorageName(m_itemNumber), stg::STGM_SHARE_EXCLUSIVE | access);
    if (!m_storage)
        return false;
    m_home = &home;
    ReadUserType();
    return true;
}

void COleClientItem::ReleaseStorage()
{
    m_storage.reset();
    m_home = nullptr;
    m_hasUserType = false;
    m_userType.clear();
    m_picturesRead = false;
    m_pictures.clear();
}

void COleClientItem::ReadUserType()
{
    std::vector<uint8_t> bytes = ReadStream(*m_storage, ole::kCompObjStream);
    // An empty user type counts as none, so GetUserType then answers false.
    m_hasUserType = ole::ReadCompObjUserType(bytes.data(), bytes.size(), &m_userType) && !m_userType.empty();
    if (!m_hasUserType)
        m_userType.clear();
}

stg::StgResult COleClientItem::CopyStorageTo(stg::Storage& dest) const
{
    if (!m_storage || m_home == &dest)
        return stg::StgResult::Ok;
    const std::string name = StorageName(m_itemNumber);
    return m_home->CopyElementTo(name, dest, name);
}

bool COleClientItem::GetUserType(std::string* out) const
{
    if (!m_hasUserType)
        return false;
    if (out)
        *out = m_userType;
    return true;
}

const std::vector<ole::Presentation>& COleClientItem::GetPresentations() const
{
    if (m_picturesRead || !m_storage)
        return m_pictures;
    // Set before the scan, so a storage without readable pictures is not searched again; later
    // stream changes stay unseen until ReleaseStorage.
    m_picturesRead = true;
    // Elements() lists names sorted, so "\2OlePres000" comes before "\2OlePres001".
    const std::string prefix = ole::kPresentationPrefix;
    for (const stg::ElementInfo& info : m_storage->Elements()) {
        // Substorages and a bare prefix with nothing after it are skipped.
        if (info.isStorage || info.name.size() <= prefix.size() || info.name.compare(0, prefix.size(), prefix) != 0)
            continue;
        ole::Presentation picture;
        if (ole::ReadPresentation(ReadStream(*m_storage, info.name), &picture))
            m_pictures.push_back(std::move(picture));
    }
    return m_pictures;
}

// The format is not checked, so a size can be reported for a picture that Draw cannot render.
bool COleClientItem::GetExtent(SIZE* out, uint16_t aspect) const
{
    for (const ole::Presentation& picture : GetPresentations()) {
        if (picture.aspect == aspect) {
            if (out)
                *out = SIZE{picture.width, picture.height};
            return true;
        }
    }
    return false;
}

bool COleClientItem::Draw(CDC* dc, const RECT& rect, uint16_t aspect) const
{
    if (!dc)
        return false;
    // A damaged picture or one in another format does not end the search; the next of the same
    // aspect gets its turn.
    for (const ole::Presentation& picture : GetPresentations()) {
        if (picture.aspect != aspect)
            continue;
        if (picture.format == ole::CF_METAFILEPICT && DrawMetafile(*dc, rect, picture.data))
            return true;
        if (picture.format == ole::CF_DIB && DrawDib(*dc, rect, picture.data))
            return true;
    }
    return false;
}

// The source must be another item, as this one's storage is released first. On failure the new
// number and aspect remain, without a storage.
bool COleClientItem::CreateCloneFrom(const COleClientItem& source, stg::Storage& home, uint32_t number)
{
    ReleaseStorage();
    m_itemNumber = number;
    m_drawAspect = source.m_drawAspect;
    if (!source.m_storage)
        return true;
    const std::string name = StorageName(number);
    // Cloning item 3 as number 5 copies "Embedding 3" to "Embedding 5" in home.
    if (source.m_home->CopyElementTo(StorageName(source.m_itemNumber), home, name) != stg::StgResult::Ok)
        return false;
    return OpenStorage(home);
}

bool COleClientItem::DoVerb(int32_t verb)
{
    // The hook runs before the state is reset, so an override still sees the earlier state.
    OnVerbRefused(verb);
    m_state = loadedState;
    return false;
}

// Reading must mirror the writing order, four bytes and then two. Loading restores the number but
// opens nothing; OpenStorage has to follow.
void COleClientItem::Serialize(stg::CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteU32(m_itemNumber);
        ar.WriteU16(m_drawAspect);
    } else {
        m_itemNumber = ar.ReadU32();
        m_drawAspect = ar.ReadU16();
    }
}

void COleClientItem::OnChange(uint32_t, uint32_t) {}

void COleClientItem::OnGetItemPosition(RECT& out)
{
    out = RECT{0, 0, 0, 0};
}

bool COleClientItem::OnScrollBy(SIZE)
{
    return false;
}

void COleClientItem::OnDeactivateUI(bool)
{
    m_state = loadedState;
}

bool COleClientItem::CanActivate()
{
    return false;  // there is no server to activate
}

bool COleClientItem::OnChangeItemPosition(const RECT&)
{
    return false;
}

void COleClientItem::OnVerbRefused(int32_t) {}
