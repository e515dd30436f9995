// A plain file as a byte stream, standing in for the class library's file class. Reading opens
// a file that exists; writing goes to a temporary file beside the target that Commit syncs and
// renames into place, so that a write that fails or is abandoned leaves the old file as it was.
// A share-exclusive open holds the file's advisory lock for as long as it lives (a writer also
// holds the lock of the file it replaces); other opens share it. Paths are the file system's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/storage/bytestream.h"

namespace stg {

class FileStream : public ByteStream {
public:
    ~FileStream() override;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // Null when the file cannot be opened or another open holds its lock.
    static std::unique_ptr<FileStream> OpenRead(const std::string& path, bool exclusive);
    // An empty stream that replaces the file at path on Commit; null when the temporary file
    // cannot be made or another open holds the lock of the file it would replace.
    static std::unique_ptr<FileStream> CreateReplacing(const std::string& path, bool exclusive);

    size_t Read(void* buffer, size_t count) override;
    bool Write(const void* data, size_t count) override;
    bool Seek(int64_t offset, SeekOrigin origin) override;
    uint64_t Position() const override { return m_position; }
    uint64_t Size() const override;

    // A replacing stream: syncs what was written and renames it over the target. False (and
    // the old file untouched) when either fails; true for a reading stream.
    bool Commit();

private:
    FileStream() = default;
    int m_fd = -1;
    int m_replacedFd = -1;  // the file a writer replaces, held for its lock
    std::string m_target;
    std::string m_temporary;  // empty when reading or after the commit
    uint64_t m_position = 0;
    bool m_writeFailed = false;
};

}  // namespace stg
