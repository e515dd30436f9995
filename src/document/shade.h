// Fill shades of form objects: two colours and one of twenty 8 x 8 patterns, or nothing.
// SHADE is the fill interface that objects and the border drawing call; BASICSHADE is the
// fill every object with an area owns. SHADEPATTERNS holds the process-wide pattern bitmaps,
// a brush for each, and the few enlarged copies that printers tile from; it is built with
// the first shade and also sets up the drawing context's brush cache.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/drawing/geometry.h"

class CBitmap;
class CBrush;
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

    void FillRect(VIEWDC* dc, const RECT& rect) override;
    void FillEllipse(VIEWDC* dc, const RECT& deviceRect) override;
    void FillRoundRect(VIEWDC* dc, const RECT& rect, int16_t radius) override;
    void Save(RECORDARCHIVE& ra, uint8_t tag) const override;
    void Load(RECORDARCHIVE& ra) override;
    // Both copy the four fields from another BASICSHADE; any other shade leaves this as is.
    void CopyFrom(const SHADE& other) override;
    void Assign(const SHADE& other) override;

    bool operator==(const BASICSHADE& other) const;

private:
    // Paints the rounded rectangle with the pattern brush where clipping cannot be used.
    void PaintRoundRect(VIEWDC* dc, const RECT& rect, int16_t radius) const;
    // Fills through a region selected as the device context's own clip (SaveDC/RestoreDC
    // around it); false when that could not be done.
    bool FillThroughDeviceClip(VIEWDC* dc, const void* region, const RECT& rect, bool replace);
    void PaintEllipse(VIEWDC* dc, const RECT& deviceRect) const;
    void TilePrinterPattern(VIEWDC* dc, const RECT& rect, int16_t pattern);

    uint32_t m_foreground = 0;
    uint32_t m_background = 0xFFFFFF;
    int16_t m_pattern = 0;
    uint16_t m_transparent = 0;
};

class SHADEPATTERNS {
public:
    static constexpr int kCount = 20;
    static constexpr int kCacheSize = 5;
    static constexpr int kCell = 8;  // a pattern is kCell x kCell pixels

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

    // The brush of a pattern (pattern 0's outside 0 to 19); null when it could not be made.
    CBrush* Brush(int16_t pattern) const;
    // Gives a caller's brush a new pattern brush of that pattern's bitmap.
    static bool CreatePatternBrush(CBrush& brush, int16_t pattern);

    // The pattern enlarged by (xScale, yScale) and repeated four by four, for tiling on a
    // printer; owned by the cache, valid until five other enlargements have been asked for.
    // Null when it could not be made.
    CBitmap* GetScaledBitmap(int16_t pattern, uint16_t xScale, uint16_t yScale);
    // What the cache holds, most recently used first.
    std::vector<ScaledKey> CachedKeys() const;

    SHADEPATTERNS(const SHADEPATTERNS&) = delete;
    SHADEPATTERNS& operator=(const SHADEPATTERNS&) = delete;

private:
    SHADEPATTERNS();
    ~SHADEPATTERNS();
    std::unique_ptr<CBitmap> MakeScaledBitmap(int16_t pattern, uint16_t xScale, uint16_t yScale) const;

    struct Entry {
        ScaledKey key;
        std::unique_ptr<CBitmap> bitmap;
    };
    std::unique_ptr<CBitmap> m_bitmaps[kCount];
    std::unique_ptr<CBrush> m_brushes[kCount];
    Entry m_cache[kCacheSize];
};

// The brush of a pattern; a pattern outside 0 to 19 gives pattern 0's brush. The views'
// margin guides draw with these too.
CBrush* GetPatternBrush(int16_t pattern);
