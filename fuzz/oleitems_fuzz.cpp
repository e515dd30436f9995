// The bytes as the embedded items' records of a form: they follow the records of an empty
// form, as a "Contents" stream holds them; what loads is written again.
#include <new>
#include <vector>

#include "document/core/cintexception.h"
#include "document/core/recordarchive.h"
#include "document/fdocument.h"
#include "fuzzhost.h"
#include "platform/storage/bytearchive.h"
#include "platform/storage/bytestream.h"
#include "platform/storage/compoundstorage.h"

namespace {

constexpr uint32_t kScratch = stg::STGM_CREATE | stg::STGM_SHARE_EXCLUSIVE | stg::STGM_READWRITE;

// The records of an empty form before its items.
std::vector<uint8_t> g_head;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzhost::Start();
    FDOCUMENT doc;
    stg::MemoryStream out;
    stg::CArchive ar(out, stg::CArchive::store);
    RECORDARCHIVE ra(ar, &doc);
    doc.WriteContents(ra);
    ar.Close();
    g_head = out.Bytes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<stg::Storage> root = stg::Storage::Create("", kScratch);
    if (!root)
        return 0;
    std::vector<uint8_t> bytes = g_head;
    bytes.insert(bytes.end(), data, data + size);
    FDOCUMENT doc;
    doc.GetImageList().SetStorage(root->CreateStorage("Images", kScratch));
    stg::MemoryStream in(std::move(bytes));
    stg::CArchive ar(in, stg::CArchive::load);
    try {
        doc.Serialize(ar);
        ar.Close();
    } catch (const CUserException&) {
        return 0;
    } catch (const CIntException&) {
        return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    } catch (const stg::CArchiveException&) {
        return 0;
    }
    stg::MemoryStream out;
    stg::CArchive again(out, stg::CArchive::store);
    try {
        doc.Serialize(again);
        again.Close();
    } catch (const CUserException&) {
        again.Abort();
    }
    return 0;
}
