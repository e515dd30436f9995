#include "document/image.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <string_view>

#include "document/core/recordarchive.h"
#include "platform/storage/compoundstorage.h"

#include "document/vicimage.h"
#include "document/wmfimage.h"

namespace {

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

// The extension of the path's last part, without its dot; empty when it has none.
std::string_view Extension(std::string_view path)
{
    size_t part = path.find_last_of("\\/:");
    std::string_view name = part == std::string_view::npos ? path : path.substr(part + 1);
    size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

}  // namespace

IMAGE::~IMAGE() = default;

void IMAGE::SetHandle(ImageHandle) {}

namespace {
IMAGE::Maker g_maker = nullptr;
}

IMAGE::Maker IMAGE::SetMaker(Maker maker)
{
    Maker previous = g_maker;
    g_maker = maker;
    return previous;
}

std::unique_ptr<IMAGE> IMAGE::Create(uint8_t kind, uint32_t id)
{
    try {
        if (g_maker)
            return g_maker(kind, id);
        switch (kind) {
        case kImageKindMetafile:
            return std::make_unique<WMF_IMAGE>(id);
        case kImageKindRaster:
            return std::make_unique<VIC_IMAGE>(id);
        default:
            return nullptr;
        }
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

uint8_t IMAGE::KindFromPath(const std::string& path)
{
    if (VIC_IMAGE::FormatFromPath(path) != VIC_IMAGE::kNoFormat)
        return kImageKindRaster;
    std::string_view ext = Extension(path);
    return !ext.empty() && EqualsIgnoringCase(ext, "wmf") ? kImageKindMetafile : 0;
}

std::string IMAGE::StreamName(uint32_t id)
{
    char digits[16];
    auto end = std::to_chars(digits, digits + sizeof digits, int32_t(id)).ptr;
    return std::string(digits, end);
}

bool IMAGE::LoadFromStorage(stg::Storage* storage)
{
    if (!storage)
        return false;
    // Read-write as the image's streams are always opened; a form that only opened
    // read-only still gives its images.
    std::unique_ptr<stg::Stream> stream =
        storage->OpenStream(GetStreamName(), stg::STGM_SHARE_EXCLUSIVE | stg::STGM_READWRITE);
    if (!stream)
        stream = storage->OpenStream(GetStreamName(), stg::STGM_SHARE_EXCLUSIVE | stg::STGM_READ);
    if (!stream)
        return false;
    try {
        ReadStream(stream.get());
    } catch (const std::exception&) {
        DropData();
        return false;
    }
    // A kind that reports a short stream itself leaves no data behind.
    return IsLoaded();
}

void IMAGE::WriteListEntry(RECORDARCHIVE* ra, uint8_t kind) const
{
    ra->StartLeaf();
    ra->PutU32(m_id);
    ra->WriteLeaf(kind);
}

uint32_t ReadImageListEntry(RECORDARCHIVE* ra)
{
    return ra->ReadLeaf().GetU32();
}

ImageHandle ReadImageBlock(stg::CArchive* ar, uint32_t n)
{
    constexpr size_t kChunk = 1 << 16;
    auto block = std::make_unique<ImageBlock>();
    size_t done = 0;
    while (done < n) {
        const size_t chunk = std::min<size_t>(kChunk, n - done);
        block->resize(done + chunk);
        ar->ReadExact(block->data() + done, chunk);
        done += chunk;
    }
    return block;
}

ImageHandle ReadImageBlock(stg::ByteStream* stream, uint32_t n)
{
    constexpr size_t kChunk = 1 << 16;
    auto block = std::make_unique<ImageBlock>();
    size_t done = 0;
    while (done < n) {
        const size_t chunk = std::min<size_t>(kChunk, n - done);
        block->resize(done + chunk);
        const size_t got = stream->Read(block->data() + done, chunk);
        done += got;
        if (got < chunk) {
            block->resize(done);
            break;
        }
    }
    return block;
}
