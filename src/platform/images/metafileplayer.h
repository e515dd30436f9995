// Replays the records of a standard Windows metafile onto a device context: the drawing of
// metafile images. Mapping, state, objects (pens, brushes, fonts, regions, palettes in the object
// table the header sizes), figures, text, DIB bitmaps and clipping are played; records it does not
// know are passed over. Every record's size and every object index is checked, and the records
// only ever move forward, so damaged bits draw what they can and end. The context is put back as
// it was found, and the metafile's clipping never reaches outside the clip it was played in.
#pragma once

#include <QRegion>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "platform/drawing/crgn.h"
#include "platform/drawing/gdiobjects.h"

class CDC;

struct MetafileHeader {
    uint16_t type = 0;         // 1 memory, 2 disk
    uint16_t headerWords = 0;  // 9
    uint16_t version = 0;      // 0x100 or 0x300
    uint32_t sizeWords = 0;    // the whole metafile, in 16-bit words
    uint16_t objects = 0;      // slots of the object table
    uint32_t maxRecord = 0;    // words of the largest record
    uint16_t parameters = 0;
};

class MetafilePlayer {
public:
    struct Result {
        uint32_t played = 0;   // records drawn or applied
        uint32_t skipped = 0;  // unknown, unsupported or malformed records, bad object indices
        bool ended = false;    // the end record was reached
        bool damaged = false;  // a record's size ran past the bits (playing stopped there)
    };

    // What making a metafile from bits checks: a whole header of 9 words and a known version.
    // The type is read, not checked.
    static bool ReadHeader(const uint8_t* bits, size_t size, MetafileHeader* out);

    explicit MetafilePlayer(CDC& dc) : m_dc(dc) {}
    MetafilePlayer(const MetafilePlayer&) = delete;
    MetafilePlayer& operator=(const MetafilePlayer&) = delete;

    // Whether every record lies whole in the bits, up to the end record or the end of the bits.
    static bool RecordsFit(const uint8_t* bits, size_t size);

    // False (nothing drawn) when the bits make no metafile.
    bool Play(const uint8_t* bits, size_t size, Result* result = nullptr);

private:
    struct Palette {
        std::vector<uint32_t> entries;
    };
    // Logical units. Shared, so that the object table copies handles as GDI's does.
    struct Region {
        std::shared_ptr<const QRegion> area;
    };
    using Object = std::variant<std::monostate, CPen, CBrush, CFont, Region, Palette>;

    // The free slots of the object table, lowest first in constant time: one bit per free slot,
    // and one summary bit per word that has a free slot. The table has at most 0xFFFF slots, so
    // the summary is 16 words.
    class FreeSlots {
    public:
        void Reset(size_t slots);
        // The lowest free slot, now taken; none when the table is full.
        std::optional<size_t> Take();
        void Release(size_t slot);

    private:
        static constexpr size_t kMostSlots = 0x10000;
        std::vector<uint64_t> m_words;
        std::array<uint64_t, kMostSlots / 64 / 64> m_summary{};
    };

    // The end of the record at pos, or 0 when its size is below its header or runs past the bits.
    static size_t RecordEnd(const uint8_t* bits, size_t size, size_t pos);

    // The parameter words of one record.
    struct Params {
        const uint8_t* data = nullptr;
        size_t words = 0;
        bool Has(size_t n) const { return words >= n; }
        int16_t S(size_t i) const;
        uint16_t U(size_t i) const;
        uint32_t U32(size_t i) const;  // two words, low first
        const uint8_t* Bytes(size_t i) const { return data + 2 * i; }
        size_t BytesFrom(size_t i) const { return i <= words ? 2 * (words - i) : 0; }
    };

    // Plays one record; false when it is passed over.
    using Handler = bool (*)(MetafilePlayer& player, uint16_t function, const Params& p);
    struct RecordHandler {
        uint16_t function;
        Handler play;
    };
    // The handler of a record function; null for the records that are passed over.
    static Handler HandlerFor(uint16_t function);

    // The handlers that take more than an expression.
    bool ScaleExtent(uint16_t function, const Params& p);
    bool NewPen(const Params& p);
    bool NewBrush(const Params& p);
    bool NewDibPatternBrush(const Params& p);
    bool NewRegion(const Params& p);
    bool NewPalette(const Params& p);
    bool OffsetClip(const Params& p);
    bool SelectClipRegion(const Params& p);
    bool Create(Object object);
    const Object* Find(int16_t index) const;
    bool SelectIndex(int16_t index);
    bool DeleteIndex(int16_t index);
    bool RestoreTo(int16_t saved);
    bool SelectClip(const QRegion& logical);
    bool Figure(uint16_t function, const Params& p);
    bool Poly(uint16_t function, const Params& p);
    bool PolyPolygon(const Params& p);
    bool Text(const Params& p);
    bool ExtText(const Params& p);
    bool Bitmap(uint16_t function, const Params& p);
    bool RegionRecord(uint16_t function, const Params& p);
    static std::optional<QRegion> ParseRegion(const Params& p);
    static std::optional<CFont> ParseFont(const Params& p);
    static std::optional<CBrush> ParsePatternBrush(const Params& p);
    QRegion ToDevice(const QRegion& logical) const;

    CDC& m_dc;
    std::vector<Object> m_objects;
    FreeSlots m_free;
    std::optional<CRgn> m_baseClip;  // device units
    int m_baseLevel = 0;             // the context's saved level before playing
    int m_depth = 0;                 // the metafile's own saves
};
