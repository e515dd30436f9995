/*
 * Measures fonts against a reference printer and keeps the results, so that text can be laid out
 * on screen close to its printed widths. A request builds a key, looks it up in one of three lists
 * ordered by recent use, and on a miss measures into the least recently used entry. Context widths
 * are nudged toward the printer's, so a miss there can also fill a printer table. Pointers
 * returned to callers lead into the entries themselves and hold good only until an entry is reused
 * or the cache is reset.
 */
#include "text/ffontcache.h"

#include <algorithm>
#include <cstdlib>

#include "document/dc/fprinterlist.h"
#include "document/dc/viewdc.h"
#include "platform/drawing/gdiobjects.h"
#include "platform/drawing/muldiv.h"

namespace {

constexpr int32_t kTwipsPerInch = 1440;

// How often each letter a to z occurs in English text, out of 448.
constexpr int32_t kLetterWeights[26] = {29, 7, 14, 15, 59, 9, 9, 24, 28, 0, 4, 18, 9,
                                        31, 32, 15, 4, 30, 27, 49, 13, 2, 8, 2, 10, 0};
// Must equal the sum of the weights above, or the averages come out scaled.
constexpr int32_t kLetterWeightSum = 448;

// Face, size, bold and italic are the parts of the format that tell entries apart. If measuring
// comes to depend on another attribute, it has to join the key, or two formats would share one
// result.
FONTCACHEKEY KeyOf(uint8_t kind, uint16_t printerId, uint32_t orientation, const FCHARFMT& format,
                   uint32_t scale, uint16_t escapement)
{
    FONTCACHEKEY key;
    key.kind = kind;
    key.printerId = printerId;
    key.orientation = orientation;
    key.face = format.face;
    key.size = format.size;
    key.bold = format.bold;
    key.italic = format.italic;
    key.scale = scale;
    key.escapement = escapement;
    return key;
}

// The reference printer's resolution: horizontal, vertical.
std::pair<int, int> PrinterResolution(uint16_t printerId, uint32_t orientation)
{
    // Stays zero if the list reports nothing, which leads to 96 in both directions. The low word
    // is horizontal and the high word vertical: 0x02580258 gives 600 by 600.
    uint32_t pixels = 0;
    PrinterList().GetLogPixels(printerId, orientation != 0, &pixels);
    const int x = int(pixels & 0xFFFF), y = int(pixels >> 16);
    return {x > 0 ? x : 96, y > 0 ? y : 96};
}

// A context that measures like the reference printer, mapped so that a logical unit is a twip.
void MakePrinterContext(CDC& dc, uint16_t printerId, uint32_t orientation)
{
    const auto [x, y] = PrinterResolution(printerId, orientation);
    dc.CreateIC(DeviceKind::Printer, x, y);
    // The mode comes first because the extents can only be set in a scalable mode. At 600 dots per
    // inch, 1440 logical units then cover 600 pixels, which is one inch.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetViewportOrg(0, 0);
    dc.SetWindowExt(kTwipsPerInch, kTwipsPerInch);
    dc.SetViewportExt(x, y);
}

// The format's metrics on dc in its pixels, leaving dc's font and mapping as they were; the
// heights then in twips.
TEXTMETRIC MeasureOn(CDC& dc, const FCHARFMT& format, uint16_t escapement)
{
    // Switching to MM_TEXT resets both extents, so they are saved here and put back after the old
    // mode is restored.
    const SIZE windowExt = dc.GetWindowExt();
    const SIZE viewportExt = dc.GetViewportExt();
    LOGFONT lf;
    BuildLogFontForDC(&dc, format, &lf, int16_t(escapement));
    CFont font;
    font.CreateFontIndirect(lf);
    const CFont previous = dc.SelectObject(font);
    const int mode = dc.SetMapMode(MM_TEXT);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    // The font has to be out of the context before it can be deleted.
    dc.SelectObject(previous);
    dc.SetMapMode(mode);
    dc.SetWindowExt(windowExt);
    dc.SetViewportExt(viewportExt);
    font.DeleteObject();

    // Pixels become twips by the vertical resolution: 16 pixels at 96 per inch are 240 twips. Each
    // value is rounded by itself, so ascent plus descent can differ from the height by a twip.
    // Widths and the other fields stay in pixels.
    const int dpi = std::max(dc.GetDeviceCaps(LOGPIXELSY), 1);
    auto twips = [dpi](int32_t v) { return MulDiv(v, kTwipsPerInch, dpi); };
    tm.tmHeight = twips(tm.tmHeight);
    tm.tmAscent = twips(tm.tmAscent);
    tm.tmDescent = twips(tm.tmDescent);
    tm.tmInternalLeading = twips(tm.tmInternalLeading);
    return tm;
}

// The widths of the format's font on dc at its current mapping.
void MeasureWidths(CDC& dc, const FCHARFMT& format, uint16_t escapement, uint16_t* table)
{
    // The mapping is left alone here, so the widths come back in the context's logical units,
    // which are twips on the printer context.
    LOGFONT lf;
    BuildLogFont(format, &lf, int16_t(escapement));
    CFont font;
    font.CreateFontIndirect(lf);
    const CFont previous = dc.SelectObject(font);
    FillWidthTable(&dc, table);
    dc.SelectObject(previous);
    font.DeleteObject();
}

}  // namespace

// ---- width tables ----

void FillWidthTable(const CDC* dc, uint16_t* table)
{
    if (!table)
        return;
    // Cleared first, so a missing context or a failed query leaves a table of zeros rather than
    // old widths.
    std::fill(table, table + 256, uint16_t(0));
    if (!dc)
        return;
    int32_t widths[256] = {};
    TEXTMETRIC tm;
    if (!dc->GetCharWidth(0, 255, widths) || !dc->GetTextMetrics(&tm))
        return;
    for (int c = 0; c < 256; ++c)
        table[c] = uint16_t(std::clamp<int64_t>(int64_t(widths[c]) - tm.tmOverhang, 0, 0xFFFF));
}

// The average width of a lower-case letter in tenths of a unit, weighted by frequency: a table
// with 120 for every letter gives 1200. The extra digit keeps precision for the correction in
// AdjustWidthTable.
int32_t WeightedLetterWidth(const uint16_t* table)
{
    if (!table)
        return 0;
    int32_t sum = 0;  // at most 65535 x 448
    for (int i = 0; i < 26; ++i)
        sum += int32_t(table['a' + i]) * kLetterWeights[i];
    return MulDiv(sum, 10, kLetterWeightSum);
}

// Shifts the non-zero widths by one common amount toward the printer's average and returns that
// amount, or 0 if nothing changed.
int32_t AdjustWidthTable(uint16_t* table, const uint16_t* printerTable, int32_t tableUnitsPerInch,
                         int32_t printerUnitsPerInch)
{
    if (!table || !printerTable || tableUnitsPerInch <= 0 || printerUnitsPerInch <= 0)
        return 0;
    const int32_t w = WeightedLetterWidth(table);
    const int32_t p = MulDiv(WeightedLetterWidth(printerTable), tableUnitsPerInch, printerUnitsPerInch);
    if (p < 0)
        return 0;
    // Both values are tenths, so dividing by 11 applies slightly less than the full difference.
    // With w 1000 and p 1060, d is 60 and c is 5. Only a positive remainder rounds up; a negative
    // d is cut toward zero.
    const int32_t d = p - w;
    int32_t c = d / 11;
    if (2 * (d % 11) > 11)
        ++c;
    // Narrowing stops at about a seventh of the average letter, since w is ten times that average.
    // With w 1000 and d -300, c would be -27 but is held at -14.
    if (c < 0) {
        int32_t floor = w / 70;
        if (2 * (w % 70) > 70)
            ++floor;
        c = std::max(c, -floor);
    }
    if (c == 0)
        return 0;
    // Zero entries mark characters without a width and must stay zero.
    for (int i = 0; i < 256; ++i)
        if (table[i] != 0)
            table[i] = uint16_t(std::clamp<int32_t>(int32_t(table[i]) + c, 0, 0xFFFF));
    return c;
}

// ---- the cache ----

FFONTCACHE::FFONTCACHE()
{
    // The lists get their full size here and never grow or shrink afterwards; TakeLeastRecent
    // relies on finding an entry at the end.
    for (size_t i = 0; i < kMetricEntries; ++i)
        m_metrics.push_back(std::make_unique<FONTMETRICENTRY>());
    for (size_t i = 0; i < kWidthTables; ++i) {
        m_printerWidths.push_back(std::make_unique<WIDTHTABLEENTRY>());
        m_contextWidths.push_back(std::make_unique<WIDTHTABLEENTRY>());
    }
}

FFONTCACHE::~FFONTCACHE() = default;

// A hit moves to the front, which keeps the order of use. Splicing relinks the node without
// copying, so pointers to its table stay valid.
template <class Entry>
Entry* FFONTCACHE::Find(std::list<std::unique_ptr<Entry>>& list, const FONTCACHEKEY& key)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        if ((*it)->filled && (*it)->key == key) {
            list.splice(list.begin(), list, it);
            return list.front().get();
        }
    }
    return nullptr;
}

// Unused entries sink to the back and are therefore taken before filled ones. The mark is cleared
// at once, and callers set it again only after measuring, so a half-filled entry can't be found.
template <class Entry>
Entry& FFONTCACHE::TakeLeastRecent(std::list<std::unique_ptr<Entry>>& list)
{
    list.splice(list.begin(), list, std::prev(list.end()));
    Entry& entry = *list.front();
    entry.filled = false;
    return entry;
}

void FFONTCACHE::MeasureFont(const FONTCACHEKEY& key, const FCHARFMT& format, FONTMETRICENTRY& entry)
{
    ++m_metricMeasures;
    CDC printer;
    MakePrinterContext(printer, key.printerId, key.orientation);
    const TEXTMETRIC onPrinter = MeasureOn(printer, format, key.escapement);
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    const TEXTMETRIC onScreen = MeasureOn(screen, format, key.escapement);
    // The taller of the two is taken whole, not field by field, so that its ascent, descent and
    // height belong together. On a tie the printer's wins.
    entry.layout = onScreen.tmHeight > onPrinter.tmHeight ? onScreen : onPrinter;
    entry.screen = onScreen;
}

void FFONTCACHE::GetTextMetrics(uint8_t kind, uint16_t printerId, uint32_t orientation, const FCHARFMT& format,
                                uint16_t escapement, TEXTMETRIC* layout, TEXTMETRIC* screen)
{
    const FONTCACHEKEY key = KeyOf(kind, printerId, orientation, format, kReferenceScale, escapement);
    FONTMETRICENTRY* entry = Find(m_metrics, key);
    if (!entry) {
        entry = &TakeLeastRecent(m_metrics);
        MeasureFont(key, format, *entry);
        entry->key = key;
        entry->filled = true;
    }
    if (layout)
        *layout = entry->layout;
    if (screen)
        *screen = entry->screen;
}

const uint16_t* FFONTCACHE::GetPrinterWidthTable(uint16_t printerId, uint32_t orientation, const FCHARFMT& format,
                                                 uint16_t escapement)
{
    // The kind is fixed, so requests from different kinds of context share one printer table.
    const FONTCACHEKEY key = KeyOf(kDcPrinter, printerId, orientation, format, kReferenceScale, escapement);
    WIDTHTABLEENTRY* entry = Find(m_printerWidths, key);
    if (!entry) {
        entry = &TakeLeastRecent(m_printerWidths);
        ++m_printerWidthMeasures;
        CDC printer;
        MakePrinterContext(printer, printerId, orientation);
        MeasureWidths(printer, format, escapement, entry->widths.data());
        entry->key = key;
        entry->filled = true;
    }
    return entry->widths.data();
}

const uint16_t* FFONTCACHE::GetWidthTable(CDC* context, uint8_t kind, uint16_t printerId, uint32_t orientation,
                                          const FCHARFMT& format, uint16_t escapement)
{
    if (!context)
        return nullptr;
    const SIZE windowExt = context->GetWindowExt();
    const SIZE viewportExt = context->GetViewportExt();
    // The scale is the horizontal pixels per inch: a viewport of 96 over a window of 1440 gives
    // 96, and 192 at double zoom, so each zoom has its own table. Absolute values make mirrored
    // axes count the same.
    const int32_t scaled = windowExt.cx == 0 ? 0
                                             : MulDiv(kTwipsPerInch, std::abs(viewportExt.cx), std::abs(windowExt.cx));
    const uint32_t scale = uint32_t(std::max(scaled, 0));
    const FONTCACHEKEY key = KeyOf(kind, printerId, orientation, format, scale, escapement);
    WIDTHTABLEENTRY* entry = Find(m_contextWidths, key);
    if (entry)
        return entry->widths.data();

    entry = &TakeLeastRecent(m_contextWidths);
    ++m_widthMeasures;
    MeasureWidths(*context, format, escapement, entry->widths.data());
    // Both tables are in twips (the engine's contexts map twips at any zoom), so the printer's
    // widths need no rescaling before they are compared.
    const uint16_t* reference = GetPrinterWidthTable(printerId, orientation, format, escapement);
    // The printer tables live in a separate list, so the lookup just before can't have recycled
    // this entry.
    AdjustWidthTable(entry->widths.data(), reference, kTwipsPerInch, kTwipsPerInch);
    entry->key = key;
    entry->filled = true;
    return entry->widths.data();
}

// Marks the entries of all three lists as unfilled but keeps their memory, so a table pointer
// obtained earlier stays readable until a later measurement overwrites it.
void FFONTCACHE::InvalidatePrinterEntries()
{
    // No longer filled either, so that a request for the first printer (kAnyId) measures anew.
    for (auto& entry : m_metrics) {
        entry->key.printerId = FPRINTERLIST::kAnyId;
        entry->filled = false;
    }
    for (auto& entry : m_printerWidths) {
        entry->key.printerId = FPRINTERLIST::kAnyId;
        entry->filled = false;
    }
    // The context tables were corrected toward the old printer's widths.
    for (auto& entry : m_contextWidths)
        entry->filled = false;
}

namespace {

// One slot shared by the accessor and the reset, so both act on the same cache.
std::unique_ptr<FFONTCACHE>& FontMetricCacheSlot()
{
    static std::unique_ptr<FFONTCACHE> cache;
    return cache;
}

}  // namespace

FFONTCACHE& FontMetricCache()
{
    std::unique_ptr<FFONTCACHE>& cache = FontMetricCacheSlot();
    if (!cache)
        cache = std::make_unique<FFONTCACHE>();
    return *cache;
}

// Destroys the cache, and with it every table and reference handed out before; the next
// FontMetricCache call builds an empty one.
void ResetFontMetricCache()
{
    FontMetricCacheSlot().reset();
}
