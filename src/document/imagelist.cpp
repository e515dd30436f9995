/*
 * Keeps a document's images in step with two storages, the form's "Images" and a scratch storage;
 * a flag on each image says which one holds its stream. New images enter through AddNew with a
 * stream in the scratch storage, recorded ones through Load with theirs expected in "Images". Save
 * writes the entries of the used images and brings their streams into "Images", raising an
 * exception when that fails. Moving a stream and changing the flag belong together, since drawing
 * and destroying choose the storage by it.
 */
#include "document/imagelist.h"

#include <new>
#include <string>
#include <unordered_set>

#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "document/image.h"
#include "document/picturefilelist.h"
#include "platform/storage/bytearchive.h"

using namespace stg;

namespace {

constexpr uint32_t kScratchMode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;

}  // namespace

IMAGELIST::IMAGELIST(std::unique_ptr<Storage> images) : m_images(std::move(images))
{
    CreateScratchStorage();
}

// The images are deleted while both storages are still open.
IMAGELIST::~IMAGELIST()
{
    RemoveAll();
    m_images.reset();
    m_scratch.reset();
}

bool IMAGELIST::CreateScratchStorage()
{
    m_scratch = Storage::Create("", kScratchMode);
    return m_scratch != nullptr;
}

IMAGE* IMAGELIST::Find(uint32_t id) const
{
    for (IMAGE* image = GetFirst(); image; image = image->GetNext()) {
        if (image->GetId() == id)
            return image;
    }
    return nullptr;
}

std::vector<IMAGELIST::Entry> IMAGELIST::Entries() const
{
    std::vector<Entry> entries;
    entries.reserve(GetCount());
    for (IMAGE* image = GetFirst(); image; image = image->GetNext())
        entries.push_back({image->GetKind(), image->GetId()});
    return entries;
}

bool IMAGELIST::Append(std::unique_ptr<IMAGE> image)
{
    // GetCount is cut to 16 bits, so a 65536th image would make it answer 0. On refusal the
    // unique_ptr still owns the image and deletes it.
    if (!image || GetCount() == kMaxImages)
        return false;
    m_list.LinkTail(image.release());
    return true;
}

// The image's stream stays in its storage; DestroyImage takes both.
void IMAGELIST::Remove(IMAGE* image)
{
    // Without a predecessor only the head is in this list.
    if (!image || (!image->GetPrev() && GetFirst() != image))
        return;
    m_list.Unlink(image);
    delete image;
}

void IMAGELIST::RemoveAll()
{
    m_list.DeleteAll();
    // The streams of the images that were only here go with them.
    if (m_scratch && !m_scratch->Elements().empty())
        CreateScratchStorage();
}

bool IMAGELIST::AddNew(std::unique_ptr<IMAGE> image)
{
    // Everything that could make Append refuse is checked before the stream is written, so no
    // stream is left behind without an image. An id already listed is refused, as there is one
    // stream per id.
    if (!image || !image->IsLoaded() || !m_scratch || Find(image->GetId()) || GetCount() == kMaxImages)
        return false;
    if (!image->SaveToStorage(m_scratch.get()))
        return false;
    image->SetInImages(false);
    return Append(std::move(image));
}

void IMAGELIST::Serialize(RECORDARCHIVE& ra, bool saveCopy)
{
    if (ra.IsLoading()) {
        if (!Load(ra))
            throw CIntException(ids::DamagedRecord);
    } else {
        Save(ra, saveCopy, kGroupTag);
    }
}

bool IMAGELIST::Load(RECORDARCHIVE& ra)
{
    RECORDARCHIVE::Nesting nest(ra);
    if (ra.ReadTag() != kGroupTag)
        return false;
    // Starts with the ids already in the list, since Load appends to what is there. A record with
    // the ids 5, 7, 5 adds two images. When Load answers false, the images read until then stay in
    // the list.
    std::unordered_set<uint32_t> listed;
    for (IMAGE* image = GetFirst(); image; image = image->GetNext())
        listed.insert(image->GetId());
    for (;;) {
        uint8_t tag = ra.ReadTag();
        if (tag == kGroupEnd)
            return true;
        if (tag != kImageKindMetafile && tag != kImageKindRaster) {
            SkipRecord(ra, tag);
            continue;
        }
        uint32_t id = ReadImageListEntry(&ra);
        if (id == 0)
            return false;
        // One stream per id: a second leaf for it would let a save destroy the stream
        // that the first one's pictures show.
        if (!listed.insert(id).second)
            continue;
        std::unique_ptr<IMAGE> image = IMAGE::Create(tag, id);
        if (!image)
            ThrowOutOfMemory();
        // Only the entry has been read so far; the flag makes a later draw look for the data in
        // "Images".
        image->SetInImages(true);
        if (!Append(std::move(image)))
            return false;
    }
}

// Take A, used and in scratch; B, unused and not kept; C, unused, kept and in "Images". A normal
// save writes A alone, moves its stream into "Images", destroys B with its stream and moves C's
// stream to scratch, leaving A and C listed. For a copy, A's stream is copied and all three images
// stay as they were.
void IMAGELIST::Save(RECORDARCHIVE& ra, bool saveCopy, uint8_t tag)
{
    ra.BeginGroup(tag);
    if (GetFirst()) {
        for (IMAGE* image = GetFirst(); image; image = image->GetNext()) {
            if (image->GetRefCount() > 0)
                image->WriteListEntry(&ra, image->GetKind());
        }
        for (IMAGE* image = GetFirst(); image; image = image->GetNext()) {
            if (image->GetRefCount() > 0 && !image->IsInImages() && !MoveToImages(image, saveCopy))
                throw CIntException(ids::ImageNotWritten);
        }
        if (!saveCopy) {
            for (IMAGE* image = GetFirst(); image;) {
                // Read ahead, because DestroyImage deletes the image and its links with it.
                IMAGE* next = image->GetNext();
                if (image->GetRefCount() == 0 && !image->IsKept())
                    DestroyImage(image);
                image = next;
            }
            // A copy leaves the document's images where they are.
            bool moved = false;
            // Runs after the unused images that are not kept were dealt with, and takes kept ones
            // out of "Images", as the record just written does not name them.
            for (IMAGE* image = GetFirst(); image; image = image->GetNext()) {
                if (image->GetRefCount() == 0 && image->IsKept() && image->IsInImages()) {
                    if (!MoveToScratch(image))
                        throw CIntException(ids::ImageNotWritten);
                    moved = true;
                }
            }
            if (moved)
                m_scratch->Commit();
        }
    }
    // A copy starts from the whole "Images" storage of the document's file. Before the
    // picture files come in: a stream of an unused image may have the name that a picture
    // file of this run takes.
    if (saveCopy)
        DropUnlistedStreams();
    // Called while the group is still open and before the commit, so that whatever it adds to the
    // record or the storage is part of this save.
    PictureFiles().CopyUsedImages(&ra, m_images.get(), this);
    if (m_images && m_images->Commit(STGC_ONLYIFCURRENT) != StgResult::Ok)
        throw CIntException(ids::ImageNotWritten);
    ra.EndGroup();
}

// For a copy, the storage set here must be the copy's own: run on the document's storage, this
// would destroy the streams of unused images that the list still holds.
void IMAGELIST::DropUnlistedStreams()
{
    if (!m_images)
        return;
    // What no used image names would be dead weight in every copy.
    std::unordered_set<std::string> named;
    for (IMAGE* image = GetFirst(); image; image = image->GetNext()) {
        if (image->GetRefCount() > 0)
            named.insert(image->GetStreamName());
    }
    for (const ElementInfo& element : m_images->Elements()) {
        if (named.count(element.name) == 0)
            m_images->DestroyElement(element.name);
    }
}

bool IMAGELIST::MoveToImages(IMAGE* image, bool saveCopy)
{
    if (!image || !m_images || !m_scratch)
        return false;
    std::string name = image->GetStreamName();
    StgResult r = saveCopy ? m_scratch->CopyElementTo(name, *m_images, name)
                           : m_scratch->MoveElementTo(name, *m_images, name);
    if (r != StgResult::Ok)
        return false;
    // After a copy the document's own stream is still in scratch, so the flag must go on saying
    // so; otherwise drawing would look in the wrong storage.
    if (!saveCopy)
        image->SetInImages(true);
    return true;
}

bool IMAGELIST::MoveToScratch(IMAGE* image)
{
    if (!image || !m_images || !m_scratch)
        return false;
    std::string name = image->GetStreamName();
    // The flag is cleared only after the move succeeded, so a failure leaves it matching the place
    // of the stream.
    if (m_images->MoveElementTo(name, *m_scratch, name) != StgResult::Ok)
        return false;
    image->SetInImages(false);
    return true;
}

bool IMAGELIST::DestroyImage(IMAGE* image)
{
    if (!image)
        return false;
    // The stream goes before the image, so that on failure the image stays listed and the save can
    // still account for its stream. Save does not stop on a false answer: the image remains in the
    // list.
    Storage* where = image->IsInImages() ? m_images.get() : m_scratch.get();
    if (!where)
        return false;
    // A stream that was never there (a damaged form) is as good as destroyed.
    StgResult r = where->DestroyElement(image->GetStreamName());
    if (r != StgResult::Ok && r != StgResult::FileNotFound)
        return false;
    Remove(image);
    return true;
}
