// A reference device of a fixed resolution that is no installed printer, for tests that
// measure text against a printer of their own choosing.
#pragma once

#include "platform/drawing/referencedevice.h"

class FixedPrinter : public ReferenceDevice {
public:
    explicit FixedPrinter(int dpi = 96) : m_dpi(dpi) {}
    int LogPixelsX(bool) const override { return m_dpi; }
    int LogPixelsY(bool) const override { return m_dpi; }
    bool IsPrinter() const override { return false; }

private:
    int m_dpi;
};
