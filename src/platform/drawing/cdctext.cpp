// The device context's text: Windows-1252 strings laid out with the realised font's whole-unit
// advances (or the caller's), aligned on the reference point as SetTextAlign says, drawn as glyph
// runs so that every device places the characters where the measurements put them.
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/drawing/cdc.h"
#include "platform/drawing/realizedfont.h"

namespace {

// Puts a sign back on a length that is handled as a magnitude. A sign argument of zero counts as
// positive, so Signed(12, -3) gives -12 and Signed(12, 0) gives 12.
int64_t Signed(int64_t magnitude, int64_t sign) { return sign < 0 ? -magnitude : magnitude; }

QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Text farther out than this from the device origin cannot show on any device.
constexpr double kTextGuard = double(1 << 24);

}  // namespace

// Realises the selected font on first use and again when the LOGFONT, the device height or width,
// or the vertical resolution differs from the cached key. A mapping change therefore takes effect
// at the next call without explicit invalidation. The reference is to the object m_realized holds,
// so don't keep it across a change of font or mapping.
const RealizedFont& CDC::Realized() const
{
    const LOGFONT& lf = m_state.font.LogFont();
    const DcMapping& m = m_state.mapping;
    constexpr int64_t kLimit = int64_t(RealizedFont::kMaxEm) * 4;
    int64_t height = 0;
    // Zero is passed on as zero, while any other height becomes at least one device unit, so a
    // tiny scale cannot turn a real request into a zero one. The sign of lfHeight survives the
    // scaling.
    if (lf.lfHeight != 0)
        height = Signed(std::clamp<int64_t>(m.LengthToDeviceY(lf.lfHeight), 1, kLimit), lf.lfHeight);
    int64_t width = 0;
    if (lf.lfWidth != 0)
        width = std::clamp<int64_t>(m.LengthToDeviceX(lf.lfWidth), 1, kLimit);
    if (!m_realized || !(m_realizedFor == lf) || m_realizedKey[0] != height || m_realizedKey[1] != width ||
        m_realizedKey[2] != m_dpiY) {
        m_realized = RealizedFont::Get(lf, int32_t(height), int32_t(width), m_dpiY);
        m_realizedFor = lf;
        m_realizedKey[0] = height;
        m_realizedKey[1] = width;
        m_realizedKey[2] = m_dpiY;
    }
    return *m_realized;
}

// Fills offsets with text.size() + 1 entries: entry i is where character i starts and the last is
// the total width, which is also returned. Empty text gives a single 0. When dx is given it must
// hold one advance per character.
int64_t CDC::DeviceAdvances(std::string_view text, const int32_t* dx, std::vector<int64_t>& offsets) const
{
    offsets.assign(text.size() + 1, 0);
    if (dx) {
        // Positions from the summed logical advances, so that rounding does not add up.
        int64_t logical = 0;
        // At half a device unit per logical unit, ten advances of 1 end near 5; rounding each
        // advance by itself would end at 0 or 10.
        for (size_t i = 0; i < text.size(); ++i) {
            logical += dx[i];
            offsets[i + 1] = Signed(m_state.mapping.LengthToDeviceX(logical), logical);
        }
    } else {
        const RealizedFont& font = Realized();
        for (size_t i = 0; i < text.size(); ++i)
            offsets[i + 1] = offsets[i] + font.Advance(uint8_t(text[i]));
    }
    return offsets.back();
}

bool CDC::TextOut(int32_t x, int32_t y, std::string_view text)
{
    return ExtTextOut(x, y, 0, nullptr, text, nullptr);
}

bool CDC::ExtTextOut(int32_t x, int32_t y, unsigned options, const RECT* rect, std::string_view text,
                     const int32_t* dx)
{
    const RealizedFont& font = Realized();
    const RealizedFont::Metrics& metrics = font.GetMetrics();
    std::vector<int64_t> offsets;
    const int64_t width = DeviceAdvances(text, dx, offsets);

    const bool updateCp = (m_state.textAlign & TA_UPDATECP) != 0;
    const POINT ref = ToDevice(updateCp ? m_state.current : POINT{x, y});
    // The alignment values share bits: TA_CENTER contains the TA_RIGHT bit and TA_BASELINE
    // contains the TA_BOTTOM bit. Each therefore serves as the mask for its axis, and the result
    // must be compared for equality, not tested bit by bit.
    const unsigned horizontal = m_state.textAlign & TA_CENTER;
    const unsigned vertical = m_state.textAlign & TA_BASELINE;
    // Offset from the reference point to the left edge of the text. A width of 101 gives -101 for
    // right alignment and -50 for centred.
    const double start = horizontal == TA_RIGHT ? -double(width) : horizontal == TA_CENTER ? -double(width / 2) : 0.0;
    // Device y grows downwards, so with ascent 12 and descent 3 the baseline lies 12 below the
    // reference point for top alignment and 3 above it for bottom alignment.
    const double baseline = vertical == TA_BOTTOM ? -double(metrics.descent)
                            : vertical == TA_BASELINE ? 0.0
                                                      : double(metrics.ascent);
    const double angle = m_state.font.LogFont().lfEscapement / 10.0;
    const double radians = angle * std::numbers::pi / 180;

    // This comes before the painter check, so the current position advances even on a context that
    // cannot draw and returns false.
    if (updateCp) {
        // Along the baseline to the far end of the text (back for right alignment).
        const double advance = horizontal == TA_LEFT ? double(width) : horizontal == TA_RIGHT ? -double(width) : 0;
        const double nx = ref.x + advance * std::cos(radians);
        // Escapement is in tenths of a degree, counterclockwise, hence the minus: at 900 an
        // advance of 100 moves the position 100 units up.
        const double ny = ref.y - advance * std::sin(radians);
        // The inner clamp keeps llround within its defined range; its bounds lie outside 32 bits,
        // so Clamp32 still decides the final limit.
        const POINT device{DcMapping::Clamp32(std::llround(std::clamp(nx, -4e9, 4e9))),
                           DcMapping::Clamp32(std::llround(std::clamp(ny, -4e9, 4e9)))};
        m_state.current = m_state.mapping.DPtoLP(device);
    }
    if (!m_painter)
        return false;

    m_painter->save();
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Filling and clipping come before the text's transform is set, so the rectangle stays
    // unrotated when the text is slanted. It is filled even if the text is empty.
    if (rect) {
        const QRect box = DeviceRect(rect->left, rect->top, rect->right, rect->bottom);
        if (options & ETO_OPAQUE && !box.isEmpty())
            m_painter->fillRect(box, ToQColor(m_state.bkColor));
        if (options & ETO_CLIPPED)
            m_painter->setClipRect(box, Qt::IntersectClip);
    }
    // The allowance ignores direction, so it holds for any angle. A reference at x = 17,000,000 is
    // beyond the guard of 16,777,216, yet text 300,000 wide is still drawn because it might reach
    // back.
    const double reach = std::abs(double(width)) + metrics.height + std::abs(start);
    const bool visible = std::abs(double(ref.x)) < kTextGuard + reach && std::abs(double(ref.y)) < kTextGuard + reach &&
                         reach < 2 * kTextGuard;
    if (!text.empty() && visible) {
        // Translating before rotating makes the reference point the pivot. From here on,
        // coordinates are relative to that point and run along the baseline.
        QTransform frame = m_base;
        frame.translate(ref.x, ref.y);
        if (angle != 0)
            frame.rotate(-angle);
        m_painter->setWorldTransform(frame);
        const QRectF cell(start, baseline - metrics.ascent, double(width), metrics.height);
        if (m_state.bkMode == OPAQUE)
            m_painter->fillRect(cell, ToQColor(m_state.bkColor));

        const double stretch = font.WidthFactor();
        QList<quint32> glyphs;
        QList<QPointF> positions;
        glyphs.reserve(qsizetype(text.size()));
        positions.reserve(qsizetype(text.size()));
        for (size_t i = 0; i < text.size(); ++i) {
            glyphs.push_back(font.Glyph(uint8_t(text[i])));
            // Dividing here cancels the horizontal scale applied before drawing, so only the glyph
            // shapes widen. With a stretch of 1.5, offset 30 is stored as 20 and lands at 30
            // again.
            positions.push_back(QPointF((start + double(offsets[i])) / stretch, baseline));
        }
        QGlyphRun run;
        run.setRawFont(font.Raw());
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        m_painter->setRenderHint(QPainter::TextAntialiasing,
                                 m_state.font.LogFont().lfQuality != NONANTIALIASED_QUALITY);
        m_painter->setPen(ToQColor(m_state.textColor));
        if (stretch != 1) {
            QTransform stretched = frame;
            stretched.scale(stretch, 1);
            m_painter->setWorldTransform(stretched);
        }
        m_painter->drawGlyphRun(QPointF(0, 0), run);
        // Underline and strikeout use the unstretched start and width, so the stretch must be
        // dropped first.
        m_painter->setWorldTransform(frame);

        const QColor ink = ToQColor(m_state.textColor);
        if (m_state.font.LogFont().lfUnderline)
            m_painter->fillRect(QRectF(start, baseline + metrics.underlineOffset, double(width),
                                       metrics.underlineThickness),
                                ink);
        if (m_state.font.LogFont().lfStrikeOut)
            m_painter->fillRect(QRectF(start, baseline - metrics.strikeOutOffset, double(width),
                                       metrics.strikeOutThickness),
                                ink);
    }
    m_painter->restore();
    return true;
}

SIZE CDC::GetTextExtent(std::string_view text) const
{
    SIZE size;
    GetTextExtentPoint32(text, &size);
    return size;
}

// The height is the font's, not the text's, so an empty string still reports a full line height
// with zero width.
bool CDC::GetTextExtentPoint32(std::string_view text, SIZE* size) const
{
    if (!size)
        return false;
    std::vector<int64_t> offsets;
    const int64_t width = DeviceAdvances(text, nullptr, offsets);
    const DcMapping& m = m_state.mapping;
    size->cx = DcMapping::Clamp32(m.LengthToLogicalX(width));
    size->cy = DcMapping::Clamp32(m.LengthToLogicalY(Realized().GetMetrics().height));
    return true;
}

// The font's measurements are in device units and are converted to logical ones here; weight,
// pitch and character set pass through unchanged.
bool CDC::GetTextMetrics(TEXTMETRIC* out) const
{
    if (!out)
        return false;
    const RealizedFont& font = Realized();
    const RealizedFont::Metrics& m = font.GetMetrics();
    const DcMapping& map = m_state.mapping;
    auto y = [&](int32_t v) { return DcMapping::Clamp32(map.LengthToLogicalY(v)); };
    auto x = [&](int32_t v) { return DcMapping::Clamp32(map.LengthToLogicalX(v)); };
    const LOGFONT& lf = m_state.font.LogFont();
    TEXTMETRIC tm;
    tm.tmHeight = y(m.height);
    tm.tmAscent = y(m.ascent);
    tm.tmDescent = y(m.descent);
    tm.tmInternalLeading = y(m.internalLeading);
    tm.tmExternalLeading = y(m.externalLeading);
    tm.tmAveCharWidth = x(m.aveCharWidth);
    tm.tmMaxCharWidth = x(m.maxCharWidth);
    tm.tmWeight = m.weight;
    tm.tmDigitizedAspectX = m_dpiX;
    tm.tmDigitizedAspectY = m_dpiY;
    tm.tmItalic = lf.lfItalic ? 0xFF : 0;
    tm.tmUnderlined = lf.lfUnderline ? 0xFF : 0;
    tm.tmStruckOut = lf.lfStrikeOut ? 0xFF : 0;
    tm.tmPitchAndFamily = m.pitchAndFamily;
    tm.tmCharSet = m.charSet;
    *out = tm;
    return true;
}

// Writes last - first + 1 entries, with widths[0] belonging to first. Each width is rounded alone,
// so their sum can differ from GetTextExtentPoint32, which converts the total: at two device units
// per logical unit, four advances of 5 make an extent of 10, but each single width is a rounded
// 2.5.
bool CDC::GetCharWidth(unsigned first, unsigned last, int32_t* widths) const
{
    if (!widths || first > last || last > 255)
        return false;
    const RealizedFont& font = Realized();
    for (unsigned c = first; c <= last; ++c)
        widths[c - first] = DcMapping::Clamp32(m_state.mapping.LengthToLogicalX(font.Advance(uint8_t(c))));
    return true;
}

// Reports the face of the realised font rather than the name requested in the LOGFONT.
std::string CDC::GetTextFace() const
{
    return Realized().FaceName();
}
