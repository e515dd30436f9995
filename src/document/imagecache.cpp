#include "document/imagecache.h"

#include <QMimeData>
#include <algorithm>
#include <exception>
#include <charconv>
#include <vector>

#include "document/browseimagefile.h"
#include "document/core/cmdtarget.h"
#include "document/core/enginestrings.h"
#include "document/imageinterface.h"
#include "document/quietmessages.h"
#include "document/vicimage.h"
#include "document/wmfimage.h"
#include "fields/imagedatatype.h"
#include "platform/storage/bytearchive.h"
#include "platform/uiservices/uiservices.h"

namespace {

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

// The ids of the storage's elements named like image streams, ascending.
std::vector<uint32_t> UsedIds(const stg::Storage& storage)
{
    std::vector<uint32_t> ids;
    for (const stg::ElementInfo& element : storage.Elements()) {
        int32_t id = 0;
        const char* end = element.name.data() + element.name.size();
        auto [ptr, ec] = std::from_chars(element.name.data(), end, id);
        // Ids past 2^31 are stored as negative numbers.
        if (ec == std::errc() && ptr == end && id != 0)
            ids.push_back(uint32_t(id));
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The smallest id from `from` up that is not among the ascending ids, else from 1 up; never
// 0xFFFFFFFF. 0 only when every id is taken.
uint32_t FreeIdFrom(const std::vector<uint32_t>& ids, uint32_t from)
{
    for (uint32_t start : {from, 1u}) {
        uint64_t candidate = start;
        for (auto it = std::lower_bound(ids.begin(), ids.end(), start); it != ids.end() && *it <= candidate; ++it)
            if (*it == candidate)
                ++candidate;
        if (candidate < UINT32_MAX)
            return uint32_t(candidate);
    }
    return 0;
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
    // as it was. Given-up images are still there (only a save destroys them), so the commit
    // costs no image that saved fill data refers to.
    if (m_storage && m_changed && m_storage->IsWritable())
        m_storage->Commit(stg::STGC_ONLYIFCURRENT);
    m_storage.reset();
    m_changed = false;
    m_givenUp.clear();
    m_made.clear();
}

void IMAGECACHE::SetStorage(std::unique_ptr<stg::Storage> storage)
{
    Reset();
    m_storage = std::move(storage);
}

bool IMAGECACHE::DestroyAndCommit(const std::set<uint32_t>& ids)
{
    const std::set<uint32_t> doomed = ids;
    m_givenUp.clear();
    m_made.clear();
    if (!m_storage)
        return true;
    for (uint32_t id : doomed) {
        Remove(Find(id));
        if (m_storage->DestroyElement(IMAGE::StreamName(id)) == stg::StgResult::Ok)
            m_changed = true;
    }
    if (!m_changed || !m_storage->IsWritable())
        return true;
    if (m_storage->Commit(stg::STGC_ONLYIFCURRENT) != stg::StgResult::Ok)
        return false;
    m_changed = false;
    return true;
}

bool IMAGECACHE::OnFillDataSaved()
{
    return DestroyAndCommit(m_givenUp);
}

bool IMAGECACHE::OnCloseUnsaved()
{
    return DestroyAndCommit(m_made);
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

uint32_t IMAGECACHE::ElementAccess() const
{
    return stg::STGM_SHARE_EXCLUSIVE | (m_storage && m_storage->IsWritable() ? stg::STGM_READWRITE : stg::STGM_READ);
}

std::unique_ptr<stg::Stream> IMAGECACHE::OpenImageStream(uint32_t id, bool create)
{
    if (!m_storage)
        return nullptr;
    const std::string name = IMAGE::StreamName(id);
    std::unique_ptr<stg::Stream> stream = m_storage->OpenStream(name, ElementAccess());
    if (!stream && create && m_storage->IsWritable() && !m_storage->HasElement(name))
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

uint32_t IMAGECACHE::ChooseId(uint32_t counted) const
{
    // A counter of 0xFFFFFFFF would hand out 0 next; like 0 it counts as none.
    const uint32_t usable = counted == UINT32_MAX ? 0 : counted;
    // A counter that was lost, damaged or left behind the images goes on past the last
    // image there is, so that no image is written over.
    const std::vector<uint32_t> used = UsedIds(*m_storage);
    const uint64_t above = used.empty() ? 1 : uint64_t(used.back()) + 1;
    const uint64_t current = std::max<uint64_t>(usable, above);
    if (current < UINT32_MAX)
        return uint32_t(current);
    // Nothing is left above the highest image: the next free id from the counter on.
    return FreeIdFrom(used, usable ? usable : 1);
}

uint32_t IMAGECACHE::NextId()
{
    if (!m_storage || !m_storage->IsWritable())
        return 0;
    std::unique_ptr<stg::Stream> stream = m_storage->OpenStream(kCounterStream, ElementAccess());
    // An element of that name that is no stream is not the cache's to replace.
    if (!stream && m_storage->HasElement(kCounterStream))
        return 0;
    const uint32_t current = ChooseId(stream ? ReadCounter(*stream) : 1);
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

bool IMAGECACHE::DeleteImage(uint32_t id, bool ask)
{
    if (ask && ui::AfxMessageBox(ids::AskDeleteImage, ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES)
        return false;
    if (id == 0)
        return true;
    Remove(Find(id));
    if (!m_storage)
        return false;
    // The stream stays until the fill data without it is saved: a close without saving
    // keeps the field's image.
    m_givenUp.insert(id);
    return true;
}

bool IMAGECACHE::CopyImage(uint32_t id, uint8_t kind)
{
    IMAGE* image = GetImage(id, kind);
    bool copied = false;
    try {
        copied = image && image->CopyToClipboard(m_storage.get(), nullptr);
    } catch (const std::exception&) {
        copied = false;
    }
    // The clipboard is replaced only by what was copied: a failed copy leaves it as it was.
    if (!copied)
        ui::AfxMessageBox(ids::CopyImageFailed, ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return copied;
}

bool IMAGECACHE::TakeNewImage(std::unique_ptr<IMAGE> image, uint32_t oldId, uint32_t* newId, uint8_t* newKind)
{
    const uint32_t id = image->GetId();
    const uint8_t kind = image->GetKind();
    // The id is fresh and not yet the field's: a stream left by a failed write is nobody's.
    if (!m_storage || !m_storage->IsWritable() || m_storage->HasElement(image->GetStreamName()) ||
        !image->MoveToStorage(m_storage.get()))
        return false;
    m_changed = true;
    m_made.insert(id);
    // Pasted and imported images are chained without their data; drawing reads it back.
    image->DropData();
    AddFront(std::move(image));
    if (oldId != 0 && oldId != id)
        DeleteImage(oldId, false);
    if (newId)
        *newId = id;
    if (newKind)
        *newKind = kind;
    return true;
}

bool IMAGECACHE::PasteImage(uint32_t oldId, uint32_t* newId, uint8_t* newKind)
{
    if (newId)
        *newId = 0;
    const uint8_t kind = VIC_IMAGE::OffersDib(nullptr) ? kImageKindRaster : kImageKindMetafile;
    const uint32_t id = NextId();
    if (id == 0)
        return false;
    std::unique_ptr<IMAGE> image = IMAGE::Create(kind, id);
    if (!image)
        return false;
    RECT extent{};
    try {
        if (!image->PasteFromClipboard(nullptr, &extent, nullptr))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    return TakeNewImage(std::move(image), oldId, newId, newKind);
}

bool IMAGECACHE::ImportImage(uint32_t oldId, uint32_t* newId, uint8_t* newKind)
{
    std::string path, extension;
    if (!BrowseImageFile(&path, &extension))
        return false;
    if (newId)
        *newId = 0;
    const uint8_t kind = IMAGE::KindFromPath(path);
    const uint32_t id = NextId();
    if (id == 0)
        return false;
    std::unique_ptr<IMAGE> image = IMAGE::Create(kind, id);
    if (!image)
        return false;
    try {
        // The kind shows its own message when the file cannot be read.
        if (!image->LoadFromFile(path))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    return TakeNewImage(std::move(image), oldId, newId, newKind);
}

bool IMAGECACHE::CanPaste() const
{
    const QMimeData* offered = ui::Services().GetClipboardData();
    return offered && (VIC_IMAGE::OffersDib(offered) || WMF_IMAGE::OffersMetafile(offered));
}

bool IMAGECACHE::OnImageCommand(uint32_t command, int code, void* extra, void* handlerInfo, IMAGEDATATYPE* type,
                                bool* modified)
{
    (void)handlerInfo;
    const bool canPaste = CanPaste();
    const uint32_t imageId = type ? type->GetImageId() : 0;
    if (code == CN_UPDATE_COMMAND_UI) {
        auto* state = static_cast<CCmdUI*>(extra);
        bool enable = false;
        if (!m_storage) {
            enable = false;
        } else if (command == cmd::EditCopy) {
            enable = imageId != 0;
        } else if (command == cmd::ImportPicture) {
            // A storage opened read-only takes no new image.
            enable = m_storage->IsWritable();
        } else if (command == cmd::EditCut) {
            enable = false;
        } else if (command == cmd::EditPaste) {
            enable = canPaste && m_storage->IsWritable();
        } else {
            return false;
        }
        if (state)
            state->Enable(enable);
        return true;
    }
    if (code != CN_COMMAND)
        return false;
    if (command == cmd::EditCopy) {
        if (type)
            CopyImage(imageId, type->GetImageKind());
        return true;
    }
    if (command == cmd::EditCut)
        return true;
    if (command == cmd::ImportPicture || command == cmd::EditPaste) {
        if (!type)
            return true;
        uint32_t id = 0;
        uint8_t kind = 0;
        const bool made =
            command == cmd::ImportPicture ? ImportImage(imageId, &id, &kind) : PasteImage(imageId, &id, &kind);
        if (made) {
            type->SetImageId(id);
            type->SetImageKind(kind);
            if (modified)
                *modified = true;
        }
        return true;
    }
    return false;
}
