// The base of every form object: the page it stands on, its rectangle in twips, rotation,
// name, selection state and tracker; the shared part of every object record (sub-group 1);
// the style-source link; the naming rules; and the table of operations through which the
// document, the object list, the views, the spell checker and the wizard reach any object.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "document/core/intrusivelist.h"
#include "document/dc/frotation.h"
#include "document/ftracker.h"
#include "platform/drawing/geometry.h"

class BORDER;
class CRgn;
class CWnd;
class COleClientItem;
class FDOCITEM;
class FBASEVIEW;
class FieldAccess;
class FOBJLIST;
struct FCHARFMT;
class FONTTABLE;
class IMAGEINTERFACE;
class RECORDARCHIVE;
class SHADE;
class SHADOW;
class USERDETAILS;
class VIEWDC;

// Type tags; each is also the group tag of the object's record.
namespace objtag {
constexpr uint8_t Button = 13;
constexpr uint8_t Table = 15;
constexpr uint8_t Barcode = 16;
constexpr uint8_t Ellipse = 17;
constexpr uint8_t OrthLine = 18;
constexpr uint8_t Box = 19;
constexpr uint8_t Field = 20;
constexpr uint8_t Text = 21;
constexpr uint8_t Line = 22;
constexpr uint8_t Ole = 23;
constexpr uint8_t Picture = 24;
constexpr uint8_t Header = 25;
constexpr uint8_t Cell = 26;
constexpr uint8_t Boundary = 27;
constexpr uint8_t Group = 33;
}  // namespace objtag

// The union of two rectangles, both normalised; a first rectangle of no size gives the second.
RECT CombineRects(const RECT& a, const RECT& b);

// Attribute ids of GetAttribute and SetAttribute.
constexpr uint8_t kAttrLineHeight = 4;  // u16 twips; 0xFFFF: as high as the font needs

// Held while an object asks its style source for an attribute. Style sources chain only
// backwards through the style list, but a file can make that chain as long as the list;
// past kMaxDepth links (counted over all objects, as a chain may pass through objects of
// every kind) an object answers with its own attributes.
class StyleDepth {
public:
    static constexpr int kMaxDepth = 32;

    StyleDepth();
    ~StyleDepth();
    StyleDepth(const StyleDepth&) = delete;
    StyleDepth& operator=(const StyleDepth&) = delete;

    bool Allowed() const;
};

class FORMOBJ : public IntrusiveLink<FORMOBJ> {
public:
    virtual ~FORMOBJ();
    FORMOBJ(const FORMOBJ&) = delete;
    FORMOBJ& operator=(const FORMOBJ&) = delete;

    // The longest name that its leaf can hold.
    static constexpr size_t kMaxNameLength = 509;

    // Non-virtual access.
    uint16_t GetPage() const { return m_page; }
    // A copy is placed by hand, its links cleared.
    using IntrusiveLink<FORMOBJ>::SetNext;
    using IntrusiveLink<FORMOBJ>::SetPrev;
    const std::string& GetStoredName() const { return m_name; }
    void SetStoredName(const std::string& name) { m_name = name; }
    uint16_t GetSelected() const { return m_selected; }
    uint32_t GetHighlight() const { return m_highlight; }
    uint16_t GetStoredRotation() const { return m_rotation; }
    void SetStoredRotation(uint16_t tenths) { m_rotation = tenths; }
    const FTRACKER& Tracker() const { return m_tracker; }
    void InitTracker(const RECT& rect, uint32_t style);
    void ResetTracker();

    // The selection tracker's geometry (handle codes: -1 none, 0..7 the handles, 8 body,
    // 9 frame outside the body, 10 refused).
    void GetHandleRect(VIEWDC* dc, int code, RECT* out, const RECT* rect);
    void GetTrueRect(VIEWDC* dc, RECT* out);
    int NormalizeHit(int code) const;
    int FindHandleAt(VIEWDC* dc, int32_t x, int32_t y);

    // Leaves of sub-group 1.
    void SaveBaseLeaf(RECORDARCHIVE& ra) const;
    void SaveNameLeaf(RECORDARCHIVE& ra) const;
    void SaveStyleSourceLeaf(RECORDARCHIVE& ra);
    void SaveRotationLeaf(RECORDARCHIVE& ra) const;

    // The operations, in the order of the table.
    virtual bool CreateAttributes() = 0;                                          // 1
    virtual void Save(RECORDARCHIVE& ra, uint8_t tag);                            // 2
    virtual uint8_t GetTypeTag() const = 0;                                       // 3
    virtual void Load(RECORDARCHIVE& ra, FONTTABLE* faces);                       // 4
    virtual void Draw(VIEWDC* dc) = 0;                                            // 5
    virtual bool IsDrawnIn(VIEWDC* dc);                                           // 6
    virtual bool HitTest(VIEWDC* dc, int32_t x, int32_t y);                       // 7
    virtual FORMOBJ* FindFillTarget(VIEWDC* dc, int32_t x, int32_t y);            // 8
    virtual void SetSelected(int32_t state);                                      // 9
    virtual void GetTrackerRect(RECT* out, VIEWDC* dc);                           // 10
    virtual void GetMinimumSize(SIZE* out, VIEWDC* dc);                           // 11
    virtual void GetMinTrackSize(SIZE* out);                                      // 12
    virtual int GetNextWord(char* buffer, int size, uint32_t flags);              // 13
    virtual void ReplaceWord(const char* text);                                   // 14
    virtual void ShowWord();                                                      // 15
    virtual void DestroyEditor();                                                 // 16
    virtual bool GetAttribute(uint8_t id, void** out);                            // 17
    virtual void Invalidate(FBASEVIEW* view);                                     // 18
    virtual void ReservedViewHook(void* arg);                                     // 19
    virtual FORMOBJ* Clone();                                                     // 20
    virtual void CopyBaseAttributes(const FORMOBJ& other);                        // 21
    virtual bool GetNamePrefix(std::string& out);                                 // 22
    virtual bool Rename(const std::string& name, bool flag);                      // 23
    virtual void GetName(std::string& out);                                       // 24
    virtual void MakeDefaultName(std::string& out, int16_t number);               // 25
    virtual int16_t GetNameNumber(const std::string& name);                       // 26
    virtual bool IsDefaultName(const std::string& name);                          // 27
    virtual unsigned ValidateName(const std::string& name);                       // 28
    virtual void SetPage(uint16_t page);                                          // 29
    virtual void GetDeviceRect(RECT* out, VIEWDC* dc, bool withHandles);          // 30
    virtual bool GetRegion(CRgn& out, VIEWDC* dc, bool withHandles, POINT* corners);  // 31
    virtual bool ReservedGeometryHook(void*, void*, void*, void*, void*, void*);  // 32
    virtual void GetRect(RECT* out);                                              // 33
    virtual void GetInnerRect(RECT* out, VIEWDC* dc);                             // 34
    virtual void GetBoundingRect(RECT* out, VIEWDC* dc);                          // 35
    virtual void GetRotatedBoundingRect(RECT* out, VIEWDC* dc);                   // 36
    virtual void GetRotatedRect(RECT* out);                                       // 37
    virtual void GetTextRect(RECT* out, VIEWDC* dc);                              // 38
    virtual void SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom);    // 39
    virtual void StoreRect(int32_t left, int32_t top, int32_t right, int32_t bottom);  // 40
    virtual void UpdateRotation(RECT* rect);                                      // 41
    virtual void ComputeRotatedGeometry(RECT* rect, FROTATION rotation);          // 42
    virtual int16_t GetImageCount();                                              // 43
    virtual bool GetImageId(uint32_t* out);                                       // 44
    virtual uint8_t UsesImage(uint32_t imageId);                                  // 45
    virtual void SetImageId(uint32_t imageId);                                    // 46
    virtual void ResetToDefaults();                                               // 47
    virtual FORMOBJ* GetStyleSource();                                            // 48
    virtual bool GetBorder(BORDER& out);                                          // 49
    virtual bool GetShade(SHADE& out);                                            // 50
    virtual bool GetCharFormat(FCHARFMT& out);                                    // 51
    virtual bool GetAlignment(uint8_t* out);                                      // 52
    virtual bool GetSpareAttribute(void* arg);                                    // 53
    virtual bool GetShadow(SHADOW& out);                                          // 54
    virtual void SetBorder(const BORDER* border);                                 // 55
    virtual void SetShade(const SHADE* shade);                                    // 56
    virtual void SetCharFormat(const FCHARFMT* format);                           // 57
    virtual void SetAlignment(const uint8_t* alignment);                          // 58
    virtual bool ApplyCharFormat(const FCHARFMT* format, FBASEVIEW* view);        // 59
    virtual bool ApplyAlignment(const uint8_t* alignment, FBASEVIEW* view);       // 60
    virtual void SetSpareAttribute(void* arg);                                    // 61
    virtual void SetShadow(const SHADOW* shadow);                                 // 62
    virtual void SetAttribute(uint8_t id, const void* value);                     // 63
    virtual void SetStyleSource(FORMOBJ* source);                                 // 64
    virtual void DetachStyle();                                                   // 65
    virtual void ClearStyleSource();                                              // 66
    virtual bool IsInsideRect(int32_t left, int32_t top, int32_t right, int32_t bottom);  // 67
    virtual void GetRotationRecord(FROTATION* out);                               // 68
    virtual void SetHighlight(uint32_t flag);                                     // 69
    virtual bool GetSelectedObject(FORMOBJ** out);                                // 70
    virtual bool QueryPermissionA();                                              // 71
    virtual bool QueryPermissionB();                                              // 72
    virtual bool QueryPermissionC();                                              // 73
    virtual bool GetRotation(uint16_t* out);                                      // 74
    virtual bool GetEditWindow(CWnd** out);                                       // 75
    virtual bool Customize(const USERDETAILS* details);                           // 76
    virtual bool HasOpenEditor();                                                 // 77
    virtual void PlaceEditor(FBASEVIEW* view);                                    // 78
    virtual void RefreshEditor();                                                 // 79
    virtual bool HasClientItem(COleClientItem* item);                             // 80
    virtual bool ShowsClientItem(COleClientItem* item);                           // 81
    virtual int16_t DeleteMembersByTag(uint8_t tag);                              // 82
    virtual void DrawTracker(VIEWDC* dc);                                         // 83
    virtual bool SetTrackerCursor(FBASEVIEW* view, uint32_t hitCode);             // 84
    virtual void SetHandleCursor(int handle);                                     // 85
    virtual int HitTestHandles(VIEWDC* dc, int32_t x, int32_t y);                 // 86
    virtual uint32_t GetHandleMask();                                             // 87
    virtual int16_t GetHandleSize(const RECT* rect);                              // 88

    // What the document and the object list reach through the base, so that they need no
    // concrete class: a group's member list and the list that holds the group, deleting by
    // tag with the groups left empty, and a picture's link to its image. Other objects
    // answer null, ignore the owner and delete nothing.
    virtual FOBJLIST* GetMembers() const { return nullptr; }
    virtual void SetOwnerList(FOBJLIST* owner) { (void)owner; }
    virtual int16_t DeleteMembersByTagPruning(uint8_t tag) { (void)tag; return 0; }
    virtual IMAGEINTERFACE* GetImageLink() const { return nullptr; }
    // Fields and table cells answer their field part; tables find their cells by id and by
    // name. Other objects answer null.
    virtual FieldAccess* AsField() { return nullptr; }
    virtual FieldAccess* FindCellById(uint16_t id) { (void)id; return nullptr; }
    virtual FieldAccess* FindCellByName(const std::string& name) { (void)name; return nullptr; }
    virtual FieldAccess* GetCellAt(int column, int row) { (void)column, (void)row; return nullptr; }
    // Frames of embedded items: the id of the item the frame shows, and the link of both ways
    // that the document makes after reading its items. Other objects answer 0 and link none.
    virtual uint16_t GetOleItemId() const { return 0; }
    virtual bool LinkClientItem(FDOCITEM* item) { (void)item; return false; }

protected:
    FORMOBJ();

    // Asks the style source through the depth guard: its answer, or none when there is no
    // source to ask (none set, or the chain is too deep).
    template <class Ask>
    std::optional<bool> AskStyleSource(Ask ask)
    {
        if (!m_styleSource)
            return std::nullopt;
        StyleDepth depth;
        if (!depth.Allowed())
            return std::nullopt;
        return ask(*m_styleSource);
    }

    // An attribute the object keeps a copy of itself: the style source's answer when there is
    // one to ask, else the own copy (false without one).
    template <class Own, class A>
    bool GetOwnAttribute(const Own* own, A& out, bool (FORMOBJ::*get)(A&))
    {
        if (std::optional<bool> styled = AskStyleSource([&](FORMOBJ& s) { return (s.*get)(out); }))
            return *styled;
        if (!own)
            return false;
        out.CopyFrom(*own);
        return true;
    }
    // Sets such an attribute: the object leaves its style source first. False when nothing was
    // given or the object keeps no copy.
    template <class Own, class A>
    bool SetOwnAttribute(Own* own, const A* value)
    {
        if (!value)
            return false;
        if (m_styleSource)
            DetachStyle();
        if (!own)
            return false;
        own->CopyFrom(*value);
        return true;
    }

    // Whether a point in twips, less the context's origin and in device units, hits the
    // object (HitTest); false without a context.
    bool HitsBody(VIEWDC* dc, int32_t x, int32_t y);

    uint16_t m_page = 0;
    uint16_t m_selected = 0;
    uint32_t m_highlight = 0;
    std::string m_name;
    FORMOBJ* m_styleSource = nullptr;
    RECT m_rect;
    uint16_t m_rotation = 0;
    FROTATION m_deviceRotation;
    FROTATION m_logicalRotation;
    FTRACKER m_tracker;
};
