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
class FBASEVIEW;
class IMAGECACHE;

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

    CDC* m_dc = nullptr;
    FBASEVIEW* m_view = nullptr;
    uint32_t m_shared = 0;
    int32_t m_zoomX = 100, m_zoomY = 100;
    int32_t m_stretchX = 100, m_stretchY = 100;
    uint16_t m_drawMode = 1;
    int32_t m_originX = 0, m_originY = 0;
    int16_t m_pageHeight = 0, m_pageWidth = 0;
    uint16_t m_referencePrinter = 991;
    uint8_t m_layoutByte = 0;
    uint32_t m_layoutValue = 0;
    uint8_t m_kind = kDcScreen;
    uint32_t m_activeView = 0;
    uint32_t m_engineOption = 0;
    SIZE m_windowExt;
    SIZE m_viewportExt;
    POINT m_windowOrg;
    POINT m_viewportOrg;
    int32_t m_itemExtents[4] = {0, 0, 0, 0};
    IMAGECACHE* m_imageCache = nullptr;
    uint32_t m_fieldsOnly = 0;

private:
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
