#include "fields/edithostfactory.h"

#include <new>

#include "text/fedithost.h"

namespace {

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
    if (EDITHOSTFACTORY* factory = EditHostFactory())
        return factory->MakeEditHost(view, object);
    return new (std::nothrow) QUIETEDITHOST;
}
