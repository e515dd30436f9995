// A white image with a device context and a drawing context prepared like a screen view at
// zoom 100 (1440 twips to the image's dots per inch), for pixel tests.
#pragma once

#include <QImage>
#include <memory>

#include "document/dc/viewdc.h"
#include "platform/drawing/cdc.h"

class TestCanvas {
public:
    TestCanvas(int widthPx, int heightPx, int dpi = 96);
    ~TestCanvas();

    VIEWDC& Dc() { return m_vdc; }
    CDC& Device() { return *m_dc; }
    QImage& Image();
    // The pixel as COLORREF (0x00BBGGRR); drawing is flushed first.
    uint32_t Pixel(int x, int y);
    // How many pixels differ from white.
    int InkCount();

private:
    QImage m_image;
    std::unique_ptr<CDC> m_dc;
    VIEWDC m_vdc;
};
