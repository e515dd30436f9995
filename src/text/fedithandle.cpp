/*
 * Serves rich text in two ways: through a text block built for one call, and through the one
 * editor object the handle owns. Painting, measuring and collecting link areas each build a block
 * from the arguments, use it and let it go, so nothing stays behind between calls. The editing
 * calls go on to m_editor, and without one they do nothing or give an empty answer. CreateEditor
 * has to come before BeginEdit, and a failed BeginEdit leaves the handle empty again. While an
 * editor object exists, m_state decides whether DrawText still works.
 */
#include "text/fedithandle.h"

#include <algorithm>
#include <memory>
#include <new>

#include "document/dc/fdrawctx.h"
#include "text/droplist.h"
#include "text/feditwnd.h"
#include "text/textengine.h"
#include "text/ftextblock.h"
#include "text/textline.h"

namespace {

// The block's sides are i16 twips; reversed or huge sizes are held to what it can take.
int16_t BlockSide(int32_t v)
{
    // 40000 becomes 32767 and -5 becomes 0; a bare cast to int16_t would turn 40000 into -25536.
    return int16_t(std::clamp<int32_t>(v, 0, 32767));
}

// Null stands for both failures, no block and a text that could not be loaded, so callers need a
// single test. In the second case the unique_ptr deletes the block on return.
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
    // The test is on the editor object, so it holds from CreateEditor on, before any window is
    // open. This return also comes before heightOut is written, so a caller that measures has to
    // give it a starting value.
    if (m_editor && m_state != kDrawWhileEditing)
        return true;  // the open editor paints the text itself
    std::unique_ptr<FTEXTBLOCK> block = MakeBlock(text, format, alignment, lineHeight, width, height, rotation);
    if (!block)
        return false;
    bool done = true;
    if (heightOut) {
        FDRAWCTX ctx(dc, x, y, kind, uint8_t(layoutByte), referencePrinter, zoomX, zoomY, stretchX, stretchY, 0, 0, 0,
                     0, 0);
        // The bottom is a signed 16-bit value and is held to 0 at least, because the cast to
        // uint16_t would turn -1 into 65535.
        const int16_t bottom = block->Layout(&ctx, nullptr, false);
        *heightOut = uint16_t(std::max<int16_t>(bottom, 0));
    } else {
        // The rotation is not among these arguments: the block took it in its constructor.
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
    // The 0 is also the answer while an editor is open, since DrawText then returns true without
    // measuring.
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
    // Being static, this works on the text passed in and takes no notice of an open editor or of
    // m_state.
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
    // FEDITWND's destructor ends an edit that is still open and may then call the host, so the
    // host has to outlive the handle's editor.
    delete m_editor;
}

bool FEDITHANDLE::CreateEditor(FEDITHOST* host)
{
    // The old editor goes first, with any open edit and its text, so the handle owns one at most.
    DestroyEditor();
    m_editor = new (std::nothrow) FEDITWND(host);
    // Drawing while editing is switched off for each new editor; a caller that wants it sets
    // m_state after this call.
    m_state = 0;
    return m_editor != nullptr;
}

bool FEDITHANDLE::BeginEdit(uint8_t kind, int16_t layoutByte, uint16_t printerId, int32_t zoomNumX, int32_t zoomNumY,
                            int32_t zoomDenX, int32_t zoomDenY, const char* flatText, FCHARFMT format,
                            uint8_t alignment, uint16_t lineHeight, const RECT& deviceRect, const RECT& textRect,
                            CWnd* parent, bool firstPaintKeeps)
{
    if (!m_editor)
        return false;
    // This has to be set before BeginEdit, which reads it when it creates the window.
    m_editor->m_createHidden = m_createHidden;
    if (m_editor->BeginEdit(kind, layoutByte, printerId, zoomNumX, zoomNumY, zoomDenX, zoomDenY, flatText, format,
                            alignment, lineHeight, deviceRect, textRect, parent, firstPaintKeeps))
        return true;
    // The failed call may have left a window behind, and deleting the editor closes it. An edit
    // that is already running makes FEDITWND refuse too, so a second BeginEdit without EndEdit
    // ends here and loses the running edit.
    DestroyEditor();
    return false;
}

void FEDITHANDLE::CreateDropList(const FDROPLISTDESC* desc)
{
    if (m_editor && desc)
        m_editor->CreateDropList(*desc);
}

FLISTFILLER* FEDITHANDLE::HasDropList() const
{
    return m_editor ? m_editor->GetListFiller() : nullptr;
}

int32_t FEDITHANDLE::GetTextLength() const
{
    return m_editor ? m_editor->GetTextLength() : 0;
}

std::string FEDITHANDLE::GetText() const
{
    return m_editor ? m_editor->GetText() : std::string();
}

void FEDITHANDLE::StripFormatCodes()
{
    if (m_editor)
        m_editor->StripFormatCodes();
}

void FEDITHANDLE::EndEdit(bool destroy)
{
    if (!m_editor)
        return;
    // Fetch the text before this: ending the edit frees the block, and GetText is empty from then
    // on. With destroy false the object stays, so HasEditor remains true and DrawText goes on
    // skipping its work unless m_state is kDrawWhileEditing.
    m_editor->EndEdit();
    if (destroy)
        DestroyEditor();
}

void FEDITHANDLE::DestroyEditor()
{
    delete m_editor;
    // The null tells every other method that there is no editor, and keeps the destructor from
    // deleting it twice.
    m_editor = nullptr;
}

FEDITHOST* FEDITHANDLE::GetHost() const
{
    return m_editor ? m_editor->GetHost() : nullptr;
}

void FEDITHANDLE::SetZoom(int32_t zoomNumX, int32_t zoomNumY, int32_t zoomDenX, int32_t zoomDenY)
{
    if (m_editor)
        m_editor->SetZoom(zoomNumX, zoomNumY, zoomDenX, zoomDenY);
}

void FEDITHANDLE::MoveEditor(const RECT& deviceRect, bool repaint)
{
    if (m_editor)
        m_editor->MoveEditor(deviceRect, repaint);
}

void FEDITHANDLE::Reformat()
{
    if (m_editor)
        m_editor->Reformat();
}

bool FEDITHANDLE::ApplyCharFormat(FCHARFMT format)
{
    if (!m_editor)
        return false;
    const bool applied = m_editor->ApplyCharFormat(format);
    // The focus returns to the text whether or not the format was applied.
    m_editor->Focus();
    return applied;
}

void FEDITHANDLE::SetAlignment(uint8_t alignment)
{
    if (m_editor)
        m_editor->SetAlignment(alignment);
}

void FEDITHANDLE::InvalidateAll()
{
    if (m_editor)
        m_editor->InvalidateText();
}

void FEDITHANDLE::SelectAll()
{
    if (m_editor)
        m_editor->SelectAll();
}

void FEDITHANDLE::SetBackColor(uint32_t color)
{
    // Only the value is stored. The next paint reads it, so InvalidateAll is needed to show it at
    // once.
    if (m_editor)
        m_editor->m_backColor = color;
}

void FEDITHANDLE::SetAltBackColor(uint32_t color)
{
    if (m_editor)
        m_editor->m_altBackColor = color;
}

void FEDITHANDLE::SetFormattingAllowed(bool allowed)
{
    if (m_editor)
        m_editor->m_formattingAllowed = allowed ? 1 : 0;
}

void FEDITHANDLE::ReportCharFormat()
{
    if (m_editor)
        m_editor->ReportCharFormat();
}

int FEDITHANDLE::GetNextSpellWord(std::string& word, size_t size)
{
    if (!m_editor) {
        // An old word is not left in the caller's string when the walk ends for want of an editor.
        word.clear();
        return TEXTENGINE::kWordsDone;
    }
    return m_editor->GetNextSpellWord(word, size);
}

void FEDITHANDLE::ReplaceSpellWord(const char* text)
{
    if (m_editor)
        m_editor->ReplaceSpellWord(text);
}

void FEDITHANDLE::ShowSpellWord()
{
    if (m_editor)
        m_editor->ShowSpellWord();
}
