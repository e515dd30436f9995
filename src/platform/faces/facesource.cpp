#include "platform/faces/facesource.h"

#include <atomic>

#include "platform/faces/qtfacesource.h"

namespace faces {

FaceSource::~FaceSource() = default;

namespace {

std::atomic<const FaceSource*> g_screen{nullptr};
std::atomic<const FaceSource*> g_printer{nullptr};

const FaceSource& DefaultScreen()
{
    static const QtFaceSource source;
    return source;
}

}  // namespace

const FaceSource& ScreenFaces()
{
    const FaceSource* source = g_screen.load();
    return source ? *source : DefaultScreen();
}

const FaceSource& PrinterFaces()
{
    // No printer is bound yet; the screen stands in, as a display-only printer driver would.
    const FaceSource* source = g_printer.load();
    return source ? *source : ScreenFaces();
}

void SetScreenFaces(const FaceSource* source)
{
    g_screen.store(source);
}

void SetPrinterFaces(const FaceSource* source)
{
    g_printer.store(source);
}

}  // namespace faces
