// The one entry through which fields, text objects, data types and the tip window draw and
// measure rich text, and open and drive an in-place editor. Without an open editor a
// text is laid out in a temporary text block, so a value looks the same whether or not it is
// being edited.
#pragma once

#include <cstdint>
#include <string>

#include "platform/drawing/geometry.h"
#include "text/fcharfmt.h"

class CDC;
class CWnd;
class FEDITHOST;
class FEDITWND;
class HLINKAREA;
struct FDROPLISTDESC;
class FLISTFILLER;

class FEDITHANDLE {
public:
    // No fixed line height: each line is as high as its tallest font.
    static constexpr uint16_t kNaturalLineHeight = 0xFFFF;
    // state: draw even while an editor is open.
    static constexpr uint32_t kDrawWhileEditing = 1;

    FEDITHANDLE() = default;
    FEDITHANDLE(const FEDITHANDLE&) = delete;  // owns its editor
    FEDITHANDLE& operator=(const FEDITHANDLE&) = delete;

    // Draws or measures a flat text (bytes with their format codes, ended by a zero byte; null
    // is an empty text) without a window. The drawing values are those of an FDRAWCTX: kind,
    // layout byte, reference printer and the four zoom values (x, y numerators, then x, y
    // denominators, percentages). The text is laid out in a block of width x height twips with
    // the default format, alignment (0 left, 1 right, 3 centred, 4 justified; 2 counts as left)
    // and fixed line height (kNaturalLineHeight for none); width and height are held to
    // 0 .. 32767. With heightOut it only measures: the bottom of the last line laid out goes
    // there and nothing is painted. Otherwise it paints at (x, y), turned by rotation (tenths of
    // a degree) about the block's centre. While an editor is open (and state is not
    // kDrawWhileEditing) it does nothing and answers true: the editor paints its text itself.
    // False when the temporary block or its text cannot be made.
    bool DrawText(CDC* dc, int32_t x, int32_t y, uint8_t kind, int16_t layoutByte, uint16_t referencePrinter,
                  int32_t zoomX, int32_t zoomY, int32_t stretchX, int32_t stretchY, const char* text,
                  FCHARFMT format, uint8_t alignment, uint16_t lineHeight, int32_t width, int32_t height,
                  uint16_t rotation, uint16_t* heightOut = nullptr) const;

    // Only measures: the height DrawText with heightOut would report (0 when the block cannot
    // be made).
    uint16_t MeasureTextHeight(CDC* dc, uint8_t kind, int16_t layoutByte, uint16_t referencePrinter, int32_t zoomX,
                               int32_t zoomY, int32_t stretchX, int32_t stretchY, const char* text,
                               FCHARFMT format, uint8_t alignment, uint16_t lineHeight, int32_t width,
                               int32_t height) const;

    // Fills areas with the hot areas of the single-underlined runs of the text laid out as
    // DrawText would (without rotation), in the block's coordinates (twips from its top left;
    // HLINKAREA::Offset moves them); answers how many were filled, at most capacity. 0 when the
    // block or the text cannot be made.
    static uint16_t GetHyperlinkAreas(HLINKAREA* areas, uint16_t capacity, CDC* dc, int32_t x, int32_t y,
                                      uint8_t kind, int16_t layoutByte, uint16_t referencePrinter, int32_t zoomX,
                                      int32_t zoomY, int32_t stretchX, int32_t stretchY, const char* text,
                                      FCHARFMT format, uint8_t alignment, uint16_t lineHeight, int32_t width,
                                      int32_t height);

    bool HasEditor() const { return m_editor != nullptr; }

    // ---- Editing. Every operation is safe without an editor: it does nothing or answers
    // that there is none.
    ~FEDITHANDLE();
    // An editor object bound to the host, with no window yet; false (handle empty) when it
    // cannot be made.
    bool CreateEditor(FEDITHOST* host);
    // Opens the editor window over deviceRect (the parent's client area) with the text in a
    // block of textRect's size (twips). firstPaintKeeps: the first paint leaves what the
    // parent drew under the text. On failure the editor object goes and the handle is empty.
    bool BeginEdit(uint8_t kind, int16_t layoutByte, uint16_t printerId, int32_t zoomNumX, int32_t zoomNumY,
                   int32_t zoomDenX, int32_t zoomDenY, const char* flatText, FCHARFMT format, uint8_t alignment,
                   uint16_t lineHeight, const RECT& deviceRect, const RECT& textRect, CWnd* parent,
                   bool firstPaintKeeps);
    void CreateDropList(const FDROPLISTDESC* desc);
    // The filler of the editor's drop-down list, or null.
    FLISTFILLER* HasDropList() const;
    int32_t GetTextLength() const;
    // The flat text (format codes included, no end mark); empty without an editor.
    std::string GetText() const;
    void StripFormatCodes();
    // Closes the editor window; with destroy also deletes the editor object.
    void EndEdit(bool destroy);
    void DestroyEditor();
    FEDITHOST* GetHost() const;
    // The editor window, null without one.
    FEDITWND* GetWindow() const { return m_editor; }
    void SetZoom(int32_t zoomNumX, int32_t zoomNumY, int32_t zoomDenX, int32_t zoomDenY);
    // Moves the editor window (device units of the parent's client area), and its list popup.
    void MoveEditor(const RECT& deviceRect, bool repaint);
    void Reformat();
    bool ApplyCharFormat(FCHARFMT format);
    void SetAlignment(uint8_t alignment);
    void InvalidateAll();
    void SelectAll();
    void SetBackColor(uint32_t color);
    void SetAltBackColor(uint32_t color);
    void SetFormattingAllowed(bool allowed);
    void ReportCharFormat();
    // TEXTENGINE's word answers: 0 with a word in word, 5 when there are no more (also
    // without an editor).
    int GetNextSpellWord(std::string& word, size_t size);
    void ReplaceSpellWord(const char* text);
    void ShowSpellWord();

    // The open editor window object; null when none. Owned by the handle.
    FEDITWND* m_editor = nullptr;
    // 0 after an editor is created; kDrawWhileEditing lets DrawText draw while one is open.
    uint32_t m_state = 0;
    // Handed to the editor when editing begins: the window is made hidden and does not scroll
    // its host to follow the caret.
    uint32_t m_createHidden = 0;
};
