// An ordered array of references to the fields of a document, not owned: the document's
// field order. Stored as the fields' ids and turned back into references on loading.
#pragma once

#include <cstdint>
#include <vector>

class FDOCUMENT;
class FORMOBJ;
class RECORDARCHIVE;

class FOBJREFARRAY {
public:
    explicit FOBJREFARRAY(FDOCUMENT* owner) : m_owner(owner) {}
    FOBJREFARRAY(int16_t count, FDOCUMENT* owner);

    void CopyItems(const FOBJREFARRAY& other);
    bool Contains(const FORMOBJ* field) const { return IndexOf(field) >= 0; }
    FORMOBJ* GetAt(int16_t index) const;
    int16_t IndexOf(const FORMOBJ* field) const;
    void SetAt(int16_t index, FORMOBJ* field);
    // Appends a reference; false when the array holds kMaxEntries already.
    bool Add(FORMOBJ* field);
    int16_t GetCount() const { return int16_t(m_items.size()); }
    void RemoveAll() { m_items.clear(); }

    void Save(RECORDARCHIVE& ra, uint8_t tag) const;
    // Reads the group whose tag the caller has read.
    void Load(RECORDARCHIVE& ra);

    FORMOBJ* FindField(uint16_t id) const;
    uint16_t GetFieldId(const FORMOBJ* field) const;

    static constexpr uint16_t kEmptyEntry = 0xFFFF;
    static constexpr int16_t kMaxEntries = 0x7FFF;

private:
    std::vector<FORMOBJ*> m_items;
    FDOCUMENT* m_owner;
};
