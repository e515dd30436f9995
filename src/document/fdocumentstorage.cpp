// The form document's compound file: load, save and close, the image storage, the
// auto-increment counter and the image-field storage.
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <new>

#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "document/fdocument.h"
#include "platform/codepage/cp1252.h"
#include "platform/storage/bytearchive.h"
#include "platform/storage/compoundstorage.h"
#include "platform/uiservices/uiservices.h"

using namespace stg;

namespace {

constexpr uint32_t kOpenReadWrite = STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;  // 0x10012
constexpr uint32_t kOpenReadOnly = STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE | STGM_READ;        // 0x10010
constexpr uint32_t kOpenSharedRead = STGM_TRANSACTED | STGM_SHARE_DENY_WRITE | STGM_READ;
constexpr uint32_t kCreateFile = STGM_TRANSACTED | STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr uint32_t kCreateElement = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;     // 0x1012

// A storage call that failed; the load or save reports it with its default message.
struct StorageFailure {
    StgResult result;
};

// Elements are opened with the access their storage has, so that read-only forms load.
uint32_t ElementAccess(const Storage& storage)
{
    return STGM_SHARE_EXCLUSIVE | (storage.IsWritable() ? STGM_READWRITE : STGM_READ);
}

// The engine's paths are Windows-1252 text; the file system's are UTF-8.
std::string FileSystemPath(const std::string& path)
{
    return cp1252::ToUtf8(path);
}

// The path as the file system resolves it; a file that does not exist yet is resolved
// through its directory.
std::string CanonicalPath(const std::string& path)
{
    char buffer[PATH_MAX];
    if (realpath(path.c_str(), buffer))
        return buffer;
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (realpath(dir.c_str(), buffer))
        return std::string(buffer) + "/" + name;
    return path;
}

// Whether a save to target writes the loaded file. A target that does not exist cannot be
// the loaded file while that is still there, which spares resolving both paths.
bool IsLoadedFile(const std::string& target, const std::string& loaded)
{
    struct stat st;
    if (::stat(target.c_str(), &st) != 0 && errno == ENOENT && ::stat(loaded.c_str(), &st) == 0)
        return false;
    return CanonicalPath(target) == CanonicalPath(loaded);
}

}  // namespace

bool FDOCUMENT::LoadFormStorage(const std::string& path)
{
    SetModifiedFlag(true);
    try {
        StgResult r = StgResult::Ok;
        if (!m_rootStorage) {
            std::string file = FileSystemPath(path);
            std::unique_ptr<Storage> root;
            if (m_shareRead) {
                root = Storage::Open(file, kOpenSharedRead, &r);
            } else {
                root = Storage::Open(file, kOpenReadWrite, &r);
                if (!root)
                    root = Storage::Open(file, kOpenReadOnly, &r);
            }
            if (!root)
                throw StorageFailure{r};
            m_rootStorage = std::move(root);
        }
        std::unique_ptr<Stream> contents = m_rootStorage->OpenStream("Contents", ElementAccess(*m_rootStorage), &r);
        if (!contents)
            throw StorageFailure{r};
        CArchive ar(*contents, CArchive::load);
        try {
            Serialize(ar);
        } catch (...) {
            DeleteContents();
            ar.Abort();
            throw;
        }
        ar.Close();
        SetModifiedFlag(false);
        return true;
    } catch (const CUserException&) {
        // Already told.
    } catch (const CIntException& e) {
        ReportSaveLoadException(path, false, unsigned(e.code()));
    } catch (const std::bad_alloc&) {
        ReportSaveLoadException(path, false, ids::OutOfMemory);
    } catch (const CArchiveException&) {
        ReportSaveLoadException(path, false);
    } catch (const StorageFailure&) {
        ReportSaveLoadException(path, false);
    }
    DeleteContents();
    m_rootStorage.reset();
    return false;
}

bool FDOCUMENT::SaveFormStorage(const std::string& path)
{
    if (!path.empty())
        m_sameAsLoad = m_rootStorage && IsLoadedFile(FileSystemPath(path), m_rootStorage->Path());

    std::unique_ptr<Storage> oldRoot;
    bool result = false;
    try {
        OpenSaveTarget(path, oldRoot);
        MemoryStream records;
        WriteRecords(records);
        SaveItemStorages();
        SaveImageFieldStorage(oldRoot.get());
        CommitContents(records);
        // Whether the document keeps what was written: its fill data is then the saved one.
        const bool ownSave = m_remember || !oldRoot;
        if (!path.empty())
            TakeSavedFile(path, oldRoot);
        result = true;
        if (ownSave)
            DropGivenUpImages();
    } catch (const CUserException&) {
    } catch (const CIntException& e) {
        ReportSaveLoadException(path, true, unsigned(e.code()));
    } catch (const std::bad_alloc&) {
        ReportSaveLoadException(path, true, ids::OutOfMemory);
    } catch (const CArchiveException&) {
        ReportSaveLoadException(path, true);
    } catch (const StorageFailure&) {
        ReportSaveLoadException(path, true);
    }
    // A file this save created and did not finish is let go too, or a later commit of the
    // document's storage would write it over what is at that path.
    if (!result && (oldRoot || (!path.empty() && !m_sameAsLoad)))
        ReturnToLoadedFile(std::move(oldRoot));
    ResetSaveOptions();
    return result;
}

void FDOCUMENT::OpenSaveTarget(const std::string& path, std::unique_ptr<Storage>& oldRoot)
{
    StgResult r = StgResult::Ok;
    if (!path.empty() && !m_sameAsLoad) {
        // The loaded file stays open beside the new one: its images are copied over, and a
        // failed save goes back to it.
        m_imageSourceStorage = m_rootStorage.get();
        oldRoot = std::move(m_rootStorage);
        m_rootStorage = Storage::Create(FileSystemPath(path), kCreateFile, &r);
        if (!m_rootStorage)
            throw StorageFailure{r};
    }
    if (!m_rootStorage)
        throw StorageFailure{StgResult::InvalidFunction};
}

void FDOCUMENT::WriteRecords(MemoryStream& records)
{
    // The records go to memory first: a save that fails half-way leaves the file's
    // "Contents" as it was.
    CArchive ar(records, CArchive::store);
    try {
        Serialize(ar);
    } catch (...) {
        ar.Abort();
        throw;
    }
    ar.Close();
}

void FDOCUMENT::CommitContents(const MemoryStream& records)
{
    StgResult r = StgResult::Ok;
    std::unique_ptr<Stream> contents = m_rootStorage->CreateStream("Contents", kCreateElement, &r);
    if (!contents)
        throw StorageFailure{r};
    if (!contents->Write(records.Bytes().data(), records.Bytes().size()))
        throw StorageFailure{StgResult::WriteFault};
    contents.reset();
    uint32_t commitFlags = STGC_ONLYIFCURRENT;
    if (m_commitToDiskCache)
        commitFlags |= STGC_DANGEROUSLYCOMMITMERELYTODISKCACHE;
    r = m_rootStorage->Commit(commitFlags);
    if (r != StgResult::Ok)
        throw StorageFailure{r};
}

void FDOCUMENT::TakeSavedFile(const std::string& path, std::unique_ptr<Storage>& oldRoot)
{
    if (m_remember) {
        SetModifiedFlag(false);
        m_formPath = path;
    }
    if (!m_remember) {
        if (oldRoot)
            ReturnToLoadedFile(std::move(oldRoot));  // a copy: the document stays with its own file
        return;
    }
    // The items live in the saved file now; none may keep a handle into the one let go.
    if (oldRoot || !m_sameAsLoad) {
        ReopenItemStorages();
        ReopenImageFieldStorage();
    }
    oldRoot.reset();
}

void FDOCUMENT::SaveImageFieldStorage(Storage* oldRoot)
{
    // Pictures pasted since the last commit belong to the fill data being saved.
    if (Storage* images = m_imageCache.GetStorage(); images && images->IsWritable()) {
        if (images->Commit(STGC_ONLYIFCURRENT) != StgResult::Ok)
            throw StorageFailure{StgResult::WriteFault};
    }
    if (!oldRoot)
        return;
    if (oldRoot->HasElement("ImageFieldStorage")) {
        StgResult r = oldRoot->CopyElementTo("ImageFieldStorage", *m_rootStorage, "ImageFieldStorage");
        if (r != StgResult::Ok)
            throw StorageFailure{r};
    }
    // A form that never counted has no counter to take along.
    if ((oldRoot->HasElement("CounterStream") || m_counter != 1) && !WriteCounterStream(*m_rootStorage)) {
        ui::AfxMessageBox(ids::CounterSaveFailed);
        throw CUserException();
    }
}

void FDOCUMENT::ReopenImageFieldStorage()
{
    if (!m_imageFieldInForm || !m_imageCache.GetStorage())
        return;
    // The given-up pictures were copied with the rest; the saved fill data no longer names
    // them, so they go from the new file with this save's end.
    const std::set<uint32_t> givenUp = m_imageCache.GivenUpIds();
    SetImageFieldStorage("NoAccess");
    for (uint32_t id : givenUp)
        m_imageCache.DeleteImage(id, false);
}

bool FDOCUMENT::DropGivenUpImages()
{
    // The cache forgets what it noted either way: the pictures made since are saved values now.
    const bool destroys = !m_imageCache.GivenUpIds().empty();
    bool ok = m_imageCache.OnFillDataSaved();
    if (destroys && m_imageFieldInForm && m_rootStorage && m_rootStorage->IsWritable())
        ok = m_rootStorage->Commit(STGC_ONLYIFCURRENT) == StgResult::Ok && ok;
    return ok;
}

void FDOCUMENT::ReturnToLoadedFile(std::unique_ptr<Storage> oldRoot)
{
    // Back to the old file, and to its images; a document that had none is left without.
    m_imageList.ReleaseStorage();
    m_rootStorage = std::move(oldRoot);
    if (m_rootStorage)
        m_imageList.SetStorage(m_rootStorage->OpenStorage("Images", ElementAccess(*m_rootStorage)));
}

void FDOCUMENT::ResetSaveOptions()
{
    m_imageSourceStorage = nullptr;
    m_sameAsLoad = true;
    m_remember = true;
    m_commitToDiskCache = false;
}

bool FDOCUMENT::CloseFormStorage()
{
    DeleteContents();
    m_rootStorage.reset();
    return true;
}

std::unique_ptr<Storage> FDOCUMENT::OpenImagesStorage(bool storing)
{
    if (!m_rootStorage)
        return nullptr;
    if (storing)
        return m_rootStorage->CreateStorage("Images", kCreateElement);
    std::unique_ptr<Storage> images = m_rootStorage->OpenStorage("Images", ElementAccess(*m_rootStorage));
    if (!images && m_rootStorage->IsWritable())
        images = m_rootStorage->CreateStorage("Images", kCreateElement);
    return images;
}

bool FDOCUMENT::CopyImagesToNewFile()
{
    if (!m_imageSourceStorage)
        return false;
    if (!m_imageList.GetStorage()) {
        m_imageSourceStorage = nullptr;
        return true;
    }
    m_imageList.ReleaseStorage();
    if (m_imageSourceStorage->CopyElementTo("Images", *m_rootStorage, "Images") != StgResult::Ok)
        return false;
    std::unique_ptr<Storage> images =
        m_rootStorage->OpenStorage("Images", STGM_SHARE_EXCLUSIVE | STGM_READWRITE);
    if (!images)
        return false;
    m_imageList.SetStorage(std::move(images));
    m_imageSourceStorage = nullptr;
    return true;
}

void FDOCUMENT::IncrementCounter()
{
    const uint32_t before = m_counter;
    const KEPTSTREAM kept = KeepRootStream("CounterStream");
    ++m_counter;
    if (!WriteCounter()) {
        ui::AfxMessageBox(ids::CounterSaveFailed);
        m_counter = before;
        PutRootStreamBack(kept);
    }
}

bool FDOCUMENT::WriteCounter()
{
    if (!m_rootStorage) {
        ui::AfxMessageBox(ids::CounterStreamFailed);
        return false;
    }
    return WriteCounterStream(*m_rootStorage) && m_rootStorage->Commit(STGC_ONLYIFCURRENT) == StgResult::Ok;
}

bool FDOCUMENT::WriteCounterStream(Storage& root)
{
    std::unique_ptr<Stream> stream = root.OpenStream("CounterStream", STGM_SHARE_EXCLUSIVE | STGM_READWRITE);
    if (!stream)
        stream = root.CreateStream("CounterStream", kCreateElement);
    if (!stream) {
        ui::AfxMessageBox(ids::CounterStreamFailed);
        return false;
    }
    try {
        stream->SetSize(0);
        CArchive ar(*stream, CArchive::store);
        ar.WriteU32(m_counter);
        ar.Close();
    } catch (const CArchiveException&) {
        return false;
    }
    return true;
}

FDOCUMENT::KEPTSTREAM FDOCUMENT::KeepRootStream(const std::string& name) const
{
    KEPTSTREAM kept;
    kept.name = name;
    if (!m_rootStorage)
        return kept;
    std::unique_ptr<Stream> stream = m_rootStorage->OpenStream(name, ElementAccess(*m_rootStorage));
    if (!stream)
        return kept;
    kept.existed = true;
    uint8_t piece[4096];
    for (size_t got; (got = stream->Read(piece, sizeof piece)) > 0;)
        kept.bytes.insert(kept.bytes.end(), piece, piece + got);
    return kept;
}

void FDOCUMENT::PutRootStreamBack(const KEPTSTREAM& kept)
{
    if (!m_rootStorage || !m_rootStorage->IsWritable())
        return;
    if (!kept.existed) {
        m_rootStorage->DestroyElement(kept.name);
        return;
    }
    std::unique_ptr<Stream> stream = m_rootStorage->OpenStream(kept.name, STGM_SHARE_EXCLUSIVE | STGM_READWRITE);
    if (!stream)
        stream = m_rootStorage->CreateStream(kept.name, kCreateElement);
    if (stream)
        stream->TakeBytes(std::vector<uint8_t>(kept.bytes));
}

bool FDOCUMENT::ReadCounter()
{
    if (!m_rootStorage)
        return false;
    std::unique_ptr<Stream> stream = m_rootStorage->OpenStream("CounterStream", ElementAccess(*m_rootStorage));
    if (!stream)
        return false;
    CArchive ar(*stream, CArchive::load);
    try {
        m_counter = ar.ReadU32();
    } catch (const CArchiveException&) {
        ar.Abort();
        throw CIntException(ids::NoDocumentGroup);
    }
    return true;
}

void FDOCUMENT::SetImageFieldStorage(const std::string& source)
{
    std::unique_ptr<Storage> storage;
    m_imageFieldInForm = source == "NoAccess";
    if (m_imageFieldInForm) {
        if (m_rootStorage) {
            uint32_t access = m_rootStorage->IsWritable() ? STGM_READWRITE : STGM_READ;
            storage = m_rootStorage->OpenStorage("ImageFieldStorage", STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE | access);
            if (!storage && m_rootStorage->IsWritable())
                storage = m_rootStorage->CreateStorage("ImageFieldStorage", kCreateFile);
        }
    } else if (!source.empty()) {
        storage = Storage::Open(FileSystemPath(source), STGM_SHARE_EXCLUSIVE | STGM_READWRITE);
    }
    m_imageCache.SetStorage(std::move(storage));
}
