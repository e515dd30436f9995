// The field data type: the value behind a form field. A field owns one, made from the type id
// stored in its record, and hands it everything that concerns the value: its properties
// record in the form, its value record in fill data, typed text and its checks, the default
// and the validation rule, the exchange with formulas and database columns, drawing, and the
// wizard's user details. This base answers for a type without a value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fields/calcvalue.h"
#include "fields/sqlvalue.h"
#include "platform/drawing/geometry.h"
#include "text/fcharfmt.h"

class CHECKFIELD;
class CWnd;
class FBASEVIEW;
class FDRAWCTX;
class FEDITHANDLE;
class FEDITHOST;
class FORMOBJ;
class RECORDARCHIVE;
class USERDETAILS;
class VIEWDC;
namespace stg {
class CArchive;
}

// Data type ids: the id a field stores its type under.
namespace typeid_ {
constexpr uint8_t None = 0;
constexpr uint8_t Number = 1;
constexpr uint8_t Date = 2;
constexpr uint8_t Text = 3;
constexpr uint8_t Barcode = 4;
constexpr uint8_t CheckBox = 5;
constexpr uint8_t Memo = 6;
constexpr uint8_t Image = 7;
}  // namespace typeid_

// Rule operators: the string ids of their names.
namespace ruleop {
constexpr uint16_t None = 0;
constexpr uint16_t Equal = 299;
constexpr uint16_t Greater = 300;
constexpr uint16_t Less = 301;
constexpr uint16_t GreaterOrEqual = 302;
constexpr uint16_t LessOrEqual = 303;
constexpr uint16_t Contains = 304;
constexpr uint16_t IsEmpty = 305;
constexpr uint16_t Between = 306;
}  // namespace ruleop

// Reads and discards n bytes in pieces of at most 100: true when all were there (also for
// n below 1), false on a short read.
bool SkipArchiveBytes(stg::CArchive& ar, int64_t n);

class DATATYPE {
public:
    DATATYPE() = default;
    // An editor still open goes with its host.
    virtual ~DATATYPE();
    DATATYPE(const DATATYPE&) = delete;
    DATATYPE& operator=(const DATATYPE&) = delete;

    // Identity.
    virtual uint8_t GetTypeId() const { return typeid_::None; }
    virtual uint16_t GetValueClass() const { return 0; }
    virtual bool IsEmpty() const { return false; }
    // Whether the value is entered as text; whether a new editor selects all of it.
    virtual bool HasTextEntry() const { return false; }
    virtual bool SelectAllOnEdit() const { return false; }
    // The field is selected and focused but never opened in an editor.
    virtual bool IsSelectOnly() const { return false; }
    // Whether the value text may keep character format codes.
    virtual bool AllowsFormatting() const { return false; }
    virtual void SetFormattingAllowed(bool allowed) { (void)allowed; }

    // Life: defaults right after creation for a new field (false refuses the object); a
    // copy with the same properties (null when it cannot be made).
    virtual bool InitDefaults() { return true; }
    virtual DATATYPE* Clone() const { return nullptr; }

    // The properties record: the type id as a group tag, the type's leaves, 0xFF. The
    // reader comes after the caller has read the id and reads up to and including the
    // type's 0xFF; false on bad data.
    virtual void SaveProperties(RECORDARCHIVE& ra) const { (void)ra; }
    virtual bool LoadProperties(RECORDARCHIVE& ra);

    // The fill-data value record: u16 value class, u32 byte count, the bytes. A reader whose
    // class differs from the stored one passes over the bytes and keeps its value; false on
    // a short read.
    virtual bool SaveValue(stg::CArchive& ar) const;
    virtual bool LoadValue(stg::CArchive& ar);

    // The value.
    virtual bool GetValueText(std::string& out) const { (void)out; return false; }
    virtual bool SetValueText(std::string_view text) { (void)text; return false; }
    virtual bool ValidateText(std::string_view text, std::string& error, bool checkRule) const;
    virtual bool Validate(std::string& error) const { (void)error; return true; }
    virtual void ClearValue();
    virtual void FreeValue() {}
    virtual bool ApplyDefault(uint32_t counter) { (void)counter; return true; }
    // A type without a value answers "no value".
    virtual void GetValue(CALCVALUE* out) const;
    virtual void SetValue(const CALCVALUE* value) { (void)value; }
    virtual int32_t GetTextLength() const { return -1; }

    // The validation rule and the default, as the property pages edit them.
    virtual bool SetRule(bool notFlag, uint16_t op, std::string_view low, std::string_view high, std::string& error);
    virtual uint16_t GetRuleOperator() const { return ruleop::None; }
    virtual bool GetRule(bool* notFlag, std::string& low, std::string& high) const;
    virtual bool GetDefaultText(std::string& out, uint32_t counter) const;
    virtual bool SetDefaultText(std::string_view text, std::string& error, uint32_t counter);

    // <0, 0, >0 against another type of the same class.
    virtual int Compare(const DATATYPE& other) const { (void)other; return 0; }
    bool IsLessThan(const DATATYPE& o) const { return Compare(o) < 0; }
    bool IsLessOrEqual(const DATATYPE& o) const { return Compare(o) <= 0; }
    bool IsEqualTo(const DATATYPE& o) const { return Compare(o) == 0; }
    bool IsGreaterOrEqual(const DATATYPE& o) const { return Compare(o) >= 0; }
    bool IsGreaterThan(const DATATYPE& o) const { return Compare(o) > 0; }
    bool IsNotEqualTo(const DATATYPE& o) const { return Compare(o) != 0; }

    // The wizard's user details.
    virtual bool Customize(const USERDETAILS* details) { (void)details; return true; }

    // Paints the value into the rectangle (page twips already moved by the context's
    // origin) in the type's presentation; only in draw mode 1.
    virtual bool DrawValue(VIEWDC* dc, const RECT* rect, FCHARFMT format, uint8_t alignment, uint16_t lineHeight,
                           FORMOBJ* field, uint16_t drawMode);

    // ---- Editing in place. The view and the field are passed through to the editor's host
    // (and, for a check box, to its own windows).
    // Opens the in-place editor over deviceRect (client pixels) for the value rectangle
    // formRect (page twips); the colours are the field's shade background and foreground.
    // Any failure leaves no editor and no host.
    virtual void CreateEditor(FDRAWCTX* ctx, const RECT* deviceRect, const RECT* formRect, FCHARFMT format,
                              uint8_t alignment, uint16_t lineHeight, const uint32_t* backColor,
                              const uint32_t* altBackColor, FBASEVIEW* view, FORMOBJ* field, uint32_t createHidden);
    // Closes the editor and takes its text: unless skipValidation it must pass ValidateText,
    // unless keepValue SetValueText stores it. False (with the type's message) when refused;
    // the editor then stays open, except that a refused check with keepValue, or a refused
    // store with skipValidation, closes it all the same.
    virtual bool EndEdit(FBASEVIEW* view, RECT fieldDeviceRect, bool skipValidation, bool keepValue);
    // Closes and frees an open editor and its host without taking its text.
    void DestroyEditor();
    // The host of the open editor (owned by the type), or null.
    FEDITHOST* GetEditHost() const { return m_host; }
    // Show commands: SW_HIDE 0, SW_SHOWNORMAL 1. The command is kept; an editor window made
    // hidden is shown (the editor's window offers no hiding).
    virtual void ShowEditor(int show);
    virtual void SetEditorFocus(uint32_t unused);
    // The editor's window as a widget: the editor's window interface does not name one, so
    // false.
    virtual bool GetEditWindow(CWnd** out) const;
    // The image type is never edited in place.
    virtual bool RefusesEditing() const { return false; }
    // The check box's label editor.
    virtual bool HasOwnEditor() const { return false; }
    virtual void CloseLabelEditor(FBASEVIEW* view, FORMOBJ* field) { (void)view, (void)field; }
    virtual bool ClickLabel(FBASEVIEW* view, FORMOBJ* field, int32_t x, int32_t y)
    {
        (void)view, (void)field, (void)x, (void)y;
        return false;
    }
    virtual bool IsLabelEditorOpen() const { return false; }
    virtual void TakeLabelText() {}
    virtual void Toggle(FBASEVIEW* view, FORMOBJ* field) { (void)view, (void)field; }
    virtual void FocusChanged(FBASEVIEW* view, FORMOBJ* field) { (void)view, (void)field; }
    // Client-pixel rectangles of the label and the value, invalidated (with erase) when asked.
    virtual RECT* GetLabelDeviceRect(RECT* out, FBASEVIEW* view, FORMOBJ* field, bool invalidate);
    virtual RECT* GetValueDeviceRect(RECT* out, FBASEVIEW* view, FORMOBJ* field, bool invalidate);
    virtual void InvalidateValue(RECT* out, FBASEVIEW* view, FORMOBJ* field, bool erase);
    // What the type draws outside the field's rectangle.
    virtual void InvalidateArea(RECT* scratch, FBASEVIEW* view) { (void)scratch, (void)view; }
    // The open editor's text differs from the stored value.
    virtual bool IsEditChanged() const { return false; }
    // Typeface codes between the stored and the editor's form.
    virtual void TextFromEditor(std::string& text) const { (void)text; }
    virtual void TextToEditor(std::string& text) const { (void)text; }
    // The spell checker's walk over the open editor: 0 with a word, 5 when none is left.
    virtual int GetNextWord(std::string& word, size_t size) { (void)word, (void)size; return 5; }
    virtual void ReplaceWord(const char* text) { (void)text; }
    virtual void ShowWord() {}
    FEDITHANDLE* GetEditor() const { return m_editor; }
    uint32_t GetShowState() const { return m_showState; }

    // The field that owns the type: its rectangles, and for a check box what it draws round
    // the box and the boxes linked with it. Null while the type has no field.
    void SetOwnerField(CHECKFIELD* field) { m_owner = field; }
    CHECKFIELD* GetOwnerField() const { return m_owner; }

    // Database columns. GetSqlValue answers 1 when the value is complete (the length says
    // how many bytes, or SQL_NULL_DATA) and 2 when one chunk went and the caller must call
    // again.
    virtual void SetSqlType(int16_t sqlType, uint32_t precision, int16_t scale);
    virtual void BeginSqlTransfer() {}
    virtual int16_t GetSqlValue(SQLVALUE* holder, SQLLEN* length);
    virtual void EndSqlTransfer() {}
    virtual void ClearForFetch() { ClearValue(); }
    virtual bool AppendSqlData(const SQLVALUE* chunk, SQLLEN length) { (void)chunk, (void)length; return true; }
    virtual void SetFromSqlValue(const SQLVALUE* holder) { (void)holder; }
    virtual void PrepareRedraw() {}

    // State read and set by fields, fill documents and views.
    FEDITHANDLE* m_editor = nullptr;  // the open in-place editor; owned
    uint32_t m_showState = 1;         // the last show command given to the editor
    uint32_t m_modified = 0;     // set by every change of the value
    uint32_t m_changed = 0;      // set with m_modified; cleared when an editor opens
    uint16_t m_errorId = 0;      // why the current value is invalid (drawn in its place); 0 none
    COLUMNLIMITS m_limits;

protected:
    // Invalidates a client rectangle of the view; an empty one stands for all of it.
    static void InvalidateDeviceRect(FBASEVIEW* view, const RECT& rect, bool erase);
    // Shows a refused text's message (OK button); nothing for an empty one.
    static void ShowRefusal(const std::string& error);
    // Opens the editor as the base CreateEditor does, with the value text given; false (and
    // nothing open) on any failure.
    bool OpenEditor(FDRAWCTX* ctx, const RECT& deviceRect, const RECT& formRect, const std::string& text,
                    FCHARFMT format, uint8_t alignment, uint16_t lineHeight, const uint32_t* backColor,
                    const uint32_t* altBackColor, FBASEVIEW* view, FORMOBJ* field, uint32_t createHidden);
    // The open editor's text as the value takes it: codes stripped first when the type keeps
    // none, then TextFromEditor (the raw text when that fails). Empty without an editor.
    std::string TakeEditorText();

    CHECKFIELD* m_owner = nullptr;

    // The message of a failed rule: the type's first part, "not" or not, the operator's
    // name, the low limit quoted, and for a between-rule the high limit.
    static std::string RuleMessage(unsigned firstPart, bool notFlag, uint16_t op, std::string_view low,
                                   std::string_view high);
    // The value record's head.
    static void WriteValueHead(stg::CArchive& ar, uint16_t valueClass, uint32_t count);
    // A text value's whole record: the head and the text's bytes without a terminator.
    static void WriteTextValue(stg::CArchive& ar, uint16_t valueClass, const std::string& text);
    // Reads the head; false on a short read.
    static bool ReadValueHead(stg::CArchive& ar, uint16_t& valueClass, uint32_t& count);
    // Appends count bytes to out in pieces of at most 100, so that it grows only as they
    // arrive; false on a short read.
    static bool ReadValueBytes(stg::CArchive& ar, uint32_t count, std::string& out);

private:
    FEDITHOST* m_host = nullptr;  // the open editor's host; owned
};
