/*
 * Turns a picture file or clipboard data into one packed DIB, kept in m_data with its byte count
 * in m_size, and draws or copies it from there. Loading picks a decoder by extension, then checks
 * the DIB's size before keeping it. Drawing runs from Draw to StretchDib, which tries a sampled
 * copy, then the whole picture, then StretchDibBanded. Drawing and palette making parse the block
 * anew on each call, so replacing m_data and m_size together is all a new picture needs.
 */
#include "document/vicimage.h"

#include <QMimeData>
#include <algorithm>
#include <new>
#include <string_view>
#include <utility>

#include "document/dc/viewdc.h"
#include "platform/drawing/cdc.h"
#include "platform/images/bifreader.h"
#include "platform/images/packeddib.h"
#include "platform/images/rasterfile.h"
#include "platform/storage/bytearchive.h"
#include "platform/uiservices/uiservices.h"

namespace {

// Folds ASCII letters only, whatever the locale; other bytes pass unchanged.
char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// After 0 the caller owns the raster and must free it; after a failed decode it has already been
// freed here.
int32_t LoadFormat(const std::string& path, raster::Format format, RasterDescriptor* picture)
{
    RasterFile file(path, format);
    RasterInfo info;
    if (int32_t code = file.QueryInfo(&info))
        return code;
    int32_t width = info.width, height = info.height;
    uint16_t bits = info.bitsPerPixel;
    if (format == raster::Format::Bif) {
        // Whatever the file holds, the frame is this.
        width = BifReader::kWidth;
        height = BifReader::kHeight;
        bits = 8;
    } else if (format == raster::Format::Bmp && bits == 4) {
        // A 4-bit BMP is decoded into one byte per pixel, so its raster has to be allocated with 8
        // bits and not with the file's own depth.
        bits = 8;
    }
    if (int32_t code = RasterFile::Allocate(picture, width, height, bits))
        return code;
    if (int32_t code = file.Decode(picture)) {
        RasterFile::Free(picture);
        return code;
    }
    return 0;
}

// Rows of the device the destination covers, for deciding whether to sample first.
int64_t DeviceLength(const CDC& dc, int32_t v, bool horizontal)
{
    return horizontal ? dc.Mapping().LengthToDeviceX(v) : dc.Mapping().LengthToDeviceY(v);
}

}  // namespace

std::optional<LOGPALETTE> CreateDibPalette(const BITMAPINFOHEADER* header, const uint8_t* colorTable, size_t tableBytes)
{
    if (!header || header->biSize != dib::kInfoHeaderSize)
        return std::nullopt;
    const uint32_t count = dib::ColorCount(*header);
    LOGPALETTE palette;
    if (count > 0) {
        // The smallest of three limits wins: the header's count, the whole four-byte entries
        // really present, and what a 16-bit palette count can hold. A header that claims 256
        // colours over a table of 64 bytes gives 16 entries; a null table gives none and so no
        // palette.
        const size_t entries = std::min<size_t>({size_t(count), colorTable ? tableBytes / 4 : 0, size_t(0xFFFF)});
        if (entries == 0)
            return std::nullopt;
        for (size_t i = 0; i < entries; ++i) {
            // DIB tables store blue, green, red and a reserved byte, so red is taken from offset
            // 2.
            const uint8_t* q = colorTable + 4 * i;
            palette.entries.push_back(PALETTEENTRY{q[2], q[1], q[0], 0});
        }
        return palette;
    }
    if (header->biBitCount == 24) {
        // Red changes fastest, then green, then blue. Entry 77 has red step 5, green step 1 and
        // blue step 1, which gives 160, 32, 64. The brightest entry is 224, 224, 192.
        for (int i = 0; i < 256; ++i)
            palette.entries.push_back(
                PALETTEENTRY{uint8_t((i % 8) * 32), uint8_t(((i / 8) % 8) * 32), uint8_t((i / 64) * 64), 0});
        return palette;
    }
    return std::nullopt;
}

VIC_IMAGE::VIC_IMAGE(uint32_t id) : BLOCK_IMAGE(id) {}

VIC_IMAGE::~VIC_IMAGE() = default;

// The result doubles as the index into the loader table of LoadFromFile.
uint8_t VIC_IMAGE::FormatFromPath(const std::string& path)
{
    // The order is fixed: position plus one must equal both the enum value and the loader's slot.
    static constexpr std::string_view kExtensions[] = {"bif", "bmp", "gif", "jpg", "pcx", "tga", "tif"};
    // The folder part is cut off first so that a dot in a folder name does not count:
    // "my.bmp/photo" has no format, while "a.b.GIF" gives 3.
    const size_t part = path.find_last_of("\\/:");
    const std::string_view name = part == std::string::npos ? std::string_view(path)
                                                            : std::string_view(path).substr(part + 1);
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return kNoFormat;
    const std::string_view ext = name.substr(dot + 1);
    for (size_t i = 0; i < std::size(kExtensions); ++i) {
        const std::string_view known = kExtensions[i];
        // The lengths are compared first because std::equal is given no end for the second range
        // and would read past a shorter one.
        if (ext.size() == known.size() &&
            std::equal(ext.begin(), ext.end(), known.begin(), [](char a, char b) { return Lower(a) == b; }))
            return uint8_t(i + 1);
    }
    return kNoFormat;
}

// This loader and the six after it share one signature so that LoadFromFile can hold them in a
// table of function pointers.
int32_t VIC_IMAGE::LoadBif(const std::string& path, RasterDescriptor* picture)
{
    return LoadFormat(path, raster::Format::Bif, picture);
}

int32_t VIC_IMAGE::LoadBmp(const std::string& path, RasterDescriptor* picture)
{
    return LoadFormat(path, raster::Format::Bmp, picture);
}

int32_t VIC_IMAGE::LoadGif(const std::string& path, RasterDescriptor* picture)
{
    return LoadFormat(path, raster::Format::Gif, picture);
}

int32_t VIC_IMAGE::LoadJpg(const std::string& path, RasterDescriptor* picture)
{
    return LoadFormat(path, raster::Format::Jpg, picture);
}

int32_t VIC_IMAGE::LoadPcx(const std::string& path, RasterDescriptor* picture)
{
    return LoadFormat(path, raster::Format::Pcx, picture);
}

int32_t VIC_IMAGE::LoadTga(const std::string& path, RasterDescriptor* picture)
{
    return LoadFormat(path, raster::Format::Tga, picture);
}

int32_t VIC_IMAGE::LoadTif(const std::string& path, RasterDescriptor* picture)
{
    return LoadFormat(path, raster::Format::Tif, picture);
}

// Maps negative load codes to message ids; kNoMemory, for instance, gives 333. The 0 for other
// codes makes ShowLoadError stay silent.
unsigned VIC_IMAGE::LoadErrorStringId(int32_t code)
{
    switch (code) {
    case -1: return 329;
    case -4: return 336;
    case -6: return 343;
    case -9: return 337;
    case -12: return 335;
    case -14: return 333;
    case -16: return 339;
    case -25: return 340;
    case -26: return 334;
    case -40: return 341;
    case -42: return 330;
    case -43: return 338;
    default: return 0;
    }
}

void VIC_IMAGE::ShowLoadError(int32_t code)
{
    if (const unsigned id = LoadErrorStringId(code))
        ui::AfxMessageBox(id, ui::MB_OK);
}

// The old picture stays in place through every early return, as m_data is not touched until the
// new DIB has been measured. An unknown extension fails without a message.
bool VIC_IMAGE::LoadFromFile(const std::string& path)
{
    using Loader = int32_t (*)(const std::string&, RasterDescriptor*);
    // Slot 0 is null and is not reached, because kNoFormat returns before the call.
    static constexpr Loader kLoaders[] = {nullptr, LoadBif, LoadBmp, LoadGif, LoadJpg, LoadPcx, LoadTga, LoadTif};
    const uint8_t format = FormatFromPath(path);
    if (format == kNoFormat)
        return false;
    RasterDescriptor picture;
    // Nothing is freed on this path: LoadFormat has already cleaned up after a failed decode.
    if (const int32_t code = kLoaders[format](path, &picture)) {
        ShowLoadError(code);
        return false;
    }
    std::vector<uint8_t> bits;
    // The descriptor is freed on both outcomes, since from here on only the bytes in bits are
    // used.
    if (RasterFile::TakeDib(&picture, &bits) != 0) {
        RasterFile::Free(&picture);
        return false;
    }
    RasterFile::Free(&picture);
    BITMAPINFOHEADER header;
    // The length comes from the header, not from the buffer. A buffer shorter than that would be
    // read past its end when drawn, so it is refused; a longer one is cut below.
    const uint64_t n = dib::ReadHeader(bits.data(), bits.size(), &header) ? dib::PackedSize(header) : 0;
    if (n == 0 || n > bits.size()) {
        ShowLoadError(kNoMemory);
        return false;
    }
    try {
        // n is at most the present size, so this only drops bytes after the DIB and does not grow
        // the buffer.
        bits.resize(size_t(n));
        m_data = std::make_unique<ImageBlock>(std::move(bits));
    } catch (const std::bad_alloc&) {
        // Unlike the earlier failures, this one also drops the previous picture and leaves the
        // image without data.
        m_data.reset();
        ShowLoadError(kNoMemory);
        return false;
    }
    m_size = uint32_t(n);
    return true;
}

// Works on a local header and writes to out only on success. The stored block itself is not
// changed.
bool VIC_IMAGE::GetDibInfo(const ImageBlock* data, BITMAPINFOHEADER* out)
{
    if (!data || !out)
        return false;
    BITMAPINFOHEADER h;
    if (!dib::ReadHeader(data->data(), data->size(), &h))
        return false;
    // The 12-byte header has no fields for image size or colour count, so there is nothing to fill
    // in.
    if (h.biSize != dib::kCoreHeaderSize) {
        // The size is computed in 64 bits and held to the largest value the 32-bit field can take.
        if (h.biSizeImage == 0)
            h.biSizeImage = uint32_t(std::min<uint64_t>(dib::BitsSize(h), UINT32_MAX));
        if (h.biClrUsed == 0)
            h.biClrUsed = dib::ColorCount(h);
    }
    *out = h;
    return true;
}

std::optional<LOGPALETTE> VIC_IMAGE::CreatePalette() const
{
    if (!m_data)
        return std::nullopt;
    DibView view;
    if (!view.Parse(m_data->data(), m_data->size()))
        return std::nullopt;
    // The view points into m_data, but the palette is a copy and may outlive the image.
    return CreateDibPalette(&view.Header(), view.ColorTable(), view.ColorTableBytes());
}

// The destination is in logical units and the source in pixels. Each attempt that fails falls
// through to the next, slower one.
int32_t VIC_IMAGE::StretchDib(CDC* dc, int32_t x, int32_t y, int32_t width, int32_t height, const ImageBlock* data,
                              int32_t xSrc, int32_t ySrc, int32_t srcWidth, int32_t srcHeight, uint32_t rop)
{
    if (!dc || !data || !dc->CanDraw())
        return 0;
    DibView view;
    if (!view.Parse(data->data(), data->size()))
        return 0;
    // DIBs count source rows from the bottom of the picture.
    const int32_t top = view.TopDown() ? ySrc : int32_t(int64_t(view.Height()) - ySrc - srcHeight);
    // In a bottom-up DIB of 100 rows, ySrc 10 and srcHeight 30 give top 60, so rows 60 to 89 from
    // the top are meant. The sums are made in 64 bits so that large values cannot wrap around and
    // pass as inside.
    const bool inside = xSrc >= 0 && top >= 0 && srcWidth > 0 && srcHeight > 0 &&
                        int64_t(xSrc) + srcWidth <= view.Width() && int64_t(top) + srcHeight <= view.Height();
    // Logical lengths say nothing about pixels, so they are converted before being compared with
    // the source. A length of zero or less rules out sampling.
    const int64_t deviceWidth = DeviceLength(*dc, width, true), deviceHeight = DeviceLength(*dc, height, false);
    // Shown smaller than it is on a raster device: take only the pixels shown, as a copy by
    // nearest pixels would, instead of converting the whole picture first. Only while that
    // takes fewer pixels than the picture has: a stored rectangle far wider than the page
    // would have every pixel of its width made, shown or not.
    if (inside && rop == SRCCOPY && dc->IsPixelExact() && deviceWidth > 0 && deviceHeight > 0 &&
        (deviceWidth < srcWidth || deviceHeight < srcHeight) &&
        deviceWidth * deviceHeight <= int64_t(srcWidth) * srcHeight && dc->GetStretchBltMode() != HALFTONE) {
        // A 3000 by 2000 source shown at 300 by 200 makes 60,000 pixels here instead of 6,000,000.
        const QImage sampled =
            view.Sampled(xSrc, top, srcWidth, srcHeight, int32_t(deviceWidth), int32_t(deviceHeight));
        // The sample already holds just the source rectangle, so it is drawn from its own corner
        // 0, 0. If this fails, the whole picture is tried.
        if (!sampled.isNull() && dc->StretchBlt(x, y, width, height, sampled, 0, 0, sampled.width(),
                                                sampled.height(), rop))
            return srcHeight;
    }
    const QImage image = view.ToImage();
    // The source height may be negative or zero here, yet callers read 0 as failure, hence the
    // absolute value and the minimum of 1.
    if (!image.isNull() && dc->StretchBlt(x, y, width, height, image, xSrc, top, srcWidth, srcHeight, rop))
        return std::max(1, std::abs(srcHeight));
    return StretchDibBanded(dc, x, y, width, height, view, xSrc, top, srcWidth, srcHeight, rop);
}

// Returns the number of rows handled, or 0 as soon as a band of one row fails; bands drawn before
// that stay on the device.
int32_t VIC_IMAGE::StretchDibBanded(CDC* dc, int32_t x, int32_t y, int32_t width, int32_t height, const DibView& dib,
                                    int32_t xSrc, int32_t top, int32_t srcWidth, int32_t srcHeight, uint32_t rop,
                                    int32_t bandRows)
{
    if (!dc || !dib.IsValid() || srcHeight <= 0 || srcWidth == 0)
        return 0;
    int32_t band = bandRows > 0 ? bandRows : std::max(1, srcHeight / 2);
    int32_t done = 0, result = 0;
    while (done < srcHeight) {
        const int32_t rows = std::min(band, srcHeight - done);
        // The rows of the band that lie in the picture; the rest draws nothing.
        const int64_t first = std::max<int64_t>(int64_t(top) + done, 0);
        const int64_t last = std::min<int64_t>(int64_t(top) + done + rows, dib.Height());
        bool ok = true;
        // A band wholly outside the picture counts as done, so the loop moves on without drawing.
        if (first < last) {
            const QImage chunk = dib.ToImage(int32_t(first), int32_t(last - first));
            // Both edges are computed from the full height rather than by adding up band heights,
            // so neighbouring bands share an edge without gap or overlap. Three one-row bands over
            // a height of 100 meet at 33 and 66 and end at 100.
            const int64_t y0 = y + int64_t(height) * (first - top) / srcHeight;
            const int64_t y1 = y + int64_t(height) * (last - top) / srcHeight;
            // The chunk starts at row first of the picture, so its own source row is 0.
            ok = !chunk.isNull() && dc->StretchBlt(x, int32_t(y0), width, int32_t(y1 - y0), chunk, xSrc, 0,
                                                   srcWidth, int32_t(last - first), rop);
        }
        // done has not moved, so the same rows are tried again in a smaller band, and the smaller
        // size is kept for the rest. With 8 rows the sizes go 4, 2, 1.
        if (!ok) {
            if (band == 1)
                return 0;
            band /= 2;
            continue;
        }
        done += rows;
        result = done;
    }
    return result;
}

void VIC_IMAGE::Draw(VIEWDC* vdc, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (!vdc || !vdc->GetDC() || !m_data)
        return;
    CDC* dc = vdc->GetDC();
    BITMAPINFOHEADER header;
    if (!GetDibInfo(m_data.get(), &header))
        return;
    // The differences are taken in 64 bits because two int32_t edges can lie further apart than an
    // int32_t holds. Negative sizes are allowed through.
    const int64_t width = int64_t(right) - left, height = int64_t(bottom) - top;
    if (width < INT32_MIN || width > INT32_MAX || height < INT32_MIN || height > INT32_MAX)
        return;
    // A stored header may say -2^31 rows, which has no positive int32_t: no picture is that tall.
    if (header.biHeight == INT32_MIN)
        return;
    // A negative height marks a top-down DIB; the source rectangle needs the plain row count.
    const int32_t rows = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    // True-colour devices need no palette: the DIB's colours are drawn as they are.
    const int oldMode = dc->SetStretchBltMode(COLORONCOLOR);
    // The mode set above also keeps the sampled path of StretchDib open, which HALFTONE would
    // close. The old mode is put back because the device context is the caller's.
    StretchDib(dc, left, top, int32_t(width), int32_t(height), m_data.get(), 0, 0, header.biWidth, rows, SRCCOPY);
    dc->SetStretchBltMode(oldMode);
}

// With out given, the copy goes to the caller and the clipboard is not touched; on failure out is
// emptied.
bool VIC_IMAGE::CopyToClipboard(stg::Storage* storage, ImageHandle* out)
{
    // Data is loaded on first need and then stays in m_data. It is tested again because a
    // successful load may still leave none.
    if (!m_data && (!LoadFromStorage(storage) || !m_data)) {
        if (out)
            out->reset();
        return false;
    }
    ImageHandle copy;
    try {
        // The smaller of the two lengths is taken so that the copy cannot run past the block.
        copy = std::make_unique<ImageBlock>(m_data->begin(), m_data->begin() + std::min<size_t>(m_size, m_data->size()));
    } catch (const std::bad_alloc&) {
        if (out)
            out->reset();
        return false;
    }
    if (out) {
        *out = std::move(copy);
        return true;
    }
    auto mime = std::make_unique<QMimeData>();
    // QByteArray copies the bytes, so the local copy may go away afterwards.
    mime->setData(QString::fromLatin1(kMimeType),
                  QByteArray(reinterpret_cast<const char*>(copy->data()), qsizetype(copy->size())));
    DibView view;
    // A DIB that cannot be turned into an image is still offered in our own format.
    if (view.Parse(copy->data(), copy->size())) {
        const QImage image = view.ToImage();
        if (!image.isNull())
            mime->setImageData(image);
    }
    return ui::Services().SetClipboardData(std::move(mime));
}

// Tests the same two formats as PasteFromClipboard, and the two must stay in step. It looks only
// at what is offered, so a paste can still fail on the content.
bool VIC_IMAGE::OffersDib(const QMimeData* source)
{
    if (!source)
        source = ui::Services().GetClipboardData();
    return source && (source->hasFormat(QString::fromLatin1(kMimeType)) || source->hasImage());
}

bool VIC_IMAGE::PasteFromClipboard(CDC*, RECT* extent, const QMimeData* source)
{
    if (!source)
        source = ui::Services().GetClipboardData();
    if (!source)
        return false;
    std::vector<uint8_t> bytes;
    try {
        // Our own format comes first because it returns the DIB byte for byte; an image has to be
        // converted into a new one.
        if (source->hasFormat(QString::fromLatin1(kMimeType))) {
            const QByteArray raw = source->data(QString::fromLatin1(kMimeType));
            bytes.assign(raw.begin(), raw.end());
        } else if (source->hasImage()) {
            bytes = dib::FromImage(qvariant_cast<QImage>(source->imageData()));
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    DibView view;
    // Parsed before the members change, so a failed paste keeps the old picture.
    if (bytes.empty() || !view.Parse(bytes.data(), bytes.size()))
        return false;
    // The sizes are read before the move below, which gives away the bytes the view points into
    // and leaves the vector without its length.
    const RECT size{0, 0, view.Width(), view.Height()};
    m_size = uint32_t(bytes.size());
    m_data = std::make_unique<ImageBlock>(std::move(bytes));
    if (extent)
        *extent = size;
    return true;
}
