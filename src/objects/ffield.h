// The field object (type tag 20): a rectangle on a page whose value the user fills in. It has
// a border, fill, shadow, character format and alignment, and owns a data type that keeps,
// draws and checks the value, an optional list of permitted values offered in a drop-down
// list, and a prompt text. Its id lets the document's field directory, fill data, formulas
// and the database binding find it. Table cells derive from it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "document/fieldaccess.h"
#include "fields/checkfield.h"
#include "fields/sqlvalue.h"
#include "objects/fshape.h"
#include "platform/drawing/cdc.h"
#include "text/fcharfmt.h"

class BC_DATATYPE;
class CWnd;
class DATATYPE;
class FDOCUMENT;
class FFILLVIEW;
class FIELDVALUES;
class FLISTFILLER;
namespace stg {
class CArchive;
}

class FFIELD : public FFILLEDSHAPE, public FieldAccess, public CHECKFIELD {
public:
    // Groups and leaves of the record.
    static constexpr uint8_t kFormatGroup = 4;
    static constexpr uint8_t kTypeGroup = 6;
    static constexpr uint8_t kValuesGroup = 7;
    static constexpr uint8_t kTypeCodeLeaf = 0x81;
    static constexpr uint8_t kIdLeaf = 0x82;
    static constexpr uint8_t kListBottomLeaf = 0x83;
    static constexpr uint8_t kPromptLeaf = 0x84;
    static constexpr uint8_t kAlignmentLeaf = 0x85;
    static constexpr uint8_t kLineHeightLeaf = 0x86;
    static constexpr uint8_t kFlagsLeaf = 0x87;
    static constexpr uint16_t kNaturalLineHeight = 0xFFFF;
    // The widest drop-down button, in twips.
    static constexpr int32_t kMaxDropButtonWidth = 240;

    FFIELD();
    ~FFIELD() override;

    // Attributes made, then the format copied; false (and no copy) when they cannot be made.
    bool InitWithFormat(const FCHARFMT* format);
    // InitWithFormat, then the border, fill and alignment.
    bool InitParts(uint8_t alignment, const SHADE* shade, const BORDER* border, const FCHARFMT* format);
    // Takes the source's attributes, data type, value list, prompt and stored flags directly
    // (style sources are not consulted); the list keeps its height below this field.
    void CopyFrom(const FFIELD& source);

    // ---- The object's operations ----
    bool CreateAttributes() override;
    void Save(RECORDARCHIVE& ra, uint8_t tag) override;
    uint8_t GetTypeTag() const override { return objtag::Field; }
    void Load(RECORDARCHIVE& ra, FONTTABLE* faces) override;
    FORMOBJ* Clone() override;
    void Draw(VIEWDC* dc) override;
    bool IsDrawnIn(VIEWDC* dc) override { (void)dc; return true; }
    FORMOBJ* FindFillTarget(VIEWDC* dc, int32_t x, int32_t y) override;
    void GetTrackerRect(RECT* out, VIEWDC* dc) override;
    void GetMinimumSize(SIZE* out, VIEWDC* dc) override;
    void GetMinTrackSize(SIZE* out) override;
    void SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    bool ApplyCharFormat(const FCHARFMT* format, FBASEVIEW* view) override;
    uint32_t GetHandleMask() override { return 0; }
    bool Customize(const USERDETAILS* details) override;
    void ResetToDefaults() override;
    bool GetAttribute(uint8_t id, void** out) override;
    void SetAttribute(uint8_t id, const void* value) override;
    bool GetBorder(BORDER& out) override;
    void SetBorder(const BORDER* border) override;
    bool GetShadow(SHADOW& out) override;
    bool GetCharFormat(FCHARFMT& out) override;
    void SetCharFormat(const FCHARFMT* format) override;
    bool GetAlignment(uint8_t* out) override;
    void SetAlignment(const uint8_t* alignment) override;
    FieldAccess* AsField() override { return this; }
    void Invalidate(FBASEVIEW* view) override;
    bool GetEditWindow(CWnd** out) override;
    bool HasOpenEditor() override;
    void PlaceEditor(FBASEVIEW* view) override;
    void RefreshEditor() override;
    void DestroyEditor() override;
    int HitTestHandles(VIEWDC* dc, int32_t x, int32_t y) override;
    void ReplaceWord(const char* text) override;
    void ShowWord() override;
    bool GetNamePrefix(std::string& out) override;

    // The arrow keys' neighbours; a field has none (cells answer theirs).
    virtual FFIELD* GetCellAbove() { return nullptr; }
    virtual FFIELD* GetCellBelow() { return nullptr; }
    // The drop-down button of a field with a value list, in page twips: square while the
    // field is low, at most kMaxDropButtonWidth wide and never wider than half the field.
    virtual void GetDropButtonRect(RECT* out, VIEWDC* dc);

    // The character height of the field's format on the context's device.
    int32_t GetTextHeight(VIEWDC* dc, TEXTMETRIC* out = nullptr);
    // Where the data type draws the value, in page twips.
    void GetValueRect(RECT* out, VIEWDC* dc);

    // ---- Filling in ----
    // Neither read-only nor locked, and of a type that is edited in place.
    bool IsEditable() const;
    // Opens the field's editor in the view (a field that is not editable is only selected);
    // click (page twips, or null) on the drop-down button opens the list at once; with
    // toggleCheck a check box toggles. passed goes to the type's editor.
    void BeginEdit(FFILLVIEW* view, const POINT* click, bool toggleCheck, uint32_t passed);
    // Closes the editor: unless skipCheck the text must pass the type's check, unless discard
    // it becomes the value and the formulas that depend on the field are recalculated. False
    // when the type refused the text; the editor then stays open unless the type closed it.
    bool EndEdit(FFILLVIEW* view, bool skipCheck, bool discard);
    // The view turned to another page, or back to the field's.
    void HideEditor();
    void ShowEditor();
    // The spelling check's walk over the field: 0 with the next word, 5 when there is none
    // (the editor opened for the walk is closed again then).
    int GetNextWord(FFILLVIEW* view, std::string& word, size_t size);
    using FORMOBJ::GetNextWord;
    // Checks a proposed name and writes it in the form names take (first letter upper case,
    // the others lower); false (with the message shown) when it is not a valid name or another
    // field of the document has it.
    bool Rename(std::string& name, FDOCUMENT* document);
    using FORMOBJ::Rename;
    // The filler of the open editor's drop-down list, or null.
    const FLISTFILLER* GetListFiller() const { return m_listFiller.get(); }
    // Invalidates the value's area in the view, and tells the other panes.
    void InvalidateValue(FBASEVIEW* view);
    // The cursor the mouse shows over the field (a point of the view's client area): 8 move,
    // 9 the drop-down button's, kArrowCursor the arrow, or -1 for the tracker's own choice.
    static constexpr int kArrowCursor = 100;
    int TrackerCursorAt(FBASEVIEW* view, POINT client);

    // ---- The field part ----
    FORMOBJ* AsObject() override { return this; }
    int16_t GetFieldId() const override { return m_fieldId; }
    void SetFieldId(int16_t id) override { m_fieldId = id; }
    DATATYPE* GetDataType() const override { return m_dataType.get(); }
    uint32_t GetValueSet() const override { return m_valueSet; }
    void SetValueSet(uint32_t set) override { m_valueSet = set ? 1 : 0; }
    uint32_t GetDbFlag() const override { return m_dbColumn; }
    bool ApplyDefault(uint32_t counter) override;
    void ResetValue(uint32_t counter) override;
    bool Validate(FBASEVIEW* view) override;

    // Replaces the data type (the field takes it; null leaves the field without one).
    void SetDataType(DATATYPE* type);
    FIELDVALUES* GetValues() const { return m_values.get(); }
    // Replaces the value list (the field takes it); the frame's corners follow.
    void SetValues(FIELDVALUES* values);
    const std::string& GetPrompt() const { return m_prompt; }
    void SetPrompt(const std::string& prompt) { m_prompt = prompt; }
    // Opens the prompt popup near the owner's rectangle (screen coordinates), owned by the
    // window the key came from; false when the prompt is empty or no popup could be opened.
    bool ShowPrompt(CWnd* owner, int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    const RECT& GetListRect() const { return m_listRect; }
    // The list opens below the field and reaches down to bottom.
    void SetListBottom(int32_t bottom);

    uint32_t IsLocked() const override { return m_locked; }
    void SetLocked(uint32_t locked) override { m_locked = locked ? 1 : 0; }
    uint32_t IsReadOnly() const override { return m_readOnly; }
    void SetReadOnly(uint32_t readOnly) { m_readOnly = readOnly ? 1 : 0; }
    uint32_t IsRequired() const { return m_required; }
    void SetRequired(uint32_t required) { m_required = required ? 1 : 0; }
    void SetDbFlag(uint32_t db) { m_dbColumn = db ? 1 : 0; }

    // ---- Fill data and the database binding ----
    // The key (the id, or by name: u16 length, the name and a zero byte), then the value.
    void SaveFillValue(stg::CArchive& ar, bool byName) override;
    // The value after its key; false on a short read. With markChange the value counts as
    // changed and set.
    bool LoadFillValue(stg::CArchive& ar, bool markChange) override;
    // The value as a statement parameter: SQL_NULL_DATA when its text failed to parse.
    bool GetParamValue(SQLVALUE* holder, SQLLEN* length);
    // A fetched bound column; NULL changes nothing.
    void SetFromBoundColumn(const SQLVALUE* holder);
    // One piece of a long column read after the fetch; NULL clears the value-set flag.
    void SetFromColumnData(const SQLVALUE* piece, SQLLEN length);
    // Whether the value is a number, date, text, check or memo (set-value actions list those).
    bool IsTextLike() const;

    // ---- Check boxes ----
    // A click or the Space bar on a check box field; other types do nothing.
    void ToggleCheck(FBASEVIEW* view) override;
    void CheckFocusChanged(FBASEVIEW* view) override;
    void RecalculateCheck(FBASEVIEW* view) override;
    uint8_t GetCheckAlignment() override;
    void GetCheckFieldRect(RECT* out) override { GetRect(out); }
    void GetCheckCharFormat(FCHARFMT& out) override { GetCharFormat(out); }
    bool IsCheckCell() override { return GetTypeTag() == objtag::Cell; }
    void DrawCheckFrame(VIEWDC* dc, const RECT& box, bool round) override;
    void GetCheckBoxInside(VIEWDC* dc, const RECT& box, RECT* out) override;
    uint32_t GetCheckMarkColor() override;
    bool GetCheckFocusRect(VIEWDC* dc, RECT* out) override;
    // Unchecks the set check boxes of the other fields in the list that holds this one (a
    // group's members, or the page's objects) when kept is a radio box.
    void ClearOtherChecks(FBASEVIEW* view, CHECK_DATATYPE* kept, bool recalc) override;

protected:
    // Rounded corners only without a value list.
    void FitBorder(BORDER& border) const override;
    void SaveAttributes(RECORDARCHIVE& ra) override;
    bool LoadAttribute(RECORDARCHIVE& ra, uint8_t tag) override;
    // The list rectangle of this field's rectangle with the given height.
    void PlaceList(int32_t height);

private:
    bool IsBarcode() const;
    // The barcode type whose symbology fixes the field's size, or null.
    const BC_DATATYPE* FixedSizeBarcode() const;
    // Replaces the type; a check box type learns that this field owns it.
    void TakeType(DATATYPE* type);
    void LoadTypeGroup(RECORDARCHIVE& ra);
    void LoadTypeCodeLeaf(RECORDARCHIVE& ra);
    // A new type of that id with its defaults; raises the engine's out-of-memory exception
    // when it cannot be made.
    static DATATYPE* MakeType(uint8_t id);
    // Editing: whether the type has an editor open; the list filler goes once it has none.
    bool HasTypeEditor() const;
    void FreeFillerWithoutEditor();
    // Hands the open editor the drop-down list (value rectangle v, page twips).
    void GiveDropList(VIEWDC& dc, const RECT& v, const POINT* click);
    // Recalculates the formulas that depend on the field, in the view's document.
    void Recalculate(FBASEVIEW* view);

    FCHARFMT m_format;
    uint8_t m_alignment = 0;
    uint16_t m_lineHeight = kNaturalLineHeight;
    uint32_t m_locked = 0;
    uint32_t m_readOnly = 0;
    uint32_t m_dbColumn = 1;
    uint32_t m_required = 0;
    uint32_t m_valueSet = 1;
    int16_t m_fieldId = -1;
    // The filler of the open editor's drop-down list; declared before the type so that it
    // outlives the editor the type owns.
    std::unique_ptr<FLISTFILLER> m_listFiller;
    // The view the field was last opened in, while it is being edited.
    FBASEVIEW* m_editView = nullptr;
    std::unique_ptr<DATATYPE> m_dataType;
    RECT m_listRect{0, 0, 0, 0};
    std::unique_ptr<FIELDVALUES> m_values;
    std::string m_prompt;
    FONTTABLE* m_loadFaces = nullptr;  // while the record is read
};

// A system field: a text field named by the engine's string of that id, with that id and
// the default format at 12 points; null when it cannot be made.
FFIELD* CreateSystemField(unsigned nameId, int16_t fieldId);
