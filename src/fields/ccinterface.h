// The document's formula binding. Until the formula library is in place it keeps a stored
// formula set (document group 71) as the bytes it was read as, and writes them back
// unchanged; a document without one writes none.
#pragma once

#include <cstdint>
#include <string>

class FDOCUMENT;
class RECORDARCHIVE;

class CCINTERFACE {
public:
    explicit CCINTERFACE(FDOCUMENT* owner) : m_owner(owner) {}

    bool HasFormulas() const { return !m_stored.empty(); }
    // Writes group 71 when the document has a formula set.
    void SaveSet(uint8_t tag, RECORDARCHIVE& ra);
    // Reads the group whose tag (71) the caller has read.
    void Load(RECORDARCHIVE& ra);
    void Clear() { m_stored.clear(); }

private:
    FDOCUMENT* m_owner;
    std::string m_stored;  // the whole group, tag first
};
