// The in-place editor of one rich text: it owns the text block and the editing engine while
// editing, turns keys, characters and clipboard commands into engine operations or calls on
// its host, and reaches the real window (caret, focus, key state, painting) through
// EDITORWINDOW. Points are twips of the editor's mapping; keys are virtual key codes;
// characters are Windows-1252 bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "document/dc/fdrawctx.h"
#include "platform/drawing/geometry.h"
#include "text/fcharfmt.h"
#include "text/droplist.h"
#include "text/editorwindow.h"
#include "text/texteditsite.h"

class CDC;
class CWnd;
class FEDITHOST;
class FTEXTBLOCK;
class TEXTCURSOR;
class TEXTENGINE;

class FEDITWND : public TEXTEDITSITE {
public:
    // Virtual keys the editor handles itself.
    enum : int {
        kKeyBack = 0x08,
        kKeyTab = 0x09,
        kKeyReturn = 0x0D,
        kKeyMenu = 0x12,
        kKeyEscape = 0x1B,
        kKeyPageUp = 0x21,
        kKeyPageDown = 0x22,
        kKeyDelete = 0x2E,
        kKeyF1 = 0x70,
    };
    static constexpr uint32_t kDefaultBackColor = 0xFFFFFF;

    // The window comes from the installed EDITORWINDOWFACTORY when editing begins.
    explicit FEDITWND(FEDITHOST* host);
    ~FEDITWND() override;
    FEDITWND(const FEDITWND&) = delete;
    FEDITWND& operator=(const FEDITWND&) = delete;

    // Opens the window (a child of parent) over deviceRect and the text in a block of the text
    // rectangle's size (twips). firstPaintKeeps: the first paint leaves what lies under the
    // text in place. False on any failure (no factory, no window), with no block or engine
    // left behind.
    bool BeginEdit(uint8_t kind, int16_t layoutByte, uint16_t printerId, int32_t zoomNumX, int32_t zoomNumY,
                   int32_t zoomDenX, int32_t zoomDenY, const char* flatText, const FCHARFMT& format,
                   uint8_t alignment, uint16_t lineHeight, const RECT& deviceRect, const RECT& textRect,
                   CWnd* parent, bool firstPaintKeeps);
    // Closes the window and frees the block; the engine stays until the object goes.
    void EndEdit();
    void Reformat();
    void SetZoom(int32_t zoomNumX, int32_t zoomNumY, int32_t zoomDenX, int32_t zoomDenY);
    void SetAlignment(uint8_t alignment);
    bool ApplyCharFormat(const FCHARFMT& request);
    void ReportCharFormat();
    void SelectAll();
    void StripFormatCodes();
    int32_t GetTextLength() const;
    // The flat text and its zero byte; buffer holds GetTextLength() + 1 bytes.
    void GetText(char* buffer) const;
    std::string GetText() const;
    // TEXTENGINE's word answers: kWordCheck with a word in word, kWordsDone at the end.
    int GetNextSpellWord(std::string& word, size_t size);
    void InsertText(const char* text);
    std::string GetCurrentWord();
    FEDITHOST* GetHost() const { return m_host; }

    FDRAWCTX MakeDrawCtx(bool setMapping);
    uint32_t GetEffectiveBackColor() const;
    static bool PointInRect(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom);
    // direction: TEXTEDITSITE's caret-moved directions.
    void ScrollCaretIntoView(int32_t x, int32_t y, uint8_t direction);
    void InvalidateText();

    // The window's paint: the text with its selection, and the caret after the first paint.
    void OnPaint();

    // Input. Each answers true when the key goes on to the default handling.
    bool OnKeyDown(int key);
    void OnChar(uint8_t ch);
    // A key-down before translation: true when it was swallowed.
    bool PreTranslateKeyDown(int key);
    // A key-up before translation: true when it was swallowed.
    bool PreTranslateKeyUp(int key, uint16_t repeatCount, uint16_t flags);
    int HandlePhraseHotkey(int key, bool insert);
    bool OnSysChar(uint8_t ch);
    bool OnSysKeyDown(int key);
    // A system key up (Alt held); true when it goes on to the default handling.
    bool OnSysKeyUp(int key);
    // The mouse, in twips of the mapping.
    void OnLButtonDown(POINT point);
    void OnMouseMove(POINT point);
    void OnLButtonUp(POINT point);
    void OnLButtonDblClk(POINT point);
    void OnSetFocus();
    void OnKillFocus();

    // The clipboard commands and whether each is enabled.
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    void OnEditClear();
    bool CanCopy() const;
    bool CanCut() const;
    bool CanPaste() const;
    bool CanClear() const;

    // Moves the window (device units of the parent's client area) and the list's popup with it.
    void MoveEditor(const RECT& deviceRect, bool repaint);
    // Gives the window the focus.
    void Focus();

    // The drop-down list: set up from the field's description (copied) while editing; its
    // popup opens below the field, its button sits at the field's right edge.
    void CreateDropList(const FDROPLISTDESC& desc);
    // The list's filler; null without a list.
    FLISTFILLER* GetListFiller() const { return m_list.filler; }
    // Only the list's values may be entered: no typing, pasting or mouse editing.
    bool IsRestrictedToList() const { return m_list.filler && m_list.listOnly; }
    // Opens a closed list, closes an open one (the button's click).
    void ToggleDropList();
    // A key or character offered to the list first (toggle: with Alt, from the system key
    // path); true when the list took it.
    bool HandleListKey(int key, bool toggle);
    // The user chose an item: it becomes the text and the list closes.
    void OnListSelChange();
    // Selects the item equal to the text (ignoring case) and copies it in, or else selects
    // the first item.
    void SyncListToText();
    // Typing changed the text: nothing in the list is selected any more.
    void ResetListSelection();
    // The selected item becomes the whole text.
    void TakeListSelection();
    // The whole text becomes that value, whether or not it fits the box.
    void SetTextFromList(const std::string& text);
    // The popup to the list rectangle again (after the editor moved).
    void PlaceListPopup();
    // The button to that rectangle (twips of the mapping).
    void MoveDropButton(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // The list's windows while a list was set up; null otherwise.
    DROPLISTWINDOWS* GetListWindows() const { return m_listWindows.get(); }
    bool IsListSynchronised() const { return m_listSynced != 0; }
    const FDROPLISTDESC& GetListDesc() const { return m_list; }
    // The list font's character height: 10 points in device units.
    int32_t ListFontHeight() const;
    // The word the spelling check stopped at: replaced (the walk goes on behind the
    // replacement), or selected and scrolled into view.
    void ReplaceSpellWord(const char* text);
    void ShowSpellWord();

    bool IsEditing() const { return m_editing != 0; }
    // The window while one was made; null before.
    EDITORWINDOW* GetWindow() const { return m_window.get(); }
    TEXTENGINE* GetEngine() const { return m_engine.get(); }
    FTEXTBLOCK* GetBlock() const { return m_block.get(); }

    // The process-wide notice that a mouse selection was made.
    static bool MouseSelectionWasMade();

    // TEXTEDITSITE.
    bool HasFocus() const override;
    bool IsKeyDown(int virtualKey) const override;
    void CreateCaret(int32_t width, int32_t height) override;
    void ShowCaret() override;
    void HideCaret() override;
    void SetCaretPos(POINT blockPoint) override;
    void CaretMoved(POINT blockPoint, uint8_t direction) override;
    void ScrollIntoView(const RECT& caret) override;
    uint32_t GetBackgroundColor() const override { return GetEffectiveBackColor(); }
    bool IsCreatedHidden() const override { return m_createHidden != 0; }
    bool AllowsFormatting() const override { return m_formattingAllowed != 0; }
    bool ReplacesSelections() const override { return true; }
    void MouseSelectionMade() override;
    bool AllowGrow(const RECT& needed) override;
    void SetCharFormat(const FCHARFMT& format) override;
    void ShowCharFormat(const FCHARFMT& format) override;
    void SelectionChanged(bool active) override;
    void ShowMessage(unsigned stringId, unsigned type) override;

    uint32_t m_createHidden = 0;
    uint32_t m_formattingAllowed = 1;
    uint32_t m_backColor = kDefaultBackColor;
    uint32_t m_altBackColor = kDefaultBackColor;

private:
    // Twips of the mapping to device units across.
    int32_t TwipsToDeviceX(int32_t twips) const;
    int32_t DeviceToTwipsX(int32_t device) const;
    FCHARFMT FormatAt(const TEXTCURSOR& at) const;
    RECT TwipsToDevice(const RECT& twips) const;
    // The list rectangle in the parent's client area, one unit larger to the right and below.
    RECT ListRectInParent() const;
    // The popup, its list box (with its font) and the items: CreateDropList's first steps and
    // the zoom's rebuild.
    bool BuildListWindows(bool integralHeight);
    void FillList();
    void DestroyListWindows();
    void HideList();
    // The zoom changed: the button and the list are made again at the new scale.
    void RebuildDropList(const RECT& oldBlock);
    void DeleteSelectionOrAt(bool (TEXTENGINE::*single)(FDRAWCTX*));

    FEDITHOST* m_host;
    // Kept until the object goes (or the next BeginEdit), so that nothing reaches a freed one.
    std::unique_ptr<EDITORWINDOW> m_window;
    std::unique_ptr<FTEXTBLOCK> m_block;
    std::unique_ptr<TEXTENGINE> m_engine;
    uint32_t m_editing = 0;
    uint8_t m_dcKind = 0;
    uint16_t m_printerId = 0;
    int32_t m_layoutByte = 0;
    int32_t m_zoomNumX = 100, m_zoomNumY = 100, m_zoomDenX = 100, m_zoomDenY = 100;
    uint32_t m_firstPaintPending = 0;
    bool m_windowCreated = false;
    CWnd* m_parent = nullptr;
    FDROPLISTDESC m_list;
    std::unique_ptr<DROPLISTWINDOWS> m_listWindows;
    uint32_t m_listSynced = 0;
    // Off while the current word is read: its selection should not scroll the view.
    bool m_followCaret = true;
};
