// The whole form as an item for another application's document: its extent is the page's,
// its data the form's own records, and its picture page 1 of the form.
#pragma once

#include "platform/ole/oleserveritem.h"

class FDOCUMENT;

class SERVERITEM : public COleServerItem {
public:
    // Deleted by whoever releases it, as a container does.
    explicit SERVERITEM(FDOCUMENT* document);

    FDOCUMENT* GetDocument() const { return m_document; }
    // The embedded item stores and loads the whole form; a linked one nothing.
    void Serialize(stg::CArchive& ar) override;
    // Page 1 of the form over the page's extent on the context; the size is not changed.
    bool OnDraw(CDC* dc, SIZE& size) override;
    // The content aspect: the page size in HIMETRIC; false when that size is not positive or
    // does not fit. Other aspects are the base's.
    bool OnGetExtent(uint32_t aspect, SIZE* size) override;

private:
    FDOCUMENT* m_document;
};
