// The bytes as a form's "Contents" stream, read by the document straight from memory past the
// compound file, with an empty image storage beside it; what loads is drawn and written again.
#include <new>
#include <string>
#include <vector>

#include "document/core/cintexception.h"
#include "document/fdocument.h"
#include "document/fobjlist.h"
#include "fuzzhost.h"
#include "platform/storage/bytearchive.h"
#include "platform/storage/bytestream.h"
#include "platform/storage/compoundstorage.h"

namespace {

constexpr uint32_t kScratch = stg::STGM_CREATE | stg::STGM_SHARE_EXCLUSIVE | stg::STGM_READWRITE;

// The document's own load, minus the file: a load fails with these, told to the user.
bool ReadRecords(FDOCUMENT& doc, const uint8_t* data, size_t size)
{
    stg::MemoryStream in(std::vector<uint8_t>(data, data + size));
    stg::CArchive ar(in, stg::CArchive::load);
    try {
        doc.Serialize(ar);
        ar.Close();
        return true;
    } catch (const CUserException&) {
    } catch (const CIntException&) {
    } catch (const std::bad_alloc&) {
    } catch (const stg::CArchiveException&) {
    }
    doc.DeleteContents();
    ar.Abort();
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzhost::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<stg::Storage> root = stg::Storage::Create("", kScratch);
    if (!root)
        return 0;
    FDOCUMENT doc;
    doc.GetImageList().SetStorage(root->CreateStorage("Images", kScratch));
    if (!ReadRecords(doc, data, size))
        return 0;
    {
        fuzzhost::Page page;
        doc.GetMainObjects().DrawPage(&page.Dc(), 1);
    }
    stg::MemoryStream out;
    stg::CArchive ar(out, stg::CArchive::store);
    try {
        doc.Serialize(ar);
        ar.Close();
    } catch (const CUserException&) {
        ar.Abort();
    }
    return 0;
}
