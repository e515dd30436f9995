// Writes standard Windows metafiles record by record, and placeable metafile files around them:
// the pictures of the sample forms and the test fixtures. Objects take the lowest free slot of
// the object table, as playback assigns them, and the header counts the most that live at once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drawing/gdidefs.h"
#include "platform/drawing/geometry.h"

struct LOGFONT;

class MetafileWriter {
public:
    MetafileWriter() = default;

    // Any record: the function code and its 16-bit parameters.
    void Record(uint16_t function, const std::vector<uint16_t>& params);

    // State.
    void SetMapMode(int mode);
    void SetWindowOrg(int x, int y);
    void SetWindowExt(int cx, int cy);
    void SetViewportOrg(int x, int y);
    void SetViewportExt(int cx, int cy);
    void OffsetWindowOrg(int dx, int dy);
    void OffsetViewportOrg(int dx, int dy);
    void ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom);
    void ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom);
    void SaveDC();
    void RestoreDC(int saved);
    void SetTextColor(COLORREF color);
    void SetBkColor(COLORREF color);
    void SetBkMode(int mode);
    void SetROP2(int mode);
    void SetPolyFillMode(int mode);
    void SetStretchBltMode(int mode);
    void SetTextAlign(unsigned align);

    // Objects: each create answers the slot the object takes.
    int CreatePenIndirect(int style, int width, COLORREF color);
    int CreateBrushIndirect(int style, COLORREF color, int hatch = 0);
    int CreateFontIndirect(const LOGFONT& font);
    // A pattern brush of a packed DIB (RGB colours).
    int CreateDibPatternBrush(const std::vector<uint8_t>& packedDib);
    // A region of rectangles in logical units, one scan per rectangle (they must not overlap
    // vertically).
    int CreateRegion(const std::vector<RECT>& rects);
    // A palette, which playback keeps in its table without using it.
    int CreatePalette(const std::vector<COLORREF>& colors);
    void SelectObject(int index);
    void DeleteObject(int index);

    // Clipping (logical units).
    void IntersectClipRect(int left, int top, int right, int bottom);
    void ExcludeClipRect(int left, int top, int right, int bottom);
    void OffsetClipRgn(int dx, int dy);
    void SelectClipRegion(int index);

    // Drawing (logical units, 16 bits each).
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Rectangle(int left, int top, int right, int bottom);
    void RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
    void Ellipse(int left, int top, int right, int bottom);
    void Arc(int left, int top, int right, int bottom, int x3, int y3, int x4, int y4);
    void Pie(int left, int top, int right, int bottom, int x3, int y3, int x4, int y4);
    void Chord(int left, int top, int right, int bottom, int x3, int y3, int x4, int y4);
    void Polygon(const std::vector<POINT>& points);
    void Polyline(const std::vector<POINT>& points);
    void PolyPolygon(const std::vector<std::vector<POINT>>& polygons);
    void FillRegion(int region, int brush);
    void FrameRegion(int region, int brush, int width, int height);
    void PaintRegion(int region);
    void InvertRegion(int region);
    void PatBlt(int x, int y, int width, int height, uint32_t rop);
    void SetPixel(int x, int y, COLORREF color);
    void TextOut(int x, int y, std::string_view text);
    void ExtTextOut(int x, int y, unsigned options, const RECT* rect, std::string_view text,
                    const std::vector<int16_t>& dx = {});
    // StretchDIBits: source rectangle counted from the DIB's bottom-left.
    void StretchDib(int x, int y, int width, int height, int xSrc, int ySrc, int srcWidth, int srcHeight,
                    const std::vector<uint8_t>& packedDib, uint32_t rop = SRCCOPY);
    // BitBlt from a bitmap: one source pixel per logical unit, counted from its top-left.
    void DibBitBlt(int x, int y, int width, int height, int xSrc, int ySrc, const std::vector<uint8_t>& packedDib,
                   uint32_t rop = SRCCOPY);
    // StretchBlt from a bitmap: source rectangle counted from its top-left.
    void DibStretchBlt(int x, int y, int width, int height, int xSrc, int ySrc, int srcWidth, int srcHeight,
                       const std::vector<uint8_t>& packedDib, uint32_t rop = SRCCOPY);

    // The metafile: the 18-byte header (type 1, version 0x300), the records, the end record.
    std::vector<uint8_t> Bits() const;
    // A placeable metafile file: the 22-byte header with its checksum, then Bits().
    std::vector<uint8_t> PlaceableFile(const RECT& bounds, uint16_t unitsPerInch = 1440) const;
    bool WritePlaceableFile(const std::string& path, const RECT& bounds, uint16_t unitsPerInch = 1440) const;

    static constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;

private:
    int TakeSlot();
    void Words(std::vector<uint16_t>& out, std::string_view bytes) const;

    std::vector<uint16_t> m_records;  // words
    uint32_t m_maxRecord = 3;
    std::vector<bool> m_slots;
    uint16_t m_mostObjects = 0;
};
