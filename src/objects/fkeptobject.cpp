#include "objects/fkeptobject.h"

#include <memory>
#include <new>

#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "platform/storage/bytearchive.h"
#include "platform/storage/bytestream.h"

namespace {

constexpr uint8_t kBaseGroup = 1;
constexpr uint8_t kBaseLeaf = 0x81;

// After the tag of a sub-group 1: passes over the group and answers where the page of its
// last base leaf lies in the stream (loading takes the last one), or none.
size_t FindPageField(RECORDARCHIVE& ra, stg::MemoryStream& stream, size_t none)
{
    stg::CArchive& ar = ra.GetArchive();
    size_t found = none;
    for (;;) {
        ar.Flush();  // the stream then stands where the archive reads
        const size_t at = size_t(stream.Position());
        uint8_t tag = ra.ReadTag();
        if (tag == kGroupEnd)
            return found;
        if (tag == kBaseLeaf) {
            if (ra.ReadLeaf().Size() >= 2)
                found = at + 3;
        } else {
            SkipRecord(ra, tag);
        }
    }
}

}  // namespace

FKEPTOBJECT::FKEPTOBJECT(uint8_t tag) : m_tag(tag) {}

FKEPTOBJECT::~FKEPTOBJECT() = default;

bool FKEPTOBJECT::Keeps(uint8_t tag)
{
    // Fields, tables and barcodes come with their own classes; headers, cells and boundaries
    // stand only in tables.
    return tag == objtag::Button;
}

void FKEPTOBJECT::Save(RECORDARCHIVE& ra, uint8_t tag)
{
    if (m_record.empty()) {
        // Never read: an empty record of the tag.
        ra.BeginGroup(tag);
        ra.EndGroup();
        return;
    }
    ra.BeginGroup(tag);
    if (m_page == m_recordPage || m_pageAt == kNoPage) {
        ra.WriteRaw(m_record.data() + 1, m_record.size() - 1);
        return;
    }
    const uint8_t page[2] = {uint8_t(m_page), uint8_t(m_page >> 8)};
    ra.WriteRaw(m_record.data() + 1, m_pageAt - 1);
    ra.WriteRaw(page, 2);
    ra.WriteRaw(m_record.data() + m_pageAt + 2, m_record.size() - m_pageAt - 2);
}

void FKEPTOBJECT::Load(RECORDARCHIVE& ra, FONTTABLE* faces)
{
    std::string record = CaptureRecord(ra, m_tag);
    stg::MemoryStream stream(record);
    stg::CArchive ar(stream, stg::CArchive::load);
    RECORDARCHIVE kept(ar, ra.GetDocument());
    size_t pageAt = kNoPage;
    try {
        kept.ReadTag();
        for (;;) {
            uint8_t tag = kept.ReadTag();
            if (tag == kGroupEnd)
                break;
            if (tag != kBaseGroup) {
                SkipRecord(kept, tag);
                continue;
            }
            ar.Flush();
            const uint64_t body = stream.Position();
            pageAt = FindPageField(kept, stream, kNoPage);
            ar.Flush();
            stream.Seek(int64_t(body), stg::SeekOrigin::Begin);
            FORMOBJ::Load(kept, faces);
        }
    } catch (const stg::CArchiveException&) {
        // The captured record is whole; a base part that reads past it is damaged, not short.
        throw CIntException(ids::DamagedRecord);
    }
    m_record = std::move(record);
    m_pageAt = pageAt;
    m_recordPage = m_page;
}

void FKEPTOBJECT::Draw(VIEWDC*) {}

bool FKEPTOBJECT::IsDrawnIn(VIEWDC*)
{
    return false;
}

bool FKEPTOBJECT::HitTest(VIEWDC*, int32_t, int32_t)
{
    return false;
}

FORMOBJ* FKEPTOBJECT::Clone()
{
    std::unique_ptr<FKEPTOBJECT> copy(new (std::nothrow) FKEPTOBJECT(m_tag));
    if (!copy)
        return nullptr;
    copy->CopyBaseAttributes(*this);
    copy->m_name = m_name;
    copy->m_tracker.rect = m_rect;
    copy->m_record = m_record;
    copy->m_pageAt = m_pageAt;
    copy->m_recordPage = m_recordPage;
    return copy.release();
}

void FKEPTOBJECT::SetRect(int32_t, int32_t, int32_t, int32_t) {}
