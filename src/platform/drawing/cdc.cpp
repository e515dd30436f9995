// The device context's life, state, mapping, selected objects, clipping and device capabilities.
// Drawing is in cdcdraw.cpp, text in cdctext.cpp.
#include "platform/drawing/cdc.h"

#include <QImage>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/drawing/realizedfont.h"

namespace {

// Saved states beyond this are refused, so that a runaway loop cannot exhaust memory.
constexpr size_t kMaxSavedStates = 4096;

// No device counts as a display. The cast catches paged devices that do not report the printer
// type.
DeviceKind KindOf(QPaintDevice* device)
{
    if (!device)
        return DeviceKind::Display;
    if (device->devType() == QInternal::Picture)
        return DeviceKind::Metafile;
    if (device->devType() == QInternal::Printer || dynamic_cast<QPagedPaintDevice*>(device))
        return DeviceKind::Printer;
    return DeviceKind::Display;
}

// The result is always positive, falling back from the given value to the device's and then to 96,
// so GetDeviceCaps can divide by it.
int DpiOr(int given, int deviceDpi)
{
    if (given > 0)
        return given;
    return deviceDpi > 0 ? deviceDpi : 96;
}

// Puts a direction back on a length. The callers take the magnitude from the mapping and the sign
// from the original value; a zero sign leaves the magnitude as it is.
int64_t Signed(int64_t magnitude, int64_t sign) { return sign < 0 ? -magnitude : magnitude; }

}  // namespace

// ---- Life

CDC::CDC()
{
    ResetState();
}

CDC::CDC(QPaintDevice* device, int logPixelsX, int logPixelsY)
{
    Init(device, KindOf(device), logPixelsX, logPixelsY);
}

CDC::CDC(QPaintDevice* device, DeviceKind kind, int logPixelsX, int logPixelsY)
{
    Init(device, kind, logPixelsX, logPixelsY);
}

// Borrows a painter that is already active, which must stay alive until this context lets go of
// it. A null or inactive painter leaves a context with resolution and state but no surface.
CDC::CDC(QPainter* painter, DeviceKind kind, int logPixelsX, int logPixelsY) : m_kind(kind)
{
    QPaintDevice* device = painter && painter->isActive() ? painter->device() : nullptr;
    m_dpiX = DpiOr(logPixelsX, device ? device->logicalDpiX() : 0);
    m_dpiY = DpiOr(logPixelsY, device ? device->logicalDpiY() : 0);
    ResetState();
    if (!device)
        return;
    m_device = device;
    m_painter = painter;
    m_attached = true;
    // Saved before the hints, transform and clip are changed; EndPainter makes the matching
    // restore, so the owner gets its settings back.
    painter->save();
    m_base = painter->worldTransform();
    if (painter->hasClipping())
        m_outerClip = painter->clipRegion();
    // Device pixels line up with the painter's pixels only under a whole-number shift: an offset
    // of 10 passes, while 10.5 or any scaling does not.
    const bool integerShift = m_base.type() <= QTransform::TxTranslate && m_base.dx() == std::floor(m_base.dx()) &&
                              m_base.dy() == std::floor(m_base.dy());
    m_pixelExact = painter->paintEngine() && painter->paintEngine()->type() == QPaintEngine::Raster && integerShift;
    // The image is kept only when context coordinates equal its pixel coordinates, so an attached
    // painter with a shift gives no image.
    if (device->devType() == QInternal::Image && m_base.isIdentity())
        m_image = static_cast<QImage*>(device);
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    ApplyClip();
}

CDC::~CDC()
{
    Release();
}

// The order counts: ResetState builds the mapping from the resolutions, and BeginPainter applies
// the clip of the state.
void CDC::Init(QPaintDevice* device, DeviceKind kind, int logPixelsX, int logPixelsY)
{
    m_kind = kind;
    m_dpiX = DpiOr(logPixelsX, device ? device->logicalDpiX() : 0);
    m_dpiY = DpiOr(logPixelsY, device ? device->logicalDpiY() : 0);
    ResetState();
    if (device)
        BeginPainter(device);
}

void CDC::BeginPainter(QPaintDevice* device)
{
    auto painter = std::make_unique<QPainter>();
    // If painting cannot begin, the members stay untouched and the context remains without a
    // painter.
    if (!painter->begin(device))
        return;
    m_ownPainter = std::move(painter);
    m_painter = m_ownPainter.get();
    m_device = device;
    m_base = QTransform();
    m_image = device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
    m_pixelExact = m_painter->paintEngine() && m_painter->paintEngine()->type() == QPaintEngine::Raster;
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    m_painter->setRenderHint(QPainter::TextAntialiasing, true);
    ApplyClip();
}

// Leaves m_state alone, so mapping, pens and clip carry over to the next painter. A second call
// finds nothing to end.
void CDC::EndPainter()
{
    // A borrowed painter is only restored and goes on working for its owner; an own painter is
    // ended while its device still exists.
    if (m_attached && m_painter)
        m_painter->restore();
    else if (m_ownPainter)
        m_ownPainter->end();
    m_ownPainter.reset();
    m_painter = nullptr;
    m_attached = false;
    m_device = nullptr;
    m_image = nullptr;
    m_pixelExact = false;
    m_outerClip.reset();
}

// The painter ends before the bitmap is dropped, because it paints on that bitmap's surface.
void CDC::Release()
{
    EndPainter();
    if (m_memory) {
        // Clears the mark that makes SelectObject in another context refuse this bitmap.
        m_bitmap.SetSelectedIn(nullptr);
        m_bitmap = CBitmap();
    }
}

// Needs m_dpiX and m_dpiY set beforehand. It drops all saved states but does not touch the
// painter, whose clip changes only at the next ApplyClip.
void CDC::ResetState()
{
    m_state = State{};
    m_state.mapping = DcMapping(m_dpiX, m_dpiY);
    m_state.pen = CPen(CGdiObject::Stock(BLACK_PEN));
    m_state.brush = CBrush(CGdiObject::Stock(WHITE_BRUSH));
    m_state.font = CFont(CGdiObject::Stock(SYSTEM_FONT));
    m_saved.clear();
}

// Only a printer reference passes its kind on; a metafile or no reference gives a display context.
bool CDC::CreateCompatibleDC(const CDC* reference)
{
    Release();
    // Must be set before the SelectObject below, which refuses bitmaps outside memory contexts.
    m_memory = true;
    m_kind = reference && reference->m_kind == DeviceKind::Printer ? DeviceKind::Printer : DeviceKind::Display;
    m_dpiX = reference ? reference->m_dpiX : 96;
    m_dpiY = reference ? reference->m_dpiY : 96;
    m_icSize = SIZE{};
    ResetState();
    // A one-pixel bitmap, as in Windows, gives the context a surface until a real one is selected.
    // Whether that worked decides the result.
    CBitmap initial;
    initial.CreateCompatibleBitmap(reference, 1, 1);
    SelectObject(initial);
    return CanDraw();
}

// Makes a context for measuring only: no painter begins, and the size serves SurfaceRect and
// GetDeviceCaps. Negative sizes become 0.
bool CDC::CreateIC(DeviceKind kind, int logPixelsX, int logPixelsY, SIZE pixels)
{
    Release();
    m_memory = false;
    m_kind = kind;
    m_dpiX = logPixelsX > 0 ? logPixelsX : 96;
    m_dpiY = logPixelsY > 0 ? logPixelsY : 96;
    m_icSize = SIZE{std::max(pixels.cx, 0), std::max(pixels.cy, 0)};
    ResetState();
    return true;
}

const QImage* CDC::GetImage() const
{
    return m_image;
}

// ---- Documents

int CDC::StartDoc()
{
    m_pages = 0;
    return CanDraw() ? 1 : -1;
}

int CDC::StartPage()
{
    if (!CanDraw())
        return -1;
    // The painter began on the first page; later pages are asked of the device.
    if (m_pages > 0) {
        // A device without pages, such as an image, takes only the first page; asking for a second
        // fails.
        auto* paged = dynamic_cast<QPagedPaintDevice*>(m_device);
        if (!paged || !paged->newPage())
            return -1;
    }
    // Counted only on success, so a refused page does not raise the number.
    ++m_pages;
    return 1;
}

int CDC::EndPage()
{
    return CanDraw() ? 1 : -1;
}

int CDC::EndDoc()
{
    if (!CanDraw())
        return -1;
    // An own painter ends here, which completes the output. An attached one is only restored, and
    // finishing its document is left to its owner.
    EndPainter();
    return 1;
}

int CDC::AbortDoc()
{
    EndPainter();
    return 1;
}

// ---- Device capabilities

QRect CDC::SurfaceRect() const
{
    if (m_device) {
        // A picture grows with what is drawn: it has no edge of its own.
        if (m_device->devType() == QInternal::Picture)
            return QRect(QPoint(-CRgn::kCoordinateLimit, -CRgn::kCoordinateLimit),
                         QPoint(CRgn::kCoordinateLimit - 1, CRgn::kCoordinateLimit - 1));
        const QRect device(0, 0, m_device->width(), m_device->height());
        // Maps the device area back into context coordinates: with a base shift of (10, 20), a 100
        // by 50 device becomes the rectangle at (-10, -20) of the same size.
        return m_base.isIdentity() ? device : m_base.inverted().mapRect(device);
    }
    return QRect(0, 0, m_icSize.cx, m_icSize.cy);
}

int CDC::GetDeviceCaps(int index) const
{
    // Unlike SurfaceRect, this ignores the base transform, and a picture reports the stored size
    // instead of the coordinate limits.
    const QRect surface = m_device && m_device->devType() != QInternal::Picture
                              ? QRect(0, 0, m_device->width(), m_device->height())
                              : QRect(0, 0, m_icSize.cx, m_icSize.cy);
    auto* paged = dynamic_cast<QPagedPaintDevice*>(m_device);
    switch (index) {
    case DRIVERVERSION:
        return 0x400;
    case TECHNOLOGY:
        return m_kind == DeviceKind::Printer ? DT_RASPRINTER : m_kind == DeviceKind::Metafile ? DT_METAFILE : DT_RASDISPLAY;
    case HORZSIZE:
        // Pixels to inches to millimetres: 960 pixels at 96 dpi are 10 inches, so 254.
        return int(std::lround(surface.width() * 25.4 / m_dpiX));
    case VERTSIZE:
        return int(std::lround(surface.height() * 25.4 / m_dpiY));
    case HORZRES:
        return surface.width();
    case VERTRES:
        return surface.height();
    case BITSPIXEL:
        return m_device ? std::max(m_device->depth(), 1) : 32;
    case PLANES:
        return 1;
    case NUMCOLORS:
        // Windows also answers -1 for devices with more than 8 bits per pixel.
        return -1;
    case RASTERCAPS:
        return RC_BITBLT | RC_STRETCHBLT;
    // The axes are crossed on purpose, since a finer resolution means a smaller pixel: at 600 by
    // 300 dpi the aspect is 300 to 600, a pixel twice as high as wide.
    case ASPECTX:
        return m_dpiY;
    case ASPECTY:
        return m_dpiX;
    case ASPECTXY:
        return int(std::lround(std::hypot(double(m_dpiX), double(m_dpiY))));
    case LOGPIXELSX:
        return m_dpiX;
    case LOGPIXELSY:
        return m_dpiY;
    case PHYSICALWIDTH:
    case PHYSICALHEIGHT:
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY: {
        // Without page information the surface counts as the whole page, with no unprintable
        // margin.
        if (!paged || !m_device)
            return index == PHYSICALWIDTH ? surface.width() : index == PHYSICALHEIGHT ? surface.height() : 0;
        const QPageLayout layout = paged->pageLayout();
        const int resolution = m_device->logicalDpiX() > 0 ? m_device->logicalDpiX() : m_dpiX;
        const QRect full = layout.fullRectPixels(resolution);
        const QRect paint = layout.paintRectPixels(resolution);
        switch (index) {
        case PHYSICALWIDTH: return full.width();
        case PHYSICALHEIGHT: return full.height();
        // The offset is the margin in pixels: 10 mm at 254 dpi gives 100.
        case PHYSICALOFFSETX: return paint.left() - full.left();
        default: return paint.top() - full.top();
        }
    }
    default:
        return 0;
    }
}

// ---- Mapping

int CDC::SetMapMode(int mode) { return m_state.mapping.SetMapMode(mode); }
// Mapping changes touch only m_state. The painter keeps m_base, and the clip, held in device
// coordinates, stays where it is.
POINT CDC::SetWindowOrg(int32_t x, int32_t y) { return m_state.mapping.SetWindowOrg(x, y); }
POINT CDC::OffsetWindowOrg(int32_t dx, int32_t dy) { return m_state.mapping.OffsetWindowOrg(dx, dy); }
SIZE CDC::SetWindowExt(int32_t cx, int32_t cy) { return m_state.mapping.SetWindowExt(cx, cy); }
POINT CDC::SetViewportOrg(int32_t x, int32_t y) { return m_state.mapping.SetViewportOrg(x, y); }
POINT CDC::OffsetViewportOrg(int32_t dx, int32_t dy) { return m_state.mapping.OffsetViewportOrg(dx, dy); }
SIZE CDC::SetViewportExt(int32_t cx, int32_t cy) { return m_state.mapping.SetViewportExt(cx, cy); }

SIZE CDC::ScaleWindowExt(int32_t xNum, int32_t xDenom, int32_t yNum, int32_t yDenom)
{
    return m_state.mapping.ScaleWindowExt(xNum, xDenom, yNum, yDenom);
}

SIZE CDC::ScaleViewportExt(int32_t xNum, int32_t xDenom, int32_t yNum, int32_t yDenom)
{
    return m_state.mapping.ScaleViewportExt(xNum, xDenom, yNum, yDenom);
}

void CDC::LPtoDP(POINT* points, int count) const
{
    for (int i = 0; points && i < count; ++i)
        points[i] = m_state.mapping.LPtoDP(points[i]);
}

void CDC::LPtoDP(RECT* rect) const
{
    if (!rect)
        return;
    // The corners are converted one by one and not put in order, so on an axis that runs the other
    // way the top can end up greater than the bottom.
    const POINT a = m_state.mapping.LPtoDP(POINT{rect->left, rect->top});
    const POINT b = m_state.mapping.LPtoDP(POINT{rect->right, rect->bottom});
    *rect = RECT{a.x, a.y, b.x, b.y};
}

void CDC::LPtoDP(SIZE* size) const
{
    if (!size)
        return;
    const DcMapping& m = m_state.mapping;
    // A size has no origin and keeps its own sign even on a reversed axis: -100 at two pixels per
    // unit becomes -200. The product can exceed 32 bits, hence the clamp.
    size->cx = DcMapping::Clamp32(Signed(m.LengthToDeviceX(size->cx), size->cx));
    size->cy = DcMapping::Clamp32(Signed(m.LengthToDeviceY(size->cy), size->cy));
}

void CDC::DPtoLP(POINT* points, int count) const
{
    for (int i = 0; points && i < count; ++i)
        points[i] = m_state.mapping.DPtoLP(points[i]);
}

void CDC::DPtoLP(RECT* rect) const
{
    if (!rect)
        return;
    const POINT a = m_state.mapping.DPtoLP(POINT{rect->left, rect->top});
    const POINT b = m_state.mapping.DPtoLP(POINT{rect->right, rect->bottom});
    *rect = RECT{a.x, a.y, b.x, b.y};
}

void CDC::DPtoLP(SIZE* size) const
{
    if (!size)
        return;
    const DcMapping& m = m_state.mapping;
    size->cx = DcMapping::Clamp32(Signed(m.LengthToLogicalX(size->cx), size->cx));
    size->cy = DcMapping::Clamp32(Signed(m.LengthToLogicalY(size->cy), size->cy));
}

QRect CDC::DeviceRect(int32_t left, int32_t top, int32_t right, int32_t bottom) const
{
    const POINT a = ToDevice(POINT{left, top});
    const POINT b = ToDevice(POINT{right, bottom});
    return CRgn::DeviceRect(a.x, a.y, b.x, b.y);
}

// ---- Objects

CPen CDC::SelectObject(const CPen& pen)
{
    // A null pen is refused, so the state keeps a usable one. The brush and font versions follow
    // the same rule.
    if (pen.IsNull())
        return CPen();
    return std::exchange(m_state.pen, pen);
}

CBrush CDC::SelectObject(const CBrush& brush)
{
    if (brush.IsNull())
        return CBrush();
    return std::exchange(m_state.brush, brush);
}

CFont CDC::SelectObject(const CFont& font)
{
    if (font.IsNull())
        return CFont();
    return std::exchange(m_state.font, font);
}

CBitmap CDC::SelectObject(const CBitmap& bitmap)
{
    // Only memory contexts take a bitmap. A null result means refusal, with the current bitmap and
    // painter unchanged.
    if (!m_memory || bitmap.IsNull() || bitmap.IsMonochrome())
        return CBitmap();
    // Selecting the current bitmap again must not restart its painter.
    if (bitmap == m_bitmap)
        return m_bitmap;
    // Qt allows one active painter on an image, so a bitmap held by another context is refused
    // until that context lets it go.
    if (bitmap.SelectedIn() && bitmap.SelectedIn() != this)
        return CBitmap();
    // The old painter ends before its bitmap is released, and the new one begins after the marks
    // are moved. BeginPainter then applies the clip, which survives the change.
    EndPainter();
    CBitmap previous = std::exchange(m_bitmap, bitmap);
    previous.SetSelectedIn(nullptr);
    m_bitmap.SetSelectedIn(this);
    BeginPainter(m_bitmap.Surface());
    return previous;
}

int CDC::SelectObject(const CRgn& region)
{
    // The region is not held as an object: its shape is copied into the clip, and the result is
    // the region kind, not the previous region. A null region object cannot remove the clip this
    // way.
    return SelectClipRgn(&region);
}

CGdiObject CDC::SelectObject(const CGdiObject& object)
{
    // Chooses by the object's real type, so the same checks apply as in the typed versions. Other
    // types, regions among them, give a null object and change nothing.
    switch (object.GetObjectType()) {
    case OBJ_PEN:
        return SelectObject(CPen(object));
    case OBJ_BRUSH:
        return SelectObject(CBrush(object));
    case OBJ_FONT:
        return SelectObject(CFont(object));
    case OBJ_BITMAP:
        return SelectObject(CBitmap(object));
    default:
        return CGdiObject();
    }
}

CGdiObject CDC::SelectStockObject(int index)
{
    return SelectObject(CGdiObject::Stock(index));
}

int CDC::SaveDC()
{
    if (m_saved.size() >= kMaxSavedStates)
        return 0;
    m_saved.push_back(m_state);
    // The number is the depth of the stack, counted from 1, so that 0 can mean failure. The
    // selected bitmap is not part of a saved state.
    return int(m_saved.size());
}

bool CDC::RestoreDC(int saved)
{
    const int64_t count = int64_t(m_saved.size());
    // Negative numbers count back from the newest: with three saved states, -1 gives index 2 and 1
    // gives index 0, while 4 is refused.
    const int64_t index = saved < 0 ? count + saved : int64_t(saved) - 1;
    if (saved == 0 || index < 0 || index >= count)
        return false;
    m_state = m_saved[size_t(index)];
    // The restored state and all newer ones are dropped: restoring number 2 of 3 leaves one.
    m_saved.resize(size_t(index));
    // The painter has its own copy of the clip, so the restored one must be set on it.
    ApplyClip();
    return true;
}

// ---- Attributes

COLORREF CDC::SetTextColor(COLORREF color) { return std::exchange(m_state.textColor, color & 0x00FFFFFF); }
// The mask drops the high byte and keeps the 24 colour bits: 0x02FF0000 is stored as 0x00FF0000.
COLORREF CDC::SetBkColor(COLORREF color) { return std::exchange(m_state.bkColor, color & 0x00FFFFFF); }

int CDC::SetBkMode(int mode)
{
    // Zero is not a valid mode, so callers can tell a refusal, which changes nothing, from a
    // previous value. The next three setters work alike.
    if (mode != OPAQUE && mode != TRANSPARENT)
        return 0;
    return std::exchange(m_state.bkMode, mode);
}

int CDC::SetROP2(int mode)
{
    if (mode < R2_BLACK || mode > R2_WHITE)
        return 0;
    return std::exchange(m_state.rop2, mode);
}

int CDC::SetPolyFillMode(int mode)
{
    if (mode != ALTERNATE && mode != WINDING)
        return 0;
    return std::exchange(m_state.polyFillMode, mode);
}

int CDC::SetStretchBltMode(int mode)
{
    if (mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    return std::exchange(m_state.stretchMode, mode);
}

unsigned CDC::SetTextAlign(unsigned align)
{
    // TA_CENTER contains the bit of TA_RIGHT, and TA_BASELINE that of TA_BOTTOM, so these masks
    // keep every alignment. Other bits are dropped: 0x106 becomes 6.
    return std::exchange(m_state.textAlign, align & unsigned(TA_UPDATECP | TA_CENTER | TA_BASELINE));
}

POINT CDC::SetBrushOrg(int32_t x, int32_t y) { return std::exchange(m_state.brushOrg, POINT{x, y}); }

POINT CDC::MoveTo(int32_t x, int32_t y)
{
    // This counter is outside m_state, so SaveDC and RestoreDC do not carry it.
    m_linePhase = 0;
    return std::exchange(m_state.current, POINT{x, y});
}

// ---- Clipping

void CDC::ApplyClip()
{
    if (!m_painter)
        return;
    // Qt reads a clip region through the current transform, so the base transform has to be in
    // place first.
    m_painter->setWorldTransform(m_base);
    // The clip of a borrowed painter always limits the context's own. Clipping goes off only when
    // neither exists.
    std::optional<QRegion> clip = m_state.clip;
    if (m_outerClip)
        clip = clip ? clip->intersected(*m_outerClip) : *m_outerClip;
    if (!clip) {
        m_painter->setClipping(false);
        return;
    }
    // A clip set while clipping is switched off is not applied by the raster engine, so
    // switch it on first.
    m_painter->setClipping(true);
    if (clip->isEmpty())
        // Qt takes an empty clip region for none: clip to a pixel no device has.
        m_painter->setClipRect(QRect(-CRgn::kCoordinateLimit - 8, -CRgn::kCoordinateLimit - 8, 1, 1));
    else
        m_painter->setClipRegion(*clip);
}

QRegion CDC::SurfaceRegion() const
{
    return QRegion(SurfaceRect());
}

// Works with bounding boxes, so the result can be larger than what is really visible, for instance
// with an L-shaped clip, but not smaller.
QRect CDC::VisibleRect() const
{
    QRect visible = SurfaceRect();
    if (m_state.clip)
        visible &= m_state.clip->boundingRect();
    if (m_outerClip)
        visible &= m_outerClip->boundingRect();
    return visible;
}

int CDC::SelectClipRgn(const CRgn* region)
{
    // A null pointer removes the clip, whereas a null region object is an error and keeps it.
    if (!region) {
        m_state.clip.reset();
        ApplyClip();
        return SIMPLEREGION;
    }
    if (region->IsNull())
        return ERROR;
    m_state.clip = region->Region();
    ApplyClip();
    return CRgn::KindOf(*m_state.clip);
}

int CDC::ExtSelectClipRgn(const CRgn* region, int mode)
{
    if (mode == RGN_COPY)
        return SelectClipRgn(region);
    if (!region || region->IsNull())
        return ERROR;
    // Having no clip means the whole surface, so subtracting from it leaves the rest of the
    // surface. An unknown mode returns before the clip is changed.
    const QRegion current = m_state.clip ? *m_state.clip : SurfaceRegion();
    QRegion combined;
    switch (mode) {
    case RGN_AND: combined = current.intersected(region->Region()); break;
    case RGN_OR: combined = current.united(region->Region()); break;
    case RGN_XOR: combined = current.xored(region->Region()); break;
    case RGN_DIFF: combined = current.subtracted(region->Region()); break;
    default: return ERROR;
    }
    m_state.clip = combined;
    ApplyClip();
    return CRgn::KindOf(combined);
}

int CDC::IntersectClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const QRect rect = DeviceRect(left, top, right, bottom);
    // Leaves a clip set even when the rectangle covers the whole surface.
    m_state.clip = (m_state.clip ? *m_state.clip : SurfaceRegion()).intersected(rect);
    ApplyClip();
    return CRgn::KindOf(*m_state.clip);
}

int CDC::ExcludeClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const QRect rect = DeviceRect(left, top, right, bottom);
    m_state.clip = (m_state.clip ? *m_state.clip : SurfaceRegion()).subtracted(QRegion(rect));
    ApplyClip();
    return CRgn::KindOf(*m_state.clip);
}

int CDC::OffsetClipRgn(int32_t dx, int32_t dy)
{
    if (!m_state.clip)
        return SIMPLEREGION;
    const DcMapping& m = m_state.mapping;
    // The offset is logical, so its sign turns over on a reversed axis: with y upwards, a dy of 10
    // moves the region up, to smaller device values. Negating in 64 bits avoids overflow for the
    // lowest 32-bit value.
    const int64_t ddx = Signed(m.LengthToDeviceX(dx), m.XRight() ? dx : -int64_t(dx));
    const int64_t ddy = Signed(m.LengthToDeviceY(dy), m.YDown() ? dy : -int64_t(dy));
    CRgn moved = CRgn::FromRegion(*m_state.clip);
    moved.OffsetRgn(DcMapping::Clamp32(ddx), DcMapping::Clamp32(ddy));
    m_state.clip = moved.Region();
    ApplyClip();
    return CRgn::KindOf(*m_state.clip);
}

int CDC::GetClipBox(RECT* rect) const
{
    QRegion visible = m_state.clip ? m_state.clip->intersected(SurfaceRect()) : SurfaceRegion();
    if (m_outerClip)
        visible &= *m_outerClip;
    if (rect) {
        if (visible.isEmpty()) {
            *rect = RECT{};
        } else {
            // QRect edges are inclusive and RECT edges exclusive: columns 0 to 99 give a right
            // edge of 100. DPtoLP then turns the box into logical units.
            const QRect box = visible.boundingRect();
            *rect = RECT{box.left(), box.top(), box.right() + 1, box.bottom() + 1};
            DPtoLP(rect);
        }
    }
    return CRgn::KindOf(visible);
}

int CDC::GetClipRgn(CRgn& region) const
{
    // Zero means no clip, and the region is left untouched. The clip is handed over in device
    // coordinates, without the outer clip.
    if (!m_state.clip)
        return 0;
    region = CRgn::FromRegion(*m_state.clip);
    return 1;
}

bool CDC::PtVisible(int32_t x, int32_t y) const
{
    const POINT d = ToDevice(POINT{x, y});
    const QPoint p(d.x, d.y);
    return SurfaceRect().contains(p) && (!m_state.clip || m_state.clip->contains(p)) &&
           (!m_outerClip || m_outerClip->contains(p));
}

bool CDC::RectVisible(const RECT& rect) const
{
    // Cutting to the surface first keeps clip parts beyond its edge from counting as visible.
    const QRect r = DeviceRect(rect.left, rect.top, rect.right, rect.bottom) & SurfaceRect();
    if (r.isEmpty())
        return false;
    return (!m_state.clip || m_state.clip->intersects(r)) && (!m_outerClip || m_outerClip->intersects(r));
}

QRegion CDC::RegionToDevice(const QRegion& logical) const
{
    const DcMapping& m = m_state.mapping;
    // Equal extents mean no scaling or reversal, so the region only shifts by the difference of
    // the origins: viewport 10 and window 4 move it by 6.
    if (m.GetWindowExt() == m.GetViewportExt()) {
        CRgn moved = CRgn::FromRegion(logical);
        const int64_t dx = int64_t(m.GetViewportOrg().x) - m.GetWindowOrg().x;
        const int64_t dy = int64_t(m.GetViewportOrg().y) - m.GetWindowOrg().y;
        moved.OffsetRgn(DcMapping::Clamp32(dx), DcMapping::Clamp32(dy));
        return moved.Region();
    }
    QRegion out;
    for (const QRect& r : logical) {
        // The exclusive edge is converted, not the last pixel, so neighbours still meet: at double
        // scale, 0 to 4 becomes 0 to 10, and the next rectangle starts at 10.
        const QRect d = DeviceRect(r.left(), r.top(), DcMapping::Clamp32(int64_t(r.right()) + 1),
                                   DcMapping::Clamp32(int64_t(r.bottom()) + 1));
        if (!d.isEmpty())
            out += d;
    }
    return out;
}
