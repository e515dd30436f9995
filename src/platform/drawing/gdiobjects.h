// The objects a device context draws with: pens, brushes, fonts and bitmaps, with the LOGPEN,
// LOGBRUSH and LOGFONT records that describe them and the stock objects. Each object is a handle:
// copies name the same object, which lives as long as a copy does (a device context holds a copy
// of what is selected into it, so deleting a selected object is harmless). Pens, brushes and fonts
// never change once created; a bitmap changes while a memory DC draws on it. Regions are CRgn.
#pragma once

#include <QImage>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drawing/gdidefs.h"
#include "platform/drawing/geometry.h"

class CDC;
class CBitmap;
class GdiObjectBody;

struct LOGPEN {
    uint32_t lopnStyle = PS_SOLID;
    POINT lopnWidth;  // x is the width, in logical units
    COLORREF lopnColor = 0;
    bool operator==(const LOGPEN&) const = default;
};

struct LOGBRUSH {
    uint32_t lbStyle = BS_SOLID;
    COLORREF lbColor = 0;
    int32_t lbHatch = 0;  // the HS_ style of a hatched brush
    bool operator==(const LOGBRUSH&) const = default;
};

// The font request. lfHeight is in logical units: negative asks the character (em) height,
// positive the cell height, 0 a default size; lfEscapement is in tenths of a degree,
// counter-clockwise; the face name is Windows-1252 and NUL-terminated.
struct LOGFONT {
    int32_t lfHeight = 0;
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = 0;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    char lfFaceName[LF_FACESIZE] = {};

    // Up to the first NUL (at most LF_FACESIZE - 1 bytes).
    std::string FaceName() const;
    // Truncated to LF_FACESIZE - 1 bytes; the rest of the array is zeroed.
    void SetFaceName(std::string_view face);
    // Field by field, the face name up to its NUL.
    bool operator==(const LOGFONT& other) const;
};

class CGdiObject {
public:
    CGdiObject() = default;

    // OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP, or 0 for an empty handle.
    int GetObjectType() const;
    bool IsNull() const { return !m_body; }
    const void* GetSafeHandle() const { return m_body.get(); }
    bool IsStock() const;
    // Lets go of the object (it lives on in other copies); false for an empty handle.
    bool DeleteObject();
    // WHITE_BRUSH ... NULL_PEN, the stock fonts; false (and empty) for another index.
    bool CreateStockObject(int index);
    static CGdiObject Stock(int index);

    // Whether both name the same object.
    bool operator==(const CGdiObject& other) const { return m_body == other.m_body; }

protected:
    explicit CGdiObject(std::shared_ptr<GdiObjectBody> body) : m_body(std::move(body)) {}
    // The object when it has that type, else an empty handle.
    static std::shared_ptr<GdiObjectBody> OfType(const CGdiObject& object, int type);

    std::shared_ptr<GdiObjectBody> m_body;
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    CPen(int style, int width, const LOGBRUSH& brush, int styleCount = 0, const uint32_t* styles = nullptr)
    {
        CreatePen(style, width, brush, styleCount, styles);
    }
    explicit CPen(const CGdiObject& object) : CGdiObject(OfType(object, OBJ_PEN)) {}

    // CreatePen: PS_SOLID ... PS_INSIDEFRAME; width in logical units, 0 for one device pixel.
    // A wide pen draws with round ends and joins.
    bool CreatePen(int style, int width, COLORREF color);
    // ExtCreatePen: PS_COSMETIC or PS_GEOMETRIC with the end caps and joins, a solid or hatched
    // brush (its colour is used), PS_USERSTYLE with 1 to 16 dash and gap lengths (device pixels
    // for a cosmetic pen, logical units for a geometric one).
    bool CreatePen(int style, int width, const LOGBRUSH& brush, int styleCount = 0, const uint32_t* styles = nullptr);
    bool CreatePenIndirect(const LOGPEN& pen);
    bool GetLogPen(LOGPEN* pen) const;

    int Style() const;  // the whole style word: type, end cap, join and dash style
    int Width() const;  // logical units
    COLORREF Color() const;
    bool IsExtended() const;  // made by ExtCreatePen
    const std::vector<uint32_t>& UserStyle() const;
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    CBrush(int hatch, COLORREF color) { CreateHatchBrush(hatch, color); }
    explicit CBrush(const CBitmap& pattern);
    explicit CBrush(const CGdiObject& object) : CGdiObject(OfType(object, OBJ_BRUSH)) {}

    bool CreateSolidBrush(COLORREF color);
    bool CreateHatchBrush(int hatch, COLORREF color);
    // A copy of the bitmap's pixels: a monochrome one draws its 0 bits in the text colour and its
    // 1 bits in the background colour of the device context, as GDI does.
    bool CreatePatternBrush(const CBitmap& bitmap);
    // BS_SOLID, BS_NULL, BS_HATCHED.
    bool CreateBrushIndirect(const LOGBRUSH& brush);
    bool GetLogBrush(LOGBRUSH* brush) const;

    int Style() const;
    COLORREF Color() const;
    int Hatch() const;
    // A pattern brush's pixels: Format_Mono (0 and 1 as above) or a colour image.
    const QImage& Pattern() const;
    bool IsMonoPattern() const;

    // The 8x8 cell of a hatch style, one byte a row from the top, bit 7 the leftmost pixel; null
    // for an unknown style. Cells are laid from the device origin plus the brush origin.
    static const uint8_t* HatchBits(int hatch);
};

class CFont : public CGdiObject {
public:
    CFont() = default;
    explicit CFont(const CGdiObject& object) : CGdiObject(OfType(object, OBJ_FONT)) {}

    bool CreateFontIndirect(const LOGFONT& font);
    bool CreateFont(int height, int width, int escapement, int orientation, int weight, uint8_t italic,
                    uint8_t underline, uint8_t strikeOut, uint8_t charSet, uint8_t outPrecision,
                    uint8_t clipPrecision, uint8_t quality, uint8_t pitchAndFamily, std::string_view faceName);
    // A character height in tenths of a point on dc's device, in dc's logical units (96 dpi and
    // MM_TEXT without dc).
    bool CreatePointFont(int tenthsOfPoint, std::string_view faceName, const CDC* dc = nullptr);
    bool GetLogFont(LOGFONT* font) const;
    // The request; an all-zero one for an empty handle.
    const LOGFONT& LogFont() const;
};

class CBitmap : public CGdiObject {
public:
    static constexpr int64_t kMaxPixels = int64_t(1) << 28;

    CBitmap() = default;
    explicit CBitmap(const CGdiObject& object) : CGdiObject(OfType(object, OBJ_BITMAP)) {}

    // One plane of 1 bit (rows padded to 16 bits, the high bit leftmost, 1 white), 24 bits
    // (B, G, R; rows padded to 16 bits) or 32 bits (B, G, R, unused) per pixel; null bits give
    // an all-zero bitmap. False for sizes beyond kMaxPixels or other formats.
    bool CreateBitmap(int width, int height, unsigned planes, unsigned bitsPerPixel, const void* bits);
    // A colour bitmap, black, for drawing through a memory DC (dc may be null).
    bool CreateCompatibleBitmap(const CDC* dc, int width, int height);
    // A colour bitmap holding the image's pixels (alpha dropped onto black).
    bool CreateFromImage(const QImage& image);

    SIZE GetSize() const;
    bool IsMonochrome() const;
    // A copy of the pixels: Format_Mono (index 0 black, 1 white) or Format_RGB32.
    QImage Image() const;

private:
    friend class CDC;
    // The pixels a memory DC paints on, and the DC they are selected into (one at a time).
    QImage* Surface() const;
    CDC* SelectedIn() const;
    void SetSelectedIn(CDC* dc) const;
};
