/*
 * Compiles formulas, tracks which of them read which field, and recalculates those out of date in
 * an order where each comes after the ones it reads. Changes only mark formulas and put them in
 * m_pending; Calculate later runs their programs and stores the results through the host.
 * EnsureIndex rebuilds the index when it is stale and must run before m_readers or a formula's
 * readers are used. The index and m_pending hold pointers into m_formulas, so removing a formula
 * must drop them too. Saving writes tokens alone, and loading parses them again.
 */
#include "platform/formula/formulaset.h"

#include <algorithm>

#include "platform/formula/formulaeval.h"
#include "platform/formula/formulafunctions.h"
#include "platform/formula/formulamessages.h"
#include "platform/formula/setgroup.h"
#include "platform/strings/stringtable.h"

namespace formula {

namespace {

// All the ranges of a set together; a stored set cannot make the index grow past this, and the
// ranges beyond give an error value.
constexpr size_t kMaxIndexedCells = size_t(1) << 20;

}  // namespace

bool FORMULA_SET::Compile(uint16_t fieldId, std::string_view text, Formula& formula, FormulaError& error)
{
    formula.target = fieldId;
    if (!Tokenize(text, m_host, formula.tokens, error) || !Parse(formula.tokens, text.size(), formula.program, error))
        return false;
    // The formula must fit in one stored leaf, its field id with it.
    std::string bytes;
    // Measured with the same encoding SaveSet uses; the 2 added below is the field id. No single
    // token is at fault when this is too long, so the position is 0.
    EncodeTokens(formula.tokens, bytes);
    if (bytes.size() + 2 > kMaxLeafPayload) {
        error.position = 0;
        error.id = msg::TooLong;
        return false;
    }
    return true;
}

bool FORMULA_SET::AddFormula(uint16_t fieldId, std::string_view text, FormulaError* error)
{
    FormulaError local;
    FormulaError& e = error ? *error : local;
    e = FormulaError();
    bool ok = true;
    Formula formula;
    if (fieldId == 0 || !m_host.FieldExists(fieldId)) {
        e.id = msg::NoSuchField;
        ok = false;
    } else if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        RemoveFormula(fieldId);
        return true;
    } else {
        ok = Compile(fieldId, text, formula, e);
    }
    if (!ok) {
        e.text = EngineStrings().Load(e.id);
        return false;
    }
    // The old formula goes only once the new one has compiled. It must go, since emplace leaves an
    // existing entry alone.
    RemoveFormula(fieldId);
    // A new Formula starts with outOfDate true, and MarkOutOfDate skips such a one; without this
    // reset it would not enter m_pending.
    formula.outOfDate = false;
    Formula& kept = m_formulas.emplace(fieldId, std::move(formula)).first->second;
    m_indexStale = true;
    MarkOutOfDate(kept);
    // Those that read the field now read the new formula's result; they are found when the
    // index is next built, so that adding many formulas builds it once.
    m_changedFields.push_back(fieldId);
    return true;
}

bool FORMULA_SET::RemoveFormula(uint16_t fieldId)
{
    const auto it = m_formulas.find(fieldId);
    if (it == m_formulas.end())
        return false;
    // The pointer must leave m_pending before the entry is erased, or the next calculation would
    // follow it to freed memory. One search is enough, as a formula stands there at most once.
    const auto pending = std::find(m_pending.begin(), m_pending.end(), &it->second);
    if (pending != m_pending.end())
        m_pending.erase(pending);
    m_formulas.erase(it);
    // These lists may point to the erased formula. Clearing them also leaves the other formulas'
    // readers pointers dangling, so nothing may follow those before EnsureIndex sets them anew.
    m_readers.clear();
    m_indexStale = true;
    return true;
}

bool FORMULA_SET::GetFormulaString(uint16_t fieldId, std::string& out) const
{
    out.clear();
    const auto it = m_formulas.find(fieldId);
    if (it == m_formulas.end())
        return false;
    out = TokensText(it->second.tokens, m_host);
    return true;
}

void FORMULA_SET::EnsureIndex()
{
    if (!m_indexStale)
        return;
    m_readers.clear();
    // The cells of the ranges are read here once; calculations use them until the next reading.
    size_t budget = kMaxIndexedCells;
    for (auto& [id, f] : m_formulas) {
        f.ranges.clear();
        for (const Token& t : f.tokens) {
            if (t.kind == Token::Field) {
                m_readers[uint16_t(t.ref)].push_back(&f);
            } else if (t.kind == Token::Range) {
                RangeCells& r = f.ranges.emplace_back();
                r.valid = m_host.IsValidRange(t.ref);
                uint16_t cell = r.valid ? m_host.GetRangeStartId(t.ref) : 0;
                for (int n = 0; r.valid && cell != 0; ++n) {
                    // Checked before the cell is added, so a range of exactly kMaxRangeCells
                    // cells, or one that just uses up the budget, is still valid. The count also
                    // ends a chain of cells that never reaches 0.
                    if (n == kMaxRangeCells || r.cells.size() == budget) {
                        r.valid = false;
                        break;
                    }
                    r.cells.push_back(cell);
                    cell = m_host.GetNextRangeCellId(t.ref, cell);
                }
                if (!r.valid) {
                    r.cells.clear();
                    continue;
                }
                budget -= r.cells.size();
                for (uint16_t c : r.cells)
                    m_readers[c].push_back(&f);
            }
        }
    }
    // Each reader once, in field order, so that calculation goes the same way every time.
    for (auto& [id, readers] : m_readers) {
        // A formula such as A+A is listed twice under A. Each target has one formula, so sorting
        // by target puts the copies side by side, where unique can drop them.
        std::sort(readers.begin(), readers.end(), [](const Formula* a, const Formula* b) { return a->target < b->target; });
        readers.erase(std::unique(readers.begin(), readers.end()), readers.end());
    }
    for (auto& [id, f] : m_formulas) {
        const auto it = m_readers.find(id);
        f.readers = it == m_readers.end() ? nullptr : &it->second;
    }
    m_indexStale = false;
    // Fields whose formulas were set since: those that read them are out of date.
    std::vector<uint16_t> changed;
    // MarkDependants calls EnsureIndex again; the stale flag is cleared before this point so that
    // the inner call returns at once instead of building the index again.
    changed.swap(m_changedFields);
    for (uint16_t field : changed)
        MarkDependants(field);
}

void FORMULA_SET::MarkOutOfDate(Formula& formula)
{
    if (formula.outOfDate)
        return;
    formula.outOfDate = true;
    m_pending.push_back(&formula);
}

void FORMULA_SET::MarkDependants(uint16_t fieldId)
{
    EnsureIndex();
    // A formula out of date has its readers out of date already, so each is visited once.
    const auto it = m_readers.find(fieldId);
    if (it == m_readers.end())
        return;
    // A list of reader lists still to visit stands in for recursion, so a long chain of formulas
    // needs no deep call stack. Circles end too, since a marked formula is not followed again.
    std::vector<const std::vector<Formula*>*>& lists = m_marking;
    lists.assign(1, &it->second);
    while (!lists.empty()) {
        const std::vector<Formula*>* readers = lists.back();
        lists.pop_back();
        for (Formula* f : *readers) {
            if (f->outOfDate)
                continue;
            MarkOutOfDate(*f);
            if (f->readers)
                lists.push_back(f->readers);
        }
    }
}

void FORMULA_SET::SetFieldDependantsOOD(uint16_t fieldId) { MarkDependants(fieldId); }

void FORMULA_SET::SetAllOutOfDate()
{
    m_indexStale = true;
    for (auto& [id, f] : m_formulas)
        MarkOutOfDate(f);
}

bool FORMULA_SET::IsOutOfDate(uint16_t fieldId)
{
    // Readers of a newly set formula are marked only when the index is built, so without this call
    // the answer could be wrong.
    EnsureIndex();
    const auto it = m_formulas.find(fieldId);
    return it != m_formulas.end() && it->second.outOfDate;
}

void FORMULA_SET::Store(Formula& formula, const Value& value)
{
    formula.outOfDate = false;
    const uint16_t id = formula.target;
    if (!m_host.FieldExists(id))
        return;
    // A field takes a number or a text as its kind asks.
    const uint8_t kind = m_host.GetFieldFormulaKind(id);
    if (kind == 0)
        return;
    Value converted;
    const Value* v = &value;
    // Blank text becomes no value instead of going through AsNumber. Errors and missing values
    // pass unconverted, and the last call below then marks the field as not set.
    if (kind == 1 && value.kind == Value::kText) {
        converted = value.text.find_first_not_of(" \t") == std::string::npos ? Value::NoValue() : AsNumber(value);
        v = &converted;
    } else if (kind == 2 && value.kind == Value::kNumber) {
        converted = AsText(value);
        v = &converted;
    }
    m_host.SetFieldValue(id, v->ToCalcValue());
    m_host.SetFieldValueSet(id, v->kind == Value::kNumber || v->kind == Value::kText);
}

bool FORMULA_SET::Calculate(uint16_t fieldId)
{
    m_cycle.clear();
    EnsureIndex();
    if (fieldId != 0)
        MarkDependants(fieldId);
    if (m_pending.empty())
        return true;
    m_order.assign(m_pending.begin(), m_pending.end());
    m_pending.clear();
    std::sort(m_order.begin(), m_order.end(), [](const Formula* a, const Formula* b) { return a->target < b->target; });
    const size_t count = m_order.size();
    // slot is the formula's place in m_waiting; -1 marks one outside this run, which nobody here
    // has to wait for.
    for (size_t i = 0; i < count; ++i)
        m_order[i]->slot = int(i);
    // How many of the formulas to calculate each one still waits for.
    m_waiting.assign(count, 0);
    // If field 3 reads 1 and 2 and all three have formulas in this run, its count is 2, and it
    // joins the queue once both are stored. A formula that reads itself counts itself and so never
    // starts.
    for (const Formula* f : m_order)
        if (f->readers)
            for (const Formula* r : *f->readers)
                if (r->slot >= 0)
                    ++m_waiting[size_t(r->slot)];
    // Formulas join the queue once all they wait for are done.
    m_ready.clear();
    for (Formula* f : m_order)
        if (m_waiting[size_t(f->slot)] == 0)
            m_ready.push_back(f);
    // The queue grows while it is walked, so it is read by index: push_back may move the elements
    // and break an iterator.
    for (size_t next = 0; next < m_ready.size(); ++next) {
        Formula* f = m_ready[next];
        Store(*f, Evaluate(f->program, m_host, m_stack, &f->ranges));
        if (!f->readers)
            continue;
        for (Formula* r : *f->readers)
            if (r->slot >= 0 && --m_waiting[size_t(r->slot)] == 0)
                m_ready.push_back(r);
    }
    // What is left waits on a circle: never computed, it shows why.
    for (Formula* f : m_order) {
        if (m_waiting[size_t(f->slot)] > 0) {
            m_cycle.push_back(f->target);
            Store(*f, Value::Error(msg::Circular));
        }
        f->slot = -1;
    }
    return m_cycle.empty();
}

bool FORMULA_SET::SaveSet(uint8_t tag)
{
    std::vector<StoredFormula> stored;
    stored.reserve(m_formulas.size());
    for (const auto& [id, f] : m_formulas) {
        stored.push_back({id, {}});
        EncodeTokens(f.tokens, stored.back().tokens);
    }
    WriteSetGroup(m_host, tag, stored);
    return true;
}

FORMULA_SET::LoadResult FORMULA_SET::Load()
{
    m_changedFields.clear();
    m_formulas.clear();
    m_pending.clear();
    m_readers.clear();
    m_indexStale = true;
    m_cycle.clear();
    m_foreign.clear();
    std::string group;
    if (!CaptureGroup(m_host, group))
        return LoadResult::damaged;
    std::vector<StoredFormula> stored;
    const GroupContent content = ReadSetGroup(group, stored);
    bool ok = content == GroupContent::mine;
    for (size_t i = 0; ok && i < stored.size(); ++i) {
        const StoredFormula& s = stored[i];
        Formula f;
        f.target = s.fieldId;
        // As in AddFormula, the flag starts false so that SetAllOutOfDate can queue the formula.
        f.outOfDate = false;
        FormulaError error;
        // A field id of 0 or one already loaded is refused like unreadable tokens. The error is
        // dropped, so the end position given to Parse does not matter.
        ok = s.fieldId != 0 && m_formulas.count(s.fieldId) == 0 && DecodeTokens(s.tokens, f.tokens) &&
             Parse(f.tokens, 0, f.program, error);
        if (ok)
            m_formulas.emplace(s.fieldId, std::move(f));
    }
    if (!ok) {
        m_formulas.clear();
        m_foreign = std::move(group);
        return content == GroupContent::notMine ? LoadResult::notMine : LoadResult::damaged;
    }
    SetAllOutOfDate();
    return LoadResult::loaded;
}

short FORMULA_SET::GetNumFunctions() { return short(FunctionCount()); }

const char* FORMULA_SET::GetFunction(short index)
{
    const FunctionInfo* f = FunctionAt(index);
    return f ? f->name : nullptr;
}

short FORMULA_SET::GetIndex(std::string_view name) { return short(FindFunction(name)); }

// An index outside the list gives 0, as a function needing no values would; GetFunction tells the
// two apart with its null.
short FORMULA_SET::GetParameters(short index)
{
    const FunctionInfo* f = FunctionAt(index);
    return f ? short(f->minArgs) : 0;
}

}  // namespace formula
