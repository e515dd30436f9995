/*
 * Answers from the default printer that Qt reports at the moment of the call. Both axes take the
 * single resolution from PrinterDpi, whatever the orientation, and its 0 turns into kVirtualDpi.
 */
#include "platform/printing/systemreferencedevice.h"

#include <QGuiApplication>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

bool HasDefaultPrinter()
{
    // Print support needs the GUI application (its platform plugin) to find printers.
    if (!qGuiApp)
        return false;
    return !QPrinterInfo::defaultPrinter().isNull();
}

}  // namespace

int SystemReferenceDevice::PrinterDpi() const
{
    if (!HasDefaultPrinter())
        return 0;
    // HighResolution keeps Qt from using the screen's resolution, as its default mode would.
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    return printer.resolution();
}

int SystemReferenceDevice::LogPixelsX(bool) const
{
    int dpi = PrinterDpi();
    return dpi > 0 ? dpi : kVirtualDpi;
}

int SystemReferenceDevice::LogPixelsY(bool) const
{
    int dpi = PrinterDpi();
    return dpi > 0 ? dpi : kVirtualDpi;
}

bool SystemReferenceDevice::IsPrinter() const
{
    return HasDefaultPrinter();
}

