// The engine's 12-byte character format: bold, italic, strike-through, underline kind, colour,
// face and size. Every part can be marked "unchanged", so one format can describe a partial
// change and be merged onto another. Texts, their cursors and the objects that draw text keep one.
// Also the logical fonts a format makes: the fonts the font caches create and select, with a
// replacement face for rotated text in a face that cannot be rotated.
#pragma once

#include <cstdint>

class CDC;
class FONTENTRY;
class FONTTABLE;
class RECORDARCHIVE;
struct LOGFONT;

struct FCHARFMT {
    static constexpr uint8_t kUnchangedFlag = 2;  // also "mixed" in a selection's format
    static constexpr uint32_t kUnchangedColor = 0xFFFFFFFE;
    static constexpr uint16_t kUnchangedFace = 0xFFFE;
    static constexpr uint16_t kUnchangedSize = 0xFFFE;
    static constexpr uint16_t kDefaultSize = 240;  // twips: 12 points

    // The stored form: the caller's group tag, this leaf with the twelve bytes, 0xFF.
    static constexpr uint8_t kFormatLeaf = 0x81;
    static constexpr uint16_t kStoredBytes = 12;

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

    // The stored form; the face index refers to the table stored beside the format.
    void Save(RECORDARCHIVE& ra, uint8_t tag) const;
    // A group written by Save (tag read). The stored face is mapped from storedTable onto the
    // system table; a face outside storedTable, or outside the system table when storedTable
    // is null, becomes face 0. An unchanged face stays unchanged. The format changes only when
    // the whole group was read; a group without a format leaf leaves it as it was.
    void Load(RECORDARCHIVE& ra, const FONTTABLE* storedTable);
};

static_assert(sizeof(FCHARFMT) == 12, "the format is stored as 12 bytes");

// ---- Logical fonts. A face index outside the system table (the unchanged marker included)
// makes a font of face 0; an unchanged size makes one of the default size. The underline kind
// and strike-through never reach the font: the line painter draws those lines itself.

// Height minus the size in twips, for device contexts mapped 1440 units to the inch.
void BuildLogFont(const FCHARFMT& format, LOGFONT* out, int16_t escapement);
// Height minus the size in the device's pixels (its LOGPIXELSY; 96 without a device context).
void BuildLogFontForDC(const CDC* dc, const FCHARFMT& format, LOGFONT* out, int16_t escapement);
// Everything but the height: weight 400 or 700, the italic byte, the face's name, pitch and
// family and charset from the system table; for rotated text (escapement not 0) a face that
// cannot rotate is replaced (RotatableFace).
void FillLogFont(const FCHARFMT* format, LOGFONT* out, int16_t escapement);

// The tmPitchAndFamily byte of the face as the screen, else the reference printer, knows it;
// 0x14 (TrueType, roman) for a null entry or a face neither knows. Every face these devices
// offer is an outline face, so the byte always has TMPF_TRUETYPE and TMPF_VECTOR.
uint8_t GetFacePitchAndFamily(const FONTENTRY* entry);

// TMPF_DEVICE, which GDI sets for a printer's own faces.
inline constexpr uint8_t kTmpfDevice = 0x08;

// The face rotated text in entry is drawn with, given entry's tmPitchAndFamily byte: entry itself
// when it is TrueType, or a vector face that is not a device face. Otherwise the first of these
// that table has: for a fixed-pitch face Courier New, Modern; for a Swiss or Modern one Arial,
// Roman; for a Roman or Decorative one Times New Roman, Roman (entry itself when the table has
// none of the two); for any other Script, else the table's first entry.
const FONTENTRY* RotatableFace(const FONTTABLE& table, const FONTENTRY* entry, uint8_t tmPitchAndFamily);
