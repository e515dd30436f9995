/*
 * Holds a text store with the rectangle and format it is laid out in, and walks its lines from the
 * top. LoadText has to make the store first; until then GetStart and GetEnd give unset positions.
 * DrawOnDC builds a drawing context and hands it to Layout, while CollectLinkAreas runs its own
 * walk; both begin with BeginFirstLine and step with TEXTLINE::Next. Rectangle, line height and
 * first-line offset are read during the walk, so a setter takes effect at the next one.
 */
#include "text/ftextblock.h"

#include <algorithm>
#include <limits>
#include <new>
#include <string_view>

#include "document/dc/fdrawctx.h"
#include "document/dc/viewdc.h"
#include "text/gdifontcache.h"
#include "text/textbuffer.h"
#include "text/textline.h"

namespace {

int16_t Clamp16(int64_t v)
{
    return int16_t(std::clamp<int64_t>(v, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

}  // namespace

FTEXTBLOCK::FTEXTBLOCK(const FCHARFMT& defaultFormat, uint8_t alignment, int16_t width, int16_t height,
                       uint16_t rotation)
    : m_rect{0, 0, std::max<int32_t>(width, 0), std::max<int32_t>(height, 0)}, m_rotation(uint16_t(rotation % 3600)),
      m_defaultFormat(defaultFormat), m_alignment(alignment)
{
}

FTEXTBLOCK::~FTEXTBLOCK()
{
    FreeText();
}

bool FTEXTBLOCK::LoadText(const char* flatText)
{
    // The old store goes before the new one is made, so a failed allocation leaves the block
    // without a text.
    FreeText();
    m_text = new (std::nothrow) TEXTBUFFER();
    if (!m_text)
        return false;
    // What the repair had to drop is gone; the rest of the text is in and draws.
    if (flatText)
        m_text->LoadFlatText(std::string_view(flatText));
    return true;
}

void FTEXTBLOCK::FreeText()
{
    if (!m_text)
        return;
    m_text->FreeAll();
    delete m_text;
    // Clearing the pointer lets LoadText and the destructor call this again without a second
    // delete.
    m_text = nullptr;
}

void FTEXTBLOCK::SetRect(const RECT& rect)
{
    m_rect = rect;
}

int32_t FTEXTBLOCK::GetWrapWidth() const
{
    // The difference of two 32-bit edges can exceed 32 bits, so it is taken in 64. A rectangle
    // with right below left gives 0.
    return int32_t(std::clamp<int64_t>(int64_t(m_rect.right) - m_rect.left, 0, std::numeric_limits<int32_t>::max()));
}

SIZE FTEXTBLOCK::GetWrapSize() const
{
    return SIZE{GetWrapWidth(), 0};
}

int32_t FTEXTBLOCK::GetVisibleBottom() const
{
    // The inset is unsigned and can only lower the result, so just the lower limit needs a guard.
    return int32_t(std::max<int64_t>(int64_t(m_rect.bottom) - m_bottomInset, std::numeric_limits<int32_t>::min()));
}

uint8_t FTEXTBLOCK::SetAlignment(uint8_t alignment)
{
    const uint8_t previous = m_alignment;
    m_alignment = alignment;
    return previous;
}

TEXTPOS FTEXTBLOCK::GetStart() const
{
    return m_text ? m_text->GetStart() : TEXTPOS();
}

TEXTPOS FTEXTBLOCK::GetEnd() const
{
    return m_text ? m_text->GetEnd() : TEXTPOS();
}

FCHARFMT FTEXTBLOCK::ResolveFormat(const FCHARFMT& cursorFormat) const
{
    // Without the leading colons the name would find this member, which does not take two
    // arguments.
    return ::ResolveFormat(cursorFormat, m_defaultFormat);
}

void FTEXTBLOCK::BeginFirstLine(TEXTLINE& line, FDRAWCTX* ctx)
{
    const TEXTCURSOR start(GetStart(), FCHARFMT::Unchanged());
    const int32_t width = GetWrapWidth();
    // With a fixed height this first Begin only measures: a natural height of 300 against a fixed
    // 240 gives an offset of 60, and the second Begin restarts the line with it. The offset stays
    // in the block and replaces the one given to SetFirstLineTop.
    line.Begin(TEXTLINE::kNaturalHeight, m_rotation, start, m_firstLineTop, ctx, width, m_defaultFormat);
    if (m_lineHeight != kNaturalLineHeight) {
        // A fixed height lower than the first line's font moves the text down by the difference.
        const int32_t over = int32_t(line.GetHeight()) - m_lineHeight;
        m_firstLineTop = uint16_t(over > 0 ? over : 0);
        line.Begin(m_lineHeight, m_rotation, start, m_firstLineTop, ctx, width, m_defaultFormat);
    }
}

int16_t FTEXTBLOCK::Layout(FDRAWCTX* ctx, const TEXTSELECTION* selection, bool paint)
{
    TEXTLINE line;
    BeginFirstLine(line, ctx);
    const int32_t width = GetWrapWidth();
    const int32_t visibleBottom = GetVisibleBottom();
    for (bool first = true;; first = false) {
        // A line that ends the loop here is not painted, yet its bottom is the one returned. The
        // test also holds when only measuring, so a short rectangle cuts the measured height
        // short.
        if (!first && line.GetBaseline() > visibleBottom)
            break;
        if (paint)
            line.Paint(ctx, *this, selection, m_fullRepaint != 0);
        if (line.IsLast())
            break;
        TEXTLINE next = line.Next(m_lineHeight, ctx, width, m_defaultFormat);
        if (next.GetRawStart() == line.GetRawStart())
            break;  // no progress: never expected, but never loop on it
        line = next;
    }
    // Ends the font cache's selection, so that the device context gets back the font and text
    // colour it had before the cache first selected into it.
    if (ctx && ctx->m_dc) {
        VIEWDC fonts;
        fonts.SetDC(ctx->m_dc);
        fonts.SetKind(ctx->m_kind);
        GdiFontCache().RestoreFont(&fonts);
    }
    return Clamp16(line.GetBottom());
}

bool FTEXTBLOCK::DrawOnDC(CDC* dc, int32_t x, int32_t y, uint8_t kind, uint8_t layoutByte, uint16_t referencePrinter,
                          int32_t zoomX, int32_t zoomY, int32_t stretchX, int32_t stretchY)
{
    if (!dc)
        return false;
    // The rotation is below 3600, so it fits the signed 16-bit argument.
    FDRAWCTX ctx(dc, x, y, kind, layoutByte, referencePrinter, zoomX, zoomY, stretchX, stretchY, int16_t(m_rotation),
                 m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
    Layout(&ctx, nullptr, true);
    return true;
}

uint16_t FTEXTBLOCK::CollectLinkAreas(HLINKAREA* areas, uint16_t capacity, FDRAWCTX* ctx)
{
    if (!areas || capacity == 0)
        return 0;
    TEXTLINE line;
    BeginFirstLine(line, ctx);
    const int32_t width = GetWrapWidth();
    bool continuing = false;
    uint16_t count = 0;
    // Unlike Layout, this walk does not stop at the visible bottom; it ends with the text or when
    // the array is full. The continuing flag outlives each line, so a link can carry over a line
    // break.
    while (true) {
        count = line.CollectLinkAreas(ctx, *this, areas, count, capacity, &continuing);
        if (line.IsLast() || count >= capacity)
            break;
        TEXTLINE next = line.Next(m_lineHeight, ctx, width, m_defaultFormat);
        if (next.GetRawStart() == line.GetRawStart())
            break;
        line = next;
    }
    if (continuing && count < capacity)
        ++count;  // a link that runs to the text's end
    return count;
}
