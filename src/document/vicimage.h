// The raster image (kind 160): a picture file (BIF, BMP, GIF, JPEG, PCX, TGA, TIFF) decoded into
// one packed DIB (header, colour table, bits), stored in the image's stream, drawn stretched into
// a rectangle and exchanged with the clipboard as a DIB. IMAGE::Create makes it; pictures and
// image fields use it through IMAGE; IMAGE::KindFromPath uses its extension test.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/image.h"

struct BITMAPINFOHEADER;
class DibView;
class QMimeData;
class RasterDescriptor;

struct PALETTEENTRY {
    uint8_t peRed = 0;
    uint8_t peGreen = 0;
    uint8_t peBlue = 0;
    uint8_t peFlags = 0;
    bool operator==(const PALETTEENTRY&) const = default;
};

// A logical palette (version 0x300) as CreatePalette takes it.
struct LOGPALETTE {
    uint16_t palVersion = 0x300;
    std::vector<PALETTEENTRY> entries;
};

// Makes the palette a DIB is drawn with: one entry per colour of its table, or for a 24-bit DIB
// without table 8 reds x 8 greens x 4 blues; none for other DIBs and for 12-byte headers.
std::optional<LOGPALETTE> CreateDibPalette(const BITMAPINFOHEADER* header, const uint8_t* colorTable,
                                           size_t tableBytes);

class VIC_IMAGE : public BLOCK_IMAGE {
public:
    // The clipboard format that carries the packed DIB byte for byte; an image rendition goes
    // with it for other programs.
    static constexpr const char* kMimeType = "application/x-pelmo-dib";

    // Raster formats by extension.
    enum : uint8_t { kNoFormat = 0, kBif = 1, kBmp = 2, kGif = 3, kJpg = 4, kPcx = 5, kTga = 6, kTif = 7 };
    // The load code the image gives itself when it has no memory for the DIB.
    static constexpr int32_t kNoMemory = -14;

    explicit VIC_IMAGE(uint32_t id);
    ~VIC_IMAGE() override;

    // 1 to 7 for the extensions "bif" "bmp" "gif" "jpg" "pcx" "tga" "tif" (letter case
    // ignored), 0 for any other.
    static uint8_t FormatFromPath(const std::string& path);

    // One load per format: the size query, the image made for it, the decoding. 0 or the
    // load's error code.
    static int32_t LoadBif(const std::string& path, RasterDescriptor* picture);
    static int32_t LoadBmp(const std::string& path, RasterDescriptor* picture);
    static int32_t LoadGif(const std::string& path, RasterDescriptor* picture);
    static int32_t LoadJpg(const std::string& path, RasterDescriptor* picture);
    static int32_t LoadPcx(const std::string& path, RasterDescriptor* picture);
    static int32_t LoadTga(const std::string& path, RasterDescriptor* picture);
    static int32_t LoadTif(const std::string& path, RasterDescriptor* picture);
    // The message of a load error code, or nothing for codes without one.
    static void ShowLoadError(int32_t code);
    // The string id of a load error code's message, 0 when it has none.
    static unsigned LoadErrorStringId(int32_t code);

    // The DIB's header with a zero image size and colour count filled in (not for 12-byte
    // headers); false for none or a block shorter than its header.
    static bool GetDibInfo(const ImageBlock* data, BITMAPINFOHEADER* out);
    // The palette of the data's DIB, or none.
    std::optional<LOGPALETTE> CreatePalette() const;
    // Draws the DIB's source rectangle (pixels, from the bottom-left as DIBs count them)
    // stretched onto the destination (logical units); nonzero on success. Falls back to bands
    // when the whole picture cannot be drawn at once.
    static int32_t StretchDib(CDC* dc, int32_t x, int32_t y, int32_t width, int32_t height, const ImageBlock* data,
                              int32_t xSrc, int32_t ySrc, int32_t srcWidth, int32_t srcHeight, uint32_t rop);
    // The fallback: the source rows (counted from the top here) converted and drawn a band at a
    // time, from half the rows down to one row a band while drawing fails. bandRows 0 starts at
    // half the source height.
    static int32_t StretchDibBanded(CDC* dc, int32_t x, int32_t y, int32_t width, int32_t height,
                                    const DibView& dib, int32_t xSrc, int32_t top, int32_t srcWidth,
                                    int32_t srcHeight, uint32_t rop, int32_t bandRows = 0);

    bool LoadFromFile(const std::string& path) override;
    uint8_t GetKind() const override { return kImageKindRaster; }
    void Draw(VIEWDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    bool CopyToClipboard(stg::Storage* storage, ImageHandle* out) override;
    // Takes a DIB from source, or from the clipboard when source is null; the reference
    // context is not used. The extent is the DIB's size in pixels.
    bool PasteFromClipboard(CDC* reference, RECT* extent, const QMimeData* source) override;

    // Whether the data (or the clipboard when null) offers a DIB (ours or an image).
    static bool OffersDib(const QMimeData* source);
};
