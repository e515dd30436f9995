// A form object class of the tests' own, with a factory that makes it (and groups), so
// that object lists, documents and benchmarks can be exercised before the real classes.
#pragma once

#include <string>
#include <vector>

#include "document/fobjlist.h"
#include "document/formobj.h"

class TESTOBJ : public FORMOBJ {
public:
    explicit TESTOBJ(uint8_t tag = kTag) : m_tag(tag) {}
    static constexpr uint8_t kTag = 19;

    bool CreateAttributes() override { return true; }
    uint8_t GetTypeTag() const override { return m_tag; }
    void Save(RECORDARCHIVE& ra, uint8_t tag) override;
    void Load(RECORDARCHIVE& ra, FONTTABLE* faces) override;
    void Draw(VIEWDC*) override;
    FORMOBJ* FindFillTarget(VIEWDC*, int32_t, int32_t) override { return m_fillTarget ? this : nullptr; }
    bool GetNamePrefix(std::string& out) override;
    FORMOBJ* Clone() override;
    bool Customize(const USERDETAILS*) override;

    uint32_t value = 0;        // its own leaf 0x85
    std::string prefix;        // the name prefix, none when empty
    bool m_fillTarget = false;
    int customized = 0;
    std::vector<const TESTOBJ*>* drawLog = nullptr;

    // Object state for tests that build objects by hand.
    void Place(uint16_t page, RECT r) { m_page = page; StoreRect(r.left, r.top, r.right, r.bottom); }
    void SetHandleSize(int32_t size) { m_tracker.handleSize = size; }

private:
    uint8_t m_tag;
};

// Makes TESTOBJ for tags 18, 19 and 30, and the engine's groups (33) and fields (20, also
// the document's system fields). No engine class has tag 30, so the standard factory passes
// its records over.
class TESTFACTORY : public FOBJFACTORY {
public:
    static constexpr uint8_t kForeignTag = 30;
    bool Makes(uint8_t tag) const override;
    FORMOBJ* Create(uint8_t tag) const override;
    FORMOBJ* CreateSystemField(unsigned nameId, int16_t fieldId) const override;
};

const TESTFACTORY& TestFactory();
