#include "text/fedithandle.h"

#include <algorithm>
#include <memory>
#include <new>

#include "document/dc/fdrawctx.h"
#include "text/feditwnd.h"
#include "text/ftextblock.h"
#include "text/textline.h"

namespace {

// The block's sides are i16 twips; reversed or huge sizes are held to what it can take.
int16_t BlockSide(int32_t v)
{
    return int16_t(std::clamp<int32_t>(v, 0, 32767));
}

std::unique_ptr<FTEXTBLOCK> MakeBlock(const char* text, const FCHARFMT& format, uint8_t alignment,
                                      uint16_t lineHeight, int32_t width, int32_t height, uint16_t rotation)
{
    std::unique_ptr<FTEXTBLOCK> block(
        new (std::nothrow) FTEXTBLOCK(format, alignment, BlockSide(width), BlockSide(height), rotation));
    if (!block || !block->LoadText(text))
        return nullptr;
    block->SetFullRepaint(false);
    block->SetLineHeight(lineHeight);
    return block;
}

}  // namespace

bool FEDITHANDLE::DrawText(CDC* dc, int32_t x, int32_t y, uint8_t kind, int16_t layoutByte, uint16_t referencePrinter,
                           int32_t zoomX, int32_t zoomY, int32_t stretchX, int32_t stretchY, const char* text,
                           FCHARFMT format, uint8_t alignment, uint16_t lineHeight, int32_t width, int32_t height,
                           uint16_t rotation, uint16_t* heightOut) const
{
    if (m_editor && m_state != kDrawWhileEditing)
        return true;  // the open editor paints the text itself
    std::unique_ptr<FTEXTBLOCK> block = MakeBlock(text, format, alignment, lineHeight, width, height, rotation);
    if (!block)
        return false;
    bool done = true;
    if (heightOut) {
        FDRAWCTX ctx(dc, x, y, kind, uint8_t(layoutByte), referencePrinter, zoomX, zoomY, stretchX, stretchY, 0, 0, 0,
                     0, 0);
        const int16_t bottom = block->Layout(&ctx, nullptr, false);
        *heightOut = uint16_t(std::max<int16_t>(bottom, 0));
    } else {
        done = block->DrawOnDC(dc, x, y, kind, uint8_t(layoutByte), referencePrinter, zoomX, zoomY, stretchX, stretchY);
    }
    block->FreeText();
    return done;
}

uint16_t FEDITHANDLE::MeasureTextHeight(CDC* dc, uint8_t kind, int16_t layoutByte, uint16_t referencePrinter,
                                        int32_t zoomX, int32_t zoomY, int32_t stretchX, int32_t stretchY,
                                        const char* text, FCHARFMT format, uint8_t alignment, uint16_t lineHeight,
                                        int32_t width, int32_t height) const
{
    uint16_t measured = 0;
    if (!DrawText(dc, 0, 0, kind, layoutByte, referencePrinter, zoomX, zoomY, stretchX, stretchY, text, format,
                  alignment, lineHeight, width, height, 0, &measured))
        return 0;
    return measured;
}

uint16_t FEDITHANDLE::GetHyperlinkAreas(HLINKAREA* areas, uint16_t capacity, CDC* dc, int32_t x, int32_t y,
                                        uint8_t kind, int16_t layoutByte, uint16_t referencePrinter, int32_t zoomX,
                                        int32_t zoomY, int32_t stretchX, int32_t stretchY, const char* text,
                                        FCHARFMT format, uint8_t alignment, uint16_t lineHeight, int32_t width,
                                        int32_t height)
{
    if (!areas || capacity == 0)
        return 0;
    std::unique_ptr<FTEXTBLOCK> block = MakeBlock(text, format, alignment, lineHeight, width, height, 0);
    if (!block)
        return 0;
    FDRAWCTX ctx(dc, x, y, kind, uint8_t(layoutByte), referencePrinter, zoomX, zoomY, stretchX, stretchY, 0, 0, 0, 0,
                 0);
    const uint16_t count = block->CollectLinkAreas(areas, capacity, &ctx);
    block->FreeText();
    return count;
}

FEDITHANDLE::~FEDITHANDLE()
{
    delete m_editor;
}
