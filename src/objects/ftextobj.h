// The text object (type tag 21): a block of fixed rich text on a form page, its text one byte
// string with in-band format codes, painted through the text engine turned by the object's
// rotation. On the customization road it receives the user's details: a text that begins with
// a detail's tag becomes that detail's value. The object list creates, reads, writes and draws
// it; the wizard customizes it; table headers derive from it.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "document/formobj.h"
#include "text/fcharfmt.h"

// A small owned text: a u16 length and the bytes, which end with one zero byte; no bytes and
// length 0 when empty.
class TEXTSTRING {
public:
    // The longest text a record can hold: its leaf counts the text, its zero byte and three more
    // bytes in 16 bits.
    static constexpr uint16_t kMaxLength = 65531;

    TEXTSTRING() = default;
    ~TEXTSTRING() = default;
    TEXTSTRING(const TEXTSTRING&) = delete;
    TEXTSTRING& operator=(const TEXTSTRING&) = delete;

    // A buffer of size bytes (the last one zero) and length size - 1; size 0 empties the
    // string. Sizes past kMaxLength + 1 are cut to it. The bytes before the last are zero until
    // written through Bytes().
    void Alloc(uint32_t size);
    void Clear();
    // A copy of other; CIntException 201 when it cannot be allocated.
    void Assign(const TEXTSTRING& other);
    // The old text followed by text (null appends nothing); the sum is cut to kMaxLength.
    void Append(const char* text);
    void Append(std::string_view text);
    // Replaces the text (cut to kMaxLength).
    void Set(std::string_view text);
    // Removes the five bytes of the code at offset (fewer when the text ends first).
    void RemoveFormatCode(uint16_t offset);

    uint16_t GetLength() const { return m_length; }
    bool IsEmpty() const { return m_length == 0; }
    // The text with its terminating zero; "" when empty, never null.
    const char* GetText() const { return m_bytes ? m_bytes.get() : ""; }
    std::string_view View() const { return std::string_view(GetText(), m_length); }
    // The buffer Alloc made (GetLength() + 1 bytes); null when empty.
    char* Bytes() { return m_bytes.get(); }

private:
    std::unique_ptr<char[]> m_bytes;
    uint16_t m_length = 0;
};

class FTEXTOBJ : public FORMOBJ {
public:
    static constexpr uint8_t kBaseGroup = 1;
    static constexpr uint8_t kFormatGroup = 4;
    static constexpr uint8_t kTextLeaf = 0x81;
    static constexpr uint8_t kLineHeightLeaf = 0x82;
    static constexpr uint16_t kNaturalLineHeight = 0xFFFF;
    // The engine's string of the text a new object is reset to.
    static constexpr unsigned kDefaultTextId = 121;

    enum : uint8_t { kAlignLeft = 0, kAlignRight = 1, kAlignCentre = 3, kAlignJustify = 4 };

    FTEXTOBJ();
    ~FTEXTOBJ() override;

    // Attributes made, then the character format and alignment set.
    bool InitFormat(const FCHARFMT* format, uint8_t alignment);
    // The base attributes, then the text, format, alignment and line height of other.
    void CopyFrom(const FTEXTOBJ& other);

    bool CreateAttributes() override;
    void Save(RECORDARCHIVE& ra, uint8_t tag) override;
    uint8_t GetTypeTag() const override { return objtag::Text; }
    void Load(RECORDARCHIVE& ra, FONTTABLE* faces) override;
    void Draw(VIEWDC* dc) override;
    bool GetAttribute(uint8_t id, void** out) override;
    FORMOBJ* Clone() override;
    // 30 twips in from the left and right; computed without overflow for stored rectangles at
    // the ends of the range.
    void ResetToDefaults() override;
    bool GetCharFormat(FCHARFMT& out) override;
    bool GetAlignment(uint8_t* out) override;
    void SetCharFormat(const FCHARFMT* format) override;
    void SetAlignment(const uint8_t* alignment) override;
    void SetAttribute(uint8_t id, const void* value) override;
    bool GetRotation(uint16_t* out) override;
    bool Customize(const USERDETAILS* details) override;

    // Paints the text in the object's text rectangle, or with heightOut only measures it and
    // stores its height there. False when the text could not be laid out.
    bool DrawText(VIEWDC* dc, uint16_t* heightOut);
    // Removes the codes of every part that format does not mark unchanged, so that the parts
    // set for the whole object take effect everywhere in its text.
    void StripFormatCodes(const FCHARFMT* format);

    // The leaves of the record.
    void SaveText(RECORDARCHIVE& ra) const;
    // The text leaf (tag read): the alignment and the text, its face codes mapped from the
    // stored document's face table (null: the system table's own indices) onto the system's.
    void LoadText(RECORDARCHIVE& ra, const FONTTABLE* faces);

    // Own values (not the style source's).
    const TEXTSTRING& GetTextString() const { return m_text; }
    std::string_view GetText() const { return m_text.View(); }
    void SetText(std::string_view text) { m_text.Set(text); }
    const FCHARFMT& OwnFormat() const { return m_format; }
    uint8_t OwnAlignment() const { return m_alignment; }
    uint16_t OwnLineHeight() const { return m_lineHeight; }

private:
    TEXTSTRING m_text;
    // A record without these leaves them as the constructor made them: the default format, left.
    FCHARFMT m_format;
    uint8_t m_alignment = kAlignLeft;
    uint16_t m_lineHeight = kNaturalLineHeight;
};
