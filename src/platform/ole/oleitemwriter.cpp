/*
 * Builds an embedded item as a child storage of a given parent. Write makes the storage, sets its
 * class and puts the streams in one after another through PutStream, returning the first result
 * that is not Ok; nothing here takes back what was written before a failure. The bytes of the
 * CompObj and picture streams come from the ole writers, while the two picture helpers fill
 * entries for the pictures list.
 */
#include "platform/ole/oleitemwriter.h"

#include <memory>

#include "platform/ole/oleclientitem.h"

namespace {

constexpr uint32_t kCreate = stg::STGM_CREATE | stg::STGM_SHARE_EXCLUSIVE | stg::STGM_READWRITE;

stg::StgResult PutStream(stg::Storage& storage, const std::string& name, const std::vector<uint8_t>& bytes)
{
    stg::StgResult r = stg::StgResult::Ok;
    std::unique_ptr<stg::Stream> stream = storage.CreateStream(name, kCreate, &r);
    // The null pointer decides that creation failed; r is then handed on as the reason.
    if (!stream)
        return r;
    // An empty vector still gets its stream, just without a Write, since data() may be null then.
    if (!bytes.empty() && !stream->Write(bytes.data(), bytes.size()))
        return stg::StgResult::WriteFault;
    return stg::StgResult::Ok;
}

}  // namespace

ole::Presentation OLEITEMWRITER::MetafilePicture(std::vector<uint8_t> bits, int32_t width, int32_t height,
                                                 uint32_t aspect)
{
    ole::Presentation p;
    p.format = ole::CF_METAFILEPICT;
    p.aspect = aspect;
    p.width = width;
    p.height = height;
    p.data = std::move(bits);
    return p;
}

ole::Presentation OLEITEMWRITER::DibPicture(std::vector<uint8_t> dib, int32_t width, int32_t height, uint32_t aspect)
{
    // The two kinds differ only in the format, so the metafile builder fills the rest.
    ole::Presentation p = MetafilePicture(std::move(dib), width, height, aspect);
    p.format = ole::CF_DIB;
    return p;
}

stg::StgResult OLEITEMWRITER::Write(stg::Storage& parent, uint32_t number) const
{
    stg::StgResult r = stg::StgResult::Ok;
    std::unique_ptr<stg::Storage> item = parent.CreateStorage(COleClientItem::StorageName(number), kCreate, &r);
    if (!item)
        return r;
    item->SetClass(clsid);
    // "\1Ole": version, flags (embedded), no link update, reserved, no moniker.
    std::vector<uint8_t> oleStream = {0x01, 0x00, 0x00, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    if ((r = PutStream(*item, "\1Ole", oleStream)) != stg::StgResult::Ok)
        return r;
    // The test short-circuits, so without a user type the progId is not written either.
    if (!userType.empty() &&
        (r = PutStream(*item, ole::kCompObjStream, ole::WriteCompObj(clsid, userType, progId))) != stg::StgResult::Ok)
        return r;
    // The position in the vector gives the stream number: pictures[0] becomes "\2OlePres000".
    for (size_t i = 0; i < pictures.size(); ++i) {
        if ((r = PutStream(*item, ole::PresentationStreamName(unsigned(i)), ole::WritePresentation(pictures[i]))) !=
            stg::StgResult::Ok)
            return r;
    }
    if (!native.empty() && (r = PutStream(*item, "CONTENTS", native)) != stg::StgResult::Ok)
        return r;
    return stg::StgResult::Ok;
}
