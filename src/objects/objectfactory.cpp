/*
 * Turns a record's type tag into a ready form object, and installs one shared factory through
 * which the object list reaches the classes. A reader can ask first whether a tag has a class and
 * skip the record if not; creation then makes the object and its attributes in one step. Both
 * switches hold the same tags, so a new class needs a case in each: with one missing, a tag would
 * be promised and then come back null, or be skipped though it could be made.
 */
#include "objects/objectfactory.h"

#include <new>

#include "document/fobjlist.h"
#include "document/formobj.h"
#include "objects/fbarcode.h"
#include "objects/fbox.h"
#include "objects/fcontainer.h"
#include "objects/fellipse.h"
#include "objects/ffield.h"
#include "objects/fgroup.h"
#include "objects/fkeptobject.h"
#include "objects/fline.h"
#include "objects/formole.h"
#include "objects/forthline.h"
#include "objects/fpicture.h"
#include "objects/ftable.h"
#include "objects/ftextobj.h"

bool ENGINEOBJECTFACTORY::Makes(uint8_t tag) const
{
    // Classes whose records the engine reads, and those whose records it keeps as they are;
    // the other tags are skipped whole.
    if (FKEPTOBJECT::Keeps(tag))
        return true;
    switch (tag) {
    case objtag::Ellipse:
    case objtag::OrthLine:
    case objtag::Box:
    case objtag::Field:
    case objtag::Text:
    case objtag::Line:
    case objtag::Picture:
    case objtag::Table:
    case objtag::Group:
    case objtag::Barcode:
    case objtag::Ole:
        return true;
    default:
        return false;
    }
}

FORMOBJ* ENGINEOBJECTFACTORY::Create(uint8_t tag) const
{
    FORMOBJ* object = nullptr;
    switch (tag) {
    case objtag::Ellipse:
        object = new (std::nothrow) FELLIPSE();
        break;
    case objtag::OrthLine:
        object = new (std::nothrow) FORTHLINE();
        break;
    case objtag::Box:
        object = new (std::nothrow) FBOX();
        break;
    case objtag::Field:
        object = new (std::nothrow) FFIELD();
        break;
    case objtag::Text:
        object = new (std::nothrow) FTEXTOBJ();
        break;
    case objtag::Line:
        object = new (std::nothrow) FLINE();
        break;
    case objtag::Picture:
        object = new (std::nothrow) FPICTURE();
        break;
    case objtag::Table:
        object = new (std::nothrow) FTABLE();
        break;
    case objtag::Group:
        object = new (std::nothrow) FGROUP();
        break;
    case objtag::Barcode:
        object = new (std::nothrow) FBARCODE();
        break;
    case objtag::Ole:
        object = new (std::nothrow) FORMOLE();
        break;
    default:
        if (!FKEPTOBJECT::Keeps(tag))
            return nullptr;
        object = new (std::nothrow) FKEPTOBJECT(tag);
        break;
    }
    // CreateAttributes is virtual, so it runs here, once the whole object is constructed. If it
    // fails, the object is deleted and the caller gets null, as for an unknown tag or failed
    // allocation.
    if (object && !object->CreateAttributes()) {
        delete object;
        return nullptr;
    }
    return object;
}

FORMOBJ* ENGINEOBJECTFACTORY::CreateSystemField(unsigned nameId, int16_t fieldId) const
{
    // The leading :: reaches the free function; without it the name would find this method, which
    // would call itself without end.
    return ::CreateSystemField(nameId, fieldId);
}

FDOCITEM* ENGINEOBJECTFACTORY::CreateClientItem(FDOCUMENT* document) const
{
    return new (std::nothrow) FCONTAINER(document);
}

void InstallEngineObjects()
{
    // Static because its address outlives this call; calling again installs the same object.
    static const ENGINEOBJECTFACTORY factory;
    InstallStandardObjectFactory(&factory);
}
