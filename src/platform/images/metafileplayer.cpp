/*
 * Plays the records of a Windows metafile on a device context. Play checks the header, sizes the
 * object table, saves the context and walks the records; HandlerFor finds each record's handler,
 * whose answer decides whether the record counts as played or skipped. Records name objects by
 * slot number, so m_objects and m_free must change together and creation has to follow GDI's
 * numbering. m_baseClip, m_baseLevel and m_depth keep the metafile's clipping and its saves inside
 * the state the caller set up. Most records hold their arguments last first, so y comes before x.
 */
#include "platform/images/metafileplayer.h"

#include <QImage>
#include <algorithm>
#include <array>
#include <bit>
#include <string_view>

#include "platform/drawing/cdc.h"
#include "platform/images/metafilerecords.h"
#include "platform/images/packeddib.h"

using namespace wmf;

namespace {

// Built byte by byte, so the data needs no alignment and the machine's byte order does not matter.
uint16_t Get16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

uint32_t Get32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

constexpr uint16_t kDibRgbColors = 0;

// A table of record handlers in the order of their functions, for the lookup's binary search.
template <class Table>
constexpr Table ByFunction(Table table)
{
    std::sort(table.begin(), table.end(), [](const auto& a, const auto& b) { return a.function < b.function; });
    return table;
}

}  // namespace

// A word past the record's end reads as 0. Handlers therefore ask Has first wherever a missing
// word must not pass for a zero.
int16_t MetafilePlayer::Params::S(size_t i) const
{
    return i < words ? int16_t(Get16(data + 2 * i)) : 0;
}

uint16_t MetafilePlayer::Params::U(size_t i) const
{
    return i < words ? Get16(data + 2 * i) : 0;
}

// The low word comes first: the words 0x0021, 0x00F0 give 0x00F00021.
uint32_t MetafilePlayer::Params::U32(size_t i) const
{
    return uint32_t(U(i)) | uint32_t(U(i + 1)) << 16;
}

// Accepts only the two known versions and a header of the expected length, which the file counts
// in 16-bit words. out may be null for a mere check, and is left alone on failure.
bool MetafilePlayer::ReadHeader(const uint8_t* bits, size_t size, MetafileHeader* out)
{
    if (!bits || size < kHeaderBytes)
        return false;
    MetafileHeader h;
    h.type = Get16(bits);
    h.headerWords = Get16(bits + 2);
    h.version = Get16(bits + 4);
    h.sizeWords = Get32(bits + 6);
    h.objects = Get16(bits + 10);
    h.maxRecord = Get32(bits + 12);
    h.parameters = Get16(bits + 16);
    if (h.headerWords != kHeaderBytes / 2 || (h.version != 0x100 && h.version != 0x300))
        return false;
    if (out)
        *out = h;
    return true;
}

// The position after the record at pos, or 0 when no whole record lies there; 0 cannot be a real
// end, since a record has at least three words. pos must not exceed size, or the subtraction
// wraps. A record of 5 words at byte 18 ends at 28.
size_t MetafilePlayer::RecordEnd(const uint8_t* bits, size_t size, size_t pos)
{
    if (size - pos < 6)
        return 0;
    const uint32_t words = Get32(bits + pos);
    // The doubling is done in 64 bits: in 32 bits a count of 0x80000001 would become 2 and pass
    // the test.
    if (words < 3 || uint64_t(words) * 2 > size - pos)
        return 0;
    return pos + size_t(words) * 2;
}

// Checks record sizes only, not the header's fields or the parameters. Records may stop at the end
// of the data without an end record, but one to five stray bytes there are refused, whereas Play
// stops before them without reporting damage.
bool MetafilePlayer::RecordsFit(const uint8_t* bits, size_t size)
{
    if (!bits || size < kHeaderBytes)
        return false;
    for (size_t pos = kHeaderBytes; pos < size;) {
        const size_t end = RecordEnd(bits, size, pos);
        if (end == 0)
            return false;
        if (Get16(bits + pos + 4) == META_EOF)
            return true;
        pos = end;
    }
    return true;
}

bool MetafilePlayer::Play(const uint8_t* bits, size_t size, Result* result)
{
    Result local;
    Result& r = result ? *result : local;
    r = Result();
    MetafileHeader header;
    // Nothing on the device context has been touched yet, so a refusal needs no cleanup; the
    // result is already reset.
    if (!ReadHeader(bits, size, &header))
        return false;

    // No more slots than the records could fill: each create takes a record of six bytes or more.
    m_objects.assign(std::min<size_t>(header.objects, size / 6), Object());
    // The free slots must match the table just sized, or Create could be given a slot the table
    // lacks.
    m_free.Reset(m_objects.size());
    CRgn clip;
    m_baseClip.reset();
    // An answer of 1 means the context has a clip region. Otherwise m_baseClip stays empty and the
    // metafile's clipping is not limited further.
    if (m_dc.GetClipRgn(clip) == 1)
        m_baseClip = std::move(clip);
    // Restoring this level at the end undoes the metafile's changes. m_depth counts only the saves
    // the metafile makes above it.
    m_baseLevel = m_dc.SaveDC();
    m_depth = 0;

    // Records only move forward, by at least their three header words, so any bits end.
    size_t pos = kHeaderBytes;
    // RecordEnd never answers a position beyond size, so this subtraction cannot wrap.
    while (size - pos >= 6) {
        const size_t end = RecordEnd(bits, size, pos);
        if (end == 0) {
            r.damaged = true;
            break;
        }
        const uint16_t function = Get16(bits + pos + 4);
        if (function == META_EOF) {
            r.ended = true;
            break;
        }
        // The parameters start after the size and function words: a record of 14 bytes has 7 words
        // and so 4 parameter words.
        const Params p{bits + pos + 6, (end - pos) / 2 - 3};
        const Handler play = HandlerFor(function);
        // A record without a handler, or one its handler refuses, is counted and passed over;
        // playback goes on with the next.
        if (play && play(*this, function, p))
            ++r.played;
        else
            ++r.skipped;
        pos = end;
    }

    // Going back to the base level also drops saves the metafile never restored.
    if (m_baseLevel > 0)
        m_dc.RestoreDC(m_baseLevel);
    m_objects.clear();
    m_free.Reset(0);
    m_baseClip.reset();
    // True means the header was good; damage found on the way is told only through the result.
    return true;
}

// A set bit in m_words marks a free slot, and a set bit in m_summary marks a word that still has
// one. For 70 slots there are two words: the first is full, the second has its low six bits set,
// so slots 70 to 127 are never handed out.
void MetafilePlayer::FreeSlots::Reset(size_t slots)
{
    slots = std::min(slots, kMostSlots);
    m_words.assign((slots + 63) / 64, 0);
    m_summary.fill(0);
    for (size_t w = 0; w < m_words.size(); ++w) {
        const size_t inWord = std::min<size_t>(64, slots - 64 * w);
        // Shifting a 64-bit value by 64 is undefined, so a full word is made separately.
        m_words[w] = inWord == 64 ? ~uint64_t(0) : (uint64_t(1) << inWord) - 1;
        m_summary[w / 64] |= uint64_t(1) << (w % 64);
    }
}

// Finds the lowest free slot without scanning the words. If the lowest summary bit is 1 and word 1
// has bit 3 as its lowest, the answer is 64 + 3 = 67.
std::optional<size_t> MetafilePlayer::FreeSlots::Take()
{
    for (size_t s = 0; s < m_summary.size(); ++s) {
        if (m_summary[s] == 0)
            continue;
        const size_t w = 64 * s + size_t(std::countr_zero(m_summary[s]));
        const size_t bit = size_t(std::countr_zero(m_words[w]));
        // Clears the lowest set bit, which is the one just found.
        m_words[w] &= m_words[w] - 1;
        // The summary bit must go with the word's last free slot; a later Take would otherwise
        // look for a bit in an empty word.
        if (m_words[w] == 0)
            m_summary[s] &= ~(uint64_t(1) << (w % 64));
        return 64 * w + bit;
    }
    return std::nullopt;
}

// The bounds test works by whole words, so the caller must pass a slot that lies in the table.
// DeleteIndex does, because Find has accepted the index first.
void MetafilePlayer::FreeSlots::Release(size_t slot)
{
    const size_t w = slot / 64;
    if (w >= m_words.size())
        return;
    m_words[w] |= uint64_t(1) << (slot % 64);
    m_summary[w / 64] |= uint64_t(1) << (w % 64);
}

MetafilePlayer::Handler MetafilePlayer::HandlerFor(uint16_t function)
{
    // Short names for the handlers' parameters, so that most handlers take one line.
    using M = MetafilePlayer&;
    using P = const Params&;
    // Records that share one method hand on their function number, by which the method tells them
    // apart.
    static constexpr Handler figure = [](M m, uint16_t f, P p) { return m.Figure(f, p); };
    static constexpr Handler poly = [](M m, uint16_t f, P p) { return m.Poly(f, p); };
    static constexpr Handler bitmap = [](M m, uint16_t f, P p) { return m.Bitmap(f, p); };
    static constexpr Handler region = [](M m, uint16_t f, P p) { return m.RegionRecord(f, p); };
    static constexpr Handler scale = [](M m, uint16_t f, P p) { return m.ScaleExtent(f, p); };
    // Escapes, flood fills, device-dependent bitmaps, palette animation, layout and text
    // spacing have none: nothing this device context draws.
    static constexpr auto kHandlers = ByFunction(std::to_array<RecordHandler>({
        // ---- Mapping
        {META_SETMAPMODE, [](M m, uint16_t, P p) { return p.Has(1) && m.m_dc.SetMapMode(p.S(0)) != 0; }},
        {META_SETWINDOWORG, [](M m, uint16_t, P p) { return p.Has(2) && (m.m_dc.SetWindowOrg(p.S(1), p.S(0)), true); }},
        {META_SETWINDOWEXT,
         [](M m, uint16_t, P p) {
             // A zero extent is refused, since the mapping divides by it.
             return p.Has(2) && p.S(0) != 0 && p.S(1) != 0 && (m.m_dc.SetWindowExt(p.S(1), p.S(0)), true);
         }},
        {META_SETVIEWPORTORG,
         [](M m, uint16_t, P p) { return p.Has(2) && (m.m_dc.SetViewportOrg(p.S(1), p.S(0)), true); }},
        {META_SETVIEWPORTEXT,
         [](M m, uint16_t, P p) {
             return p.Has(2) && p.S(0) != 0 && p.S(1) != 0 && (m.m_dc.SetViewportExt(p.S(1), p.S(0)), true);
         }},
        {META_OFFSETWINDOWORG,
         [](M m, uint16_t, P p) { return p.Has(2) && (m.m_dc.OffsetWindowOrg(p.S(1), p.S(0)), true); }},
        {META_OFFSETVIEWPORTORG,
         [](M m, uint16_t, P p) { return p.Has(2) && (m.m_dc.OffsetViewportOrg(p.S(1), p.S(0)), true); }},
        {META_SCALEWINDOWEXT, scale},
        {META_SCALEVIEWPORTEXT, scale},

        // ---- State
        {META_SAVEDC, [](M m, uint16_t, P) { return m.m_dc.SaveDC() != 0 && (++m.m_depth, true); }},
        {META_RESTOREDC, [](M m, uint16_t, P p) { return p.Has(1) && m.RestoreTo(p.S(0)); }},
        {META_SETTEXTCOLOR,
         [](M m, uint16_t, P p) { return p.Has(2) && (m.m_dc.SetTextColor(p.U32(0) & 0x00FFFFFF), true); }},
        {META_SETBKCOLOR,
         [](M m, uint16_t, P p) { return p.Has(2) && (m.m_dc.SetBkColor(p.U32(0) & 0x00FFFFFF), true); }},
        {META_SETBKMODE, [](M m, uint16_t, P p) { return p.Has(1) && m.m_dc.SetBkMode(p.S(0)) != 0; }},
        {META_SETROP2, [](M m, uint16_t, P p) { return p.Has(1) && m.m_dc.SetROP2(p.S(0)) != 0; }},
        {META_SETPOLYFILLMODE,
         [](M m, uint16_t, P p) {
             return p.Has(1) && (p.S(0) == ALTERNATE || p.S(0) == WINDING) && (m.m_dc.SetPolyFillMode(p.S(0)), true);
         }},
        {META_SETSTRETCHBLTMODE,
         [](M m, uint16_t, P p) {
             // The stretch modes are consecutive numbers, so a range test covers them.
             return p.Has(1) && p.S(0) >= BLACKONWHITE && p.S(0) <= HALFTONE &&
                    (m.m_dc.SetStretchBltMode(p.S(0)), true);
         }},
        {META_SETTEXTALIGN, [](M m, uint16_t, P p) { return p.Has(1) && (m.m_dc.SetTextAlign(p.U(0)), true); }},

        // ---- Objects
        {META_CREATEPENINDIRECT, [](M m, uint16_t, P p) { return m.NewPen(p); }},
        {META_CREATEBRUSHINDIRECT, [](M m, uint16_t, P p) { return m.NewBrush(p); }},
        {META_CREATEFONTINDIRECT,
         [](M m, uint16_t, P p) {
             std::optional<CFont> font = ParseFont(p);
             return font && m.Create(*font);
         }},
        {META_DIBCREATEPATTERNBRUSH, [](M m, uint16_t, P p) { return m.NewDibPatternBrush(p); }},
        {META_CREATEPATTERNBRUSH,
         [](M m, uint16_t, P) {
             // Device-dependent bitmaps are not drawn; a black brush keeps the slot.
             m.Create(CBrush(RGB(0, 0, 0)));
             // The record counts as skipped although it has filled a slot.
             return false;
         }},
        {META_CREATEREGION, [](M m, uint16_t, P p) { return m.NewRegion(p); }},
        {META_CREATEPALETTE, [](M m, uint16_t, P p) { return m.NewPalette(p); }},
        {META_SELECTOBJECT, [](M m, uint16_t, P p) { return p.Has(1) && m.SelectIndex(p.S(0)); }},
        {META_SELECTPALETTE,
         [](M m, uint16_t, P p) {
             // Selecting a palette changes nothing on the context; the record counts as played if
             // the index really names a palette.
             return p.Has(1) && m.Find(p.S(0)) && std::holds_alternative<Palette>(*m.Find(p.S(0)));
         }},
        {META_DELETEOBJECT, [](M m, uint16_t, P p) { return p.Has(1) && m.DeleteIndex(p.S(0)); }},

        // ---- Clipping
        {META_INTERSECTCLIPRECT,
         [](M m, uint16_t, P p) {
             // The words are bottom, right, top, left. Intersecting and excluding can only shrink
             // the clip, so unlike OffsetClip these two need no cut against the base clip.
             return p.Has(4) && m.m_dc.IntersectClipRect(p.S(3), p.S(2), p.S(1), p.S(0)) != ERROR;
         }},
        {META_EXCLUDECLIPRECT,
         [](M m, uint16_t, P p) {
             return p.Has(4) && m.m_dc.ExcludeClipRect(p.S(3), p.S(2), p.S(1), p.S(0)) != ERROR;
         }},
        {META_OFFSETCLIPRGN, [](M m, uint16_t, P p) { return m.OffsetClip(p); }},
        {META_SELECTCLIPREGION, [](M m, uint16_t, P p) { return m.SelectClipRegion(p); }},

        // ---- Drawing
        {META_MOVETO, [](M m, uint16_t, P p) { return p.Has(2) && (m.m_dc.MoveTo(p.S(1), p.S(0)), true); }},
        {META_LINETO, [](M m, uint16_t, P p) { return p.Has(2) && m.m_dc.LineTo(p.S(1), p.S(0)); }},
        {META_RECTANGLE, figure},
        {META_ELLIPSE, figure},
        {META_ROUNDRECT, figure},
        {META_ARC, figure},
        {META_PIE, figure},
        {META_CHORD, figure},
        {META_POLYGON, poly},
        {META_POLYLINE, poly},
        {META_POLYPOLYGON, [](M m, uint16_t, P p) { return m.PolyPolygon(p); }},
        {META_PATBLT,
         [](M m, uint16_t, P p) { return p.Has(6) && m.m_dc.PatBlt(p.S(5), p.S(4), p.S(3), p.S(2), p.U32(0)); }},
        {META_SETPIXEL,
         [](M m, uint16_t, P p) {
             // The top byte of the stored colour is masked off, as for the text, pen and brush
             // colours, leaving plain RGB.
             return p.Has(4) && m.m_dc.SetPixel(p.S(3), p.S(2), p.U32(0) & 0x00FFFFFF) != CLR_INVALID;
         }},
        {META_TEXTOUT, [](M m, uint16_t, P p) { return m.Text(p); }},
        {META_EXTTEXTOUT, [](M m, uint16_t, P p) { return m.ExtText(p); }},
        {META_STRETCHDIB, bitmap},
        {META_DIBSTRETCHBLT, bitmap},
        {META_DIBBITBLT, bitmap},
        {META_FILLREGION, region},
        {META_FRAMEREGION, region},
        {META_PAINTREGION, region},
        {META_INVERTREGION, region},
    }));
    // Sorting puts equal functions side by side, so comparing neighbours finds every duplicate.
    static_assert(std::adjacent_find(kHandlers.begin(), kHandlers.end(), [](const auto& a, const auto& b) {
                      return a.function == b.function;
                  }) == kHandlers.end(),
                  "one handler for each record function");

    // The search gives the first entry not below the function, which for an unknown function is
    // its next larger neighbour or the end; hence the equality test.
    const auto* at = std::lower_bound(kHandlers.begin(), kHandlers.end(), function,
                                      [](const RecordHandler& e, uint16_t f) { return e.function < f; });
    return at != kHandlers.end() && at->function == function ? at->play : nullptr;
}

// The words are y divisor, y factor, x divisor, x factor. A zero divisor cannot be divided by and
// a zero factor would make the extent zero, so both are refused.
bool MetafilePlayer::ScaleExtent(uint16_t f, const Params& p)
{
    if (!p.Has(4) || p.S(0) == 0 || p.S(2) == 0 || p.S(1) == 0 || p.S(3) == 0)
        return false;
    if (f == META_SCALEWINDOWEXT)
        m_dc.ScaleWindowExt(p.S(3), p.S(2), p.S(1), p.S(0));
    else
        m_dc.ScaleViewportExt(p.S(3), p.S(2), p.S(1), p.S(0));
    return true;
}

// The words are style, width as a point whose y is not used, and colour. A negative width becomes
// 0.
bool MetafilePlayer::NewPen(const Params& p)
{
    if (!p.Has(5))
        return false;
    const int style = p.U(0);
    const int width = std::max<int>(0, p.S(1));
    const COLORREF color = p.U32(3) & 0x00FFFFFF;
    CPen pen;
    // A style that is refused is tried again without its end and join flags, then as a solid pen,
    // so that the record still fills its slot.
    if (!pen.CreatePen(style, width, color) && !pen.CreatePen(style & PS_STYLE_MASK, width, color))
        pen.CreatePen(PS_SOLID, width, color);
    return Create(pen);
}

bool MetafilePlayer::NewBrush(const Params& p)
{
    if (!p.Has(4))
        return false;
    LOGBRUSH lb;
    lb.lbStyle = p.U(0);
    lb.lbColor = p.U32(1) & 0x00FFFFFF;
    lb.lbHatch = p.S(3);
    CBrush brush;
    // A brush that cannot be made as described becomes a solid one of the same colour, which keeps
    // the slot numbers in step.
    if (!brush.CreateBrushIndirect(lb))
        brush.CreateSolidBrush(lb.lbColor);
    return Create(brush);
}

bool MetafilePlayer::NewDibPatternBrush(const Params& p)
{
    std::optional<CBrush> brush = ParsePatternBrush(p);
    if (!brush) {
        // The slot is taken all the same, so that later indices stay right.
        Create(CBrush(RGB(0, 0, 0)));
        return false;
    }
    return Create(*brush);
}

bool MetafilePlayer::NewRegion(const Params& p)
{
    std::optional<QRegion> region = ParseRegion(p);
    if (!region) {
        // An unreadable region takes its slot as an empty one, and the record counts as skipped.
        // Selecting it as a clip later hides everything.
        Create(Region{std::make_shared<const QRegion>()});
        return false;
    }
    return Create(Region{std::make_shared<const QRegion>(std::move(*region))});
}

// A record too short for any entries still creates an empty palette, because the slot has to be
// taken.
bool MetafilePlayer::NewPalette(const Params& p)
{
    Palette palette;
    if (p.Has(2)) {
        // The stated count is limited to the entries that are there: 10 stated in a record of 8
        // words gives (8 - 2) / 2 = 3.
        const size_t count = std::min<size_t>(p.U(1), (p.words - 2) / 2);
        for (size_t i = 0; i < count; ++i)
            palette.entries.push_back(p.U32(2 + 2 * i));
    }
    return Create(palette);
}

bool MetafilePlayer::OffsetClip(const Params& p)
{
    if (!p.Has(2))
        return false;
    // The result is kept before the cut below, so the answer tells whether the move itself worked.
    const int kind = m_dc.OffsetClipRgn(p.S(1), p.S(0));
    // The moved clip may not uncover what the caller's clip hides.
    if (m_baseClip)
        m_dc.ExtSelectClipRgn(&*m_baseClip, RGN_AND);
    return kind != ERROR;
}

bool MetafilePlayer::SelectClipRegion(const Params& p)
{
    if (!p.Has(1))
        return false;
    const Object* o = Find(p.S(0));
    // An index that names nothing, or something other than a region, leaves the current clip in
    // place.
    if (!o || !std::holds_alternative<Region>(*o))
        return false;
    return SelectClip(*std::get<Region>(*o).area);
}

bool MetafilePlayer::Create(Object object)
{
    // GDI gives a new object the lowest free slot; the records' indices count on it.
    const std::optional<size_t> slot = m_free.Take();
    if (!slot)
        return false;  // the table is full: the object is lost, as playback loses it
    m_objects[*slot] = std::move(object);
    return true;
}

// Null for a negative index, one past the table, or an empty slot, so handlers can pass a record's
// index unchecked. The pointer shows the slot itself: deleting the object or creating another
// there changes what it points to.
const MetafilePlayer::Object* MetafilePlayer::Find(int16_t index) const
{
    if (index < 0 || size_t(index) >= m_objects.size())
        return nullptr;
    const Object& o = m_objects[size_t(index)];
    return std::holds_alternative<std::monostate>(o) ? nullptr : &o;
}

bool MetafilePlayer::SelectIndex(int16_t index)
{
    const Object* o = Find(index);
    if (!o)
        return false;
    if (const CPen* pen = std::get_if<CPen>(o))
        m_dc.SelectObject(*pen);
    else if (const CBrush* brush = std::get_if<CBrush>(o))
        m_dc.SelectObject(*brush);
    else if (const CFont* font = std::get_if<CFont>(o))
        m_dc.SelectObject(*font);
    // Selecting a region as an object means clipping to it, just as the clip region record does.
    if (const Region* region = std::get_if<Region>(o))
        return SelectClip(*region->area);
    // A palette has nothing to select on a true-colour device.
    return true;
}

bool MetafilePlayer::DeleteIndex(int16_t index)
{
    if (!Find(index))
        return false;
    // Emptying the slot and freeing it belong together. With objects in slots 0, 1 and 2, deleting
    // 1 makes the next object take slot 1 again, as the later records expect.
    m_objects[size_t(index)] = Object();
    m_free.Release(size_t(index));
    return true;
}

// Goes back to one of the metafile's own saves. A negative number counts back from the latest, a
// positive one counts from the metafile's first. At depth 3, -1 means level 3, -3 means level 1,
// and 2 means level 2. Numbers beyond the depth are refused, so a metafile cannot undo the
// caller's saves.
bool MetafilePlayer::RestoreTo(int16_t saved)
{
    // Without a base level there is nothing to count the metafile's levels from, and 0 names no
    // save.
    if (m_baseLevel <= 0 || saved == 0)
        return false;
    int level;  // the metafile's own level to go back to, 1 .. depth
    if (saved < 0) {
        if (-int(saved) > m_depth)
            return false;
        level = m_depth + saved + 1;
    } else {
        if (saved > m_depth)
            return false;
        level = saved;
    }
    // The metafile's levels lie directly above the base: with base level 2, its level 3 is the
    // context's level 5.
    if (!m_dc.RestoreDC(m_baseLevel + level))
        return false;
    // Restoring a level uses it up together with those above it, so one less remains.
    m_depth = level - 1;
    return true;
}

// Clip regions are kept in device units, so each rectangle goes through the mapping in force now;
// later mapping changes do not move a clip already selected.
QRegion MetafilePlayer::ToDevice(const QRegion& logical) const
{
    QRegion out;
    for (const QRect& q : logical) {
        RECT r{q.x(), q.y(), q.x() + q.width(), q.y() + q.height()};
        m_dc.LPtoDP(&r);
        out += CRgn::DeviceRect(r.left, r.top, r.right, r.bottom);
    }
    return out;
}

// The new clip replaces the metafile's previous one, so the caller's clip must be cut in again
// each time or drawing could reach outside it.
bool MetafilePlayer::SelectClip(const QRegion& logical)
{
    CRgn region = CRgn::FromRegion(ToDevice(logical));
    if (m_baseClip)
        region.CombineRgn(&region, &*m_baseClip, RGN_AND);
    return m_dc.SelectClipRgn(&region) != ERROR;
}

// Arguments are stored last first. A rectangle's words are bottom, right, top, left; a rounded one
// has the corner height and width before them. Arc, pie and chord have the end point and the start
// point in words 0 to 3 and the box in words 4 to 7.
bool MetafilePlayer::Figure(uint16_t f, const Params& p)
{
    switch (f) {
    case META_RECTANGLE:
        return p.Has(4) && m_dc.Rectangle(p.S(3), p.S(2), p.S(1), p.S(0));
    case META_ELLIPSE:
        return p.Has(4) && m_dc.Ellipse(p.S(3), p.S(2), p.S(1), p.S(0));
    case META_ROUNDRECT:
        return p.Has(6) && m_dc.RoundRect(p.S(5), p.S(4), p.S(3), p.S(2), p.S(1), p.S(0));
    case META_ARC:
        return p.Has(8) && m_dc.Arc(p.S(7), p.S(6), p.S(5), p.S(4), p.S(3), p.S(2), p.S(1), p.S(0));
    case META_PIE:
        return p.Has(8) && m_dc.Pie(p.S(7), p.S(6), p.S(5), p.S(4), p.S(3), p.S(2), p.S(1), p.S(0));
    case META_CHORD:
        return p.Has(8) && m_dc.Chord(p.S(7), p.S(6), p.S(5), p.S(4), p.S(3), p.S(2), p.S(1), p.S(0));
    default:
        return false;
    }
}

// Points are stored after the count with x before y, unlike the single points of other records.
// Three points need 1 + 6 = 7 words.
bool MetafilePlayer::Poly(uint16_t f, const Params& p)
{
    if (!p.Has(1))
        return false;
    const int count = p.S(0);
    // Checked before the vector is made, so the count cannot ask for more memory than the record's
    // size justifies. Has(1) keeps words - 1 from wrapping.
    if (count <= 0 || size_t(count) * 2 > p.words - 1)
        return false;
    std::vector<POINT> points(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        points[size_t(i)] = POINT{p.S(1 + 2 * size_t(i)), p.S(2 + 2 * size_t(i))};
    return f == META_POLYGON ? m_dc.Polygon(points.data(), count) : m_dc.Polyline(points.data(), count);
}

// The words are the number of polygons, a point count for each, then the points of them all in one
// run. Two polygons of 3 and 4 points have their points from word 3 on and need 3 + 14 = 17 words.
bool MetafilePlayer::PolyPolygon(const Params& p)
{
    if (!p.Has(1))
        return false;
    const int polygons = p.S(0);
    if (polygons <= 0 || size_t(polygons) > p.words - 1)
        return false;
    std::vector<int> counts(static_cast<size_t>(polygons));
    uint64_t total = 0;
    for (int i = 0; i < polygons; ++i) {
        const int n = p.S(1 + size_t(i));
        if (n < 0)
            return false;
        counts[size_t(i)] = n;
        total += uint64_t(n);
    }
    const size_t first = 1 + size_t(polygons);
    // The earlier check on the number of polygons keeps first within the record, so the
    // subtraction cannot wrap. A single polygon may have no points, but not all of them.
    if (total == 0 || total * 2 > p.words - first)
        return false;
    std::vector<POINT> points(static_cast<size_t>(total));
    for (size_t i = 0; i < total; ++i)
        points[i] = POINT{p.S(first + 2 * i), p.S(first + 2 * i + 1)};
    return m_dc.PolyPolygon(points.data(), counts.data(), polygons);
}

// The string stands between its length and the position, padded to whole words. Five characters
// take 3 words, so y is word 4, x is word 5, and the record needs 6 words.
bool MetafilePlayer::Text(const Params& p)
{
    if (!p.Has(1))
        return false;
    const int count = p.S(0);
    if (count < 0)
        return false;
    const size_t stringWords = (size_t(count) + 1) / 2;
    if (p.words < 1 + stringWords + 2)
        return false;
    // The view points into the metafile's bits and is limited by count; the string has no
    // terminator to rely on.
    const std::string_view text(reinterpret_cast<const char*>(p.Bytes(1)), size_t(count));
    const int y = p.S(1 + stringWords), x = p.S(2 + stringWords);
    return m_dc.TextOut(x, y, text);
}

// After y, x, length and options come an optional rectangle, the string padded to whole words, and
// optional character widths. at moves past each part: with a rectangle and 5 characters it goes
// from 4 to 8 to 11, and widths would need 16 words.
bool MetafilePlayer::ExtText(const Params& p)
{
    if (!p.Has(4))
        return false;
    const int y = p.S(0), x = p.S(1);
    const int count = p.S(2);
    const unsigned options = p.U(3);
    if (count < 0)
        return false;
    size_t at = 4;
    RECT rect;
    // The rectangle is stored only when one of these flags is set; reading it without them would
    // take the string's characters for coordinates.
    const bool hasRect = (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
    if (hasRect) {
        if (!p.Has(at + 4))
            return false;
        rect = RECT{p.S(at), p.S(at + 1), p.S(at + 2), p.S(at + 3)};
        at += 4;
    }
    const size_t stringWords = (size_t(count) + 1) / 2;
    if (p.words < at + stringWords)
        return false;
    const std::string_view text(reinterpret_cast<const char*>(p.Bytes(at)), size_t(count));
    at += stringWords;
    std::vector<int32_t> dx;
    // Widths are used only when there is one for each character; otherwise the text is drawn with
    // the font's own spacing.
    if (count > 0 && p.words >= at + size_t(count)) {
        dx.resize(size_t(count));
        for (int i = 0; i < count; ++i)
            dx[size_t(i)] = p.S(at + size_t(i));
    }
    return m_dc.ExtTextOut(x, y, options & (ETO_OPAQUE | ETO_CLIPPED), hasRect ? &rect : nullptr, text,
                           dx.empty() ? nullptr : dx.data());
}

// Reads three record layouts into one set of source and destination values, then draws the DIB or,
// where the record carries none, fills the rectangle through PatBlt.
bool MetafilePlayer::Bitmap(uint16_t f, const Params& p)
{
    const uint32_t rop = p.U32(0);
    // The fixed words before the DIB; without a DIB the records hold one reserved word more and
    // fill with the pattern alone.
    const size_t fixed = f == META_STRETCHDIB ? 11 : f == META_DIBSTRETCHBLT ? 10 : 8;
    if (!p.Has(fixed))
        return false;
    int xDst, yDst, wDst, hDst, xSrc, ySrc, wSrc, hSrc;
    size_t at = 2;
    if (f == META_STRETCHDIB) {
        if (p.U(2) != kDibRgbColors)
            return false;  // palette-index colours need the palette of a palette device
        hSrc = p.S(3), wSrc = p.S(4), ySrc = p.S(5), xSrc = p.S(6);
        hDst = p.S(7), wDst = p.S(8), yDst = p.S(9), xDst = p.S(10);
        at = 11;
    } else {
        // A DIB cannot fit into a single word, so the record's length alone tells the two forms
        // apart.
        const bool noDib = p.words == fixed + 1;
        if (f == META_DIBSTRETCHBLT) {
            hSrc = p.S(2), wSrc = p.S(3), ySrc = p.S(4), xSrc = p.S(5);
            // The reserved word stands between the source and the destination values, so without a
            // DIB the destination starts one word later.
            at = noDib ? 7 : 6;
            hDst = p.S(at), wDst = p.S(at + 1), yDst = p.S(at + 2), xDst = p.S(at + 3);
            at += 4;
        } else {
            ySrc = p.S(2), xSrc = p.S(3);
            at = noDib ? 5 : 4;
            hDst = p.S(at), wDst = p.S(at + 1), yDst = p.S(at + 2), xDst = p.S(at + 3);
            // This record does not scale: the source has the size of the destination.
            wSrc = wDst, hSrc = hDst;
            at += 4;
        }
        if (noDib)
            return m_dc.PatBlt(xDst, yDst, wDst, hDst, rop);
    }
    DibView dib;
    if (!dib.Parse(p.Bytes(at), p.BytesFrom(at)))
        return false;
    // StretchDIBits counts source rows from the picture's bottom; a bitmap's from its top.
    int top = ySrc;
    // In a bottom-up picture 100 rows high, 20 rows from source row 10 start at row 100 - 10 - 20
    // = 70 from the top.
    if (f == META_STRETCHDIB && !dib.TopDown())
        top = dib.Height() - ySrc - hSrc;
    const QImage image = dib.ToImage();
    if (image.isNull())
        return false;
    return m_dc.StretchBlt(xDst, yDst, wDst, hDst, image, xSrc, top, wSrc, hSrc, rop);
}

// The words are region, brush, frame height and frame width, and each kind of record needs only
// the first of them that it uses. The region is handed over in its stored units, whereas
// SelectClip converts it to device units first.
bool MetafilePlayer::RegionRecord(uint16_t f, const Params& p)
{
    if (!p.Has(1))
        return false;
    const Object* o = Find(p.S(0));
    if (!o || !std::holds_alternative<Region>(*o))
        return false;
    const CRgn region = CRgn::FromRegion(*std::get<Region>(*o).area);
    // Painting and inverting name no brush in the record, so they are done before the second word
    // is asked for.
    if (f == META_PAINTREGION)
        return m_dc.PaintRgn(region);
    if (f == META_INVERTREGION)
        return m_dc.InvertRgn(region);
    if (!p.Has(2))
        return false;
    const Object* b = Find(p.S(1));
    const CBrush* brush = b ? std::get_if<CBrush>(b) : nullptr;
    if (!brush)
        return false;
    if (f == META_FILLREGION)
        return m_dc.FillRgn(region, *brush);
    if (!p.Has(4))
        return false;
    return m_dc.FrameRgn(region, *brush, p.S(3), p.S(2));
}

// Builds the region from its scans alone; the stored bounding box is not consulted. A record that
// breaks off within a scan gives no region at all, not the part read so far.
std::optional<QRegion> MetafilePlayer::ParseRegion(const Params& p)
{
    // nextInChain, object type, object count (2 words), region size, scan count, largest scan,
    // the bounding box, then the scans: count of x values, top, bottom, the (left, right)
    // pairs, the count again.
    if (!p.Has(11))
        return std::nullopt;
    const uint16_t scans = p.U(5);
    size_t at = 11;
    QRegion region;
    for (uint16_t s = 0; s < scans; ++s) {
        if (!p.Has(at + 3))
            return std::nullopt;
        const uint16_t xs = p.U(at);
        const int top = p.S(at + 1), bottom = p.S(at + 2);
        // An odd count cannot form pairs. The length test includes the repeated count at the
        // scan's end, though its value is not compared.
        if (xs % 2 != 0 || !p.Has(at + 3 + xs + 1))
            return std::nullopt;
        for (uint16_t i = 0; i + 1 < xs; i += 2) {
            const int left = p.S(at + 3 + i), right = p.S(at + 4 + i);
            // Spans without width or height add nothing and are left out, without refusing the
            // record.
            if (right > left && bottom > top)
                region += QRect(left, top, right - left, bottom - top);
        }
        // A scan with 4 x values, that is two spans, takes 3 + 4 + 1 = 8 words.
        at += 3 + size_t(xs) + 1;
    }
    return region;
}

std::optional<CFont> MetafilePlayer::ParseFont(const Params& p)
{
    // Five 16-bit values, eight bytes, then the face name to the end of the record.
    if (!p.Has(9))
        return std::nullopt;
    LOGFONT lf;
    lf.lfHeight = p.S(0);
    lf.lfWidth = p.S(1);
    lf.lfEscapement = p.S(2);
    lf.lfOrientation = p.S(3);
    lf.lfWeight = p.S(4);
    // The eight single-byte fields fill words 5 to 8, which is why nine words are required and the
    // name starts at word 9.
    const uint8_t* b = p.Bytes(5);
    lf.lfItalic = b[0];
    lf.lfUnderline = b[1];
    lf.lfStrikeOut = b[2];
    lf.lfCharSet = b[3];
    lf.lfOutPrecision = b[4];
    lf.lfClipPrecision = b[5];
    lf.lfQuality = b[6];
    lf.lfPitchAndFamily = b[7];
    // One byte less than the field holds, leaving room for the terminator. The name may run to the
    // record's end without a zero, so the search below stops at this limit.
    const size_t faceBytes = std::min<size_t>(p.BytesFrom(9), LF_FACESIZE - 1);
    const char* face = reinterpret_cast<const char*>(p.Bytes(9));
    lf.SetFaceName(std::string_view(face, std::find(face, face + faceBytes, '\0') - face));
    CFont font;
    if (!font.CreateFontIndirect(lf))
        return std::nullopt;
    return font;
}

// The DIB follows two words, of which only the second, the colour use, is read. Palette indices
// are refused as in Bitmap. Each failure gives no brush, and the caller then fills the slot with a
// black one.
std::optional<CBrush> MetafilePlayer::ParsePatternBrush(const Params& p)
{
    if (!p.Has(2) || p.U(1) != kDibRgbColors)
        return std::nullopt;
    DibView dib;
    if (!dib.Parse(p.Bytes(2), p.BytesFrom(2)))
        return std::nullopt;
    const QImage image = dib.ToImage();
    CBitmap bitmap;
    if (image.isNull() || !bitmap.CreateFromImage(image))
        return std::nullopt;
    CBrush brush;
    if (!brush.CreatePatternBrush(bitmap))
        return std::nullopt;
    return brush;
}
