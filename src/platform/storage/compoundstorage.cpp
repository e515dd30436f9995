/*
 * Presents a compound file as a tree of nodes in memory, edited through storage and stream
 * handles. Storage::Open locks the file and has Reload parse it whole, while Create starts from an
 * empty tree. Handles hold their nodes by shared pointer and share one ChangeMark per open file,
 * which tells the destructor of a direct root whether to write. A writable transacted child edits
 * a private copy until Commit puts it back into the tree it came from. The root's WriteFile brings
 * the tree to disk by filling a temporary file and renaming it over the target.
 */
#include "platform/storage/compoundstorage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "platform/storage/compoundnode.h"
#include "platform/storage/gsftree.h"
#include "platform/storage/localfile.h"

namespace stg {

namespace {

// Stream sizes are 32-bit in the directory of the files we write.
constexpr uint64_t kMaxStreamSize = 0xFFFFFFFFu;

// Read-only is the absence of both write bits.
bool WantsWrite(uint32_t mode)
{
    return (mode & (STGM_WRITE | STGM_READWRITE)) != 0;
}

bool IsDirectory(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The file a commit replaces: through a symbolic link, the link's target, so that the
// link survives the rename.
std::string CommitTarget(const std::string& path)
{
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return path;
    std::string target(real);
    std::free(real);
    return target;
}

// Open and create report a missing directory apart from a missing file.
StgResult MissingResult(const std::string& path)
{
    return IsDirectory(DirectoryOf(path)) ? StgResult::FileNotFound : StgResult::PathNotFound;
}

StgResult WriteErrno(int error)
{
    return error == EACCES || error == EPERM || error == EROFS ? StgResult::AccessDenied : StgResult::WriteFault;
}

// A whole file in memory, left uninitialised before the read: it is read once and then
// only parsed.
struct FileBytes {
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0;
};

// Reads with pread from offset 0, which leaves the descriptor's own offset alone, so Reload can
// read the same descriptor again later.
bool ReadAll(int fd, FileBytes* bytes)
{
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_size < 0)
        return false;
    if (uint64_t(st.st_size) > std::numeric_limits<size_t>::max() / 2)
        return false;
    size_t size = size_t(st.st_size);
    bytes->data.reset(new (std::nothrow) uint8_t[size ? size : 1]);
    if (!bytes->data)
        return false;
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::pread(fd, bytes->data.get() + done, size - done, off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        // The file became shorter after fstat: if 4096 bytes were expected and 1000 came, size
        // becomes 1000 and the parser is not given uninitialised bytes.
        if (n == 0)
            break;
        done += size_t(n);
    }
    bytes->size = done;
    return true;
}

// Replaces the contents of to but keeps the node itself and its name, so handles on it see the new
// contents. Handles on its former children keep nodes that no longer belong to the tree. Stream
// bytes are shared, not copied.
void CopyContents(const StorageNode& from, StorageNode& to)
{
    to.children.clear();
    for (const auto& [key, child] : from.children)
        to.children.emplace(key, child->DeepCopy());
    to.clsid = from.clsid;
}

// Trees whose streams hold at most this much are written in memory first.
constexpr uint64_t kWriteInMemory = 4u << 20;

// Adds up stream contents only; names and directory entries do not count. The explicit work list
// avoids deep recursion, as in DeepCopy.
uint64_t StreamBytes(const StorageNode& root)
{
    uint64_t total = 0;
    std::vector<const StorageNode*> work{&root};
    while (!work.empty()) {
        const StorageNode* node = work.back();
        work.pop_back();
        total += node->bytes.size();
        for (const auto& entry : node->children)
            work.push_back(entry.second.get());
    }
    return total;
}

// A big tree goes out through a buffered stream on a second descriptor of fd.
bool WriteThroughStdio(const StorageNode& root, int fd, const std::string& name, int* error)
{
    // fclose closes the descriptor it was given, but WriteFile still has to sync fd and keep it as
    // the root's descriptor, so stdio gets a duplicate.
    int writeFd = ::dup(fd);
    FILE* out = writeFd >= 0 ? ::fdopen(writeFd, "wb") : nullptr;
    if (!out) {
        *error = errno;
        if (writeFd >= 0)
            ::close(writeFd);
        return false;
    }
    static constexpr size_t kBuffer = 1 << 16;
    std::setvbuf(out, nullptr, _IOFBF, kBuffer);
    errno = 0;
    bool ok = WriteCompoundTree(root, out, name.c_str());
    // fflush stands first in the expression so that it runs even after a failed write, and errno
    // is read before fclose can change it. With errno still 0, a failure is reported as EIO.
    ok = std::fflush(out) == 0 && ok && !std::ferror(out);
    *error = errno ? errno : EIO;
    // Closing can fail as well, but its error counts only when nothing failed before, so the first
    // error is the one reported.
    if (std::fclose(out) != 0 && ok) {
        ok = false;
        *error = errno;
    }
    return ok;
}

// Stores the result if the caller asked for one and returns null. T cannot be deduced from the
// arguments, so each call names it.
template <class T>
std::unique_ptr<T> Fail(StgResult* result, StgResult r)
{
    if (result)
        *result = r;
    return nullptr;
}

}  // namespace

// Belongs to roots; MakeChild does not set one. Its destructor closes the descriptor, so a failed
// Open or Create needs no cleanup of its own.
struct Storage::RootFile {
    ~RootFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
    std::string path;  // empty for a scratch storage
    int fd = -1;       // holds the lock: the file read or last committed (or the one to replace)
    bool exclusive = false;
    // Stays false while fd only locks an existing file that Create is to replace; Reload then
    // starts empty instead of reading that file's old contents.
    bool onDisk = false;  // fd's file holds the last committed state
    std::shared_ptr<StorageNode> snapshot;  // a transacted scratch root's last commit
};

// ---------------------------------------------------------------------------- Stream

Stream::Stream(std::shared_ptr<StorageNode> node, std::shared_ptr<ChangeMark> mark, bool writable)
    : m_node(std::move(node)), m_mark(std::move(mark)), m_writable(writable)
{
}

Stream::~Stream() = default;

// Gives 0 at or past the end without touching buffer. With 10 bytes, position 8 and count 5 it
// copies 2.
size_t Stream::Read(void* buffer, size_t count)
{
    const SharedBytes& bytes = m_node->bytes;
    if (m_position >= bytes.size() || count == 0)
        return 0;
    size_t n = size_t(std::min<uint64_t>(count, bytes.size() - m_position));
    std::memcpy(buffer, bytes.data() + m_position, n);
    m_position += n;
    return n;
}

bool Stream::Write(const void* data, size_t count)
{
    if (!m_writable)
        return false;
    if (count == 0)
        return true;
    // The subtraction cannot wrap, as position was checked first. At position 0xFFFFFFF0 there is
    // room for 15 bytes, so a count of 16 is refused.
    if (m_position > kMaxStreamSize || count > kMaxStreamSize - m_position)
        return false;
    uint64_t end = m_position + count;
    const uint8_t* from = static_cast<const uint8_t*>(data);
    try {
        // Mutable gives this node its own vector if a copied tree shares it; without that the
        // write would show in the copy too.
        std::vector<uint8_t>& bytes = m_node->bytes.Mutable();
        // What lands past the end is appended, so it is not zero-filled first.
        if (m_position > bytes.size())
            bytes.resize(size_t(m_position));
        // With 10 bytes, position 8 and count 5, 2 bytes overwrite and 3 are appended. At position
        // 12 the gap of 2 has been zero-filled above and all 5 are appended, giving 17.
        size_t inside = size_t(std::min<uint64_t>(count, bytes.size() - m_position));
        if (inside)
            std::memcpy(bytes.data() + m_position, from, inside);
        bytes.insert(bytes.end(), from + inside, from + count);
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_position = end;
    m_mark->changed = true;
    return true;
}

bool Stream::TakeBytes(std::vector<uint8_t>&& bytes)
{
    if (!m_writable || bytes.size() > kMaxStreamSize)
        return false;
    // Taken before the move, after which bytes no longer has its contents.
    const uint64_t size = bytes.size();
    try {
        m_node->bytes.Replace(std::move(bytes));
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_position = size;
    m_mark->changed = true;
    return true;
}

bool Stream::Seek(int64_t offset, SeekOrigin origin)
{
    return ResolveSeek(m_position, m_node->bytes.size(), offset, origin, &m_position);
}

uint64_t Stream::Position() const
{
    return m_position;
}

uint64_t Stream::Size() const
{
    return m_node->bytes.size();
}

// Growth is filled with zeros. The position stays where it was, even if that is now past the end.
// An unchanged size skips Mutable, which would copy shared bytes for nothing.
bool Stream::SetSize(uint64_t size)
{
    if (!m_writable || size > kMaxStreamSize)
        return false;
    try {
        if (size != m_node->bytes.size())
            m_node->bytes.Mutable().resize(size_t(size));
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_mark->changed = true;
    return true;
}

const std::string& Stream::Name() const
{
    return m_node->name;
}

// ---------------------------------------------------------------------------- Storage

Storage::~Storage()
{
    // A direct root is its file: what changed reaches the disk on release too.
    if (m_isRoot && m_writable && !m_transacted && m_mark->changed && !m_root->path.empty())
        WriteFile();
}

// Opens the descriptor, locks it and then lets Reload parse it. The change mark is not set on the
// way, so a root given up halfway writes nothing back when it is destroyed.
std::unique_ptr<Storage> Storage::Open(const std::string& path, uint32_t mode, StgResult* result)
{
    if (path.empty())
        return Fail<Storage>(result, StgResult::FileNotFound);
    bool writable = WantsWrite(mode);
    int fd = ::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) {
        int error = errno;
        if (error == ENOENT)
            return Fail<Storage>(result, MissingResult(path));
        if (error == ENOTDIR)
            return Fail<Storage>(result, StgResult::PathNotFound);
        if (error == EACCES || error == EPERM || error == EROFS || error == EISDIR)
            return Fail<Storage>(result, StgResult::AccessDenied);
        return Fail<Storage>(result, StgResult::FileNotFound);
    }
    auto root = std::unique_ptr<Storage>(new Storage);
    root->m_root = std::make_unique<RootFile>();
    RootFile& file = *root->m_root;
    file.fd = fd;
    // Only a commit needs the resolved target; a read-only open never commits.
    file.path = writable ? CommitTarget(path) : path;
    // Kept because WriteFile locks each new file in the same way.
    file.exclusive = (mode & STGM_SHARE_EXCLUSIVE) != 0;
    file.onDisk = true;

    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return Fail<Storage>(result, StgResult::AccessDenied);
    if (!LockFile(fd, file.exclusive))
        return Fail<Storage>(result, StgResult::SharingViolation);

    root->m_isRoot = true;
    root->m_writable = writable;
    root->m_transacted = (mode & STGM_TRANSACTED) != 0;
    root->m_mode = mode;
    root->m_path = path;
    root->m_mark = std::make_shared<ChangeMark>();
    root->m_node = StorageNode::MakeStorage("Root Entry");
    StgResult r = root->Reload();
    if (r != StgResult::Ok)
        return Fail<Storage>(result, r);
    if (result)
        *result = StgResult::Ok;
    return root;
}

// A direct root writes an empty compound file at once; a transacted one leaves the path alone
// until Commit. An empty path makes a scratch storage, which has neither a descriptor nor a lock.
std::unique_ptr<Storage> Storage::Create(const std::string& path, uint32_t mode, StgResult* result)
{
    if (!WantsWrite(mode))
        return Fail<Storage>(result, StgResult::InvalidFunction);
    auto root = std::unique_ptr<Storage>(new Storage);
    root->m_root = std::make_unique<RootFile>();
    RootFile& file = *root->m_root;
    file.path = path;
    file.exclusive = (mode & STGM_SHARE_EXCLUSIVE) != 0;
    root->m_isRoot = true;
    root->m_writable = true;
    root->m_transacted = (mode & STGM_TRANSACTED) != 0;
    root->m_mode = mode;
    root->m_path = path;
    root->m_mark = std::make_shared<ChangeMark>();
    root->m_node = StorageNode::MakeStorage("Root Entry");
    if (path.empty()) {
        if (result)
            *result = StgResult::Ok;
        return root;
    }

    std::string dir = DirectoryOf(path);
    if (!IsDirectory(dir))
        return Fail<Storage>(result, StgResult::PathNotFound);
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) {
        if (!(mode & STGM_CREATE))
            return Fail<Storage>(result, StgResult::AlreadyExists);
        if (!S_ISREG(st.st_mode))
            return Fail<Storage>(result, StgResult::AccessDenied);
        file.path = CommitTarget(path);
        // Hold the lock of the file we are going to replace, so that nobody else has it
        // open meanwhile. A file we may not read stays unlocked (the commit replaces it).
        file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (file.fd >= 0 && !LockFile(file.fd, file.exclusive))
            return Fail<Storage>(result, StgResult::SharingViolation);
    } else if (errno == ENOTDIR) {
        return Fail<Storage>(result, StgResult::PathNotFound);
    }
    // Checked now so that a transacted root learns of a missing permission before its edits
    // instead of at the commit.
    if (::access(dir.c_str(), W_OK | X_OK) != 0 && (errno == EACCES || errno == EROFS))
        return Fail<Storage>(result, StgResult::AccessDenied);

    if (!root->m_transacted) {
        StgResult r = root->WriteFile();
        if (r != StgResult::Ok)
            return Fail<Storage>(result, r);
    }
    if (result)
        *result = StgResult::Ok;
    return root;
}

// Fills the root from its file (the one its descriptor holds, which is what was read or
// last committed), or empties it when nothing was committed yet.
StgResult Storage::Reload()
{
    RootFile& file = *m_root;
    // Filled apart from the live tree, so that a failed read or parse leaves m_node as it was.
    auto fresh = StorageNode::MakeStorage(m_node->name);
    if (file.onDisk && file.fd >= 0) {
        FileBytes bytes;
        if (!ReadAll(file.fd, &bytes))
            return StgResult::InvalidFormat;
        StgResult r = ReadCompoundTree(bytes.data.get(), bytes.size, *fresh);
        if (r != StgResult::Ok)
            return r;
    } else if (file.snapshot) {
        // A copy, since later edits must not reach the snapshot; another Revert may need it again.
        fresh = file.snapshot->DeepCopy();
    }
    m_node->children = std::move(fresh->children);
    m_node->clsid = fresh->clsid;
    m_mark->changed = false;
    return StgResult::Ok;
}

// Lays the whole tree out in a temporary file and renames that over the path, so a failure before
// the rename leaves the old file as it was. On success the new descriptor takes the place of the
// old one, and later reloads read from it.
StgResult Storage::WriteFile(bool sync)
{
    RootFile& file = *m_root;
    // The new file takes the old one's permissions; a file new to the path is created with
    // 0666, so that the umask (and a default ACL) apply as to any plain create.
    struct stat st;
    // The descriptor is asked first because it still refers to the file that was opened, even if
    // the path has changed since. The path is asked when there is no descriptor, as for a file
    // that Create could not open.
    const bool replacing = (file.fd >= 0 && ::fstat(file.fd, &st) == 0) || ::stat(file.path.c_str(), &st) == 0;
    std::string temp;
    int fd = CreateTemporary(file.path, replacing ? 0600 : 0666, &temp);
    if (fd < 0)
        return WriteErrno(errno);

    // The error comes in by value, as unlink and close may overwrite errno before it is
    // translated.
    auto fail = [&](int error) {
        ::unlink(temp.c_str());
        ::close(fd);
        return WriteErrno(error);
    };
    if (replacing)
        ::fchmod(fd, st.st_mode & 07777);
    // Locked before the rename, so that the lock never leaves the path.
    LockFile(fd, file.exclusive);

    // Cleared so that a failure that sets no errno can be noticed and becomes EIO, which
    // WriteErrno turns into WriteFault.
    errno = 0;
    bool ok;
    int error;
    // The limit is 4 << 20 = 4194304 bytes, and a tree of exactly that size still takes this
    // branch.
    if (StreamBytes(*m_node) <= kWriteInMemory) {
        // Small trees are laid out in memory and go to the file in one write.
        CompoundBytes bytes;
        ok = WriteCompoundTree(*m_node, &bytes);
        error = errno ? errno : EIO;
        if (ok && !WriteAll(fd, bytes.data, bytes.size)) {
            ok = false;
            error = errno;
        }
    } else {
        ok = WriteThroughStdio(*m_node, fd, file.path, &error);
    }
    // Only a file new to the path may stay in the disk cache: a crash then loses at most
    // the new file, never the contents it replaced.
    if (ok && (sync || replacing) && ::fsync(fd) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok)
        return fail(error);
    if (::rename(temp.c_str(), file.path.c_str()) != 0) {
        error = errno;
        return fail(error == EISDIR ? EACCES : error);
    }
    // The old descriptor, and the lock it holds, is given up only after the new file is in place.
    if (file.fd >= 0)
        ::close(file.fd);
    file.fd = fd;
    file.onDisk = true;
    m_mark->changed = false;
    return StgResult::Ok;
}

// A writable transacted child works on a copy in m_node and remembers the original node in
// m_committed as the target of its commit. Other children use the original node itself, so their
// edits show at once. The mark is shared in both cases.
std::unique_ptr<Storage> Storage::MakeChild(std::shared_ptr<StorageNode> node, uint32_t mode) const
{
    auto child = std::unique_ptr<Storage>(new Storage);
    child->m_writable = WantsWrite(mode);
    child->m_transacted = (mode & STGM_TRANSACTED) != 0;
    child->m_mode = mode;
    child->m_path = m_path;
    child->m_mark = m_mark;
    if (child->m_transacted && child->m_writable) {
        child->m_committed = node;
        child->m_node = node->DeepCopy();
    } else {
        child->m_node = std::move(node);
    }
    return child;
}

std::unique_ptr<Stream> Storage::OpenStream(const std::string& name, uint32_t mode, StgResult* result)
{
    std::string key;
    if (!CheckName(name, NameUse::Lookup, &key))
        return Fail<Stream>(result, StgResult::InvalidName);
    if (WantsWrite(mode) && !m_writable)
        return Fail<Stream>(result, StgResult::AccessDenied);
    auto node = m_node->Child(key);
    if (!node)
        return Fail<Stream>(result, StgResult::FileNotFound);
    if (node->isStorage)
        return Fail<Stream>(result, StgResult::InvalidFunction);
    if (result)
        *result = StgResult::Ok;
    return std::unique_ptr<Stream>(new Stream(std::move(node), m_mark, WantsWrite(mode)));
}

std::unique_ptr<Stream> Storage::CreateStream(const std::string& name, uint32_t mode, StgResult* result)
{
    std::string key;
    if (!CheckName(name, NameUse::NewElement, &key))
        return Fail<Stream>(result, StgResult::InvalidName);
    if (!m_writable)
        return Fail<Stream>(result, StgResult::AccessDenied);
    if (!WantsWrite(mode))
        return Fail<Stream>(result, StgResult::InvalidFunction);
    if (!(mode & STGM_CREATE) && m_node->children.count(key))
        return Fail<Stream>(result, StgResult::AlreadyExists);
    auto node = StorageNode::MakeStream(name);
    // With STGM_CREATE this replaces whatever had the name, be it a stream or a storage. Handles
    // still open on the former node keep it alive, but apart from the tree.
    m_node->children[key] = node;
    m_mark->changed = true;
    if (result)
        *result = StgResult::Ok;
    return std::unique_ptr<Stream>(new Stream(std::move(node), m_mark, true));
}

std::unique_ptr<Storage> Storage::OpenStorage(const std::string& name, uint32_t mode, StgResult* result)
{
    std::string key;
    if (!CheckName(name, NameUse::Lookup, &key))
        return Fail<Storage>(result, StgResult::InvalidName);
    if (WantsWrite(mode) && !m_writable)
        return Fail<Storage>(result, StgResult::AccessDenied);
    auto node = m_node->Child(key);
    if (!node)
        return Fail<Storage>(result, StgResult::FileNotFound);
    if (!node->isStorage)
        return Fail<Storage>(result, StgResult::InvalidFunction);
    if (result)
        *result = StgResult::Ok;
    return MakeChild(std::move(node), mode);
}

std::unique_ptr<Storage> Storage::CreateStorage(const std::string& name, uint32_t mode, StgResult* result)
{
    std::string key;
    if (!CheckName(name, NameUse::NewElement, &key))
        return Fail<Storage>(result, StgResult::InvalidName);
    if (!m_writable)
        return Fail<Storage>(result, StgResult::AccessDenied);
    if (!WantsWrite(mode))
        return Fail<Storage>(result, StgResult::InvalidFunction);
    if (!(mode & STGM_CREATE) && m_node->children.count(key))
        return Fail<Storage>(result, StgResult::AlreadyExists);
    auto node = StorageNode::MakeStorage(name);
    // The new element is in the parent's tree at once, even for a transacted mode; only what is
    // put inside it waits for the child's Commit.
    m_node->children[key] = node;
    m_mark->changed = true;
    if (result)
        *result = StgResult::Ok;
    return MakeChild(std::move(node), mode);
}

StgResult Storage::DestroyElement(const std::string& name)
{
    std::string key;
    if (!CheckName(name, NameUse::Lookup, &key))
        return StgResult::InvalidName;
    if (!m_writable)
        return StgResult::AccessDenied;
    if (m_node->children.erase(key) == 0)
        return StgResult::FileNotFound;
    m_mark->changed = true;
    return StgResult::Ok;
}

StgResult Storage::RenameElement(const std::string& oldName, const std::string& newName)
{
    std::string oldKey, newKey;
    if (!CheckName(oldName, NameUse::Lookup, &oldKey) || !CheckName(newName, NameUse::NewElement, &newKey))
        return StgResult::InvalidName;
    if (!m_writable)
        return StgResult::AccessDenied;
    auto it = m_node->children.find(oldKey);
    if (it == m_node->children.end())
        return StgResult::FileNotFound;
    // A change of case only keeps the element where it is.
    if (newKey != oldKey && m_node->children.count(newKey))
        return StgResult::AlreadyExists;
    // Holds the node across erase, which invalidates the iterator. Renaming data to Data gives the
    // key DATA both times, so the node goes back under the key it had.
    auto node = it->second;
    m_node->children.erase(it);
    node->name = newName;
    m_node->children.emplace(newKey, std::move(node));
    m_mark->changed = true;
    return StgResult::Ok;
}

StgResult Storage::CopyElementTo(const std::string& name, Storage& dest, const std::string& newName)
{
    std::string key, newKey;
    if (!CheckName(name, NameUse::Lookup, &key) || !CheckName(newName, NameUse::Lookup, &newKey))
        return StgResult::InvalidName;
    if (!dest.m_writable)
        return StgResult::AccessDenied;
    auto source = m_node->Child(key);
    if (!source)
        return StgResult::FileNotFound;
    // Compares nodes, not handles: two direct handles on one storage count as the same place,
    // while a transacted working copy does not.
    if (dest.m_node == m_node && newKey == key) {
        source->name = newName;  // onto itself: at most the case of its name changes
        return StgResult::Ok;
    }
    // Copied whole before it is put in place, so a storage may be copied into itself.
    auto copy = source->DeepCopy();
    copy->name = newName;
    // Unlike in RenameElement, an element already under newKey is replaced.
    dest.m_node->children[newKey] = std::move(copy);
    dest.m_mark->changed = true;
    return StgResult::Ok;
}

StgResult Storage::MoveElementTo(const std::string& name, Storage& dest, const std::string& newName)
{
    std::string key, newKey;
    if (!CheckName(name, NameUse::Lookup, &key) || !CheckName(newName, NameUse::Lookup, &newKey))
        return StgResult::InvalidName;
    if (!dest.m_writable || !m_writable)
        return StgResult::AccessDenied;
    auto it = m_node->children.find(key);
    if (it == m_node->children.end())
        return StgResult::FileNotFound;
    auto source = it->second;
    if (dest.m_node == m_node && newKey == key) {
        source->name = newName;
        return StgResult::Ok;
    }
    // A transacted dest edits a copy that source does not hold, so the node it commits to is
    // looked for as well. Otherwise a storage could be taken from its parent and hung below its
    // own working copy.
    if (source->Holds(dest.m_node.get()) || (dest.m_committed && source->Holds(dest.m_committed.get())))
        return StgResult::InvalidFunction;  // a storage cannot move into itself
    // The node itself moves: nothing needs copying.
    m_node->children.erase(it);
    source->name = newName;
    dest.m_node->children[newKey] = std::move(source);
    m_mark->changed = true;
    dest.m_mark->changed = true;
    return StgResult::Ok;
}

// A root with a path writes its file; a scratch root only keeps a snapshot for Revert, if it is
// transacted. A transacted child replaces the contents of the node it was opened on, in memory,
// and they reach the disk when the root is written. A direct child has nothing to do, as its edits
// are already in the tree.
StgResult Storage::Commit(uint32_t flags)
{
    if (!m_writable)
        return StgResult::AccessDenied;
    if (m_isRoot) {
        if (!m_root->path.empty())
            return WriteFile((flags & STGC_DANGEROUSLYCOMMITMERELYTODISKCACHE) == 0);
        if (m_transacted)
            m_root->snapshot = m_node->DeepCopy();
        m_mark->changed = false;
        return StgResult::Ok;
    }
    if (m_transacted) {
        CopyContents(*m_node, *m_committed);
        m_mark->changed = true;
    }
    return StgResult::Ok;
}

StgResult Storage::Revert()
{
    if (!m_writable || !m_transacted)
        return StgResult::Ok;
    if (m_isRoot)
        return Reload();
    // The mark is left as it is, since other handles on the file may have set it.
    CopyContents(*m_committed, *m_node);
    return StgResult::Ok;
}

void Storage::SetClass(const ClassId& id)
{
    if (!m_writable)
        return;
    m_node->clsid = id;
    m_mark->changed = true;
}

ClassId Storage::GetClass() const
{
    return m_node->clsid;
}

// Listed in the order of the folded keys, but with the names as stored. Storages report a size of
// 0.
std::vector<ElementInfo> Storage::Elements() const
{
    std::vector<ElementInfo> list;
    list.reserve(m_node->children.size());
    for (const auto& entry : m_node->children) {
        const StorageNode& node = *entry.second;
        list.push_back({node.name, node.isStorage, node.isStorage ? 0 : uint64_t(node.bytes.size())});
    }
    return list;
}

bool Storage::HasElement(const std::string& name) const
{
    std::string key;
    return CheckName(name, NameUse::Lookup, &key) && m_node->children.count(key) != 0;
}

bool Storage::IsValidName(const std::string& name)
{
    std::string key;
    return CheckName(name, NameUse::NewElement, &key);
}

// Data and DATA are equal, for both fold to DATA. If either name is not valid UTF-8, the two are
// compared byte by byte instead.
bool Storage::NamesEqual(const std::string& a, const std::string& b)
{
    std::string ka, kb;
    if (!FoldName(a, &ka) || !FoldName(b, &kb))
        return a == b;
    return ka == kb;
}

const char* StgResultText(StgResult r)
{
    switch (r) {
    case StgResult::Ok: return "success";
    case StgResult::FileNotFound: return "file or element not found";
    case StgResult::PathNotFound: return "path not found";
    case StgResult::AccessDenied: return "access denied";
    case StgResult::SharingViolation: return "the file is in use";
    case StgResult::InvalidName: return "invalid name";
    case StgResult::AlreadyExists: return "element already exists";
    case StgResult::InvalidFormat: return "not a compound file, or damaged";
    case StgResult::WriteFault: return "write fault";
    case StgResult::InvalidFunction: return "invalid function";
    }
    return "unknown storage error";
}

bool IsCompoundFile(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = false;
    uint8_t head[8];
    static const uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    // The first bytes are compared before the rest is read, so other files are turned away
    // cheaply; a file shorter than eight bytes fails the length test. A match still has to pass
    // ProbeCompoundTree with the whole contents.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::pread(fd, head, sizeof head, 0) == ssize_t(sizeof head)
        && std::memcmp(head, kSignature, sizeof head) == 0) {
        FileBytes bytes;
        ok = ReadAll(fd, &bytes) && ProbeCompoundTree(bytes.data.get(), bytes.size);
    }
    ::close(fd);
    return ok;
}

}  // namespace stg
