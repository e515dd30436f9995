// The mapping of a device context: map mode, window and viewport origins and extents, and the
// conversions between logical and device coordinates as GDI rounds them. CDC holds one; it is
// public so that code that keeps a mapping without a device (a saved mapping, a layout at the
// reference resolution) converts exactly as the device would.
#pragma once

#include <cstdint>

#include "platform/drawing/geometry.h"

class DcMapping {
public:
    // The device's LOGPIXELSX/Y; the fixed map modes are set from them.
    DcMapping() : DcMapping(96, 96) {}
    DcMapping(int logPixelsX, int logPixelsY);

    int LogPixelsX() const { return m_dpiX; }
    int LogPixelsY() const { return m_dpiY; }
    // Keeps the map mode: a fixed mode takes the new resolution.
    void SetResolution(int logPixelsX, int logPixelsY);

    // The previous mode; 0 (and nothing changed) for an unknown mode. MM_TEXT and the fixed modes
    // set both extents; MM_ISOTROPIC and MM_ANISOTROPIC keep the current ones; origins stay.
    int SetMapMode(int mode);
    int GetMapMode() const { return m_mode; }

    // Each answers the previous value. Extents change only in MM_ISOTROPIC and MM_ANISOTROPIC
    // and never to 0; in MM_ISOTROPIC the viewport extent is then shrunk on one axis so that a
    // logical unit is as long on both.
    POINT SetWindowOrg(int32_t x, int32_t y);
    POINT OffsetWindowOrg(int32_t dx, int32_t dy);
    POINT SetViewportOrg(int32_t x, int32_t y);
    POINT OffsetViewportOrg(int32_t dx, int32_t dy);
    SIZE SetWindowExt(int32_t cx, int32_t cy);
    SIZE SetViewportExt(int32_t cx, int32_t cy);
    // Extent * num / denom on each axis (MulDiv rounding); the previous extent.
    SIZE ScaleWindowExt(int32_t xNum, int32_t xDenom, int32_t yNum, int32_t yDenom);
    SIZE ScaleViewportExt(int32_t xNum, int32_t xDenom, int32_t yNum, int32_t yDenom);

    POINT GetWindowOrg() const { return m_windowOrg; }
    POINT GetViewportOrg() const { return m_viewportOrg; }
    SIZE GetWindowExt() const { return m_windowExt; }
    SIZE GetViewportExt() const { return m_viewportExt; }

    // D = (L - window origin) * viewport extent / window extent + viewport origin, rounded to
    // nearest with halves away from zero, computed wide and held to the i32 range (the 64-bit
    // forms to +-2^62).
    POINT LPtoDP(POINT p) const;
    POINT DPtoLP(POINT p) const;
    int64_t LPtoDPX(int64_t x) const;
    int64_t LPtoDPY(int64_t y) const;
    int64_t DPtoLPX(int64_t x) const;
    int64_t DPtoLPY(int64_t y) const;
    // Lengths without origins, as magnitudes: |v| * |viewport extent| / |window extent|.
    int64_t LengthToDeviceX(int64_t v) const;
    int64_t LengthToDeviceY(int64_t v) const;
    int64_t LengthToLogicalX(int64_t v) const;
    int64_t LengthToLogicalY(int64_t v) const;
    // Whether a logical y grows downwards on the device (MM_TEXT), and likewise for x.
    bool YDown() const { return (m_viewportExt.cy < 0) == (m_windowExt.cy < 0); }
    bool XRight() const { return (m_viewportExt.cx < 0) == (m_windowExt.cx < 0); }
    // Device units per logical unit, signed.
    double ScaleX() const { return double(m_viewportExt.cx) / m_windowExt.cx; }
    double ScaleY() const { return double(m_viewportExt.cy) / m_windowExt.cy; }

    bool operator==(const DcMapping&) const = default;

    // a * b / c rounded to nearest, halves away from zero; wide enough for any i32 * i64.
    static int64_t ScaleRounded(int64_t a, int64_t b, int64_t c);
    static int32_t Clamp32(int64_t v);

private:
    void FixedExtents(int unitsPerInch);
    void AdjustIsotropic();

    int m_dpiX;
    int m_dpiY;
    int m_mode = 1;  // MM_TEXT
    POINT m_windowOrg;
    POINT m_viewportOrg;
    SIZE m_windowExt{1, 1};
    SIZE m_viewportExt{1, 1};
};
