// How a data type gets the host of the editor it opens for a field in a view. The views
// install the factory that binds the editor to the view and the field; without one an editor
// gets a host that asks nothing of its surroundings.
#pragma once

#include "document/core/installed.h"

class FBASEVIEW;
class FEDITHOST;
class FORMOBJ;

class EDITHOSTFACTORY {
public:
    virtual ~EDITHOSTFACTORY() = default;
    // A new host, owned by the caller; null when it cannot be made.
    virtual FEDITHOST* MakeEditHost(FBASEVIEW* view, FORMOBJ* object) = 0;
};

// The installed factory's host, or the quiet one; null when it cannot be made.
FEDITHOST* MakeEditHost(FBASEVIEW* view, FORMOBJ* object);
// The installed factory, or null; the guard installs one for a scope.
inline EDITHOSTFACTORY* EditHostFactory()
{
    return Installed<EDITHOSTFACTORY>::Get();
}
using ScopedEditHostFactory = Installed<EDITHOSTFACTORY>::Scope;
