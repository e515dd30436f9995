/*
 * Derives each pixel's colour from arithmetic on its coordinates, so a test can compute again what
 * a picture should hold. MakeImage turns that into an image in memory and WriteFixture saves it to
 * a file. WriteJpegRows skips GraphicsMagick and feeds libjpeg from a callback, keeping a single
 * row in its own buffer.
 */
#include "support/picturefixtures.h"

#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "platform/images/rasterfile.h"
#include "support/tempdir.h"

using MagickLib::Quantum;  // for GraphicsMagick's scaling macros

QRgb PatternPixel(Pattern p, int x, int y)
{
    switch (p) {
    case Pattern::Bilevel: return (x * 3 + y * 5) % 7 < 3 ? 0xFF000000u : 0xFFFFFFFFu;
    case Pattern::Colors16: {
        // For x 3, y 2, i is 7 and the colour is (112, 199, 27), the blue being 539 % 256.
        const int i = (x + 2 * y) % 16;
        return qRgb(i * 16, 255 - i * 8, (i * 77) % 256);
    }
    case Pattern::Colors200: {
        // Red is i itself, so no two indexes share a colour.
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
    // Direct colour and an unshared image are needed before the raw pixels are written.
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
    // The pixels must be stored before the type conversion below reads them.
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

bool WriteJpegRows(const std::string& path, int width, int height, int components, int quality,
                   const std::function<void(int y, uint8_t* out)>& row)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error handler comes first because creating the compressor can already report errors.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    // Reads in_color_space, so that is set before; it also resets the quality, so that is set
    // after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> line(size_t(width) * size_t(components));
    while (info.next_scanline < info.image_height) {
        // The buffer still holds the previous row, so the callback must fill width * components
        // bytes.
        row(int(info.next_scanline), line.data());
        JSAMPROW rows[1] = {line.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Buffered bytes may reach the disk only here, so a failed close counts as a failed write.
    return std::fclose(file) == 0;
}
