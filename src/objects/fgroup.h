// The group object (type tag 33): binds form objects together so that they are drawn,
// hit-tested, moved, saved, customized and walked as one. It owns the object list of its
// members; its geometry and attribute answers come from theirs.
#pragma once

#include <memory>

#include "document/formobj.h"

class FOBJLIST;

class FGROUP : public FORMOBJ {
public:
    FGROUP();
    ~FGROUP() override;

    FOBJLIST* GetMembers() const override { return m_members.get(); }
    FOBJLIST* GetOwnerList() const { return m_owner; }
    void SetOwnerList(FOBJLIST* owner) override { m_owner = owner; }
    // True when the object is a member at any depth.
    bool ContainsObject(const FORMOBJ* object) const;

    bool CreateAttributes() override;
    void Save(RECORDARCHIVE& ra, uint8_t tag) override;
    uint8_t GetTypeTag() const override { return objtag::Group; }
    void Load(RECORDARCHIVE& ra, FONTTABLE* faces) override;
    void Draw(VIEWDC* dc) override;
    bool IsDrawnIn(VIEWDC* dc) override;
    bool HitTest(VIEWDC* dc, int32_t x, int32_t y) override;
    FORMOBJ* FindFillTarget(VIEWDC* dc, int32_t x, int32_t y) override;
    FORMOBJ* Clone() override;
    void SetPage(uint16_t page) override;
    void GetRect(RECT* out) override;
    void GetBoundingRect(RECT* out, VIEWDC* dc) override;
    void SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    int16_t GetImageCount() override;
    uint8_t UsesImage(uint32_t imageId) override;
    FORMOBJ* GetStyleSource() override;
    bool GetBorder(BORDER& out) override;
    bool GetCharFormat(FCHARFMT& out) override;
    bool GetAlignment(uint8_t* out) override;
    bool GetShadow(SHADOW& out) override;
    void SetHighlight(uint32_t flag) override;
    bool GetSelectedObject(FORMOBJ** out) override;
    bool GetRotation(uint16_t* out) override;
    bool Customize(const USERDETAILS* details) override;
    bool HasClientItem(COleClientItem* item) override;
    bool ShowsClientItem(COleClientItem* item) override;
    int16_t DeleteMembersByTag(uint8_t tag) override;

    int16_t DeleteMembersByTagPruning(uint8_t tag) override;

    // The hit code whose pointer shows over a point in device units of a prepared context:
    // 8 (move) when the group is selected and a member is hit there, else -1.
    int TrackerCursorCode(VIEWDC* dc, const POINT& clientPoint);

private:
    std::unique_ptr<FOBJLIST> m_members;
    FOBJLIST* m_owner = nullptr;
};
