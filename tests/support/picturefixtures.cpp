#include "support/picturefixtures.h"

#include "platform/images/rasterfile.h"
#include "support/tempdir.h"

using MagickLib::Quantum;  // for GraphicsMagick's scaling macros

QRgb PatternPixel(Pattern p, int x, int y)
{
    switch (p) {
    case Pattern::Bilevel: return (x * 3 + y * 5) % 7 < 3 ? 0xFF000000u : 0xFFFFFFFFu;
    case Pattern::Colors16: {
        const int i = (x + 2 * y) % 16;
        return qRgb(i * 16, 255 - i * 8, (i * 77) % 256);
    }
    case Pattern::Colors200: {
        const int i = (x * 7 + y * 13) % 200;
        return qRgb(i, 255 - i, (i * 37) % 256);
    }
    case Pattern::TrueColor: return qRgb((x * 9) % 256, (y * 7) % 256, (x * y) % 256);
    case Pattern::Gray: {
        const int v = (x * 11 + y * 3) % 256;
        return qRgb(v, v, v);
    }
    }
    return 0;
}

Magick::Image MakeImage(Pattern p, int w, int h)
{
    raster::InitializeMagick();
    Magick::Image image(Magick::Geometry(unsigned(w), unsigned(h)), Magick::Color("white"));
    image.type(Magick::TrueColorType);
    image.modifyImage();
    Magick::PixelPacket* px = image.getPixels(0, 0, unsigned(w), unsigned(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb c = PatternPixel(p, x, y);
            Magick::PixelPacket& o = px[y * w + x];
            o.red = ScaleCharToQuantum(qRed(c));
            o.green = ScaleCharToQuantum(qGreen(c));
            o.blue = ScaleCharToQuantum(qBlue(c));
            o.opacity = 0;
        }
    image.syncPixels();
    switch (p) {
    case Pattern::Bilevel: image.type(Magick::BilevelType); break;
    case Pattern::Colors16:
    case Pattern::Colors200: image.type(Magick::PaletteType); break;
    case Pattern::Gray: image.type(Magick::GrayscaleType); break;
    case Pattern::TrueColor: break;
    }
    return image;
}

std::string WriteFixture(const TempDir& dir, const std::string& name, const char* magick, Pattern p, int w, int h)
{
    Magick::Image image = MakeImage(p, w, h);
    image.magick(magick);
    const std::string path = dir.File(name);
    image.write(path);
    return path;
}
