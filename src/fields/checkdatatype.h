// The check box data type: a value that is checked or not, drawn as a box with a cross, a tick
// or a round dot and an optional plain label beside it, at the left or the right end of the
// field. A radio box is one of the boxes linked in its field's object list of which only one
// is checked. It goes to formulas as the number 1 or 0, to fill data as a double and to the
// database as a bit.
#pragma once

#include <string>

#include "fields/datatype.h"

class CDC;
class CHECKFIELD;
class FBASEVIEW;

class CHECK_DATATYPE : public DATATYPE {
public:
    enum : uint8_t { kCross = 1, kTick = 2, kDot = 3 };
    // Gap between the box and the field's end, and between the box and the label, in twips.
    static constexpr int32_t kBoxGap = 72;
    // The longest label its record can hold.
    static constexpr size_t kMaxLabelLength = 0xFFFF - 3;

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
    // the boxes linked with it.
    void Toggle(FBASEVIEW* view);

    // The field that owns the type, which it draws in and whose linked boxes it clears.
    void SetOwnerField(CHECKFIELD* field) { m_owner = field; }
    CHECKFIELD* GetOwnerField() const { return m_owner; }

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
    CHECKFIELD* m_owner = nullptr;
    uint32_t m_radio = 0;
    uint32_t m_default = 0;
};
