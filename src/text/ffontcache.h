// The process-wide cache of text metrics and character width tables. Text is laid out in twips
// with the metrics and widths of the reference printer, so that a form breaks its lines alike on
// screen and on paper, and drawn with each device's own widths corrected toward the printer's.
// The line layout, the editor and the data types ask it; the printer set-up invalidates it.
//
// Metrics come from the drawing layer's realised fonts, which are unhinted: at a character
// height of em device pixels (the size in twips times the device's pixels per inch / 1440,
// rounded half away from zero), a face whose OS/2 table gives usWinAscent A, usWinDescent D and
// whose head table gives unitsPerEm U has
//     ascent  = round(A x em / U)      descent = round(D x em / U)
//     height  = ascent + descent       internal leading = height - em
// in device pixels, each rounded half away from zero; the cache reports these four in twips
// (value x 1440 / pixels per inch, rounded the same way). With the Liberation faces that stand
// in for them: Arial A 1854, D 434; Times New Roman A 1825, D 443; Courier New A 1705, D 615;
// U 2048 for all three. So 12-point Arial at 96 dpi has ascent 210, descent 45, height 255.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>

#include "platform/drawing/cdc.h"
#include "text/fcharfmt.h"

// What a metric or width entry was measured for.
struct FONTCACHEKEY {
    uint8_t kind = 0;  // drawing context kind
    uint16_t printerId = 0;
    uint32_t orientation = 0;  // the page layout's orientation byte
    uint16_t face = 0;
    uint16_t size = 0;
    int16_t bold = 0;
    int16_t italic = 0;
    uint32_t scale = 0;  // device units per inch of the context; 100 for the reference printer
    uint16_t escapement = 0;
    bool operator==(const FONTCACHEKEY&) const = default;
};

class FONTMETRICENTRY {
public:
    FONTCACHEKEY key;
    bool filled = false;  // a preallocated entry matches nothing
    TEXTMETRIC layout;    // the taller of the printer's and the screen's
    TEXTMETRIC screen;
};

class WIDTHTABLEENTRY {
public:
    FONTCACHEKEY key;
    bool filled = false;
    std::array<uint16_t, 256> widths{};
};

class FFONTCACHE {
public:
    static constexpr size_t kMetricEntries = 30;
    static constexpr size_t kWidthTables = 20;  // each of the printer and the context lists
    static constexpr uint32_t kReferenceScale = 100;

    // All entries are made here and reused; none is added or freed until the destructor.
    FFONTCACHE();
    ~FFONTCACHE();
    FFONTCACHE(const FFONTCACHE&) = delete;
    FFONTCACHE& operator=(const FFONTCACHE&) = delete;

    // The format's metrics measured on the reference printer (printerId, orientation) and on the
    // screen. tmHeight, tmAscent, tmDescent and tmInternalLeading are twips, the other fields
    // device units. layout gets the record with the larger height (the printer's when equal),
    // screen the screen's. Either output may be null.
    void GetTextMetrics(uint8_t kind, uint16_t printerId, uint32_t orientation, const FCHARFMT& format,
                        uint16_t escapement, TEXTMETRIC* layout, TEXTMETRIC* screen);
    // The 256 advance widths of the format on the context at its current mapping, in its logical
    // units (twips for the engine's contexts), corrected toward the reference printer's
    // (AdjustWidthTable). Null without a context. Good until the entry is reused.
    const uint16_t* GetWidthTable(CDC* context, uint8_t kind, uint16_t printerId, uint32_t orientation,
                                  const FCHARFMT& format, uint16_t escapement);
    // The same on the reference printer mapped to twips: the widths that lines are broken with.
    const uint16_t* GetPrinterWidthTable(uint16_t printerId, uint32_t orientation, const FCHARFMT& format,
                                         uint16_t escapement);
    // After the printer set-up: the metrics and printer tables no longer match any printer id,
    // and the context tables, corrected toward the old printer, are measured again.
    void InvalidatePrinterEntries();

    // How many times a font was measured for a metric entry, a printer and a context width
    // table since construction: each is one cache miss.
    uint32_t GetMetricMeasureCount() const { return m_metricMeasures; }
    uint32_t GetPrinterWidthMeasureCount() const { return m_printerWidthMeasures; }
    uint32_t GetWidthMeasureCount() const { return m_widthMeasures; }

private:
    template <class Entry>
    static Entry* Find(std::list<std::unique_ptr<Entry>>& list, const FONTCACHEKEY& key);
    template <class Entry>
    static Entry& TakeLeastRecent(std::list<std::unique_ptr<Entry>>& list);
    void MeasureFont(const FONTCACHEKEY& key, const FCHARFMT& format, FONTMETRICENTRY& entry);

    std::list<std::unique_ptr<FONTMETRICENTRY>> m_metrics;
    std::list<std::unique_ptr<WIDTHTABLEENTRY>> m_printerWidths;
    std::list<std::unique_ptr<WIDTHTABLEENTRY>> m_contextWidths;
    uint32_t m_metricMeasures = 0;
    uint32_t m_printerWidthMeasures = 0;
    uint32_t m_widthMeasures = 0;
};

// For each character code, the advance width the device context reports for its selected font,
// less the font's overhang, held to 0 .. 65535.
void FillWidthTable(const CDC* dc, uint16_t* table);
// The width of ten letters of typical English text: the letters a to z weighted by how often
// they occur (the weights sum to 448), times 10 / 448.
int32_t WeightedLetterWidth(const uint16_t* table);
// Brings table closer to printerTable. The tables are in tableUnitsPerInch and
// printerUnitsPerInch: p, the printer's weighted letter width in the table's units, against w,
// the table's; the correction is (p - w) / 11 rounded, shrinking by at most w / 70 rounded, and
// is added to every non-zero width (none goes below 0). Answers the correction.
int32_t AdjustWidthTable(uint16_t* table, const uint16_t* printerTable, int32_t tableUnitsPerInch,
                         int32_t printerUnitsPerInch);

// The process's cache, made on first use (the application will own it later).
FFONTCACHE& FontMetricCache();
// Drops the process's cache; the next FontMetricCache() makes a fresh one. For tests.
void ResetFontMetricCache();
