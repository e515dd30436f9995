/*
 * Creates pens, brushes, fonts and bitmaps and answers questions about them, each held as a typed
 * body behind a shared pointer that the handles copy. A create method checks its arguments, fills
 * a new body and only then stores it in m_body, so a failed create leaves this handle empty while
 * older copies keep the former body. The getters check the body's type tag before downcasting and
 * fall back to a default for an empty handle. Stock bodies come from one table, built on first use
 * and shared by its users. A bitmap's body also records the device context it is selected into.
 */
#include "platform/drawing/gdiobjects.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/drawing/cdc.h"
#include "platform/drawing/muldiv.h"

class GdiObjectBody {
public:
    explicit GdiObjectBody(int type) : type(type) {}
    virtual ~GdiObjectBody() = default;
    // Fixed at construction, because the static_casts to the derived bodies rely on this tag
    // alone.
    const int type;
    bool stock = false;
};

namespace {

struct PenBody : GdiObjectBody {
    PenBody() : GdiObjectBody(OBJ_PEN) {}
    int style = PS_SOLID;
    // In logical units; 0 stands for one device pixel.
    int width = 0;
    COLORREF color = 0;
    bool extended = false;
    // Alternating dash and gap lengths, empty unless the pen was created with PS_USERSTYLE.
    std::vector<uint32_t> userStyle;
};

struct BrushBody : GdiObjectBody {
    BrushBody() : GdiObjectBody(OBJ_BRUSH) {}
    int style = BS_SOLID;
    COLORREF color = 0;
    int hatch = 0;
    // Null unless the style is BS_PATTERN, just as hatch has a meaning only for BS_HATCHED.
    QImage pattern;
};

struct FontBody : GdiObjectBody {
    FontBody() : GdiObjectBody(OBJ_FONT) {}
    LOGFONT font;
};

struct BitmapBody : GdiObjectBody {
    BitmapBody() : GdiObjectBody(OBJ_BITMAP) {}
    QImage image;
    // A plain back pointer that owns nothing. It lives in the body, so each copy of the handle
    // sees the same selection.
    CDC* selectedIn = nullptr;
};

// Body and type must be given as a matching pair, since the cast is not checked further. The
// pointer is null for an empty handle as well as for another type, and is good only while a handle
// keeps the body alive.
template <typename Body>
const Body* As(const std::shared_ptr<GdiObjectBody>& body, int type)
{
    return body && body->type == type ? static_cast<const Body*>(body.get()) : nullptr;
}

// LogFont returns a reference, so the fallback for an empty handle must outlive the call; the
// other Empty functions exist for the same reason.
const LOGFONT& EmptyLogFont()
{
    static const LOGFONT empty;
    return empty;
}

const std::vector<uint32_t>& EmptyStyle()
{
    static const std::vector<uint32_t> empty;
    return empty;
}

const QImage& EmptyImage()
{
    static const QImage empty;
    return empty;
}

// The width stays at the body's default of 0.
std::shared_ptr<GdiObjectBody> StockPen(int style, COLORREF color)
{
    auto pen = std::make_shared<PenBody>();
    pen->style = style;
    pen->color = color;
    pen->stock = true;
    return pen;
}

std::shared_ptr<GdiObjectBody> StockBrush(int style, COLORREF color)
{
    auto brush = std::make_shared<BrushBody>();
    brush->style = style;
    brush->color = color;
    brush->stock = true;
    return brush;
}

std::shared_ptr<GdiObjectBody> StockFont(int height, int weight, uint8_t pitchAndFamily, const char* face)
{
    auto font = std::make_shared<FontBody>();
    font->font.lfHeight = height;
    font->font.lfWeight = weight;
    font->font.lfCharSet = ANSI_CHARSET;
    font->font.lfPitchAndFamily = pitchAndFamily;
    font->font.SetFaceName(face);
    font->stock = true;
    return font;
}

// Indexed by the stock object number; the fonts stand for the Windows raster fonts and are
// realised through the usual face substitution.
const std::array<std::shared_ptr<GdiObjectBody>, 18>& StockObjects()
{
    // The lambda runs once, on the first call. Slots 9 and 15 are never filled and stay null, so
    // Stock answers an empty handle for them.
    static const std::array<std::shared_ptr<GdiObjectBody>, 18> objects = [] {
        std::array<std::shared_ptr<GdiObjectBody>, 18> o;
        o[WHITE_BRUSH] = StockBrush(BS_SOLID, RGB(255, 255, 255));
        o[LTGRAY_BRUSH] = StockBrush(BS_SOLID, RGB(192, 192, 192));
        o[GRAY_BRUSH] = StockBrush(BS_SOLID, RGB(128, 128, 128));
        o[DKGRAY_BRUSH] = StockBrush(BS_SOLID, RGB(64, 64, 64));
        o[BLACK_BRUSH] = StockBrush(BS_SOLID, RGB(0, 0, 0));
        o[NULL_BRUSH] = StockBrush(BS_NULL, 0);
        o[WHITE_PEN] = StockPen(PS_SOLID, RGB(255, 255, 255));
        o[BLACK_PEN] = StockPen(PS_SOLID, RGB(0, 0, 0));
        o[NULL_PEN] = StockPen(PS_NULL, 0);
        o[OEM_FIXED_FONT] = StockFont(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Terminal");
        o[ANSI_FIXED_FONT] = StockFont(13, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier");
        o[ANSI_VAR_FONT] = StockFont(13, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
        o[SYSTEM_FONT] = StockFont(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System");
        // Asks for the same font as SYSTEM_FONT but is a body of its own, so handles to the two
        // compare unequal.
        o[DEVICE_DEFAULT_FONT] = StockFont(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System");
        o[SYSTEM_FIXED_FONT] = StockFont(15, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Fixedsys");
        // A negative height asks for the character height; 8 points at 96 dpi are 8 * 96 / 72 =
        // 10.67, rounded to 11.
        o[DEFAULT_GUI_FONT] = StockFont(-11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Shell Dlg");
        return o;
    }();
    return objects;
}

bool ValidDashStyle(int dash) { return dash >= PS_SOLID && dash <= PS_ALTERNATE; }

}  // namespace

// ---- LOGFONT

std::string LOGFONT::FaceName() const
{
    const void* nul = std::memchr(lfFaceName, 0, LF_FACESIZE);
    // The array can be filled from outside without a NUL. Then the last byte is given up and the
    // name is 31 bytes long, the same limit as SetFaceName keeps.
    const size_t length = nul ? size_t(static_cast<const char*>(nul) - lfFaceName) : LF_FACESIZE - 1;
    return std::string(lfFaceName, std::min<size_t>(length, LF_FACESIZE - 1));
}

void LOGFONT::SetFaceName(std::string_view face)
{
    // Zeroing the whole array first supplies the final NUL and leaves no rest of a longer former
    // name. It also means that face must not point into this array.
    std::memset(lfFaceName, 0, sizeof lfFaceName);
    // A NUL inside the name ends it.
    const size_t nul = face.find('\0');
    // Without a NUL, find gives npos and the size wins. A 40-byte name is cut to 31 bytes, which
    // leaves the last array byte 0.
    const size_t length = std::min<size_t>(std::min(nul, face.size()), LF_FACESIZE - 1);
    std::memcpy(lfFaceName, face.data(), length);
}

bool LOGFONT::operator==(const LOGFONT& o) const
{
    // The names are compared through FaceName, so bytes after the NUL don't count, as they would
    // in a memcmp of the records.
    return lfHeight == o.lfHeight && lfWidth == o.lfWidth && lfEscapement == o.lfEscapement &&
           lfOrientation == o.lfOrientation && lfWeight == o.lfWeight && lfItalic == o.lfItalic &&
           lfUnderline == o.lfUnderline && lfStrikeOut == o.lfStrikeOut && lfCharSet == o.lfCharSet &&
           lfOutPrecision == o.lfOutPrecision && lfClipPrecision == o.lfClipPrecision &&
           lfQuality == o.lfQuality && lfPitchAndFamily == o.lfPitchAndFamily && FaceName() == o.FaceName();
}

// ---- CGdiObject

int CGdiObject::GetObjectType() const
{
    return m_body ? m_body->type : 0;
}

bool CGdiObject::IsStock() const
{
    return m_body && m_body->stock;
}

bool CGdiObject::DeleteObject()
{
    const bool had = bool(m_body);
    m_body.reset();
    return had;
}

bool CGdiObject::CreateStockObject(int index)
{
    // An index outside the table, or one of its null slots, also clears whatever this handle held
    // before.
    m_body = Stock(index).m_body;
    return bool(m_body);
}

CGdiObject CGdiObject::Stock(int index)
{
    const auto& objects = StockObjects();
    // The negative test comes first, since the cast would turn a negative index into a huge one.
    if (index < 0 || size_t(index) >= objects.size())
        return CGdiObject();
    return CGdiObject(objects[size_t(index)]);
}

// Unlike As, this hands on shared ownership, so the converting constructors name the same object
// and not a copy. A wrong type gives an empty handle without any error.
std::shared_ptr<GdiObjectBody> CGdiObject::OfType(const CGdiObject& object, int type)
{
    return object.m_body && object.m_body->type == type ? object.m_body : nullptr;
}

// ---- CPen

bool CPen::CreatePen(int style, int width, COLORREF color)
{
    // Let go before the checks, so that a refused style leaves an empty handle and not the
    // previous pen.
    m_body.reset();
    // CreatePen knows only the dash styles; the type, cap and join bits belong to ExtCreatePen.
    if ((style & ~PS_STYLE_MASK) != 0 || !ValidDashStyle(style) || style == PS_USERSTYLE || style == PS_ALTERNATE)
        return false;
    auto pen = std::make_shared<PenBody>();
    pen->style = style;
    // A negative width becomes 0, the one-pixel pen.
    pen->width = width < 0 ? 0 : width;
    // Only the three channels are kept; CLR_INVALID would therefore be stored as white,
    // 0x00FFFFFF.
    pen->color = color & 0x00FFFFFF;
    m_body = std::move(pen);
    return true;
}

// Splits the style word into its fields, refuses any combination it doesn't know, and builds the
// body only after the last check.
bool CPen::CreatePen(int style, int width, const LOGBRUSH& brush, int styleCount, const uint32_t* styles)
{
    m_body.reset();
    const int dash = style & PS_STYLE_MASK;
    const int type = style & PS_TYPE_MASK;
    const int known = PS_STYLE_MASK | PS_ENDCAP_MASK | PS_JOIN_MASK | PS_TYPE_MASK;
    if ((style & ~known) != 0 || !ValidDashStyle(dash) || (type != PS_COSMETIC && type != PS_GEOMETRIC))
        return false;
    const int cap = style & PS_ENDCAP_MASK;
    const int join = style & PS_JOIN_MASK;
    // The masks leave four bits a field, of which only the values 0 to 2 are defined; a cap field
    // of 0x300 is refused here.
    if (cap > PS_ENDCAP_FLAT || join > PS_JOIN_MITER)
        return false;
    // A cosmetic pen is one pixel wide, plain, and may alternate; a geometric one may not.
    if (type == PS_COSMETIC && (width != 1 || cap != 0 || join != 0))
        return false;
    if (type == PS_GEOMETRIC && dash == PS_ALTERNATE)
        return false;
    if (brush.lbStyle != BS_SOLID && brush.lbStyle != BS_HATCHED && brush.lbStyle != BS_NULL)
        return false;
    std::vector<uint32_t> user;
    if (dash == PS_USERSTYLE) {
        // The count is checked before the array is read, and styles must hold at least styleCount
        // entries.
        if (!styles || styleCount < 1 || styleCount > 16)
            return false;
        user.assign(styles, styles + styleCount);
        // A pattern of zeros only would have no length to advance by along a line; single zeros
        // are allowed.
        if (std::all_of(user.begin(), user.end(), [](uint32_t v) { return v == 0; }))
            return false;
        // With each length held to 1,048,576, the sum of 16 of them is at most 16,777,216 and fits
        // 32 bits.
        for (uint32_t& v : user)
            v = std::min<uint32_t>(v, 1u << 20);
    } else if (styleCount != 0 || styles) {
        // Lengths given with another dash style are an error and not ignored.
        return false;
    }
    auto pen = std::make_shared<PenBody>();
    // A null brush makes a pen that draws nothing: only the type survives, and dash, cap and join
    // are dropped. PS_GEOMETRIC | PS_DASH is stored as 0x00010005.
    pen->style = brush.lbStyle == BS_NULL ? PS_NULL | type : style;
    // A cosmetic pen was required to have width 1 but is stored as 0, so Width() answers 0 for it.
    pen->width = type == PS_COSMETIC ? 0 : std::max(width, 0);
    pen->color = brush.lbColor & 0x00FFFFFF;
    pen->extended = true;
    pen->userStyle = std::move(user);
    m_body = std::move(pen);
    return true;
}

bool CPen::CreatePenIndirect(const LOGPEN& pen)
{
    // Only x of the width point is used. The style goes through the plain CreatePen, so a word
    // with type, cap or join bits is refused.
    return CreatePen(int(pen.lopnStyle), pen.lopnWidth.x, pen.lopnColor);
}

// For an extended pen the style still carries its type, cap and join bits, and the record has no
// place for user dash lengths, so it can't always recreate the pen.
bool CPen::GetLogPen(LOGPEN* out) const
{
    const PenBody* pen = As<PenBody>(m_body, OBJ_PEN);
    if (!pen || !out)
        return false;
    *out = LOGPEN{uint32_t(pen->style), POINT{pen->width, 0}, pen->color};
    return true;
}

int CPen::Style() const
{
    const PenBody* pen = As<PenBody>(m_body, OBJ_PEN);
    // An empty handle reads as the pen that draws nothing.
    return pen ? pen->style : PS_NULL;
}

int CPen::Width() const
{
    const PenBody* pen = As<PenBody>(m_body, OBJ_PEN);
    return pen ? pen->width : 0;
}

COLORREF CPen::Color() const
{
    const PenBody* pen = As<PenBody>(m_body, OBJ_PEN);
    return pen ? pen->color : 0;
}

bool CPen::IsExtended() const
{
    const PenBody* pen = As<PenBody>(m_body, OBJ_PEN);
    return pen && pen->extended;
}

// The reference points into the shared body and is valid only while some handle keeps that body
// alive.
const std::vector<uint32_t>& CPen::UserStyle() const
{
    const PenBody* pen = As<PenBody>(m_body, OBJ_PEN);
    return pen ? pen->userStyle : EmptyStyle();
}

// ---- CBrush

CBrush::CBrush(const CBitmap& pattern)
{
    // A constructor can't report failure; after a null bitmap the brush is simply empty, which
    // IsNull shows.
    CreatePatternBrush(pattern);
}

bool CBrush::CreateSolidBrush(COLORREF color)
{
    // Nothing can be refused here, so the old body is replaced in one step without a reset
    // beforehand.
    auto brush = std::make_shared<BrushBody>();
    brush->style = BS_SOLID;
    brush->color = color & 0x00FFFFFF;
    m_body = std::move(brush);
    return true;
}

bool CBrush::CreateHatchBrush(int hatch, COLORREF color)
{
    m_body.reset();
    // The cell lookup serves as the range check: null means an unknown hatch.
    if (!HatchBits(hatch))
        return false;
    auto brush = std::make_shared<BrushBody>();
    brush->style = BS_HATCHED;
    brush->color = color & 0x00FFFFFF;
    brush->hatch = hatch;
    m_body = std::move(brush);
    return true;
}

bool CBrush::CreatePatternBrush(const CBitmap& bitmap)
{
    m_body.reset();
    if (bitmap.IsNull())
        return false;
    auto brush = std::make_shared<BrushBody>();
    brush->style = BS_PATTERN;
    // Image() makes a deep copy, so drawing on the bitmap later doesn't change the brush. The copy
    // keeps the pixel format, on which IsMonoPattern depends.
    brush->pattern = bitmap.Image();
    if (brush->pattern.isNull())
        return false;
    m_body = std::move(brush);
    return true;
}

bool CBrush::CreateBrushIndirect(const LOGBRUSH& brush)
{
    switch (brush.lbStyle) {
    case BS_SOLID:
        return CreateSolidBrush(brush.lbColor);
    case BS_NULL:
        // Shares the stock body instead of making one, so IsStock() is true for the result.
        m_body = OfType(Stock(NULL_BRUSH), OBJ_BRUSH);
        return true;
    case BS_HATCHED:
        return CreateHatchBrush(brush.lbHatch, brush.lbColor);
    // BS_PATTERN ends here too, as the record has no field for a bitmap; use CreatePatternBrush.
    default:
        m_body.reset();
        return false;
    }
}

bool CBrush::GetLogBrush(LOGBRUSH* out) const
{
    const BrushBody* brush = As<BrushBody>(m_body, OBJ_BRUSH);
    if (!brush || !out)
        return false;
    *out = LOGBRUSH{uint32_t(brush->style), brush->color, brush->hatch};
    return true;
}

int CBrush::Style() const
{
    const BrushBody* brush = As<BrushBody>(m_body, OBJ_BRUSH);
    // An empty handle reads as a brush that fills nothing.
    return brush ? brush->style : BS_NULL;
}

COLORREF CBrush::Color() const
{
    const BrushBody* brush = As<BrushBody>(m_body, OBJ_BRUSH);
    return brush ? brush->color : 0;
}

int CBrush::Hatch() const
{
    const BrushBody* brush = As<BrushBody>(m_body, OBJ_BRUSH);
    return brush ? brush->hatch : 0;
}

const QImage& CBrush::Pattern() const
{
    const BrushBody* brush = As<BrushBody>(m_body, OBJ_BRUSH);
    return brush ? brush->pattern : EmptyImage();
}

bool CBrush::IsMonoPattern() const
{
    // Brushes without a pattern have a null image, whose format is invalid, so they answer false.
    return Pattern().format() == QImage::Format_Mono;
}

const uint8_t* CBrush::HatchBits(int hatch)
{
    static constexpr uint8_t kCells[6][8] = {
        {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},  // HS_HORIZONTAL
        {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10},  // HS_VERTICAL
        {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL
        {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL
        {0x10, 0x10, 0x10, 0xFF, 0x10, 0x10, 0x10, 0x10},  // HS_CROSS
        {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
    };
    // Keeps the index within the six rows. The cells are static, so the pointer stays valid and
    // must not be freed.
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS)
        return nullptr;
    return kCells[hatch];
}

// ---- CFont

bool CFont::CreateFontIndirect(const LOGFONT& font)
{
    auto body = std::make_shared<FontBody>();
    body->font = font;
    // Copies the name a second time to clear the bytes after its NUL. FaceName returns a separate
    // string, so the array can be zeroed while the name is being replaced.
    body->font.SetFaceName(font.FaceName());
    m_body = std::move(body);
    return true;
}

bool CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, uint8_t italic,
                       uint8_t underline, uint8_t strikeOut, uint8_t charSet, uint8_t outPrecision,
                       uint8_t clipPrecision, uint8_t quality, uint8_t pitchAndFamily, std::string_view faceName)
{
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    lf.SetFaceName(faceName);
    return CreateFontIndirect(lf);
}

bool CFont::CreatePointFont(int tenthsOfPoint, std::string_view faceName, const CDC* dc)
{
    const int dpiY = dc ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
    // A point is 1/72 inch, so tenths divide by 720: 120 tenths at 96 dpi give 120 * 96 / 720 = 16
    // pixels. Widening before abs keeps the most negative int32_t in range.
    int64_t height = std::abs(int64_t(MulDiv(tenthsOfPoint, dpiY, 720)));
    if (dc)
        height = dc->Mapping().LengthToLogicalY(height);
    LOGFONT lf;
    // The sign asks for the character height and not the cell height; 16 becomes -16. The clamp
    // comes before the cast, so a large logical height can't wrap.
    lf.lfHeight = -int32_t(std::min<int64_t>(height, INT32_MAX));
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.SetFaceName(faceName);
    return CreateFontIndirect(lf);
}

bool CFont::GetLogFont(LOGFONT* out) const
{
    const FontBody* font = As<FontBody>(m_body, OBJ_FONT);
    if (!font || !out)
        return false;
    *out = font->font;
    return true;
}

const LOGFONT& CFont::LogFont() const
{
    const FontBody* font = As<FontBody>(m_body, OBJ_FONT);
    return font ? font->font : EmptyLogFont();
}

// ---- CBitmap

bool CBitmap::CreateBitmap(int width, int height, unsigned planes, unsigned bitsPerPixel, const void* bits)
{
    m_body.reset();
    // The product is taken in 64 bits, as 65536 * 65536 would overflow an int before it met the
    // limit.
    if (width <= 0 || height <= 0 || planes != 1 || int64_t(width) * height > kMaxPixels)
        return false;
    const auto* in = static_cast<const uint8_t*>(bits);
    auto body = std::make_shared<BitmapBody>();
    if (bitsPerPixel == 1) {
        QImage image(width, height, QImage::Format_Mono);
        if (image.isNull())
            return false;
        image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        // Source rows are padded to 16 bits but QImage rows to 32, so the rows are copied one by
        // one. For width 17 a source row takes 4 bytes, of which (17 + 7) / 8 = 3 hold pixels.
        const int rowBytes = (width + 15) / 16 * 2;
        for (int y = 0; y < height; ++y) {
            uchar* line = image.scanLine(y);
            // A new QImage has undefined contents; this clears the padding, and the whole row when
            // bits is null.
            std::memset(line, 0, size_t(image.bytesPerLine()));
            if (in)
                std::memcpy(line, in + size_t(y) * size_t(rowBytes), size_t((width + 7) / 8));
        }
        body->image = std::move(image);
    } else if (bitsPerPixel == 24 || bitsPerPixel == 32) {
        QImage image(width, height, QImage::Format_RGB32);
        if (image.isNull())
            return false;
        const size_t pixelBytes = bitsPerPixel / 8;
        // 24-bit rows are rounded up to an even byte count: 3 pixels are 9 bytes and take 10.
        // 32-bit rows need no padding.
        const size_t rowBytes = bitsPerPixel == 32 ? size_t(width) * 4 : (size_t(width) * 3 + 1) / 2 * 2;
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                if (!in) {
                    line[x] = qRgb(0, 0, 0);
                    continue;
                }
                const uint8_t* p = in + size_t(y) * rowBytes + size_t(x) * pixelBytes;
                // The source order is blue, green, red; qRgb sets the alpha to opaque, and a
                // fourth source byte is ignored.
                line[x] = qRgb(p[2], p[1], p[0]);
            }
        }
        body->image = std::move(image);
    } else {
        return false;
    }
    m_body = std::move(body);
    return true;
}

bool CBitmap::CreateCompatibleBitmap(const CDC*, int width, int height)
{
    m_body.reset();
    if (width <= 0 || height <= 0 || int64_t(width) * height > kMaxPixels)
        return false;
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return false;
    // QImage doesn't clear its pixels, so the promised black has to be painted.
    image.fill(qRgb(0, 0, 0));
    auto body = std::make_shared<BitmapBody>();
    body->image = std::move(image);
    m_body = std::move(body);
    return true;
}

bool CBitmap::CreateFromImage(const QImage& image)
{
    m_body.reset();
    if (image.isNull() || int64_t(image.width()) * image.height() > kMaxPixels)
        return false;
    // Drawing onto an opaque black image, instead of converting the format, blends translucent
    // pixels with black.
    QImage copy(image.size(), QImage::Format_RGB32);
    if (copy.isNull())
        return false;
    copy.fill(qRgb(0, 0, 0));
    {
        // The inner block ends the painter before the image is moved into the body; a painter must
        // not outlive its access to the device.
        QPainter painter(&copy);
        painter.drawImage(0, 0, image);
    }
    auto body = std::make_shared<BitmapBody>();
    body->image = std::move(copy);
    m_body = std::move(body);
    return true;
}

SIZE CBitmap::GetSize() const
{
    const BitmapBody* bitmap = As<BitmapBody>(m_body, OBJ_BITMAP);
    return bitmap ? SIZE{bitmap->image.width(), bitmap->image.height()} : SIZE{};
}

bool CBitmap::IsMonochrome() const
{
    const BitmapBody* bitmap = As<BitmapBody>(m_body, OBJ_BITMAP);
    return bitmap && bitmap->image.format() == QImage::Format_Mono;
}

QImage CBitmap::Image() const
{
    const BitmapBody* bitmap = As<BitmapBody>(m_body, OBJ_BITMAP);
    // A deep copy: the original may be under a painter.
    return bitmap ? bitmap->image.copy() : QImage();
}

// Gives writable pixels from a const handle, since const covers the handle and not the shared
// body. Drawing through the pointer shows in every copy, and the pointer is valid only while the
// body lives.
QImage* CBitmap::Surface() const
{
    return m_body && m_body->type == OBJ_BITMAP ? &static_cast<BitmapBody*>(m_body.get())->image : nullptr;
}

CDC* CBitmap::SelectedIn() const
{
    return m_body && m_body->type == OBJ_BITMAP ? static_cast<BitmapBody*>(m_body.get())->selectedIn : nullptr;
}

// Null clears the mark. On an empty handle the call does nothing.
void CBitmap::SetSelectedIn(CDC* dc) const
{
    if (m_body && m_body->type == OBJ_BITMAP)
        static_cast<BitmapBody*>(m_body.get())->selectedIn = dc;
}
