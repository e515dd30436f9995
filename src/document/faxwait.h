// Waiting for the fax program: the command is polled once a tick (1000 ms), and after ten ticks
// without its end the user is asked whether to go on waiting (Retry) or to stop it (Cancel).
// The ticks are injectable, so that a wait can be run through without sleeping.
#pragma once

#include <cstdint>

#include "document/core/installed.h"

namespace fax {
class FaxProgram;
}

// A fax command is set and executable; version, when given, gets the whole part of the
// profile's [WinFax] "Version" (0 without one).
bool IsWinFaxInstalled(uint16_t* version = nullptr);

class FAXTICKS {
public:
    virtual ~FAXTICKS();
    // Returns after one poll interval.
    virtual void Tick();
};
using InstalledFaxTicks = Installed<FAXTICKS>;

constexpr int kFaxTickMs = 1000;
constexpr int kFaxTicksBeforeAsking = 10;

enum class FaxWaitResult { Succeeded, Failed, Cancelled };

// Waits with the installed ticks (else real ones) until the command ends or the user cancels;
// a cancel ends the command.
FaxWaitResult WaitForFax(fax::FaxProgram& program);
