// The box (type tag 19): the rectangle object of a form, a frame with square or rounded
// corners over a fill, with a drop shadow. Views and previews draw it through the object
// list; its geometry, hit testing and tracker are the form object base's.
#pragma once

#include <memory>

#include "document/border.h"
#include "document/formobj.h"
#include "document/shade.h"
#include "document/shadow.h"

class FBOX : public FORMOBJ {
public:
    FBOX();
    ~FBOX() override;

    static constexpr uint8_t kShadeGroup = 2;
    static constexpr uint8_t kBorderGroup = 3;
    static constexpr uint8_t kShadowGroup = 5;

    bool CreateAttributes() override;
    void Save(RECORDARCHIVE& ra, uint8_t tag) override;
    uint8_t GetTypeTag() const override { return objtag::Box; }
    void Load(RECORDARCHIVE& ra, FONTTABLE* faces) override;
    void Draw(VIEWDC* dc) override;
    FORMOBJ* Clone() override;
    bool GetBorder(BORDER& out) override;
    bool GetShade(SHADE& out) override;
    bool GetShadow(SHADOW& out) override;
    void SetBorder(const BORDER* border) override;
    void SetShade(const SHADE* shade) override;
    void SetShadow(const SHADOW* shadow) override;

    // Attributes made, then the border set (rounded), the fill and the shadow copied;
    // false when the attributes cannot be made.
    bool InitAttributes(const SHADE& shade, const BORDER& border, const SHADOW& shadow);

    // The box's own attributes; null before CreateAttributes.
    const BORDER* OwnBorder() const { return m_border.get(); }
    const BASICSHADE* OwnShade() const { return m_shade.get(); }
    const SHADOW* OwnShadow() const { return m_shadow.get(); }

private:
    std::unique_ptr<BORDER> m_border;
    std::unique_ptr<BASICSHADE> m_shade;
    std::unique_ptr<SHADOW> m_shadow;
};
