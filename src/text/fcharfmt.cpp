/*
 * Writes a character format to its stored leaf, reads it back, and turns it into a logical font.
 * Loading translates the stored face index into one of the system table, which the font code then
 * relies on. Both font builders work out just the height and leave the other fields to
 * FillLogFont, which looks up the face and, for rotated text, lets RotatableFace choose a
 * substitute.
 */
#include "text/fcharfmt.h"

#include <initializer_list>
#include <string>

#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "platform/drawing/cdc.h"
#include "platform/drawing/gdiobjects.h"
#include "platform/drawing/muldiv.h"
#include "platform/faces/facesource.h"
#include "platform/strings/stringtable.h"
#include "text/fonttable.h"

// ---- the stored form ----

void FCHARFMT::Save(RECORDARCHIVE& ra, uint8_t tag) const
{
    ra.BeginGroup(tag);
    // The order of the puts is the stored layout, and Load must read in the same order: four
    // single bytes, four for the colour, two each for face and size, twelve in all.
    ra.StartLeaf();
    ra.PutU8(bold);
    ra.PutU8(italic);
    ra.PutU8(strikeOut);
    ra.PutU8(underline);
    ra.PutU32(color);
    ra.PutU16(face);
    ra.PutU16(size);
    ra.WriteLeaf(kFormatLeaf);
    ra.EndGroup();
}

void FCHARFMT::Load(RECORDARCHIVE& ra, const FONTTABLE* storedTable)
{
    RECORDARCHIVE::Nesting guard(ra);
    // Fields are read into a copy that is assigned at the end, so a read abandoned part way leaves
    // this format untouched.
    FCHARFMT read = *this;
    bool haveLeaf = false;
    for (;;) {
        const uint8_t tag = ra.ReadTag();
        if (tag == kGroupEnd)
            break;
        if (tag != kFormatLeaf) {
            // Other records are stepped over whole, which keeps the reader in line with the next
            // tag. If several format leaves occur, the last one counts.
            SkipRecord(ra, tag);
            continue;
        }
        RECORDLEAF leaf = ra.ReadLeaf();
        read.bold = leaf.GetU8();
        read.italic = leaf.GetU8();
        read.strikeOut = leaf.GetU8();
        read.underline = leaf.GetU8();
        read.color = leaf.GetU32();
        read.face = leaf.GetU16();
        read.size = leaf.GetU16();
        haveLeaf = true;
    }
    // Without a leaf the face is already a system index and must not be mapped a second time; the
    // unchanged marker is no index at all.
    if (haveLeaf && read.face != kUnchangedFace) {
        FONTTABLE& system = SystemFontTable();
        // The tables take signed indexes. 3 stays 3, while 0x9000 would turn into an arbitrary
        // negative number, so everything above 0x7FFF becomes -1.
        const int16_t stored = read.face <= 0x7FFF ? int16_t(read.face) : int16_t(-1);
        if (storedTable)
            read.face = uint16_t(system.MapFace(*storedTable, stored));
        else if (!system.GetEntry(stored))
            read.face = 0;
    }
    *this = read;
}

// ---- logical fonts ----

namespace {

constexpr uint8_t kUnknownFacePitch = 0x14;  // TrueType, roman

const FONTENTRY* SystemEntry(uint16_t face)
{
    FONTTABLE& table = SystemFontTable();
    const FONTENTRY* entry = face <= 0x7FFF ? table.GetEntry(int16_t(face)) : nullptr;
    // A damaged or unresolved format draws with the first face, which every system table has.
    return entry ? entry : table.GetEntry(0);
}

uint16_t SizeOf(const FCHARFMT& format)
{
    return format.size == FCHARFMT::kUnchangedSize ? FCHARFMT::kDefaultSize : format.size;
}

// lfPitchAndFamily of an outline face turned into its tmPitchAndFamily; that byte's pitch bit
// is set for a variable pitch.
uint8_t OutlinePitchAndFamily(uint8_t lfPitchAndFamily)
{
    // The pitch bit changes sense between the two bytes. Fixed-pitch modern 0x31 becomes 0x36,
    // with the bit clear; variable-pitch Swiss 0x22 becomes 0x27, with it set.
    const bool fixed = (lfPitchAndFamily & 0x03) == FIXED_PITCH;
    return uint8_t((fixed ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE | (lfPitchAndFamily & 0xF0));
}

// The first of the faces (engine string ids) that the table has, else null.
const FONTENTRY* FirstFound(const FONTTABLE& table, std::initializer_list<unsigned> faceIds)
{
    for (unsigned id : faceIds) {
        const FONTENTRY* found = nullptr;
        const std::string name = EngineStrings().Load(id);
        if (!name.empty() && table.FindFace(name, &found))
            return found;
    }
    return nullptr;
}

}  // namespace

void BuildLogFont(const FCHARFMT& format, LOGFONT* out, int16_t escapement)
{
    if (!out)
        return;
    // A negative lfHeight asks for the character height, not the cell height.
    out->lfHeight = -int32_t(SizeOf(format));
    FillLogFont(&format, out, escapement);
}

void BuildLogFontForDC(const CDC* dc, const FCHARFMT& format, LOGFONT* out, int16_t escapement)
{
    if (!out)
        return;
    const int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
    // A twip is 1/1440 inch, so size 240 at 96 dpi gives 240 * 96 / 1440 = 16 and a height of -16.
    out->lfHeight = -MulDiv(SizeOf(format), dpi > 0 ? dpi : 96, 1440);
    FillLogFont(&format, out, escapement);
}

void FillLogFont(const FCHARFMT* format, LOGFONT* out, int16_t escapement)
{
    if (!format || !out)
        return;
    out->lfWidth = 0;
    out->lfEscapement = escapement;
    out->lfOrientation = 0;
    // Any nonzero byte counts as bold, the unchanged marker 2 included.
    out->lfWeight = format->bold ? FW_BOLD : FW_NORMAL;
    out->lfItalic = format->italic;
    out->lfUnderline = 0;
    out->lfStrikeOut = 0;
    out->lfOutPrecision = OUT_DEFAULT_PRECIS;
    out->lfClipPrecision = CLIP_DEFAULT_PRECIS;
    out->lfQuality = DEFAULT_QUALITY;

    const FONTENTRY* entry = SystemEntry(format->face);
    if (entry && escapement != 0)
        entry = RotatableFace(SystemFontTable(), entry, GetFacePitchAndFamily(entry));
    // Reached only when the system table lacks even a first entry; the remaining fields still get
    // defined values.
    if (!entry) {
        out->lfCharSet = ANSI_CHARSET;
        out->lfPitchAndFamily = 0;
        out->SetFaceName({});
        return;
    }
    out->lfCharSet = entry->Charset();
    out->lfPitchAndFamily = entry->PitchAndFamily();
    out->SetFaceName(entry->Face());
}

uint8_t GetFacePitchAndFamily(const FONTENTRY* entry)
{
    if (!entry)
        return kUnknownFacePitch;
    if (auto face = faces::ScreenFaces().FindFamily(entry->Face()))
        return OutlinePitchAndFamily(face->pitchAndFamily);
    if (auto face = faces::PrinterFaces().FindFamily(entry->Face()))
        return OutlinePitchAndFamily(face->pitchAndFamily);
    return kUnknownFacePitch;
}

const FONTENTRY* RotatableFace(const FONTTABLE& table, const FONTENTRY* entry, uint8_t tmPitchAndFamily)
{
    const uint8_t p = tmPitchAndFamily;
    // FillLogFont always leaves here, since GetFacePitchAndFamily sets the TrueType bit in each of
    // its answers. The steps below matter for other bytes.
    if (p & TMPF_TRUETYPE)
        return entry;
    if ((p & TMPF_VECTOR) && !(p & kTmpfDevice))
        return entry;
    if (!(p & TMPF_FIXED_PITCH)) {
        const FONTENTRY* found = FirstFound(table, {ids::FaceCourierNew, ids::FaceModern});
        return found ? found : entry;
    }
    // The families share bits, so the order of these tests matters. Modern (0x30) contains both
    // the Swiss bit 0x20 and the Roman bit 0x10 and must be caught here; Decorative (0x50) has
    // only the Roman bit and goes to the next test; Script (0x40) has neither.
    if (p & FF_SWISS) {
        const FONTENTRY* found = FirstFound(table, {ids::FaceArial, ids::FaceRoman});
        return found ? found : entry;
    }
    if (p & FF_ROMAN) {
        const FONTENTRY* found = FirstFound(table, {ids::FaceTimesNewRoman, ids::FaceRoman});
        return found ? found : entry;
    }
    const FONTENTRY* script = FirstFound(table, {ids::FaceScript});
    return script ? script : table.GetEntry(0);
}
