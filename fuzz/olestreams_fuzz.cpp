// The bytes as the streams of an embedded item's storage: the first byte picks the user-type
// stream or a cached picture; the rest is that stream. The item reads it and draws it.
#include <memory>

#include "fuzzhost.h"
#include "platform/ole/oleclientitem.h"
#include "platform/ole/olestreams.h"
#include "platform/storage/compoundstorage.h"

namespace {
constexpr uint32_t kScratch = stg::STGM_CREATE | stg::STGM_SHARE_EXCLUSIVE | stg::STGM_READWRITE;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzhost::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool picture = data[0] & 1;
    std::unique_ptr<stg::Storage> root = stg::Storage::Create("", kScratch);
    std::unique_ptr<stg::Storage> item = root ? root->CreateStorage("Embedding 1", kScratch) : nullptr;
    if (!item)
        return 0;
    {
        auto stream = item->CreateStream(picture ? ole::PresentationStreamName(0) : ole::kCompObjStream, kScratch);
        if (!stream || (size > 1 && !stream->Write(data + 1, size - 1)))
            return 0;
    }
    item.reset();
    std::string type;
    ole::ReadCompObjUserType(data + 1, size - 1, &type);
    ole::Presentation parsed;
    ole::ReadPresentation(data + 1, size - 1, &parsed);

    COleClientItem client;
    client.SetItemNumber(1);
    if (!client.OpenStorage(*root))
        return 0;
    client.GetUserType(&type);
    fuzzhost::Page page;
    client.Draw(page.Dc().GetDC(), RECT{10, 10, 110, 140}, ole::DVASPECT_CONTENT);
    return 0;
}
