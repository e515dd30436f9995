// The number data type: an optional double shown through one of three number formats (for
// positive values, negative values and zero), typed as plain decimal text with an optional
// percent sign, checked against the bound column's limits and a rule, exchanged with formulas
// as a number and with the database as a double. With auto-increment the default is offset
// by the document's counter: the default shown and applied includes the counter, the stored
// one does not.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fields/datatype.h"
#include "fields/numberformat.h"

class NUMBERDATATYPE : public DATATYPE {
public:
    // Typed text of this many characters or more is refused.
    static constexpr size_t kMaxTypedChars = 100;
    // Decimals a legacy format record may ask for.
    static constexpr uint16_t kMaxLegacyDecimals = 15;

    uint8_t GetTypeId() const override { return typeid_::Number; }
    uint16_t GetValueClass() const override { return 4; }
    bool IsEmpty() const override { return !m_value; }
    bool HasTextEntry() const override { return true; }
    bool SelectAllOnEdit() const override { return true; }

    bool InitDefaults() override;
    DATATYPE* Clone() const override;
    void SaveProperties(RECORDARCHIVE& ra) const override;
    bool LoadProperties(RECORDARCHIVE& ra) override;
    bool SaveValue(stg::CArchive& ar) const override;
    bool LoadValue(stg::CArchive& ar) override;

    bool GetValueText(std::string& out) const override;
    bool SetValueText(std::string_view text) override;
    bool ValidateText(std::string_view text, std::string& error, bool checkRule) const override;
    bool Validate(std::string& error) const override;
    // Whether the editor's text means another value than the stored one.
    bool IsEditChanged(std::string_view editorText) const;
    bool IsEditChanged() const override;
    void ClearValue() override;
    void FreeValue() override { m_value.reset(); }
    bool ApplyDefault(uint32_t counter) override;
    void GetValue(CALCVALUE* out) const override;
    void SetValue(const CALCVALUE* value) override;

    bool SetRule(bool notFlag, uint16_t op, std::string_view low, std::string_view high, std::string& error) override;
    uint16_t GetRuleOperator() const override { return m_operator; }
    bool GetRule(bool* notFlag, std::string& low, std::string& high) const override;
    bool GetDefaultText(std::string& out, uint32_t counter) const override;
    bool SetDefaultText(std::string_view text, std::string& error, uint32_t counter) override;

    // -1, 0, 1 by the values; an empty value sorts before every number.
    int Compare(const DATATYPE& other) const override;
    bool DrawValue(VIEWDC* dc, const RECT* rect, FCHARFMT format, uint8_t alignment, uint16_t lineHeight,
                   FORMOBJ* field, uint16_t drawMode) override;

    int16_t GetSqlValue(SQLVALUE* holder, SQLLEN* length) override;
    void SetFromSqlValue(const SQLVALUE* holder) override;

    // Typed text as a value: separators, surrounding space and a trailing "%" dropped, the
    // rest read as a number and divided by ten to the power of the format that applies to
    // it. False when no number could be read (out is then 0).
    bool ParseNumber(std::string_view text, double* out) const;
    // The value through the format that applies to it: the characters and their advance
    // widths from the 256-entry table; available (or null) is the width a fill may use.
    // Answers the count of characters plus one (the stored texts' terminator), 0 when the
    // buffers could not be had. An empty value, 0 without a zero format and a value that
    // scales beyond a double give no characters.
    int32_t FormatPicture(const uint16_t* widthTable, std::string& text, std::vector<int32_t>& widths,
                          const int32_t* available) const;

    // The formats: 0 positive, 1 negative, 2 zero; null where there is none.
    NUMBERFORMAT* GetFormat(int which) const { return which >= 0 && which < 3 ? m_formats[which].get() : nullptr; }
    // Creates or removes the zero format (the others always exist after InitDefaults).
    void SetZeroFormat(bool present);
    // The format a value is shown through; null when that format is missing.
    const NUMBERFORMAT* FormatFor(double value) const;

    const std::optional<double>& Value() const { return m_value; }
    void SetNumber(double v) { m_value = v; }
    void SetMaxDecimals(int16_t decimals) { m_maxDecimals = decimals; }
    int16_t MaxDecimals() const { return m_maxDecimals; }
    void SetAutoIncrement(bool on) { m_autoIncrement = on ? 1 : 0; }
    bool AutoIncrement() const { return m_autoIncrement != 0; }
    const std::optional<double>& DefaultValue() const { return m_default; }

private:
    // The edit text: the value scaled by its format's power, "%" after when that is not 0.
    std::string EditText(double value) const;
    // "%g", or the edit text when that would show a space or an exponent.
    std::string ShortText(double value) const;
    bool PassesRule(double v) const;
    bool WithinColumn(double v, std::string& error) const;
    void BuildLegacyPictures(uint16_t decimals, bool currency);
    void ClearAll();

    std::optional<double> m_value;
    std::unique_ptr<NUMBERFORMAT> m_formats[3];
    double m_low = 0.0;
    double m_high = 0.0;
    uint32_t m_not = 0;
    uint16_t m_operator = 0;
    int16_t m_maxDecimals = -1;
    std::optional<double> m_default;
    uint32_t m_autoIncrement = 0;
};
