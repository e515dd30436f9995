// The item through which a document would show itself inside another application's
// document: its extent, its picture and its data. No container embeds a document here, so
// the picture is drawn into a QPicture at the screen's 96 dpi.
#pragma once

#include <cstdint>

#include "platform/drawing/geometry.h"

class CDC;
class QPicture;
namespace stg {
class CArchive;
}

class COleServerItem {
public:
    explicit COleServerItem(bool autoDelete) : m_autoDelete(autoDelete) {}
    virtual ~COleServerItem() = default;
    COleServerItem(const COleServerItem&) = delete;
    COleServerItem& operator=(const COleServerItem&) = delete;

    bool IsAutoDelete() const { return m_autoDelete; }
    // A linked item shows part of a document; an embedded one all of it.
    bool IsLinkedItem() const { return m_linked; }
    void SetLinkedItem(bool linked) { m_linked = linked; }

    virtual void Serialize(stg::CArchive& ar) = 0;
    virtual bool OnDraw(CDC* dc, SIZE& size) = 0;
    // Only the content aspect has an extent of the item's own; false for the others.
    virtual bool OnGetExtent(uint32_t aspect, SIZE* size);

    // The content's picture as a container would get it: OnDraw into a picture context at
    // 96 dpi. False when the item drew nothing it could answer for.
    bool DrawPicture(QPicture* out);

private:
    bool m_autoDelete;
    bool m_linked = false;
};
