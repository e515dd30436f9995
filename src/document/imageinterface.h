// The link between a picture object and its image: the image id it writes and reads as the
// picture's image record (leaf 169 inside the caller's group), the attached image of the
// document's image list with its use count, and the drawing of that image or of a picture
// file shown by path, with a placeholder text when the data cannot be read. Each picture
// owns one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class IMAGE;
class IMAGELIST;
class RECORDARCHIVE;
class VIEWDC;
namespace stg {
class Storage;
}  // namespace stg

class IMAGEINTERFACE {
public:
    static constexpr uint8_t kIdLeaf = 169;

    IMAGEINTERFACE() = default;
    IMAGEINTERFACE(const IMAGEINTERFACE&) = delete;
    IMAGEINTERFACE& operator=(const IMAGEINTERFACE&) = delete;

    // The group: tag, leaf 169 {u32 image id}, 0xFF.
    void Save(RECORDARCHIVE& ra, uint8_t tag) const;
    // After the group tag, up to its 0xFF: only the id is taken; the document attaches the
    // image later.
    void Load(RECORDARCHIVE& ra);

    uint32_t GetImageId() const { return m_imageId; }
    void SetImageId(uint32_t id) { m_imageId = id; }
    // The attached image, or none (also when it has been deleted under the link).
    IMAGE* GetImage() const { return m_imageLife.expired() ? nullptr : m_image; }
    IMAGELIST* GetImageList() const { return m_imageList; }
    void SetImageList(IMAGELIST* list) { m_imageList = list; }

    // Keeps the image, takes its id and counts one more use (the one attached before, if
    // any, is detached first).
    void AttachImage(IMAGE* image);
    // One use less of the attached image, which is then forgotten; the id stays.
    void DetachImage();
    // Sets the attached image's keep flag and answers its kind; 0 without an image.
    uint8_t MarkImageUsed(uint32_t unused);

    // The attached image stretched into the rectangle (logical units, the context's origin
    // taken off); its data read from the list's storage when needed, the placeholder text
    // when that fails; nothing without an image.
    void Draw(VIEWDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
    // The picture file's image, imported quietly on first use; false when nothing of it
    // could be drawn.
    bool DrawImageFile(VIEWDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                       const std::string& path);
    // Makes the picture file's imported image the one whose id is written, counting one use
    // of it; the attached image stays. False (the link unchanged) when it cannot be imported.
    bool AttachImageFile(const std::string& path);

private:
    uint32_t m_imageId = 0;
    IMAGE* m_image = nullptr;
    std::weak_ptr<const void> m_imageLife;
    IMAGELIST* m_imageList = nullptr;
};

// What pictures and image fields share in drawing their images. Drawing tells of a failure by
// a placeholder text, never by a message box.
// Reads the image's data from the storage when it has none; false when that fails.
bool LoadImageQuietly(IMAGE* image, stg::Storage* storage);
// The image's data drawn into the rectangle; false (the data dropped) when the kind failed.
bool DrawImageQuietly(IMAGE* image, VIEWDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
// A placeholder text from the string table, in a small font, centred across the rectangle
// (logical units, origin taken off) from its top and broken into lines between words.
void DrawImagePlaceholder(VIEWDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, unsigned textId);
// The placeholder of an image whose data cannot be read.
void DrawMissingImageText(VIEWDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
