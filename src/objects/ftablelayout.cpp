// The table's geometry: where each line runs and how far its ends reach, the rectangles of
// cells and headers, the layout of the grid in a new rectangle, the hit test and drawing.
#include <algorithm>
#include <cmath>
#include <vector>

#include "document/border.h"
#include "document/borderline.h"
#include "document/dc/viewdc.h"
#include "document/shade.h"
#include "document/shadow.h"
#include "objects/fbdry.h"
#include "objects/fcell.h"
#include "objects/fheader.h"
#include "objects/ftable.h"
#include "platform/drawing/cdc.h"
#include "platform/drawing/muldiv.h"

namespace {

using D = BORDERDEVICE;

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would give a negative
// position on the far side of the page.
int16_t ToI16(int64_t v)
{
    return int16_t(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX));
}

// A rectangle in page twips, less the context's origin, in device units.
RECT DeviceRect(VIEWDC* dc, const RECT& r)
{
    RECT less = D::PageRectLessOrigin(dc, r);
    POINT p[2] = {{less.left, less.top}, {less.right, less.bottom}};
    // Both corners go through the same mapping: that of the drawing context when there is one,
    // otherwise the view's own.
    if (dc->GetDC())
        dc->GetDC()->LPtoDP(p, 2);
    else
        dc->LPtoDP(p, 2);
    // A mapping can turn an axis round, and StrictlyInside matches nothing when left lies beyond
    // right, so the corners are put in order first.
    return D::Normalized(RECT{p[0].x, p[0].y, p[1].x, p[1].y});
}

// Points on any of the four edges count as outside, so a rectangle one unit wide or high holds no
// point at all.
bool StrictlyInside(const RECT& r, int32_t x, int32_t y)
{
    return r.left < x && x < r.right && r.top < y && y < r.bottom;
}

// New positions from old ones for a new extent: scaled (truncated), the last at the new end,
// every gap at least the minimum, then the excess taken back from the gaps in proportion to
// what they have above it. The strip before the first position takes part when there is one.
void Fit(std::vector<int64_t>& p, int64_t oldStart, int64_t oldEnd, int64_t start, int64_t end, bool strip,
         int64_t stripEdge)
{
    const int64_t min = FTABLE::kMinExtent;
    // An old extent of zero gives no ratio; a scale of 1 then just moves the positions from the
    // old start to the new one.
    const double scale = oldEnd != oldStart ? double(end - start) / double(oldEnd - oldStart) : 1.0;
    // Held far inside 64 bits: the positions are clamped to 16 bits in the end.
    for (int64_t& v : p)
        v = start + int64_t(std::clamp(std::trunc(double(v - oldStart) * scale), -1e12, 1e12));
    // Truncation may have left the last position a unit short, so it is set to the new end
    // exactly.
    p.back() = end;
    // Slack sums what the gaps have above the minimum, which is the most that can be taken back
    // later.
    int64_t slack = 0;
    if (strip) {
        // The strip's outer edge is fixed here; a strip that is too narrow pushes the first
        // position inward, and the loop below carries the push on.
        if (p[0] - stripEdge <= min)
            p[0] = stripEdge + min;
        slack = p[0] - stripEdge - min;
    }
    // Runs from low to high because each position is measured from its already corrected
    // neighbour. With a minimum of 20, the positions 0, 80, 90, 100 become 0, 80, 100, 120, with a
    // slack of 60.
    for (size_t i = 1; i < p.size(); ++i) {
        p[i] = std::max(p[i], p[i - 1] + min);
        slack += p[i] - p[i - 1] - min;
    }
    // How far the pushes carried the last position past the end. With no slack each gap is already
    // at the minimum, and the positions stay wider than the extent asked for.
    const int64_t over = p.back() - end;
    if (over <= 0 || slack <= 0)
        return;
    // A gap's part of the excess is e * over / slack. The arguments are cut to 32 bits for MulDiv,
    // which multiplies in 64 bits and rounds.
    auto share = [&](int64_t e) {
        return int64_t(MulDiv(int32_t(std::min<int64_t>(e, INT32_MAX)), int32_t(std::min<int64_t>(over, INT32_MAX)),
                              int32_t(std::min<int64_t>(slack, INT32_MAX))));
    };
    // Narrowing the strip shifts all positions, the first included, since the strip's outer edge
    // is the one that stays put.
    if (strip) {
        const int64_t e = p[0] - stripEdge - min;
        if (e > 0) {
            const int64_t d = share(e);
            for (int64_t& v : p)
                v -= d;
        }
    }
    for (size_t i = 1; i < p.size(); ++i) {
        // Earlier shifts moved both ends of this gap, so e is still the amount that was counted
        // into slack.
        const int64_t e = p[i] - p[i - 1] - min;
        if (e > 0) {
            // Closing one gap pulls everything after it along. In the example with 0, 80, 100, 120
            // and an end of 100, the first gap has all 60 of the slack and gives up the whole 20,
            // which leaves 0, 60, 80, 100.
            const int64_t d = share(e);
            for (size_t j = i; j < p.size(); ++j)
                p[j] -= d;
        }
    }
}

}  // namespace

// ---- Outer edges and segments ----

RECT FTABLE::VerticalSegmentOf(FBDRY* line) const
{
    // The outer edge of the row headers has no entry in m_x, so its own rectangle, set by
    // ApplyLayout, is the source of its position. Other lines take theirs from their column; a
    // column header line gets the grid's top and bottom too, but GetLineOuterLeft and
    // GetLineOuterRight read just the sides.
    if (line == m_rowHeaderLeft.get()) {
        RECT r;
        line->GetRect(&r);
        return r;
    }
    const int32_t x = GetX(line->GetColumn());
    return RECT{x, GetY(0), x, GetY(m_rows)};
}

RECT FTABLE::HorizontalSegmentOf(FBDRY* line) const
{
    // As with the row headers' outer edge, this line has no entry in m_y and its rectangle holds
    // the position.
    if (line == m_columnHeaderTop.get()) {
        RECT r;
        line->GetRect(&r);
        return r;
    }
    const int32_t y = GetY(line->GetRow());
    return RECT{GetX(0), y, GetX(m_columns), y};
}

// Widens a line's zero-width segment to what its border covers. The border is read into a scratch
// object held by reference, so nothing may rely on its contents after this returns. A line that
// yields no border keeps the bare segment.
RECT FTABLE::OuterOf(VIEWDC* dc, FBDRY* line, const RECT& segment)
{
    BORDER& scratch = ScratchLineBorder();
    RECT out = segment;
    if (line->GetBorder(scratch))
        scratch.GetOuterRect(&out, dc, segment);
    return out;
}

int32_t FTABLE::GetLineOuterLeft(VIEWDC* dc, FBDRY* line)
{
    // A null line answers 0, so a caller that takes the minimum or maximum with the result must
    // check that the line exists, as the header tests in this code do.
    return line ? OuterOf(dc, line, VerticalSegmentOf(line)).left : 0;
}

int32_t FTABLE::GetLineOuterRight(VIEWDC* dc, FBDRY* line)
{
    return line ? OuterOf(dc, line, VerticalSegmentOf(line)).right : 0;
}

int32_t FTABLE::GetLineOuterTop(VIEWDC* dc, FBDRY* line)
{
    return line ? OuterOf(dc, line, HorizontalSegmentOf(line)).top : 0;
}

int32_t FTABLE::GetLineOuterBottom(VIEWDC* dc, FBDRY* line)
{
    return line ? OuterOf(dc, line, HorizontalSegmentOf(line)).bottom : 0;
}

void FTABLE::GetLineSegment(RECT* out, VIEWDC* dc, FBDRY* line)
{
    FBDRY* h0 = GetHorizontalLine(0);
    FBDRY* hR = GetHorizontalLine(m_rows);
    FBDRY* v0 = GetVerticalLine(0);
    FBDRY* vC = GetVerticalLine(m_columns);
    const int column = line->GetColumn(), row = line->GetRow();
    if (line == m_columnHeaderTop.get()) {
        RECT r;
        line->GetRect(&r);
        // The ends stretch over the first and last column header lines, and never fall short of
        // the stored rectangle.
        r.left = std::min(r.left, GetLineOuterLeft(dc, GetColumnHeaderLine(0)));
        r.right = std::max(r.right, GetLineOuterRight(dc, GetColumnHeaderLine(m_columns)));
        // Collapsed to zero height, since the segment carries position and length but no
        // thickness.
        r.bottom = r.top;
        *out = r;
        return;
    }
    if (line == m_rowHeaderLeft.get()) {
        RECT r;
        line->GetRect(&r);
        r.top = std::min(r.top, GetLineOuterTop(dc, GetRowHeaderLine(0)));
        r.bottom = std::max(r.bottom, GetLineOuterBottom(dc, GetRowHeaderLine(m_rows)));
        r.right = r.left;
        *out = r;
        return;
    }
    const bool outerColumn = column == 0 || column == m_columns;
    const bool outerRow = row == 0 || row == m_rows;
    // A vertical grid line has a column and no row as well, so the pointer comparison is what
    // tells a header line from it.
    if (row == kNone && column != kNone && line == GetColumnHeaderLine(column)) {
        FBDRY* top = m_columnHeaderTop.get();
        const int32_t x = GetX(column);
        int32_t from = outerColumn ? GetLineOuterTop(dc, top) : GetLineOuterBottom(dc, top);
        int32_t to = outerColumn ? GetLineOuterBottom(dc, h0) : GetLineOuterTop(dc, h0);
        // At the inner corner this line also meets the first row header line, which may reach
        // lower than the grid's top line.
        if (column == 0 && m_hasRowHeaders)
            to = std::max(to, GetLineOuterBottom(dc, GetRowHeaderLine(0)));
        *out = RECT{x, from, x, to};
        return;
    }
    if (column == kNone && row != kNone && line == GetRowHeaderLine(row)) {
        FBDRY* left = m_rowHeaderLeft.get();
        const int32_t y = GetY(row);
        int32_t from = outerRow ? GetLineOuterLeft(dc, left) : GetLineOuterRight(dc, left);
        int32_t to = outerRow ? GetLineOuterRight(dc, v0) : GetLineOuterLeft(dc, v0);
        if (row == 0 && m_hasColumnHeaders)
            to = std::max(to, GetLineOuterRight(dc, GetColumnHeaderLine(0)));
        *out = RECT{from, y, to, y};
        return;
    }
    // The header lines have returned by now, so a line without a row is a vertical line of the
    // grid.
    if (row == kNone) {
        const int32_t x = GetX(column);
        int32_t from = outerColumn ? GetLineOuterTop(dc, h0) : GetLineOuterBottom(dc, h0);
        int32_t to = outerColumn ? GetLineOuterBottom(dc, hR) : GetLineOuterTop(dc, hR);
        // The row header lines end at the grid's left line, so it must also cover their outer
        // edges at the top and bottom.
        if (column == 0 && m_hasRowHeaders) {
            from = std::min(from, GetLineOuterTop(dc, GetRowHeaderLine(0)));
            to = std::max(to, GetLineOuterBottom(dc, GetRowHeaderLine(m_rows)));
        }
        *out = RECT{x, from, x, to};
        return;
    }
    const int32_t y = GetY(row);
    int32_t from = outerRow ? GetLineOuterLeft(dc, v0) : GetLineOuterRight(dc, v0);
    int32_t to = outerRow ? GetLineOuterRight(dc, vC) : GetLineOuterLeft(dc, vC);
    // The grid's top line covers the feet of the outer column header lines in the same way.
    if (row == 0 && m_hasColumnHeaders) {
        from = std::min(from, GetLineOuterLeft(dc, GetColumnHeaderLine(0)));
        to = std::max(to, GetLineOuterRight(dc, GetColumnHeaderLine(m_columns)));
    }
    *out = RECT{from, y, to, y};
}

// ---- Cells and headers ----

void FTABLE::GetCellRect(RECT* out, uint16_t column, uint16_t row) const
{
    *out = RECT{GetX(column), GetY(row), GetX(column + 1), GetY(row + 1)};
}

// Spans from the near edge of one line to the near edge of the next on both axes, so that what is
// placed here stays off the borders.
void FTABLE::GetCellInteriorRect(RECT* out, VIEWDC* dc, const FCELL* cell)
{
    const int c = cell->GetColumn(), r = cell->GetRow();
    *out = RECT{GetLineOuterRight(dc, GetVerticalLine(c)), GetLineOuterBottom(dc, GetHorizontalLine(r)),
                GetLineOuterLeft(dc, GetVerticalLine(c + 1)), GetLineOuterTop(dc, GetHorizontalLine(r + 1))};
}

void FTABLE::GetCellContentRect(RECT* out, VIEWDC* dc, FCELL* cell)
{
    // Cells answer no border of their own, so the content is the interior.
    GetCellInteriorRect(out, dc, cell);
}

// A column of kNone asks for the header of the given row; with any other column the row is
// ignored. Where the strip's outer line does not exist, its edge counts as 0.
void FTABLE::GetHeaderRect(RECT* out, uint16_t column, uint16_t row) const
{
    RECT strip{0, 0, 0, 0};
    if (column == kNone) {
        if (m_rowHeaderLeft)
            m_rowHeaderLeft->GetRect(&strip);
        *out = RECT{strip.left, GetY(row), GetX(0), GetY(row + 1)};
    } else {
        if (m_columnHeaderTop)
            m_columnHeaderTop->GetRect(&strip);
        *out = RECT{GetX(column), strip.top, GetX(column + 1), GetY(0)};
    }
}

// Follows the same kNone convention as GetHeaderRect. The side towards the grid is bounded by the
// grid's own first line, the other sides by header lines.
void FTABLE::GetHeaderInteriorRect(RECT* out, VIEWDC* dc, uint16_t column, uint16_t row)
{
    if (column == kNone) {
        *out = RECT{GetLineOuterRight(dc, m_rowHeaderLeft.get()), GetLineOuterBottom(dc, GetRowHeaderLine(row)),
                    GetLineOuterLeft(dc, GetVerticalLine(0)), GetLineOuterTop(dc, GetRowHeaderLine(row + 1))};
    } else {
        *out = RECT{GetLineOuterRight(dc, GetColumnHeaderLine(column)), GetLineOuterBottom(dc, m_columnHeaderTop.get()),
                    GetLineOuterLeft(dc, GetColumnHeaderLine(column + 1)), GetLineOuterTop(dc, GetHorizontalLine(0))};
    }
}

void FTABLE::CellAt(POINT point, uint16_t* column, uint16_t* row) const
{
    // Finds the last start at or before the value. The closing position is not looked at, so with
    // starts 100 and 200 and an end at 300, 200 gives 1, 350 also gives 1, and 50 gives kNone.
    // Callers that must not snap to the last cell have to test the grid first.
    auto last = [](const std::vector<int16_t>& p, int count, int32_t v) {
        uint16_t found = kNone;
        for (int i = 0; i < count; ++i)
            if (p[size_t(i)] <= v)
                found = uint16_t(i);
        return found;
    };
    *column = last(m_x, m_columns, point.x);
    *row = last(m_y, m_rows, point.y);
}

// ---- The object's geometry ----

void FTABLE::GetBoundingRect(RECT* out, VIEWDC* dc)
{
    RECT r{GetLineOuterLeft(dc, GetVerticalLine(0)), GetLineOuterTop(dc, GetHorizontalLine(0)),
           GetLineOuterRight(dc, GetVerticalLine(m_columns)), GetLineOuterBottom(dc, GetHorizontalLine(m_rows))};
    // The strip's outer line replaces the grid's top, while the sides can just grow where a header
    // line is thicker than the grid line below it.
    if (m_hasColumnHeaders) {
        r.top = GetLineOuterTop(dc, m_columnHeaderTop.get());
        r.left = std::min(r.left, GetLineOuterLeft(dc, GetColumnHeaderLine(0)));
        r.right = std::max(r.right, GetLineOuterRight(dc, GetColumnHeaderLine(m_columns)));
    }
    if (m_hasRowHeaders) {
        r.left = GetLineOuterLeft(dc, m_rowHeaderLeft.get());
        // Takes the minimum because the top may already be that of the column header strip, which
        // must not be lost.
        r.top = std::min(r.top, GetLineOuterTop(dc, GetRowHeaderLine(0)));
        r.bottom = std::max(r.bottom, GetLineOuterBottom(dc, GetRowHeaderLine(m_rows)));
    }
    *out = r;
}

// Takes the point in device units and brings the grid to it, rather than the other way round. A
// table without lines yet hits nothing.
bool FTABLE::HitTestGrid(VIEWDC* dc, int32_t x, int32_t y)
{
    if (!dc || m_verticalLines.empty() || m_horizontalLines.empty())
        return false;
    const RECT grid{GetLineOuterLeft(dc, GetVerticalLine(0)), GetLineOuterTop(dc, GetHorizontalLine(0)),
                    GetLineOuterRight(dc, GetVerticalLine(m_columns)), GetLineOuterBottom(dc, GetHorizontalLine(m_rows))};
    return StrictlyInside(DeviceRect(dc, grid), x, y);
}

// Tries the grid, then each header strip. The corner between two strips belongs to neither, so a
// point there misses the table even though it lies in the bounding rectangle.
bool FTABLE::HitTest(VIEWDC* dc, int32_t x, int32_t y)
{
    if (HitTestGrid(dc, x, y))
        return true;
    if (!dc)
        return false;
    if (m_hasColumnHeaders) {
        // The strip reaches to the far edge of the grid's first line, so strip and grid overlap
        // along that border and leave no dead band between them.
        const RECT strip{GetLineOuterLeft(dc, GetColumnHeaderLine(0)), GetLineOuterTop(dc, m_columnHeaderTop.get()),
                         GetLineOuterRight(dc, GetColumnHeaderLine(m_columns)),
                         GetLineOuterBottom(dc, GetHorizontalLine(0))};
        if (StrictlyInside(DeviceRect(dc, strip), x, y))
            return true;
    }
    if (m_hasRowHeaders) {
        const RECT strip{GetLineOuterLeft(dc, m_rowHeaderLeft.get()), GetLineOuterTop(dc, GetRowHeaderLine(0)),
                         GetLineOuterRight(dc, GetVerticalLine(0)), GetLineOuterBottom(dc, GetRowHeaderLine(m_rows))};
        if (StrictlyInside(DeviceRect(dc, strip), x, y))
            return true;
    }
    return false;
}

FORMOBJ* FTABLE::FindFillTarget(VIEWDC* dc, int32_t x, int32_t y)
{
    if (!HitTestGrid(dc, x, y))
        return nullptr;  // the header strips and the corner hold no cell
    // Undoes DeviceRect: device units to logical ones first, then the origin added back, since m_x
    // and m_y are page positions.
    POINT p{x, y};
    if (dc->GetDC())
        dc->GetDC()->DPtoLP(&p, 1);
    else
        dc->DPtoLP(&p, 1);
    p.x = D::Clamp32(int64_t(p.x) + dc->GetOriginX());
    p.y = D::Clamp32(int64_t(p.y) + dc->GetOriginY());
    uint16_t column = kNone, row = kNone;
    CellAt(p, &column, &row);
    // A hit on the outer half of the left or top border lies before the first position and finds
    // no cell; one beyond the last position finds the last column or row.
    return column != kNone && row != kNone ? GetCell(column, row) : nullptr;
}

// ---- Layout ----

void FTABLE::SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // The grid is laid out before the rectangle is stored, because LayoutGrid scales from the old
    // rectangle that GetRect still returns.
    RECT laid;
    LayoutGrid(&laid, left, top, right, bottom);
    StoreRect(left, top, right, bottom);
}

// Rescales m_x and m_y from the current rectangle to the given one and passes the result on to the
// parts. It does not store the rectangle itself, so until the caller does, a second call would
// scale the new positions by the old extent.
void FTABLE::LayoutGrid(RECT* out, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    *out = RECT{left, top, right, bottom};
    if (m_x.empty() || m_y.empty())
        return;
    RECT o;
    GetRect(&o);
    // The header strips move with the object and are not scaled: with the left going from 1000 to
    // 1500, a strip edge at 400 goes to 900.
    int64_t stripLeft = 0, stripTop = 0;
    if (m_hasRowHeaders) {
        RECT r;
        m_rowHeaderLeft->GetRect(&r);
        stripLeft = int64_t(r.left) + left - o.left;
    }
    if (m_hasColumnHeaders) {
        RECT r;
        m_columnHeaderTop->GetRect(&r);
        stripTop = int64_t(r.top) + top - o.top;
    }
    // The work is done on 64-bit copies, so pushes and shifts cannot overflow before the final
    // clamp.
    std::vector<int64_t> x(m_x.begin(), m_x.end()), y(m_y.begin(), m_y.end());
    Fit(x, o.left, o.right, left, right, m_hasRowHeaders, stripLeft);
    Fit(y, o.top, o.bottom, top, bottom, m_hasColumnHeaders, stripTop);
    // Positions are 16-bit: a table lies within reach of the page origin.
    for (size_t i = 0; i < x.size(); ++i)
        m_x[i] = ToI16(x[i]);
    for (size_t j = 0; j < y.size(); ++j)
        m_y[j] = ToI16(y[j]);
    ApplyLayout(ToI16(stripLeft), ToI16(stripTop));
}

// Copies the positions into the rectangles of lines, headers and cells. m_x and m_y must be final
// by then. The strip edges live on in the rectangles of the two outer header lines alone, where
// the next layout and the edge methods read them back.
void FTABLE::ApplyLayout(int32_t stripLeft, int32_t stripTop)
{
    const int32_t x0 = GetX(0), xC = GetX(m_columns), y0 = GetY(0), yR = GetY(m_rows);
    if (m_hasRowHeaders) {
        m_rowHeaderLeft->SetRect(stripLeft, y0, stripLeft, yR);
        for (int r = 0; r < m_rows; ++r)
            m_rowHeaders[size_t(r)]->SetRect(stripLeft, GetY(r), x0, GetY(r + 1));
        for (int r = 0; r <= m_rows; ++r)
            m_rowHeaderLines[size_t(r)]->SetRect(stripLeft, GetY(r), x0, GetY(r));
    }
    if (m_hasColumnHeaders) {
        m_columnHeaderTop->SetRect(x0, stripTop, xC, stripTop);
        for (int c = 0; c < m_columns; ++c)
            m_columnHeaders[size_t(c)]->SetRect(GetX(c), stripTop, GetX(c + 1), y0);
        for (int c = 0; c <= m_columns; ++c)
            m_columnHeaderLines[size_t(c)]->SetRect(GetX(c), stripTop, GetX(c), y0);
    }
    for (int c = 0; c <= m_columns; ++c)
        m_verticalLines[size_t(c)]->SetRect(GetX(c), y0, GetX(c), yR);
    for (int r = 0; r <= m_rows; ++r)
        m_horizontalLines[size_t(r)]->SetRect(x0, GetY(r), xC, GetY(r));
    for (int c = 0; c < m_columns; ++c)
        for (int r = 0; r < m_rows; ++r)
            GetCell(c, r)->SetRect(GetX(c), GetY(r), GetX(c + 1), GetY(r + 1));
}

// ---- Drawing ----

void FTABLE::Draw(VIEWDC* dc)
{
    if (!dc || !dc->GetDC() || m_verticalLines.empty() || m_horizontalLines.empty())
        return;
    // In this mode the shadow, the lines and the headers are left out, and just the cells are
    // drawn.
    const bool fieldsOnly = dc->GetFieldsOnly() != 0;
    if (!fieldsOnly) {
        SHADOW shadow;
        GetShadow(shadow);
        RECT bounds;
        GetBoundingRect(&bounds, dc);
        // With both kinds of header the outline lacks its top left corner, and the notch is the
        // inner point of that cut. Without headers it coincides with the bounds' corner and cuts
        // nothing.
        POINT notch{bounds.left, bounds.top};
        if (m_hasRowHeaders)
            notch.y = GetLineOuterTop(dc, GetRowHeaderLine(0));
        if (m_hasColumnHeaders)
            notch.x = GetLineOuterLeft(dc, GetColumnHeaderLine(0));
        shadow.DrawNotchedRect(dc, bounds.left, bounds.top, bounds.right, bounds.bottom, notch.x, notch.y);

        // The order decides what shows where lines cross: later ones paint over earlier ones, so
        // the grid's vertical lines end up on top.
        for (const auto& line : m_rowHeaderLines)
            line->Draw(dc);
        if (m_columnHeaderTop)
            m_columnHeaderTop->Draw(dc);
        for (const auto& line : m_horizontalLines)
            line->Draw(dc);
        for (const auto& line : m_columnHeaderLines)
            line->Draw(dc);
        if (m_rowHeaderLeft)
            m_rowHeaderLeft->Draw(dc);
        for (const auto& line : m_verticalLines)
            line->Draw(dc);
        for (const auto& header : m_columnHeaders)
            header->Draw(dc);
        for (const auto& header : m_rowHeaders)
            header->Draw(dc);
    }
    DrawCells(dc);
}

void FTABLE::DrawCells(VIEWDC* dc)
{
    // Each row edge once per drawing, not once per cell.
    std::vector<int32_t> tops, bottoms;
    // If the edge lists cannot be allocated, the cells are still drawn, just without a rectangle
    // worked out for them.
    try {
        tops.resize(m_horizontalLines.size());
        bottoms.resize(m_horizontalLines.size());
    } catch (const std::bad_alloc&) {
        for (const auto& cell : m_cells)
            cell->DrawInRect(dc, nullptr);
        return;
    }
    for (size_t r = 0; r < m_horizontalLines.size(); ++r) {
        tops[r] = GetLineOuterTop(dc, m_horizontalLines[r].get());
        bottoms[r] = GetLineOuterBottom(dc, m_horizontalLines[r].get());
    }
    // Row r lies between the bottom of line r and the top of line r + 1, which gives the same
    // rectangle as GetCellInteriorRect. The side edges are worked out once per column.
    for (int c = 0; c < m_columns; ++c) {
        const int32_t left = GetLineOuterRight(dc, GetVerticalLine(c));
        const int32_t right = GetLineOuterLeft(dc, GetVerticalLine(c + 1));
        for (int r = 0; r < m_rows; ++r) {
            const RECT inside{left, bottoms[size_t(r)], right, tops[size_t(r) + 1]};
            GetCell(c, r)->DrawInRect(dc, &inside);
        }
    }
}
