/*
 * Keeps the installed host and the option values in process-wide globals; the host is borrowed, so
 * it must stay alive until another or null is set.
 */
#include "document/core/hostapp.h"

namespace {

HOSTAPP* g_host = nullptr;
std::array<uint32_t, kEngineOptionCount> g_options{};

}  // namespace

HOSTAPP& HostApp()
{
    static HOSTAPP empty;
    return g_host ? *g_host : empty;
}

void SetHostApp(HOSTAPP* host)
{
    g_host = host;
}

uint32_t EngineOption(int number)
{
    return number >= 1 && number <= kEngineOptionCount ? g_options[size_t(number - 1)] : 0;
}

void SetEngineOptions(const std::array<uint32_t, kEngineOptionCount>& values)
{
    g_options = values;
}
