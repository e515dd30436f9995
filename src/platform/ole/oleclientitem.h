// An embedded item of a container document, as far as it can live without servers: its
// number names its storage "Embedding <n>" in the document's root, which is kept byte for
// byte; its user type comes from "\1CompObj" and its drawing from the cached pictures
// "\2OlePresNNN" (metafiles and DIBs are drawn, other formats kept). Nothing can be opened
// for editing here, so an item is always loaded and a verb only tells that it cannot be done.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/drawing/geometry.h"
#include "platform/ole/olestreams.h"
#include "platform/storage/compoundstorage.h"

class CDC;
namespace stg {
class CArchive;
}

class COleClientItem {
public:
    enum ItemState { emptyState = 0, loadedState = 1, openState = 2, activeState = 3, activeUIState = 4 };

    COleClientItem();
    virtual ~COleClientItem();
    COleClientItem(const COleClientItem&) = delete;
    COleClientItem& operator=(const COleClientItem&) = delete;

    uint32_t GetItemNumber() const { return m_itemNumber; }
    void SetItemNumber(uint32_t number) { m_itemNumber = number; }
    uint16_t GetDrawAspect() const { return m_drawAspect; }
    void SetDrawAspect(uint16_t aspect) { m_drawAspect = aspect; }
    ItemState GetItemState() const { return m_state; }
    // "Embedding <n>".
    static std::string StorageName(uint32_t number);

    // Opens the item's storage in home (the document's root), with home's access, and reads
    // its user type; false, with no storage, when home has none of that name.
    bool OpenStorage(stg::Storage& home);
    void ReleaseStorage();
    stg::Storage* GetStorage() const { return m_storage.get(); }
    // The storage the item's own lies in, while it has one.
    stg::Storage* GetHome() const { return m_storage ? m_home : nullptr; }
    // Puts the item's storage, whole, into dest under its name: nothing to do when dest holds
    // it already; Ok without a storage (there is nothing to keep).
    stg::StgResult CopyStorageTo(stg::Storage& dest) const;

    // The CompObj stream's ANSI user type; false without one.
    bool GetUserType(std::string* out) const;
    // The cached pictures, read from the storage on first use, in stream order.
    const std::vector<ole::Presentation>& GetPresentations() const;
    // The HIMETRIC size of the first picture of the aspect; false without one.
    bool GetExtent(SIZE* out, uint16_t aspect) const;
    // Draws the first drawable picture of the aspect into the rectangle (logical units), clipped
    // to it; false when there is none or its bits are damaged (nothing drawn).
    bool Draw(CDC* dc, const RECT& rect, uint16_t aspect) const;

    // A copy of source's storage in home under number's name, with source's aspect. A source
    // without a storage gives an item without one. False when the copy fails.
    bool CreateCloneFrom(const COleClientItem& source, stg::Storage& home, uint32_t number);

    // No server can be started here: the item stays loaded, OnVerbRefused tells why, false.
    bool DoVerb(int32_t verb);
    void Deactivate() { m_state = loadedState; }

    // The item's part of the container's items: u32 number, u16 aspect.
    virtual void Serialize(stg::CArchive& ar);
    virtual void OnChange(uint32_t notification, uint32_t parameter);
    virtual void OnGetItemPosition(RECT& out);
    virtual bool OnScrollBy(SIZE amount);
    virtual void OnDeactivateUI(bool undoable);
    virtual bool CanActivate();
    virtual bool OnChangeItemPosition(const RECT& position);

protected:
    virtual void OnVerbRefused(int32_t verb);

private:
    void ReadUserType();

    uint32_t m_itemNumber = 0;
    uint16_t m_drawAspect = ole::DVASPECT_CONTENT;
    ItemState m_state = loadedState;
    stg::Storage* m_home = nullptr;  // not owned: the document keeps it open while the item lives in it
    std::unique_ptr<stg::Storage> m_storage;
    bool m_hasUserType = false;
    std::string m_userType;
    mutable bool m_picturesRead = false;
    mutable std::vector<ole::Presentation> m_pictures;
};
