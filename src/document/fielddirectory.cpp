// The document's field directory: its fields by id, by name and in field order, the four
// system fields, and what the database and formula bindings ask of fields.
#include <algorithm>
#include <string>
#include <unordered_map>

#include "document/core/enginestrings.h"
#include "document/fdocument.h"
#include "document/fieldaccess.h"
#include "document/flayout.h"
#include "document/formobj.h"
#include "fields/checkdatatype.h"
#include "fields/checkfield.h"
#include "fields/datatype.h"
#include "platform/drawing/muldiv.h"
#include "platform/strings/stringtable.h"
#include "platform/uiservices/uiservices.h"

namespace {

// The system fields: the engine string of each name and the field's id.
struct SystemFieldEntry {
    unsigned nameId;
    int16_t id;
};
// The ids are compared as unsigned 16-bit numbers throughout the lookups here, so -2 is found as
// 65534 and -5 as 65531. CreateSystemFields adds the fields in this order.
constexpr SystemFieldEntry kSystemFields[] = {
    {ids::SysFaxRecipient, -2},
    {ids::SysFaxNumber, -3},
    {ids::SysMailRecipient, -4},
    {ids::SysMailAddress, -5},
};

std::string NameOf(FORMOBJ* object)
{
    std::string name;
    object->GetName(name);
    return name;
}

// The field an object of a list is, or the cell with that id of a table.
FieldAccess* FieldWithId(FORMOBJ* object, uint16_t id)
{
    // An object that is itself a field is decided here, match or not; the table branch below is
    // reached only by objects that are no field.
    if (FieldAccess* field = object->AsField())
        return uint16_t(field->GetFieldId()) == id ? field : nullptr;
    if (object->GetTypeTag() == objtag::Table)
        return object->FindCellById(id);
    return nullptr;
}

// Walks the list with GetNextDeep and stops at the first match, so with a repeated id the earlier
// object answers. Each call is a linear walk; FindFieldsById builds an index for many ids.
FieldAccess* FindIn(const FOBJLIST& list, uint16_t id)
{
    for (FORMOBJ* o = list.GetHead(); o; o = list.GetNextDeep(o))
        if (FieldAccess* field = FieldWithId(o, id))
            return field;
    return nullptr;
}

// The fields of a list by id (the first with an id wins), and its tables.
void IndexFields(const FOBJLIST& list, std::unordered_map<uint16_t, FORMOBJ*>& index,
                 std::vector<FORMOBJ*>* tables)
{
    for (FORMOBJ* o = list.GetHead(); o; o = list.GetNextDeep(o)) {
        // The index keeps the object and not its FieldAccess, because FindFieldsById hands out
        // objects. Passing no tables vector leaves tables out, as is done for the system fields.
        if (FieldAccess* field = o->AsField())
            index.emplace(uint16_t(field->GetFieldId()), o);
        else if (tables && o->GetTypeTag() == objtag::Table)
            tables->push_back(o);
    }
}

}  // namespace

// The main objects are searched before the system fields, so an id present in both resolves to the
// main one. Null when neither list has it.
FieldAccess* FDOCUMENT::FindFieldById(uint16_t id) const
{
    if (FieldAccess* field = FindIn(m_mainObjects, id))
        return field;
    return FindIn(m_systemFields, id);
}

// Resolves many ids with one walk over each list. The result runs parallel to the request: out[i]
// answers wanted[i], null where nothing was found, and ReadFillData relies on that to pair fields
// with its records. Field objects are tried first, then table cells, then system fields.
void FDOCUMENT::FindFieldsById(const std::vector<uint16_t>& wanted, std::vector<FORMOBJ*>& out) const
{
    std::unordered_map<uint16_t, FORMOBJ*> index;
    std::vector<FORMOBJ*> tables;
    IndexFields(m_mainObjects, index, &tables);
    std::unordered_map<uint16_t, FORMOBJ*> system;
    IndexFields(m_systemFields, system, nullptr);
    out.clear();
    out.reserve(wanted.size());
    for (uint16_t id : wanted) {
        FORMOBJ* found = nullptr;
        // The empty entry is never looked up, but it still gets its null slot below, which keeps
        // the two vectors in step.
        if (id != FOBJREFARRAY::kEmptyEntry) {
            auto it = index.find(id);
            if (it != index.end()) {
                found = it->second;
            } else {
                // Cells are found through their tables, which index them.
                FieldAccess* field = nullptr;
                for (size_t t = 0; t < tables.size() && !field; ++t)
                    field = tables[t]->FindCellById(id);
                if (field) {
                    found = field->AsObject();
                } else if (auto s = system.find(id); s != system.end()) {
                    found = s->second;
                }
            }
        }
        out.push_back(found);
    }
}

// The empty entry stands for both a null pointer and an object that is no field. The const_cast
// only serves to reach AsField; nothing is changed through it.
uint16_t FDOCUMENT::GetFieldIdOf(const FORMOBJ* field) const
{
    FieldAccess* access = field ? const_cast<FORMOBJ*>(field)->AsField() : nullptr;
    return access ? uint16_t(access->GetFieldId()) : FOBJREFARRAY::kEmptyEntry;
}

// Searches the main objects and their table cells, not the system fields. The id pointer may be
// null when only the existence of the name matters.
bool FDOCUMENT::FindFieldIdByName(const std::string& name, uint16_t* id) const
{
    for (FORMOBJ* o = m_mainObjects.GetHead(); o; o = m_mainObjects.GetNextDeep(o)) {
        FieldAccess* field = o->AsField();
        // After these two branches field is set only on a match: a table has given its cell of
        // that name, a field with another name is dropped, and any other object left it null from
        // the start.
        if (!field && o->GetTypeTag() == objtag::Table)
            field = o->FindCellByName(name);
        else if (field && NameOf(o) != name)
            field = nullptr;
        if (field) {
            if (id)
                *id = uint16_t(field->GetFieldId());
            return true;
        }
    }
    return false;
}

FieldAccess* FDOCUMENT::FindFieldByNameId(unsigned stringId) const
{
    const std::string name = EngineStrings().Load(stringId);
    for (FORMOBJ* o = m_systemFields.GetHead(); o; o = o->GetNext())
        if (o->GetTypeTag() == objtag::Field && o->AsField() && NameOf(o) == name)
            return o->AsField();
    return nullptr;
}

// Looks only at fields that stand in the field order, so a field missing from the order is not
// found here. Null entries in the order are passed over.
FieldAccess* FDOCUMENT::FindOrderedFieldByName(const std::string& name) const
{
    for (int16_t i = 0; i < m_fieldOrder.GetCount(); ++i) {
        FORMOBJ* o = m_fieldOrder.GetAt(i);
        if (o && o->AsField() && NameOf(o) == name)
            return o->AsField();
    }
    return nullptr;
}

// The object supplies the type tag to search for, and also the name when none is given.
FORMOBJ* FDOCUMENT::FindObjectByName(FORMOBJ* object, bool, const std::string* name) const
{
    if (!object)
        return nullptr;
    return m_mainObjects.FindByTagAndName(object->GetTypeTag(), name ? *name : NameOf(object));
}

int16_t FDOCUMENT::GetFieldCount() const
{
    return m_fieldOrder.GetCount();
}

uint16_t FDOCUMENT::GetFieldIdAt(int16_t index) const
{
    if (index < 0 || index >= m_fieldOrder.GetCount())
        return FOBJREFARRAY::kEmptyEntry;
    return GetFieldIdOf(m_fieldOrder.GetAt(index));
}

// The false result has two meanings, told apart by the text: for a negative id out holds the
// general system field name, for an unknown field it is empty.
bool FDOCUMENT::GetFieldName(int16_t id, std::string& out) const
{
    out.clear();
    if (id < 0) {
        // System fields have no column of their own.
        out = EngineStrings().Load(ids::SystemFieldName);
        return false;
    }
    FieldAccess* field = FindFieldById(uint16_t(id));
    if (!field)
        return false;
    out = NameOf(field->AsObject());
    return true;
}

bool FDOCUMENT::GetFieldValueClass(uint16_t id, uint16_t* out) const
{
    FieldAccess* field = FindFieldById(id);
    DATATYPE* type = field ? field->GetDataType() : nullptr;
    *out = type ? type->GetValueClass() : 0;
    return type != nullptr;
}

uint32_t FDOCUMENT::GetFieldDbFlag(uint16_t id) const
{
    FieldAccess* field = FindFieldById(id);
    return field ? field->GetDbFlag() : 0;
}

// An id without a field counts as set, so a dangling reference does not make a value look missing.
bool FDOCUMENT::IsFieldValueSet(uint16_t id) const
{
    FieldAccess* field = FindFieldById(id);
    return !field || field->GetValueSet() != 0;
}

bool FDOCUMENT::SetFieldValueSet(uint16_t id, uint32_t set)
{
    FieldAccess* field = FindFieldById(id);
    if (!field)
        return false;
    field->SetValueSet(set);
    return true;
}

// Unlike GetFieldName, this also gives the real name of a system field, and it leaves out
// untouched when the id is unknown.
bool FDOCUMENT::CopyFieldName(uint16_t id, std::string& out) const
{
    FieldAccess* field = FindFieldById(id);
    if (!field)
        return false;
    out = NameOf(field->AsObject());
    return true;
}

// Folds the value classes into the kinds formulas work with: classes 2 and 3 give 2, classes 4 to
// 6 give 1. Any other class gives 0, as does a missing field or type.
uint8_t FDOCUMENT::GetFieldFormulaKind(uint16_t id) const
{
    FieldAccess* field = FindFieldById(id);
    DATATYPE* type = field ? field->GetDataType() : nullptr;
    switch (type ? type->GetValueClass() : 0) {
    case 2:
    case 3:
        return 2;
    case 4:
    case 5:
    case 6:
        return 1;
    default:
        return 0;
    }
}

void FDOCUMENT::GetFieldValue(uint16_t id, CALCVALUE* out) const
{
    FieldAccess* field = FindFieldById(id);
    DATATYPE* type = field ? field->GetDataType() : nullptr;
    if (type)
        type->GetValue(out);
    else
        *out = CALCVALUE::NoValue(0);
}

void FDOCUMENT::SetFieldValue(uint16_t id, const CALCVALUE* value)
{
    FieldAccess* field = FindFieldById(id);
    DATATYPE* type = field ? field->GetDataType() : nullptr;
    // Without a field or type nothing has changed, so the document is not marked as modified
    // either.
    if (!type)
        return;
    type->SetValue(value);
    // A radio box that a formula checks unchecks the boxes linked with it; one it unchecks
    // leaves them. The redraw in the views comes with those.
    auto* check = dynamic_cast<CHECK_DATATYPE*>(type);
    // The test has to follow SetValue, since it asks for the state the new value produced.
    if (check && check->IsChecked() && check->GetOwnerField())
        check->GetOwnerField()->ClearOtherChecks(nullptr, check, true);
    SetModifiedFlag();
}

// ---- Cell ranges ----

namespace {

// The place of a table cell. A null cell means that the field was missing or is no cell, so
// callers test that member before they use the others.
struct CellPlace {
    FieldAccess* cell = nullptr;
    FORMOBJ* table = nullptr;
    uint16_t column = 0;
    uint16_t row = 0;
};

CellPlace PlaceOf(FieldAccess* field)
{
    CellPlace place;
    if (field && field->GetCellPlace(&place.table, &place.column, &place.row) && place.table)
        place.cell = field;
    return place;
}

// Leading zeros dropped: the digits of a row number as a cell's name writes them.
bool TakeDigits(std::string_view text, size_t& at, std::string& out)
{
    // On success at stands behind the last digit; without a digit both at and out stay as they
    // were. One digit always remains: "007" gives "7" and "000" gives "0".
    const size_t from = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        ++at;
    if (at == from)
        return false;
    std::string_view digits = text.substr(from, at - from);
    while (digits.size() > 1 && digits.front() == '0')
        digits.remove_prefix(1);
    out.assign(digits);
    return true;
}

}  // namespace

// A range packs the start cell's id in the high 16 bits and the end cell's id in the low 16; only
// the end is needed here. With the end in row 5, a cell in row 4 leads to row 5, and the cell in
// row 5 gives 0, which ends the walk. The row sum is computed as int, so row 65535 does not wrap.
uint16_t FDOCUMENT::GetNextRangeCellId(uint32_t range, uint16_t cellId) const
{
    const CellPlace cell = PlaceOf(FindFieldById(cellId));
    const CellPlace last = PlaceOf(FindFieldById(uint16_t(range)));
    if (!cell.cell || !last.cell || last.table != cell.table || last.column != cell.column ||
        cell.row + 1 > last.row)
        return 0;
    FieldAccess* below = cell.table->GetCellAt(cell.column, cell.row + 1);
    return below ? uint16_t(below->GetFieldId()) : 0;
}

// Takes a reference such as "Qty[02..10]": the name is "Qty", the digits become "2" and "10", and
// the names looked up are "Qty[2]" and "Qty[10]". With ids 5 and 12 the range is 5 * 65536 + 12 =
// 327692. True says only that the syntax fits and both names exist; column and row order are
// checked by IsValidRange.
bool FDOCUMENT::ParseRangeRef(std::string_view text, uint32_t* range) const
{
    const size_t open = text.find('[');
    if (open == std::string_view::npos)
        return false;
    const std::string_view name = text.substr(0, open);
    size_t at = open + 1;
    std::string first, last;
    if (!TakeDigits(text, at, first) || text.substr(at, 2) != "..")
        return false;
    at += 2;
    // Exactly one character may remain, and it must be the closing bracket. The length is compared
    // first, so text[at] is never read past the end.
    if (!TakeDigits(text, at, last) || at + 1 != text.size() || text[at] != ']')
        return false;
    uint16_t firstId = 0, lastId = 0;
    const std::string prefix(name);
    if (!FindFieldIdByName(prefix + "[" + first + "]", &firstId) ||
        !FindFieldIdByName(prefix + "[" + last + "]", &lastId))
        return false;
    if (range)
        *range = uint32_t(firstId) << 16 | lastId;
    return true;
}

// Both ends must be cells of one column in one table, with the end strictly below the start. A
// single cell, such as row 3 to row 3, is therefore no range.
bool FDOCUMENT::IsValidRange(uint32_t range) const
{
    const CellPlace first = PlaceOf(FindFieldById(GetRangeStartId(range)));
    if (!first.cell)
        return false;
    FieldAccess* lastField = first.table->FindCellById(uint16_t(range));
    const CellPlace last = PlaceOf(lastField);
    return last.cell && last.table == first.table && last.column == first.column && last.row > first.row;
}

// The reverse of ParseRangeRef, built from the cells' current names: "Qty[2]" and "Qty[10]" give
// "Qty[2" + ".." + "10" + "]". If either name lacks its bracket, out is left alone.
bool FDOCUMENT::GetRangeText(uint32_t range, std::string& out) const
{
    FieldAccess* first = FindFieldById(GetRangeStartId(range));
    FieldAccess* last = FindFieldById(uint16_t(range));
    if (!first || !last)
        return false;
    const std::string firstName = NameOf(first->AsObject());
    const std::string lastName = NameOf(last->AsObject());
    const size_t close = firstName.find(']');
    const size_t open = lastName.find('[');
    if (close == std::string::npos || open == std::string::npos)
        return false;
    size_t end = open + 1;
    while (end < lastName.size() && lastName[end] >= '0' && lastName[end] <= '9')
        ++end;
    out = firstName.substr(0, close) + ".." + lastName.substr(open + 1, end - open - 1) + "]";
    return true;
}

bool FDOCUMENT::IsRangeValueSet(uint32_t range) const
{
    uint16_t id = GetRangeStartId(range);
    // A start that is no cell counts as set, in line with IsFieldValueSet for an unknown id.
    if (!PlaceOf(FindFieldById(id)).cell)
        return true;
    // Each step moves one row down; the rows end the walk.
    for (int steps = 0; id != 0 && steps <= 0xFFFF; ++steps) {
        FieldAccess* cell = FindFieldById(id);
        if (cell && !cell->GetValueSet())
            return false;
        // Tested after the value, so that the end cell itself is included in the check.
        if (id == uint16_t(range))
            break;
        id = GetNextRangeCellId(range, id);
    }
    return true;
}

// Stops at the first field whose type refuses its default and shows a single message. Fields
// before it keep their new defaults, those after it are not touched. All of them get the same
// counter value.
void FDOCUMENT::ResetFieldDefaults(bool)
{
    bool refused = false;
    for (int16_t i = 0; i < m_fieldOrder.GetCount() && !refused; ++i) {
        FORMOBJ* o = m_fieldOrder.GetAt(i);
        FieldAccess* field = o ? o->AsField() : nullptr;
        if (field && !field->ApplyDefault(m_counter))
            refused = true;
    }
    if (refused)
        ui::AfxMessageBox(ids::DefaultRefused);
}

// Without a fill view there is nothing to check against, and with editOnly the full check is
// skipped; both cases count as valid.
bool FDOCUMENT::ValidateFields(bool editOnly, bool)
{
    if (!GetFillView())
        return true;
    return editOnly || ValidateAllFields();
}

bool FDOCUMENT::ValidateAllFields()
{
    // Ends at the first failing field, because Validate has already shown that field's message and
    // going on could bring up more.
    for (int16_t i = 0; i < m_fieldOrder.GetCount(); ++i) {
        FORMOBJ* o = m_fieldOrder.GetAt(i);
        FieldAccess* field = o ? o->AsField() : nullptr;
        if (field && !field->Validate(GetFillView()))
            return false;
    }
    return true;
}

// The size in twips is taken from the first layout only while both stored dimensions are 0, and is
// then kept in the members. Without a layout the result stays 0 by 0.
void FDOCUMENT::GetPageSize(SIZE* out)
{
    if (m_pageWidth == 0 && m_pageHeight == 0) {
        if (FLAYOUT* layout = m_layouts->GetFirstLayout()) {
            m_pageWidth = layout->m_paperWidth;
            m_pageHeight = layout->m_paperHeight;
        }
    }
    *out = SIZE{m_pageWidth, m_pageHeight};
}

// An inch is 1440 twips or 2540 HIMETRIC units, so a width of 12240 twips becomes 21590.
void FDOCUMENT::GetPageSizeHimetric(SIZE* out)
{
    SIZE twips;
    GetPageSize(&twips);
    *out = SIZE{MulDiv(twips.cx, 2540, 1440), MulDiv(twips.cy, 2540, 1440)};
}

void FDOCUMENT::CreateSystemFields()
{
    // Emptied first, so that a repeated call does not add the fields twice. A field the factory
    // cannot make is left out.
    m_systemFields.RemoveAll();
    const FOBJFACTORY& factory = m_systemFields.GetFactory();
    for (const SystemFieldEntry& entry : kSystemFields)
        if (FORMOBJ* field = factory.CreateSystemField(entry.nameId, entry.id))
            m_systemFields.AddTail(field);
}

// Moves the stored system fields out of loaded into the document's list, each one replacing those
// that share its name or its id. Objects that are not plain fields stay in loaded. Since a moved
// field is indexed as well, a later stored field can replace an earlier one.
void FDOCUMENT::MergeSystemFields(FOBJLIST& loaded)
{
    // Indexed by name and by id, so that a long stored list merges in one pass.
    std::unordered_multimap<std::string, FORMOBJ*> byName;
    std::unordered_multimap<uint16_t, FORMOBJ*> byId;
    auto index = [&](FORMOBJ* o) {
        byName.emplace(NameOf(o), o);
        if (FieldAccess* field = o->AsField())
            byId.emplace(uint16_t(field->GetFieldId()), o);
    };
    // Reads the name and id from the object to find its entries, so it must run before the object
    // is deleted and while both are what they were when it was indexed.
    auto unindex = [&](FORMOBJ* o) {
        auto drop = [o](auto& map, const auto& key) {
            auto range = map.equal_range(key);
            for (auto it = range.first; it != range.second; ++it)
                if (it->second == o) {
                    map.erase(it);
                    return;
                }
        };
        drop(byName, NameOf(o));
        if (FieldAccess* field = o->AsField())
            drop(byId, uint16_t(field->GetFieldId()));
    };
    for (FORMOBJ* o = m_systemFields.GetHead(); o; o = o->GetNext())
        index(o);

    FORMOBJ* next = nullptr;
    for (FORMOBJ* o = loaded.GetHead(); o; o = next) {
        // Fetched before o moves to the other list, after which its link no longer leads through
        // loaded.
        next = o->GetNext();
        FieldAccess* field = o->AsField();
        if (o->GetTypeTag() != objtag::Field || !field)
            continue;
        // Collected first, because unindex erases from the very maps being walked. A stored field
        // with the name of one field and the id of another replaces both; one that matches by name
        // and id is listed once, so it is deleted only once.
        std::vector<FORMOBJ*> replaced;
        auto names = byName.equal_range(NameOf(o));
        for (auto it = names.first; it != names.second; ++it)
            replaced.push_back(it->second);
        auto sameIds = byId.equal_range(uint16_t(field->GetFieldId()));
        for (auto it = sameIds.first; it != sameIds.second; ++it)
            if (std::find(replaced.begin(), replaced.end(), it->second) == replaced.end())
                replaced.push_back(it->second);
        for (FORMOBJ* old : replaced) {
            unindex(old);
            // A field order read before the stored fields names the ones they replace: the
            // stored field takes their place there, or the order would hold a deleted field.
            for (int16_t i; (i = m_fieldOrder.IndexOf(old)) >= 0;)
                m_fieldOrder.SetAt(i, o);
            m_systemFields.RemoveAndDelete(old);
        }
        loaded.Remove(o);
        m_systemFields.AddTail(o);
        index(o);
    }
}

// ---- Reading order ----

int CompareObjectPosition(FORMOBJ* a, FORMOBJ* b)
{
    // The page decides first, then the top edge, then the left one. An object at top 100, left 900
    // thus comes before one at top 101, left 0.
    if (a->GetPage() != b->GetPage())
        return a->GetPage() < b->GetPage() ? -1 : 1;
    RECT ra, rb;
    a->GetRect(&ra);
    b->GetRect(&rb);
    FieldAccess* fa = a->AsField();
    FieldAccess* fb = b->AsField();
    RECT oa, ob;
    const FORMOBJ* ta = nullptr;
    const FORMOBJ* tb = nullptr;
    // The origin rectangles are filled only when GetTableOrigin answers true, so they may be read
    // only under cellA and cellB.
    const bool cellA = fa && fa->GetTableOrigin(&oa, &ta);
    const bool cellB = fb && fb->GetTableOrigin(&ob, &tb);
    // Cells sort at their table's place; cells of one table by their own rectangles.
    if (cellA && (!cellB || ta != tb))
        ra = oa;
    if (cellB && (!cellA || ta != tb))
        rb = ob;
    if (ra.top != rb.top)
        return ra.top < rb.top ? -1 : 1;
    if (ra.left != rb.left)
        return ra.left < rb.left ? -1 : 1;
    return 0;
}

void SortObjectsByPosition(FORMOBJ** objects, int16_t count)
{
    if (!objects || count < 2)
        return;
    // The sort is stable, so objects that compare equal keep their given order. The entries must
    // not be null, since the comparison uses them unchecked.
    std::stable_sort(objects, objects + count, [](FORMOBJ* a, FORMOBJ* b) { return CompareObjectPosition(a, b) < 0; });
}
