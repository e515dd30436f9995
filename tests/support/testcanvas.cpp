/*
 * Draws onto an in-memory image and reads the result back for assertions. Reading goes through
 * Image, so counts, boxes and text rows look at the same pixels. Anything not exactly white counts
 * as ink, including the faint edge pixels of antialiased drawing. TestCanvas adds a context that
 * SetZoom prepares over the same device.
 */
#include "support/testcanvas.h"

#include <algorithm>
#include <climits>

// ---- ImageCanvas ----

ImageCanvas::ImageCanvas(int widthPx, int heightPx, int dpi, DeviceKind kind)
    : m_image(widthPx, heightPx, QImage::Format_RGB32)
{
    m_image.fill(Qt::white);
    // Qt takes dots per metre, and adding 0.5 rounds to the nearest: 96 / 0.0254 is 3779.53,
    // stored as 3780.
    m_image.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    m_image.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    m_dc = std::make_unique<CDC>(&m_image, kind, dpi, dpi);
}

ImageCanvas::~ImageCanvas() = default;

QImage& ImageCanvas::Image()
{
    if (const QImage* drawn = m_dc->GetImage())
        return const_cast<QImage&>(*drawn);
    return m_image;
}

uint32_t ImageCanvas::Pixel(int x, int y)
{
    QRgb c = Image().pixel(x, y);
    // Red moves to the low byte and alpha is dropped: pure red, 0xFFFF0000 in Qt, becomes
    // 0x000000FF.
    return uint32_t(qRed(c)) | uint32_t(qGreen(c)) << 8 | uint32_t(qBlue(c)) << 16;
}

int ImageCanvas::Count(uint32_t color)
{
    const QImage& img = Image();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += Pixel(x, y) == color;
    return n;
}

int ImageCanvas::InkCount()
{
    return Image().width() * Image().height() - Count(0xFFFFFF);
}

template <class Take>
RECT ImageCanvas::BoxOf(Take take)
{
    const QImage& img = Image();
    // Starts inside out so that the first match sets all four sides: a lone pixel at (3, 4) gives
    // {3, 4, 4, 5}. With no match, left stays INT32_MAX and an empty RECT is returned.
    RECT r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (take(Pixel(x, y)))
                r = RECT{std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1), std::max(r.bottom, y + 1)};
    return r.left == INT32_MAX ? RECT{} : r;
}

RECT ImageCanvas::InkBox(uint32_t color)
{
    return BoxOf([color](uint32_t c) { return c == color; });
}

RECT ImageCanvas::InkBox()
{
    return BoxOf([](uint32_t c) { return c != 0xFFFFFF; });
}

namespace {

char Mark(uint32_t pixel, uint32_t ink)
{
    return pixel == ink ? 'X' : pixel == 0xFFFFFF ? '.' : '?';
}

}  // namespace

std::string ImageCanvas::Row(int y, int x0, int x1, uint32_t ink)
{
    std::string s;
    // x1 is excluded; black, white and red pixels with ink 0 read as "X.?".
    for (int x = x0; x < x1; ++x)
        s += Mark(Pixel(x, y), ink);
    return s;
}

std::string ImageCanvas::Column(int x, int y0, int y1, uint32_t ink)
{
    std::string s;
    for (int y = y0; y < y1; ++y)
        s += Mark(Pixel(x, y), ink);
    return s;
}

::testing::AssertionResult ImageCanvas::InkWithin(const RECT& allowed)
{
    const RECT ink = InkBox();
    // A canvas without ink has an empty box and passes wherever allowed lies.
    if (ink.left >= ink.right || (ink.left >= allowed.left && ink.top >= allowed.top && ink.right <= allowed.right &&
                                  ink.bottom <= allowed.bottom))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "ink in (" << ink.left << ", " << ink.top << ", " << ink.right << ", "
                                         << ink.bottom << "), beyond (" << allowed.left << ", " << allowed.top << ", "
                                         << allowed.right << ", " << allowed.bottom << ")";
}

// ---- TestCanvas ----

TestCanvas::TestCanvas(int widthPx, int heightPx, int dpi, DeviceKind kind) : ImageCanvas(widthPx, heightPx, dpi, kind)
{
    SetZoom(100);
}

void TestCanvas::SetZoom(int32_t percent)
{
    PrepareScreenContext(m_vdc, &Device(), percent);
    // Comes after PrepareScreenContext, so the printer kind is set last at every zoom.
    if (Device().GetDeviceKind() == DeviceKind::Printer)
        m_vdc.SetKind(kDcPrinter);
}
