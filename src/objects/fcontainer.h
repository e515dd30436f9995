// The document's embedded item as the form objects see it: its item id, the frame that
// shows it, and the container's answers to the item (position, changes, scrolling,
// activation). Nothing is activated here: the verb tells the user so and the item stays
// loaded.
#pragma once

#include <cstdint>

#include "document/fdocitem.h"

class FBASEVIEW;
class FORMOLE;

class FCONTAINER : public FDOCITEM {
public:
    explicit FCONTAINER(FDOCUMENT* document);
    ~FCONTAINER() override;

    uint16_t GetItemId() const override { return m_itemId; }
    void SetItemId(uint16_t id) override { m_itemId = id; }
    FORMOBJ* GetFrame() const override;
    FORMOLE* GetFormObject() const { return m_frame; }
    void SetFormObject(FORMOLE* frame) { m_frame = frame; }
    // The view the item is active in: none here, as nothing is activated.
    FBASEVIEW* GetActiveView() const { return m_activeView; }
    void SetActiveView(FBASEVIEW* view) { m_activeView = view; }

    // The item's record, then its u16 id.
    void Serialize(stg::CArchive& ar) override;
    // Unless both are 0, the document's views show the frame anew.
    void OnChange(uint32_t notification, uint32_t parameter) override;
    // The frame's item rectangle in the active view; (10, 10, 410, 410) without a frame or
    // without an active view.
    void OnGetItemPosition(RECT& out) override;
    bool OnScrollBy(SIZE amount) override;
    void OnDeactivateUI(bool undoable) override;
    bool CanActivate() override;
    // The frame keeps its rectangle: every change is refused.
    bool OnChangeItemPosition(const RECT& position) override;

protected:
    // One message naming the object's user type.
    void OnVerbRefused(int32_t verb) override;

private:
    uint16_t m_itemId = 0xFFFF;
    FORMOLE* m_frame = nullptr;
    FBASEVIEW* m_activeView = nullptr;
};
