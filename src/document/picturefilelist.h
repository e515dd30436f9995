// The process's list of picture files that pictures show by path (the wizard's logo): each
// file is imported once, under an id from -10 down, into a scratch compound file of the
// process, and copied into the "Images" storage of every form that shows it when that form
// is saved. Failed imports are remembered for the run, so that a bad file is tried (and
// reported) once. For the image link of pictures and the document's image list.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/storage/compoundstorage.h"

class IMAGE;
class IMAGELIST;
class RECORDARCHIVE;

class PICTUREFILELIST {
public:
    static constexpr int32_t kFirstId = -10;

    // Makes the scratch file; without it nothing can be imported.
    PICTUREFILELIST();
    ~PICTUREFILELIST();
    PICTUREFILELIST(const PICTUREFILELIST&) = delete;
    PICTUREFILELIST& operator=(const PICTUREFILELIST&) = delete;

    // The image imported from the path (letter case counts), importing it on first request;
    // none when the file cannot be imported, now or earlier in the run. An import shows the
    // kind's messages, unless quiet (drawing must not stop for a message box).
    IMAGE* FindOrImport(const std::string& path, bool quiet = false);
    // The image already imported from the path, or none; imports nothing.
    IMAGE* Find(const std::string& path) const;
    // Whether an import of the path failed during the run.
    bool HasFailed(const std::string& path) const { return m_failed.count(path) != 0; }

    // Every imported image's use count back to 0 (before a document is written or read).
    void ResetUseCounts();
    // For each imported image with uses, in import order: copies its stream into images
    // and writes its image list leaf. A stream that cannot be copied, or whose id a used
    // image of owner also has, raises CIntException(ids::ImageNotWritten).
    void CopyUsedImages(RECORDARCHIVE* ra, stg::Storage* images, const IMAGELIST* owner = nullptr);

    stg::Storage* GetScratchStorage() const { return m_scratch.get(); }
    size_t GetCount() const { return m_entries.size(); }
    int32_t GetNextId() const { return m_nextId; }

    // Forgets every import and failure and starts again from -10 with a new scratch file
    // (a new run, for tests); nothing may hold an imported image across it.
    void Reset();
    // Releases the scratch file, as when it could not be made at start (tests).
    void DropScratchStorage() { m_scratch.reset(); }

private:
    struct PICTUREFILE {
        std::string path;
        std::unique_ptr<IMAGE> image;
    };
    IMAGE* Import(const std::string& path);

    std::vector<PICTUREFILE> m_entries;
    int32_t m_nextId = kFirstId;
    std::unique_ptr<stg::Storage> m_scratch;
    std::set<std::string> m_failed;
};

// The process's picture-file list.
PICTUREFILELIST& PictureFiles();
