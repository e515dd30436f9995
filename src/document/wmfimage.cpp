/*
 * Keeps a Windows metafile in m_data, starting at its own header without the placeable one, with
 * its byte count in m_size. Files and clipboard data are checked before they replace the old
 * picture. Draw turns its rectangle into device units and passes both forms to PlayInto, which
 * plays the records straight onto the device or, for pictures of embedded objects, through a
 * bitmap. On the clipboard a prefix of 12 bytes, map mode and two extents, goes before the same
 * bits.
 */
#include "document/wmfimage.h"

#include <QMimeData>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <new>
#include <utility>

#include "document/dc/viewdc.h"
#include "platform/drawing/cdc.h"
#include "platform/drawing/muldiv.h"
#include "platform/images/metafileplayer.h"
#include "platform/images/metafilerecords.h"
#include "platform/storage/bytearchive.h"
#include "platform/strings/stringtable.h"
#include "platform/uiservices/uiservices.h"

namespace {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;

// Put together byte by byte, so neither the alignment of p nor the byte order of the machine
// matters.
uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void PutLe32(QByteArray& out, int32_t v)
{
    // The shift is done on the unsigned value so that negative extents keep their bits: -2 is
    // written as FE FF FF FF.
    for (int i = 0; i < 4; ++i)
        out.append(char(uint32_t(v) >> (8 * i)));
}

}  // namespace

WMF_IMAGE::WMF_IMAGE(uint32_t id) : BLOCK_IMAGE(id) {}

WMF_IMAGE::~WMF_IMAGE() = default;

// Returns 0 or a code that LoadFromFile uses as the string id of its message. The members change
// only at the end, so a failed load keeps the old metafile.
int32_t WMF_IMAGE::ReadPlaceableFile(const std::string& path)
{
    std::error_code error;
    // Folders and the like are refused before opening; the overload with an error code reports
    // failure without throwing.
    if (!std::filesystem::is_regular_file(path, error))
        return kCannotOpen;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return kCannotOpen;
    file.seekg(0, std::ios::end);
    const std::streamoff length = file.tellg();
    file.seekg(0);
    uint8_t key[4];
    if (length < 0 || !file.read(reinterpret_cast<char*>(key), 4))
        return kTooShort;
    // The key is tested before the longer reads, so a small file of another kind is reported as
    // not placeable rather than as too short.
    if (Le32(key) != kPlaceableKey)
        return kNotPlaceable;
    uint8_t placeable[wmf::kPlaceableHeaderBytes];
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(placeable), sizeof placeable))
        return kTooShort;
    uint8_t header[wmf::kHeaderBytes];
    file.seekg(wmf::kPlaceableHeaderBytes);
    if (!file.read(reinterpret_cast<char*>(header), sizeof header))
        return kTooShort;
    // The metafile header gives its size in 16-bit words, so 500 means 1000 bytes. Both headers
    // have been read by now, so the subtraction below cannot go under zero.
    const uint64_t n = uint64_t(Le32(header + 6)) * 2;
    // A size beyond the file is a short file; nothing is allocated for it.
    if (n > uint64_t(length) - wmf::kPlaceableHeaderBytes)
        return kTooShort;
    ImageHandle bits;
    try {
        bits = std::make_unique<ImageBlock>(size_t(n));
    } catch (const std::bad_alloc&) {
        return kNoMetafile;
    }
    // Goes back to the metafile header, which belongs to the stored block; only the placeable
    // header is left out.
    file.seekg(wmf::kPlaceableHeaderBytes);
    if (!file.read(reinterpret_cast<char*>(bits->data()), std::streamsize(n)))
        return kTooShort;
    MetafileHeader parsed;
    if (!MetafilePlayer::ReadHeader(bits->data(), bits->size(), &parsed))
        return kNoMetafile;
    if (parsed.type != 1 && parsed.type != 2)
        return kNotPlaceable;
    // A record cut off by the end of the file would only draw part of the picture, or none.
    if (!MetafilePlayer::RecordsFit(bits->data(), bits->size()))
        return kTooShort;
    m_data = std::move(bits);
    m_size = uint32_t(n);
    return 0;
}

bool WMF_IMAGE::LoadFromFile(const std::string& path)
{
    const int32_t code = ReadPlaceableFile(path);
    if (code != 0) {
        // The code is itself the string id, so no table is needed between them.
        ui::AfxMessageBox(unsigned(code), ui::MB_OK);
        return false;
    }
    return true;
}

// False makes Draw write its text instead of the picture. An empty rectangle is not a failure and
// returns true. The caller must have checked vdc and its device context.
bool WMF_IMAGE::PlayInto(VIEWDC* vdc, const RECT& device, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    CDC& dc = *vdc->GetDC();
    MetafileHeader header;
    if (!m_data || !MetafilePlayer::ReadHeader(m_data->data(), std::min<size_t>(m_size, m_data->size()), &header))
        return false;
    // Header and playback both use the smaller of the two lengths, so neither runs past the block.
    const uint8_t* bits = m_data->data();
    const size_t size = std::min<size_t>(m_size, m_data->size());

    if (vdc->GetKind() == kDcPicture) {
        // Pictures of embedded objects get the metafile drawn through a bitmap of three times
        // the item's resolution.
        const int64_t w = int64_t(right) - left, h = int64_t(bottom) - top;
        if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX)
            return true;
        CDC memory;
        if (!memory.CreateCompatibleDC(nullptr))
            return false;
        const int32_t* ext = vdc->GetItemExtents();
        // Item extents 0 and 1 are the divisors, 2 and 3 the multipliers. A width of 1000 with
        // extents 2000 and 400 gives 200, so the bitmap is 600 pixels wide.
        const int64_t bw = 3 * int64_t(MulDiv(int32_t(w), ext[2], ext[0]));
        const int64_t bh = 3 * int64_t(MulDiv(int32_t(h), ext[3], ext[1]));
        // The pixel limit is tested before any bitmap is made.
        if (bw <= 0 || bh <= 0 || bw * bh > CBitmap::kMaxPixels)
            return false;
        // This mapping lets the fill and the playback start from the units of the target rectangle
        // while the pixels are finer.
        memory.SetMapMode(MM_ANISOTROPIC);
        memory.SetWindowExt(int32_t(w), int32_t(h));
        memory.SetViewportExt(int32_t(bw), int32_t(bh));
        CBitmap bitmap;
        if (!bitmap.CreateCompatibleBitmap(&memory, int32_t(bw), int32_t(bh)))
            return false;
        const CBitmap previous = memory.SelectObject(bitmap);
        // A metafile need not paint its background, so the bitmap is made white first; the white
        // is then copied to the device along with the drawing.
        memory.FillRect(RECT{0, 0, int32_t(w), int32_t(h)}, CBrush(RGB(255, 255, 255)));
        MetafilePlayer(memory).Play(bits, size);
        // The destination is in logical units of the target, the source in bitmap pixels.
        if (const QImage* image = memory.GetImage())
            dc.StretchBlt(left, top, int32_t(w), int32_t(h), *image, 0, 0, int32_t(bw), int32_t(bh), SRCCOPY);
        if (!previous.IsNull())
            memory.SelectObject(previous);
        return true;
    }

    // The sides may be negative, as the corners are passed on in the order given; only a zero or
    // an out-of-range side stops the drawing.
    const int64_t dw = int64_t(device.right) - device.left, dh = int64_t(device.bottom) - device.top;
    if (dw == 0 || dh == 0 || dw < INT32_MIN || dw > INT32_MAX || dh < INT32_MIN || dh > INT32_MAX)
        return true;  // nothing to fill
    // The metafile's own window records map its coordinates onto the rectangle.
    const int oldMode = dc.SetMapMode(MM_ANISOTROPIC);
    // One unit by one is just the starting window. Once the records set an extent of 1000 by 500,
    // that many units fill the rectangle.
    const POINT oldWindowOrg = dc.SetWindowOrg(0, 0);
    const SIZE oldWindowExt = dc.SetWindowExt(1, 1);
    const POINT oldViewportOrg = dc.SetViewportOrg(device.left, device.top);
    const SIZE oldViewportExt = dc.SetViewportExt(int32_t(dw), int32_t(dh));
    MetafilePlayer(dc).Play(bits, size);
    // All five settings are put back, since the records may have changed the mapping as well and
    // the caller goes on drawing with this context.
    dc.SetMapMode(oldMode);
    dc.SetWindowOrg(oldWindowOrg);
    dc.SetWindowExt(oldWindowExt);
    dc.SetViewportOrg(oldViewportOrg);
    dc.SetViewportExt(oldViewportExt);
    return true;
}

void WMF_IMAGE::Draw(VIEWDC* vdc, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (!vdc || !vdc->GetDC())
        return;
    POINT corners[2] = {POINT{left, top}, POINT{right, bottom}};
    // Converts copies of the corners, because the bitmap path of PlayInto still needs the logical
    // ones.
    vdc->LPtoDP(corners, 2);
    const RECT device{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    if (!PlayInto(vdc, device, left, top, right, bottom))
        vdc->GetDC()->TextOut(left, top, EngineStrings().Load(kCannotDrawId));
}

// PasteFromClipboard reads this layout back at offsets 0, 4, 8 and 12, so the two have to change
// together.
QByteArray WMF_IMAGE::EncodePicture(int32_t mapMode, int32_t xExt, int32_t yExt, const ImageBlock& bits)
{
    QByteArray out;
    out.reserve(qsizetype(12 + bits.size()));
    PutLe32(out, mapMode);
    PutLe32(out, xExt);
    PutLe32(out, yExt);
    out.append(reinterpret_cast<const char*>(bits.data()), qsizetype(bits.size()));
    return out;
}

// The handle argument is not used: the metafile always goes to the clipboard.
bool WMF_IMAGE::CopyToClipboard(stg::Storage* storage, ImageHandle*)
{
    if (!m_data && (!LoadFromStorage(storage) || !m_data))
        return false;
    // No suggested size: the receiver chooses one.
    ImageBlock bits(m_data->begin(), m_data->begin() + std::min<size_t>(m_size, m_data->size()));
    auto mime = std::make_unique<QMimeData>();
    // Extents of zero lead PasteExtent to four inches each way, 384 pixels at 96 dots per inch.
    mime->setData(QString::fromLatin1(kMimeType), EncodePicture(MM_ANISOTROPIC, 0, 0, bits));
    return ui::Services().SetClipboardData(std::move(mime));
}

// Turns the suggested extents into pixels, with lx and ly as the dots per inch across and down.
RECT WMF_IMAGE::PasteExtent(int32_t mapMode, int32_t x, int32_t y, int32_t lx, int32_t ly)
{
    int64_t cx, cy;
    if (mapMode == MM_ISOTROPIC && (x < 0 || y < 0)) {
        // A suggested aspect ratio only: four inches along the longer side.
        const int64_t a = -int64_t(x), b = -int64_t(y);
        // If only one extent is negative there is no ratio to use, and the zeros lead to the
        // default size below.
        if (a <= 0 || b <= 0) {
            cx = cy = 0;
        } else if (b < a) {
            // At 96 dots per inch, extents of -200 and -100 give 384 by 192.
            cx = 4 * int64_t(lx);
            cy = 4 * int64_t(lx) * b / a;
        } else {
            // Equal sides come here too, and both get four inches when the resolutions are equal.
            cx = 4 * int64_t(ly) * a / b;
            cy = 4 * int64_t(ly);
        }
    } else if (mapMode == MM_ANISOTROPIC || mapMode == MM_ISOTROPIC) {
        // Hundredths of a millimetre.
        cx = MulDiv(x, lx, 2540);
        cy = MulDiv(y, ly, 2540);
    } else {
        // In the other map modes the extents are taken as they stand.
        cx = x;
        cy = y;
    }
    // One missing side is enough to replace both.
    if (cx == 0 || cy == 0) {
        cx = 4 * int64_t(lx);
        cy = 4 * int64_t(ly);
    }
    return RECT{0, 0, DcMapping::Clamp32(cx), DcMapping::Clamp32(cy)};
}

bool WMF_IMAGE::OffersMetafile(const QMimeData* source)
{
    if (!source)
        source = ui::Services().GetClipboardData();
    return source && source->hasFormat(QString::fromLatin1(kMimeType));
}

bool WMF_IMAGE::PasteFromClipboard(CDC* reference, RECT* extent, const QMimeData* source)
{
    if (!source)
        source = ui::Services().GetClipboardData();
    if (!source || !source->hasFormat(QString::fromLatin1(kMimeType)))
        return false;
    const QByteArray picture = source->data(QString::fromLatin1(kMimeType));
    // Shorter data has no full prefix to read.
    if (picture.size() < 12)
        return false;
    const auto* p = reinterpret_cast<const uint8_t*>(picture.constData());
    const int32_t mapMode = int32_t(Le32(p)), x = int32_t(Le32(p + 4)), y = int32_t(Le32(p + 8));
    // 96 dots per inch stand in when there is no reference context or it reports no positive
    // value.
    const int32_t lx = reference ? reference->GetDeviceCaps(LOGPIXELSX) : 96;
    const int32_t ly = reference ? reference->GetDeviceCaps(LOGPIXELSY) : 96;
    const RECT e = PasteExtent(mapMode, x, y, lx > 0 ? lx : 96, ly > 0 ? ly : 96);
    const uint8_t* bits = p + 12;
    const size_t size = size_t(picture.size()) - 12;
    // Only the check matters here, so no header is asked for; it comes before m_data is replaced.
    if (!MetafilePlayer::ReadHeader(bits, size, nullptr))
        return false;
    try {
        // The bits are copied because the byte array ends with this function.
        m_data = std::make_unique<ImageBlock>(bits, bits + size);
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_size = uint32_t(size);
    if (extent)
        *extent = e;
    return true;
}
