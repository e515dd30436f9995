// Objects whose classes the engine does not build (buttons):
// each keeps its whole record as it was read and writes it back unchanged, so that a
// customized form loses none of them. From the record it takes only the base part, so that
// it stands on its page in order and is found by name; it draws nothing and is never hit.
#pragma once

#include <cstdint>
#include <string>

#include "document/formobj.h"

class FKEPTOBJECT : public FORMOBJ {
public:
    explicit FKEPTOBJECT(uint8_t tag);
    ~FKEPTOBJECT() override;

    // The object tags whose records are kept this way.
    static bool Keeps(uint8_t tag);

    // The record as it will be written: the bytes read, the tag first.
    const std::string& GetRecord() const { return m_record; }

    bool CreateAttributes() override { return true; }
    // Writes the record read under the given tag; when the object was moved to another page
    // since, that page goes into its base leaf, so that the list reads back in page order.
    void Save(RECORDARCHIVE& ra, uint8_t tag) override;
    uint8_t GetTypeTag() const override { return m_tag; }
    // Reads the whole record after its tag, and the base part from it; a base part that
    // cannot be read fails the load (CIntException).
    void Load(RECORDARCHIVE& ra, FONTTABLE* faces) override;
    void Draw(VIEWDC* dc) override;
    bool IsDrawnIn(VIEWDC* dc) override;
    bool HitTest(VIEWDC* dc, int32_t x, int32_t y) override;
    // A copy with the same record and base part, on the same page, in no list.
    FORMOBJ* Clone() override;
    // The rectangle is the record's: the object keeps its place.
    void SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;

private:
    static constexpr size_t kNoPage = size_t(-1);

    uint8_t m_tag;
    std::string m_record;
    // Where the page of the base leaf that loading took lies in the record, and its value.
    size_t m_pageAt = kNoPage;
    uint16_t m_recordPage = 0;
};
