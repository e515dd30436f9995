// The check box data type: a value that is checked or not, drawn as a box with a cross, a tick
// or a round dot and an optional plain label beside it, at the left or the right end of the
// field. A radio box is one of the boxes linked in its field's object list of which only one
// is checked. It goes to formulas as the number 1 or 0, to fill data as a double and to the
// database as a bit.
#pragma once

#include <memory>
#include <string>

#include "fields/datatype.h"

class CDC;
class CHECKFIELD;
class CHECKFOCUSWINDOW;
class FBASEVIEW;

class CHECK_DATATYPE : public DATATYPE {
public:
    enum : uint8_t { kCross = 1, kTick = 2, kDot = 3 };
    // Gap between the box and the field's end, and between the box and the label, in twips.
    static constexpr int32_t kBoxGap = 72;
    // The longest label its record can hold.
    static constexpr size_t kMaxLabelLength = 0xFFFF - 3;

    CHECK_DATATYPE();
    ~CHECK_DATATYPE() override;

    uint8_t GetTypeId() const override { return typeid_::CheckBox; }
    uint16_t GetValueClass() const override { return 5; }
    bool IsEmpty() const override { return false; }

    bool InitDefaults() override;
    bool ApplyDefault(uint32_t counter) override;
    DATATYPE* Clone() const override;
    void CopyFrom(const CHECK_DATATYPE& other);
    void SaveProperties(RECORDARCHIVE& ra) const override;
    bool LoadProperties(RECORDARCHIVE& ra) override;
    bool SaveValue(stg::CArchive& ar) const override;
    bool LoadValue(stg::CArchive& ar) override;

    void ClearValue() override;
    void GetValue(CALCVALUE* out) const override;
    // A number or a decimal text: checked unless it is zero; other kinds change nothing.
    void SetValue(const CALCVALUE* value) override;
    // 0 when equal, else 1 when this one is checked and -1 when not.
    int Compare(const DATATYPE& other) const override;

    int16_t GetSqlValue(SQLVALUE* holder, SQLLEN* length) override;
    void SetFromSqlValue(const SQLVALUE* holder) override;

    // Box, mark, label and focus frame of the owner field; nothing without one.
    bool DrawValue(VIEWDC* dc, const RECT* rect, FCHARFMT format, uint8_t alignment, uint16_t lineHeight,
                   FORMOBJ* field, uint16_t drawMode) override;
    // The box's square in page twips: 80 per cent of the font's ascent (at most the field's
    // height), resting on the text's base line half a descent down, kBoxGap in from the
    // field's end, square on the device; centred in a table cell.
    void GetBoxRect(RECT* out, VIEWDC* dc, CHECKFIELD& field) const;
    // The field beside the box, kBoxGap away from it.
    void GetLabelRect(RECT* out, VIEWDC* dc, CHECKFIELD& field) const;
    // The mark alone, drawn into a square in device units on a context in device units.
    static void DrawMarkInDevice(CDC* cdc, const RECT& square, uint8_t style, int32_t penWidth, uint32_t dotColor);

    // A click or the Space bar: flips the value; a radio box only checks itself and unchecks
    // the boxes linked with it. The box is drawn again and the formulas recalculated.
    void Toggle(FBASEVIEW* view, FORMOBJ* field) override;
    void Toggle(FBASEVIEW* view) { Toggle(view, nullptr); }
    // The focus frame comes or goes with the focus window's focus: the field is drawn again.
    void FocusChanged(FBASEVIEW* view, FORMOBJ* field) override;

    // Filling in: the focus window over the field's device rectangle takes the focus, and the
    // view scrolls the box into sight (kScrollMargin pixels inside) when only part of it shows.
    static constexpr int32_t kScrollMargin = 24;
    void CreateEditor(FDRAWCTX* ctx, const RECT* deviceRect, const RECT* formRect, FCHARFMT format,
                      uint8_t alignment, uint16_t lineHeight, const uint32_t* backColor,
                      const uint32_t* altBackColor, FBASEVIEW* view, FORMOBJ* field, uint32_t createHidden) override;
    // The focus window goes and the view takes the focus back; true.
    bool EndEdit(FBASEVIEW* view, RECT fieldDeviceRect, bool skipValidation, bool keepValue) override;
    void SetEditorFocus(uint32_t unused) override;
    bool HasFocusWindow() const { return m_focus != nullptr; }
    CHECKFOCUSWINDOW* GetFocusWindow() const { return m_focus.get(); }
    // After a scroll or a zoom: the label editor to the label, the focus window to the field.
    void PositionEditor(FBASEVIEW* view, FORMOBJ* field);

    // The label editor: the label as plain text in an editor over the label rectangle.
    // state goes to the editor's facade; false (nothing open) on any failure.
    bool OpenLabelEditor(VIEWDC* dc, FBASEVIEW* view, FORMOBJ* field, uint32_t state);
    // A click at (x, y), client pixels: opens the label editor when it hits the label.
    bool ClickLabel(FBASEVIEW* view, FORMOBJ* field, int32_t x, int32_t y) override;
    bool IsLabelEditorOpen() const override { return m_editor != nullptr; }
    bool HasOwnEditor() const override { return m_editor != nullptr; }
    void TakeLabelText() override;
    void CloseLabelEditor(FBASEVIEW* view, FORMOBJ* field) override;
    int GetNextWord(std::string& word, size_t size) override;
    void ReplaceWord(const char* text) override;
    void ShowWord() override;
    // From the label's left and top to the field's right edge, one line high.
    RECT* GetLabelDeviceRect(RECT* out, FBASEVIEW* view, FORMOBJ* field, bool invalidate) override;
    // The box's square.
    RECT* GetValueDeviceRect(RECT* out, FBASEVIEW* view, FORMOBJ* field, bool invalidate) override;
    void InvalidateArea(RECT* scratch, FBASEVIEW* view) override;

    bool IsChecked() const { return m_value == 1; }
    // The value as a user or a formula sets it (marked modified when it changes).
    void SetChecked(bool checked);
    uint8_t GetStyle() const { return m_style; }
    void SetStyle(uint8_t style) { m_style = style; }
    bool IsBoxOnRight() const { return m_boxOnRight != 0; }
    void SetBoxOnRight(bool right) { m_boxOnRight = right ? 1 : 0; }
    bool IsRadio() const { return m_radio != 0; }
    void SetRadio(bool radio) { m_radio = radio ? 1 : 0; }
    bool GetDefaultChecked() const { return m_default != 0; }
    void SetDefaultChecked(bool checked) { m_default = checked ? 1 : 0; }
    const std::string& GetLabel() const { return m_label; }
    // Up to a zero byte and at most kMaxLabelLength characters.
    void SetLabel(std::string_view label);

private:
    void DrawBox(VIEWDC* dc, CHECKFIELD& field, const RECT& box) const;
    void DrawMark(VIEWDC* dc, CHECKFIELD& field, const RECT& box) const;
    void DrawLabel(VIEWDC* dc, CHECKFIELD& field, FCHARFMT format, uint8_t alignment) const;
    void DrawFocus(VIEWDC* dc, CHECKFIELD& field, uint16_t drawMode) const;

    uint32_t m_value = 1;
    uint8_t m_style = kCross;
    uint32_t m_boxOnRight = 1;
    std::string m_label;
    std::unique_ptr<CHECKFOCUSWINDOW> m_focus;
    uint32_t m_radio = 0;
    uint32_t m_default = 0;
};
