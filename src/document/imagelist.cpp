#include "document/imagelist.h"

#include "document/cintexception.h"
#include "document/enginestrings.h"
#include "document/recordarchive.h"

void IMAGELIST::Serialize(RECORDARCHIVE& ra, bool saveCopy)
{
    if (ra.IsLoading()) {
        if (!Load(ra))
            throw CIntException(ids::DamagedRecord);
    } else {
        Save(ra, saveCopy, 42);
    }
}

bool IMAGELIST::Load(RECORDARCHIVE& ra)
{
    RECORDARCHIVE::Nesting nest(ra);
    if (ra.ReadTag() != 42)
        return false;
    for (;;) {
        uint8_t tag = ra.ReadTag();
        if (tag == kGroupEnd)
            return true;
        if (tag == kImageKindMetafile || tag == kImageKindRaster) {
            RECORDLEAF leaf = ra.ReadLeaf();
            uint32_t id = leaf.GetU32();
            if (id == 0)
                return false;
            Append(tag, id);
        } else {
            SkipRecord(ra, tag);
        }
    }
}

void IMAGELIST::Save(RECORDARCHIVE& ra, bool /*saveCopy*/, uint8_t tag)
{
    ra.BeginGroup(tag);
    for (const Entry& e : m_entries) {
        ra.StartLeaf();
        ra.PutU32(e.id);
        ra.WriteLeaf(e.kind);
    }
    if (m_storage && m_storage->Commit() != stg::StgResult::Ok)
        throw CIntException(ids::ImageNotWritten);
    ra.EndGroup();
}
