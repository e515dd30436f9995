#include "views/phraselookup.h"

namespace {

PHRASELOOKUP* g_lookup = nullptr;

}  // namespace

PHRASELOOKUP* PhraseLookup()
{
    return g_lookup;
}

void SetPhraseLookup(PHRASELOOKUP* lookup)
{
    g_lookup = lookup;
}
