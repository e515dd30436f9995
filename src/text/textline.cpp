#include "text/textline.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "document/dc/fdrawctx.h"
#include "document/dc/viewdc.h"
#include "platform/drawing/cdc.h"
#include "platform/drawing/gdidefs.h"
#include "platform/drawing/gdiobjects.h"
#include "text/ffontcache.h"
#include "text/fonttable.h"
#include "text/formatcode.h"
#include "text/ftextblock.h"
#include "text/gdifontcache.h"

namespace {

constexpr uint8_t kCR = 13;
constexpr uint8_t kLF = 10;
constexpr uint8_t kSpace = 32;

int32_t Clamp32(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

uint16_t ClampU16(int64_t v)
{
    return uint16_t(std::clamp<int64_t>(v, 0, 0xFFFF));
}

bool SamePos(const TEXTPOS& a, const TEXTPOS& b)
{
    return a == b;
}

// The end mark is the store's last byte; a 0x1A before it is an ordinary byte.
bool AtEndMark(const TEXTPOS& p)
{
    return !p.IsSet() || (p.GetByte() == fmtcode::kEndMark && p.IsAtEnd());
}

bool AtLineEnd(const TEXTPOS& p)
{
    const uint8_t b = p.GetByte();
    return b == kCR || b == kLF || AtEndMark(p);
}

// At an ESC: applies the code and steps past it. An ESC that opens no complete code (a text that
// did not pass the loader's repair) is stepped over as if it were not there, by every walk alike.
void StepOverCode(TEXTCURSOR& c)
{
    TEXTCURSOR probe = c;
    if (probe.ApplyFormatCode()) {
        c = probe;
        return;
    }
    c.Next();
}

void ApplyCodesHere(TEXTCURSOR& c)
{
    while (c.GetByte() == fmtcode::kEsc)
        StepOverCode(c);
}

FDRAWCTX& Ctx(FDRAWCTX* ctx)
{
    static FDRAWCTX none;
    if (ctx)
        return *ctx;
    none = FDRAWCTX();
    return none;
}

const uint16_t* NoWidths()
{
    static const uint16_t zero[256] = {};
    return zero;
}

class CacheMeasure : public TextMeasure {
public:
    const uint16_t* PrinterWidths(const FDRAWCTX& ctx, const FCHARFMT& format, uint16_t rotation) override
    {
        return FontMetricCache().GetPrinterWidthTable(ctx.m_referencePrinter, ctx.m_layoutByte, format, rotation);
    }
    const uint16_t* DeviceWidths(const FDRAWCTX& ctx, const FCHARFMT& format, uint16_t rotation) override
    {
        if (!ctx.m_dc)
            return nullptr;
        return FontMetricCache().GetWidthTable(ctx.m_dc, ctx.m_kind, ctx.m_referencePrinter, ctx.m_layoutByte, format,
                                               rotation);
    }
    FONTHEIGHTS Heights(const FDRAWCTX& ctx, const FCHARFMT& format, uint16_t rotation) override
    {
        TEXTMETRIC tm;
        FontMetricCache().GetTextMetrics(kDcPrinter, ctx.m_referencePrinter, ctx.m_layoutByte, format, rotation, &tm,
                                         nullptr);
        return FONTHEIGHTS{tm.tmHeight, tm.tmAscent, tm.tmDescent};
    }
};

TextMeasure* g_measure = nullptr;

const uint16_t* PrinterTable(const FDRAWCTX& ctx, const FCHARFMT& resolved, uint16_t rotation)
{
    const uint16_t* t = CurrentTextMeasure().PrinterWidths(ctx, resolved, rotation);
    return t ? t : NoWidths();
}

// Every line begun or advanced gets its own number.
uint16_t g_serial = 12345;

// What the line buffer was last prepared for. The serial alone would not do: it wraps after
// 65536 lines, and one line may be prepared for more than one context.
struct PreparedFor {
    bool valid = false;
    uint16_t serial = 0;
    TEXTPOS rawStart;
    TEXTPOS end;
    int32_t available = 0;
    uint8_t alignment = 0;
    FCHARFMT defaultFormat;
    CDC* dc = nullptr;
    uint8_t kind = 0;
    uint16_t printer = 0;
    uint8_t layoutByte = 0;
    uint16_t rotation = 0;
    TextMeasure* measure = nullptr;
    SIZE windowExt;
    SIZE viewportExt;
    bool operator==(const PreparedFor&) const = default;
};

struct LayoutState {
    LINEBUFFER buffer;
    PreparedFor key;
    bool deviceBuilt = false;
};

LayoutState& State()
{
    static LayoutState state;
    return state;
}

PreparedFor KeyFor(uint16_t serial, const TEXTPOS& rawStart, const TEXTPOS& end, const FDRAWCTX& ctx,
                   int32_t available, const FCHARFMT& defaultFormat, uint8_t alignment, uint16_t rotation)
{
    PreparedFor k;
    k.valid = true;
    k.serial = serial;
    k.rawStart = rawStart;
    k.end = end;
    k.available = available;
    k.alignment = alignment;
    k.defaultFormat = defaultFormat;
    k.dc = ctx.m_dc;
    k.kind = ctx.m_kind;
    k.printer = ctx.m_referencePrinter;
    k.layoutByte = ctx.m_layoutByte;
    k.rotation = rotation;
    k.measure = &CurrentTextMeasure();
    if (ctx.m_dc) {
        k.windowExt = ctx.m_dc->GetWindowExt();
        k.viewportExt = ctx.m_dc->GetViewportExt();
    }
    return k;
}

// The offset and extra of an alignment for a line of width w in the available width a.
void Align(LINEBUFFER& buf, uint8_t alignment, int64_t a, int64_t w, bool wrapped)
{
    buf.xOffset = 0;
    buf.extra = 0;
    switch (alignment) {
    case FTEXTBLOCK::kAlignRight:
        buf.xOffset = Clamp32(a - w);
        break;
    case FTEXTBLOCK::kAlignCentre:
        buf.xOffset = Clamp32((a - w) / 2);
        break;
    case FTEXTBLOCK::kAlignJustify:
        buf.extra = wrapped ? Clamp32(a - w) : 0;
        break;
    default:  // left, and 2, which has no layout of its own
        break;
    }
}

// Spreads extra over the spaces after the leading ones and before the stretch end: each gets
// extra / inner, the first |extra % inner| one more unit of the extra's sign.
void DistributeExtra(LINEBUFFER& buf, int32_t extra, int32_t inner, int32_t leading)
{
    if (inner <= 0 || extra == 0)
        return;
    const int32_t share = extra / inner;
    int32_t remainder = std::abs(extra % inner);
    const int32_t unit = extra < 0 ? -1 : 1;
    const size_t end = std::min(buf.stretchEnd, buf.chars.size());
    for (size_t i = std::min<size_t>(size_t(std::max(leading, 0)), end); i < end; ++i) {
        if (buf.chars[i] != ' ')
            continue;
        int64_t w = int64_t(buf.widths[i]) + share;
        if (remainder > 0) {
            w += unit;
            --remainder;
        }
        buf.widths[i] = int32_t(std::clamp<int64_t>(w, 0, std::numeric_limits<int32_t>::max()));
    }
}


int64_t RunWidth(const LINEBUFFER& buf, size_t start, size_t end)
{
    int64_t width = 0;
    for (size_t k = start; k < end; ++k)
        width += buf.widths[k];
    return width;
}

// The widths of the first characters, up to end or the buffer's end.
int64_t SumWidths(const LINEBUFFER& buf, size_t end)
{
    return RunWidth(buf, 0, std::min(end, buf.widths.size()));
}

// A drawing context of the font cache's kind for the context's device.
void FillFontContext(VIEWDC& v, const FDRAWCTX& ctx)
{
    v.SetDC(ctx.m_dc);
    v.SetKind(ctx.m_kind);
    v.SetZoom(ctx.m_zoomX, ctx.m_zoomY);
    v.SetReferencePrinter(ctx.m_referencePrinter);
    v.SetLayoutByte(ctx.m_layoutByte);
}

// The run of characters from start up to the next format change: its end and the mark there.
size_t RunEnd(const LINEBUFFER& buf, size_t start, size_t& mark)
{
    while (mark < buf.marks.size() && buf.marks[mark].at <= start)
        ++mark;
    const size_t next = mark < buf.marks.size() ? buf.marks[mark].at : buf.chars.size();
    return std::min(next, buf.chars.size());
}


}  // namespace

// ---- formats ----

FCHARFMT ResolveFormat(const FCHARFMT& cursorFormat, const FCHARFMT& defaultFormat)
{
    FCHARFMT r = defaultFormat;
    r.Merge(&cursorFormat);
    auto flag = [](uint8_t v) -> uint8_t { return v == FCHARFMT::kUnchangedFlag ? 0 : (v != 0 ? 1 : 0); };
    r.bold = flag(r.bold);
    r.italic = flag(r.italic);
    r.strikeOut = flag(r.strikeOut);
    switch (r.underline) {
    case FCHARFMT::kUnderlineWords:
    case FCHARFMT::kUnderlineSingle:
    case FCHARFMT::kUnderlineDouble:
        break;
    default:
        r.underline = FCHARFMT::kUnderlineNone;
        break;
    }
    if (r.color == FCHARFMT::kUnchangedColor)
        r.color = 0;
    r.color &= 0x00FFFFFF;
    if (r.face == FCHARFMT::kUnchangedFace || int32_t(r.face) >= SystemFontTable().GetSize())
        r.face = 0;
    if (r.size == FCHARFMT::kUnchangedSize || r.size == 0)
        r.size = FCHARFMT::kDefaultSize;
    r.size = std::min<uint16_t>(r.size, uint16_t(fmtcode::kMaxValue));
    return r;
}

// ---- link areas and keys ----

void HLINKAREA::Clear()
{
    m_first = m_middle = m_last = RECT{};
}

bool HLINKAREA::IsEmpty() const
{
    return m_first.left == 0 && m_first.top == 0 && m_first.right == 0 && m_first.bottom == 0;
}

bool HLINKAREA::PtInArea(POINT p) const
{
    for (const RECT* r : {&m_first, &m_middle, &m_last})
        if (p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom)
            return true;
    return false;
}

void HLINKAREA::Offset(int32_t dx, int32_t dy)
{
    for (RECT* r : {&m_first, &m_middle, &m_last}) {
        if (r->left == 0 && r->top == 0 && r->right == 0 && r->bottom == 0)
            continue;
        r->left = Clamp32(int64_t(r->left) + dx);
        r->right = Clamp32(int64_t(r->right) + dx);
        r->top = Clamp32(int64_t(r->top) + dy);
        r->bottom = Clamp32(int64_t(r->bottom) + dy);
    }
}

bool LINEKEY::Matches(const RECT& rect, const TEXTPOS& pos, const FCHARFMT& format) const
{
    return m_rect.left == rect.left && m_rect.top == rect.top && m_rect.right == rect.right &&
           m_rect.bottom == rect.bottom && m_pos == pos && m_format == format;
}

// ---- the measure ----

TextMeasure::~TextMeasure() = default;

TextMeasure& CurrentTextMeasure()
{
    static CacheMeasure caches;
    return g_measure ? *g_measure : caches;
}

void SetTextMeasure(TextMeasure* measure)
{
    g_measure = measure;
    State().key.valid = false;
}

const LINEBUFFER& TEXTLINE::GetBuffer()
{
    return State().buffer;
}

// ---- breaking ----

namespace {

struct Measuring {
    TEXTCURSOR cursor;
    uint8_t wrapped = 1;
    int32_t inner = 0;
    int32_t leading = 0;
    int64_t width = 0;
    const uint16_t* table = nullptr;
};

// The printer's widths lines are broken with, in the format at a cursor.
struct BreakWidths {
    FDRAWCTX& ctx;
    const FCHARFMT& defaultFormat;
    uint16_t rotation;

    const uint16_t* At(const TEXTCURSOR& c) const
    {
        return PrinterTable(ctx, ResolveFormat(c.GetFormat(), defaultFormat), rotation);
    }
};

// Leading spaces, whatever their width.
void TakeLeadingSpaces(Measuring& m, const BreakWidths& widths)
{
    while (true) {
        const uint8_t b = m.cursor.GetByte();
        if (b == fmtcode::kEsc) {
            StepOverCode(m.cursor);
            m.table = widths.At(m.cursor);
        } else if (b == kSpace) {
            ++m.leading;
            m.width += m.table[kSpace];
            m.cursor.Next();
        } else {
            break;
        }
    }
}

// Whole words while they fit: the state after the last word that did (with its line end when
// the line ends there), or noneFitted.
Measuring FitWords(Measuring m, const Measuring& noneFitted, int64_t avail, const BreakWidths& widths)
{
    Measuring committed = noneFitted;
    while (true) {
        const uint8_t b = m.cursor.GetByte();
        if (b > kSpace && m.width <= avail) {
            m.width += m.table[b];
            m.cursor.Next();
            continue;
        }
        if (m.width >= avail)
            return committed;  // the word does not fit: the committed state stands
        if (b == fmtcode::kEsc) {
            StepOverCode(m.cursor);
            m.table = widths.At(m.cursor);
            continue;
        }
        if (AtLineEnd(m.cursor)) {
            m.wrapped = 0;
            return m;
        }
        // The word fits; its separator and the spaces after it are inner spaces.
        committed = m;
        ++m.inner;
        m.width += m.table[kSpace];
        m.cursor.Next();
        while (m.cursor.GetByte() == kSpace) {
            ++m.inner;
            m.width += m.table[kSpace];
            m.cursor.Next();
        }
    }
}

// A word wider than the line, cut inside: true when the cut reached the width (the line then
// wraps there), false when the word ended first.
bool CutWord(Measuring& m, int64_t avail, const BreakWidths& widths)
{
    m.table = widths.At(m.cursor);
    int steps = 0;
    while (true) {
        if (AtLineEnd(m.cursor))
            return false;
        if (m.cursor.GetByte() == fmtcode::kEsc) {
            ApplyCodesHere(m.cursor);
            m.table = widths.At(m.cursor);
            ++steps;
            continue;
        }
        const Measuring before = m;
        m.width += m.table[m.cursor.GetByte()];
        m.cursor.Next();
        if (m.width >= avail) {
            if (steps >= 2)
                m = before;
            m.wrapped = 1;
            return true;
        }
        ++steps;
    }
}

// Past the spaces and codes after the line's content, and past the CR or LF that ends it: how
// the line ends.
uint8_t PassLineEnd(TEXTCURSOR& c)
{
    while (true) {
        const uint8_t b = c.GetByte();
        if (b == fmtcode::kEsc)
            StepOverCode(c);
        else if (b == kSpace)
            c.Next();
        else
            break;
    }
    if (AtEndMark(c))
        return TEXTLINE::kTextEnd;
    if (c.GetByte() == kCR || c.GetByte() == kLF) {
        c.Next();
        return TEXTLINE::kLineEnd;
    }
    return TEXTLINE::kWrapped;
}

}  // namespace

void TEXTLINE::Begin(uint16_t fixedHeight, uint16_t rotation, const TEXTCURSOR& start, int32_t top, FDRAWCTX* ctx,
                     int32_t available, const FCHARFMT& defaultFormat)
{
    m_rotation = rotation;
    m_rawStart = start;
    m_start = start;
    ApplyCodesHere(m_start);
    m_rect = RECT{0, top, std::max(available, 0), top};
    m_first = 1;
    m_last = 0;
    m_invalid = 0;
    m_serial = g_serial++;
    Break(ctx, available, defaultFormat);
    Measure(fixedHeight, ctx, defaultFormat);
}

TEXTLINE TEXTLINE::Next(uint16_t fixedHeight, FDRAWCTX* ctx, int32_t available, const FCHARFMT& defaultFormat) const
{
    if (IsLast())
        return *this;
    TEXTLINE next;
    next.Begin(fixedHeight, m_rotation, m_end, m_rect.bottom, ctx, available, defaultFormat);
    next.m_first = 0;
    return next;
}

void TEXTLINE::Break(FDRAWCTX* ctxIn, int32_t available, const FCHARFMT& defaultFormat)
{
    FDRAWCTX& ctx = Ctx(ctxIn);
    m_available = available;
    if (!m_start.IsSet()) {
        m_breakKind = kNoText;
        m_end = m_contentEnd = m_start;
        m_wrapped = 0;
        m_innerSpaces = m_leadingSpaces = m_width = 0;
        return;
    }
    const BreakWidths widths{ctx, defaultFormat, m_rotation};
    const int64_t avail = available;

    Measuring start;
    start.cursor = m_start;
    start.table = widths.At(start.cursor);
    Measuring m = start;
    TakeLeadingSpaces(m, widths);
    const bool wordsMayFit = m.width <= avail && m.leading <= kMaxLeadingSpaces;
    Measuring committed = wordsMayFit ? FitWords(m, start, avail, widths) : m;
    if (!wordsMayFit)
        committed.wrapped = 0;  // the spaces make a line of their own

    // Nothing fitted. A word wider than the line is cut inside; so is a line that begins with
    // another separator (a TAB) before a word too wide, which would otherwise never advance.
    bool cut = false;
    if (SamePos(committed.cursor, m_start) && !AtLineEnd(m_start) && m_start.GetByte() != kSpace)
        cut = CutWord(committed, avail, widths);

    m_contentEnd = committed.cursor;
    m_breakKind = cut ? uint8_t(kWrapped) : PassLineEnd(committed.cursor);
    m_end = committed.cursor;
    m_wrapped = committed.wrapped;
    m_innerSpaces = committed.inner;
    m_leadingSpaces = committed.leading;
    m_width = Clamp32(committed.width);
    m_last = m_breakKind == kTextEnd ? 1 : 0;
}

// ---- heights ----

void TEXTLINE::Measure(uint16_t fixedHeight, FDRAWCTX* ctx, const FCHARFMT& defaultFormat)
{
    if (fixedHeight != kNaturalHeight) {
        m_fixedHeight = 1;
        SetFixedHeight(ctx, fixedHeight, defaultFormat);
    } else {
        m_fixedHeight = 0;
        MeasureHeight(ctx, defaultFormat);
    }
    m_rect.bottom = Clamp32(int64_t(m_rect.top) + m_height);
}

void TEXTLINE::SetFixedHeight(FDRAWCTX* ctx, uint16_t fixedHeight, const FCHARFMT& defaultFormat)
{
    const FONTHEIGHTS h =
        CurrentTextMeasure().Heights(Ctx(ctx), ResolveFormat(defaultFormat, defaultFormat), m_rotation);
    m_height = fixedHeight;
    m_descent = uint16_t(std::clamp<int32_t>(h.descent, 0, fixedHeight));
    m_ascent = uint16_t(fixedHeight - m_descent);
}

void TEXTLINE::MeasureHeight(FDRAWCTX* ctxIn, const FCHARFMT& defaultFormat)
{
    FDRAWCTX& ctx = Ctx(ctxIn);
    TextMeasure& measure = CurrentTextMeasure();
    auto heightsOf = [&](const TEXTCURSOR& c) {
        return measure.Heights(ctx, ResolveFormat(c.GetFormat(), defaultFormat), m_rotation);
    };
    auto raise = [](FONTHEIGHTS& v, const FONTHEIGHTS& by) {
        v.ascent = std::max(v.ascent, by.ascent);
        v.descent = std::max(v.descent, by.descent);
    };

    FONTHEIGHTS v = heightsOf(m_rawStart);
    if (m_rawStart.IsSet()) {
        // Over the spaces and codes at the line's start.
        TEXTCURSOR c = m_rawStart;
        bool visible = false;
        while (!SamePos(c, m_end)) {
            const uint8_t b = c.GetByte();
            if (b == fmtcode::kEsc) {
                StepOverCode(c);
                raise(v, heightsOf(c));
            } else if (b == kSpace) {
                c.Next();
            } else {
                visible = !AtLineEnd(c);
                break;
            }
        }
        // The line's characters count, each in its own format: from the first visible one to
        // the last that counts for the width.
        if (visible) {
            v = heightsOf(c);
            bool changed = false;
            while (!SamePos(c, m_contentEnd) && !AtEndMark(c)) {
                const uint8_t b = c.GetByte();
                if (b == fmtcode::kEsc) {
                    StepOverCode(c);
                    changed = true;
                    continue;
                }
                if (changed && b != kSpace) {
                    raise(v, heightsOf(c));
                    changed = false;
                }
                c.Next();
            }
        }
    }
    m_ascent = ClampU16(v.ascent);
    m_descent = ClampU16(v.descent);
    m_height = ClampU16(int64_t(m_ascent) + m_descent);
}

// ---- the line buffer ----

namespace {

// Empties the buffer for the next line; what a freak line took is given back.
void ResetBuffer(LINEBUFFER& buf)
{
    constexpr size_t kKeptCapacity = 1 << 14;
    if (buf.chars.capacity() > kKeptCapacity) {
        std::vector<char>().swap(buf.chars);
        std::vector<int32_t>().swap(buf.widths);
    }
    if (buf.marks.capacity() > kKeptCapacity)
        std::vector<LINEBUFFER::FORMATMARK>().swap(buf.marks);
    buf.chars.clear();
    buf.widths.clear();
    buf.marks.clear();
    buf.stretchEnd = 0;
    buf.xOffset = 0;
    buf.extra = 0;
}

// Fills the line buffer from a line's start with the printer's widths, in the line's three
// parts: its leading spaces, its content up to where the spaces stop stretching, and the
// spaces after it.
class LineFill {
public:
    LineFill(LINEBUFFER& buf, const TEXTCURSOR& start, FDRAWCTX& ctx, const FCHARFMT& defaultFormat,
             uint16_t rotation)
        : m_buf(buf), m_at(start), m_ctx(ctx), m_defaultFormat(defaultFormat), m_rotation(rotation)
    {
        TakeTable();
    }

    void LeadingSpaces(int32_t count)
    {
        for (int32_t n = 0; n < count;) {
            const int taken = TakeSpaceOrCode();
            if (taken < 0)
                break;
            n += taken;
        }
    }

    // The justification's extra goes to the spaces here: extra / innerSpaces each, the first
    // |extra % innerSpaces| one more unit of the extra's sign.
    void Content(const TEXTPOS& contentEnd, int32_t extra, int32_t innerSpaces)
    {
        int32_t share = 0, remainder = 0;
        if (extra != 0 && innerSpaces > 0) {
            share = extra / innerSpaces;
            remainder = extra % innerSpaces;
        }
        while (!SamePos(m_at, contentEnd) && !AtEndMark(m_at)) {
            const uint8_t c = m_at.GetByte();
            if (c == fmtcode::kEsc) {
                Code();
                continue;
            }
            if (c == kCR || c == kLF)
                break;
            int32_t w = m_table[c];
            if (c == kSpace) {
                w += share;
                if (remainder > 0) {
                    ++w;
                    --remainder;
                } else if (remainder < 0) {
                    --w;
                    ++remainder;
                }
                w = std::max(w, 0);
            }
            Append(char(c), w);
            m_at.Next();
        }
        m_buf.stretchEnd = m_buf.chars.size();
    }

    // Up to the line's end; a line that ends at a CR, an LF or the end mark (a hard end) gets
    // one space for it.
    void TrailingSpaces(const TEXTPOS& end, bool hardEnd)
    {
        while (!SamePos(m_at, end) && TakeSpaceOrCode() >= 0) {
        }
        if (hardEnd)
            Append(' ', m_table[kSpace]);
    }

private:
    void Append(char ch, int32_t w)
    {
        m_buf.chars.push_back(ch);
        m_buf.widths.push_back(w);
    }

    // Takes the format code or the space at the position: 1 for a space, 0 for a code, -1 (and
    // nothing taken) for anything else.
    int TakeSpaceOrCode()
    {
        const uint8_t c = m_at.GetByte();
        if (c == fmtcode::kEsc) {
            Code();
            return 0;
        }
        if (c != kSpace)
            return -1;
        Append(' ', m_table[kSpace]);
        m_at.Next();
        return 1;
    }

    // One mark for each run of codes: the format the run leaves.
    void Code()
    {
        StepOverCode(m_at);
        if (!m_buf.marks.empty() && m_buf.marks.back().at == m_buf.chars.size())
            m_buf.marks.back().format = m_at.GetFormat();
        else
            m_buf.marks.push_back(LINEBUFFER::FORMATMARK{m_buf.chars.size(), m_at.GetFormat()});
        TakeTable();
    }

    void TakeTable() { m_table = PrinterTable(m_ctx, ResolveFormat(m_at.GetFormat(), m_defaultFormat), m_rotation); }

    LINEBUFFER& m_buf;
    TEXTCURSOR m_at;
    FDRAWCTX& m_ctx;
    const FCHARFMT& m_defaultFormat;
    uint16_t m_rotation;
    const uint16_t* m_table = nullptr;
};

}  // namespace

void TEXTLINE::Prepare(FDRAWCTX* ctxIn, int32_t available, const FCHARFMT& defaultFormat, uint8_t alignment)
{
    FDRAWCTX& ctx = Ctx(ctxIn);
    LayoutState& s = State();
    const PreparedFor key = KeyFor(m_serial, m_rawStart, m_end, ctx, available, defaultFormat, alignment, m_rotation);
    if (s.key == key)
        return;
    s.key = key;
    s.deviceBuilt = false;
    LINEBUFFER& buf = s.buffer;
    ResetBuffer(buf);
    if (m_breakKind == kNoText || !m_start.IsSet())
        return;

    Align(buf, alignment, available, m_width, m_wrapped != 0);
    LineFill fill(buf, m_start, ctx, defaultFormat, m_rotation);
    fill.LeadingSpaces(m_leadingSpaces);
    fill.Content(m_contentEnd, buf.extra, m_innerSpaces);
    fill.TrailingSpaces(m_end, m_breakKind == kLineEnd || m_breakKind == kTextEnd);
}

void TEXTLINE::BuildPaintWidths(FDRAWCTX* ctxIn, const FTEXTBLOCK& /*block*/)
{
    FDRAWCTX& ctx = Ctx(ctxIn);
    LayoutState& s = State();
    if (!s.key.valid || s.key.serial != m_serial || !SamePos(s.key.rawStart, m_rawStart) || s.deviceBuilt)
        return;
    s.deviceBuilt = true;
    if (ctx.m_dc && ctx.m_dc->IsPrinting())
        return;
    LINEBUFFER& buf = s.buffer;
    if (buf.chars.empty())
        return;

    TextMeasure& measure = CurrentTextMeasure();
    const FCHARFMT& def = s.key.defaultFormat;
    auto deviceTable = [&](const FCHARFMT& unresolved) {
        const FCHARFMT f = ResolveFormat(unresolved, def);
        const uint16_t* t = measure.DeviceWidths(ctx, f, m_rotation);
        return t;
    };
    const uint16_t* table = deviceTable(m_start.GetFormat());
    if (!table)
        return;  // a context that cannot measure keeps the reference widths

    size_t mark = 0;
    for (size_t i = 0; i < buf.chars.size(); ++i) {
        while (mark < buf.marks.size() && buf.marks[mark].at <= i) {
            if (const uint16_t* t = deviceTable(buf.marks[mark].format))
                table = t;
            ++mark;
        }
        buf.widths[i] = table[uint8_t(buf.chars[i])];
    }

    const int64_t a = s.key.available;
    const int64_t d = SumWidths(buf, buf.stretchEnd);
    int64_t extra = 0;
    if (d > a && m_innerSpaces > 0)
        extra = a - d;  // the spaces squeeze
    else if (s.key.alignment == FTEXTBLOCK::kAlignJustify && m_wrapped)
        extra = a - d;
    DistributeExtra(buf, Clamp32(extra), m_innerSpaces, m_leadingSpaces);
    Align(buf, s.key.alignment, a, SumWidths(buf, buf.stretchEnd), false);
    buf.extra = Clamp32(extra);
}

void TEXTLINE::PrepareForDevice(FDRAWCTX* ctx, const FTEXTBLOCK& block)
{
    Prepare(ctx, block.GetWrapWidth(), block.GetDefaultFormat(), block.GetAlignment());
    BuildPaintWidths(ctx, block);
}

// ---- painting ----

void TEXTLINE::Paint(FDRAWCTX* ctx, const FTEXTBLOCK& block, const TEXTSELECTION* selection, bool erase)
{
    PrepareForDevice(ctx, block);
    PaintRuns(ctx, block, erase);
    if (selection && selection->active)
        PaintSelection(ctx, block, *selection);
}

namespace {

// The font of the run being painted, selected into the context's device, and its heights.
class RunFont {
public:
    RunFont(FDRAWCTX& ctx, uint16_t rotation) : m_ctx(ctx), m_measure(CurrentTextMeasure()), m_rotation(rotation)
    {
        FillFontContext(m_fonts, ctx);
    }

    void Select(const FCHARFMT& resolved)
    {
        m_format = resolved;
        GdiFontCache().SelectFont(&m_fonts, m_format, m_rotation);
        m_heights = m_measure.Heights(m_ctx, m_format, m_rotation);
    }
    const FCHARFMT& Format() const { return m_format; }
    const FONTHEIGHTS& Heights() const { return m_heights; }

private:
    FDRAWCTX& m_ctx;
    TextMeasure& m_measure;
    uint16_t m_rotation;
    VIEWDC m_fonts;
    FCHARFMT m_format;
    FONTHEIGHTS m_heights;
};

// Draws the runs of the prepared line on its baseline: each run's characters, then its
// strike-through and underlines in a pen of its colour.
class RunPainter {
public:
    RunPainter(FDRAWCTX& ctx, CDC& dc, const LINEBUFFER& buf, int32_t baseline)
        : m_ctx(ctx), m_dc(dc), m_buf(buf), m_baseline(baseline)
    {
    }

    // The characters [from, end) at x; with a fill rectangle, that is filled first.
    void Text(size_t from, size_t end, int64_t x, const RECT* fill)
    {
        const size_t count = end - from;
        m_ctx.ExtTextOut(Clamp32(x), m_baseline, fill ? ETO_OPAQUE : 0, fill,
                         count ? m_buf.chars.data() + from : "", int(std::min<size_t>(count, 0x7FFFFFFF)),
                         count ? m_buf.widths.data() + from : nullptr);
    }

    void Lines(size_t from, size_t end, int64_t x, int64_t runWidth, const FCHARFMT& format,
               const FONTHEIGHTS& heights)
    {
        const bool strike = format.strikeOut == 1;
        const uint8_t underline = format.underline;
        if (end == from || (!strike && underline == FCHARFMT::kUnderlineNone))
            return;
        CPen pen(PS_SOLID, format.size / 40, format.color);
        const CPen oldPen = m_dc.SelectObject(pen);
        if (strike)
            Line(x, x + runWidth, int64_t(m_baseline) - heights.ascent / 3);
        const int64_t under = int64_t(m_baseline) + heights.descent / 2;
        if (underline == FCHARFMT::kUnderlineWords) {
            UnderlineWords(from, end, x, under);
        } else if (underline == FCHARFMT::kUnderlineSingle || underline == FCHARFMT::kUnderlineDouble) {
            // Not under the space that stands for the line's end.
            const size_t n = m_buf.chars.size();
            int64_t to = x + runWidth;
            if (end == n && m_buf.chars[n - 1] == ' ')
                to -= m_buf.widths[n - 1];
            if (underline == FCHARFMT::kUnderlineSingle) {
                Line(x, to, under);
            } else {
                const int32_t half = (heights.descent + 1) / 2;
                const int32_t second = std::max(std::min(std::max(30, half), heights.descent - 15), 0);
                Line(x, to, m_baseline);
                Line(x, to, int64_t(m_baseline) + second);
            }
        }
        m_dc.SelectObject(oldPen);
    }

private:
    // Under each word of the run, not under the spaces between.
    void UnderlineWords(size_t from, size_t end, int64_t x, int64_t y)
    {
        int64_t wordStart = 0;
        bool inWord = false;
        for (size_t k = from; k < end; ++k) {
            if (m_buf.chars[k] == ' ') {
                if (inWord)
                    Line(wordStart, x, y);
                inWord = false;
            } else if (!inWord) {
                wordStart = x;
                inWord = true;
            }
            x += m_buf.widths[k];
        }
        if (inWord)
            Line(wordStart, x, y);
    }

    void Line(int64_t from, int64_t to, int64_t y)
    {
        if (to <= from)
            return;
        m_ctx.MoveTo(Clamp32(from), Clamp32(y));
        m_ctx.LineTo(Clamp32(to), Clamp32(y));
    }

    FDRAWCTX& m_ctx;
    CDC& m_dc;
    const LINEBUFFER& m_buf;
    int32_t m_baseline;
};

}  // namespace

void TEXTLINE::PaintRuns(FDRAWCTX* ctxIn, const FTEXTBLOCK& block, bool erase)
{
    FDRAWCTX& ctx = Ctx(ctxIn);
    CDC* dc = ctx.m_dc;
    const LINEBUFFER& buf = State().buffer;
    if (!dc || (buf.chars.empty() && !block.GetFullRepaint()))
        return;

    const unsigned oldAlign = dc->SetTextAlign(TA_BASELINE);
    const int oldMode = dc->SetBkMode(TRANSPARENT);

    const RECT& br = block.GetRect();
    const RECT drawRect{m_rect.left, m_rect.top, br.right, std::min(m_rect.bottom, block.GetVisibleBottom())};
    const uint8_t alignment = block.GetAlignment();
    // Whether the first run's text fills the line's rectangle behind it (a line without characters too).
    bool opaque = block.GetFullRepaint() &&
                  ((!dc->IsPrinting() && erase) || m_wrapped ||
                   (alignment != FTEXTBLOCK::kAlignLeft && alignment != FTEXTBLOCK::kAlignJustify));

    RunFont font(ctx, m_rotation);
    const FCHARFMT& def = block.GetDefaultFormat();
    font.Select(ResolveFormat(m_start.GetFormat(), def));
    size_t mark = 0;
    while (mark < buf.marks.size() && buf.marks[mark].at == 0)
        ++mark;
    if (mark > 0)
        font.Select(ResolveFormat(buf.marks[mark - 1].format, def));

    RunPainter painter(ctx, *dc, buf, Clamp32(int64_t(m_rect.top) + m_ascent));
    int64_t x = buf.xOffset;
    for (size_t i = 0;;) {
        const size_t end = RunEnd(buf, i, mark);
        const int64_t runWidth = RunWidth(buf, i, end);
        if (end > i || opaque) {
            painter.Text(i, end, x, opaque ? &drawRect : nullptr);
            opaque = false;
        }
        painter.Lines(i, end, x, runWidth, font.Format(), font.Heights());
        x += runWidth;
        if (end >= buf.chars.size())
            break;
        font.Select(ResolveFormat(buf.marks[mark].format, def));  // the next run's
        i = end;
    }

    dc->SetBkMode(oldMode);
    dc->SetTextAlign(oldAlign);
}

// ---- positions ----

bool TEXTLINE::XOfPosition(const TEXTPOS& target, FDRAWCTX* ctx, const FTEXTBLOCK& block, int32_t* xOut,
                           TEXTCURSOR* at, size_t* index)
{
    PrepareForDevice(ctx, block);
    const LINEBUFFER& buf = State().buffer;
    TEXTCURSOR c = m_start;
    int64_t x = buf.xOffset;
    size_t i = 0;
    const size_t n = buf.chars.size();
    while (i < n) {
        if (SamePos(c, target))
            break;
        if (c.GetByte() == fmtcode::kEsc) {
            StepOverCode(c);
            continue;
        }
        x += buf.widths[i];
        ++i;
        if (!AtEndMark(c))
            c.Next();
    }
    if (xOut)
        *xOut = Clamp32(x);
    if (at)
        *at = c;
    if (index)
        *index = i;
    return i < n;
}

TEXTCURSOR TEXTLINE::PositionFromX(int32_t x, FDRAWCTX* ctx, const FTEXTBLOCK& block, bool allowLineEnd,
                                   int32_t* cellLeft)
{
    PrepareForDevice(ctx, block);
    const LINEBUFFER& buf = State().buffer;
    TEXTCURSOR c = m_start;
    int64_t left = buf.xOffset;
    const size_t n = buf.chars.size();
    size_t i = 0;
    while (i < n) {
        ApplyCodesHere(c);
        if (left + buf.widths[i] >= int64_t(x) + 1)
            break;
        if (i + 1 == n && !allowLineEnd)
            break;
        left += buf.widths[i];
        ++i;
        if (i == n) {
            c = m_end;  // past the line: the next line's first byte
            break;
        }
        if (!AtEndMark(c))
            c.Next();
    }
    if (cellLeft)
        *cellLeft = Clamp32(left);
    return c;
}

void TEXTLINE::InvertRange(FDRAWCTX* ctxIn, const FTEXTBLOCK& block, const TEXTPOS& from, const TEXTPOS& to)
{
    FDRAWCTX& ctx = Ctx(ctxIn);
    if (!ctx.m_dc)
        return;
    PrepareForDevice(ctxIn, block);
    const LINEBUFFER& buf = State().buffer;
    const int32_t lineLeft = buf.xOffset;
    const int32_t lineRight = Clamp32(int64_t(buf.xOffset) + SumWidths(buf, buf.chars.size()));
    auto xOf = [&](const TEXTPOS& p) {
        if (p.Compare(m_start) <= 0)
            return lineLeft;
        int32_t x = lineRight;
        XOfPosition(p, ctxIn, block, &x);
        return x;
    };
    const int32_t x1 = xOf(from);
    const int32_t x2 = xOf(to);
    RECT r{std::min(x1, x2), m_rect.top, std::max(x1, x2), m_rect.bottom};
    if (r.right <= r.left)
        return;
    r.left = Clamp32(int64_t(r.left) + ctx.m_offsetX);
    r.right = Clamp32(int64_t(r.right) + ctx.m_offsetX);
    r.top = Clamp32(int64_t(r.top) + ctx.m_offsetY);
    r.bottom = Clamp32(int64_t(r.bottom) + ctx.m_offsetY);
    ctx.m_dc->InvertRect(r);
}

void TEXTLINE::PaintSelection(FDRAWCTX* ctx, const FTEXTBLOCK& block, const TEXTSELECTION& selection)
{
    if (!selection.active || !m_start.IsSet())
        return;
    const TEXTPOS* from = &selection.anchor;
    const TEXTPOS* to = &selection.caret;
    if (to->Compare(*from) < 0)
        std::swap(from, to);
    if (SamePos(*from, *to))
        return;
    // The line's start is not after the selection's end and its end is after the selection's start.
    const bool startNotAfterEnd = m_rawStart.Compare(*to) <= 0;
    const bool endAfterStart = m_end.Compare(*from) > 0;
    if (!startNotAfterEnd || !endAfterStart)
        return;
    InvertRange(ctx, block, *from, *to);
}

// ---- records ----

bool TEXTLINE::IsUnchanged(const TEXTLINE& saved) const
{
    if (m_invalid || saved.m_invalid)
        return false;
    return SamePos(m_start, saved.m_start) && SamePos(m_end, saved.m_end) && m_rect.left == saved.m_rect.left &&
           m_rect.top == saved.m_rect.top && m_rect.right == saved.m_rect.right &&
           m_rect.bottom == saved.m_rect.bottom;
}

LINEKEY TEXTLINE::GetKey() const
{
    LINEKEY key;
    key.m_rect = m_rect;
    key.m_pos = m_start;
    key.m_format = m_start.GetFormat();
    return key;
}

uint16_t TEXTLINE::CollectLinkAreas(FDRAWCTX* ctx, const FTEXTBLOCK& block, HLINKAREA* areas, uint16_t index,
                                    uint16_t capacity, bool* continuing)
{
    if (!areas || !continuing)
        return index;
    PrepareForDevice(ctx, block);
    const LINEBUFFER& buf = State().buffer;
    const FCHARFMT& def = block.GetDefaultFormat();
    FCHARFMT format = ResolveFormat(m_start.GetFormat(), def);
    int64_t x = buf.xOffset;
    size_t mark = 0;
    for (; mark < buf.marks.size() && buf.marks[mark].at == 0; ++mark)
        format = ResolveFormat(buf.marks[mark].format, def);
    size_t i = 0;
    const size_t n = buf.chars.size();
    while (i < n) {
        const size_t end = RunEnd(buf, i, mark);
        const int64_t runWidth = RunWidth(buf, i, end);
        // Whether a format change follows the run (possibly at the buffer's end).
        const bool endsAtMark = mark < buf.marks.size() && buf.marks[mark].at == end;
        const RECT part{Clamp32(x), m_rect.top, Clamp32(x + runWidth), m_rect.bottom};
        if (end > i) {
            if (format.underline == FCHARFMT::kUnderlineSingle) {
                if (*continuing) {
                    HLINKAREA& a = areas[index];
                    if (endsAtMark) {
                        a.m_last = part;
                        ++index;
                        *continuing = false;
                    } else if (a.m_middle.left == 0 && a.m_middle.top == 0 && a.m_middle.right == 0 &&
                               a.m_middle.bottom == 0) {
                        a.m_middle = m_rect;
                    } else {
                        a.m_middle.bottom = m_rect.bottom;
                        a.m_middle.left = std::min(a.m_middle.left, m_rect.left);
                        a.m_middle.right = std::max(a.m_middle.right, m_rect.right);
                    }
                } else if (index < capacity) {
                    HLINKAREA& a = areas[index];
                    a.Clear();
                    a.m_first = part;
                    if (endsAtMark)
                        ++index;
                    else
                        *continuing = true;
                }
            } else if (*continuing) {
                ++index;  // the link ended with the line before
                *continuing = false;
            }
        }
        x += runWidth;
        if (mark >= buf.marks.size() || end >= n)
            break;
        format = ResolveFormat(buf.marks[mark].format, def);
        i = end;
    }
    return index;
}
