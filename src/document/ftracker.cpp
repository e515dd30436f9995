/*
 * Reads the tracker's handle width from the profile, once per run.
 */
#include "document/ftracker.h"

#include "platform/profile/profile.h"

int32_t TrackerHandleWidth()
{
    static const int32_t width = profile::GetProfileInt("windows", "oleinplaceborderwidth", 4);
    return width;
}
