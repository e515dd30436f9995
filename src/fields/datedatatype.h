// The date data type: a serial day number (fields/dateengine.h) shown through a date picture,
// typed as day, month and year in the order of the picture or of the user's settings, tested
// against a rule between dates, exchanged with formulas as a number and with a database column
// as a timestamp. A value that is no valid date draws the invalid-date message and travels to
// the database as NULL.
#pragma once

#include "fields/datatype.h"
#include "fields/dateengine.h"

class DATEDATATYPE : public DATATYPE {
public:
    static constexpr const char* kDefaultPicture = "mm/dd/yy";

    uint8_t GetTypeId() const override { return typeid_::Date; }
    uint16_t GetValueClass() const override { return 6; }
    bool IsEmpty() const override { return m_value == 0; }
    bool HasTextEntry() const override { return true; }
    bool SelectAllOnEdit() const override { return true; }

    bool InitDefaults() override;
    DATATYPE* Clone() const override;
    void SaveProperties(RECORDARCHIVE& ra) const override;
    bool LoadProperties(RECORDARCHIVE& ra) override;
    bool SaveValue(stg::CArchive& ar) const override;
    bool LoadValue(stg::CArchive& ar) override;

    // The full date in the type's order ("d/m/yyyy" or "m/d/yyyy"), as the editor starts with
    // it; empty for no date; false for a value that is no valid date.
    bool GetValueText(std::string& out) const override;
    // false, with the value kept, when the text is not a date.
    bool SetValueText(std::string_view text) override;
    bool ValidateText(std::string_view text, std::string& error, bool checkRule) const override;
    // Whether the editor's text means another date than the stored one (a text that is no
    // date counts as a change).
    bool IsEditChanged(std::string_view editorText) const;
    bool IsEditChanged() const override;
    bool Validate(std::string& error) const override;
    void ClearValue() override;
    void FreeValue() override { m_value = 0; }
    bool ApplyDefault(uint32_t counter) override;
    void GetValue(CALCVALUE* out) const override;
    void SetValue(const CALCVALUE* value) override;

    bool SetRule(bool notFlag, uint16_t op, std::string_view low, std::string_view high, std::string& error) override;
    uint16_t GetRuleOperator() const override { return m_operator; }
    bool GetRule(bool* notFlag, std::string& low, std::string& high) const override;
    bool GetDefaultText(std::string& out, uint32_t counter) const override;
    bool SetDefaultText(std::string_view text, std::string& error, uint32_t counter) override;

    int Compare(const DATATYPE& other) const override;
    bool DrawValue(VIEWDC* dc, const RECT* rect, FCHARFMT format, uint8_t alignment, uint16_t lineHeight,
                   FORMOBJ* field, uint16_t drawMode) override;

    int16_t GetSqlValue(SQLVALUE* holder, SQLLEN* length) override;
    void SetFromSqlValue(const SQLVALUE* holder) override;

    // Stores the picture and takes from it the date order and whether it shows the year.
    void SetPicture(std::string_view picture);
    const std::string& GetPicture() const { return m_picture; }
    // Formats through the picture and, on success, takes its order and year-shown byte.
    bool FormatDate(double serial, std::string_view picture, std::string& out);
    // Reads typed text in the type's order; false leaves the serial as it was.
    bool ParseDate(std::string_view text, double* serial) const;
    // The type's own order when the picture gives one, else the user's.
    uint8_t GetDateOrder() const;
    // The value through the picture.
    bool FormatValue(std::string& out) const;
    // Leaf 0x82 of the properties record; false when it is damaged.
    bool ReadPictureRecord(RECORDARCHIVE& ra);

    double Value() const { return m_value; }
    double DefaultValue() const { return m_default; }
    uint8_t StoredOrder() const { return m_order; }
    uint8_t YearShown() const { return m_yearShown; }

private:
    bool PassesRule(double serial) const;
    std::string RuleFailure() const;
    // A serial as the property pages show it for editing: through the picture when that text
    // reads back as the same date, else the full date.
    std::string EditableText(double serial) const;
    // A serial through the picture for messages, the full date when the picture cannot show it.
    std::string ShownText(double serial) const;

    double m_value = 0;
    std::string m_picture;
    uint8_t m_order = dateorder::None;
    uint8_t m_yearShown = 0;
    double m_low = 0;
    double m_high = 0;
    uint32_t m_not = 0;
    uint16_t m_operator = 0;
    double m_default = 0;
};
