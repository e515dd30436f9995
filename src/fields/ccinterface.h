// The document's formula binding: it owns the form's formula set, answers the set's questions
// about fields and cell ranges through the document's field directory, and lends the set the
// document's archive while the set is saved (document group 71) or loaded. A group 71 that the
// formula library does not recognise is kept as its bytes and written back unchanged.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fields/calcvalue.h"

class RECORDARCHIVE;
namespace formula {
class FORMULA_SET;
}

// What the binding asks of its document's fields and ranges. A range is a u32: its first
// cell's id in the high word, its last cell's in the low word.
class FORMULAFIELDS {
public:
    virtual bool FindFieldIdByName(const std::string& name, uint16_t* id) const = 0;
    virtual bool FieldExists(uint16_t id) const = 0;
    virtual bool IsFieldValueSet(uint16_t id) const = 0;
    virtual bool SetFieldValueSet(uint16_t id, uint32_t set) = 0;
    virtual bool CopyFieldName(uint16_t id, std::string& out) const = 0;
    virtual uint16_t GetNextRangeCellId(uint32_t range, uint16_t cellId) const = 0;
    // 2 texts, 1 numbers, booleans and dates, 0 anything else.
    virtual uint8_t GetFieldFormulaKind(uint16_t id) const = 0;
    virtual void GetFieldValue(uint16_t id, CALCVALUE* out) const = 0;
    virtual void SetFieldValue(uint16_t id, const CALCVALUE* value) = 0;
    virtual bool ParseRangeRef(std::string_view text, uint32_t* range) const = 0;
    virtual bool IsValidRange(uint32_t range) const = 0;
    virtual bool GetRangeText(uint32_t range, std::string& out) const = 0;
    virtual bool IsRangeValueSet(uint32_t range) const = 0;
    virtual void SetModifiedFlag(bool modified = true) = 0;

protected:
    ~FORMULAFIELDS() = default;
};

class CCINTERFACE {
public:
    explicit CCINTERFACE(FORMULAFIELDS* owner);
    ~CCINTERFACE();
    CCINTERFACE(const CCINTERFACE&) = delete;
    CCINTERFACE& operator=(const CCINTERFACE&) = delete;

    // Whether the document has formulas, or a group 71 of another library, to write.
    bool HasFormulas() const;
    // Sets or replaces a field's formula (an empty text removes it); false with the reason
    // in error when the text is not a formula.
    bool AddFormula(uint16_t fieldId, std::string_view text, std::string* error = nullptr);
    bool GetFormulaString(uint16_t fieldId, std::string& out) const;
    // Recalculates what is out of date after the field changed (0: everything out of date);
    // false when formulas read each other in a circle.
    bool Calculate(uint16_t fieldId);
    void SetAllOutOfDate();
    void SetFieldDependantsOOD(uint16_t fieldId);
    short GetIndex(std::string_view name) const;
    short GetParameters(short index) const;
    // The function names as the formula dialog lists them: from the last to the first, each
    // without its opening parenthesis.
    std::vector<std::string> GetFunctionList() const;
    void SetDocumentModified();

    // Writes group 71 with the tag when there is something to write; false when the set
    // could not be written (the save must then fail).
    bool SaveSet(uint8_t tag, RECORDARCHIVE& ra);
    // Reads group 71 after its tag; false when the group is damaged (the load must then fail).
    bool Load(RECORDARCHIVE& ra);
    // No formulas and no kept group.
    void Clear();

    formula::FORMULA_SET& Set() { return *m_set; }

private:
    class Host;

    FORMULAFIELDS* m_owner;
    std::unique_ptr<Host> m_host;
    std::unique_ptr<formula::FORMULA_SET> m_set;
    // A group 71 of another library, tag first.
    std::string m_foreign;
};
