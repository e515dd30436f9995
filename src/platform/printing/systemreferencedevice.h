// The host's reference device: the installed default printer when Qt knows one, otherwise a
// virtual 96 x 96 dpi device. The program sets it on the reference printer list at start;
// nothing in the engine links it.
#pragma once

#include "platform/drawing/referencedevice.h"

// Asked again on every measurement, so a printer installed later is seen.
class SystemReferenceDevice : public ReferenceDevice {
public:
    static constexpr int kVirtualDpi = VirtualReferenceDevice::kVirtualDpi;
    int LogPixelsX(bool orientation) const override;
    int LogPixelsY(bool orientation) const override;
    bool IsPrinter() const override;

private:
    int PrinterDpi() const;  // 0 without a printer
};
