// The frame of an embedded object (type tag 23): places an item of the document on a page,
// with a border and a shadow, and draws the item's cached picture inside, keeping the item's
// width-to-height ratio when its application asks for that. The document owns the item;
// the frame only shows it, linked by the item id that both store.
#pragma once

#include <cstdint>
#include <memory>

#include "document/formobj.h"

class BORDER;
class FBASEVIEW;
class FCONTAINER;
class SHADOW;

class FORMOLE : public FORMOBJ {
public:
    static constexpr uint8_t kBaseGroup = 1;
    static constexpr uint8_t kBorderGroup = 3;
    static constexpr uint8_t kShadowGroup = 5;
    static constexpr uint8_t kItemIdLeaf = 0x81;
    static constexpr uint8_t kAspectLeaf = 0x82;

    FORMOLE();
    ~FORMOLE() override;

    bool CreateAttributes() override;
    void Save(RECORDARCHIVE& ra, uint8_t tag) override;
    uint8_t GetTypeTag() const override { return objtag::Ole; }
    void Load(RECORDARCHIVE& ra, FONTTABLE* faces) override;
    // Shadow, the item's picture in its rectangle (the pictures' placeholder when the item
    // has none to show), border.
    void Draw(VIEWDC* dc) override;
    // A frame over a copy of the item, under a new id and number; a frame without an item is
    // copied alone, with id 0.
    FORMOBJ* Clone() override;
    bool GetBorder(BORDER& out) override;
    bool GetShadow(SHADOW& out) override;
    void SetBorder(const BORDER* border) override;
    void SetShadow(const SHADOW* shadow) override;
    bool HasClientItem(COleClientItem* item) override;
    bool ShowsClientItem(COleClientItem* item) override;
    uint16_t GetOleItemId() const override { return m_itemId; }
    bool LinkClientItem(FDOCITEM* item) override;

    uint16_t GetItemId() const { return m_itemId; }
    void SetItemId(uint16_t id) { m_itemId = id; }
    FCONTAINER* GetClientItem() const { return m_clientItem; }
    // With an item, keep aspect follows the application-name test of its user type; an item
    // without a user type leaves the flag as it was.
    void SetClientItem(FCONTAINER* item);
    bool GetKeepAspect() const { return m_keepAspect; }
    void SetKeepAspect(bool keep) { m_keepAspect = keep; }
    SIZE GetExtent() const { return m_extent; }
    void SetExtent(int32_t cx, int32_t cy) { m_extent = SIZE{cx, cy}; }

    // The item's rectangle inside the frame, less the context's origin offset. An extent that
    // gives no ratio fills the inner rectangle.
    void GetItemRect(RECT* out, VIEWDC* dc, bool inPlace);
    // The same in place, in the view's device units; false when the view has no device.
    bool GetItemDeviceRect(FBASEVIEW* view, RECT* out);

    // Whether the user type names one of the applications whose objects keep their aspect.
    static bool IsKeepAspectApplication(const std::string& userType);

private:
    std::unique_ptr<BORDER> m_border;
    std::unique_ptr<SHADOW> m_shadow;
    uint16_t m_itemId = 0;
    FCONTAINER* m_clientItem = nullptr;
    bool m_keepAspect = false;
    uint8_t m_horizontalPlacement = 1;
    uint8_t m_verticalPlacement = 2;
    SIZE m_extent{0, 0};
};
