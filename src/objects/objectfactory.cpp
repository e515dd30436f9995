// The standard object factory: the engine's classes by type tag.
#include <new>

#include "document/fobjlist.h"
#include "document/formobj.h"
#include "objects/fgroup.h"

bool FOBJFACTORY::Makes(uint8_t tag) const
{
    // Classes whose records the engine reads; the other object tags are skipped whole.
    return tag == objtag::Group;
}

FORMOBJ* FOBJFACTORY::Create(uint8_t tag) const
{
    FORMOBJ* object = nullptr;
    switch (tag) {
    case objtag::Group:
        object = new (std::nothrow) FGROUP();
        break;
    default:
        return nullptr;
    }
    if (object && !object->CreateAttributes()) {
        delete object;
        return nullptr;
    }
    return object;
}

const FOBJFACTORY& StandardObjectFactory()
{
    static const FOBJFACTORY factory;
    return factory;
}

FORMOBJ* CreateObjectFromTag(uint8_t tag)
{
    return StandardObjectFactory().Create(tag);
}
