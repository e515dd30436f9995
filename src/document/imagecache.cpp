#include "document/imagecache.h"

#include <algorithm>
#include <charconv>
#include <exception>

#include "document/core/enginestrings.h"
#include "document/imageinterface.h"
#include "document/quietmessages.h"
#include "platform/storage/bytearchive.h"

namespace {

constexpr uint32_t kOpenStream = stg::STGM_SHARE_EXCLUSIVE | stg::STGM_READWRITE;
constexpr uint32_t kReadStream = stg::STGM_SHARE_EXCLUSIVE | stg::STGM_READ;
constexpr uint32_t kCreateStream = stg::STGM_CREATE | stg::STGM_SHARE_EXCLUSIVE | stg::STGM_READWRITE;

// The counter's value, or 0 when the stream holds none.
uint32_t ReadCounter(stg::Stream& stream)
{
    stg::CArchive ar(stream, stg::CArchive::load, stg::CArchive::kDefaultBufferSize);
    try {
        return ar.ReadU32();
    } catch (const stg::CArchiveException&) {
        return 0;
    }
}

}  // namespace

IMAGECACHE::IMAGECACHE() = default;

IMAGECACHE::~IMAGECACHE()
{
    while (GetCount() > 0)
        DropLeastRecent();
    Reset();
}

void IMAGECACHE::Reset()
{
    m_chain.DeleteAll();
    // Only what the cache changed is committed: an outside file it did not write to is left
    // as it was.
    if (m_storage && m_changed)
        m_storage->Commit(stg::STGC_ONLYIFCURRENT);
    m_storage.reset();
    m_changed = false;
}

void IMAGECACHE::SetStorage(std::unique_ptr<stg::Storage> storage)
{
    Reset();
    m_storage = std::move(storage);
}

IMAGE* IMAGECACHE::Find(uint32_t id) const
{
    if (id == 0)
        return nullptr;
    for (IMAGE* image = m_chain.Head(); image; image = image->GetNext())
        if (image->GetId() == id)
            return image;
    return nullptr;
}

bool IMAGECACHE::AddFront(std::unique_ptr<IMAGE> image)
{
    if (!image)
        return false;
    if (GetCount() >= kMaxImages)
        DropLeastRecent();
    m_chain.LinkHead(image.release());
    return true;
}

bool IMAGECACHE::MoveToFront(IMAGE* image)
{
    if (!image || !m_chain.Contains(image))
        return false;
    m_chain.Unlink(image);
    m_chain.LinkHead(image);
    return true;
}

void IMAGECACHE::DropLeastRecent()
{
    if (IMAGE* last = m_chain.Tail()) {
        m_chain.Unlink(last);
        delete last;
    }
}

void IMAGECACHE::Remove(IMAGE* image)
{
    if (!image || !m_chain.Contains(image))
        return;
    m_chain.Unlink(image);
    delete image;
}

std::unique_ptr<stg::Stream> IMAGECACHE::OpenImageStream(uint32_t id, bool create)
{
    if (!m_storage)
        return nullptr;
    const std::string name = IMAGE::StreamName(id);
    std::unique_ptr<stg::Stream> stream = m_storage->OpenStream(name, kOpenStream);
    // A form opened read-only still shows its field images.
    if (!stream && !m_storage->IsWritable())
        stream = m_storage->OpenStream(name, kReadStream);
    if (!stream && create)
        stream = m_storage->CreateStream(name, kCreateStream);
    if (stream && create)
        m_changed = true;
    return stream;
}

IMAGE* IMAGECACHE::GetImage(uint32_t id, uint8_t kind)
{
    if (id == 0)
        return nullptr;
    if (IMAGE* image = Find(id)) {
        MoveToFront(image);
        return image;
    }
    std::unique_ptr<stg::Stream> stream = OpenImageStream(id, false);
    if (!stream)
        return nullptr;
    std::unique_ptr<IMAGE> made = IMAGE::Create(kind, id);
    if (!made)
        return nullptr;
    IMAGE* image = made.get();
    AddFront(std::move(made));
    try {
        image->ReadStream(stream.get());
    } catch (const std::exception&) {
        // Out of memory for a large body: the image stays without data.
        image->DropData();
    }
    return image;
}

uint32_t IMAGECACHE::FirstFreeId() const
{
    uint32_t last = 0;
    for (const stg::ElementInfo& element : m_storage->Elements()) {
        int32_t id = 0;
        const char* end = element.name.data() + element.name.size();
        auto [ptr, ec] = std::from_chars(element.name.data(), end, id);
        // Ids past 2^31 are stored as negative numbers.
        if (ec == std::errc() && ptr == end && uint32_t(id) > last)
            last = uint32_t(id);
    }
    return last + 1;
}

uint32_t IMAGECACHE::NextId()
{
    if (!m_storage)
        return 0;
    std::unique_ptr<stg::Stream> stream = m_storage->OpenStream(kCounterStream, kOpenStream);
    const uint32_t counted = stream ? ReadCounter(*stream) : 1;
    // A counter that was lost, damaged or left behind the images goes on past the last
    // image there is, so that no image is written over.
    const uint32_t current = std::max(counted, FirstFreeId());
    if (!stream)
        stream = m_storage->CreateStream(kCounterStream, kCreateStream);
    if (!stream || current == 0 || !stream->SetSize(0) || !stream->Seek(0, stg::SeekOrigin::Begin))
        return 0;
    try {
        stg::CArchive ar(*stream, stg::CArchive::store, stg::CArchive::kDefaultBufferSize);
        m_changed = true;
        ar.WriteU32(current + 1);
        ar.Close();
    } catch (const stg::CArchiveException&) {
        // Not counted: the id could be handed out again.
        return 0;
    }
    return current;
}

bool IMAGECACHE::DrawImage(VIEWDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t id,
                           uint8_t kind)
{
    const bool chained = Find(id) != nullptr;
    IMAGE* image = nullptr;
    {
        // The placeholder tells of a stream that cannot be read.
        QUIETMESSAGES quietly;
        image = GetImage(id, kind);
    }
    if (!image) {
        DrawImagePlaceholder(dc, left, top, right, bottom, ids::NoPicture);
        return false;
    }
    // The data of an image read just now is not read again; that of a chained one may have
    // been dropped since.
    bool loaded = image->IsLoaded() && !image->GetHandle()->empty();
    if (!loaded && chained) {
        image->DropData();
        loaded = LoadImageQuietly(image, m_storage.get()) && !image->GetHandle()->empty();
    }
    if (!loaded || !DrawImageQuietly(image, dc, left, top, right, bottom)) {
        DrawImagePlaceholder(dc, left, top, right, bottom, ids::PictureUnreadable);
        return false;
    }
    return true;
}
