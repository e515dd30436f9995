// The editing engine of one open in-place editor: it changes the text block's text through
// positions and format codes, keeps the caret, the selection and the typing format, repaints
// the lines an edit changed, refuses edits after which the text no longer fits, moves the caret
// with the caret keys, copies and pastes through the clipboard and hands words to the spelling
// checker. The editor window owns it and reaches it with its drawing context; the engine calls
// the window and its host through TEXTEDITSITE.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drawing/geometry.h"
#include "text/fcharfmt.h"
#include "text/textline.h"
#include "text/textpos.h"

class FDRAWCTX;
class FONTTABLE;
class FTEXTBLOCK;
class TEXTEDITSITE;

namespace textclip {
// The clipboard formats of rich text.
inline constexpr const char* kNativeText = "application/x-pelmo-native-text";
inline constexpr const char* kFaceList = "application/x-pelmo-face-list";
inline constexpr const char* kPlainText = "text/plain";
// The group tag of the face list.
inline constexpr uint8_t kFaceListTag = 40;
// Pieces of at most this many characters are inserted at a time.
inline constexpr int32_t kMaxPiece = 5000;

// Characters of a text, each code counting as none (native) or every byte one (plain).
int32_t CountTextChars(std::string_view text, bool native);
// The bytes of the next chars characters from at (codes 5 bytes each in native text).
size_t BytesForChars(std::string_view text, size_t at, int32_t chars, bool native);
// Every face code (other than -2) rewritten with the system table's index of its face in from.
void RemapFaceCodes(std::string& text, const FONTTABLE& from);
}  // namespace textclip

// Virtual keys the caret keys take.
namespace vk {
inline constexpr int kShift = 0x10;
inline constexpr int kControl = 0x11;
inline constexpr int kEnd = 0x23;
inline constexpr int kHome = 0x24;
inline constexpr int kLeft = 0x25;
inline constexpr int kUp = 0x26;
inline constexpr int kRight = 0x27;
inline constexpr int kDown = 0x28;
}  // namespace vk

class TEXTENGINE {
public:
    // GetNextWord's answers.
    enum : int { kWordCheck = 0, kWordsDone = 5, kWordSkip = 8 };
    // The message shown when not one more pasted character fits.
    static constexpr unsigned kNoRoomStringId = 296;

    TEXTENGINE(TEXTEDITSITE* window, FTEXTBLOCK* block);
    TEXTENGINE(const TEXTENGINE&) = delete;
    TEXTENGINE& operator=(const TEXTENGINE&) = delete;

    // Starting.
    void BeginAtPoint(FDRAWCTX* ctx, int32_t x, int32_t y);
    void PlaceCaretAt(FDRAWCTX* ctx, const TEXTPOS& pos);
    void PlaceCaret(FDRAWCTX* ctx);
    void Relayout(FDRAWCTX* ctx);
    void ScrollToCaret(FDRAWCTX* ctx);
    // The character under the point: the point becomes its cell's top left; lineHeight gets
    // the line's height.
    TEXTCURSOR PositionFromPoint(FDRAWCTX* ctx, POINT& point, int32_t* lineHeight, bool allowLineEnd);

    // Typing. False when nothing went in (refused, or not a typed character).
    bool InsertChar(FDRAWCTX* ctx, uint8_t byte);
    bool InsertBytes(FDRAWCTX* ctx, const char* bytes, int32_t count);
    // Phrases, dates, spelling replacements: plain text, CR dropped, optionally framed in format.
    void InsertString(FDRAWCTX* ctx, std::string_view text, const FCHARFMT* format);

    // Deleting.
    bool DeleteSelection(FDRAWCTX* ctx, bool caretToDeletion, bool removeHighlight);
    bool DeleteForward(FDRAWCTX* ctx);  // the Delete key
    bool Backspace(FDRAWCTX* ctx);
    bool DeletePrevWord(FDRAWCTX* ctx);

    // Selection.
    void SetSelection(FDRAWCTX* ctx, const TEXTCURSOR& anchor, const TEXTCURSOR& end);
    void ExtendSelection(FDRAWCTX* ctx, const TEXTCURSOR& to);
    void SelectWord(FDRAWCTX* ctx);
    void SelectAll(FDRAWCTX* ctx);
    void ClearSelection(FDRAWCTX* ctx);
    TEXTSELECTION GetSelection() const;
    bool HasSelection() const { return m_selectionActive; }

    // Formats.
    FCHARFMT GetSelectionFormat() const;
    // The codes' format at the selection's start (or the caret), not resolved against the
    // block's default.
    FCHARFMT GetSelectionCodeFormat() const { return m_selectionActive ? SelectionStart().GetFormat() : m_caret.GetFormat(); }
    void ApplyCharFormat(FDRAWCTX* ctx, const FCHARFMT& requested, const FCHARFMT& current);
    void StripFormatCodes(FDRAWCTX* ctx);
    const FCHARFMT& GetTypingFormat() const { return m_typingFormat; }
    void SetTypingFormat(const FCHARFMT& format) { m_typingFormat = format; }

    // Spelling words.
    void StartWordsAt(int32_t offset);
    // Where the word walk stands (bytes from the text's start); -1 before it started.
    int32_t GetWordsOffset() const;
    // Puts the walk at the offset without reading the word there.
    void SetWordsOffset(int32_t offset);
    // At most size - 1 bytes of the next word into word.
    int GetNextWord(std::string& word, size_t size);
    void ShowWord(FDRAWCTX* ctx);
    bool GetCurrentWord(FDRAWCTX* ctx, std::string& word);

    void SaveSnapshot();
    void RestoreSnapshot();

    // Caret keys (shift and control read from the window). False when the caret did not move.
    bool OnCaretKey(FDRAWCTX* ctx, int virtualKey);
    bool MoveLeft(FDRAWCTX* ctx);
    bool MoveRight(FDRAWCTX* ctx);
    bool MoveUp(FDRAWCTX* ctx);
    bool MoveDown(FDRAWCTX* ctx);
    bool MoveHome(FDRAWCTX* ctx);
    bool MoveEnd(FDRAWCTX* ctx);
    bool MoveWordLeft(FDRAWCTX* ctx);
    bool MoveWordRight(FDRAWCTX* ctx);
    bool MoveTextStart(FDRAWCTX* ctx);
    bool MoveTextEnd(FDRAWCTX* ctx);
    bool MoveToNextLineStart(FDRAWCTX* ctx);
    bool MoveToPrevLineEnd(FDRAWCTX* ctx);
    bool NextLine(FDRAWCTX* ctx);
    bool PrevLine(FDRAWCTX* ctx);
    void ShowCaret(FDRAWCTX* ctx, bool show);
    void CreateCaret(FDRAWCTX* ctx);
    POINT GetCaretPoint(FDRAWCTX* ctx) const;
    FCHARFMT TypingFormatAt(const TEXTCURSOR& cursor) const;

    // Clipboard.
    bool CopyToClipboard();
    void PasteFromClipboard(FDRAWCTX* ctx);
    void InsertClipboardText(FDRAWCTX* ctx, std::string text, const FONTTABLE* faces, bool native,
                             const FCHARFMT* format);
    // The selection's bytes with the codes in force at its start; its characters without codes.
    std::string MakeNativeText() const;
    std::string MakePlainText() const;

    // State.
    const TEXTCURSOR& GetCaret() const { return m_caret; }
    int32_t GetCaretOffset() const { return m_caret.GetOffset(); }
    POINT GetCaretPointValue() const { return m_caretPoint; }
    int32_t GetGoalX() const { return m_goalX; }
    void SetFitCheck(uint32_t on) { m_fitCheck = on; }
    uint32_t GetFitCheck() const { return m_fitCheck; }
    void SetMouseSelecting(bool on) { m_mouseSelection = on; }
    bool IsMouseSelecting() const { return m_mouseSelection; }
    bool IsKeyboardSelecting() const { return m_keyboardSelection; }
    void SetKeyboardSelecting(bool on) { m_keyboardSelection = on; }
    bool IsWordMode() const { return m_wordMode; }
    void SetWordMode(bool on) { m_wordMode = on; }
    // A mouse selection starts at the caret: both ends there, nothing selected yet.
    void AnchorSelectionAtCaret();
    bool IsCaretShown() const { return m_caretShown; }
    bool IsCaretCreated() const { return m_caretCreated; }
    // The window lost or got the focus: its caret is gone.
    void ForgetCaret() { m_caretShown = m_caretCreated = false; }
    // A paste is inserting its pieces.
    bool IsPasting() const { return m_quiet != 0; }
    // The caret's width and height in block units, as CreateCaret makes it.
    SIZE GetCaretMetrics(FDRAWCTX* ctx) const;
    const TEXTLINE& GetCaretLine() const { return m_lines[2]; }
    FTEXTBLOCK* GetBlock() const { return m_block; }

private:
    // Up or Down: the caret goes to the line the step reaches, at the remembered x.
    bool MoveToLine(FDRAWCTX* ctx, bool (TEXTENGINE::*step)(FDRAWCTX*));
    struct SNAPSHOT {
        int32_t caret = -1, anchor = -1, end = -1, wordStart = -1, walker = -1;
        bool selectionActive = false;
        FCHARFMT typingFormat = FCHARFMT::Unchanged();
        std::string text;
        bool taken = false;
    };

    TEXTBUFFER* Buffer() const;
    bool HasText() const;
    // The raw edits: every held position is fixed through them; extra positions too.
    bool InsertRaw(TEXTCURSOR& at, std::string_view bytes, std::initializer_list<TEXTPOS*> extra = {});
    bool DeleteRaw(TEXTCURSOR& at, int32_t count, std::initializer_list<TEXTPOS*> extra = {});
    void FixPositions(std::initializer_list<TEXTPOS*> extra);
    void FixAfterEdit(TEXTCURSOR& at, std::initializer_list<TEXTPOS*> extra);
    // Past the codes at the cursor (not past a barrier) and its format computed from the start.
    static void Settle(TEXTCURSOR& cursor);
    void WriteFormatChange(TEXTCURSOR& at, const FCHARFMT& from, const FCHARFMT& to,
                           std::initializer_list<TEXTPOS*> extra = {});
    int32_t NormaliseCodesAt(TEXTCURSOR& at, std::initializer_list<TEXTPOS*> extra = {});
    void FormatSelection(FDRAWCTX* ctx);
    bool DeleteAtCaret(FDRAWCTX* ctx);
    bool InsertPiece(std::string_view piece, bool native);

    // Layout.
    void BeginLine(TEXTLINE& line, FDRAWCTX* ctx);
    TEXTLINE NextOf(const TEXTLINE& line, FDRAWCTX* ctx) const;
    static bool LineHolds(const TEXTLINE& line, const TEXTPOS& pos);
    // The three records laid out from the start down to the line that holds the caret.
    void LocateCaretLine(FDRAWCTX* ctx);
    bool CheckFit(FDRAWCTX* ctx);
    bool Redraw(FDRAWCTX* ctx, bool typing, bool fitCheck);
    void PaintAll(FDRAWCTX* ctx);
    void InvertRange(FDRAWCTX* ctx, const TEXTPOS& from, const TEXTPOS& to);
    void RestoreFont(FDRAWCTX* ctx);

    // Caret.
    void UpdateCaretPoint(FDRAWCTX* ctx);
    TEXTCURSOR LastCharOfLine(FDRAWCTX* ctx, TEXTLINE& line);
    void SetCaretTo(const TEXTPOS& pos);
    void AfterEdit(FDRAWCTX* ctx);
    const TEXTCURSOR& SelectionStart() const;
    const TEXTCURSOR& SelectionEnd() const;
    FONTHEIGHTS TypingHeights(FDRAWCTX* ctx) const;
    int ReadWord(std::string& word, size_t size);

    TEXTEDITSITE* m_window;
    FTEXTBLOCK* m_block;
    TEXTLINE m_lines[3];
    // The keys of the lines painted last, fixed through every edit: a line whose key still
    // matches needs no repaint.
    std::vector<LINEKEY> m_shownKeys;
    POINT m_caretPoint{0, 0};
    int32_t m_goalX = 0;
    FCHARFMT m_typingFormat = FCHARFMT::Unchanged();
    uint32_t m_fitCheck = 1;
    uint32_t m_quiet = 0;
    TEXTCURSOR m_caret, m_anchor, m_end, m_wordStart, m_wordWalker;
    bool m_walkerStarted = false;
    SNAPSHOT m_snapshot;
    bool m_keyboardSelection = false;
    bool m_mouseSelection = false;
    bool m_wordMode = false;
    bool m_selectionActive = false;
    bool m_caretShown = false;
    bool m_caretCreated = false;
};
