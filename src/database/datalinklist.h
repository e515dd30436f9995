// The data links of a form document, in stored order (document record 43). The list is
// never empty once built or read: without stored links it holds the no-database link,
// which keeps the data in the form file.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "database/datalink.h"

class RECORDARCHIVE;

class DATALINKLIST {
public:
    static constexpr uint16_t kMaxCount = 0xFFFF;

    // Starts with the no-database link.
    DATALINKLIST();
    ~DATALINKLIST();
    DATALINKLIST(const DATALINKLIST&) = delete;
    DATALINKLIST& operator=(const DATALINKLIST&) = delete;

    DATALINK* GetFirst() const { return m_links.Head(); }
    DATALINK* GetLast() const { return m_links.Tail(); }
    uint16_t GetCount() const { return uint16_t(m_links.Count()); }

    void RemoveAll();
    // The no-database link, not flagged default, named by the engine's string, at the tail.
    void AddDefaultLink();
    // A copy at the tail; false (and the list unchanged) when memory runs out or the list
    // is full.
    bool Append(const DATALINK& link);

    void Save(RECORDARCHIVE& ra, uint8_t tag) const;
    // Replaces the list by the group's content after its tag; a group without links gives
    // the no-database link. When reading fails the list keeps what it held; more links than
    // the count can hold fail it (CIntException, ids::DamagedRecord).
    bool Load(RECORDARCHIVE& ra);

    DATALINK* FindDefaultLink() const;
    DATALINK* FindNoAccessLink() const;
    // Compares display names exactly, case included.
    DATALINK* FindByName(std::string_view displayName) const;

private:
    struct Empty {};
    explicit DATALINKLIST(Empty) {}

    IntrusiveList<DATALINK> m_links;
};
