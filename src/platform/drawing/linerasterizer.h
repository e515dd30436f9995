// The pixels of one-pixel (cosmetic) lines as GDI sets them on raster devices: one pixel per step
// along the major axis, the minor coordinate rounded to nearest, the end point left out, and a dash
// pattern counted in pixels along the line and carried from one segment to the next. Only the
// part of a line inside a box is walked, so lines with coordinates near the i32 limits cost no
// more than what is visible. CDC fills the runs it gives.
#pragma once

#include <QRect>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/drawing/geometry.h"

class LineRasterizer {
public:
    // dashes: lengths in pixels, dash first then gap, repeating; empty or all zero: solid.
    explicit LineRasterizer(std::vector<uint32_t> dashes = {});

    // A run of pixels of the same kind: a row piece of an x-major line, a column piece of a
    // y-major one. on is false for the pixels of a gap.
    using Sink = std::function<void(const QRect& run, bool on)>;

    // The pixels from a towards b, b excluded, that lie in box. The dash phase moves on by the
    // whole line, drawn or not, so that a clipped line keeps its dashes where they were.
    void Trace(POINT a, POINT b, const QRect& box, const Sink& sink);
    // How far into the pattern the next pixel is; the caller keeps it from one LineTo to the
    // next and starts again at 0 with each MoveTo and each figure.
    uint64_t Phase() const { return m_phase; }
    void SetPhase(uint64_t phase) { m_phase = m_period ? phase % m_period : 0; }

private:
    std::vector<uint32_t> m_dashes;
    uint64_t m_period = 0;
    uint64_t m_phase = 0;
};
