/*
 * Blocks the caller while a fax command runs, alternating ticks with polls, and reads the fax
 * version from the profile. WaitForFax expects a command already started: one that is not running
 * skips the loop and is judged by its result at once.
 */
#include "document/faxwait.h"

#include <charconv>
#include <chrono>
#include <string>
#include <thread>

#include "platform/fax/faxprogram.h"
#include "platform/profile/profile.h"
#include "platform/uiservices/uiservices.h"

namespace {
constexpr unsigned kFaxNoAnswer = 582;
}

bool IsWinFaxInstalled(uint16_t* version)
{
    if (version) {
        const std::string text = profile::GetProfileString("WinFax", "Version", "0.0");
        unsigned whole = 0;
        // Parsing stops at the first character that is no digit: "10.5" gives 10, while "x" or
        // 70000 gives 0.
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), whole);
        (void)end;
        *version = ec == std::errc() && whole <= 0xFFFF ? uint16_t(whole) : 0;
    }
    return fax::IsFaxInstalled();
}

FAXTICKS::~FAXTICKS() = default;

void FAXTICKS::Tick()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(kFaxTickMs));
}

FaxWaitResult WaitForFax(fax::FaxProgram& program)
{
    FAXTICKS realTicks;
    FAXTICKS& ticks = InstalledFaxTicks::Get() ? *InstalledFaxTicks::Get() : realTicks;
    int count = 0;
    while (program.IsRunning()) {
        ticks.Tick();
        if (!program.IsRunning())
            break;
        // The count rises before the comparison, so the question comes at the eleventh tick; Retry
        // starts again from 0.
        if (++count > kFaxTicksBeforeAsking) {
            if (ui::AfxMessageBox(kFaxNoAnswer, ui::MB_RETRYCANCEL | ui::MB_ICONQUESTION) != ui::IDRETRY) {
                program.Cancel();
                return FaxWaitResult::Cancelled;
            }
            count = 0;
        }
    }
    return program.Succeeded() ? FaxWaitResult::Succeeded : FaxWaitResult::Failed;
}
