// The device context: GDI's drawing model over a QPainter, for the engine's form drawing. It
// draws on images (previews, tests), pictures (embedding, the clipboard), PDF writers and printers,
// and widgets (attached to the painter of a paint event), or measures only (an information
// context at a given resolution). Coordinates are logical, turned into device units by the
// mapping with GDI's rounding; regions and SelectClipRgn are in device units.
//
// Pixel rules on raster devices (images, widgets) are GDI's: Rectangle(l, t, r, b) covers columns
// l .. r-1 and rows t .. b-1 (pen inside, brush within; with a null pen the brush covers one pixel
// less on the right and bottom), FillRect fills [l, r) x [t, b) without the pen, one-pixel lines
// leave out their last pixel, hatches repeat every 8 device pixels from the brush origin, shapes
// are not antialiased and the binary raster operations apply. PDF and picture targets draw the
// same geometry as vectors and fall back to copying where a raster operation needs the pixels
// below. Text is Windows-1252; fonts map Windows face names to the installed faces.
#pragma once

#include <QRegion>
#include <QTransform>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drawing/crgn.h"
#include "platform/drawing/dcmapping.h"
#include "platform/drawing/gdidefs.h"
#include "platform/drawing/gdiobjects.h"
#include "platform/drawing/geometry.h"

class QImage;
class QPaintDevice;
class QPainter;
class QPainterPath;
class QBrush;
class RealizedFont;

enum class DeviceKind {
    Display,   // DT_RASDISPLAY: screen, images, memory contexts
    Printer,   // DT_RASPRINTER: printers and PDF
    Metafile,  // DT_METAFILE: pictures
};

// In logical units of the context that answers them.
struct TEXTMETRIC {
    int32_t tmHeight = 0;
    int32_t tmAscent = 0;
    int32_t tmDescent = 0;
    int32_t tmInternalLeading = 0;
    int32_t tmExternalLeading = 0;
    int32_t tmAveCharWidth = 0;
    int32_t tmMaxCharWidth = 0;
    int32_t tmWeight = 0;
    int32_t tmOverhang = 0;
    int32_t tmDigitizedAspectX = 0;
    int32_t tmDigitizedAspectY = 0;
    uint8_t tmFirstChar = 0x20;
    uint8_t tmLastChar = 0xFF;
    uint8_t tmDefaultChar = 0x1F;
    uint8_t tmBreakChar = 0x20;
    uint8_t tmItalic = 0;
    uint8_t tmUnderlined = 0;
    uint8_t tmStruckOut = 0;
    uint8_t tmPitchAndFamily = 0;
    uint8_t tmCharSet = 0;
};

class CDC {
public:
    // Neither draws nor has a device until CreateCompatibleDC or CreateIC.
    CDC();
    // Begins (and owns) a painter on the device. logPixels 0: the device's logical resolution.
    // The kind follows the device: pictures are metafiles, QPrinter and QPdfWriter printers,
    // everything else a display.
    explicit CDC(QPaintDevice* device, int logPixelsX = 0, int logPixelsY = 0);
    CDC(QPaintDevice* device, DeviceKind kind, int logPixelsX = 0, int logPixelsY = 0);
    // Draws through a painter that someone else began (a widget's paint event). Device units are
    // the painter's coordinates as they are now; its state is put back when the context goes.
    explicit CDC(QPainter* painter, DeviceKind kind = DeviceKind::Display, int logPixelsX = 0, int logPixelsY = 0);
    ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // A memory context like reference (or the 96-dpi screen), holding a 1 x 1 bitmap until
    // another is selected into it.
    bool CreateCompatibleDC(const CDC* reference);
    // A context that only measures and maps, for a device of that kind, resolution and size in
    // pixels.
    bool CreateIC(DeviceKind kind, int logPixelsX, int logPixelsY, SIZE pixels = {});
    // Ends an owned painter (which finishes a PDF file); drawing then does nothing.
    void Release();

    // Whether drawing reaches a device.
    bool CanDraw() const { return m_painter != nullptr; }
    DeviceKind GetDeviceKind() const { return m_kind; }
    bool IsPrinting() const { return m_kind == DeviceKind::Printer; }
    bool IsMemoryDC() const { return m_memory; }
    // Whether drawing follows the pixel rules above (raster device, no scaling painter).
    bool IsPixelExact() const { return m_pixelExact; }
    // The pixels drawn on when they are an image (an image device, a memory DC's bitmap), else
    // null.
    const QImage* GetImage() const;
    // For drawing this layer does not offer; leave the painter as it was found.
    QPainter* Painter() const { return m_painter; }

    // Documents on printers: pages after the first begin with StartPage. EndDoc ends the painter.
    int StartDoc();
    int StartPage();
    int EndPage();
    int EndDoc();
    int AbortDoc();

    // LOGPIXELSX/Y, HORZRES/VERTRES (pixels), HORZSIZE/VERTSIZE (mm), PHYSICALWIDTH/HEIGHT and
    // PHYSICALOFFSETX/Y (pixels; the printable area's offset on a page), BITSPIXEL, PLANES,
    // NUMCOLORS, TECHNOLOGY, RASTERCAPS, ASPECTX/Y/XY, DRIVERVERSION; 0 for others.
    int GetDeviceCaps(int index) const;

    // ---- Mapping
    const DcMapping& Mapping() const { return m_state.mapping; }
    int SetMapMode(int mode);
    int GetMapMode() const { return m_state.mapping.GetMapMode(); }
    POINT SetWindowOrg(int32_t x, int32_t y);
    POINT SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
    POINT OffsetWindowOrg(int32_t dx, int32_t dy);
    POINT GetWindowOrg() const { return m_state.mapping.GetWindowOrg(); }
    SIZE SetWindowExt(int32_t cx, int32_t cy);
    SIZE SetWindowExt(SIZE s) { return SetWindowExt(s.cx, s.cy); }
    SIZE ScaleWindowExt(int32_t xNum, int32_t xDenom, int32_t yNum, int32_t yDenom);
    SIZE GetWindowExt() const { return m_state.mapping.GetWindowExt(); }
    POINT SetViewportOrg(int32_t x, int32_t y);
    POINT SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
    POINT OffsetViewportOrg(int32_t dx, int32_t dy);
    POINT GetViewportOrg() const { return m_state.mapping.GetViewportOrg(); }
    SIZE SetViewportExt(int32_t cx, int32_t cy);
    SIZE SetViewportExt(SIZE s) { return SetViewportExt(s.cx, s.cy); }
    SIZE ScaleViewportExt(int32_t xNum, int32_t xDenom, int32_t yNum, int32_t yDenom);
    SIZE GetViewportExt() const { return m_state.mapping.GetViewportExt(); }
    // Points and both corners of rectangles (not normalised); sizes as magnitudes.
    void LPtoDP(POINT* points, int count = 1) const;
    void LPtoDP(RECT* rect) const;
    void LPtoDP(SIZE* size) const;
    void DPtoLP(POINT* points, int count = 1) const;
    void DPtoLP(RECT* rect) const;
    void DPtoLP(SIZE* size) const;

    // ---- Objects. Each select answers what was selected before; an empty or wrong object
    // selects nothing and answers an empty handle. A region selects the clip (a region kind).
    CPen SelectObject(const CPen& pen);
    CBrush SelectObject(const CBrush& brush);
    CFont SelectObject(const CFont& font);
    // Memory contexts only; a bitmap is selected into one context at a time.
    CBitmap SelectObject(const CBitmap& bitmap);
    int SelectObject(const CRgn& region);
    CGdiObject SelectObject(const CGdiObject& object);
    CGdiObject SelectStockObject(int index);
    CPen GetCurrentPen() const { return m_state.pen; }
    CBrush GetCurrentBrush() const { return m_state.brush; }
    CFont GetCurrentFont() const { return m_state.font; }
    CBitmap GetCurrentBitmap() const { return m_bitmap; }

    // Saves mapping, clip, selected pen, brush and font, colours, modes, brush origin and current
    // position; answers the saved level (1, 2, ...), 0 on failure. RestoreDC(-1) restores the
    // last, RestoreDC(n) level n and drops those above it.
    int SaveDC();
    bool RestoreDC(int saved);

    // ---- Attributes (each answers the previous value)
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_state.textColor; }
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_state.bkColor; }
    int SetBkMode(int mode);  // OPAQUE, TRANSPARENT; 0 for another
    int GetBkMode() const { return m_state.bkMode; }
    int SetROP2(int mode);  // R2_BLACK .. R2_WHITE; 0 for another
    int GetROP2() const { return m_state.rop2; }
    int SetPolyFillMode(int mode);  // ALTERNATE, WINDING
    int GetPolyFillMode() const { return m_state.polyFillMode; }
    int SetStretchBltMode(int mode);  // HALFTONE smooths, the others take the nearest pixel
    int GetStretchBltMode() const { return m_state.stretchMode; }
    unsigned SetTextAlign(unsigned align);
    unsigned GetTextAlign() const { return m_state.textAlign; }
    // Device units.
    POINT SetBrushOrg(int32_t x, int32_t y);
    POINT SetBrushOrg(POINT p) { return SetBrushOrg(p.x, p.y); }
    POINT GetBrushOrg() const { return m_state.brushOrg; }

    // ---- Lines and figures (logical units). False when nothing can be drawn for bad input.
    POINT MoveTo(int32_t x, int32_t y);
    POINT MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    POINT GetCurrentPosition() const { return m_state.current; }
    bool LineTo(int32_t x, int32_t y);
    bool LineTo(POINT p) { return LineTo(p.x, p.y); }
    bool Polyline(const POINT* points, int count);
    bool Polygon(const POINT* points, int count);
    bool PolyPolygon(const POINT* points, const int* counts, int polygonCount);
    bool Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
    bool Rectangle(const RECT& r) { return Rectangle(r.left, r.top, r.right, r.bottom); }
    bool RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerWidth,
                   int32_t cornerHeight);
    bool Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
    bool Ellipse(const RECT& r) { return Ellipse(r.left, r.top, r.right, r.bottom); }
    // Counter-clockwise on the device from where the radial to (x3, y3) meets the ellipse to
    // where the radial to (x4, y4) does; the same two points give the whole ellipse.
    bool Arc(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x3, int32_t y3, int32_t x4, int32_t y4);
    bool Pie(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x3, int32_t y3, int32_t x4, int32_t y4);
    bool Chord(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x3, int32_t y3, int32_t x4,
               int32_t y4);

    // ---- Fills (logical units). FillRect and FillRgn copy the brush whatever the raster
    // operation; PaintRgn uses the selected brush and the raster operation.
    void FillRect(const RECT& rect, const CBrush& brush);
    // FillRect of many rectangles with one brush, in one pass.
    void FillRectList(std::span<const RECT> rects, const CBrush& brush);
    void FillSolidRect(const RECT& rect, COLORREF color);
    // A border one logical unit wide (at least one pixel) inside the rectangle.
    void FrameRect(const RECT& rect, const CBrush& brush);
    void InvertRect(const RECT& rect);
    // Regions are taken in logical units here, moved and scaled by the mapping.
    bool FillRgn(const CRgn& region, const CBrush& brush);
    // Strokes width x height logical units inside the region's edge.
    bool FrameRgn(const CRgn& region, const CBrush& brush, int32_t width, int32_t height);
    bool PaintRgn(const CRgn& region);
    bool InvertRgn(const CRgn& region);
    // PATCOPY, PATINVERT, DSTINVERT, BLACKNESS, WHITENESS.
    bool PatBlt(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rop);

    // ---- Images. The source is another context's image (memory DC, image DC; in its logical
    // units) or an image (in its pixels); SRCCOPY, SRCAND, SRCPAINT, SRCINVERT, SRCERASE,
    // NOTSRCCOPY, NOTSRCERASE, MERGEPAINT on raster devices, copying on the others; the pattern
    // and destination operations as PatBlt. A monochrome source draws 0 in the text colour and 1
    // in the background colour. Negative sizes mirror.
    bool BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const CDC* source, int32_t xSrc, int32_t ySrc,
                uint32_t rop);
    bool BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const QImage& source, int32_t xSrc,
                int32_t ySrc, uint32_t rop);
    bool StretchBlt(int32_t x, int32_t y, int32_t width, int32_t height, const CDC* source, int32_t xSrc,
                    int32_t ySrc, int32_t srcWidth, int32_t srcHeight, uint32_t rop);
    bool StretchBlt(int32_t x, int32_t y, int32_t width, int32_t height, const QImage& source, int32_t xSrc,
                    int32_t ySrc, int32_t srcWidth, int32_t srcHeight, uint32_t rop);
    // Draws the image over what is there by its alpha channel (logos with transparency).
    bool AlphaBlend(int32_t x, int32_t y, int32_t width, int32_t height, const QImage& source, int32_t xSrc,
                    int32_t ySrc, int32_t srcWidth, int32_t srcHeight);
    // Image devices only; the colour set or read, CLR_INVALID outside the clip or the image.
    COLORREF SetPixel(int32_t x, int32_t y, COLORREF color);
    COLORREF GetPixel(int32_t x, int32_t y) const;

    // ---- Text (Windows-1252 bytes, logical units)
    bool TextOut(int32_t x, int32_t y, std::string_view text);
    // options ETO_OPAQUE (fills rect with the background colour) and ETO_CLIPPED (clips to
    // rect); dx: the advance of each character in logical units, text.size() of them.
    bool ExtTextOut(int32_t x, int32_t y, unsigned options, const RECT* rect, std::string_view text,
                    const int32_t* dx = nullptr);
    SIZE GetTextExtent(std::string_view text) const;
    bool GetTextExtentPoint32(std::string_view text, SIZE* size) const;
    bool GetTextMetrics(TEXTMETRIC* metrics) const;
    // Advance widths of the characters first .. last (at most 255) in logical units.
    bool GetCharWidth(unsigned first, unsigned last, int32_t* widths) const;
    // The Windows name of the face the selected font was given.
    std::string GetTextFace() const;

    // ---- Clipping. Kinds as regions have them; ERROR on bad input.
    // Device units; null removes the clip.
    int SelectClipRgn(const CRgn* region);
    // RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF with the current clip (the whole device when none),
    // RGN_COPY as SelectClipRgn.
    int ExtSelectClipRgn(const CRgn* region, int mode);
    // Logical units.
    int IntersectClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    int IntersectClipRect(const RECT& r) { return IntersectClipRect(r.left, r.top, r.right, r.bottom); }
    int ExcludeClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    int ExcludeClipRect(const RECT& r) { return ExcludeClipRect(r.left, r.top, r.right, r.bottom); }
    int OffsetClipRgn(int32_t dx, int32_t dy);
    // The bounds of what can be drawn in logical units (the device's corners mapped back, so
    // top > bottom when y grows upwards).
    int GetClipBox(RECT* rect) const;
    // 1 and the clip in device units, 0 when there is no clip, -1 on error.
    int GetClipRgn(CRgn& region) const;
    bool PtVisible(int32_t x, int32_t y) const;
    bool RectVisible(const RECT& rect) const;

private:
    struct State {
        DcMapping mapping;
        std::optional<QRegion> clip;  // device units
        CPen pen;
        CBrush brush;
        CFont font;
        COLORREF textColor = 0;
        COLORREF bkColor = 0x00FFFFFF;
        int bkMode = OPAQUE;
        int rop2 = R2_COPYPEN;
        int polyFillMode = ALTERNATE;
        int stretchMode = BLACKONWHITE;
        unsigned textAlign = 0;
        POINT brushOrg;
        POINT current;
    };
    // The selected pen as it draws on this device.
    struct DevicePen {
        bool null = true;
        bool cosmetic = true;  // one device pixel wide
        bool insideFrame = false;
        int32_t width = 1;
        COLORREF color = 0;
        std::vector<uint32_t> dashes;  // device pixels, dash first
        int cap = 0;                   // Qt::PenCapStyle
        int join = 0;                  // Qt::PenJoinStyle
    };

    void Init(QPaintDevice* device, DeviceKind kind, int logPixelsX, int logPixelsY);
    void BeginPainter(QPaintDevice* device);
    void EndPainter();
    void ResetState();
    void ApplyClip();

    // Device geometry.
    POINT ToDevice(POINT p) const { return m_state.mapping.LPtoDP(p); }
    QRect DeviceRect(int32_t left, int32_t top, int32_t right, int32_t bottom) const;
    QRect SurfaceRect() const;  // device units
    QRect VisibleRect() const;  // the surface within the clip's bounds
    QRegion SurfaceRegion() const;
    QRegion RegionToDevice(const QRegion& logical) const;

    // Drawing in device units (cdcdraw.cpp).
    DevicePen ResolvePen() const;
    bool BeginRop(int rop2);  // false: draw nothing
    void EndRop();
    bool MakeBrush(const CBrush& brush, int rop2, QBrush& out) const;
    void FillRects(const std::vector<QRect>& rects, const QBrush& brush);
    void FillBrushRects(const std::vector<QRect>& rects, const CBrush& brush, int rop2);
    void FillColorRects(const std::vector<QRect>& rects, COLORREF color, int rop2);
    void FillBrushPath(const QPainterPath& path, const CBrush& brush, int rop2);
    // phase: how far into the dash pattern the line begins, in device pixels; moved on by what
    // is drawn.
    void StrokePath(const QPainterPath& path, const DevicePen& pen, uint64_t* phase = nullptr);
    void StrokeCosmetic(const std::vector<POINT>& points, bool closed, const DevicePen& pen, uint64_t* phase);
    void StrokeLines(const std::vector<POINT>& points, bool closed, uint64_t* phase = nullptr);
    void PaintConic(const QRect& box, int32_t cornerWidth, int32_t cornerHeight, bool ellipse);
    bool PaintArc(int kind, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x3, int32_t y3,
                  int32_t x4, int32_t y4);
    void InvertDeviceRegion(const QRegion& region);
    bool PatBltDevice(const QRect& rect, uint32_t rop);
    bool BlitFrom(int32_t x, int32_t y, int32_t width, int32_t height, const QImage& source, int64_t sx, int64_t sy,
                  int64_t sw, int64_t sh, uint32_t rop, bool alpha);

    // Text (cdctext.cpp).
    const RealizedFont& Realized() const;
    int64_t DeviceAdvances(std::string_view text, const int32_t* dx, std::vector<int64_t>& offsets) const;

    State m_state;
    std::vector<State> m_saved;

    QPaintDevice* m_device = nullptr;
    std::unique_ptr<QPainter> m_ownPainter;
    QPainter* m_painter = nullptr;
    bool m_attached = false;
    QTransform m_base;  // device units to the painter's coordinates at start
    std::optional<QRegion> m_outerClip;  // an attached painter's own clip, device units
    bool m_pixelExact = false;
    QImage* m_image = nullptr;
    DeviceKind m_kind = DeviceKind::Display;
    int m_dpiX = 96;
    int m_dpiY = 96;
    SIZE m_icSize;  // the surface of an information context

    bool m_memory = false;
    CBitmap m_bitmap;

    int m_pages = 0;
    uint64_t m_linePhase = 0;  // the dash pattern's place after the last LineTo
    std::vector<QRect> m_deviceRects;  // FillRectList's, kept to spare an allocation per call

    mutable std::shared_ptr<const RealizedFont> m_realized;
    mutable LOGFONT m_realizedFor;
    mutable int64_t m_realizedKey[3] = {0, 0, 0};
};
