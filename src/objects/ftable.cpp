// The table's grid, its record, copying, naming and the lookups of its cells.
#include "objects/ftable.h"

#include <algorithm>
#include <charconv>
#include <new>

#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "document/fdocument.h"
#include "document/shadow.h"
#include "objects/fbdry.h"
#include "objects/fheader.h"
#include "objects/objectname.h"
#include "platform/strings/stringtable.h"
#include "platform/uiservices/uiservices.h"

namespace {

// Replaces the parts one by one and stops at the first that cannot be made, leaving the slots
// behind it null. A false answer therefore means the list must not be used as it stands; Build
// then frees everything. The resize can also throw bad_alloc, which Build catches.
template <class Part>
bool MakeParts(std::vector<std::unique_ptr<Part>>& parts, size_t count)
{
    parts.resize(count);
    for (auto& part : parts) {
        part.reset(new (std::nothrow) Part());
        if (!part)
            return false;
    }
    return true;
}

// The sign is tested before the cast to size_t, since a negative index would otherwise turn into a
// huge one. The part stays owned by the list, so the pointer is good only until the grid is freed
// or built again.
template <class Part>
Part* At(const std::vector<std::unique_ptr<Part>>& parts, int i)
{
    return i >= 0 && size_t(i) < parts.size() ? parts[size_t(i)].get() : nullptr;
}

// Copies pairwise and stops at the shorter list, so neither list is resized. Every slot in that
// span must hold a part, because none is tested for null.
template <class Part>
void CopyEach(std::vector<std::unique_ptr<Part>>& to, const std::vector<std::unique_ptr<Part>>& from)
{
    for (size_t i = 0; i < to.size() && i < from.size(); ++i)
        to[i]->CopyFrom(*from[i]);
}

std::string Decimal(int value)
{
    // The longest 32-bit value, -2147483648, takes 11 characters. to_chars writes no terminating
    // zero, so the end pointer it returns sets the length of the string.
    char digits[12];
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

}  // namespace

FTABLE::FTABLE()
{
    InitTracker(m_rect, 0x12);
    m_tracker.minSize = SIZE{90, 90};
    m_tracker.handleSize = 90;
}

FTABLE::~FTABLE()
{
    FreeParts();
}

// ---- The grid ----

std::string FTABLE::ColumnLetters(int column)
{
    // Columns 0 to 25 take one letter. Above that the first letter comes from column / 26 - 1: 26
    // gives 0 and 0, AA; 51 gives AZ; 52 gives BA; 701 gives 25 and 25, ZZ. The limit in Build
    // keeps a table's last possible column at 253, which is IT.
    if (column < 26)
        return std::string(1, char('A' + column));
    // Past column 701 the first character runs beyond Z, as the letters were always made.
    return std::string{char('A' + column / 26 - 1), char('A' + column % 26)};
}

// Empties the parts, positions and names but leaves the counts and the strip flags, which Build
// sets to zero itself. GetCell checks against the counts and not against the size of the list, so
// the counts must not stay above zero while the lists are empty.
void FTABLE::FreeParts()
{
    m_x.clear();
    m_y.clear();
    m_columnNames.clear();
    m_verticalLines.clear();
    m_columnHeaderLines.clear();
    m_horizontalLines.clear();
    m_rowHeaderLines.clear();
    m_cells.clear();
    m_idIndexStale = true;
    m_columnHeaderTop.reset();
    m_columnHeaders.clear();
    m_rowHeaderLeft.reset();
    m_rowHeaders.clear();
    m_shadow.reset();
    // The index holds plain pointers to the cells freed above, so it must be emptied together with
    // them.
    m_idIndex.clear();
}

// All or nothing: the old grid goes first, even when the new counts are then refused, and a
// failure at any step ends with no parts, zero counts and no strips. The flag made carries the
// result through the steps, and each loop stops as soon as it turns false.
bool FTABLE::Build(int16_t columns, int16_t rows, bool columnHeaders, bool rowHeaders)
{
    FreeParts();
    m_columns = 0;
    m_rows = 0;
    m_hasColumnHeaders = false;
    m_hasRowHeaders = false;
    // The sum is worked out as int, so two large int16_t counts cannot overflow it. 100 columns
    // and 154 rows just pass; one more of either is refused.
    if (columns < 0 || rows < 0 || columns + rows > kMaxColumnsAndRows)
        return false;
    const size_t c = size_t(columns), r = size_t(rows);
    bool made = false;
    try {
        m_columns = columns;
        m_rows = rows;
        m_hasColumnHeaders = columnHeaders;
        m_hasRowHeaders = rowHeaders;
        // A grid of c columns has c + 1 edges, so the positions and the lines both count one more
        // than the columns or rows. Even an empty grid has one edge each way.
        m_x.assign(c + 1, 0);
        m_y.assign(r + 1, 0);
        made = MakeParts(m_cells, c * r);
        m_idIndexStale = true;
        // Cells lie column by column: with 3 rows, cell 7 is column 2, row 1, and GetCell finds it
        // again as 2 * 3 + 1. With no rows the list is empty and the division by r is never
        // reached.
        for (size_t i = 0; made && i < m_cells.size(); ++i)
            made = m_cells[i]->Init(this, uint16_t(i / r), uint16_t(i % r));
        made = made && MakeParts(m_verticalLines, c + 1) && MakeParts(m_horizontalLines, r + 1);
        // A line is told apart by its indices: a vertical one has a column and kNone as its row, a
        // horizontal one the reverse, and the outer line of a header strip has kNone for both. The
        // loading code sets the same pairs.
        for (size_t k = 0; made && k <= c; ++k)
            made = m_verticalLines[k]->Init(this, uint16_t(k), kNone);
        for (size_t k = 0; made && k <= r; ++k)
            made = m_horizontalLines[k]->Init(this, kNone, uint16_t(k));
        if (made && columnHeaders) {
            m_columnHeaderTop.reset(new (std::nothrow) FBDRY());
            // The order of this chain matters: the outer line is tested for null before Init is
            // called on it, and the lists are made only when that worked.
            made = m_columnHeaderTop && m_columnHeaderTop->Init(this, kNone, kNone) &&
                   MakeParts(m_columnHeaderLines, c + 1) && MakeParts(m_columnHeaders, c);
            for (size_t k = 0; made && k <= c; ++k)
                made = m_columnHeaderLines[k]->Init(this, uint16_t(k), kNone);
            for (size_t k = 0; made && k < c; ++k) {
                made = m_columnHeaders[k]->Init(this, uint16_t(k), kNone);
                if (made)
                    m_columnHeaders[k]->SetText(ColumnLetters(int(k)));
            }
        }
        if (made && rowHeaders) {
            m_rowHeaderLeft.reset(new (std::nothrow) FBDRY());
            made = m_rowHeaderLeft && m_rowHeaderLeft->Init(this, kNone, kNone) &&
                   MakeParts(m_rowHeaderLines, r + 1) && MakeParts(m_rowHeaders, r);
            for (size_t k = 0; made && k <= r; ++k)
                made = m_rowHeaderLines[k]->Init(this, kNone, uint16_t(k));
            for (size_t k = 0; made && k < r; ++k) {
                made = m_rowHeaders[k]->Init(this, kNone, uint16_t(k));
                // Row headers count from 1, as do the row numbers in the cell names that
                // FindCellByName takes apart.
                if (made)
                    m_rowHeaders[k]->SetText(Decimal(int(k) + 1));
            }
        }
        if (made) {
            // The names are made whether or not the table has column headers, since cell names are
            // built on them and not on the header texts.
            const std::string prefix = EngineStrings().Load(ids::ColumnPrefix);
            m_columnNames.resize(c);
            for (size_t k = 0; k < c; ++k)
                m_columnNames[k] = prefix + ColumnLetters(int(k));
            m_shadow.reset(new (std::nothrow) SHADOW());
            made = m_shadow != nullptr;
        }
    } catch (const std::bad_alloc&) {
        // The parts are allocated with nothrow and report null, but the lists and strings throw.
        // Both kinds of failure meet here and share the cleanup below.
        made = false;
    }
    if (!made) {
        FreeParts();
        m_columns = m_rows = 0;
        m_hasColumnHeaders = m_hasRowHeaders = false;
    }
    return made;
}

FCELL* FTABLE::GetCell(int column, int row) const
{
    if (column < 0 || row < 0 || column >= m_columns || row >= m_rows)
        return nullptr;
    // The checks above use the counts, which match the size of the list only while Build has
    // succeeded and nothing has freed the parts since.
    return m_cells[size_t(column) * size_t(m_rows) + size_t(row)].get();
}

FieldAccess* FTABLE::GetCellAt(int column, int row)
{
    return GetCell(column, row);
}

FBDRY* FTABLE::GetVerticalLine(int k) const { return At(m_verticalLines, k); }
FBDRY* FTABLE::GetHorizontalLine(int k) const { return At(m_horizontalLines, k); }
FBDRY* FTABLE::GetColumnHeaderLine(int k) const { return At(m_columnHeaderLines, k); }
FHEADER* FTABLE::GetColumnHeader(int c) const { return At(m_columnHeaders, c); }
FBDRY* FTABLE::GetRowHeaderLine(int k) const { return At(m_rowHeaderLines, k); }
FHEADER* FTABLE::GetRowHeader(int r) const { return At(m_rowHeaders, r); }

int32_t FTABLE::GetX(int i) const
{
    return i >= 0 && size_t(i) < m_x.size() ? m_x[size_t(i)] : 0;
}

int32_t FTABLE::GetY(int j) const
{
    return j >= 0 && size_t(j) < m_y.size() ? m_y[size_t(j)] : 0;
}

// Only stores the position: no cell, line or header is moved here. An index outside the grid is
// ignored.
void FTABLE::SetX(int i, int16_t x)
{
    if (i >= 0 && size_t(i) < m_x.size())
        m_x[size_t(i)] = x;
}

void FTABLE::SetY(int j, int16_t y)
{
    if (j >= 0 && size_t(j) < m_y.size())
        m_y[size_t(j)] = y;
}

void FTABLE::SetOwnShadow(const SHADOW& shadow)
{
    if (m_shadow)
        m_shadow->CopyFrom(shadow);
}

void FTABLE::GetColumnName(std::string& out, int column) const
{
    out = column >= 0 && size_t(column) < m_columnNames.size() ? m_columnNames[size_t(column)] : std::string();
}

void FTABLE::SetColumnName(int column, const std::string& name)
{
    // The cut is at kMaxColumnNameLength bytes, the same limit that Save and LoadNames apply, so a
    // name is not shortened further by saving and loading it.
    if (column >= 0 && size_t(column) < m_columnNames.size())
        m_columnNames[size_t(column)] = name.substr(0, kMaxColumnNameLength);
}

// ---- Lookups ----

FCELL* FTABLE::FindCellById(uint16_t id)
{
    // A hit is checked against the cell's present id, because ids can change after the index was
    // made. An entry that no longer fits counts as a miss.
    auto it = m_idIndex.find(id);
    if (it != m_idIndex.end() && uint16_t(it->second->GetFieldId()) == id)
        return it->second;
    // The document asks every table for ids of other fields too: only a cell whose id
    // changed since the index was made sends it to be made again.
    if (!m_idIndexStale)
        return nullptr;
    m_idIndexStale = false;
    m_idIndex.clear();
    // emplace leaves an existing entry alone, so when several cells share an id the first in
    // column order stays in the index.
    for (const auto& cell : m_cells)
        m_idIndex.emplace(uint16_t(cell->GetFieldId()), cell.get());
    it = m_idIndex.find(id);
    return it != m_idIndex.end() ? it->second : nullptr;
}

bool FTABLE::FindCellByName(const std::string& name, uint16_t* id)
{
    // Table name, ".", column name, "[", row from 1, "]": taken apart instead of building
    // the name of every cell.
    const std::string& table = m_name;
    // Four characters are the least that can follow the table name: the dot, both brackets and one
    // digit. The length test comes first, as it keeps the look at name[table.size()] within the
    // text.
    if (name.size() < table.size() + 4 || name.compare(0, table.size(), table) != 0 ||
        name[table.size()] != '.' || name.back() != ']')
        return false;
    // The last bracket is taken, so a column name may itself contain one. With a table T1 the name
    // T1.B[3] has its bracket at 4, the digits are the one character from 5, and the column is the
    // one character from 3.
    const size_t open = name.rfind('[');
    if (open == std::string::npos || open <= table.size())
        return false;
    const std::string_view digits(name.data() + open + 1, name.size() - open - 2);
    // A leading zero is refused because the match has to be exact: [03] is not the name of row 3.
    if (digits.empty() || digits[0] == '0')
        return false;
    int number = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // Each test stops a different text: the error code an overflowing number, the end pointer
    // trailing characters such as 3x, and the range a minus sign, which from_chars accepts, or a
    // row past the last.
    if (ec != std::errc() || end != digits.data() + digits.size() || number < 1 || number > m_rows)
        return false;
    const std::string_view column(name.data() + table.size() + 1, open - table.size() - 1);
    for (int c = 0; c < m_columns; ++c) {
        // When two columns have the same name the leftmost one wins. A caller that only asks
        // whether the cell exists may pass a null id.
        if (m_columnNames[size_t(c)] == column) {
            if (id)
                *id = uint16_t(GetCell(c, number - 1)->GetFieldId());
            return true;
        }
    }
    return false;
}

// Finds the id by name and then the cell by that id, so the id index is used, and refreshed if
// need be, on the way.
FieldAccess* FTABLE::FindCellByName(const std::string& name)
{
    uint16_t id = 0;
    return FindCellByName(name, &id) ? FindCellById(id) : nullptr;
}

// Only the row of the end cell counts; it may stand in another column. With the end in row 4, a
// cell in row 3 leads to row 4, and a cell in row 4 leads to null, which ends the walk. A cell of
// another table, or an end id that no cell here has, also gives null.
FCELL* FTABLE::GetNextCellInRange(const FCELL* cell, uint16_t endId)
{
    if (!cell || cell->GetTable() != this)
        return nullptr;
    const int next = cell->GetRow() + 1;
    if (next >= m_rows)
        return nullptr;
    const FCELL* end = FindCellById(endId);
    if (!end || end->GetRow() < next)
        return nullptr;
    return GetCell(cell->GetColumn(), next);
}

// Here 0 stands for no further cell.
uint16_t FTABLE::GetNextCellIdInRange(const FCELL* cell, uint16_t endId)
{
    const FCELL* next = GetNextCellInRange(cell, endId);
    return next ? uint16_t(next->GetFieldId()) : 0;
}

// ---- Naming ----

bool FTABLE::GetNamePrefix(std::string& out)
{
    out = EngineStrings().Load(ids::TablePrefix);
    return true;
}

// The name is changed in place before the document is asked, so the comparison is made with the
// normalised text, and the caller's string stays normalised even when the name is taken. Without a
// document only the name rules are checked. The table's own name is not set here.
bool FTABLE::Rename(std::string& name, FDOCUMENT* document)
{
    if (!CheckAndNormalizeName(*this, name))
        return false;
    if (document && document->FindObjectByName(this, false, &name)) {
        ui::AfxMessageBox(ids::TableNameTaken);
        return false;
    }
    return true;
}

// ---- The record ----

void FTABLE::Save(RECORDARCHIVE& ra, uint8_t tag)
{
    ra.BeginGroup(tag);
    FORMOBJ::Save(ra, kBaseGroup);

    // The counts must come before the positions, grid, headers, names and shadow: Load builds the
    // parts when it meets this leaf, and the later records only fill parts that already exist.
    ra.StartLeaf();
    ra.PutU16(uint16_t(m_columns));
    ra.PutU16(uint16_t(m_rows));
    ra.PutU16(m_hasColumnHeaders ? 1 : 0);
    ra.PutU16(m_hasRowHeaders ? 1 : 0);
    ra.PutU16(m_reserved);
    ra.WriteLeaf(kCountsLeaf);

    ra.StartLeaf();
    for (int16_t x : m_x)
        ra.PutI16(x);
    for (int16_t y : m_y)
        ra.PutI16(y);
    ra.WriteLeaf(kPositionsLeaf);

    // The order carries the meaning, as no index is written here: cells column by column, then the
    // vertical lines, then the horizontal ones. Both kinds of line have the same tag, and LoadGrid
    // tells them apart only by how many came before.
    ra.BeginGroup(kGridGroup);
    for (const auto& cell : m_cells)
        cell->Save(ra, objtag::Cell);
    for (const auto& line : m_verticalLines)
        line->Save(ra, objtag::Boundary);
    for (const auto& line : m_horizontalLines)
        line->Save(ra, objtag::Boundary);
    ra.EndGroup();

    if (m_hasColumnHeaders) {
        ra.BeginGroup(kColumnHeaderGroup);
        // The strip's outer line has to follow the others, because LoadHeaders takes the first
        // boundary after the full number of lines as the outer one.
        for (const auto& line : m_columnHeaderLines)
            line->Save(ra, objtag::Boundary);
        m_columnHeaderTop->Save(ra, objtag::Boundary);
        for (const auto& header : m_columnHeaders)
            header->Save(ra, objtag::Header);
        ra.EndGroup();
    }
    if (m_hasRowHeaders) {
        ra.BeginGroup(kRowHeaderGroup);
        for (const auto& line : m_rowHeaderLines)
            line->Save(ra, objtag::Boundary);
        m_rowHeaderLeft->Save(ra, objtag::Boundary);
        for (const auto& header : m_rowHeaders)
            header->Save(ra, objtag::Header);
        ra.EndGroup();
    }

    ra.BeginGroup(kNamesGroup);
    for (const std::string& name : m_columnNames) {
        ra.StartLeaf();
        ra.PutString(std::string_view(name).substr(0, kMaxColumnNameLength));
        ra.WriteLeaf(kColumnNameLeaf);
    }
    ra.EndGroup();

    if (m_shadow)
        m_shadow->Save(ra, kShadowGroup);
    ra.EndGroup();
}

void FTABLE::Load(RECORDARCHIVE& ra, FONTTABLE* faces)
{
    RECORDARCHIVE::Nesting nest(ra);
    for (;;) {
        const uint8_t tag = ra.ReadTag();
        switch (tag) {
        case kGroupEnd:
            // Done at the end of the group, once no later record can change the rectangle, so that
            // the tracker matches what was loaded.
            m_tracker.rect = m_rect;
            return;
        case kBaseGroup:
            FORMOBJ::Load(ra, faces);
            break;
        case kCountsLeaf:
            LoadCounts(ra);
            break;
        case kPositionsLeaf:
            LoadPositions(ra);
            break;
        case kGridGroup:
            LoadGrid(ra, faces);
            break;
        case kColumnHeaderGroup:
        case kRowHeaderGroup:
            // Header records of a table built without that strip have no place to go.
            if ((tag == kColumnHeaderGroup ? m_hasColumnHeaders : m_hasRowHeaders))
                LoadHeaders(ra, faces, tag == kColumnHeaderGroup);
            else
                SkipRecord(ra, tag);
            break;
        case kNamesGroup:
            LoadNames(ra);
            break;
        case kShadowGroup:
            // The shadow exists only after a successful Build, so a shadow record that comes
            // before the counts is skipped.
            if (m_shadow)
                m_shadow->Load(ra);
            else
                SkipRecord(ra, tag);
            break;
        default:
            SkipRecord(ra, tag);
            break;
        }
    }
}

// Refuses impossible counts itself before it calls Build, so that a false from Build can only mean
// that the parts could not be made and the two failures raise different errors. A strip flag is
// true only for exactly 1.
void FTABLE::LoadCounts(RECORDARCHIVE& ra)
{
    RECORDLEAF leaf = ra.ReadLeaf();
    const int16_t columns = leaf.GetI16();
    const int16_t rows = leaf.GetI16();
    const bool columnHeaders = leaf.GetU16() == 1;
    const bool rowHeaders = leaf.GetU16() == 1;
    const uint16_t reserved = leaf.GetU16();
    // No writer makes such counts: the positions leaf could not hold them.
    if (columns < 0 || rows < 0 || columns + rows > kMaxColumnsAndRows)
        throw CIntException(ids::DamagedRecord);
    if (!Build(columns, rows, columnHeaders, rowHeaders))
        ThrowOutOfMemory();
    // The value is not interpreted, only kept so that Save writes it back.
    m_reserved = reserved;
}

void FTABLE::LoadPositions(RECORDARCHIVE& ra)
{
    RECORDLEAF leaf = ra.ReadLeaf();
    // A short leaf gives the positions it holds; the others stay as they are.
    for (int16_t& x : m_x) {
        if (leaf.Remaining() < 2)
            return;
        x = leaf.GetI16();
    }
    for (int16_t& y : m_y) {
        if (leaf.Remaining() < 2)
            return;
        y = leaf.GetI16();
    }
}

void FTABLE::LoadGrid(RECORDARCHIVE& ra, FONTTABLE* faces)
{
    RECORDARCHIVE::Nesting nest(ra);
    size_t cell = 0, line = 0;
    const size_t verticals = m_verticalLines.size(), lines = verticals + m_horizontalLines.size();
    for (;;) {
        const uint8_t tag = ra.ReadTag();
        if (tag == kGroupEnd)
            return;
        if (tag == objtag::Cell && cell < m_cells.size()) {
            FCELL& c = *m_cells[cell];
            c.Load(ra, faces);
            // The place in the grid comes from the order of the records and is set after Load, so
            // it holds whatever the record contained. A cell was left to fill, so m_rows is not 0
            // here.
            c.SetTableAndIndex(this, uint16_t(cell / size_t(m_rows)), uint16_t(cell % size_t(m_rows)));
            m_idIndexStale = true;  // the record set the cell's id
            ++cell;
        } else if (tag == objtag::Boundary && line < lines) {
            FBDRY& l = line < verticals ? *m_verticalLines[line] : *m_horizontalLines[line - verticals];
            l.Load(ra, faces);
            if (line < verticals)
                l.SetTableAndIndex(this, uint16_t(line), kNone);
            else
                l.SetTableAndIndex(this, kNone, uint16_t(line - verticals));
            l.SetPage(m_page);
            ++line;
        } else {
            // Parts past the counts, and records of no part, have no place in the grid.
            SkipRecord(ra, tag);
        }
    }
}

// To be called only for a strip the table has, since the outer line is dereferenced without a
// test; Load checks the flag first. Headers and lines are counted apart, so the two kinds may come
// mixed.
void FTABLE::LoadHeaders(RECORDARCHIVE& ra, FONTTABLE* faces, bool columns)
{
    RECORDARCHIVE::Nesting nest(ra);
    auto& headers = columns ? m_columnHeaders : m_rowHeaders;
    auto& lines = columns ? m_columnHeaderLines : m_rowHeaderLines;
    FBDRY& outer = columns ? *m_columnHeaderTop : *m_rowHeaderLeft;
    size_t header = 0, line = 0;
    for (;;) {
        const uint8_t tag = ra.ReadTag();
        if (tag == kGroupEnd)
            return;
        if (tag == objtag::Header && header < headers.size()) {
            FHEADER& h = *headers[header];
            h.Load(ra, faces);
            h.SetTableAndIndex(this, columns ? uint16_t(header) : kNone, columns ? kNone : uint16_t(header));
            h.SetPage(m_page);
            ++header;
        } else if (tag == objtag::Boundary && line < lines.size()) {
            FBDRY& l = *lines[line];
            l.Load(ra, faces);
            l.SetTableAndIndex(this, columns ? uint16_t(line) : kNone, columns ? kNone : uint16_t(line));
            l.SetPage(m_page);
            ++line;
        } else if (tag == objtag::Boundary && line == lines.size()) {
            // The strip's outer line keeps the page of its own record.
            outer.Load(ra, faces);
            outer.SetTableAndIndex(this, kNone, kNone);
            ++line;
        } else {
            SkipRecord(ra, tag);
        }
    }
}

void FTABLE::LoadNames(RECORDARCHIVE& ra)
{
    RECORDARCHIVE::Nesting nest(ra);
    size_t column = 0;
    for (;;) {
        const uint8_t tag = ra.ReadTag();
        if (tag == kGroupEnd)
            return;
        // Names go to the columns in the order of their leaves. Leaves beyond the last column are
        // skipped, and columns without a leaf keep the name Build gave them.
        if (tag != kColumnNameLeaf || column >= m_columnNames.size()) {
            SkipRecord(ra, tag);
            continue;
        }
        RECORDLEAF leaf = ra.ReadLeaf();
        // The name is what precedes the first zero byte, within the leaf.
        const size_t count = leaf.Remaining() >= 2 ? leaf.GetU16() : 0;
        std::string name = leaf.GetRaw(std::min(count, leaf.Remaining()));
        // Without a zero byte find gives npos, the largest size_t, and the other two limits
        // decide. Four bytes with a zero in third place give a name of two characters.
        name.resize(std::min({name.find('\0'), name.size(), kMaxColumnNameLength}));
        m_columnNames[column++] = std::move(name);
    }
}

// ---- Copies and pages ----

bool FTABLE::CopyPartsFrom(const FTABLE& other)
{
    for (size_t i = 0; i < m_cells.size() && i < other.m_cells.size(); ++i)
        m_cells[i]->CopyFrom(*other.m_cells[i]);
    // The cells may have taken over other ids, so the next miss has to make the index again.
    m_idIndexStale = true;
    CopyEach(m_verticalLines, other.m_verticalLines);
    CopyEach(m_horizontalLines, other.m_horizontalLines);
    if (m_columnHeaderTop && other.m_columnHeaderTop) {
        m_columnHeaderTop->CopyFrom(*other.m_columnHeaderTop);
        CopyEach(m_columnHeaderLines, other.m_columnHeaderLines);
        CopyEach(m_columnHeaders, other.m_columnHeaders);
    }
    if (m_rowHeaderLeft && other.m_rowHeaderLeft) {
        m_rowHeaderLeft->CopyFrom(*other.m_rowHeaderLeft);
        CopyEach(m_rowHeaderLines, other.m_rowHeaderLines);
        CopyEach(m_rowHeaders, other.m_rowHeaders);
    }
    m_x = other.m_x;
    m_y = other.m_y;
    m_columnNames = other.m_columnNames;
    if (m_shadow && other.m_shadow)
        m_shadow->CopyFrom(*other.m_shadow);
    return true;
}

// The copy is held by a unique_ptr until the end, so each early return frees it with all its
// parts; the caller owns the result.
FORMOBJ* FTABLE::Clone()
{
    std::unique_ptr<FTABLE> copy(new (std::nothrow) FTABLE());
    if (!copy || !copy->Build(m_columns, m_rows, m_hasColumnHeaders, m_hasRowHeaders))
        return nullptr;
    copy->SetStyleSource(m_styleSource);
    try {
        copy->CopyPartsFrom(*this);
        copy->m_name = m_name;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    copy->m_page = 0;
    copy->StoreRect(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
    RECT laid;
    // Has to come after CopyPartsFrom, which would overwrite the new positions with those of this
    // table. The rectangle it answers is not used.
    copy->LayoutGrid(&laid, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
    copy->SetSelected(0);
    copy->SetNext(nullptr);
    copy->SetPrev(nullptr);
    copy->DetachStyle();
    copy->SetStyleSource(m_styleSource);
    return copy.release();
}

// The parts stand in no object list, so the table has to hand the page on to them itself. A strip
// that is missing has empty lists, and only its outer line needs a test for null.
void FTABLE::SetPage(uint16_t page)
{
    FORMOBJ::SetPage(page);
    if (m_columnHeaderTop)
        m_columnHeaderTop->SetPage(page);
    for (const auto& header : m_columnHeaders)
        header->SetPage(page);
    for (const auto& line : m_columnHeaderLines)
        line->SetPage(page);
    if (m_rowHeaderLeft)
        m_rowHeaderLeft->SetPage(page);
    for (const auto& header : m_rowHeaders)
        header->SetPage(page);
    for (const auto& line : m_rowHeaderLines)
        line->SetPage(page);
    for (const auto& line : m_verticalLines)
        line->SetPage(page);
    for (const auto& line : m_horizontalLines)
        line->SetPage(page);
    for (const auto& cell : m_cells)
        cell->SetPage(page);
}

// ---- Attributes: those of the first cell and the first line ----

bool FTABLE::GetBorder(BORDER& out)
{
    return !m_verticalLines.empty() && m_verticalLines[0]->GetBorder(out);
}

bool FTABLE::GetShade(SHADE& out)
{
    FCELL* first = GetCell(0, 0);
    return first && first->GetShade(out);
}

bool FTABLE::GetCharFormat(FCHARFMT& out)
{
    FCELL* first = GetCell(0, 0);
    return first && first->GetCharFormat(out);
}

bool FTABLE::GetAlignment(uint8_t* out)
{
    FCELL* first = GetCell(0, 0);
    return first && first->GetAlignment(out);
}

bool FTABLE::GetShadow(SHADOW& out)
{
    // An empty optional means that no style source gave an answer, and only then is the table's
    // own shadow used. An answer from the style is passed on even when it is false.
    if (std::optional<bool> styled = AskStyleSource([&](FORMOBJ& s) { return s.GetShadow(out); }))
        return *styled;
    if (m_shadow)
        out.CopyFrom(*m_shadow);
    return true;
}

bool FTABLE::GetEditWindow(CWnd** out)
{
    // Cleared even though the answer is false, so that the caller is not left with an old pointer.
    if (out)
        *out = nullptr;
    return false;
}
