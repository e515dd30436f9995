// Line layout: breaking a text block's text into lines by the reference printer's widths,
// measuring each line's height, filling the line buffer with aligned and justified widths and
// painting its runs with their fonts, strike-through and underlines; mapping between x offsets
// and text positions for the caret and the mouse; and the hot areas of single-underlined runs.
// The text block's layout driver, the editing engine, the caret code and the tip window use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/drawing/geometry.h"
#include "text/fcharfmt.h"
#include "text/textpos.h"

class FDRAWCTX;
class FTEXTBLOCK;

// A part of a text's format left unchanged by its codes takes the default's; a part the default
// leaves unchanged too takes the engine's default (no style, black, face 0, 12 points). A face
// outside the system face table becomes face 0, an underline kind without a line (1) none.
FCHARFMT ResolveFormat(const FCHARFMT& cursorFormat, const FCHARFMT& defaultFormat);

// The selection a line paints inverted: the anchor and the caret end, in either order.
struct TEXTSELECTION {
    uint8_t active = 0;
    TEXTCURSOR anchor;
    TEXTCURSOR caret;
};

// The hot area of one hyperlink (a single-underlined run): its part on its first line, the
// full-width lines between, and its part on its last line, in the block's coordinates.
class HLINKAREA {
public:
    RECT m_first;
    RECT m_middle;
    RECT m_last;

    void Clear();
    // All four coordinates of the first rectangle are 0.
    bool IsEmpty() const;
    // In any of the rectangles; left and top inclusive, right and bottom exclusive.
    bool PtInArea(POINT p) const;
    // Moves every rectangle that is not all zeros.
    void Offset(int32_t dx, int32_t dy);
};

// What identifies a laid-out line for the editing engine's change detection.
class LINEKEY {
public:
    RECT m_rect;
    TEXTPOS m_pos;
    FCHARFMT m_format = FCHARFMT::Unchanged();

    bool Matches(const RECT& rect, const TEXTPOS& pos, const FCHARFMT& format) const;
    void Invalidate() { *this = LINEKEY(); }
    bool IsEmpty() const { return !m_pos.IsSet(); }
};

// Heights of a format's font in twips.
struct FONTHEIGHTS {
    int32_t height = 0;
    int32_t ascent = 0;
    int32_t descent = 0;
};

// Where the layout takes its widths and heights: the process's font caches, unless a test puts
// tables of its own in their place. Tables hold 256 widths indexed by byte and stay good until
// the next request.
class TextMeasure {
public:
    virtual ~TextMeasure();
    // The reference printer's widths in twips: the widths lines are broken with.
    virtual const uint16_t* PrinterWidths(const FDRAWCTX& ctx, const FCHARFMT& format, uint16_t rotation) = 0;
    // The context's own widths in its logical units, corrected toward the printer's; null when
    // the context cannot measure (the reference widths then stand).
    virtual const uint16_t* DeviceWidths(const FDRAWCTX& ctx, const FCHARFMT& format, uint16_t rotation) = 0;
    virtual FONTHEIGHTS Heights(const FDRAWCTX& ctx, const FCHARFMT& format, uint16_t rotation) = 0;
};

// The measure in use; SetTextMeasure(nullptr) goes back to the font caches. The source must
// outlive its use.
TextMeasure& CurrentTextMeasure();
void SetTextMeasure(TextMeasure* measure);

// The line buffer of the line last prepared: its characters (CR, LF and the end mark stand as
// one space at the end of a line they end), one width per character in the context's logical
// units, and the places where the format changes. The layout keeps one; it grows with the line.
struct LINEBUFFER {
    struct FORMATMARK {
        size_t at = 0;  // the first character in the format
        FCHARFMT format = FCHARFMT::Unchanged();  // as the codes left it, unresolved
    };
    std::vector<char> chars;
    std::vector<int32_t> widths;
    std::vector<FORMATMARK> marks;
    size_t stretchEnd = 0;  // after the last character of the part whose spaces stretch
    int32_t xOffset = 0;    // from the alignment
    int32_t extra = 0;      // what justification spreads over the inner spaces
};

class TEXTLINE {
public:
    enum : uint8_t {
        kWrapped = 0,
        kLineEnd = 1,  // ends at a CR or LF
        kTextEnd = 3,  // ends at the end mark
        kNoText = 4,
    };
    static constexpr uint16_t kNaturalHeight = 0xFFFF;
    // More leading spaces than this make a line of their own.
    static constexpr int32_t kMaxLeadingSpaces = 400;

    // The block's first line at top, broken and measured.
    void Begin(uint16_t fixedHeight, uint16_t rotation, const TEXTCURSOR& start, int32_t top, FDRAWCTX* ctx,
               int32_t available, const FCHARFMT& defaultFormat);
    // The following line (from this one's end, at this one's bottom), broken and measured; the
    // last line answers itself.
    TEXTLINE Next(uint16_t fixedHeight, FDRAWCTX* ctx, int32_t available, const FCHARFMT& defaultFormat) const;

    // Fills the line buffer with reference widths, aligned (0 left, 1 right, 3 centred,
    // 4 justified; any other value counts as left).
    void Prepare(FDRAWCTX* ctx, int32_t available, const FCHARFMT& defaultFormat, uint8_t alignment);
    // Replaces them by the device's widths and aligns again; nothing when the context prints.
    void BuildPaintWidths(FDRAWCTX* ctx, const FTEXTBLOCK& block);
    // Prepares with the block's width, default format and alignment, then draws the runs and
    // the selection.
    void Paint(FDRAWCTX* ctx, const FTEXTBLOCK& block, const TEXTSELECTION* selection, bool erase);

    // The x of the character at target (the line's end x when the line does not hold it); at
    // gets the cursor there and index its place in the line buffer. True when that character
    // is one of the line buffer's.
    bool XOfPosition(const TEXTPOS& target, FDRAWCTX* ctx, const FTEXTBLOCK& block, int32_t* x,
                     TEXTCURSOR* at = nullptr, size_t* index = nullptr);
    // The character whose cell holds x, and that cell's left x. Without allowLineEnd the line's
    // last character is the farthest answer; with it, past that comes the next line's start.
    TEXTCURSOR PositionFromX(int32_t x, FDRAWCTX* ctx, const FTEXTBLOCK& block, bool allowLineEnd,
                             int32_t* cellLeft = nullptr);
    void PaintSelection(FDRAWCTX* ctx, const FTEXTBLOCK& block, const TEXTSELECTION& selection);
    // Inverts the line's height from the x of from to the x of to (each held to the line).
    void InvertRange(FDRAWCTX* ctx, const FTEXTBLOCK& block, const TEXTPOS& from, const TEXTPOS& to);

    // Neither record is marked invalid and this one still has the saved start, end and rectangle.
    bool IsUnchanged(const TEXTLINE& saved) const;
    // Adds the hot areas of the line's single-underlined runs from areas[index] on; continuing
    // tells (in and out) that a link runs on from the line before. Answers the next free index.
    uint16_t CollectLinkAreas(FDRAWCTX* ctx, const FTEXTBLOCK& block, HLINKAREA* areas, uint16_t index,
                              uint16_t capacity, bool* continuing);
    LINEKEY GetKey() const;

    const RECT& GetRect() const { return m_rect; }
    int32_t GetTop() const { return m_rect.top; }
    int32_t GetBottom() const { return m_rect.bottom; }
    int32_t GetBaseline() const { return m_rect.bottom - m_descent; }
    uint16_t GetHeight() const { return m_height; }
    uint16_t GetAscent() const { return m_ascent; }
    uint16_t GetDescent() const { return m_descent; }
    const TEXTCURSOR& GetStart() const { return m_start; }
    const TEXTCURSOR& GetRawStart() const { return m_rawStart; }
    const TEXTCURSOR& GetEnd() const { return m_end; }
    uint8_t GetBreakKind() const { return m_breakKind; }
    bool IsFirst() const { return m_first != 0; }
    bool IsLast() const { return m_last != 0 || m_breakKind == kNoText; }
    bool IsWrapped() const { return m_wrapped != 0; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetInnerSpaces() const { return m_innerSpaces; }
    int32_t GetLeadingSpaces() const { return m_leadingSpaces; }
    uint16_t GetSerial() const { return m_serial; }
    uint16_t GetRotation() const { return m_rotation; }
    bool IsInvalid() const { return m_invalid != 0; }
    void SetInvalid(bool invalid) { m_invalid = invalid ? 1 : 0; }

    // What the layout last prepared.
    static const LINEBUFFER& GetBuffer();

private:
    void Break(FDRAWCTX* ctx, int32_t available, const FCHARFMT& defaultFormat);
    void MeasureHeight(FDRAWCTX* ctx, const FCHARFMT& defaultFormat);
    void SetFixedHeight(FDRAWCTX* ctx, uint16_t fixedHeight, const FCHARFMT& defaultFormat);
    void Measure(uint16_t fixedHeight, FDRAWCTX* ctx, const FCHARFMT& defaultFormat);
    void PaintRuns(FDRAWCTX* ctx, const FTEXTBLOCK& block, bool erase);
    // Prepared with the block's values and the device's widths.
    void PrepareForDevice(FDRAWCTX* ctx, const FTEXTBLOCK& block);

    uint32_t m_fixedHeight = 0;
    RECT m_rect;
    TEXTCURSOR m_end;
    TEXTCURSOR m_start;
    TEXTCURSOR m_rawStart;
    TEXTCURSOR m_contentEnd;  // after the last character that counts for the line's width
    uint8_t m_breakKind = kNoText;
    uint16_t m_height = 0;
    uint16_t m_ascent = 0;
    uint16_t m_descent = 0;
    uint16_t m_rotation = 0;
    uint8_t m_first = 0;
    uint8_t m_last = 0;
    uint8_t m_invalid = 0;
    uint16_t m_serial = 0;
    // The breaking's counters.
    uint8_t m_wrapped = 0;
    int32_t m_innerSpaces = 0;
    int32_t m_leadingSpaces = 0;
    int32_t m_width = 0;
    int32_t m_available = 0;
};
