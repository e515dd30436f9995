// Fill shades of form objects: two colours and one of twenty 8 x 8 patterns, or nothing.
// SHADE is the fill interface that objects and the border drawing call; BASICSHADE is the
// fill every object with an area owns. SHADEPATTERNS holds the process-wide pattern bitmaps,
// a brush for each, and the few enlarged copies that printers tile from; it is built with
// the first shade and also sets up the drawing context's brush cache.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/drawing/gdiobjects.h"
#include "platform/drawing/geometry.h"

class CRgn;
class RECORDARCHIVE;
class VIEWDC;

class SHADE {
public:
    virtual ~SHADE() = default;

    // Rectangles in page twips, except where said otherwise.
    virtual void FillRect(VIEWDC* dc, const RECT& rect);
    // rect in device units.
    virtual void FillEllipse(VIEWDC* dc, const RECT& deviceRect);
    virtual void FillRoundRect(VIEWDC* dc, const RECT& rect, int16_t radius);
    virtual void Save(RECORDARCHIVE& ra, uint8_t tag) const;
    virtual void Load(RECORDARCHIVE& ra);
    virtual void CopyFrom(const SHADE& other) = 0;
    // The same as CopyFrom; used when an object builds its copy.
    virtual void Assign(const SHADE& other) = 0;

protected:
    SHADE() = default;
    SHADE(const SHADE&) = default;
    SHADE& operator=(const SHADE&) = default;
};

class BASICSHADE : public SHADE {
public:
    static constexpr uint8_t kLeaf = 0x82;     // u32 fg, u32 bg, u16 pattern, u16 transparent
    static constexpr uint8_t kOldLeaf = 0x81;  // u32 fg, u32 bg, u16 pattern

    // Black on white, pattern 0, opaque: a new shade fills solid white.
    BASICSHADE();
    BASICSHADE(const BASICSHADE&) = default;
    BASICSHADE& operator=(const BASICSHADE&) = default;

    // Colour of the pattern's 0 bits.
    uint32_t GetForeground() const { return m_foreground; }
    void SetForeground(uint32_t color) { m_foreground = color; }
    // Colour of the pattern's 1 bits.
    uint32_t GetBackground() const { return m_background; }
    void SetBackground(uint32_t color) { m_background = color; }
    // 0 to 19 as stored; anything else draws as pattern 0.
    int16_t GetPattern() const { return m_pattern; }
    void SetPattern(int16_t pattern) { m_pattern = pattern; }
    // Nonzero: the shade fills nothing.
    uint16_t GetTransparent() const { return m_transparent; }
    void SetTransparent(uint16_t transparent) { m_transparent = transparent; }
    bool IsTransparent() const { return m_transparent != 0; }

    // Screens tile the 8 x 8 pattern from the device origin; printers tile it enlarged to
    // their resolution from the rectangle's corner.
    void FillRect(VIEWDC* dc, const RECT& rect) override;
    // The rounded and elliptic fills clip FillRect to the shape: through the context's clip
    // region, or the device's own clip where the context has none (previews, printers); a
    // picture of an embedded object, which takes no clip, gets the shape painted directly.
    void FillEllipse(VIEWDC* dc, const RECT& deviceRect) override;
    void FillRoundRect(VIEWDC* dc, const RECT& rect, int16_t radius) override;
    void Save(RECORDARCHIVE& ra, uint8_t tag) const override;
    void Load(RECORDARCHIVE& ra) override;
    // Both copy the four fields from another BASICSHADE; any other shade leaves this as is.
    void CopyFrom(const SHADE& other) override;
    void Assign(const SHADE& other) override;

    bool operator==(const BASICSHADE& other) const;

private:
    // FillRect of rect (page twips) inside a device region; false when the clip could not
    // be set up, and the caller paints the shape itself.
    bool FillInside(VIEWDC* dc, const CRgn& region, const RECT& rect);
    // The shapes painted with the pattern brush and a null pen, where clipping fails.
    void PaintRoundRect(VIEWDC* dc, const RECT& rect, int16_t radius) const;
    void PaintEllipse(VIEWDC* dc, const RECT& deviceRect) const;
    // Printers: the pattern tiled from its enlargement over rect (logical, origin removed).
    void TilePattern(VIEWDC* dc, const RECT& rect, int16_t pattern) const;

    uint32_t m_foreground = 0;
    uint32_t m_background = 0xFFFFFF;
    int16_t m_pattern = 0;
    uint16_t m_transparent = 0;
};

class SHADEPATTERNS {
public:
    static constexpr int kCount = 20;
    static constexpr int kCacheSize = 5;
    static constexpr int kCell = 8;     // a pattern is kCell x kCell pixels
    static constexpr int kRepeat = 4;   // an enlargement holds kRepeat x kRepeat cells

    struct ScaledKey {
        uint16_t pattern = 0;
        uint16_t xScale = 0;
        uint16_t yScale = 0;
        bool operator==(const ScaledKey&) const = default;
    };

    // The process-wide instance, built on first use (the first BASICSHADE) and freed at
    // exit; building it also builds the brush cache, freeing it frees that too.
    static SHADEPATTERNS& Instance();

    // The pattern a stored number draws as: 0 to 19 as they are, anything else 0.
    static int16_t Normalize(int16_t pattern)
    {
        return pattern >= 0 && pattern < kCount ? pattern : int16_t(0);
    }
    // The eight rows of a pattern, top row first, the high bit leftmost; a set bit shows
    // the background colour, a clear bit the foreground.
    static const uint8_t* Bits(int16_t pattern);

    // The 8 x 8 monochrome bitmap and the brush of a pattern (pattern 0's outside 0 to
    // 19); the brush is null when it could not be made.
    const CBitmap& Bitmap(int16_t pattern) const { return m_bitmaps[Normalize(pattern)]; }
    const CBrush* Brush(int16_t pattern) const;
    // Gives a caller's brush a new pattern brush of that pattern's bitmap.
    static bool CreatePatternBrush(CBrush& brush, int16_t pattern);

    // The pattern enlarged by (xScale, yScale) and repeated four by four, for tiling on a
    // printer; scales below 1 count as 1. The handle stays valid when the cache lets go of
    // it. Empty when it could not be made.
    CBitmap GetScaledBitmap(int16_t pattern, uint16_t xScale, uint16_t yScale);
    // What the cache holds, most recently used first.
    std::vector<ScaledKey> CachedKeys() const;

    SHADEPATTERNS(const SHADEPATTERNS&) = delete;
    SHADEPATTERNS& operator=(const SHADEPATTERNS&) = delete;

private:
    SHADEPATTERNS();
    ~SHADEPATTERNS();
    static CBitmap MakeScaledBitmap(int16_t pattern, uint16_t xScale, uint16_t yScale);

    struct Entry {
        ScaledKey key;
        CBitmap bitmap;  // empty: the entry is unused
    };
    CBitmap m_bitmaps[kCount];
    CBrush m_brushes[kCount];
    Entry m_cache[kCacheSize];
};

// The brush of a pattern; a pattern outside 0 to 19 gives pattern 0's brush. The views'
// margin guides draw with these too.
const CBrush* GetPatternBrush(int16_t pattern);
