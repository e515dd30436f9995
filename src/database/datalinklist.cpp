/*
 * Owns a form's data links as heap objects in stored order. Links enter as copies through Append
 * or are read by Load, which builds a second list and swaps it in only once the whole group is
 * read. The lookups walk from the head and return the first match, or null.
 */
#include "database/datalinklist.h"

#include <new>
#include <string>

#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "platform/strings/stringtable.h"

namespace {
constexpr uint8_t kLinkGroup = 5;
}  // namespace

DATALINKLIST::DATALINKLIST()
{
    AddDefaultLink();
}

DATALINKLIST::~DATALINKLIST()
{
    RemoveAll();
}

// Leaves the list empty, without putting the no-database link back.
void DATALINKLIST::RemoveAll()
{
    m_links.DeleteAll();
}

void DATALINKLIST::AddDefaultLink()
{
    // A local link will do, as Append stores a copy.
    DATALINK link;
    link.SetNoDatabase(true);
    link.SetDefault(false);
    link.SetName(EngineStrings().Load(ids::NoDatabaseLink));
    Append(link);
}

bool DATALINKLIST::Append(const DATALINK& link)
{
    // GetCount narrows to 16 bits: 65535 links still fit, one more would count as 0.
    if (GetCount() >= kMaxCount)
        return false;
    try {
        // The pointer owns the copy until it is linked, so a failing CopyFrom leaks nothing.
        auto copy = std::make_unique<DATALINK>();
        copy->CopyFrom(link);
        m_links.LinkTail(copy.release());
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void DATALINKLIST::Save(RECORDARCHIVE& ra, uint8_t tag) const
{
    ra.BeginGroup(tag);
    for (const DATALINK* link = GetFirst(); link; link = link->GetNext())
        link->Save(ra, kLinkGroup);
    ra.EndGroup();
}

bool DATALINKLIST::Load(RECORDARCHIVE& ra)
{
    RECORDARCHIVE::Nesting guard(ra);
    // Read aside, so that a damaged group leaves the old links in place.
    DATALINKLIST read{Empty{}};
    for (;;) {
        uint8_t t = ra.ReadTag();
        if (t == kGroupEnd)
            break;
        if (t == kLinkGroup) {
            auto link = std::make_unique<DATALINK>(0);
            link->Load(ra);
            // Links past what the count can hold would be lost on the next save.
            if (read.GetCount() >= kMaxCount)
                throw CIntException(ids::DamagedRecord);
            read.m_links.LinkTail(link.release());
        } else {
            SkipRecord(ra, t);
        }
    }
    if (read.GetCount() == 0)
        read.AddDefaultLink();
    // The old links move to the local list and are deleted with it, so pointers taken from this
    // list earlier become invalid.
    m_links.Swap(read.m_links);
    return true;
}

// Null for a newly built list, whose no-database link is not flagged default.
DATALINK* DATALINKLIST::FindDefaultLink() const
{
    for (DATALINK* link = GetFirst(); link; link = link->GetNext())
        if (link->IsDefault())
            return link;
    return nullptr;
}

DATALINK* DATALINKLIST::FindNoAccessLink() const
{
    for (DATALINK* link = GetFirst(); link; link = link->GetNext())
        if (link->IsNoDatabase())
            return link;
    return nullptr;
}

DATALINK* DATALINKLIST::FindByName(std::string_view displayName) const
{
    std::string shown;
    for (DATALINK* link = GetFirst(); link; link = link->GetNext()) {
        // A link "Orders" to an existing table is found as "Orders-Link", not by its bare name.
        link->GetDisplayName(shown);
        if (shown == displayName)
            return link;
    }
    return nullptr;
}
