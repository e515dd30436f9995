// The device context's lines, figures, fills and images. Everything is turned into device units
// first, as GDI does; on raster devices the pixels of rectangles, one-pixel lines, ellipses,
// rounded rectangles, polygons and regions are computed here (ShapeSpans, LineRasterizer) so
// that they follow GDI's rules exactly, and only wide pens, arcs and images go through QPainter's
// own rasteriser. Vector devices get the same geometry as paths.
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/drawing/cdc.h"
#include "platform/drawing/linerasterizer.h"
#include "platform/drawing/polygonclip.h"
#include "platform/drawing/shapespans.h"

namespace {

// Geometry handed to QPainter stays within this box, far outside any device.
constexpr double kGuard = double(1 << 24);
// A QRectF takes a position and a size, so the width and height are twice kGuard: the box runs
// from -16777216 to 16777216 on both axes. Fills, strokes and image targets are all cut to it.
const QRectF kGuardBox(-kGuard, -kGuard, 2 * kGuard, 2 * kGuard);

// A COLORREF keeps red in its lowest byte and QColor takes the channels one by one, so the value
// has to be unpacked. The colour comes out opaque.
QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// A plain cast would swap red and blue, because a QRgb holds red in the higher byte: 0x000000FF,
// pure red, becomes 0xFFFF0000 here. qRgb also sets the alpha to 255, which the premultiplied
// cells built in MakeBrush need for opaque pixels.
QRgb ToRgb(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The pen or brush is Qt's source and the pixel below its destination. The default serves
// R2_COPYPEN, and also R2_BLACK and R2_WHITE, which are plain copies of the fixed colour RopColor
// supplies. R2_NOP must not get this far, as it would draw like a copy; BeginRop stops it first.
QPainter::CompositionMode Rop2Mode(int rop2)
{
    switch (rop2) {
    case R2_NOTMERGEPEN: return QPainter::RasterOp_NotSourceAndNotDestination;
    case R2_MASKNOTPEN: return QPainter::RasterOp_NotSourceAndDestination;
    case R2_NOTCOPYPEN: return QPainter::RasterOp_NotSource;
    case R2_MASKPENNOT: return QPainter::RasterOp_SourceAndNotDestination;
    case R2_NOT: return QPainter::RasterOp_NotDestination;
    case R2_XORPEN: return QPainter::RasterOp_SourceXorDestination;
    case R2_NOTMASKPEN: return QPainter::RasterOp_NotSourceOrNotDestination;
    case R2_MASKPEN: return QPainter::RasterOp_SourceAndDestination;
    case R2_NOTXORPEN: return QPainter::RasterOp_NotSourceXorDestination;
    case R2_MERGENOTPEN: return QPainter::RasterOp_NotSourceOrDestination;
    case R2_MERGEPENNOT: return QPainter::RasterOp_SourceOrNotDestination;
    case R2_MERGEPEN: return QPainter::RasterOp_SourceOrDestination;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

// The colour drawn for c under the operation (R2_BLACK and R2_WHITE ignore the pen).
COLORREF RopColor(int rop2, COLORREF c)
{
    if (rop2 == R2_BLACK)
        return 0;
    if (rop2 == R2_WHITE)
        return 0x00FFFFFF;
    return c;
}

// The ternary operations that read the source, and what they do with it on raster devices.
bool SourceMode(uint8_t op, QPainter::CompositionMode& mode)
{
    // The byte is the truth table of the operation, found by computing it on S = 0xCC and D =
    // 0xAA: S | D gives 0xEE, and S & ~D gives 0xCC & 0x55 = 0x44. For a code outside this list
    // mode stays unset, so it may be read only after a true answer.
    switch (op) {
    case 0xCC: mode = QPainter::CompositionMode_Source; return true;                  // S
    case 0xEE: mode = QPainter::RasterOp_SourceOrDestination; return true;            // S | D
    case 0x88: mode = QPainter::RasterOp_SourceAndDestination; return true;           // S & D
    case 0x66: mode = QPainter::RasterOp_SourceXorDestination; return true;           // S ^ D
    case 0x44: mode = QPainter::RasterOp_SourceAndNotDestination; return true;        // S & ~D
    case 0x33: mode = QPainter::RasterOp_NotSource; return true;                      // ~S
    case 0x11: mode = QPainter::RasterOp_NotSourceAndNotDestination; return true;     // ~(S | D)
    case 0xBB: mode = QPainter::RasterOp_NotSourceOrDestination; return true;         // ~S | D
    default: return false;
    }
}

// With P = 0xF0 for the brush and D = 0xAA these are P, P ^ D, ~D, all zeros, all ones and D. None
// depends on the source, so the blits hand them to PatBlt before they look at a source image.
bool DestinationOnly(uint8_t op)
{
    return op == 0xF0 || op == 0x5A || op == 0x55 || op == 0x00 || op == 0xFF || op == 0xAA;
}

// Joins equal spans of consecutive rows. Rows 0 and 1 with columns [2, 5) and row 2 with [1, 6)
// give two rectangles: columns 2 to 4 over rows 0 to 1, and columns 1 to 5 on row 2. The spans
// must come sorted by row and then by column; if they are disjoint so are the rectangles, and a
// raster operation touches each pixel once.
std::vector<QRect> RowsToRects(const std::vector<ShapeSpans::Span>& rows)
{
    std::vector<QRect> rects;
    rects.reserve(rows.size());
    // A span continues the rectangle above it that has its very columns, so that the straight
    // sides of an outline are one rectangle each. Spans of a row come left to right: the
    // rectangles reaching the row above are walked alongside them, each taken at most once.
    std::vector<size_t> above;  // rectangles ending on row y - 1, left to right
    std::vector<size_t> reaching;  // those ending on row y
    above.reserve(8);
    reaching.reserve(8);
    int32_t y = 0;
    size_t next = 0;  // the first of above not yet passed
    for (const ShapeSpans::Span& s : rows) {
        if (s.left >= s.right)
            continue;
        // On a new row the rectangles that reached the last one become the candidates, but only
        // when the row follows directly; after a gap there are none, or a rectangle would be
        // stretched over the missing rows. Swapping keeps both buffers' storage, and the 64-bit
        // sum cannot overflow at the largest row number.
        if (rects.empty() || s.y != y) {
            if (!rects.empty() && int64_t(s.y) == int64_t(y) + 1)
                above.swap(reaching);
            else
                above.clear();
            reaching.clear();
            next = 0;
            y = s.y;
        }
        // Both lists run left to right, so a rectangle that starts left of this span cannot match
        // a later span of the row either, and next never has to step back.
        while (next < above.size() && rects[above[next]].left() < s.left)
            ++next;
        // QRect's right() is the last column inside, while a span's right is the first one
        // outside, hence the -1.
        if (next < above.size() && rects[above[next]].left() == s.left && rects[above[next]].right() == s.right - 1) {
            rects[above[next]].setBottom(s.y);
            reaching.push_back(above[next]);
            ++next;
            continue;
        }
        // The index is noted before the rectangle is added, when the size is still the position it
        // will take.
        reaching.push_back(rects.size());
        rects.emplace_back(QPoint(s.left, s.y), QPoint(s.right - 1, s.y));
    }
    return rects;
}

// Both limits are inclusive. The order of the rows that stay is kept, which RowsToRects depends
// on.
std::vector<ShapeSpans::Span> RowsWithin(std::vector<ShapeSpans::Span> rows, int32_t top, int32_t bottom)
{
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const ShapeSpans::Span& s) { return s.y < top || s.y > bottom; }),
               rows.end());
    return rows;
}

// Pixel (3, 4) becomes (3.5, 4.5). A line through pixel centres covers whole pixels with an odd
// width, where one through the corners would straddle two.
QPointF Centre(POINT p)
{
    return QPointF(p.x + 0.5, p.y + 0.5);
}

// A path cut to the guard box when it reaches beyond it.
QPainterPath GuardedFill(const QPainterPath& path)
{
    // The control points enclose the curves, so this quick test is enough to pass ordinary paths
    // on with their curves intact. Beyond the box the path is flattened into polygons and each is
    // cut; the fill rule has to be copied by hand, since a new path starts with odd-even.
    if (kGuardBox.contains(path.controlPointRect()))
        return path;
    QPainterPath out;
    out.setFillRule(path.fillRule());
    for (const QPolygonF& polygon : path.toFillPolygons()) {
        const QPolygonF cut = PolygonClip::Polygon(polygon, kGuardBox);
        if (cut.size() >= 3)
            out.addPolygon(cut);
    }
    return out;
}

QPainterPath GuardedStroke(const QPainterPath& path)
{
    // Strokes are cut as open lines, not as areas: cutting a polygon would add edges along the
    // guard box, and these would be stroked too.
    if (kGuardBox.contains(path.controlPointRect()))
        return path;
    QPainterPath out;
    for (const QPolygonF& line : path.toSubpathPolygons())
        for (const QPolygonF& piece : PolygonClip::Polyline(line, kGuardBox)) {
            // One line can leave the box and come back as several pieces. Each begins with its own
            // moveTo, so that nothing is drawn between them, and each must hold at least one point
            // for front().
            out.moveTo(piece.front());
            for (qsizetype i = 1; i < piece.size(); ++i)
                out.lineTo(piece[i]);
        }
    return out;
}

// Qt measures dashes in pen widths, so device pixels are divided by the width: {9, 3, 3, 3} at
// width 3 becomes 3, 1, 1, 1.
QVector<qreal> DashPattern(const std::vector<uint32_t>& dashes, double unit)
{
    QVector<qreal> pattern;
    for (uint32_t d : dashes)
        pattern.push_back(std::max(d / unit, 0.0));
    // Qt wants pairs of dash and gap. An odd pattern is written twice, so that dashes and gaps
    // trade places in the second round: {4, 2, 1} becomes 4, 2, 1, 4, 2, 1. The count is taken
    // before the loop because the vector grows inside it.
    if (pattern.size() % 2 == 1) {
        const qsizetype n = pattern.size();
        for (qsizetype i = 0; i < n; ++i)
            pattern.push_back(pattern[i]);
    }
    return pattern;
}

}  // namespace

// ---- Pens, brushes and raster operations

CDC::DevicePen CDC::ResolvePen() const
{
    // Worked out again for each figure, because the width and some dash lengths depend on the
    // mapping in force. A null pen returns the defaults, so callers look at null before they use
    // any other field.
    DevicePen p;
    const CPen& pen = m_state.pen;
    const int style = pen.Style();
    const int dash = style & PS_STYLE_MASK;
    if (pen.IsNull() || dash == PS_NULL)
        return p;
    p.null = false;
    p.color = pen.Color();
    const bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
    const bool extended = pen.IsExtended();
    // Width 0 is one pixel under any mapping. Other widths scale horizontally and stop at one
    // pixel, so that a pen does not vanish when the mapping shrinks it.
    const int64_t width = pen.Width() == 0 ? 1 : std::max<int64_t>(1, m_state.mapping.LengthToDeviceX(pen.Width()));
    // The cap at 65536 makes the value fit 32 bits and leaves room for the 3 * w of the dash
    // tables.
    p.width = int32_t(std::min<int64_t>(width, 1 << 16));
    // Whether a pen counts as cosmetic is decided by its width on the device, not by its type: a
    // geometric pen that scales down to one pixel is drawn, and dashed, like a thin one.
    p.cosmetic = p.width <= 1;
    p.insideFrame = dash == PS_INSIDEFRAME;

    const uint32_t w = uint32_t(p.width);
    // Lengths alternate between mark and gap. Thin pens have fixed patterns in pixels, wide ones
    // use multiples of their width: PS_DASHDOT at width 4 is 12, 4, 4, 4.
    switch (dash) {
    case PS_DASH:
        p.dashes = p.cosmetic ? std::vector<uint32_t>{18, 6} : std::vector<uint32_t>{3 * w, w};
        break;
    case PS_DOT:
        p.dashes = p.cosmetic ? std::vector<uint32_t>{3, 3} : std::vector<uint32_t>{w, w};
        break;
    case PS_DASHDOT:
        p.dashes = p.cosmetic ? std::vector<uint32_t>{9, 6, 3, 6} : std::vector<uint32_t>{3 * w, w, w, w};
        break;
    case PS_DASHDOTDOT:
        p.dashes = p.cosmetic ? std::vector<uint32_t>{9, 3, 3, 3, 3, 3}
                              : std::vector<uint32_t>{3 * w, w, w, w, w, w};
        break;
    case PS_ALTERNATE:
        p.dashes = {1, 1};
        break;
    // A geometric pen gives its lengths in logical units, so they go through the mapping;
    // otherwise they are device pixels already.
    case PS_USERSTYLE:
        for (uint32_t v : pen.UserStyle())
            p.dashes.push_back(geometric ? uint32_t(std::min<int64_t>(m_state.mapping.LengthToDeviceX(v), 1 << 20)) : v);
        break;
    default:
        break;
    }
    // A pattern of nothing but zeros never advances, and StrokePath would take a remainder by a
    // period of 0. Such a pen draws solid.
    if (!p.dashes.empty() && std::all_of(p.dashes.begin(), p.dashes.end(), [](uint32_t v) { return v == 0; }))
        p.dashes.clear();

    if (extended && geometric) {
        const int cap = style & PS_ENDCAP_MASK;
        const int join = style & PS_JOIN_MASK;
        p.cap = cap == PS_ENDCAP_FLAT ? Qt::FlatCap : cap == PS_ENDCAP_SQUARE ? Qt::SquareCap : Qt::RoundCap;
        p.join = join == PS_JOIN_MITER ? Qt::MiterJoin : join == PS_JOIN_BEVEL ? Qt::BevelJoin : Qt::RoundJoin;
    } else {
        // CreatePen's wide pens are round; their dashes end flat so that gaps stay open.
        p.cap = p.dashes.empty() ? Qt::RoundCap : Qt::FlatCap;
        p.join = Qt::RoundJoin;
    }
    return p;
}

bool CDC::BeginRop(int rop2)
{
    // False means that the painter was left alone and the caller must draw nothing. After true the
    // caller owes an EndRop.
    if (rop2 == R2_NOP)
        return false;
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    // Devices that keep no pixels (PDF, pictures) copy instead.
    if (m_pixelExact)
        mode = Rop2Mode(rop2);
    m_painter->setCompositionMode(mode);
    return true;
}

void CDC::EndRop()
{
    // SourceOver is the state between drawing calls; a raster operation left on would change
    // whatever is painted next, including by users of Painter().
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

bool CDC::MakeBrush(const CBrush& brush, int rop2, QBrush& out) const
{
    // False stands for "nothing to fill" and is not an error: callers skip the fill and go on to
    // the outline.
    if (brush.IsNull() || brush.Style() == BS_NULL)
        return false;
    // These operations ignore the brush's colour and pattern alike, so even a hatched brush fills
    // its whole area solidly.
    if (rop2 == R2_BLACK || rop2 == R2_WHITE) {
        out = QBrush(ToQColor(RopColor(rop2, 0)));
        return true;
    }
    switch (brush.Style()) {
    case BS_SOLID:
        out = QBrush(ToQColor(brush.Color()));
        return true;
    case BS_HATCHED: {
        const uint8_t* bits = CBrush::HatchBits(brush.Hatch());
        if (!bits)
            return false;
        QImage cell(8, 8, QImage::Format_ARGB32_Premultiplied);
        const QRgb ink = ToRgb(brush.Color());
        // In TRANSPARENT mode the gaps get alpha 0, and a copying fill leaves what is below them
        // visible. In a premultiplied image a fully transparent pixel must be all zeros.
        const QRgb back = m_state.bkMode == OPAQUE ? ToRgb(m_state.bkColor) : 0;
        // The highest bit of a row is its leftmost pixel: a row of 0x80 inks only x = 0.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                cell.setPixel(x, y, (bits[y] >> (7 - x)) & 1 ? ink : back);
        out = QBrush(cell);
        return true;
    }
    case BS_PATTERN: {
        const QImage& pattern = brush.Pattern();
        if (pattern.isNull())
            return false;
        // The colours are read when the brush is used, not when it was made, so the same brush
        // changes with SetTextColor and SetBkColor. The index goes through the pattern's pixels,
        // and its own colour table is not consulted.
        if (brush.IsMonoPattern()) {
            QImage cell(pattern.size(), QImage::Format_ARGB32_Premultiplied);
            const QRgb zero = ToRgb(m_state.textColor);
            const QRgb one = ToRgb(m_state.bkColor);
            for (int y = 0; y < pattern.height(); ++y)
                for (int x = 0; x < pattern.width(); ++x)
                    cell.setPixel(x, y, pattern.pixelIndex(x, y) ? one : zero);
            out = QBrush(cell);
        } else {
            out = QBrush(pattern.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        }
        return true;
    }
    default:
        return false;
    }
}

void CDC::FillRects(const std::vector<QRect>& rects, const QBrush& brush)
{
    // Pattern cells are laid out from this device point and not from the rectangle, so that
    // neighbouring fills line up: with an origin of x = 3, hatch cells begin at 3, 11, 19 and so
    // on. It is set before each fill, because the state may have changed since the last.
    m_painter->setBrushOrigin(QPointF(m_state.brushOrg.x, m_state.brushOrg.y));
    if (rects.size() == 1) {
        m_painter->fillRect(rects.front(), brush);
        return;
    }
    // Many rectangles (the cells of a dashed line) in one call: without a pen an aliased
    // rectangle covers the pixels fillRect does. Nothing here reads the painter's pen or brush
    // before setting them itself, so they are not put back.
    m_painter->setPen(Qt::NoPen);
    m_painter->setBrush(brush);
    m_painter->drawRects(rects.data(), int(rects.size()));
}

void CDC::FillBrushRects(const std::vector<QRect>& rects, const CBrush& brush, int rop2)
{
    QBrush qb;
    // The order counts: BeginRop comes last, so that the composition mode is changed only when a
    // fill, and the EndRop after it, are sure to follow.
    if (rects.empty() || !MakeBrush(brush, rop2, qb) || !BeginRop(rop2))
        return;
    FillRects(rects, qb);
    EndRop();
}

void CDC::FillColorRects(const std::vector<QRect>& rects, COLORREF color, int rop2)
{
    if (rects.empty() || !BeginRop(rop2))
        return;
    FillRects(rects, QBrush(ToQColor(RopColor(rop2, color))));
    EndRop();
}

void CDC::FillBrushPath(const QPainterPath& path, const CBrush& brush, int rop2)
{
    QBrush qb;
    if (!MakeBrush(brush, rop2, qb) || !BeginRop(rop2))
        return;
    m_painter->setBrushOrigin(QPointF(m_state.brushOrg.x, m_state.brushOrg.y));
    m_painter->fillPath(GuardedFill(path), qb);
    EndRop();
}

void CDC::StrokePath(const QPainterPath& path, const DevicePen& pen, uint64_t* phase)
{
    const int rop2 = m_state.rop2;
    if (pen.null || !BeginRop(rop2))
        return;
    // A cosmetic pen is one device pixel: Qt's cosmetic stroker on raster devices, a line one
    // unit wide on vector ones so that it scales with the picture.
    const double width = pen.cosmetic ? (m_pixelExact ? 0.0 : 1.0) : double(pen.width);
    QPen qpen(ToQColor(RopColor(rop2, pen.color)), width);
    qpen.setCapStyle(Qt::PenCapStyle(pen.cap));
    qpen.setJoinStyle(Qt::PenJoinStyle(pen.join));
    qpen.setMiterLimit(10);
    // Only the drawn path is cut. The dash phase further down is moved on by the length of the
    // whole path, so that the next line's pattern starts where this one really ended.
    const QPainterPath guarded = GuardedStroke(path);
    m_painter->setBrush(Qt::NoBrush);
    if (!pen.dashes.empty()) {
        // The line is first stroked solid in the background colour and the dashes are drawn over
        // it, which leaves that colour in the gaps.
        if (m_state.bkMode == OPAQUE) {
            QPen gaps = qpen;
            gaps.setColor(ToQColor(RopColor(rop2, m_state.bkColor)));
            m_painter->setPen(gaps);
            m_painter->drawPath(guarded);
        }
        // A cosmetic pen on raster devices has width 0 here, and its dashes count in pixels; the
        // lower bound also keeps DashPattern from dividing by zero.
        const double unit = std::max(width, 1.0);
        qpen.setDashPattern(DashPattern(pen.dashes, unit));
        if (phase) {
            uint64_t period = 0;
            for (uint32_t d : pen.dashes)
                period += d;
            // With an odd number of lengths marks and gaps trade places after one round, so the
            // pattern repeats only after two.
            period *= pen.dashes.size() % 2 ? 2 : 1;
            // The phase is kept in device pixels and the offset is in pen widths. For dashes {12,
            // 4} at width 4 the period is 16: a phase of 20 is 4 into the pattern, offset 1, and
            // after a path of length 30 the phase is 50 % 16 = 2. The length is capped so that
            // llround stays in range.
            qpen.setDashOffset(double(*phase % period) / unit);
            *phase = (*phase + uint64_t(std::llround(std::min(path.length(), 1e15)))) % period;
        }
    }
    m_painter->setPen(qpen);
    m_painter->drawPath(guarded);
    m_painter->setPen(Qt::NoPen);
    EndRop();
}

void CDC::StrokeCosmetic(const std::vector<POINT>& points, bool closed, const DevicePen& pen, uint64_t* phase)
{
    // The callers have already turned away null pens; this method does not look at that flag.
    if (points.size() < 2)
        return;
    if (!m_pixelExact) {
        QPainterPath path;
        path.moveTo(Centre(points[0]));
        for (size_t i = 1; i < points.size(); ++i)
            path.lineTo(Centre(points[i]));
        if (closed)
            path.closeSubpath();
        // Flat ends and mitred corners keep the vector line to the length and the square corners
        // of the pixel version.
        DevicePen flat = pen;
        flat.cap = Qt::FlatCap;
        flat.join = Qt::MiterJoin;
        StrokePath(path, flat, phase);
        return;
    }
    const int rop2 = m_state.rop2;
    if (!BeginRop(rop2))
        return;
    const QColor ink = ToQColor(RopColor(rop2, pen.color));
    const QColor back = ToQColor(RopColor(rop2, m_state.bkColor));
    const bool opaqueGaps = !pen.dashes.empty() && m_state.bkMode == OPAQUE;
    const QRect box = VisibleRect();
    LineRasterizer line(pen.dashes);
    if (phase)
        line.SetPhase(*phase);
    const LineRasterizer::Sink sink = [&](const QRect& run, bool on) {
        if (on)
            m_painter->fillRect(run, ink);
        else if (opaqueGaps)
            m_painter->fillRect(run, back);
    };
    // One rasteriser traces all the segments, so the dash pattern runs on round the corners. As a
    // segment leaves out its last pixel, a shared corner is drawn once, by the segment that starts
    // there; drawn twice it would cancel out under R2_XORPEN.
    for (size_t i = 0; i + 1 < points.size(); ++i)
        line.Trace(points[i], points[i + 1], box, sink);
    // The closing edge is one more segment. A closed figure of two points is therefore traced
    // there and back.
    if (closed)
        line.Trace(points.back(), points.front(), box, sink);
    if (phase)
        *phase = line.Phase();
    EndRop();
}

void CDC::StrokeLines(const std::vector<POINT>& points, bool closed, uint64_t* phase)
{
    // The points are in device units already, so callers convert them first. Thin pens go to the
    // pixel rasteriser, wide ones to a path through the pixel centres.
    const DevicePen pen = ResolvePen();
    if (pen.null || points.size() < 2 || !m_painter)
        return;
    if (pen.cosmetic) {
        StrokeCosmetic(points, closed, pen, phase);
        return;
    }
    QPainterPath path;
    path.moveTo(Centre(points[0]));
    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo(Centre(points[i]));
    if (closed)
        path.closeSubpath();
    StrokePath(path, pen, phase);
}

// ---- Lines

bool CDC::LineTo(int32_t x, int32_t y)
{
    // The position moves even when there is no painter, so a measuring context keeps track of it
    // although the call answers false.
    const POINT from = std::exchange(m_state.current, POINT{x, y});
    if (!m_painter)
        return false;
    // The dash pattern carries on from the last LineTo until the next MoveTo.
    StrokeLines({ToDevice(from), ToDevice(POINT{x, y})}, false, &m_linePhase);
    return true;
}

bool CDC::Polyline(const POINT* points, int count)
{
    if (!points || count < 2 || !m_painter)
        return false;
    std::vector<POINT> device;
    device.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        device.push_back(ToDevice(points[i]));
    // Without a phase the dashes begin afresh at the first point, and m_linePhase stays as LineTo
    // left it. The current position is neither used nor moved.
    StrokeLines(device, false);
    return true;
}

bool CDC::Polygon(const POINT* points, int count)
{
    return PolyPolygon(points, &count, 1);
}

bool CDC::PolyPolygon(const POINT* points, const int* counts, int polygonCount)
{
    if (!points || !counts || polygonCount <= 0 || !m_painter)
        return false;
    // All counts are checked before any point is read. Testing the running total in each round
    // limits it to 16777216 points, so the int offsets used below cannot overflow.
    int64_t total = 0;
    for (int k = 0; k < polygonCount; ++k) {
        if (counts[k] < 2)
            return false;
        total += counts[k];
        if (total > (1 << 24))
            return false;
    }
    std::vector<POINT> device;
    device.reserve(size_t(total));
    for (int64_t i = 0; i < total; ++i)
        device.push_back(ToDevice(points[i]));

    // All the polygons are filled together in one operation, so the mode also decides where they
    // overlap: under ALTERNATE a square inside another leaves a hole.
    const bool winding = m_state.polyFillMode == WINDING;
    if (m_pixelExact) {
        const QRect box = VisibleRect();
        if (!box.isEmpty()) {
            // A QRect's bottom and right lie inside it, while the limits passed here are
            // exclusive, hence the + 1.
            const auto rows = ShapeSpans::Polygon(device.data(), counts, polygonCount, winding, box.top(),
                                                  box.bottom() + 1, box.left(), box.right() + 1);
            FillBrushRects(RowsToRects(rows), m_state.brush, m_state.rop2);
        }
    } else {
        QPainterPath path;
        path.setFillRule(winding ? Qt::WindingFill : Qt::OddEvenFill);
        // The step adds counts[k] before k moves on, so at is the first point of polygon k: counts
        // of 3 and 4 give 0 and then 3.
        for (int k = 0, at = 0; k < polygonCount; at += counts[k], ++k) {
            QPolygonF polygon;
            for (int i = 0; i < counts[k]; ++i)
                polygon << QPointF(device[size_t(at + i)].x, device[size_t(at + i)].y);
            path.addPolygon(polygon);
            path.closeSubpath();
        }
        FillBrushPath(path, m_state.brush, m_state.rop2);
    }
    // The outlines follow the fill so that they lie on top, and each polygon is closed on its own,
    // with no line from one to the next.
    for (int k = 0, at = 0; k < polygonCount; at += counts[k], ++k)
        StrokeLines(std::vector<POINT>(device.begin() + at, device.begin() + at + counts[k]), true);
    return true;
}

// ---- Figures

bool CDC::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (!m_painter)
        return false;
    const QRect box = DeviceRect(left, top, right, bottom);
    // An empty rectangle is not a failure: there is simply nothing to draw.
    if (box.isEmpty())
        return true;
    const DevicePen pen = ResolvePen();
    const int rop2 = m_state.rop2;
    if (pen.null) {
        // GDI's rule: without a pen the brush covers one pixel less on the right and bottom.
        FillBrushRects({box.adjusted(0, 0, -1, -1)}, m_state.brush, rop2);
        return true;
    }
    const int w = pen.width;
    QRect outer = box;
    // For a thin pen the border is the outermost ring of pixels: a box of columns 0 to 9 leaves
    // the brush 1 to 8.
    QRect inner = box.adjusted(1, 1, -1, -1);
    if (!pen.cosmetic) {
        if (pen.insideFrame) {
            inner = box.adjusted(w, w, -w, -w);
        } else {
            // The pen is centred on the outermost pixels, the odd pixel of an even width
            // outwards on the left and top.
            outer = box.adjusted(-(w / 2), -(w / 2), (w - 1) / 2, (w - 1) / 2);
            // The outline band comes out exactly w pixels wide on each side. With w = 4 and a box
            // of columns 0 to 19, outer is -2 to 20 and inner 2 to 16, so the bands are -2 to 1
            // and 17 to 20.
            inner = box.adjusted((w - 1) / 2 + 1, (w - 1) / 2 + 1, -(w / 2 + 1), -(w / 2 + 1));
        }
    }
    if (inner.isValid())
        FillBrushRects({inner}, m_state.brush, rop2);
    if (pen.dashes.empty()) {
        // The top and bottom strips take the full width and the side strips only the rows between
        // them, so the corners are not painted twice; under R2_XORPEN a second coat would undo the
        // first. When the pen leaves no room inside, the frame is the whole outer rectangle.
        std::vector<QRect> frame;
        if (!inner.isValid()) {
            frame.push_back(outer);
        } else {
            frame.emplace_back(QPoint(outer.left(), outer.top()), QPoint(outer.right(), inner.top() - 1));
            frame.emplace_back(QPoint(outer.left(), inner.bottom() + 1), QPoint(outer.right(), outer.bottom()));
            frame.emplace_back(QPoint(outer.left(), inner.top()), QPoint(inner.left() - 1, inner.bottom()));
            frame.emplace_back(QPoint(inner.right() + 1, inner.top()), QPoint(outer.right(), inner.bottom()));
        }
        FillColorRects(frame, pen.color, rop2);
        return true;
    }
    if (pen.cosmetic) {
        // QRect's inclusive edges are just the border pixels the line has to run along. The dashes
        // start at the top left corner and go clockwise.
        const int32_t l = box.left(), t = box.top(), r = box.right(), b = box.bottom();
        StrokeCosmetic({POINT{l, t}, POINT{r, t}, POINT{r, b}, POINT{l, b}}, true, pen, nullptr);
        return true;
    }
    // QRectF(box) ends at the outer edge of the last pixel: columns 0 to 9 become 0 to 10. An
    // inside-frame pen of width 4 then runs along 2 and 8, touching the edge, while other pens run
    // along 0.5 and 9.5, the middle of the border pixels.
    QRectF centre = pen.insideFrame ? QRectF(box).adjusted(w / 2.0, w / 2.0, -w / 2.0, -w / 2.0)
                                    : QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRect(centre);
    DevicePen square = pen;
    // CreatePen's wide pens join round, but the corners of a rectangle are to stay square.
    square.join = Qt::MiterJoin;
    StrokePath(path, square);
    return true;
}

bool CDC::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (!m_painter)
        return false;
    PaintConic(DeviceRect(left, top, right, bottom), 0, 0, true);
    return true;
}

bool CDC::RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerWidth,
                    int32_t cornerHeight)
{
    if (!m_painter)
        return false;
    // The corner is a size and not a place, so it is scaled as a length, without the origins of
    // the mapping.
    const int32_t ew = DcMapping::Clamp32(m_state.mapping.LengthToDeviceX(cornerWidth));
    const int32_t eh = DcMapping::Clamp32(m_state.mapping.LengthToDeviceY(cornerHeight));
    PaintConic(DeviceRect(left, top, right, bottom), ew, eh, false);
    return true;
}

void CDC::PaintConic(const QRect& box, int32_t cornerWidth, int32_t cornerHeight, bool ellipse)
{
    if (box.isEmpty())
        return;
    const DevicePen pen = ResolvePen();
    const int rop2 = m_state.rop2;
    const int32_t l = box.left(), t = box.top(), r = box.right() + 1, b = box.bottom() + 1;
    // A corner cannot be larger than the box: 30 on a box 20 wide becomes 20, and the two corners
    // then meet in the middle.
    const int32_t ew = std::min(cornerWidth, r - l);
    const int32_t eh = std::min(cornerHeight, b - t);
    auto rows = [&](int32_t from, int32_t to) {
        return ellipse ? ShapeSpans::Ellipse(l, t, r, b, from, to) : ShapeSpans::RoundRect(l, t, r, b, ew, eh, from, to);
    };

    if (m_pixelExact) {
        const QRect visible = VisibleRect();
        if (visible.isEmpty())
            return;
        // One row more on each side, so that the outline of the first visible row is known.
        auto all = rows(visible.top() - 1, visible.bottom() + 2);
        // A hollow brush fills nothing: its rectangles need not be made.
        const bool fills = !m_state.brush.IsNull() && m_state.brush.Style() != BS_NULL;
        // Only a thin solid pen can be taken from the rows themselves. For the others the brush
        // covers the whole shape here, and the pen, if there is one, is stroked over it at the end
        // of the method.
        if (pen.null || !pen.cosmetic || !pen.dashes.empty()) {
            if (fills)
                FillBrushRects(RowsToRects(RowsWithin(std::move(all), visible.top(), visible.bottom())), m_state.brush,
                               rop2);
        } else {
            std::vector<ShapeSpans::Span> outline;
            std::vector<ShapeSpans::Span> interior;
            // Outline and interior come as separate spans, each filled in its own colour. The
            // extra rows were needed only for this split and are dropped by RowsWithin afterwards.
            ShapeSpans::SplitOutline(all, outline, interior);
            if (fills)
                FillBrushRects(RowsToRects(RowsWithin(std::move(interior), visible.top(), visible.bottom())),
                               m_state.brush, rop2);
            FillColorRects(RowsToRects(RowsWithin(std::move(outline), visible.top(), visible.bottom())), pen.color,
                           rop2);
            return;
        }
    } else {
        QPainterPath fill;
        if (ellipse)
            fill.addEllipse(QRectF(box));
        else
            fill.addRoundedRect(QRectF(box), ew / 2.0, eh / 2.0);
        FillBrushPath(fill, m_state.brush, rop2);
    }
    if (pen.null)
        return;
    const double w = pen.width;
    const QRectF centre = pen.insideFrame && !pen.cosmetic ? QRectF(box).adjusted(w / 2, w / 2, -w / 2, -w / 2)
                                                            : QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    // The centre line normally runs half a pixel inside each side, so the corner's axes are one
    // pixel shorter: an ew of 10 gives a radius of 4.5 where the fill has 5. The lower bound keeps
    // a corner of 0 from turning negative.
    if (ellipse)
        outline.addEllipse(centre);
    else
        outline.addRoundedRect(centre, std::max(ew - 1, 0) / 2.0, std::max(eh - 1, 0) / 2.0);
    StrokePath(outline, pen);
}

bool CDC::Arc(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x3, int32_t y3, int32_t x4, int32_t y4)
{
    return PaintArc(0, left, top, right, bottom, x3, y3, x4, y4);
}

bool CDC::Pie(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x3, int32_t y3, int32_t x4, int32_t y4)
{
    return PaintArc(1, left, top, right, bottom, x3, y3, x4, y4);
}

bool CDC::Chord(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x3, int32_t y3, int32_t x4,
                int32_t y4)
{
    return PaintArc(2, left, top, right, bottom, x3, y3, x4, y4);
}

// kind 0 arc, 1 pie, 2 chord.
bool CDC::PaintArc(int kind, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x3, int32_t y3,
                   int32_t x4, int32_t y4)
{
    if (!m_painter)
        return false;
    const QRect box = DeviceRect(left, top, right, bottom);
    if (box.isEmpty())
        return true;
    const DevicePen pen = ResolvePen();
    const double w = pen.width;
    const QRectF ring = pen.insideFrame && !pen.cosmetic ? QRectF(box).adjusted(w / 2, w / 2, -w / 2, -w / 2)
                                                          : QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPointF c = ring.center();
    // A box one pixel wide has a ring of width 0. The tiny floor keeps that zero from wiping out
    // one part of the radial's direction in angleOf.
    const double a = std::max(ring.width() / 2, 1e-9);
    const double bb = std::max(ring.height() / 2, 1e-9);
    // The parametric angle, in degrees counter-clockwise on the device, where the radial
    // towards p meets the ellipse.
    auto angleOf = [&](POINT logical) {
        const QPointF p = Centre(ToDevice(logical));
        // Scaling by the other axis turns the radial's direction into the ellipse's parameter, and
        // y is negated because it grows downwards. With a = 100 and bb = 50, a radial at 45
        // degrees gives atan2(2, 1), about 63.4 degrees, and the ellipse's point there is (44.7,
        // 44.7), on the radial.
        return std::atan2(-(p.y() - c.y()) * a, (p.x() - c.x()) * bb) * 180 / std::numbers::pi;
    };
    const double start = angleOf(POINT{x3, y3});
    double sweep = angleOf(POINT{x4, y4}) - start;
    // atan2 jumps at 180 degrees, so the difference can be negative: from 170 to -170 it is -340,
    // which becomes a sweep of 20. Equal angles give 0 and become 360, the whole ellipse.
    while (sweep <= 0)
        sweep += 360;
    if (sweep > 360)
        sweep = 360;

    QPainterPath path;
    // Starting at the centre makes arcTo add the first radius, and closing adds the second. Arc
    // and chord use arcMoveTo instead, to begin on the ellipse without a line leading there;
    // closing the chord draws its straight side.
    if (kind == 1) {
        path.moveTo(c);
        path.arcTo(ring, start, sweep);
        path.closeSubpath();
    } else {
        path.arcMoveTo(ring, start);
        path.arcTo(ring, start, sweep);
        if (kind == 2)
            path.closeSubpath();
    }
    // An open arc has no inside, so the brush is left out. StrokePath checks for a null pen
    // itself.
    if (kind != 0)
        FillBrushPath(path, m_state.brush, m_state.rop2);
    StrokePath(path, pen);
    return true;
}

// ---- Fills

void CDC::FillRect(const RECT& rect, const CBrush& brush)
{
    if (!m_painter)
        return;
    const QRect r = DeviceRect(rect.left, rect.top, rect.right, rect.bottom);
    if (!r.isEmpty())
        FillBrushRects({r}, brush, R2_COPYPEN);
}

void CDC::FillRectList(std::span<const RECT> rects, const CBrush& brush)
{
    if (!m_painter || rects.empty())
        return;
    // The cells of a strip share their sides across it: a coordinate pair is converted only
    // when it changes. The same points as DeviceRect, axis by axis.
    const DcMapping& m = m_state.mapping;
    // The member vector is emptied but keeps its storage between calls, and it must not be in use
    // elsewhere while this runs.
    std::vector<QRect>& device = m_deviceRects;
    device.clear();
    // The pairs start from the first rectangle, so the list must not be empty, and the loop's
    // first round finds nothing to convert.
    int32_t left = rects.front().left, right = rects.front().right;
    int32_t top = rects.front().top, bottom = rects.front().bottom;
    int32_t dl = DcMapping::Clamp32(m.LPtoDPX(left)), dr = DcMapping::Clamp32(m.LPtoDPX(right));
    int32_t dt = DcMapping::Clamp32(m.LPtoDPY(top)), db = DcMapping::Clamp32(m.LPtoDPY(bottom));
    for (const RECT& rect : rects) {
        // Each axis is tracked by itself: a row of 100 cells converts its top and bottom once and
        // only the left and right for each cell.
        if (rect.left != left || rect.right != right) {
            left = rect.left;
            right = rect.right;
            dl = DcMapping::Clamp32(m.LPtoDPX(left));
            dr = DcMapping::Clamp32(m.LPtoDPX(right));
        }
        if (rect.top != top || rect.bottom != bottom) {
            top = rect.top;
            bottom = rect.bottom;
            dt = DcMapping::Clamp32(m.LPtoDPY(top));
            db = DcMapping::Clamp32(m.LPtoDPY(bottom));
        }
        const QRect r = CRgn::DeviceRect(dl, dt, dr, db);
        if (!r.isEmpty())
            device.push_back(r);
    }
    FillBrushRects(device, brush, R2_COPYPEN);
}

void CDC::FillSolidRect(const RECT& rect, COLORREF color)
{
    if (!m_painter)
        return;
    const QRect r = DeviceRect(rect.left, rect.top, rect.right, rect.bottom);
    if (!r.isEmpty())
        FillColorRects({r}, color, R2_COPYPEN);
}

void CDC::FrameRect(const RECT& rect, const CBrush& brush)
{
    if (!m_painter)
        return;
    const QRect r = DeviceRect(rect.left, rect.top, rect.right, rect.bottom);
    if (r.isEmpty())
        return;
    const int32_t bw = int32_t(std::clamp<int64_t>(m_state.mapping.LengthToDeviceX(1), 1, 1 << 16));
    const int32_t bh = int32_t(std::clamp<int64_t>(m_state.mapping.LengthToDeviceY(1), 1, 1 << 16));
    // If the border takes up the whole rectangle, the reduced one is empty, nothing is subtracted
    // and all of it is filled. A region's rectangles do not overlap, so no pixel is filled twice.
    const QRegion frame = QRegion(r).subtracted(QRegion(r.adjusted(bw, bh, -bw, -bh)));
    FillBrushRects(std::vector<QRect>(frame.begin(), frame.end()), brush, R2_COPYPEN);
}

void CDC::InvertRect(const RECT& rect)
{
    if (!m_painter)
        return;
    const QRect r = DeviceRect(rect.left, rect.top, rect.right, rect.bottom);
    if (!r.isEmpty())
        InvertDeviceRegion(QRegion(r));
}

void CDC::InvertDeviceRegion(const QRegion& region)
{
    // Vector devices keep no pixels to invert.
    if (!m_pixelExact || region.isEmpty())
        return;
    // R2_NOT looks only at the destination, so the colour passed has no effect.
    FillColorRects(std::vector<QRect>(region.begin(), region.end()), 0, R2_NOT);
}

bool CDC::FillRgn(const CRgn& region, const CBrush& brush)
{
    if (!m_painter || region.IsNull())
        return false;
    // The region is cut to what can be seen before it is split up, so that a huge one yields only
    // the rectangles in view. If nothing is left the fill does nothing and the call still
    // succeeds.
    const QRegion device = RegionToDevice(region.Region()) & VisibleRect();
    FillBrushRects(std::vector<QRect>(device.begin(), device.end()), brush, R2_COPYPEN);
    return true;
}

bool CDC::PaintRgn(const CRgn& region)
{
    if (!m_painter || region.IsNull())
        return false;
    const QRegion device = RegionToDevice(region.Region()) & VisibleRect();
    FillBrushRects(std::vector<QRect>(device.begin(), device.end()), m_state.brush, m_state.rop2);
    return true;
}

bool CDC::InvertRgn(const CRgn& region)
{
    if (!m_painter || region.IsNull())
        return false;
    InvertDeviceRegion(RegionToDevice(region.Region()) & VisibleRect());
    return true;
}

bool CDC::FrameRgn(const CRgn& region, const CBrush& brush, int32_t width, int32_t height)
{
    if (!m_painter || region.IsNull())
        return false;
    const QRegion device = RegionToDevice(region.Region());
    // The frame is what an erosion by width x height removes; wider frames than this cover
    // any region a device shows anyway.
    constexpr int64_t kMaxFrame = 256;
    const int64_t fw = std::clamp<int64_t>(m_state.mapping.LengthToDeviceX(width), 1, kMaxFrame);
    const int64_t fh = std::clamp<int64_t>(m_state.mapping.LengthToDeviceY(height), 1, kMaxFrame);
    // Each pass takes one pixel off both ends of every run: columns 0 to 9 shifted right and left
    // are 1 to 10 and -1 to 8, and all three share 1 to 8. Repeating it fw times removes the
    // width, and the second loop does the same for the height.
    QRegion eroded = device;
    for (int64_t i = 0; i < fw && !eroded.isEmpty(); ++i)
        eroded = eroded.intersected(eroded.translated(1, 0)).intersected(eroded.translated(-1, 0));
    for (int64_t i = 0; i < fh && !eroded.isEmpty(); ++i)
        eroded = eroded.intersected(eroded.translated(0, 1)).intersected(eroded.translated(0, -1));
    // The cut to the visible area comes after the erosion. Done earlier, the edges of the view
    // would count as edges of the region and get a frame too.
    const QRegion frame = device.subtracted(eroded) & VisibleRect();
    FillBrushRects(std::vector<QRect>(frame.begin(), frame.end()), brush, R2_COPYPEN);
    return true;
}

bool CDC::PatBlt(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rop)
{
    if (!m_painter)
        return false;
    const POINT a = ToDevice(POINT{x, y});
    // The far corner is converted as a point and not as a size, so that neighbouring areas round
    // to the same edge. The sum is made in 64 bits and clamped, because x + width can exceed 32.
    const POINT b = ToDevice(POINT{DcMapping::Clamp32(int64_t(x) + width), DcMapping::Clamp32(int64_t(y) + height)});
    return PatBltDevice(CRgn::DeviceRect(a.x, a.y, b.x, b.y), rop);
}

bool CDC::PatBltDevice(const QRect& rect, uint32_t rop)
{
    // The table byte sits in bits 16 to 23: PATCOPY, 0x00F00021, gives 0xF0. Operations that need
    // a source are refused.
    const uint8_t op = uint8_t(rop >> 16);
    if (!DestinationOnly(op))
        return false;
    if (rect.isEmpty())
        return true;
    switch (op) {
    case 0xF0:  // PATCOPY
        FillBrushRects({rect}, m_state.brush, R2_COPYPEN);
        break;
    case 0x5A:  // PATINVERT
        FillBrushRects({rect}, m_state.brush, R2_XORPEN);
        break;
    case 0x55:  // DSTINVERT
        InvertDeviceRegion(QRegion(rect));
        break;
    case 0x00:  // BLACKNESS
        FillColorRects({rect}, 0, R2_COPYPEN);
        break;
    case 0xFF:  // WHITENESS
        FillColorRects({rect}, 0x00FFFFFF, R2_COPYPEN);
        break;
    default:  // the destination as it is
        break;
    }
    return true;
}

// ---- Images

bool CDC::BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const CDC* source, int32_t xSrc, int32_t ySrc,
                 uint32_t rop)
{
    // The size is read in each context's own units, so the image is scaled if the two mappings
    // differ.
    return StretchBlt(x, y, width, height, source, xSrc, ySrc, width, height, rop);
}

bool CDC::BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const QImage& source, int32_t xSrc,
                 int32_t ySrc, uint32_t rop)
{
    // The image's pixels are taken one for one with the destination's device pixels.
    if (!m_painter)
        return false;
    const POINT a = ToDevice(POINT{x, y});
    const POINT b = ToDevice(POINT{DcMapping::Clamp32(int64_t(x) + width), DcMapping::Clamp32(int64_t(y) + height)});
    // The source size is the destination's size in device pixels: 100 units at two pixels each
    // take 200 source pixels, so nothing is resampled. It is passed as a magnitude, which leaves
    // mirroring to the destination's direction alone.
    return BlitFrom(x, y, width, height, source, xSrc, ySrc, std::abs(int64_t(b.x) - a.x),
                    std::abs(int64_t(b.y) - a.y), rop, false);
}

bool CDC::StretchBlt(int32_t x, int32_t y, int32_t width, int32_t height, const CDC* source, int32_t xSrc,
                     int32_t ySrc, int32_t srcWidth, int32_t srcHeight, uint32_t rop)
{
    if (!m_painter)
        return false;
    const uint8_t op = uint8_t(rop >> 16);
    // Tested before the source is looked at, so these operations work with a null source.
    if (DestinationOnly(op))
        return PatBlt(x, y, width, height, rop);
    const QImage* image = source ? source->GetImage() : nullptr;
    if (!image)
        return false;
    // The source rectangle in the source's device pixels.
    const POINT a = source->ToDevice(POINT{xSrc, ySrc});
    const POINT b = source->ToDevice(
        POINT{DcMapping::Clamp32(int64_t(xSrc) + srcWidth), DcMapping::Clamp32(int64_t(ySrc) + srcHeight)});
    // The differences keep their signs: a source whose y axis grows upwards gives a negative
    // height, and BlitFrom takes the direction from that.
    return BlitFrom(x, y, width, height, *image, a.x, a.y, int64_t(b.x) - a.x, int64_t(b.y) - a.y, rop, false);
}

bool CDC::StretchBlt(int32_t x, int32_t y, int32_t width, int32_t height, const QImage& source, int32_t xSrc,
                     int32_t ySrc, int32_t srcWidth, int32_t srcHeight, uint32_t rop)
{
    if (!m_painter)
        return false;
    return BlitFrom(x, y, width, height, source, xSrc, ySrc, srcWidth, srcHeight, rop, false);
}

bool CDC::AlphaBlend(int32_t x, int32_t y, int32_t width, int32_t height, const QImage& source, int32_t xSrc,
                     int32_t ySrc, int32_t srcWidth, int32_t srcHeight)
{
    if (!m_painter)
        return false;
    return BlitFrom(x, y, width, height, source, xSrc, ySrc, srcWidth, srcHeight, SRCCOPY, true);
}

bool CDC::BlitFrom(int32_t x, int32_t y, int32_t width, int32_t height, const QImage& source, int64_t sx, int64_t sy,
                   int64_t sw, int64_t sh, uint32_t rop, bool alpha)
{
    const uint8_t op = uint8_t(rop >> 16);
    if (DestinationOnly(op))
        return PatBlt(x, y, width, height, rop);
    QPainter::CompositionMode mode;
    if (!SourceMode(op, mode))
        return false;
    if (source.isNull())
        return false;
    const POINT a = ToDevice(POINT{x, y});
    const POINT b = ToDevice(POINT{DcMapping::Clamp32(int64_t(x) + width), DcMapping::Clamp32(int64_t(y) + height)});
    // The picture is mirrored when just one of the two sides runs backwards; if both do, the
    // directions cancel out. This has to be settled before the corners are sorted below.
    const bool mirrorX = (b.x < a.x) != (sw < 0);
    const bool mirrorY = (b.y < a.y) != (sh < 0);
    const double dl = std::min(a.x, b.x), dr = std::max(a.x, b.x);
    const double dt = std::min(a.y, b.y), db = std::max(a.y, b.y);
    const int64_t sl = std::min(sx, sx + sw), sr = std::max(sx, sx + sw);
    const int64_t st = std::min(sy, sy + sh), sb = std::max(sy, sy + sh);
    if (dl == dr || dt == db || sl == sr || st == sb)
        return true;
    // Only the part of the source inside the image is drawn, on its share of the destination.
    const int64_t vl = std::max<int64_t>(sl, 0), vr = std::min<int64_t>(sr, source.width());
    const int64_t vt = std::max<int64_t>(st, 0), vb = std::min<int64_t>(sb, source.height());
    if (vl >= vr || vt >= vb)
        return true;
    // Destination pixels per source pixel. Source columns -10 to 30 of an image 40 wide, drawn on
    // 0 to 80, give kx = 2; only columns 0 to 30 exist, and they land on 20 to 80, leaving 0 to 20
    // untouched.
    const double kx = (dr - dl) / double(sr - sl);
    const double ky = (db - dt) / double(sb - st);
    double tl = dl + (vl - sl) * kx, tr = dl + (vr - sl) * kx;
    double tt = dt + (vt - st) * ky, tb = dt + (vb - st) * ky;
    // When mirrored, the part that exists moves to the opposite side of the destination: the 20 to
    // 80 of the example above becomes 0 to 60.
    if (mirrorX) {
        const double l2 = dr - (tr - dl), r2 = dr - (tl - dl);
        tl = l2;
        tr = r2;
    }
    if (mirrorY) {
        const double t2 = db - (tb - dt), b2 = db - (tt - dt);
        tt = t2;
        tb = b2;
    }
    const QRectF target = QRectF(QPointF(tl, tt), QPointF(tr, tb)) & kGuardBox;
    if (target.isEmpty())
        return true;

    // A copy of just the needed part, so the colour table, format and mirroring below do not alter
    // the caller's image.
    QImage piece = source.copy(int(vl), int(vt), int(vr - vl), int(vb - vt));
    if (piece.format() == QImage::Format_Mono || piece.format() == QImage::Format_MonoLSB) {
        // 0 in the text colour, 1 in the background colour.
        piece.setColorTable({ToRgb(m_state.textColor) | 0xFF000000u, ToRgb(m_state.bkColor) | 0xFF000000u});
    }
    // RGB32 carries no alpha, so a plain blit treats every source pixel as opaque. Only AlphaBlend
    // keeps the transparency.
    piece = alpha ? piece.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                  : piece.convertToFormat(QImage::Format_RGB32);
    if (mirrorX || mirrorY)
        piece = piece.mirrored(mirrorX, mirrorY);
    if (!m_pixelExact || alpha)
        mode = QPainter::CompositionMode_SourceOver;
    m_painter->setCompositionMode(mode);
    // Smoothing is on only for this image and only under HALFTONE; it is switched off again so
    // that it does not carry over to later drawing.
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, m_state.stretchMode == HALFTONE);
    m_painter->drawImage(target, piece, QRectF(piece.rect()));
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    EndRop();
    return true;
}

COLORREF CDC::SetPixel(int32_t x, int32_t y, COLORREF color)
{
    if (!m_painter || !m_image || !PtVisible(x, y))
        return CLR_INVALID;
    const POINT d = ToDevice(POINT{x, y});
    // The pixel is written as it is, whatever raster operation is selected, and EndRop puts the
    // usual mode back.
    m_painter->setCompositionMode(QPainter::CompositionMode_Source);
    m_painter->fillRect(QRect(d.x, d.y, 1, 1), ToQColor(color));
    EndRop();
    return color & 0x00FFFFFF;
}

COLORREF CDC::GetPixel(int32_t x, int32_t y) const
{
    if (!m_image || !PtVisible(x, y))
        return CLR_INVALID;
    const POINT d = ToDevice(POINT{x, y});
    // PtVisible asks about the clip; this makes sure that the device point lies inside the image,
    // since pixel() is valid only there.
    if (!std::as_const(*m_image).rect().contains(d.x, d.y))
        return CLR_INVALID;
    const QRgb p = std::as_const(*m_image).pixel(d.x, d.y);
    // A QRgb has red and blue the other way round from a COLORREF, so the channels are repacked
    // one by one and the alpha is dropped.
    return RGB(uint8_t(qRed(p)), uint8_t(qGreen(p)), uint8_t(qBlue(p)));
}
