/*
 * Creates fonts for character formats on demand, keeps them in lists ordered by last use, and
 * selects them into device contexts. SelectFont gets its font from GetFont, which searches the
 * list for the context's kind and calls MakeFont on a miss. The first successful SelectFont
 * records what it replaced, later ones leave that record alone, and RestoreFont puts it back and
 * clears it. That record is shared by the whole cache, so each series of selections must end with
 * RestoreFont before another device context is used.
 */
#include "text/gdifontcache.h"

#include "document/dc/viewdc.h"
#include "platform/drawing/cdc.h"

bool GDIFONTENTRY::Matches(const FCHARFMT& format, uint16_t otherEscapement, uint16_t otherZoom) const
{
    return key.bold == format.bold && key.italic == format.italic && key.face == format.face &&
           key.size == format.size && escapement == otherEscapement && zoom == otherZoom;
}

GDIFONTCACHE::GDIFONTCACHE() = default;

GDIFONTCACHE::~GDIFONTCACHE()
{
    FlushPrinterFonts();
    FlushScreenFonts();
    FlushMetafileFonts();
}

GDIFONTCACHE::FontList* GDIFONTCACHE::ListFor(uint8_t kind)
{
    switch (kind) {
    case kDcScreen:
        return &m_screen;
    case kDcPrinter:
    case kDcPreview:
        return &m_printer;
    case kDcPicture:
        return &m_picture;
    default:
        return nullptr;
    }
}

const GDIFONTCACHE::FontList* GDIFONTCACHE::ListFor(uint8_t kind) const
{
    return const_cast<GDIFONTCACHE*>(this)->ListFor(kind);
}

size_t GDIFONTCACHE::GetFontCount(uint8_t kind) const
{
    const FontList* list = ListFor(kind);
    return list ? list->size() : 0;
}

// The context must have a device context; GetFont checks this before calling.
void GDIFONTCACHE::MakeFont(GDIFONTENTRY& entry, VIEWDC& context)
{
    CDC& dc = *context.GetDC();
    LOGFONT lf;
    BuildLogFont(entry.key, &lf, int16_t(entry.escapement));

    // Measured once at the context's mapping, then made again with that average width.
    CFont probe;
    probe.CreateFontIndirect(lf);
    const CFont previous = dc.SelectObject(probe);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    // The probe has to be out of the device context before it is deleted.
    dc.SelectObject(previous);
    probe.DeleteObject();

    lf.lfWidth = tm.tmAveCharWidth;
    // A recycled entry still holds the font of its former format.
    entry.font.DeleteObject();
    entry.font.CreateFontIndirect(lf);
}

CFont* GDIFONTCACHE::GetFont(VIEWDC* context, const FCHARFMT& format, uint16_t escapement)
{
    if (!context || !context->GetDC())
        return nullptr;
    FontList* list = ListFor(context->GetKind());
    if (!list)
        return nullptr;
    const uint16_t zoom = uint16_t(context->GetZoomX());

    for (auto it = list->begin(); it != list->end(); ++it) {
        if ((*it)->Matches(format, escapement, zoom)) {
            // Splicing moves the node to the front without copying, so the back of the list is the
            // least recently used entry.
            list->splice(list->begin(), *list, it);
            return &list->front()->font;
        }
    }

    std::unique_ptr<GDIFONTENTRY> entry;
    if (list->size() >= kFontsPerKind) {
        // With 20 fonts in the list, the next new format takes over the last entry. A pointer
        // handed out earlier for that entry then leads to the new font.
        entry = std::move(list->back());
        list->pop_back();
    } else {
        entry = std::make_unique<GDIFONTENTRY>();
    }
    entry->key = format;
    entry->escapement = escapement;
    entry->zoom = zoom;
    MakeFont(*entry, *context);
    list->push_front(std::move(entry));
    return &list->front()->font;
}

bool GDIFONTCACHE::SelectFont(VIEWDC* context, const FCHARFMT& format, uint16_t escapement)
{
    CFont* font = GetFont(context, format, escapement);
    if (!font || font->IsNull())
        return false;
    CDC& dc = *context->GetDC();
    const bool setColor = format.color != FCHARFMT::kUnchangedColor;

    // The device context is asked too, since the font may have been changed there by other code or
    // the call may be for another context.
    if (m_haveSelected && m_selected == *font && dc.GetCurrentFont() == *font) {
        if (setColor)
            dc.SetTextColor(format.color);
        return true;
    }

    const CFont replaced = dc.SelectObject(*font);
    // Checked before anything is recorded, so a failed selection does not disturb what RestoreFont
    // will put back.
    if (!(dc.GetCurrentFont() == *font))
        return false;
    const COLORREF previousColor = setColor ? dc.SetTextColor(format.color) : dc.GetTextColor();
    // If B and then C are selected over an original A, the kept font must stay A.
    if (!m_saved) {
        m_saved = true;
        m_savedFont = replaced;
        m_savedColor = previousColor;
    }
    m_haveSelected = true;
    m_selected = *font;
    return true;
}

// Without a device context nothing is put back, but the record is still cleared.
void GDIFONTCACHE::RestoreFont(VIEWDC* context)
{
    if (m_saved && context && context->GetDC()) {
        context->GetDC()->SelectObject(m_savedFont);
        context->GetDC()->SetTextColor(m_savedColor);
    }
    m_saved = false;
    m_savedFont = CFont();
    m_haveSelected = false;
    m_selected = CFont();
}

void GDIFONTCACHE::FlushPrinterFonts()
{
    // Destroys the entries, so pointers GetFont gave for printers and previews are no longer
    // valid.
    m_printer.clear();
}

void GDIFONTCACHE::FlushScreenFonts()
{
    m_screen.clear();
}

void GDIFONTCACHE::FlushMetafileFonts()
{
    m_picture.clear();
}

namespace {

std::unique_ptr<GDIFONTCACHE>& GdiFontCacheSlot()
{
    static std::unique_ptr<GDIFONTCACHE> cache;
    return cache;
}

}  // namespace

GDIFONTCACHE& GdiFontCache()
{
    std::unique_ptr<GDIFONTCACHE>& cache = GdiFontCacheSlot();
    if (!cache)
        cache = std::make_unique<GDIFONTCACHE>();
    return *cache;
}

// References obtained earlier from GdiFontCache() dangle after this.
void ResetGdiFontCache()
{
    GdiFontCacheSlot().reset();
}
