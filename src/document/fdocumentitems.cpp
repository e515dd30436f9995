// The form document's embedded items: their records after the document's own, their links
// to the frames that show them, and their storages through loads and saves.
#include <cstring>
#include <unordered_map>

#include "document/fdocitem.h"
#include "document/fdocument.h"
#include "document/documentwindows.h"
#include "document/formobj.h"
#include "platform/storage/bytearchive.h"
#include "platform/storage/compoundstorage.h"

namespace {

constexpr uint16_t kNewClassTag = 0xFFFF;
constexpr uint16_t kClassReference = 0x8001;  // the first class of the archive
constexpr char kItemClassName[] = "FCONTAINER";
constexpr uint16_t kItemSchema = 0;

[[noreturn]] void Damaged()
{
    throw stg::CArchiveException(stg::CArchiveException::readFault);
}

}  // namespace

FDOCITEM* FDOCUMENT::FindOleItem(uint16_t id) const
{
    for (const auto& item : m_items) {
        if (item->GetItemId() == id)
            return item.get();
    }
    return nullptr;
}

FDOCITEM* FDOCUMENT::AddOleItem(std::unique_ptr<FDOCITEM> item)
{
    m_items.push_back(std::move(item));
    return m_items.back().get();
}

uint32_t FDOCUMENT::NextItemNumber() const
{
    uint32_t highest = 0;
    for (const auto& item : m_items)
        highest = std::max(highest, item->GetItemNumber());
    return highest + 1;
}

uint16_t FDOCUMENT::NextOleItemId()
{
    // An id that an item holds already would tie the new frame to that item on the next load.
    for (uint32_t tries = 0; tries < 0x10000; ++tries) {
        ++m_lastOleItemId;
        if (m_lastOleItemId == 0 || m_lastOleItemId == 0xFFFF)
            continue;
        if (!FindOleItem(m_lastOleItemId))
            return m_lastOleItemId;
    }
    return 0;
}

stg::Storage* FDOCUMENT::GetItemHome()
{
    if (m_rootStorage && m_rootStorage->IsWritable())
        return m_rootStorage.get();
    if (!m_itemScratch)
        m_itemScratch = stg::Storage::Create("", stg::STGM_CREATE | stg::STGM_SHARE_EXCLUSIVE | stg::STGM_READWRITE);
    return m_itemScratch.get();
}

void FDOCUMENT::UpdateAllViews(FORMOBJ* hint)
{
    GetWindows().UpdateAllViews(hint);
}

void FDOCUMENT::WriteOleItems(stg::CArchive& ar)
{
    ar.WriteU32(uint32_t(m_items.size()));
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (i == 0) {
            ar.WriteU16(kNewClassTag);
            ar.WriteU16(kItemSchema);
            ar.WriteU16(uint16_t(std::strlen(kItemClassName)));
            ar.Write(kItemClassName, std::strlen(kItemClassName));
        } else {
            ar.WriteU16(kClassReference);
        }
        m_items[i]->Serialize(ar);
    }
}

void FDOCUMENT::ReadOleItems(stg::CArchive& ar)
{
    // Each item is read whole before the next is made: a count beyond the items there are
    // ends with the stream, and nothing is reserved by it.
    const uint32_t count = ar.ReadU32();
    bool classKnown = false;
    std::unordered_map<uint32_t, bool> numbers;
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t tag = ar.ReadU16();
        if (tag == kNewClassTag && !classKnown) {
            char name[sizeof kItemClassName - 1];
            if (ar.ReadU16() != kItemSchema || ar.ReadU16() != sizeof name)
                Damaged();
            ar.ReadExact(name, sizeof name);
            if (std::memcmp(name, kItemClassName, sizeof name) != 0)
                Damaged();
            classKnown = true;
        } else if (tag != kClassReference || !classKnown) {
            Damaged();
        }
        std::unique_ptr<FDOCITEM> item(m_mainObjects.GetFactory().CreateClientItem(this));
        if (!item)
            Damaged();
        item->Serialize(ar);
        // Two items of one number would share one storage.
        if (!numbers.emplace(item->GetItemNumber(), true).second)
            Damaged();
        m_items.push_back(std::move(item));
    }
    if (m_rootStorage) {
        // An item whose storage is missing keeps its record and draws no picture.
        for (const auto& item : m_items)
            item->OpenStorage(*m_rootStorage);
    }
}

void FDOCUMENT::LinkOleItems(FOBJLIST& list)
{
    std::unordered_map<uint16_t, FDOCITEM*> byId;
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
        byId[(*it)->GetItemId()] = it->get();  // the first item of an id wins
    for (FORMOBJ* object = list.GetHead(); object; object = list.GetNextDeep(object)) {
        if (object->GetTypeTag() != objtag::Ole)
            continue;
        auto found = byId.find(object->GetOleItemId());
        // An item shows in its first frame only: a second frame of that id keeps none, so no
        // frame is left pointing at an item that knows another.
        if (found != byId.end() && !found->second->GetFrame())
            object->LinkClientItem(found->second);
    }
}

void FDOCUMENT::ReleaseOleItems()
{
    m_items.clear();
    m_itemScratch.reset();
}

void FDOCUMENT::SaveItemStorages()
{
    for (const auto& item : m_items) {
        stg::StgResult r = item->CopyStorageTo(*m_rootStorage);
        if (r != stg::StgResult::Ok)
            throw stg::CArchiveException(stg::CArchiveException::writeFault);
    }
}

void FDOCUMENT::ReopenItemStorages()
{
    for (const auto& item : m_items) {
        if (item->GetStorage())
            item->OpenStorage(*m_rootStorage);
    }
    m_itemScratch.reset();
}
