// The barcode object (type tag 16): a rectangle on a page that prints a fixed barcode over a
// fill. Its barcode type holds the symbology, the settings and the data, which is always the
// type's default text; the character format is handed to the symbol's text. It has no border
// and no shadow. A symbology of fixed size makes the object movable but not resizable.
#pragma once

#include <memory>

#include "document/formobj.h"
#include "text/fcharfmt.h"

class BASICSHADE;
class BC_DATATYPE;

class FBARCODE : public FORMOBJ {
public:
    static constexpr uint8_t kBaseGroup = 1;
    static constexpr uint8_t kShadeGroup = 2;
    static constexpr uint8_t kTypeGroup = 0x31;
    static constexpr uint8_t kFormatGroup = 4;

    FBARCODE();
    ~FBARCODE() override;

    // A new fill and a new barcode type showing its symbology's sample digits.
    bool CreateAttributes() override;
    void Save(RECORDARCHIVE& ra, uint8_t tag) override;
    uint8_t GetTypeTag() const override { return objtag::Barcode; }
    // The type made by CreateAttributes takes the stored settings; it is not replaced.
    void Load(RECORDARCHIVE& ra, FONTTABLE* faces) override;
    // The fill, then the symbol of the type's default text.
    void Draw(VIEWDC* dc) override;
    // The same fill, format and barcode settings, on page 0 and unnamed.
    FORMOBJ* Clone() override;
    bool GetShade(SHADE& out) override;
    void SetShade(const SHADE* shade) override;
    bool GetCharFormat(FCHARFMT& out) override;
    void SetCharFormat(const FCHARFMT* format) override;
    // With a fixed size: 8 (move) on the object, -1 elsewhere; no resize handles.
    int HitTestHandles(VIEWDC* dc, int32_t x, int32_t y) override;

    // False without a barcode type; otherwise its settings, value and default into out.
    bool GetBarcodeSettings(BC_DATATYPE& out) const;
    void SetBarcodeSettings(const BC_DATATYPE* source);

    const BASICSHADE* OwnShade() const { return m_shade.get(); }
    const FCHARFMT& OwnCharFormat() const { return m_format; }
    const BC_DATATYPE* Barcode() const { return m_barcode.get(); }

private:
    bool IsFixedSize() const;

    std::unique_ptr<BASICSHADE> m_shade;
    FCHARFMT m_format;
    std::unique_ptr<BC_DATATYPE> m_barcode;
};
