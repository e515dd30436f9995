/*
 * Builds a Windows metafile in memory, the counterpart of a player that replays one. The drawing,
 * state and object calls each turn their arguments into 16-bit parameter words and append one
 * record through Record, so the order of calls is the order of playback. Creation calls also
 * return the object table index that later select, delete, region and clip calls must name; that
 * index comes from simulating the table a player fills. Bits wraps the records gathered so far in
 * a header and an end record, PlaceableFile puts a placeable header before that, and
 * WritePlaceableFile stores the result on disk.
 */
#include "platform/images/metafilewriter.h"

#include <algorithm>
#include <fstream>

#include "platform/drawing/gdiobjects.h"
#include "platform/images/metafilerecords.h"

namespace {

// Saturates instead of wrapping, so a coordinate out of range stays on its own side: 40000 becomes
// 32767, where a plain cast would give -25536. Negative values keep their two's complement bits,
// -1 as 0xFFFF.
uint16_t W(int v)
{
    return uint16_t(int16_t(std::clamp(v, -32768, 32767)));
}

// Splits 32 bits into two words, low first. The blit records pass their raster operation through
// here too, as it has the same layout: 0x00CC0020 gives 0x0020, then 0x00CC.
void PutColor(std::vector<uint16_t>& p, COLORREF c)
{
    p.push_back(uint16_t(c & 0xFFFF));
    p.push_back(uint16_t(c >> 16));
}

// Packs two bytes to a word, the first in the low half, so that Bits, which writes low bytes
// first, restores the original byte order. An odd last byte gets a zero partner, which keeps what
// follows on a word boundary: "abc" gives 0x6261, 0x0063.
void PutBytes(std::vector<uint16_t>& p, const uint8_t* bytes, size_t count)
{
    for (size_t i = 0; i < count; i += 2)
        p.push_back(uint16_t(bytes[i] | (i + 1 < count ? bytes[i + 1] << 8 : 0)));
}

}  // namespace

using namespace wmf;

// Each recording method ends here. The size is in words and counts the record's own three header
// words (two for the size, one for the function), so a record without parameters has size 3. The
// largest size is kept for the metafile header.
void MetafileWriter::Record(uint16_t function, const std::vector<uint16_t>& params)
{
    const uint32_t size = uint32_t(3 + params.size());
    m_records.push_back(uint16_t(size & 0xFFFF));
    m_records.push_back(uint16_t(size >> 16));
    m_records.push_back(function);
    m_records.insert(m_records.end(), params.begin(), params.end());
    m_maxRecord = std::max(m_maxRecord, size);
}

void MetafileWriter::Words(std::vector<uint16_t>& out, std::string_view bytes) const
{
    PutBytes(out, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void MetafileWriter::SetMapMode(int mode) { Record(META_SETMAPMODE, {W(mode)}); }
// Parameters are stored in the reverse of the call's argument order, y before x. The rectangle,
// arc and blit records below follow the same rule; point lists and the region records that name
// objects do not.
void MetafileWriter::SetWindowOrg(int x, int y) { Record(META_SETWINDOWORG, {W(y), W(x)}); }
void MetafileWriter::SetWindowExt(int cx, int cy) { Record(META_SETWINDOWEXT, {W(cy), W(cx)}); }
void MetafileWriter::SetViewportOrg(int x, int y) { Record(META_SETVIEWPORTORG, {W(y), W(x)}); }
void MetafileWriter::SetViewportExt(int cx, int cy) { Record(META_SETVIEWPORTEXT, {W(cy), W(cx)}); }
void MetafileWriter::OffsetWindowOrg(int dx, int dy) { Record(META_OFFSETWINDOWORG, {W(dy), W(dx)}); }
void MetafileWriter::OffsetViewportOrg(int dx, int dy) { Record(META_OFFSETVIEWPORTORG, {W(dy), W(dx)}); }

// The reversal puts each denominator before its numerator, with the y pair first: scaling x by 1/2
// and y by 3/4 is stored as 4, 3, 2, 1.
void MetafileWriter::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom)
{
    Record(META_SCALEWINDOWEXT, {W(yDenom), W(yNum), W(xDenom), W(xNum)});
}

void MetafileWriter::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom)
{
    Record(META_SCALEVIEWPORTEXT, {W(yDenom), W(yNum), W(xDenom), W(xNum)});
}

void MetafileWriter::SaveDC() { Record(META_SAVEDC, {}); }
void MetafileWriter::RestoreDC(int saved) { Record(META_RESTOREDC, {W(saved)}); }

void MetafileWriter::SetTextColor(COLORREF color)
{
    std::vector<uint16_t> p;
    PutColor(p, color);
    Record(META_SETTEXTCOLOR, p);
}

void MetafileWriter::SetBkColor(COLORREF color)
{
    std::vector<uint16_t> p;
    PutColor(p, color);
    Record(META_SETBKCOLOR, p);
}

void MetafileWriter::SetBkMode(int mode) { Record(META_SETBKMODE, {W(mode)}); }
void MetafileWriter::SetROP2(int mode) { Record(META_SETROP2, {W(mode)}); }
void MetafileWriter::SetPolyFillMode(int mode) { Record(META_SETPOLYFILLMODE, {W(mode)}); }
void MetafileWriter::SetStretchBltMode(int mode) { Record(META_SETSTRETCHBLTMODE, {W(mode)}); }
// Takes the low 16 bits as they are, since these are flags: W would turn 0x8000 into 0x7FFF and so
// change which bits are set.
void MetafileWriter::SetTextAlign(unsigned align) { Record(META_SETTEXTALIGN, {uint16_t(align)}); }

// Predicts the index a player will give the object just recorded, which is the lowest free slot.
// It must run exactly once for each creation record, in record order, or later indices would name
// the wrong objects. After creating 0, 1 and 2 and deleting 1, the next object gets 1 again.
int MetafileWriter::TakeSlot()
{
    auto free = std::find(m_slots.begin(), m_slots.end(), false);
    const int index = int(free - m_slots.begin());
    if (free == m_slots.end())
        m_slots.push_back(true);
    else
        *free = true;
    // The slot list grows but never shrinks, so its length is the most slots needed at one time.
    // The header announces this number, and a player sizes its object table by it.
    m_mostObjects = std::max<uint16_t>(m_mostObjects, uint16_t(m_slots.size()));
    return index;
}

int MetafileWriter::CreatePenIndirect(int style, int width, COLORREF color)
{
    // The pen width is stored as a point, of which only x carries the width; the zero is its y.
    std::vector<uint16_t> p{W(style), W(width), 0};
    PutColor(p, color);
    Record(META_CREATEPENINDIRECT, p);
    return TakeSlot();
}

int MetafileWriter::CreateBrushIndirect(int style, COLORREF color, int hatch)
{
    std::vector<uint16_t> p{W(style)};
    PutColor(p, color);
    p.push_back(W(hatch));
    Record(META_CREATEBRUSHINDIRECT, p);
    return TakeSlot();
}

int MetafileWriter::CreateFontIndirect(const LOGFONT& f)
{
    std::vector<uint16_t> p{W(f.lfHeight), W(f.lfWidth), W(f.lfEscapement), W(f.lfOrientation), W(f.lfWeight)};
    // These eight one-byte fields share four words, in this order.
    const uint8_t bytes[8] = {f.lfItalic,        f.lfUnderline,     f.lfStrikeOut, f.lfCharSet,
                              f.lfOutPrecision, f.lfClipPrecision, f.lfQuality,   f.lfPitchAndFamily};
    PutBytes(p, bytes, 8);
    // The name field has a fixed length, and the zero fill both pads it and ends a shorter name.
    uint8_t face[LF_FACESIZE] = {};
    const std::string name = f.FaceName();
    std::copy(name.begin(), name.end(), face);
    PutBytes(p, face, LF_FACESIZE);
    Record(META_CREATEFONTINDIRECT, p);
    return TakeSlot();
}

// The packed DIB, header and colour table included, follows the two leading words directly. An odd
// byte count is padded by PutBytes.
int MetafileWriter::CreateDibPatternBrush(const std::vector<uint8_t>& packedDib)
{
    std::vector<uint16_t> p{5 /* BS_DIBPATTERN */, 0 /* DIB_RGB_COLORS */};
    PutBytes(p, packedDib.data(), packedDib.size());
    Record(META_DIBCREATEPATTERNBRUSH, p);
    return TakeSlot();
}

// Writes each rectangle as a scan of its own, in the order given, with no sorting or merging. An
// empty list makes an empty region: a zero box, no scans and a size of 22 bytes.
int MetafileWriter::CreateRegion(const std::vector<RECT>& rects)
{
    RECT box{};
    if (!rects.empty()) {
        // Starting from the first rectangle and not from the zero box keeps the origin out of the
        // bounds: a lone rectangle from 10 to 20 gives a box of 10 to 20, not 0 to 20.
        box = rects.front();
        for (const RECT& r : rects) {
            box.left = std::min(box.left, r.left);
            box.top = std::min(box.top, r.top);
            box.right = std::max(box.right, r.right);
            box.bottom = std::max(box.bottom, r.bottom);
        }
    }
    std::vector<uint16_t> scans;
    for (const RECT& r : rects) {
        // One scan is six words: the number of x coordinates, top, bottom, left, right, and the
        // number again. The count is 2 because a rectangle has a single left and right pair.
        scans.insert(scans.end(), {2, W(r.top), W(r.bottom), W(r.left), W(r.right), 2});
    }
    // In bytes, unlike the record size: 22 for the eleven words set up next, plus 12 for each
    // scan. One rectangle gives 34.
    const uint16_t regionSize = uint16_t(22 + scans.size() * 2);
    std::vector<uint16_t> p{0, 6, 0, 0, regionSize, uint16_t(rects.size()), uint16_t(rects.empty() ? 0 : 2),
                            W(box.left), W(box.top), W(box.right), W(box.bottom)};
    p.insert(p.end(), scans.begin(), scans.end());
    Record(META_CREATEREGION, p);
    return TakeSlot();
}

int MetafileWriter::CreatePalette(const std::vector<COLORREF>& colors)
{
    std::vector<uint16_t> p{0x300, uint16_t(colors.size())};
    for (COLORREF c : colors) {
        p.push_back(uint16_t(GetRValue(c) << 8));  // flags, then red
        p.push_back(uint16_t(GetGValue(c) | GetBValue(c) << 8));
    }
    Record(META_CREATEPALETTE, p);
    return TakeSlot();
}

void MetafileWriter::SelectObject(int index) { Record(META_SELECTOBJECT, {W(index)}); }

// Frees the slot in the simulated table as a player does on this record, so the next creation may
// return the same index. The caller must therefore stop using the old index. An index outside the
// table is still recorded but changes no slot.
void MetafileWriter::DeleteObject(int index)
{
    Record(META_DELETEOBJECT, {W(index)});
    if (index >= 0 && size_t(index) < m_slots.size())
        m_slots[size_t(index)] = false;
}

void MetafileWriter::IntersectClipRect(int l, int t, int r, int b)
{
    Record(META_INTERSECTCLIPRECT, {W(b), W(r), W(t), W(l)});
}

void MetafileWriter::ExcludeClipRect(int l, int t, int r, int b)
{
    Record(META_EXCLUDECLIPRECT, {W(b), W(r), W(t), W(l)});
}

void MetafileWriter::OffsetClipRgn(int dx, int dy) { Record(META_OFFSETCLIPRGN, {W(dy), W(dx)}); }
void MetafileWriter::SelectClipRegion(int index) { Record(META_SELECTCLIPREGION, {W(index)}); }

void MetafileWriter::MoveTo(int x, int y) { Record(META_MOVETO, {W(y), W(x)}); }
void MetafileWriter::LineTo(int x, int y) { Record(META_LINETO, {W(y), W(x)}); }
void MetafileWriter::Rectangle(int l, int t, int r, int b) { Record(META_RECTANGLE, {W(b), W(r), W(t), W(l)}); }

void MetafileWriter::RoundRect(int l, int t, int r, int b, int cw, int ch)
{
    Record(META_ROUNDRECT, {W(ch), W(cw), W(b), W(r), W(t), W(l)});
}

void MetafileWriter::Ellipse(int l, int t, int r, int b) { Record(META_ELLIPSE, {W(b), W(r), W(t), W(l)}); }

void MetafileWriter::Arc(int l, int t, int r, int b, int x3, int y3, int x4, int y4)
{
    Record(META_ARC, {W(y4), W(x4), W(y3), W(x3), W(b), W(r), W(t), W(l)});
}

void MetafileWriter::Pie(int l, int t, int r, int b, int x3, int y3, int x4, int y4)
{
    Record(META_PIE, {W(y4), W(x4), W(y3), W(x3), W(b), W(r), W(t), W(l)});
}

void MetafileWriter::Chord(int l, int t, int r, int b, int x3, int y3, int x4, int y4)
{
    Record(META_CHORD, {W(y4), W(x4), W(y3), W(x3), W(b), W(r), W(t), W(l)});
}

// The point count comes first, then the points with x before y, unlike the single-point records.
void MetafileWriter::Polygon(const std::vector<POINT>& points)
{
    std::vector<uint16_t> p{uint16_t(points.size())};
    for (const POINT& pt : points) {
        p.push_back(W(pt.x));
        p.push_back(W(pt.y));
    }
    Record(META_POLYGON, p);
}

void MetafileWriter::Polyline(const std::vector<POINT>& points)
{
    std::vector<uint16_t> p{uint16_t(points.size())};
    for (const POINT& pt : points) {
        p.push_back(W(pt.x));
        p.push_back(W(pt.y));
    }
    Record(META_POLYLINE, p);
}

// All the point counts precede all the points, so a reader can find where each polygon starts. A
// triangle and a square give 2, 3, 4 and then 14 coordinate words.
void MetafileWriter::PolyPolygon(const std::vector<std::vector<POINT>>& polygons)
{
    std::vector<uint16_t> p{uint16_t(polygons.size())};
    for (const auto& poly : polygons)
        p.push_back(uint16_t(poly.size()));
    for (const auto& poly : polygons)
        for (const POINT& pt : poly) {
            p.push_back(W(pt.x));
            p.push_back(W(pt.y));
        }
    Record(META_POLYPOLYGON, p);
}

// Both arguments are object table indices, region first and in call order. The objects must have
// been created, and not yet deleted, at this point of the recording.
void MetafileWriter::FillRegion(int region, int brush) { Record(META_FILLREGION, {W(region), W(brush)}); }

void MetafileWriter::FrameRegion(int region, int brush, int width, int height)
{
    Record(META_FRAMEREGION, {W(region), W(brush), W(height), W(width)});
}

void MetafileWriter::PaintRegion(int region) { Record(META_PAINTREGION, {W(region)}); }
void MetafileWriter::InvertRegion(int region) { Record(META_INVERTREGION, {W(region)}); }

void MetafileWriter::PatBlt(int x, int y, int width, int height, uint32_t rop)
{
    std::vector<uint16_t> p;
    PutColor(p, rop);
    p.insert(p.end(), {W(height), W(width), W(y), W(x)});
    Record(META_PATBLT, p);
}

void MetafileWriter::SetPixel(int x, int y, COLORREF color)
{
    std::vector<uint16_t> p;
    PutColor(p, color);
    p.insert(p.end(), {W(y), W(x)});
    Record(META_SETPIXEL, p);
}

// The count is in bytes, not words, and the position comes after the text. A reader has to round
// the count up to find it: "abc" is stored as 3, two text words, then y and x.
void MetafileWriter::TextOut(int x, int y, std::string_view text)
{
    std::vector<uint16_t> p{uint16_t(text.size())};
    Words(p, text);
    p.insert(p.end(), {W(y), W(x)});
    Record(META_TEXTOUT, p);
}

// Here the position comes before the text, and the optional spacing array after it. An empty dx
// adds nothing, so a reader tells from the record's size whether spacings are present.
void MetafileWriter::ExtTextOut(int x, int y, unsigned options, const RECT* rect, std::string_view text,
                                const std::vector<int16_t>& dx)
{
    std::vector<uint16_t> p{W(y), W(x), uint16_t(text.size()), uint16_t(options)};
    // The rectangle is written whenever one is passed, without a look at options. Callers must
    // keep the two in agreement, because a reader of this record judges by the opaque and clipped
    // flags whether four rectangle words precede the text.
    if (rect)
        p.insert(p.end(), {W(rect->left), W(rect->top), W(rect->right), W(rect->bottom)});
    Words(p, text);
    for (int16_t d : dx)
        p.push_back(uint16_t(d));
    Record(META_EXTTEXTOUT, p);
}

void MetafileWriter::StretchDib(int x, int y, int width, int height, int xSrc, int ySrc, int srcWidth, int srcHeight,
                                const std::vector<uint8_t>& packedDib, uint32_t rop)
{
    std::vector<uint16_t> p;
    PutColor(p, rop);
    p.insert(p.end(), {0 /* DIB_RGB_COLORS */, W(srcHeight), W(srcWidth), W(ySrc), W(xSrc), W(height), W(width),
                       W(y), W(x)});
    PutBytes(p, packedDib.data(), packedDib.size());
    Record(META_STRETCHDIB, p);
}

// Unlike StretchDib, this record has no colour usage word, and a single width and height serve
// both source and destination.
void MetafileWriter::DibBitBlt(int x, int y, int width, int height, int xSrc, int ySrc,
                               const std::vector<uint8_t>& packedDib, uint32_t rop)
{
    std::vector<uint16_t> p;
    PutColor(p, rop);
    p.insert(p.end(), {W(ySrc), W(xSrc), W(height), W(width), W(y), W(x)});
    PutBytes(p, packedDib.data(), packedDib.size());
    Record(META_DIBBITBLT, p);
}

void MetafileWriter::DibStretchBlt(int x, int y, int width, int height, int xSrc, int ySrc, int srcWidth,
                                   int srcHeight, const std::vector<uint8_t>& packedDib, uint32_t rop)
{
    std::vector<uint16_t> p;
    PutColor(p, rop);
    p.insert(p.end(), {W(srcHeight), W(srcWidth), W(ySrc), W(xSrc), W(height), W(width), W(y), W(x)});
    PutBytes(p, packedDib.data(), packedDib.size());
    Record(META_DIBSTRETCHBLT, p);
}

// Works on a copy of the records, so recording may go on afterwards and Bits may be called again.
std::vector<uint8_t> MetafileWriter::Bits() const
{
    // Nine header words. Both sizes start as zero and are filled in below, low word first, because
    // the total is known only once the end record is in place.
    std::vector<uint16_t> words{1, 9, 0x300, 0, 0, m_mostObjects, 0, 0, 0};
    words.insert(words.end(), m_records.begin(), m_records.end());
    words.insert(words.end(), {3, 0, META_EOF});
    // The total counts the header and the end record as well: with nothing recorded it is 9 + 3 =
    // 12 words, or 24 bytes.
    const uint32_t total = uint32_t(words.size());
    words[3] = uint16_t(total & 0xFFFF);
    words[4] = uint16_t(total >> 16);
    words[6] = uint16_t(m_maxRecord & 0xFFFF);
    words[7] = uint16_t(m_maxRecord >> 16);
    std::vector<uint8_t> out;
    out.reserve(words.size() * 2);
    // Splitting each word by hand gives little-endian bytes whatever the byte order of the
    // machine.
    for (uint16_t w : words) {
        out.push_back(uint8_t(w));
        out.push_back(uint8_t(w >> 8));
    }
    return out;
}

// Prefixes the metafile with 22 bytes that give its bounds and the number of those units to an
// inch, which the plain header has no room for. The bounds saturate at 16 bits like other
// coordinates.
std::vector<uint8_t> MetafileWriter::PlaceableFile(const RECT& bounds, uint16_t unitsPerInch) const
{
    uint16_t header[11] = {uint16_t(kPlaceableKey & 0xFFFF), uint16_t(kPlaceableKey >> 16), 0, W(bounds.left),
                           W(bounds.top), W(bounds.right), W(bounds.bottom), unitsPerInch, 0, 0, 0};
    // The checksum is the exclusive or of the first ten words. It goes into the eleventh, so it
    // must be computed after the others are set and must leave itself out.
    uint16_t sum = 0;
    for (int i = 0; i < 10; ++i)
        sum ^= header[i];
    header[10] = sum;
    std::vector<uint8_t> out;
    for (uint16_t w : header) {
        out.push_back(uint8_t(w));
        out.push_back(uint8_t(w >> 8));
    }
    const std::vector<uint8_t> bits = Bits();
    out.insert(out.end(), bits.begin(), bits.end());
    return out;
}

bool MetafileWriter::WritePlaceableFile(const std::string& path, const RECT& bounds, uint16_t unitsPerInch) const
{
    const std::vector<uint8_t> bytes = PlaceableFile(bounds, unitsPerInch);
    // Binary mode matters: text mode on Windows would expand each 0x0A byte to two bytes and shift
    // the records after it. An existing file is emptied on opening, so a failed write does not
    // leave the old contents.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(file);
}
