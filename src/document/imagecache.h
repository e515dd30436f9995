// The document's store of image-field values: the storage they live in ("ImageFieldStorage"
// of the form file, or an outside file), one stream per image named by its id, the counter
// stream "NextID" that hands out new ids, and a chain of the 30 images used last, kept in
// memory. Draws a field's image for the drawing contexts that carry it.
#pragma once

#include <cstdint>
#include <memory>

#include "document/core/intrusivelist.h"
#include "document/dc/viewdc.h"
#include "document/image.h"
#include "platform/storage/compoundstorage.h"

class IMAGECACHE : public IMAGEDRAWER {
public:
    static constexpr int16_t kMaxImages = 30;
    static constexpr const char* kCounterStream = "NextID";

    IMAGECACHE();
    ~IMAGECACHE() override;
    IMAGECACHE(const IMAGECACHE&) = delete;
    IMAGECACHE& operator=(const IMAGECACHE&) = delete;

    // Commits the storage when the cache wrote to it (so that the ids handed out stay used)
    // and releases it; the chain is emptied, as its images were that storage's.
    void Reset();
    // Reset, then takes the storage (or none).
    void SetStorage(std::unique_ptr<stg::Storage> storage);
    stg::Storage* GetStorage() const { return m_storage.get(); }

    // The chain, most recent first.
    int16_t GetCount() const { return int16_t(m_chain.Count()); }
    // The chained image of that id; none for id 0 or when it is not chained.
    IMAGE* Find(uint32_t id) const;
    // Chains the image as the most recent, dropping the least recent one first when the
    // chain is full. True.
    bool AddFront(std::unique_ptr<IMAGE> image);
    // Makes a chained image the most recent; false for one that is not chained.
    bool MoveToFront(IMAGE* image);
    void DropLeastRecent();
    // Unchains the image and deletes it; nothing for one that is not chained.
    void Remove(IMAGE* image);

    // The image's stream opened for reading and writing (for reading only in a storage
    // that is read-only), or created when create is set; none without a storage.
    std::unique_ptr<stg::Stream> OpenImageStream(uint32_t id, bool create);
    // The image of that id with its data, chained as the most recent; none when it has no
    // stream. A stream that cannot be read leaves the image without data.
    IMAGE* GetImage(uint32_t id, uint8_t kind);
    // The next id from the counter stream, which then holds one more; 0 without a storage
    // or when the counter cannot be written. Ids are never handed out twice.
    uint32_t NextId();

    // The image stretched into the rectangle; where there is none, or its data cannot be
    // read, a placeholder text (strings 568 and 569), and false.
    bool DrawImage(VIEWDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t id,
                   uint8_t kind) override;

private:
    // One past the largest id among the storage's image streams.
    uint32_t FirstFreeId() const;

    IntrusiveList<IMAGE> m_chain;  // head: most recent
    std::unique_ptr<stg::Storage> m_storage;
    bool m_changed = false;  // the counter or an image stream was written
};
