#include "database/datalinklist.h"

#include <new>
#include <string>
#include <utility>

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

void DATALINKLIST::RemoveAll()
{
    DATALINK* link = m_first;
    while (link) {
        DATALINK* next = link->m_next;
        delete link;
        link = next;
    }
    m_first = m_last = nullptr;
    m_count = 0;
}

void DATALINKLIST::Link(std::unique_ptr<DATALINK> link)
{
    DATALINK* l = link.release();
    l->m_prev = m_last;
    l->m_next = nullptr;
    if (m_last)
        m_last->m_next = l;
    else
        m_first = l;
    m_last = l;
    ++m_count;
}

void DATALINKLIST::Swap(DATALINKLIST& other)
{
    std::swap(m_first, other.m_first);
    std::swap(m_last, other.m_last);
    std::swap(m_count, other.m_count);
}

void DATALINKLIST::AddDefaultLink()
{
    DATALINK link;
    link.SetNoDatabase(true);
    link.SetDefault(false);
    link.SetName(EngineStrings().Load(ids::NoDatabaseLink));
    Append(link);
}

bool DATALINKLIST::Append(const DATALINK& link)
{
    if (m_count >= kMaxCount)
        return false;
    try {
        auto copy = std::make_unique<DATALINK>();
        copy->CopyFrom(link);
        Link(std::move(copy));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void DATALINKLIST::Save(RECORDARCHIVE& ra, uint8_t tag) const
{
    ra.BeginGroup(tag);
    for (const DATALINK* link = m_first; link; link = link->m_next)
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
            // A full list drops the rest and reads on.
            if (read.m_count < kMaxCount)
                read.Link(std::move(link));
        } else {
            SkipRecord(ra, t);
        }
    }
    if (read.m_count == 0)
        read.AddDefaultLink();
    Swap(read);
    return true;
}

DATALINK* DATALINKLIST::FindDefaultLink() const
{
    for (DATALINK* link = m_first; link; link = link->m_next)
        if (link->IsDefault())
            return link;
    return nullptr;
}

DATALINK* DATALINKLIST::FindNoAccessLink() const
{
    for (DATALINK* link = m_first; link; link = link->m_next)
        if (link->IsNoDatabase())
            return link;
    return nullptr;
}

DATALINK* DATALINKLIST::FindByName(std::string_view displayName) const
{
    std::string shown;
    for (DATALINK* link = m_first; link; link = link->m_next) {
        link->GetDisplayName(shown);
        if (shown == displayName)
            return link;
    }
    return nullptr;
}
