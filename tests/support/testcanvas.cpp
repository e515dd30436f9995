#include "support/testcanvas.h"

TestCanvas::TestCanvas(int widthPx, int heightPx, int dpi) : m_image(widthPx, heightPx, QImage::Format_RGB32)
{
    m_image.fill(Qt::white);
    m_image.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    m_image.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    m_dc = std::make_unique<CDC>(&m_image, dpi, dpi);
    PrepareScreenContext(m_vdc, m_dc.get(), 100);
}

TestCanvas::~TestCanvas() = default;

QImage& TestCanvas::Image()
{
    if (const QImage* drawn = m_dc->GetImage())
        return const_cast<QImage&>(*drawn);
    return m_image;
}

uint32_t TestCanvas::Pixel(int x, int y)
{
    QRgb c = Image().pixel(x, y);
    return uint32_t(qRed(c)) | uint32_t(qGreen(c)) << 8 | uint32_t(qBlue(c)) << 16;
}

int TestCanvas::InkCount()
{
    const QImage& img = Image();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                ++n;
    return n;
}
