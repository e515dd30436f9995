// The process-wide cache of the fonts created for character formats, one list per kind of
// drawing context (screen; printer and print preview; embedded-object picture), and the
// selection of those fonts into a drawing context's device context. The text painter, the
// editor, fields and buttons select formats through it; the printer set-up flushes the
// printer fonts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>

#include "platform/drawing/gdidefs.h"
#include "platform/drawing/gdiobjects.h"
#include "text/fcharfmt.h"

class VIEWDC;

// A font made for one format, rotation and zoom. Only the bold and italic flags, face and size
// of the key count: colour, underline kind and strike-through do not change the font.
class GDIFONTENTRY {
public:
    FCHARFMT key = FCHARFMT::Unchanged();
    uint16_t escapement = 0;
    CFont font;
    uint16_t zoom = 100;
    bool Matches(const FCHARFMT& format, uint16_t escapement, uint16_t zoom) const;
};

class GDIFONTCACHE {
public:
    // Fonts kept per kind of drawing context; the least recently used is remade for a new format.
    static constexpr size_t kFontsPerKind = 20;

    GDIFONTCACHE();
    ~GDIFONTCACHE();
    GDIFONTCACHE(const GDIFONTCACHE&) = delete;
    GDIFONTCACHE& operator=(const GDIFONTCACHE&) = delete;

    // The font of the format for the context's kind and horizontal zoom, created when absent:
    // its height is the size in twips and its width the average character width measured on
    // the context, so that it keeps its proportions under an anisotropic mapping. Null for a
    // context without a device context or of another kind. The font stays the cache's; the
    // pointer is good until the entry is remade for another format.
    CFont* GetFont(VIEWDC* context, const FCHARFMT& format, uint16_t escapement);
    // Selects the format's font into the context's device context and sets its text colour
    // (an unchanged colour leaves the colour). The first selection keeps the font and colour it
    // replaces for RestoreFont; a caller selects into one device context at a time and ends with
    // RestoreFont. False when no font could be selected.
    bool SelectFont(VIEWDC* context, const FCHARFMT& format, uint16_t escapement);
    // Puts the kept font and text colour back and forgets the selection.
    void RestoreFont(VIEWDC* context);

    // Deletes the fonts of one list: printers and previews (after the printer set-up), screens,
    // pictures.
    void FlushPrinterFonts();
    void ResetPrinterFonts() { FlushPrinterFonts(); }
    void FlushScreenFonts();
    void FlushMetafileFonts();

    // How many fonts the list of a context kind holds (0 for an unknown kind).
    size_t GetFontCount(uint8_t kind) const;

private:
    using FontList = std::list<std::unique_ptr<GDIFONTENTRY>>;
    FontList* ListFor(uint8_t kind);
    const FontList* ListFor(uint8_t kind) const;
    static void MakeFont(GDIFONTENTRY& entry, VIEWDC& context);

    FontList m_screen;
    FontList m_printer;  // printers and print previews
    FontList m_picture;
    bool m_saved = false;  // a font and colour are kept for RestoreFont
    CFont m_savedFont;
    COLORREF m_savedColor = 0;
    bool m_haveSelected = false;
    CFont m_selected;  // a copy of the handle, so that a remade entry is not taken for it
};

// The process's cache, made on first use (the application will own it later).
GDIFONTCACHE& GdiFontCache();
// Drops the process's cache; the next GdiFontCache() makes a fresh one. For tests.
void ResetGdiFontCache();
