/*
 * Keeps fields in a vector indexed by id, with a blank entry at 0 so that id 0 can mean none. The
 * name map and the table grids hold ids, not pointers, and must change together with the fields. A
 * range is one 32-bit value, the first cell's id in the high word and the last's in the low word.
 * Archive reads share readPos, while writes append at the end.
 */
#include "support/fakeformulahost.h"

#include <algorithm>

using formula::CALCVALUE;

uint16_t FakeFormulaHost::NewField(std::string name, uint8_t kind)
{
    Field f;
    f.exists = true;
    f.name = name;
    f.kind = kind;
    m_fields.push_back(f);
    // Find checks ids against m_count, so it must follow each growth of m_fields. Ids are not
    // reused: RemoveField blanks an entry but leaves it in place. A repeated name maps to the
    // newest field.
    m_count = m_fields.size();
    const uint16_t id = uint16_t(m_count - 1);
    m_names[std::move(name)] = id;
    return id;
}

uint16_t FakeFormulaHost::AddField(std::string_view name, uint8_t kind) { return NewField(std::string(name), kind); }

uint16_t FakeFormulaHost::AddTable(std::string_view name, const std::vector<std::string>& columns, int rows)
{
    // Numbering starts at 1 because m_tables begins with an empty entry for table 0.
    const int table = int(m_tables.size());
    m_tables.emplace_back(columns.size(), std::vector<uint16_t>(size_t(rows)));
    m_tableNames.emplace_back(name);
    uint16_t first = 0;
    for (int r = 1; r <= rows; ++r) {
        for (size_t c = 0; c < columns.size(); ++c) {
            const uint16_t id =
                NewField(std::string(name) + "." + columns[c] + "[" + std::to_string(r) + "]", 1);
            // Fetched anew for each cell, since NewField may reallocate m_fields and leave an
            // older reference dangling.
            Field& f = m_fields[id];
            f.table = table;
            f.column = int(c);
            f.row = r;
            m_tables[size_t(table)][c][size_t(r - 1)] = id;
            // Stays 0 when the table has no rows or no columns.
            if (!first)
                first = id;
        }
    }
    return first;
}

uint16_t FakeFormulaHost::Id(std::string_view name) const
{
    const auto it = m_names.find(name);
    return it == m_names.end() ? 0 : it->second;
}

uint16_t FakeFormulaHost::Cell(std::string_view table, std::string_view column, int row) const
{
    return Id(std::string(table) + "." + std::string(column) + "[" + std::to_string(row) + "]");
}

void FakeFormulaHost::RemoveField(uint16_t id)
{
    if (Field* f = Find(id)) {
        m_names.erase(f->name);
        if (f->table)
            m_tables[size_t(f->table)][size_t(f->column)][size_t(f->row - 1)] = 0;
        *f = Field();
    }
}

void FakeFormulaHost::RenameField(uint16_t id, std::string_view name)
{
    if (Field* f = Find(id)) {
        // The old key must be erased while the field still holds the old name.
        m_names.erase(f->name);
        f->name = name;
        m_names[f->name] = id;
    }
}

void FakeFormulaHost::SetNumber(uint16_t id, double v)
{
    Field& f = m_fields.at(id);
    f.valueKind = CALCVALUE::kNumber;
    f.number = v;
    f.valueSet = true;
}

void FakeFormulaHost::SetText(uint16_t id, std::string_view text)
{
    Field& f = m_fields.at(id);
    f.valueKind = CALCVALUE::kText;
    f.text = text;
    f.valueSet = true;
}

bool FakeFormulaHost::FindFieldIdByName(std::string_view name, uint16_t& id)
{
    id = Id(name);
    return id != 0;
}

bool FakeFormulaHost::FieldExists(uint16_t id) { return Find(id) != nullptr; }

bool FakeFormulaHost::IsFieldValueSet(uint16_t id)
{
    const Field* f = Find(id);
    // A missing field counts as set, so it does not hold up a caller waiting for values.
    return !f || f->valueSet;
}

bool FakeFormulaHost::SetFieldValueSet(uint16_t id, bool set)
{
    Field* f = Find(id);
    if (f)
        f->valueSet = set;
    return f != nullptr;
}

bool FakeFormulaHost::CopyFieldName(uint16_t id, std::string& name)
{
    const Field* f = Find(id);
    if (f)
        name = f->name;
    return f != nullptr;
}

uint16_t FakeFormulaHost::GetNextRangeCellId(uint32_t range, uint16_t cell)
{
    const Field* c = Find(cell);
    const Field* last = Find(uint16_t(range & 0xFFFF));
    if (!c || !last || !c->table || c->row >= last->row)
        return 0;
    // Rows count from 1 and the grid from 0, so c->row indexes the next row: from row 2, index 2
    // is row 3. A removed cell gives 0, which ends a walk.
    return m_tables[size_t(c->table)][size_t(c->column)][size_t(c->row)];
}

uint8_t FakeFormulaHost::GetFieldFormulaKind(uint16_t id)
{
    const Field* f = Find(id);
    return f ? f->kind : 0;
}

void FakeFormulaHost::GetFieldValue(uint16_t id, CALCVALUE& out)
{
    const Field* f = Find(id);
    if (!f) {
        out = CALCVALUE::NoValue();
        return;
    }
    out.kind = f->valueKind;
    out.number = f->number;
    // Borrowed from the field: the pointer holds only until the text changes or m_fields grows.
    out.text = f->text.c_str();
    out.code = f->code;
}

// Name[a..b]: both cells must exist.
bool FakeFormulaHost::ParseRangeRef(std::string_view text, uint32_t& range)
{
    const size_t open = text.find('[');
    const size_t dots = text.find("..");
    // Empty text has no bracket, so the check ends before back() is called. For "T.A[1..3]" the
    // base is "T.A[", giving the names "T.A[1]" and "T.A[3]".
    if (open == std::string_view::npos || dots == std::string_view::npos || text.back() != ']')
        return false;
    const std::string base(text.substr(0, open + 1));
    const uint16_t first = Id(base + std::string(text.substr(open + 1, dots - open - 1)) + "]");
    const uint16_t last = Id(base + std::string(text.substr(dots + 2)));
    if (!first || !last)
        return false;
    // Ids 1 and 5 pack to 0x00010005.
    range = uint32_t(first) << 16 | last;
    return true;
}

// Down one column, to a later row.
bool FakeFormulaHost::IsValidRange(uint32_t range)
{
    const Field* first = Find(uint16_t(range >> 16));
    const Field* last = Find(uint16_t(range & 0xFFFF));
    // The test of first->table keeps out plain fields, which all share table 0; a single cell is
    // not a range either.
    return first && last && first->table && first->table == last->table && first->column == last->column &&
           last->row > first->row;
}

bool FakeFormulaHost::GetRangeText(uint32_t range, std::string& text)
{
    const Field* first = Find(uint16_t(range >> 16));
    const Field* last = Find(uint16_t(range & 0xFFFF));
    if (!first || !last)
        return false;
    const size_t close = first->name.find(']');
    const size_t open = last->name.find('[');
    if (close == std::string::npos || open == std::string::npos)
        return false;
    // Reverses ParseRangeRef: "T.A[1" and "3]" join to "T.A[1..3]".
    text = first->name.substr(0, close) + ".." + last->name.substr(open + 1);
    return true;
}

bool FakeFormulaHost::IsRangeValueSet(uint32_t range)
{
    for (uint16_t cell = uint16_t(range >> 16); cell; cell = GetNextRangeCellId(range, cell))
        if (!IsFieldValueSet(cell))
            return false;
    return true;
}

void FakeFormulaHost::SetFieldValue(uint16_t id, const CALCVALUE& value)
{
    Field* f = Find(id);
    if (!f)
        return;
    // Only calls for existing fields are recorded. The valueSet flag is left alone here, unlike in
    // SetNumber and SetText.
    setOrder.push_back(id);
    f->valueKind = value.kind;
    // The member that does not match the kind is cleared, so no old number or text remains behind
    // the new value.
    f->number = value.kind == CALCVALUE::kNumber ? value.number : 0;
    f->text = value.kind == CALCVALUE::kText && value.text ? value.text : "";
    f->code = value.code;
}

bool FakeFormulaHost::ReadWord(int16_t& out)
{
    // Needs readPos within the archive, or the unsigned subtraction wraps; the reading methods and
    // SkipRecord keep it there.
    if (archive.size() - readPos < 2)
        return false;
    // Low byte first: 34 12 reads as 0x1234. The casts stop a signed char from spreading its sign
    // into the high byte.
    out = int16_t(uint8_t(archive[readPos]) | uint8_t(archive[readPos + 1]) << 8);
    readPos += 2;
    return true;
}

bool FakeFormulaHost::ReadByte(uint8_t& out)
{
    if (readPos >= archive.size())
        return false;
    out = uint8_t(archive[readPos++]);
    return true;
}

bool FakeFormulaHost::ReadBytesReversed(uint8_t* buffer, int16_t count)
{
    if (count < 1)
        return true;
    if (archive.size() - readPos < size_t(count))
        return false;
    // Stored bytes 01 02 03 fill the buffer as 03 02 01; WriteBytesReversed starts from the
    // buffer's end, so a round trip restores the order.
    for (int16_t i = 0; i < count; ++i)
        buffer[count - 1 - i] = uint8_t(archive[readPos++]);
    return true;
}

void FakeFormulaHost::WriteWord(uint16_t value)
{
    archive += char(value & 0xFF);
    archive += char(value >> 8);
}

void FakeFormulaHost::WriteByte(uint8_t value) { archive += char(value); }

void FakeFormulaHost::WriteBytesReversed(const uint8_t* buffer, int16_t count)
{
    for (int16_t i = count - 1; i >= 0; --i)
        archive += char(buffer[i]);
}

void FakeFormulaHost::SkipRecord(uint8_t tag)
{
    int16_t length = 0;
    if (tag >= 0x80) {
        // The cast makes lengths above 32767 positive again, as 0x9000 is negative in int16_t; the
        // minimum stops a long record at the archive's end.
        if (ReadWord(length))
            readPos = std::min(archive.size(), readPos + uint16_t(length));
        return;
    }
    uint8_t t = 0;
    // A tag below 0x80 opens a group that 0xFF closes, and groups nest. After an opening tag, 05
    // 80 02 00 AA BB FF FF goes to depth 2, skips two bytes, then closes both levels. Running out
    // of bytes also ends the loop.
    for (int depth = 1; depth > 0 && ReadByte(t);) {
        if (t == 0xFF)
            --depth;
        else if (t < 0x80)
            ++depth;
        else if (ReadWord(length))
            readPos = std::min(archive.size(), readPos + uint16_t(length));
    }
}
