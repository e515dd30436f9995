// A rectangle of rich text: the text store, its default character format, alignment, rotation
// and line-height rule, and the layout driver that lays its lines out one after another and
// paints those that fit, or collects the hot areas of its links. The in-place editor keeps one
// while it is open; the editor facade makes a temporary one to draw or measure a text.
#pragma once

#include <cstdint>

#include "platform/drawing/geometry.h"
#include "text/fcharfmt.h"

class CDC;
class FDRAWCTX;
class HLINKAREA;
class TEXTBUFFER;
class TEXTLINE;
class TEXTPOS;
struct TEXTSELECTION;

class FTEXTBLOCK {
public:
    enum : uint8_t {
        kAlignLeft = 0,
        kAlignRight = 1,
        kAlignCentre = 3,
        kAlignJustify = 4,
    };
    static constexpr uint16_t kNaturalLineHeight = 0xFFFF;

    // The rectangle is (0, 0, width, height); a negative width or height counts as 0. The
    // rotation is taken modulo 3600 tenths of a degree.
    FTEXTBLOCK(const FCHARFMT& defaultFormat, uint8_t alignment, int16_t width, int16_t height, uint16_t rotation);
    // Frees a text the owner has not freed.
    ~FTEXTBLOCK();
    FTEXTBLOCK(const FTEXTBLOCK&) = delete;
    FTEXTBLOCK& operator=(const FTEXTBLOCK&) = delete;

    // Makes the text store and puts the flat text in (null: an empty text). Codes that are cut
    // short or broken are dropped and what can be read goes in. False when the store cannot be
    // made.
    bool LoadText(const char* flatText);
    void FreeText();
    TEXTBUFFER* GetText() const { return m_text; }

    void SetRect(const RECT& rect);
    const RECT& GetRect() const { return m_rect; }
    // The wrap width and 0.
    SIZE GetWrapSize() const;
    int32_t GetWrapWidth() const;
    // The bottom of what is visible: the rectangle's less the bottom inset.
    int32_t GetVisibleBottom() const;
    // Answers the previous alignment.
    uint8_t SetAlignment(uint8_t alignment);
    uint8_t GetAlignment() const { return m_alignment; }
    void SetBottomInset(uint16_t inset) { m_bottomInset = inset; }
    uint16_t GetBottomInset() const { return m_bottomInset; }
    void SetFirstLineTop(uint16_t top) { m_firstLineTop = top; }
    uint16_t GetFirstLineTop() const { return m_firstLineTop; }
    void SetDefaultFormat(const FCHARFMT& format) { m_defaultFormat = format; }
    const FCHARFMT& GetDefaultFormat() const { return m_defaultFormat; }
    uint16_t GetRotation() const { return m_rotation; }
    void SetLineHeight(uint16_t height) { m_lineHeight = height; }
    uint16_t GetLineHeight() const { return m_lineHeight; }
    void SetFullRepaint(bool on) { m_fullRepaint = on ? 1 : 0; }
    bool GetFullRepaint() const { return m_fullRepaint != 0; }
    // The store's first byte and end mark; unset without a text.
    TEXTPOS GetStart() const;
    TEXTPOS GetEnd() const;
    FCHARFMT ResolveFormat(const FCHARFMT& cursorFormat) const;

    // Lays the lines out from the top, painting each when paint is set, until a line's baseline
    // lies below the visible bottom (the first line always counts) or the text ends. Answers
    // the bottom of the last line laid out: the text's height when every line fits.
    int16_t Layout(FDRAWCTX* ctx, const TEXTSELECTION* selection, bool paint);
    // Lays out and paints at (x, y) through a drawing context turned by the block's rotation
    // about its rectangle's centre. False without a device context.
    bool DrawOnDC(CDC* dc, int32_t x, int32_t y, uint8_t kind, uint8_t layoutByte, uint16_t referencePrinter,
                  int32_t zoomX, int32_t zoomY, int32_t stretchX, int32_t stretchY);
    // One area per single-underlined run over all lines, at most capacity; answers the count.
    uint16_t CollectLinkAreas(HLINKAREA* areas, uint16_t capacity, FDRAWCTX* ctx);
    // The first line, begun as the layout begins it (natural height, then the fixed one).
    void BeginFirstLine(TEXTLINE& line, FDRAWCTX* ctx);

private:

    RECT m_rect;
    uint16_t m_rotation = 0;
    FCHARFMT m_defaultFormat;
    uint8_t m_alignment = kAlignLeft;
    uint16_t m_bottomInset = 0;
    uint16_t m_firstLineTop = 0;
    TEXTBUFFER* m_text = nullptr;
    uint32_t m_fullRepaint = 0;
    uint16_t m_lineHeight = kNaturalLineHeight;
};
