// The image data type: its value is a reference to a picture of the document's image-field
// store (an id and the picture's kind), drawn through the store that the drawing context
// carries and moved to database columns as a six-byte key without zero bytes.
#pragma once

#include "fields/datatype.h"

class IMAGEDATATYPE : public DATATYPE {
public:
    static constexpr size_t kKeyLength = 6;

    uint8_t GetTypeId() const override { return typeid_::Image; }
    uint16_t GetValueClass() const override { return 7; }
    bool IsEmpty() const override { return m_imageId == 0; }
    bool IsSelectOnly() const override { return true; }
    // Pictures come in through the image cache's commands, never through an editor.
    bool RefusesEditing() const override { return true; }
    void CreateEditor(FDRAWCTX*, const RECT*, const RECT*, FCHARFMT, uint8_t, uint16_t, const uint32_t*,
                      const uint32_t*, FBASEVIEW*, FORMOBJ*, uint32_t) override
    {
    }
    bool EndEdit(FBASEVIEW*, RECT, bool, bool) override { return true; }

    DATATYPE* Clone() const override;  // a new, empty reference
    void SaveProperties(RECORDARCHIVE& ra) const override;
    bool LoadProperties(RECORDARCHIVE& ra) override;
    bool SaveValue(stg::CArchive& ar) const override;
    bool LoadValue(stg::CArchive& ar) override;

    void ClearValue() override;
    bool SetRule(bool, uint16_t, std::string_view, std::string_view, std::string&) override { return true; }
    bool SetDefaultText(std::string_view, std::string&, uint32_t) override { return true; }
    bool DrawValue(VIEWDC* dc, const RECT* rect, FCHARFMT format, uint8_t alignment, uint16_t lineHeight,
                   FORMOBJ* field, uint16_t drawMode) override;
    int16_t GetSqlValue(SQLVALUE* holder, SQLLEN* length) override;
    void SetFromSqlValue(const SQLVALUE* holder) override;

    uint32_t GetImageId() const { return m_imageId; }
    uint8_t GetImageKind() const { return m_imageKind; }
    void SetImageId(uint32_t id);
    void SetImageKind(uint8_t kind);

    // The key of an id and kind: five base-254 digits of the id, least significant first,
    // each plus 1, then the kind plus 1; and back.
    static void EncodeKey(uint32_t id, uint8_t kind, uint8_t out[kKeyLength]);
    static void DecodeKey(const uint8_t key[kKeyLength], uint32_t& id, uint8_t& kind);

private:
    uint32_t m_imageId = 0;
    uint8_t m_imageKind = 0;
};
