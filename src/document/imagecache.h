// The document's store of image-field values: the storage they live in ("ImageFieldStorage"
// of the form file, or an outside file), one stream per image named by its id, the counter
// stream "NextID" that hands out new ids, and a chain of the 30 images used last, kept in
// memory. Draws a field's image for the drawing contexts that carry it and runs the image
// field's commands (copy, paste, import a picture file) for the fill view.
//
// A field's earlier image outlives its replacement until the fill data that no longer refers
// to it has been saved: the cache notes the ids given up and the streams made since the last
// save, and the fill document tells it which way the session ended (OnFillDataSaved,
// OnCloseUnsaved).
#pragma once

#include <cstdint>
#include <memory>
#include <set>

#include "document/core/intrusivelist.h"
#include "document/dc/viewdc.h"
#include "document/image.h"
#include "platform/storage/compoundstorage.h"

class IMAGEDATATYPE;

class IMAGECACHE : public IMAGEDRAWER {
public:
    static constexpr int16_t kMaxImages = 30;
    static constexpr const char* kCounterStream = "NextID";

    IMAGECACHE();
    ~IMAGECACHE() override;
    IMAGECACHE(const IMAGECACHE&) = delete;
    IMAGECACHE& operator=(const IMAGECACHE&) = delete;

    // Commits the storage when the cache wrote to it (so that the ids handed out stay used)
    // and releases it; the chain is emptied, as its images were that storage's. What was
    // noted since the last save is forgotten: given-up images stay, new ones stay unused.
    void Reset();
    // Reset, then takes the storage (or none).
    void SetStorage(std::unique_ptr<stg::Storage> storage);

    // The fill data has been saved: the streams of the images given up since the last save
    // are destroyed and the storage is committed. The document calls it only after its fill
    // data was written in full, and before it commits the form file when the image storage is
    // the form's own (its commit takes the storage's into the file). True when the commit
    // succeeded (or there was nothing to commit).
    bool OnFillDataSaved();
    // The document closes without saving its fill data: the streams made since the last save
    // are destroyed, the given-up images stay, and the storage is committed so that the ids
    // handed out stay used. True when the commit succeeded (or there was nothing to commit).
    bool OnCloseUnsaved();
    // Ids given up since the last save, and ids whose streams were made since then.
    const std::set<uint32_t>& GivenUpIds() const { return m_givenUp; }
    const std::set<uint32_t>& MadeIds() const { return m_made; }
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

    // The image's stream opened with the storage's own access (read-only in a form opened
    // read-only), or created when create is set and the storage is writable; none without
    // a storage.
    std::unique_ptr<stg::Stream> OpenImageStream(uint32_t id, bool create);
    // The image of that id with its data, chained as the most recent; none when it has no
    // stream. A stream that cannot be read leaves the image without data.
    IMAGE* GetImage(uint32_t id, uint8_t kind);
    // The next id from the counter stream, which then holds one more; 0 without a writable
    // storage or when the counter cannot be written. Never an id whose stream exists: a
    // counter that is missing, short, 0, 0xFFFFFFFF or behind the images goes on above the
    // highest image there is. Ids are not handed out twice.
    uint32_t NextId();

    // The image stretched into the rectangle; where there is none, or its data cannot be
    // read, a placeholder text (strings 568 and 569), and false.
    bool DrawImage(VIEWDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t id,
                   uint8_t kind) override;

    // Asks first when ask is set (string 570, Yes and No; No answers false). The image leaves
    // the chain and its id is noted as given up: its stream goes with the next save. True for
    // id 0 without touching the storage; false without a storage.
    bool DeleteImage(uint32_t id, bool ask);
    // The image onto the clipboard; when there is none to copy, the message (string 571), the
    // clipboard as it was, and false.
    bool CopyImage(uint32_t id, uint8_t kind);
    // A new image from the clipboard (raster when it offers any image, else a metafile
    // picture) or from a picture file the user picks, written to a stream of a new id and
    // chained without its data; the old id is given up. False, *newId 0 and the old image as
    // it was when that fails; the new id is used up all the same.
    bool PasteImage(uint32_t oldId, uint32_t* newId, uint8_t* newKind);
    bool ImportImage(uint32_t oldId, uint32_t* newId, uint8_t* newKind);
    // The clipboard offers an image or a metafile picture.
    bool CanPaste() const;
    // Copy, cut, paste and import for the current image field: code CN_UPDATE_COMMAND_UI
    // answers the CCmdUI in extra, CN_COMMAND runs the command and gives the type its new
    // image, setting *modified. True when the command was the cache's; without a storage
    // every command is disabled.
    bool OnImageCommand(uint32_t command, int code, void* extra, void* handlerInfo, IMAGEDATATYPE* type,
                        bool* modified);

private:
    // The storage's own access for the elements opened in it.
    uint32_t ElementAccess() const;
    // The id to hand out when the counter says counted (0: no usable counter); 0 when none.
    uint32_t ChooseId(uint32_t counted) const;
    // Writes the new image's stream, chains it and gives up the old id.
    bool TakeNewImage(std::unique_ptr<IMAGE> image, uint32_t oldId, uint32_t* newId, uint8_t* newKind);
    // Destroys the streams of the ids (and drops their images) and commits.
    bool DestroyAndCommit(const std::set<uint32_t>& ids);

    IntrusiveList<IMAGE> m_chain;  // head: most recent
    std::unique_ptr<stg::Storage> m_storage;
    bool m_changed = false;  // the counter or an image stream was written
    std::set<uint32_t> m_givenUp;  // replaced or deleted since the last save
    std::set<uint32_t> m_made;     // streams written since the last save
};
