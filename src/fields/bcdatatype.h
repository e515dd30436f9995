// The barcode data type: the value of a barcode field, and the settings of the stand-alone
// barcode object. The value is the data text; the symbology, five flags, rotation, option word
// and fixed size are settings handed to the barcode library, which checks the data and draws
// the symbol. The type assembles the library's request, converts units, sizes fixed-size
// symbols, builds the sample text and reports the library's refusals.
#pragma once

#include <string>

#include "fields/datatype.h"
#include "platform/barcode/barcodesymbol.h"

class BC_DATATYPE : public DATATYPE {
public:
    static constexpr uint16_t kDefaultSymbology = 8;
    // Stored settings: the nine words of the properties leaf, in order.
    struct Settings {
        uint16_t symbology = kDefaultSymbology;
        uint32_t flag1 = 1;
        uint32_t flag2 = 0;
        uint32_t flag3 = 0;
        uint16_t rotation = 0;  // tenths of a degree, signed
        uint32_t flag4 = 0;
        uint16_t option = 0;
        uint32_t fixedSize = 0;
        uint32_t flag5 = 0;
        bool operator==(const Settings&) const = default;
    };

    uint8_t GetTypeId() const override { return typeid_::Barcode; }
    uint16_t GetValueClass() const override { return 2; }
    bool IsEmpty() const override { return m_value.empty(); }
    bool HasTextEntry() const override { return true; }
    bool SelectAllOnEdit() const override { return true; }
    bool IsEditChanged() const override;
    bool AllowsFormatting() const override { return false; }

    DATATYPE* Clone() const override;
    void SaveProperties(RECORDARCHIVE& ra) const override;
    bool LoadProperties(RECORDARCHIVE& ra) override;
    bool SaveValue(stg::CArchive& ar) const override;
    bool LoadValue(stg::CArchive& ar) override;

    bool GetValueText(std::string& out) const override;
    bool SetValueText(std::string_view text) override;
    // The library checks the text (an empty one as the sample): 233 with the position of a
    // character it cannot take, 234 for a wrong length (also a text longer than the library
    // takes), a plain refusal otherwise.
    bool ValidateText(std::string_view text, std::string& error, bool checkRule) const override;
    void ClearValue() override;
    void FreeValue() override { m_value.clear(); }
    bool ApplyDefault(uint32_t counter) override;
    int32_t GetTextLength() const override { return int32_t(m_value.size()); }
    bool GetDefaultText(std::string& out, uint32_t counter) const override;
    bool SetDefaultText(std::string_view text, std::string& error, uint32_t counter) override;
    // Both values cut to the shorter one's length, compared without regard to case.
    int Compare(const DATATYPE& other) const override;

    // The symbol in the rectangle, stretched to it: the value's, or the sample's when the
    // value is empty or the draw mode is 2. Fails when a picture's symbol cannot be made.
    bool DrawValue(VIEWDC* dc, const RECT* rect, FCHARFMT format, uint8_t alignment, uint16_t lineHeight,
                   FORMOBJ* field, uint16_t drawMode) override;

    // The data is typed as plain text in an editor of its own format, as wide as the
    // symbology's data (at most kEditorChars characters) and one line high, centred in the
    // value rectangle; the field is drawn again around it.
    static constexpr int32_t kEditorChars = 20;
    void CreateEditor(FDRAWCTX* ctx, const RECT* deviceRect, const RECT* formRect, FCHARFMT format,
                      uint8_t alignment, uint16_t lineHeight, const uint32_t* backColor,
                      const uint32_t* altBackColor, FBASEVIEW* view, FORMOBJ* field, uint32_t createHidden) override;
    bool EndEdit(FBASEVIEW* view, RECT fieldDeviceRect, bool skipValidation, bool keepValue) override;
    // After a scroll or a zoom: the open editor centred again in the field's value rectangle.
    void PositionEditor(FBASEVIEW* view, FORMOBJ* field);
    // The editor's size in twips for the format at the context's printer (characters wide).
    static SIZE MeasureEditor(const FDRAWCTX& ctx, const FCHARFMT& format, int32_t characters);
    // size centred in within where it is smaller; its right and bottom edges at left + width
    // and top + height in any case.
    static RECT CentreIn(const RECT& within, SIZE size);
    SIZE GetEditorSize() const { return m_editorSize; }

    // The value goes to a column in chunks, as a text's does.
    void BeginSqlTransfer() override { m_transferPos = 0; }
    int16_t GetSqlValue(SQLVALUE* holder, SQLLEN* length) override;
    bool AppendSqlData(const SQLVALUE* chunk, SQLLEN length) override;
    void SetFromSqlValue(const SQLVALUE* holder) override;

    static bool IsSymbologyGroupA(int32_t symbology);
    static bool IsSymbologyGroupB(int32_t symbology);
    // Whole degrees of the signed angle brought into 0..359, then by quadrant: 0, 1 (90),
    // -1 (180), 2 (270).
    static int32_t RotationCode(uint16_t tenths);
    int32_t GetRotationCode() const { return RotationCode(m_settings.rotation); }
    // The library's request for the colour and the text (null or empty: the sample).
    barcode::BarcodeRequest BuildBarcodeBlock(COLORREF colour, const std::string_view* text) const;
    // The digits 0123456789 repeated to the symbology's length: its data length and added
    // characters (one less with flag 3), or 8 for a variable length.
    std::string MakeSampleText() const;

    // Settings, value and default from the other type.
    void CopySettings(const BC_DATATYPE& other);
    bool IsFixedSize() const { return m_settings.fixedSize != 0; }
    // The symbology's size in twips (exchanged for quarter turns); 0 x 0 unless fixed.
    void GetFixedSize(SIZE* out) const;
    void SetSampleDefault();
    // The format the data is typed in: the field's, in Courier New of 10 points.
    static FCHARFMT EditorFormat(const FCHARFMT& fieldFormat);

    const Settings& GetSettings() const { return m_settings; }
    void SetSettings(const Settings& settings) { m_settings = settings; }
    const std::string& Value() const { return m_value; }
    const std::string& DefaultText() const { return m_default; }

private:
    bool DrawIntoPicture(VIEWDC* dc, const RECT& rect, SIZE size, const LOGFONT& font,
                         const barcode::BarcodeRequest& request) const;

    Settings m_settings;
    std::string m_value;
    std::string m_default;
    size_t m_transferPos = 0;
    SIZE m_editorSize{0, 0};    // the editor's own, twips
};
