// Importing a large JPEG logo as a raster image and drawing it into a preview, against the same
// file decoded by GraphicsMagick alone: the engine's share is the DIB it builds and the drawing.
#include <benchmark/benchmark.h>

#include <Magick++.h>
#include <QGuiApplication>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "document/dc/viewdc.h"
#include "document/vicimage.h"
#include "platform/drawing/cdc.h"
#include "platform/images/rasterfile.h"

namespace {

using MagickLib::Quantum;  // for GraphicsMagick's scaling macros

constexpr int kLogoSide = 2000;
constexpr int kPreviewWidth = 200, kPreviewHeight = 260;
constexpr int32_t kPageWidth = 12240, kPageHeight = 15840;  // letter, twips

void EnsureApp()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "pelmo-bench";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(argc, argv);
}

// The logo, written once into a folder of its own that goes when the program ends.
class LogoFile {
public:
    LogoFile()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "pelmo-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return;
        m_dir = pattern;
        raster::InitializeMagick();
        Magick::Image image(Magick::Geometry(kLogoSide, kLogoSide), Magick::Color("white"));
        image.type(Magick::TrueColorType);
        image.modifyImage();
        Magick::PixelPacket* px = image.getPixels(0, 0, kLogoSide, kLogoSide);
        // Soft gradients with a ring and a band, as a logo scan has them.
        for (int y = 0; y < kLogoSide; ++y)
            for (int x = 0; x < kLogoSide; ++x) {
                const int dx = x - kLogoSide / 2, dy = y - kLogoSide / 2;
                const int r2 = dx * dx + dy * dy;
                const bool ring = r2 > 600 * 600 && r2 < 700 * 700;
                const bool band = y > 1500 && y < 1700;
                Magick::PixelPacket& p = px[size_t(y) * kLogoSide + size_t(x)];
                p.red = ScaleCharToQuantum(ring ? 200 : (x * 255 / kLogoSide));
                p.green = ScaleCharToQuantum(band ? 40 : (y * 255 / kLogoSide));
                p.blue = ScaleCharToQuantum(ring ? 30 : 128 + ((x + y) % 64));
                p.opacity = 0;
            }
        image.syncPixels();
        image.quality(90);
        image.magick("JPEG");
        m_path = m_dir + "/logo.jpg";
        image.write(m_path);
    }
    ~LogoFile()
    {
        std::error_code error;
        if (!m_dir.empty())
            std::filesystem::remove_all(m_dir, error);
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_dir;
    std::string m_path;
};

const std::string& LogoPath()
{
    static LogoFile logo;
    return logo.Path();
}

void BM_ImportLogoJpeg(benchmark::State& state)
{
    EnsureApp();
    const std::string& path = LogoPath();
    if (path.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    QImage preview(kPreviewWidth, kPreviewHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        VIC_IMAGE image(1);
        if (!image.LoadFromFile(path)) {
            state.SkipWithError("the logo did not load");
            return;
        }
        preview.fill(Qt::white);
        CDC dc(&preview, 96, 96);
        VIEWDC vdc;
        PrepareScreenContext(vdc, &dc, 100);
        vdc.SetKind(kDcPreview);
        vdc.SetPageSize(int16_t(kPageWidth), int16_t(kPageHeight));
        vdc.SetWindowExt(kPageWidth, kPageHeight);
        vdc.SetViewportExt(kPreviewWidth, kPreviewHeight);
        // A two-inch logo an inch in.
        image.Draw(&vdc, 1440, 1440, 1440 + 2880, 1440 + 2880);
        benchmark::DoNotOptimize(preview.constBits());
    }
}
BENCHMARK(BM_ImportLogoJpeg)->Unit(benchmark::kMillisecond);

void BM_DecodeJpegMagick(benchmark::State& state)
{
    const std::string& path = LogoPath();
    if (path.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    raster::InitializeMagick();
    for (auto _ : state) {
        Magick::Image image;
        image.read(path);
        benchmark::DoNotOptimize(image.columns());
    }
}
BENCHMARK(BM_DecodeJpegMagick)->Unit(benchmark::kMillisecond);

}  // namespace
