// What the form document asks of its embedded items: an item of the OLE layer that knows its
// document, the 16-bit id that ties it to its frame in the file, and the frame that shows it.
// The item class itself (FCONTAINER) sits with the form objects; the document makes its items
// through the object factory and owns them.
#pragma once

#include <cstdint>

#include "platform/ole/oleclientitem.h"

class FDOCUMENT;
class FORMOBJ;

class FDOCITEM : public COleClientItem {
public:
    explicit FDOCITEM(FDOCUMENT* document) : m_document(document) {}

    FDOCUMENT* GetDocument() const { return m_document; }
    virtual uint16_t GetItemId() const = 0;
    virtual void SetItemId(uint16_t id) = 0;
    // The frame that shows the item, or none.
    virtual FORMOBJ* GetFrame() const = 0;

private:
    FDOCUMENT* m_document;
};
