// The drawing context the text engine paints and measures text through: a device context, an
// offset that places the text's origin on the page, a rotation that turns every point drawn,
// the output kind, reference printer, zoom and stretch of the view it was made for, and the
// mapping last set through it. Made from a VIEWDC by the text painter, the fields' editors,
// the button face painter and the number type's measuring; a small value, copied freely.
#pragma once

#include <cstdint>

#include "document/dc/frotation.h"
#include "platform/drawing/geometry.h"

class CDC;
class VIEWDC;

class FDRAWCTX {
public:
    // No device context, no offset, no rotation.
    FDRAWCTX();
    // The rotation turns by angleTenths about the centre of (left, top, right, bottom).
    FDRAWCTX(CDC* dc, int32_t offsetX, int32_t offsetY, uint8_t kind, uint8_t layoutByte, uint16_t referencePrinter,
             int32_t zoomX, int32_t zoomY, int32_t stretchX, int32_t stretchY, int16_t angleTenths, int32_t left,
             int32_t top, int32_t right, int32_t bottom);
    // The device context, kind, layout byte, reference printer, zoom and stretch of a view's
    // context, with the given offset and rotation.
    FDRAWCTX(const VIEWDC& view, int32_t offsetX, int32_t offsetY, int16_t angleTenths, const RECT& about);
    // Copies leave the recorded mapping behind: it belongs to the context it was set through.
    FDRAWCTX(const FDRAWCTX& other);
    FDRAWCTX& operator=(const FDRAWCTX& other);
    ~FDRAWCTX() = default;
    void CopyFrom(const FDRAWCTX& other);

    // Drawing: the point is turned, then moved by the offset. The clip rectangle of ExtTextOut
    // is moved by the offset only. Without a device context nothing is drawn.
    bool ExtTextOut(int32_t x, int32_t y, uint32_t options, const RECT* clip, const char* text, int count,
                    const int* widths);
    POINT MoveTo(int32_t x, int32_t y);
    bool LineTo(int32_t x, int32_t y);

    // Lengths, not positions: converted with the device context's origins taken as (0, 0).
    void LPtoDPOffset(POINT* p) const;
    void DPtoLPOffset(POINT* p) const;
    void LPtoDPWidth(int16_t* length) const;
    int16_t LPtoDPHeight(uint16_t length) const;
    void DPtoLPWidth(int16_t* length) const;
    // Both corners with the current origins.
    void LPtoDPRect(RECT* rect) const;

    // Mapping: each records the values, then sets them on the device context and answers the
    // previous value (zero without a device context).
    SIZE SetWindowExt(int32_t cx, int32_t cy);
    SIZE SetViewportExt(int32_t cx, int32_t cy);
    POINT SetWindowOrg(int32_t x, int32_t y);
    POINT SetViewportOrg(int32_t x, int32_t y);

    FROTATION m_rotation;
    int32_t m_offsetX = 0, m_offsetY = 0;
    CDC* m_dc = nullptr;
    uint16_t m_referencePrinter = 0;
    uint8_t m_layoutByte = 0;
    uint8_t m_kind = 0;
    int32_t m_zoomX = 100, m_zoomY = 100;
    int32_t m_stretchX = 100, m_stretchY = 100;
    // As set through this context, signs kept.
    SIZE m_windowExt;
    SIZE m_viewportExt;
    POINT m_windowOrg;
    POINT m_viewportOrg;

private:
    // A point turned and moved by the offset, held to the i32 range.
    POINT Place(int32_t x, int32_t y) const;
};
