/*
 * Imports picture files on request, parks their data in a scratch compound file and copies the
 * used ones into a form's storage at save time. FindOrImport answers from the entries or the
 * failure set before it tries Import. For a save, use counts are reset, raised outside this class
 * as pictures refer to their images, and then read by CopyUsedImages, which skips images with a
 * count of 0.
 */
#include "document/picturefilelist.h"

#include <climits>
#include <exception>

#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "document/image.h"
#include "document/imagelist.h"
#include "document/quietmessages.h"
#include "platform/storage/bytearchive.h"

using namespace stg;

namespace {

constexpr uint32_t kScratchMode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr uint32_t kCreateStream = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr uint32_t kOpenStream = STGM_SHARE_EXCLUSIVE | STGM_READWRITE;

// The stream copied byte by byte in chunks of 1024, for when the storage cannot copy the
// element itself.
bool CopyInChunks(Storage& from, Storage& to, const std::string& name)
{
    std::unique_ptr<Stream> target = to.CreateStream(name, kCreateStream);
    if (!target)
        return false;
    std::unique_ptr<Stream> source = from.OpenStream(name, kOpenStream);
    // A source that cannot be opened for writing is tried again for reading alone.
    if (!source)
        source = from.OpenStream(name, STGM_SHARE_EXCLUSIVE | STGM_READ);
    bool ok = source != nullptr;
    while (ok) {
        uint8_t chunk[1024];
        size_t got = source->Read(chunk, sizeof chunk);
        if (got > 0 && !target->Write(chunk, got))
            ok = false;
        // A short read ends the loop whether it met the end or an error; the position check below
        // tells the two apart.
        if (got < sizeof chunk)
            break;
    }
    if (ok && source && source->Position() != source->Size())
        ok = false;
    // The target is closed before a partial copy is destroyed by name.
    target.reset();
    if (!ok)
        to.DestroyElement(name);
    return ok;
}

}  // namespace

PICTUREFILELIST::PICTUREFILELIST()
{
    m_scratch = Storage::Create("", kScratchMode);
}

PICTUREFILELIST::~PICTUREFILELIST() = default;

IMAGE* PICTUREFILELIST::Find(const std::string& path) const
{
    for (const PICTUREFILE& entry : m_entries) {
        if (entry.path == path)
            return entry.image.get();
    }
    return nullptr;
}

IMAGE* PICTUREFILELIST::FindOrImport(const std::string& path, bool quiet)
{
    if (IMAGE* found = Find(path))
        return found;
    if (!m_scratch || HasFailed(path))
        return nullptr;
    IMAGE* image = nullptr;
    // The quiet scope covers the import alone. A quiet failure is remembered too, so a later
    // request that is not quiet returns null without a message.
    if (quiet) {
        QUIETMESSAGES quietly;
        image = Import(path);
    } else {
        image = Import(path);
    }
    if (!image)
        m_failed.insert(path);
    return image;
}

IMAGE* PICTUREFILELIST::Import(const std::string& path)
{
    // The id is used up even if the import fails: when the first file fails, the next one gets
    // -11. The guard stops the countdown at INT32_MIN instead of overflowing.
    int32_t id = m_nextId;
    if (m_nextId > INT32_MIN)
        --m_nextId;
    uint8_t kind = IMAGE::KindFromPath(path);
    if (kind == 0)
        return nullptr;
    std::unique_ptr<IMAGE> image = IMAGE::Create(kind, uint32_t(id));
    if (!image)
        return nullptr;
    try {
        if (!image->LoadFromFile(path) || !image->IsLoaded())
            return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }

    // Taken now because the image is moved into the entry below, and the name is still needed to
    // remove its stream if that runs out of memory.
    const std::string name = image->GetStreamName();
    // Read again from the scratch file when first drawn.
    if (!image->MoveToStorage(m_scratch.get()))
        return nullptr;
    try {
        m_entries.push_back({path, std::move(image)});
    } catch (const std::bad_alloc&) {
        m_scratch->DestroyElement(name);
        return nullptr;
    }
    // The entry owns the image through a pointer, so the address handed out stays valid when the
    // vector grows.
    return m_entries.back().image.get();
}

void PICTUREFILELIST::ResetUseCounts()
{
    for (PICTUREFILE& entry : m_entries)
        entry.image->SetRefCount(0);
}

void PICTUREFILELIST::CopyUsedImages(RECORDARCHIVE* ra, Storage* images, const IMAGELIST* owner)
{
    if (!m_scratch)
        return;
    for (PICTUREFILE& entry : m_entries) {
        IMAGE* image = entry.image.get();
        if (image->GetRefCount() == 0)
            continue;
        // A form read from an earlier run may use the same id for an image of its own;
        // one stream cannot hold both.
        if (owner) {
            IMAGE* clash = owner->Find(image->GetId());
            if (clash && clash->GetRefCount() > 0)
                throw CIntException(ids::ImageNotWritten);
        }
        std::string name = image->GetStreamName();
        // The chunk copy runs only if the storage's own copy fails. A null images storage counts
        // as not copied, so a used image then raises the exception.
        bool copied = images && (m_scratch->CopyElementTo(name, *images, name) == StgResult::Ok ||
                                 CopyInChunks(*m_scratch, *images, name));
        // A form whose picture points at a stream it does not hold must not count as saved.
        if (!copied)
            throw CIntException(ids::ImageNotWritten);
        image->WriteListEntry(ra, image->GetKind());
    }
}

void PICTUREFILELIST::Reset()
{
    m_entries.clear();
    m_failed.clear();
    // Ids can start over because the new scratch file holds no streams from earlier imports.
    m_nextId = kFirstId;
    m_scratch = Storage::Create("", kScratchMode);
}

PICTUREFILELIST& PictureFiles()
{
    static PICTUREFILELIST list;
    return list;
}
