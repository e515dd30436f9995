// The drawing context that all drawing of pages and form objects goes through: a device
// context with the kind of output (screen, printer, embedded-object picture, print preview),
// the scroll origin and page size in twips, the zoom, the mapping as it was set, an owned
// clip region and the switches that limit what is drawn. Also the process-wide brush cache
// of the sixteen default-palette colours.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/drawing/geometry.h"

class CBrush;
class CDC;
class CRgn;
class VIEWDC;

// What draws the pictures of image fields: the document's image-field store, which a fill
// view's context carries; contexts without one draw no field pictures.
class IMAGEDRAWER {
public:
    virtual ~IMAGEDRAWER() = default;
    // Draws the picture of that id and kind into the rectangle (page twips moved by the
    // origin), or a placeholder text when it cannot; true when the picture was drawn.
    virtual bool DrawImage(VIEWDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t id,
                           uint8_t kind) = 0;
};

enum : uint8_t {
    kDcScreen = 1,
    kDcPrinter = 2,
    kDcPicture = 3,  // picture of an embedded object
    kDcPreview = 4,  // print preview
};

class VIEWDC {
public:
    VIEWDC();
    ~VIEWDC();
    VIEWDC(const VIEWDC&) = delete;
    VIEWDC& operator=(const VIEWDC&) = delete;

    // Mapping: each records what it sets and answers the previous value.
    int SetMapMode(int mode);
    SIZE SetWindowExt(int32_t cx, int32_t cy);
    SIZE SetViewportExt(int32_t cx, int32_t cy);
    POINT SetWindowOrg(int32_t x, int32_t y);
    POINT SetViewportOrg(int32_t x, int32_t y);
    void LPtoDP(POINT* points, int count) const;
    void DPtoLP(POINT* points, int count) const;

    // The page.
    void GetPageRect(RECT* out) const;
    int16_t GetPageDeviceWidth() const;
    int16_t GetPageDeviceHeight() const;
    bool IsPointOnPage(const POINT* devicePoint) const;

    // Clipping (refused for pictures of embedded objects).
    bool SetClipRect(const RECT* rect);
    bool CombineClipRgn(const CRgn* region, int mode);
    bool GetClipRgn(CRgn& out) const;
    bool SetClipRgn(const CRgn* region);

    // The device and the kind of output.
    CDC* GetDC() const { return m_dc; }
    void SetDC(CDC* dc) { m_dc = dc; }
    uint8_t GetKind() const { return m_kind; }
    void SetKind(uint8_t kind) { m_kind = kind; }
    void SetDrawMode(uint16_t mode) { m_drawMode = mode; }
    void SetEngineOption(uint32_t option) { m_engineOption = option; }
    // The view's option that shows the focus frame of check boxes drawn as samples.
    uint32_t GetEngineOption() const { return m_engineOption; }

    // What the text is measured for: the reference printer and its layout byte.
    uint16_t GetReferencePrinter() const { return m_referencePrinter; }
    void SetReferencePrinter(uint16_t printer) { m_referencePrinter = printer; }
    uint8_t GetLayoutByte() const { return m_layoutByte; }
    void SetLayoutByte(uint8_t layoutByte) { m_layoutByte = layoutByte; }

    // Zoom and stretch, in percent.
    int32_t GetZoomX() const { return m_zoomX; }
    int32_t GetZoomY() const { return m_zoomY; }
    void SetZoom(int32_t x, int32_t y) { m_zoomX = x, m_zoomY = y; }
    int32_t GetStretchX() const { return m_stretchX; }
    int32_t GetStretchY() const { return m_stretchY; }
    void SetStretch(int32_t x, int32_t y) { m_stretchX = x, m_stretchY = y; }

    // The scroll origin and the page size, in twips.
    int32_t GetOriginX() const { return m_originX; }
    int32_t GetOriginY() const { return m_originY; }
    void SetOrigin(int32_t x, int32_t y) { m_originX = x, m_originY = y; }
    int16_t GetPageWidth() const { return m_pageWidth; }
    int16_t GetPageHeight() const { return m_pageHeight; }
    void SetPageSize(int16_t width, int16_t height) { m_pageWidth = width, m_pageHeight = height; }

    // The mapping as last set through this context, extents without their signs.
    SIZE GetWindowExt() const { return m_windowExt; }
    SIZE GetViewportExt() const { return m_viewportExt; }
    POINT GetViewportOrg() const { return m_viewportOrg; }

    // For pictures of embedded objects: the item's extents, logical (x, y) then device (x, y).
    const int32_t* GetItemExtents() const { return m_itemExtents; }
    void SetItemExtents(int32_t logicalX, int32_t logicalY, int32_t deviceX, int32_t deviceY)
    {
        m_itemExtents[0] = logicalX, m_itemExtents[1] = logicalY;
        m_itemExtents[2] = deviceX, m_itemExtents[3] = deviceY;
    }

    // The switches that limit what is drawn.
    uint32_t GetActiveView() const { return m_activeView; }
    void SetActiveView(uint32_t active) { m_activeView = active; }
    uint32_t GetFieldsOnly() const { return m_fieldsOnly; }
    void SetFieldsOnly(uint32_t fieldsOnly) { m_fieldsOnly = fieldsOnly; }
    uint16_t GetDrawMode() const { return m_drawMode; }
    // The image-field store whose pictures image fields draw, or none.
    IMAGEDRAWER* GetImageCache() const { return m_imageCache; }
    void SetImageCache(IMAGEDRAWER* cache) { m_imageCache = cache; }

private:
    CDC* m_dc = nullptr;
    int32_t m_zoomX = 100, m_zoomY = 100;
    int32_t m_stretchX = 100, m_stretchY = 100;
    uint16_t m_drawMode = 1;
    int32_t m_originX = 0, m_originY = 0;
    int16_t m_pageHeight = 0, m_pageWidth = 0;
    uint16_t m_referencePrinter = 991;
    uint8_t m_layoutByte = 0;
    uint8_t m_kind = kDcScreen;
    uint32_t m_activeView = 0;
    uint32_t m_engineOption = 0;
    SIZE m_windowExt;
    SIZE m_viewportExt;
    POINT m_windowOrg;
    POINT m_viewportOrg;
    int32_t m_itemExtents[4] = {0, 0, 0, 0};
    uint32_t m_fieldsOnly = 0;
    IMAGEDRAWER* m_imageCache = nullptr;
    std::unique_ptr<CRgn> m_clip;
};

// Prepares a context like a screen view at the given zoom (anisotropic mapping, 1440
// twips to the device's pixels per inch, origins 0): the preview buttons' and the tests'.
void PrepareScreenContext(VIEWDC& vdc, CDC* dc, int32_t zoomPercent = 100);

// The brush cache.
void InitBrushCache();
CBrush* GetCachedBrush(uint32_t color);
void ReleaseCachedBrush(CBrush* brush);
void FreeBrushCache();
