// FORMULA_SET: the formulas of one form, each computing one field's value from other fields,
// table cells and cell ranges. It parses and keeps them (references by field id, shown by their
// current names), knows which formulas read which fields, recalculates those out of date in
// dependency order (a cycle is reported, never followed), lists its functions, and saves and
// loads itself as one group of tagged records. It reaches fields, ranges and the archive only
// through its host.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/formula/formulaerror.h"
#include "platform/formula/formulaeval.h"
#include "platform/formula/formulahost.h"
#include "platform/formula/formulaparser.h"
#include "platform/formula/formulatoken.h"
#include "platform/formula/formulavalue.h"

namespace formula {

class FORMULA_SET {
public:
    explicit FORMULA_SET(FormulaHost& host) : m_host(host) {}
    FORMULA_SET(const FORMULA_SET&) = delete;
    FORMULA_SET& operator=(const FORMULA_SET&) = delete;

    // Sets or replaces the formula of a field; an empty text removes it. False with the
    // position and message of what is wrong; the field keeps its former formula then.
    bool AddFormula(uint16_t fieldId, std::string_view text, FormulaError* error = nullptr);
    bool RemoveFormula(uint16_t fieldId);
    bool HasFormula(uint16_t fieldId) const { return m_formulas.count(fieldId) != 0; }
    size_t GetFormulaCount() const { return m_formulas.size(); }
    // The formula's text with the references' current names; false when the field has none.
    bool GetFormulaString(uint16_t fieldId, std::string& out) const;

    // Marks the formulas that read the field out of date (and theirs in turn), then computes
    // every formula that is out of date, each after those it reads; 0 computes only those out
    // of date. False when formulas read each other in a circle: they, and those that read
    // them, take an error value instead, and GetCycleFields lists them.
    bool Calculate(uint16_t fieldId);
    const std::vector<uint16_t>& GetCycleFields() const { return m_cycle; }
    // Also reads the cells of the ranges anew, in case the tables changed.
    void SetAllOutOfDate();
    void SetFieldDependantsOOD(uint16_t fieldId);
    bool IsOutOfDate(uint16_t fieldId);

    // The set as a group with the given tag, through the host's archive bytes.
    bool SaveSet(uint8_t tag);
    enum class LoadResult { loaded, notMine, damaged };
    // Reads the group whose tag the host has read, replacing the set. A group of another
    // library, or one whose formulas do not read, leaves the set empty and its bytes in
    // GetForeignGroup (everything after the tag, the closing 0xFF included), for the host to keep;
    // a group cut short leaves nothing.
    LoadResult Load();
    const std::string& GetForeignGroup() const { return m_foreign; }

    // The function list, indices from 1; names end with their opening parenthesis.
    static short GetNumFunctions();
    static const char* GetFunction(short index);  // null outside the list
    static short GetIndex(std::string_view name); // 0 when no function has the name
    static short GetParameters(short index);      // the fewest values the function takes

private:
    struct Formula {
        uint16_t target = 0;
        std::vector<Token> tokens;
        Program program;
        bool outOfDate = true;
        int slot = -1;  // place among the formulas being calculated
        const std::vector<Formula*>* readers = nullptr;  // of its field, from the index
        std::vector<RangeCells> ranges;                  // its ranges' cells, from the index
    };

    bool Compile(uint16_t fieldId, std::string_view text, Formula& formula, FormulaError& error);
    void EnsureIndex();
    void MarkDependants(uint16_t fieldId);
    void MarkOutOfDate(Formula& formula);
    void Store(Formula& formula, const Value& value);

    FormulaHost& m_host;
    std::map<uint16_t, Formula> m_formulas;  // by field id, the order they are saved in
    // For each field, the formulas that read it, itself or through a range.
    std::unordered_map<uint16_t, std::vector<Formula*>> m_readers;
    bool m_indexStale = true;
    std::vector<uint16_t> m_changedFields;  // formulas set while the index was stale
    std::vector<Formula*> m_pending;  // out of date, each once
    std::vector<uint16_t> m_cycle;
    std::string m_foreign;
    // Room kept from one calculation to the next.
    std::vector<Value> m_stack;
    std::vector<Formula*> m_order;
    std::vector<Formula*> m_ready;
    std::vector<const std::vector<Formula*>*> m_marking;
    std::vector<int> m_waiting;
};

}  // namespace formula
