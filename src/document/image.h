// Images: the abstract IMAGE that pictures and image fields show, one 32-bit id each, its
// data in one block that is read from the image's stream (named by the id) only when it is
// needed and may be dropped and read again at any time. Offers the factory by kind, the
// classification of a picture file by its extension, the stream name and the image list
// leaf. The kinds (metafile 159, raster 160) implement the operations on BLOCK_IMAGE, which
// holds their block and reads and writes their stream body.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "document/core/intrusivelist.h"
#include "platform/drawing/geometry.h"

class CDC;
class QMimeData;
class RECORDARCHIVE;
struct RECT;
class VIEWDC;
namespace stg {
class ByteStream;
class CArchive;
class Storage;
}  // namespace stg

constexpr uint8_t kImageKindMetafile = 159;
constexpr uint8_t kImageKindRaster = 160;

// The data block of an image. It stands in for movable, discardable global memory: the
// image owns it, and whoever drops it sets the image's handle to none; the data then counts
// as not loaded and is read again from the image's stream before its next use.
using ImageBlock = std::vector<uint8_t>;
using ImageHandle = std::unique_ptr<ImageBlock>;

// An image's stream body of n bytes, read in chunks so that a damaged size costs no more
// memory than the stream really holds. From an archive a short body raises its end of
// file; from a stream the block holds what there was.
ImageHandle ReadImageBlock(stg::CArchive* ar, uint32_t n);
ImageHandle ReadImageBlock(stg::ByteStream* stream, uint32_t n);

class IMAGE : public IntrusiveLink<IMAGE> {
public:
    virtual ~IMAGE();
    IMAGE(const IMAGE&) = delete;
    IMAGE& operator=(const IMAGE&) = delete;

    // A new image of kind 159 or 160 with the id; none for any other kind.
    static std::unique_ptr<IMAGE> Create(uint8_t kind, uint32_t id);
    // Makes Create build images through another function (tests use kinds of their own);
    // null goes back to the engine's kinds. Answers the function used before.
    using Maker = std::unique_ptr<IMAGE> (*)(uint8_t kind, uint32_t id);
    static Maker SetMaker(Maker maker);
    // 160 for a raster extension (bif bmp gif jpg pcx tga tif), 159 for ".wmf", else 0;
    // letter case ignored.
    static uint8_t KindFromPath(const std::string& path);
    // The name of a stream holding the image with this id: the id as a signed decimal.
    static std::string StreamName(uint32_t id);

    // The operations, in the order of the table.
    // Reads the image from a picture file; shows its own messages on failure.
    virtual bool LoadFromFile(const std::string& path) = 0;                        // 1
    // Takes the block (or none) as the image's data, releasing the one held before.
    virtual void SetHandle(ImageHandle data);                                      // 2
    // The data block, or none; the image keeps it.
    virtual ImageBlock* GetHandle() const = 0;                                     // 3
    virtual uint32_t GetSize() const = 0;                                          // 4
    virtual uint8_t GetKind() const = 0;                                           // 5
    // Writes the image's stream body.
    virtual void SaveData(stg::CArchive* ar) = 0;                                  // 6
    // Reads the stream body straight from a stream into a new block.
    virtual void ReadStream(stg::ByteStream* stream) = 0;                          // 7
    // Reads the stream body from an archive into a new block.
    virtual void LoadData(stg::CArchive* ar) = 0;                                  // 8
    // Draws the loaded data stretched into the rectangle (logical units, origin taken off).
    virtual void Draw(VIEWDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;  // 9
    // Copies the data onto the clipboard, or into *out when out is given (the caller owns
    // it); reads the data from storage first when it is not loaded.
    virtual bool CopyToClipboard(stg::Storage* storage, ImageHandle* out) = 0;    // 10
    // Takes the data from the clipboard (or from source) into a new block and reports
    // its extent.
    virtual bool PasteFromClipboard(CDC* reference, RECT* extent, const QMimeData* source) = 0;  // 11

    // Loaded: the handle is not none. Drawing, copying and writing use the data only then.
    bool IsLoaded() const { return GetHandle() != nullptr; }
    // Drops the data; it is read again from the stream when next needed.
    void DropData() { SetHandle(nullptr); }

    std::string GetStreamName() const { return StreamName(m_id); }
    // Opens the image's stream in the storage and reads its body; false when the stream
    // is missing or cannot be read (nothing is thrown).
    bool LoadFromStorage(stg::Storage* storage);
    // Writes the stream body into a new stream of the storage, replacing one of that name;
    // false, and no stream left, when it cannot be made or written (nothing is thrown).
    bool SaveToStorage(stg::Storage* storage);
    // SaveToStorage, then DropData. An image whose data can become its stream body in place
    // hands it over without a copy, so that a large picture is not in memory twice.
    bool MoveToStorage(stg::Storage* storage);
    // The image's leaf of the image list group: tag = kind, u16 length 4, u32 id.
    void WriteListEntry(RECORDARCHIVE* ra, uint8_t kind) const;

    // Members.
    uint16_t GetRefCount() const { return m_refCount; }
    void SetRefCount(uint16_t count) { m_refCount = count; }
    void AddRef() { if (m_refCount < UINT16_MAX) ++m_refCount; }
    void ReleaseRef() { if (m_refCount > 0) --m_refCount; }
    uint32_t GetId() const { return m_id; }
    bool IsInImages() const { return m_inImages != 0; }
    void SetInImages(bool in) { m_inImages = in ? 1 : 0; }
    bool IsKept() const { return m_keep != 0; }
    void SetKeep(bool keep) { m_keep = keep ? 1 : 0; }
    // Expires when the image is deleted, so that a link that outlives it (its list deleted
    // before the pictures) finds it gone instead of touching freed memory.
    std::weak_ptr<const void> LifeToken() const { return m_life; }

protected:
    explicit IMAGE(uint32_t id) : m_id(id) {}
    // The stream body made from the data in place, the data gone; empty when it cannot be
    // made without a copy (then the image still has its data).
    virtual std::vector<uint8_t> TakeStreamBody() { return {}; }

private:
    uint16_t m_refCount = 0;
    uint32_t m_id = 0;
    uint32_t m_inImages = 0;  // the stream lies in the form's "Images" storage
    uint32_t m_keep = 0;      // a picture marked the image used
    std::shared_ptr<const void> m_life = std::make_shared<char>(0);
};

// The engine's kinds: the data block with its size, and the stream body they share: u32
// size, the bytes, then the kind's own 16-bit words (the metafile's two reserved words).
class BLOCK_IMAGE : public IMAGE {
public:
    static constexpr unsigned kStreamReadFailedId = 600;

    void SetHandle(ImageHandle data) override;
    ImageBlock* GetHandle() const override { return m_data.get(); }
    uint32_t GetSize() const override { return m_size; }
    void SaveData(stg::CArchive* ar) override;
    // A stream shorter than it claims is damaged: the message is shown and the image keeps
    // no data, so that it draws its placeholder rather than a cut picture.
    void ReadStream(stg::ByteStream* stream) override;
    void LoadData(stg::CArchive* ar) override;

protected:
    explicit BLOCK_IMAGE(uint32_t id) : IMAGE(id) {}
    std::vector<uint8_t> TakeStreamBody() override;
    // The kind's words after the bytes, each kept in 32 bits; none unless a kind has some.
    virtual std::span<uint32_t> TrailingWords() { return {}; }

    ImageHandle m_data;
    uint32_t m_size = 0;
};

// After the tag of an image list leaf: reads its length and id and returns the id.
uint32_t ReadImageListEntry(RECORDARCHIVE* ra);
