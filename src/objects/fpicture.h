// The picture (type tag 24): a rectangle that shows an image of the document's image list,
// over a fill and under a frame, with a shadow. When the wizard customizes a library form,
// a picture named like the logo detail ("Logo", any letter case) is switched to show the
// user's logo file; a logo that cannot be imported leaves the library picture as it was and
// is reported to the caller. Views, previews and the object list draw and save it.
#pragma once

#include <memory>
#include <string>

#include "document/formobj.h"

class BASICSHADE;
class BORDER;
class IMAGEINTERFACE;
class IMAGELIST;
class SHADOW;

class FPICTURE : public FORMOBJ {
public:
    static constexpr uint8_t kBaseGroup = 1;
    static constexpr uint8_t kShadeGroup = 2;
    static constexpr uint8_t kBorderGroup = 3;
    static constexpr uint8_t kShadowGroup = 5;
    static constexpr uint8_t kImageGroup = 118;

    FPICTURE();
    ~FPICTURE() override;

    bool CreateAttributes() override;
    // With a logo file: imports it first; nothing is written when that fails.
    void Save(RECORDARCHIVE& ra, uint8_t tag) override;
    uint8_t GetTypeTag() const override { return objtag::Picture; }
    void Load(RECORDARCHIVE& ra, FONTTABLE* faces) override;
    // Shadow, fill, the image in the frame's inside, the frame (not for style 0).
    void Draw(VIEWDC* dc) override;
    // Shows the same image (one more use of it), or the same logo file.
    FORMOBJ* Clone() override;
    int16_t GetImageCount() override { return 1; }
    bool GetImageId(uint32_t* out) override;
    uint8_t UsesImage(uint32_t imageId) override;
    void SetImageId(uint32_t imageId) override;
    bool GetBorder(BORDER& out) override;
    bool GetShade(SHADE& out) override;
    bool GetShadow(SHADOW& out) override;
    // The frame's corners are always square.
    void SetBorder(const BORDER* border) override;
    void SetShade(const SHADE* shade) override;
    void SetShadow(const SHADOW* shadow) override;
    // The logo rule: a picture whose name equals an image detail's tag (A to Z in any case)
    // shows that detail's file. An empty path shows no image, and the saved form then has
    // no picture here. A file that cannot be imported (told once, here, not while drawing)
    // keeps the library image: the answer is false and LogoFailed() true.
    bool Customize(const USERDETAILS* details) override;

    // Attributes made, the fill copied, the border set, the list given to the link.
    bool InitParts(const SHADE* shade, const BORDER* border, IMAGELIST* list);
    bool InitParts(const SHADE* shade, const BORDER* border, const SHADOW* shadow, IMAGELIST* list);

    IMAGEINTERFACE* GetImageLink() const override { return m_link.get(); }
    bool ShowsPictureFile() const { return m_showsFile != 0; }
    const std::string& GetPictureFilePath() const { return m_path; }
    // The logo given by customization could not be imported (then or when saving).
    bool LogoFailed() const { return m_logoFailed; }

    const BORDER* OwnBorder() const { return m_border.get(); }
    const BASICSHADE* OwnShade() const { return m_shade.get(); }
    const SHADOW* OwnShadow() const { return m_shadow.get(); }

private:
    void DeleteAttributes();

    std::unique_ptr<BASICSHADE> m_shade;
    std::unique_ptr<BORDER> m_border;
    std::unique_ptr<SHADOW> m_shadow;
    std::unique_ptr<IMAGEINTERFACE> m_link;
    uint32_t m_showsFile = 0;
    std::string m_path;
    bool m_logoFailed = false;
};
