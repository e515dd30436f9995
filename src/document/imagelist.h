// The document's image list: the images that pictures of a form refer to by id, recorded as
// group 42 of "Contents". Each image's stream lies in the form file's "Images" storage or,
// until a save moves it there, in the list's own scratch storage. A save writes the images
// that pictures use, moves their streams into the form, destroys the unused ones and moves
// the kept but unused ones out; the picture files the form shows follow. For the document
// (which owns one) and the pictures that draw through it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "document/core/intrusivelist.h"
#include "platform/storage/compoundstorage.h"

class IMAGE;
class RECORDARCHIVE;

class IMAGELIST {
public:
    struct Entry {
        uint8_t kind;
        uint32_t id;
    };

    static constexpr uint8_t kGroupTag = 42;
    // The most images one list holds; its count is 16 bits.
    static constexpr uint16_t kMaxImages = 0xFFFF;

    // Takes the "Images" storage (or none) and makes the scratch storage.
    explicit IMAGELIST(std::unique_ptr<stg::Storage> images = nullptr);
    ~IMAGELIST();
    IMAGELIST(const IMAGELIST&) = delete;
    IMAGELIST& operator=(const IMAGELIST&) = delete;

    // A compound file of the list's own, in memory and gone when released; false when it
    // cannot be made.
    bool CreateScratchStorage();
    stg::Storage* GetScratchStorage() const { return m_scratch.get(); }

    // The "Images" storage of the form file, or none.
    stg::Storage* GetStorage() const { return m_images.get(); }
    void SetStorage(std::unique_ptr<stg::Storage> storage) { m_images = std::move(storage); }
    void ReleaseStorage() { m_images.reset(); }

    IMAGE* GetFirst() const { return m_list.Head(); }
    IMAGE* GetLast() const { return m_list.Tail(); }
    uint16_t GetCount() const { return uint16_t(m_list.Count()); }
    // The first image with that id, or none.
    IMAGE* Find(uint32_t id) const;
    // The kinds and ids in list order.
    std::vector<Entry> Entries() const;

    // Links the image at the tail; the list owns it. False (and the image deleted) when the
    // list is full.
    bool Append(std::unique_ptr<IMAGE> image);
    // Unlinks the image and deletes it.
    void Remove(IMAGE* image);
    // Deletes every image and empties the scratch storage.
    void RemoveAll();
    // Adds an image whose data is in memory (pasted, imported): its stream is written into
    // the scratch storage and the image appended. False when the stream cannot be written.
    bool AddNew(std::unique_ptr<IMAGE> image);

    // Loading: Load, a false answer raising CIntException(ids::DamagedRecord); storing:
    // Save with group 42. saveCopy: the document writes a copy of itself to another file.
    void Serialize(RECORDARCHIVE& ra, bool saveCopy);
    // Reads from the group tag on; false when the tag is not 42 or an image id is 0.
    bool Load(RECORDARCHIVE& ra);
    // Needs an images storage. A stream that cannot be moved or copied into the form (or
    // out of it) raises CIntException(ids::ImageNotWritten). A copy's storage keeps only the
    // streams that the written list names; the document's images stay as they are.
    void Save(RECORDARCHIVE& ra, bool saveCopy, uint8_t tag);

    // Moves (saveCopy: copies) the image's stream from the scratch storage into "Images";
    // a move sets the image's stored-in-Images flag.
    bool MoveToImages(IMAGE* image, bool saveCopy);
    // Moves the stream from "Images" into the scratch storage and clears the flag.
    bool MoveToScratch(IMAGE* image);
    // Destroys the image's stream where it lies and removes the image; false (the image
    // stays) when the stream exists and cannot be destroyed.
    bool DestroyImage(IMAGE* image);

private:
    // Destroys every element of "Images" that names no image with references (a copy's).
    void DropUnlistedStreams();

    IntrusiveList<IMAGE> m_list;
    std::unique_ptr<stg::Storage> m_scratch;
    std::unique_ptr<stg::Storage> m_images;
};
