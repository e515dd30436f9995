// Editor windows for tests. RecordingEditorFactory, installed for its lifetime, makes a
// RecordingEditorWindow for every editor that opens: a window over an offscreen image with a real
// device context (96 dpi), that records what the editor asks of it and lets the test send the
// editor keys, characters and mouse points and read what it painted; and RecordingDropList
// for an editor's drop-down list, whose items, selection and windows the test can read and
// whose button and items it can click.
#pragma once

#include <QImage>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/drawing/cdc.h"
#include "text/editorwindow.h"

class RecordingEditorFactory;

class RecordingEditorWindow : public EDITORWINDOW {
public:
    static constexpr int kLogPixels = 96;
    // The largest image a window paints on, so that hostile rectangles cost little.
    static constexpr int kMaxSide = 2000;

    RecordingEditorWindow(FEDITWND& editor, CWnd* parent, RecordingEditorFactory* factory);
    ~RecordingEditorWindow() override;
    RecordingEditorWindow(const RecordingEditorWindow&) = delete;
    RecordingEditorWindow& operator=(const RecordingEditorWindow&) = delete;

    // EDITORWINDOW.
    bool Create(const RECT& deviceRect, bool visible) override;
    void Destroy() override;
    void Move(const RECT& deviceRect, bool repaint) override;
    void Show(bool show) override;
    CWnd* GetCWnd() override { return nullptr; }
    bool IsVisible() const override { return visible; }
    bool HasFocus() const override { return focus; }
    void SetFocus() override;
    bool IsKeyDown(int key) const override { return held.count(key) != 0; }
    CDC* GetDC() override { return m_dc.get(); }
    void SetTwipsMapping(int32_t numX, int32_t numY, int32_t denX, int32_t denY) override;
    int32_t GetLogPixelsX() const override { return kLogPixels; }
    RECT GetClientTwips() const override;
    bool GetClipBox(RECT& twips) const override;
    POINT TwipsToScreen(POINT twips) const override;
    POINT ScreenToParentClient(POINT screen) const override;
    int32_t GetParentClientBottom() const override { return parentClientBottom; }
    void InvalidateParent(const RECT& deviceRect) override { parentInvalidations.push_back(deviceRect); }
    void CreateCaret(int32_t width, int32_t height) override;
    void ShowCaret() override { ++caretShows; }
    void HideCaret() override { ++caretHides; }
    void SetCaretPos(POINT twips) override { caret = twips; }
    void DestroyCaret() override { ++caretDestroys; }
    void SetCapture() override { capture = true; }
    void ReleaseCapture() override { capture = false; }
    bool HasCapture() const override { return capture; }
    void FillRect(const RECT& twips, uint32_t color) override;
    void Update() override { ++updates; }
    void Invalidate() override { ++invalidates; }

    // What a widget would pass on. Key: the key down (Escape, F1 and phrase hotkeys are
    // offered before translation first) with the keys held meanwhile; true when the key went on
    // to the default handling.
    bool Key(int key, std::set<int> down = {});
    void Char(uint8_t ch);
    void Type(const std::string& chars);
    // The key up with Alt held, as the system key path delivers Alt+Up and Alt+Down.
    bool SysKeyUp(int key);
    // Mouse points in device pixels of the window's client area.
    void MouseDown(POINT pixel);
    void MouseMove(POINT pixel);
    void MouseUp(POINT pixel);
    void DoubleClick(POINT pixel);
    // The window's paint, on a white image.
    void Paint();

    FEDITWND& Editor() { return m_editor; }
    CWnd* Parent() const { return m_parent; }
    QImage& Image();
    // How many pixels are not white.
    int InkCount();
    // A device point of the client area in twips of the mapping.
    POINT PixelToTwips(POINT pixel) const;

    // Recorded, or set by the test.
    bool canCreate = true;
    bool created = false;
    bool visible = false;
    bool focus = false;
    bool capture = false;
    RECT rect{0, 0, 0, 0};
    // The client area and the clip box in twips; unset: the image's whole area.
    std::optional<RECT> client;
    std::optional<RECT> clip;
    // The parent's client area lies at this screen point.
    POINT parentScreen{1000, 2000};
    int32_t parentClientBottom = 600;
    POINT caret{0, 0};
    SIZE caretSize{0, 0};
    std::set<int> held;
    std::vector<std::pair<RECT, uint32_t>> fills;
    std::vector<RECT> moves;
    std::vector<RECT> parentInvalidations;
    int creates = 0, destroys = 0, shows = 0, mappings = 0, focusCalls = 0, updates = 0, invalidates = 0;
    int caretCreates = 0, caretShows = 0, caretHides = 0, caretDestroys = 0;

private:
    friend class RecordingEditorFactory;
    void MakeCanvas(int widthPx, int heightPx);

    FEDITWND& m_editor;
    CWnd* m_parent;
    RecordingEditorFactory* m_factory;
    int32_t m_map[4] = {100, 100, 100, 100};
    QImage m_image;
    std::unique_ptr<CDC> m_dc;
};

class RecordingDropList : public DROPLISTWINDOWS {
public:
    RecordingDropList(FEDITWND& editor, CWnd* parent, RecordingEditorFactory* factory);
    ~RecordingDropList() override;
    RecordingDropList(const RecordingDropList&) = delete;
    RecordingDropList& operator=(const RecordingDropList&) = delete;

    bool CreatePopup(const RECT& parentRect) override;
    void DestroyPopup() override;
    bool HasPopup() const override { return popup; }
    void ShowPopup(bool show) override { popupVisible = popup && show; }
    bool IsPopupVisible() const override { return popupVisible; }
    void MovePopup(const RECT& parentRect, bool repaint) override;
    RECT GetPopupRect() const override { return popupRect; }
    void InvalidatePopup() override { ++popupInvalidations; }
    bool CreateList(bool integralHeight) override;
    void DestroyList() override;
    bool HasList() const override { return list; }
    void ShowList(bool show) override { listVisible = list && show; }
    void EnableList(bool enable) override { enabled = list && enable; }
    void SetListFont(int32_t characterHeight) override;
    int32_t GetListClientHeight() const override;
    void ResetList() override;
    int32_t AddItem(const std::string& text) override;
    int32_t GetCount() const override { return int32_t(items.size()); }
    int32_t GetCurSel() const override { return selection; }
    void SetCurSel(int32_t index) override;
    std::string GetItemText(int32_t index) const override;
    int32_t FindExact(const std::string& text) const override;
    bool CreateButton(const RECT& editorRect) override;
    void DestroyButton() override;
    bool HasButton() const override { return button; }
    void MoveButton(const RECT& editorRect) override;
    void InvalidateButton() override { ++buttonInvalidations; }

    // What the user does: a click on the button; a click on an item (-1: beside the items).
    void ClickButton();
    void Pick(int32_t index);
    // Both windows of the list shown.
    bool IsOpen() const { return popupVisible && listVisible; }
    CWnd* Parent() const { return m_parent; }

    // Recorded, or set by the test. An item is this many pixels high, its font's height and 2.
    bool popup = false, popupVisible = false, list = false, listVisible = false, enabled = false;
    bool integral = false, button = false;
    RECT popupRect{0, 0, 0, 0};
    RECT buttonRect{0, 0, 0, 0};
    int32_t fontHeight = 0;
    std::vector<std::string> items;
    int32_t selection = -1;
    // false: the windows cannot be created.
    bool canCreate = true;
    int popupCreates = 0, listCreates = 0, buttonCreates = 0, fontsSet = 0, resets = 0;
    int popupInvalidations = 0, buttonInvalidations = 0;
    std::vector<RECT> popupMoves;

private:
    friend class RecordingEditorFactory;
    FEDITWND& m_editor;
    CWnd* m_parent;
    RecordingEditorFactory* m_factory;
};

class RecordingEditorFactory : public EDITORWINDOWFACTORY {
public:
    // Installed from construction to destruction; the factory before it comes back after.
    RecordingEditorFactory();
    ~RecordingEditorFactory() override;
    RecordingEditorFactory(const RecordingEditorFactory&) = delete;
    RecordingEditorFactory& operator=(const RecordingEditorFactory&) = delete;

    std::unique_ptr<EDITORWINDOW> MakeEditorWindow(FEDITWND& editor, CWnd* parent) override;
    std::unique_ptr<DROPLISTWINDOWS> MakeDropListWindows(FEDITWND& editor, CWnd* parent) override;

    // The last window made while it lives; null before and after.
    RecordingEditorWindow* Last() const { return m_last; }
    RecordingEditorWindow& Window() const;
    // The same for the drop-down lists.
    RecordingDropList* LastList() const { return m_lastList; }
    RecordingDropList& List() const;

    // false: no window is made. canCreate: the windows' Create answers it.
    bool makes = true;
    bool canCreate = true;
    // The same for drop-down lists.
    bool makesLists = true;
    bool listsCanCreate = true;
    int made = 0;
    // Every window's Destroy, also after the window went.
    int destroys = 0;

private:
    friend class RecordingEditorWindow;
    friend class RecordingDropList;
    RecordingEditorWindow* m_last = nullptr;
    std::set<RecordingEditorWindow*> m_live;
    RecordingDropList* m_lastList = nullptr;
    std::set<RecordingDropList*> m_liveLists;
    EDITORWINDOWFACTORY* m_previous;
};
