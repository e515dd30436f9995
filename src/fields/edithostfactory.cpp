#include "fields/edithostfactory.h"

#include <new>

#include "text/fedithost.h"

namespace {

EDITHOSTFACTORY* g_factory = nullptr;

// Scrolls nothing and ignores formats: an editor with no view around it.
class QUIETEDITHOST : public FEDITHOST {
public:
    void SetCharFormat(FCHARFMT) override {}
    int32_t DoScrollBy(int32_t, int32_t) override { return 0; }
    void SelectionChanged(bool) override {}
};

}  // namespace

FEDITHOST* MakeEditHost(FBASEVIEW* view, FORMOBJ* object)
{
    if (g_factory)
        return g_factory->MakeEditHost(view, object);
    return new (std::nothrow) QUIETEDITHOST;
}

EDITHOSTFACTORY* EditHostFactory()
{
    return g_factory;
}

void SetEditHostFactory(EDITHOSTFACTORY* factory)
{
    g_factory = factory;
}
