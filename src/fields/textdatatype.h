// The text and memo data types: a string value drawn as rich text, bound to a character or a
// long-text column, with a rule on its first 40 characters and a default text that takes the
// user's detail when it begins with the detail's tag. A memo may keep character formats.
#pragma once

#include "fields/datatype.h"

class RECORDLEAF;

class TEXTDATATYPE : public DATATYPE {
public:
    // Fill data moves texts in pieces of this size; the database in chunks of kSqlChunk.
    static constexpr size_t kSqlChunk = 256;

    uint8_t GetTypeId() const override { return typeid_::Text; }
    uint16_t GetValueClass() const override { return 2; }
    bool IsEmpty() const override { return m_value.empty(); }
    bool HasTextEntry() const override { return true; }

    DATATYPE* Clone() const override;
    void SaveProperties(RECORDARCHIVE& ra) const override;
    bool LoadProperties(RECORDARCHIVE& ra) override;
    bool SaveValue(stg::CArchive& ar) const override;
    bool LoadValue(stg::CArchive& ar) override;

    bool GetValueText(std::string& out) const override;
    bool SetValueText(std::string_view text) override;
    bool ValidateText(std::string_view text, std::string& error, bool checkRule) const override;
    bool Validate(std::string& error) const override;
    void ClearValue() override;
    void FreeValue() override { m_value.clear(); }
    bool ApplyDefault(uint32_t counter) override;
    void GetValue(CALCVALUE* out) const override;
    void SetValue(const CALCVALUE* value) override;
    int32_t GetTextLength() const override { return int32_t(m_value.size()); }

    bool SetRule(bool notFlag, uint16_t op, std::string_view low, std::string_view high, std::string& error) override;
    uint16_t GetRuleOperator() const override { return m_operator; }
    bool GetRule(bool* notFlag, std::string& low, std::string& high) const override;
    bool GetDefaultText(std::string& out, uint32_t counter) const override;
    bool SetDefaultText(std::string_view text, std::string& error, uint32_t counter) override;

    int Compare(const DATATYPE& other) const override;
    bool Customize(const USERDETAILS* details) override;
    bool DrawValue(VIEWDC* dc, const RECT* rect, FCHARFMT format, uint8_t alignment, uint16_t lineHeight,
                   FORMOBJ* field, uint16_t drawMode) override;

    void BeginSqlTransfer() override { m_transferPos = 0; }
    int16_t GetSqlValue(SQLVALUE* holder, SQLLEN* length) override;
    bool AppendSqlData(const SQLVALUE* chunk, SQLLEN length) override;
    void SetFromSqlValue(const SQLVALUE* holder) override;

    // Typeface codes between the stored form (faces by name) and the editor's (face indices
    // of the system face table). An editor's text ends at a zero byte: the editor's form
    // leaves them out, and a face with no name becomes no face.
    static std::string StoredToEditor(std::string_view stored);
    static std::string EditorToStored(std::string_view edited);
    void TextToEditor(std::string& text) const override { text = StoredToEditor(text); }
    void TextFromEditor(std::string& text) const override { text = EditorToStored(text); }

    // The open editor's text, as it would be stored, differs from the value.
    bool IsEditChanged() const override;
    // The spell checker's walk over the open editor; a replacement makes the editor's whole
    // text the value, as the value keeps it (the field marks itself modified).
    int GetNextWord(std::string& word, size_t size) override;
    void ReplaceWord(const char* text) override;
    void ShowWord() override;
    // The value as it is drawn and edited.
    bool GetDisplayText(std::string& out) const;

    const std::string& Value() const { return m_value; }
    const std::string& DefaultText() const { return m_default; }

protected:
    // The rule's leaf payload, shared by the text record and the memo's.
    void PutRule(RECORDARCHIVE& ra) const;
    void ReadRule(RECORDLEAF& leaf);
    void ReadTextGroup(RECORDARCHIVE& ra);
    bool PassesRule(std::string_view text) const;
    void CopyTo(TEXTDATATYPE& other) const;

    std::string m_value;
    std::string m_low;
    std::string m_high;
    uint32_t m_not = 0;
    uint16_t m_operator = 0;
    std::string m_default;
    size_t m_transferPos = 0;
};

// One chunk of a text going to a database column: up to kSqlChunk bytes of the text and its
// terminator from pos on (pos moves on); 2 while a chunk went, 1 once all has gone. A holder
// without a text buffer gets SQL_NULL_DATA and 1.
int16_t SendSqlTextChunk(std::string_view text, size_t& pos, SQLVALUE* holder, SQLLEN* length);

class MEMODATATYPE : public TEXTDATATYPE {
public:
    uint8_t GetTypeId() const override { return typeid_::Memo; }
    uint16_t GetValueClass() const override { return 3; }
    // Not while bound to a column of 1 to 256 characters.
    bool AllowsFormatting() const override;
    void SetFormattingAllowed(bool allowed) override { m_formatting = allowed ? 1 : 0; }

    DATATYPE* Clone() const override;
    void SaveProperties(RECORDARCHIVE& ra) const override;
    bool LoadProperties(RECORDARCHIVE& ra) override;

    uint32_t FormattingFlag() const { return m_formatting; }

private:
    uint32_t m_formatting = 1;
};
