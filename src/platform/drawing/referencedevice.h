// The device that forms are measured against, so that screen and paper break lines alike: its
// resolution per orientation and whether it is a printer. A virtual 96 x 96 dpi device stands
// in until the host sets its printer (platform/printing).
#pragma once

// Where a reference printer's resolution is measured. Orientation is false for the layout's
// orientation code 0 and true for any other.
class ReferenceDevice {
public:
    virtual ~ReferenceDevice() = default;
    virtual int LogPixelsX(bool orientation) const = 0;
    virtual int LogPixelsY(bool orientation) const = 0;
    // True for a printer, whose measurement stays cached; false for a device that is given
    // back after each use.
    virtual bool IsPrinter() const = 0;
};

// A virtual 96 x 96 dpi device: what forms are measured against until the host installs its
// printer (platform/printing), and in programs that have none.
class VirtualReferenceDevice : public ReferenceDevice {
public:
    static constexpr int kVirtualDpi = 96;
    int LogPixelsX(bool) const override { return kVirtualDpi; }
    int LogPixelsY(bool) const override { return kVirtualDpi; }
    bool IsPrinter() const override { return false; }
};
