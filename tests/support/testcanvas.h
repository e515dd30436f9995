// Offscreen white images to draw on in pixel tests. ImageCanvas is a device context over the
// image, with the device's own mapping; TestCanvas adds a drawing context prepared like a
// screen view (1440 twips to the image's dots per inch at zoom 100), or like a printer.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <memory>
#include <string>

#include "document/dc/viewdc.h"
#include "platform/drawing/cdc.h"

// A 96-dpi canvas's pixels as twips at zoom 100: 15 twips to a pixel.
constexpr int32_t Tw(int32_t px)
{
    return px * 15;
}
constexpr RECT TwRect(int32_t l, int32_t t, int32_t r, int32_t b)
{
    return RECT{Tw(l), Tw(t), Tw(r), Tw(b)};
}

class ImageCanvas {
public:
    ImageCanvas(int widthPx, int heightPx, int dpi = 96, DeviceKind kind = DeviceKind::Display);
    virtual ~ImageCanvas();
    ImageCanvas(const ImageCanvas&) = delete;
    ImageCanvas& operator=(const ImageCanvas&) = delete;

    CDC& Device() { return *m_dc; }
    QImage& Image();
    // The pixel as COLORREF (0x00BBGGRR).
    uint32_t Pixel(int x, int y);
    // How many pixels have the colour.
    int Count(uint32_t color);
    // How many pixels differ from white.
    int InkCount();
    // The smallest box holding every pixel of the colour (right and bottom excluded); empty
    // when there is none.
    RECT InkBox(uint32_t color);
    // The same for every pixel that is not white.
    RECT InkBox();
    // A stretch of a row or a column as text: 'X' for ink of the colour, '.' for white, '?'
    // for anything else.
    std::string Row(int y, int x0, int x1, uint32_t ink = 0);
    std::string Column(int x, int y0, int y1, uint32_t ink = 0);
    // Whether every pixel that is not white lies inside allowed (device pixels, right and
    // bottom excluded); the failure names the ink's box.
    ::testing::AssertionResult InkWithin(const RECT& allowed);

private:
    template <class Take>
    RECT BoxOf(Take take);

    QImage m_image;
    std::unique_ptr<CDC> m_dc;
};

class TestCanvas : public ImageCanvas {
public:
    // A screen view at zoom 100; with DeviceKind::Printer the device and the drawing context
    // are a printer's, mapped the same way.
    TestCanvas(int widthPx, int heightPx, int dpi = 96, DeviceKind kind = DeviceKind::Display);

    VIEWDC& Dc() { return m_vdc; }
    // Prepares the context again as a screen view at the zoom.
    void SetZoom(int32_t percent);

private:
    VIEWDC m_vdc;
};
