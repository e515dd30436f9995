// The document's image list: the images that pictures of a form refer to by id, recorded as
// document group 42, their data one stream each in the form's "Images" storage. Until the
// picture objects exist every listed image counts as used, so a save keeps them all.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/storage/compoundstorage.h"

class RECORDARCHIVE;

constexpr uint8_t kImageKindMetafile = 159;
constexpr uint8_t kImageKindRaster = 160;

class IMAGELIST {
public:
    struct Entry {
        uint8_t kind;
        uint32_t id;
    };

    IMAGELIST() = default;

    // The "Images" storage of the form file, or none.
    stg::Storage* GetStorage() const { return m_storage.get(); }
    void SetStorage(std::unique_ptr<stg::Storage> storage) { m_storage = std::move(storage); }
    void ReleaseStorage() { m_storage.reset(); }

    void Serialize(RECORDARCHIVE& ra, bool saveCopy);
    // Reads from the group tag on; false when the tag is not 42 or an image id is 0.
    bool Load(RECORDARCHIVE& ra);
    void Save(RECORDARCHIVE& ra, bool saveCopy, uint8_t tag);

    const std::vector<Entry>& Entries() const { return m_entries; }
    void Append(uint8_t kind, uint32_t id) { m_entries.push_back({kind, id}); }
    void RemoveAll() { m_entries.clear(); }

private:
    std::vector<Entry> m_entries;
    std::unique_ptr<stg::Storage> m_storage;
};
