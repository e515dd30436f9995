#include "text/phrasefile.h"

#include <exception>

#include "document/core/cintexception.h"
#include "document/core/hostapp.h"
#include "document/core/recordarchive.h"
#include "platform/codepage/cp1252.h"
#include "platform/paths/datadirectory.h"
#include "platform/storage/bytearchive.h"
#include "platform/storage/compoundstorage.h"

namespace {

// Transacted, so that a save failing part-way never reaches the file.
constexpr uint32_t kFileMode = stg::STGM_READWRITE | stg::STGM_SHARE_EXCLUSIVE | stg::STGM_TRANSACTED;
constexpr uint32_t kStreamMode = stg::STGM_READWRITE | stg::STGM_SHARE_EXCLUSIVE;

}  // namespace

PHRASEFILE::PHRASEFILE() : PHRASEFILE(DefaultPath()) {}

PHRASEFILE::PHRASEFILE(std::string path) : m_path(std::move(path)) {}

PHRASEFILE::~PHRASEFILE()
{
    Close();
}

std::string PHRASEFILE::DefaultPath()
{
    return paths::DataDirectory() + "/" + kFileName;
}

bool PHRASEFILE::Open()
{
    if (m_storage)
        return true;
    const std::string native = cp1252::ToUtf8(m_path);
    stg::StgResult result = stg::StgResult::Ok;
    std::unique_ptr<stg::Storage> storage = stg::Storage::Open(native, kFileMode, &result);
    if (!storage && result == stg::StgResult::FileNotFound) {
        // Only a missing file is made; one that exists and does not open stays as it is.
        storage = stg::Storage::Create(native, kFileMode, &result);
        // Written at once, so that the lock is held on a file another manager would open.
        if (storage && storage->Commit() != stg::StgResult::Ok)
            storage.reset();
    }
    if (!storage)
        return false;
    m_storage = std::move(storage);
    Load();
    return true;
}

void PHRASEFILE::Load()
{
    m_list = std::make_unique<PHRASELIST>();
    m_damaged = false;
    std::unique_ptr<stg::Stream> stream = m_storage->OpenStream(kStreamName, kStreamMode);
    if (!stream)
        return;
    try {
        stg::CArchive ar(*stream, stg::CArchive::load, RECORDARCHIVE::kStagingSize);
        RECORDARCHIVE ra(ar);
        ra.ReadTag();  // the list's own tag is not examined
        m_list->Load(ra);
    } catch (const CIntException&) {
        m_damaged = true;
    } catch (const stg::CArchiveException&) {
        m_damaged = true;
    }
}

bool PHRASEFILE::Save()
{
    if (!m_list || !m_storage || m_damaged)
        return false;
    // Made afresh: a shorter list leaves nothing of the longer one behind it.
    std::unique_ptr<stg::Stream> stream = m_storage->CreateStream(kStreamName, kStreamMode | stg::STGM_CREATE);
    if (!stream)
        return false;
    try {
        stg::CArchive ar(*stream, stg::CArchive::store, RECORDARCHIVE::kStagingSize);
        RECORDARCHIVE ra(ar);
        m_list->Save(ra);
        ar.Close();
    } catch (const CIntException&) {
        m_storage->Revert();
        return false;
    } catch (const stg::CArchiveException&) {
        m_storage->Revert();
        return false;
    }
    stream.reset();
    if (m_storage->Commit() != stg::StgResult::Ok) {
        m_storage->Revert();
        return false;
    }
    return true;
}

void PHRASEFILE::Close()
{
    if (m_storage) {
        HostApp().ReleaseInterface(*m_storage);
        m_storage.reset();
    }
    m_list.reset();
}
