// The metafile image (kind 159): a standard Windows metafile read from a placeable ".wmf" file or
// taken from the clipboard, kept as its bits, stored in the image's stream, drawn by replaying its
// records stretched into a rectangle and exchanged with the clipboard as a metafile picture.
// IMAGE::Create makes it; pictures and image fields use it through IMAGE.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <string>

#include "document/image.h"

class QMimeData;

class WMF_IMAGE : public BLOCK_IMAGE {
public:
    // The clipboard format of a metafile picture: i32 map mode, i32 x extent, i32 y extent
    // (little-endian), then the metafile's bits.
    static constexpr const char* kMimeType = "application/x-pelmo-metafile";

    // Load failures; each is also the string id of the message shown.
    enum : int32_t {
        kNoMetafile = 201,     // no memory, or bits that make no metafile
        kNotPlaceable = 203,   // not a placeable metafile
        kCannotOpen = 204,     // the file cannot be opened
        kTooShort = 205,       // the file is too short or cannot be read
    };
    static constexpr unsigned kCannotDrawId = 601;

    explicit WMF_IMAGE(uint32_t id);
    ~WMF_IMAGE() override;

    bool LoadFromFile(const std::string& path) override;
    uint8_t GetKind() const override { return kImageKindMetafile; }
    void Draw(VIEWDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    bool CopyToClipboard(stg::Storage* storage, ImageHandle* out) override;
    bool PasteFromClipboard(CDC* reference, RECT* extent, const QMimeData* source) override;

    // LoadFromFile without the message: 0 or one of the codes above.
    int32_t ReadPlaceableFile(const std::string& path);

    // The extent (0, 0, cx, cy) in device pixels that a pasted metafile picture of that map
    // mode and extents takes on a context of lx x ly logical pixels per inch.
    static RECT PasteExtent(int32_t mapMode, int32_t xExt, int32_t yExt, int32_t lx, int32_t ly);
    // Whether the data (or the clipboard when null) offers a metafile picture.
    static bool OffersMetafile(const QMimeData* source);
    // A metafile picture in the clipboard format.
    static QByteArray EncodePicture(int32_t mapMode, int32_t xExt, int32_t yExt, const ImageBlock& bits);

    uint32_t GetReserved1() const { return m_reserved[0]; }
    uint32_t GetReserved2() const { return m_reserved[1]; }

protected:
    std::span<uint32_t> TrailingWords() override { return m_reserved; }

private:
    // Plays the bits into the rectangle, device units; false when they make no metafile.
    bool PlayInto(VIEWDC* dc, const RECT& device, int32_t left, int32_t top, int32_t right, int32_t bottom);

    uint32_t m_reserved[2] = {};
};
