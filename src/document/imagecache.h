// The document's cache of image-field values. For now it only holds the storage that the
// values live in ("ImageFieldStorage" of the form file, or an outside file).
#pragma once

#include <memory>

#include "platform/storage/compoundstorage.h"

class IMAGECACHE {
public:
    // Takes the storage (or none), releasing the one held before.
    void SetStorage(std::unique_ptr<stg::Storage> storage) { m_storage = std::move(storage); }
    stg::Storage* GetStorage() const { return m_storage.get(); }

private:
    std::unique_ptr<stg::Storage> m_storage;
};
