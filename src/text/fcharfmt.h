// The engine's 12-byte character format: bold, italic, strike-through, underline kind, colour,
// face and size. Every part can be marked "unchanged", so one format can describe a partial
// change and be merged onto another. Texts, their cursors and the objects that draw text keep one.
#pragma once

#include <cstdint>

struct FCHARFMT {
    static constexpr uint8_t kUnchangedFlag = 2;  // also "mixed" in a selection's format
    static constexpr uint32_t kUnchangedColor = 0xFFFFFFFE;
    static constexpr uint16_t kUnchangedFace = 0xFFFE;
    static constexpr uint16_t kUnchangedSize = 0xFFFE;
    static constexpr uint16_t kDefaultSize = 240;  // twips: 12 points

    enum : uint8_t {
        kUnderlineNone = 0,
        kUnderlineWords = 3,
        kUnderlineSingle = 4,  // also marks a hyperlink run
        kUnderlineDouble = 5,
    };

    uint8_t bold = 0;
    uint8_t italic = 0;
    uint8_t strikeOut = 0;
    uint8_t underline = kUnderlineNone;
    uint32_t color = 0;  // 0x00BBGGRR
    uint16_t face = 0;   // index into the system face table
    uint16_t size = kDefaultSize;

    // No style flags, black, face 0, 12 points.
    void SetDefault() { *this = FCHARFMT{}; }
    void SetUnchanged()
    {
        bold = italic = strikeOut = underline = kUnchangedFlag;
        color = kUnchangedColor;
        face = kUnchangedFace;
        size = kUnchangedSize;
    }
    static FCHARFMT Unchanged()
    {
        FCHARFMT f;
        f.SetUnchanged();
        return f;
    }
    void Copy(const FCHARFMT* source) { *this = *source; }
    // Takes the parts of other that are not marked unchanged.
    void Merge(const FCHARFMT* other)
    {
        if (other->bold != kUnchangedFlag)
            bold = other->bold;
        if (other->italic != kUnchangedFlag)
            italic = other->italic;
        if (other->strikeOut != kUnchangedFlag)
            strikeOut = other->strikeOut;
        if (other->underline != kUnchangedFlag)
            underline = other->underline;
        if (other->color != kUnchangedColor)
            color = other->color;
        if (other->face != kUnchangedFace)
            face = other->face;
        if (other->size != kUnchangedSize)
            size = other->size;
    }
    bool IsEqual(const FCHARFMT& other) const { return *this == other; }
    bool operator==(const FCHARFMT&) const = default;
};

static_assert(sizeof(FCHARFMT) == 12, "the format is stored as 12 bytes");
