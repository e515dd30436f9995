// Regions as GDI has them: sets of whole pixels in device units, made from rectangles, ellipses,
// rounded rectangles and polygons (a rectangle or ellipse box excludes its right and bottom
// edges), combined, offset and tested. CDC clips to them and fills them. Coordinates are held to
// +-2^27 as GDI holds them; shapes whose box is higher than kMaxShapeRows rows are refused so
// that bad coordinates cannot make a region of millions of bands.
#pragma once

#include <QRegion>
#include <cstdint>

#include "platform/drawing/geometry.h"

class CRgn {
public:
    static constexpr int32_t kCoordinateLimit = (int32_t(1) << 27) - 1;
    static constexpr int64_t kMaxShapeRows = int64_t(1) << 20;

    // An empty handle: usable only as the destination of CombineRgn or a Create call.
    CRgn() = default;

    // Each Create call replaces what the region held; false (and an empty handle) on bad input.
    bool CreateRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom);
    bool CreateRectRgnIndirect(const RECT& rect);
    bool CreateEllipticRgn(int32_t left, int32_t top, int32_t right, int32_t bottom);
    bool CreateEllipticRgnIndirect(const RECT& rect);
    // The corners are quarters of an ellipse cornerWidth x cornerHeight.
    bool CreateRoundRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerWidth,
                            int32_t cornerHeight);
    // fillMode ALTERNATE or WINDING; at least three points.
    bool CreatePolygonRgn(const POINT* points, int count, int fillMode);
    // counts[i] points per polygon, all in one fill.
    bool CreatePolyPolygonRgn(const POINT* points, const int* counts, int polygonCount, int fillMode);
    // Made from device pixels already computed elsewhere (held to the coordinate limit).
    static CRgn FromRegion(const QRegion& region);

    // Sets this region to a combination of a and b (b unused for RGN_COPY): NULLREGION,
    // SIMPLEREGION, COMPLEXREGION, or ERROR (nothing changed) when a source is an empty handle
    // or the mode unknown. a or b may be this region.
    int CombineRgn(const CRgn* a, const CRgn* b, int mode);
    bool CopyRgn(const CRgn& source);
    void SetRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // The region kind after the move; ERROR for an empty handle.
    int OffsetRgn(int32_t dx, int32_t dy);
    int OffsetRgn(POINT offset) { return OffsetRgn(offset.x, offset.y); }

    bool PtInRegion(int32_t x, int32_t y) const;
    bool PtInRegion(POINT p) const { return PtInRegion(p.x, p.y); }
    // Whether any pixel of the rectangle (right and bottom excluded) is in the region.
    bool RectInRegion(const RECT& rect) const;
    // The bounding box (right and bottom excluded) and the region kind; an empty region gives
    // an all-zero box.
    int GetRgnBox(RECT* box) const;
    bool EqualRgn(const CRgn& other) const;
    // The region kind, ERROR for an empty handle.
    int Kind() const;

    bool DeleteObject();
    // No region was created (or it was deleted).
    bool IsNull() const { return !m_valid; }
    const void* GetSafeHandle() const { return m_valid ? this : nullptr; }

    const QRegion& Region() const { return m_region; }

    // The kind of a region's pixels.
    static int KindOf(const QRegion& region);
    // [l, r) x [t, b), normalised and held to the coordinate limit; empty when degenerate.
    static QRect DeviceRect(int64_t left, int64_t top, int64_t right, int64_t bottom);

private:
    void Set(QRegion region);

    QRegion m_region;
    bool m_valid = false;
};
