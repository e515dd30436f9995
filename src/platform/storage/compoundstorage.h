// Compound-file storage: what the engine uses of OLE structured storage, over libgsf.
// An opened file is held in memory as a tree of storages and streams; a commit of the
// root writes the whole tree into a new file in the same directory and renames it over
// the old one. Share-exclusive opens hold an advisory lock while the root is open.
// Element names are UTF-8, at most 31 UTF-16 code units, and compare case-insensitively.
// Elements() lists a storage's elements sorted by their upper-cased names, not in the
// order they were made. A file nesting storages more than 64 deep is refused as damaged.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/storage/bytestream.h"

namespace stg {

// Mode flags, with the values of the STGM_ constants they stand for.
enum : uint32_t {
    STGM_READ = 0x0,
    STGM_WRITE = 0x1,
    STGM_READWRITE = 0x2,
    STGM_SHARE_EXCLUSIVE = 0x10,
    STGM_SHARE_DENY_WRITE = 0x20,  // others may read too: a shared lock
    STGM_CREATE = 0x1000,
    STGM_TRANSACTED = 0x10000,
    STGM_DIRECT = 0x0,
};

// Commit flags.
enum : uint32_t {
    STGC_DEFAULT = 0,
    STGC_ONLYIFCURRENT = 2,
    // A root's new file is left in the disk cache, not synced: for batches of files that
    // can be made again, synced together afterwards (DirectorySync).
    STGC_DANGEROUSLYCOMMITMERELYTODISKCACHE = 4,
};

enum class StgResult {
    Ok,
    FileNotFound,      // no such file, or no such element
    PathNotFound,      // the directory of the path does not exist
    AccessDenied,      // a write to something opened read-only, or no permission
    SharingViolation,  // another open holds the file's lock
    InvalidName,       // empty, longer than 31 characters, or holding \ / : !
    AlreadyExists,     // an element of that name exists and STGM_CREATE was not given
    InvalidFormat,     // the file is not a compound file, or is damaged
    WriteFault,        // writing or renaming the file failed (full disk, I/O error)
    InvalidFunction,   // the call does not apply (a stream opened as a storage, ...)
};

const char* StgResultText(StgResult r);

using ClassId = std::array<uint8_t, 16>;

struct ElementInfo {
    std::string name;
    bool isStorage = false;
    uint64_t size = 0;  // bytes of a stream; 0 for a storage
};

class StorageNode;
struct ChangeMark;

// An open stream element. Streams are always direct: what is written is at once part of
// the storage that holds it (and reaches the file with that storage's commit).
class Stream : public ByteStream {
public:
    ~Stream() override;

    size_t Read(void* buffer, size_t count) override;
    bool Write(const void* data, size_t count) override;
    bool Seek(int64_t offset, SeekOrigin origin) override;
    uint64_t Position() const override;
    uint64_t Size() const override;
    bool SetSize(uint64_t size);
    // Replaces the contents with the bytes, taken without a copy (a large body is never in
    // memory twice); the position goes to the end. The vector is left empty.
    bool TakeBytes(std::vector<uint8_t>&& bytes);
    bool IsWritable() const { return m_writable; }
    const std::string& Name() const;

private:
    friend class Storage;
    Stream(std::shared_ptr<StorageNode> node, std::shared_ptr<ChangeMark> mark, bool writable);
    std::shared_ptr<StorageNode> m_node;
    std::shared_ptr<ChangeMark> m_mark;
    uint64_t m_position = 0;
    bool m_writable = false;
};

class Storage {
public:
    ~Storage();
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    // StgOpenStorage: reads the whole file. Share-exclusive takes the file's lock; any
    // other open takes it shared, so that it fails while a share-exclusive open holds the
    // file and keeps a share-exclusive open out while it lives. A direct read-write root
    // writes itself on release when something changed; a transacted one only on Commit.
    static std::unique_ptr<Storage> Open(const std::string& path, uint32_t mode, StgResult* result = nullptr);
    // StgCreateDocfile: an empty root. Without STGM_CREATE an existing file is refused.
    // An empty path makes a scratch storage that lives in memory and is gone when released.
    // A transacted create writes nothing until the first commit; a direct one writes the
    // empty file at once. The mode must ask for write access (InvalidFunction otherwise).
    static std::unique_ptr<Storage> Create(const std::string& path, uint32_t mode, StgResult* result = nullptr);

    // Opening a stream as a storage or a storage as a stream answers InvalidFunction.
    // Opening an element that is already open gives a second handle on the same element.
    std::unique_ptr<Stream> OpenStream(const std::string& name, uint32_t mode, StgResult* result = nullptr);
    std::unique_ptr<Stream> CreateStream(const std::string& name, uint32_t mode, StgResult* result = nullptr);
    // A transacted sub-storage works on its own copy until it is committed into its parent
    // (a read-only one just looks at the parent's element).
    std::unique_ptr<Storage> OpenStorage(const std::string& name, uint32_t mode, StgResult* result = nullptr);
    std::unique_ptr<Storage> CreateStorage(const std::string& name, uint32_t mode, StgResult* result = nullptr);

    StgResult DestroyElement(const std::string& name);
    StgResult RenameElement(const std::string& oldName, const std::string& newName);
    // IStorage::MoveElementTo: copy (or move) an element, whole, into another storage;
    // an element of the new name there is replaced. The new name follows the rules of a
    // lookup, so that elements named by other writers copy over under their own names.
    StgResult CopyElementTo(const std::string& name, Storage& dest, const std::string& newName);
    StgResult MoveElementTo(const std::string& name, Storage& dest, const std::string& newName);

    // A root writes itself to its file (temporary file, synced, then rename); a transacted
    // sub-storage publishes its copy to its parent; a direct one has nothing to do.
    // AccessDenied on a read-only storage. STGC_ONLYIFCURRENT is accepted and ignored.
    // STGC_DANGEROUSLYCOMMITMERELYTODISKCACHE skips the sync only where no file was at the
    // path before: a file that is replaced is always synced, so a crash cannot cost its
    // old contents.
    StgResult Commit(uint32_t flags = STGC_DEFAULT);
    // Throws away what was changed since the last commit (transacted storages only; a
    // transacted root reads its file again). Handles opened below it no longer reach it.
    StgResult Revert();

    void SetClass(const ClassId& id);
    ClassId GetClass() const;

    std::vector<ElementInfo> Elements() const;
    bool HasElement(const std::string& name) const;

    bool IsRoot() const { return m_isRoot; }
    bool IsWritable() const { return m_writable; }
    uint32_t Mode() const { return m_mode; }
    const std::string& Path() const { return m_path; }

    // The checks the layer applies to element names (also used before creating). A name
    // that looks up an existing element may also hold control characters, as names that
    // other writers put in files do ("\x05SummaryInformation").
    static bool IsValidName(const std::string& name);
    static bool NamesEqual(const std::string& a, const std::string& b);

private:
    Storage() = default;
    struct RootFile;
    std::unique_ptr<Storage> MakeChild(std::shared_ptr<StorageNode> node, uint32_t mode) const;
    StgResult WriteFile(bool sync = true);
    StgResult Reload();
    std::shared_ptr<StorageNode> m_node;      // the working node (a copy for transacted sub-storages)
    std::shared_ptr<StorageNode> m_committed; // transacted sub-storage: the node in the parent
    std::unique_ptr<RootFile> m_root;         // a root's file and lock
    std::shared_ptr<ChangeMark> m_mark;       // shared by every handle of one open file
    bool m_isRoot = false;
    bool m_writable = false;
    bool m_transacted = false;
    uint32_t m_mode = 0;
    std::string m_path;
};

// True when the file at path is a compound file (the signature and a readable header).
bool IsCompoundFile(const std::string& path);

}  // namespace stg
