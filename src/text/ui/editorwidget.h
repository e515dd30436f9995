// The in-place editor's window on the screen: a child widget of the view (or whatever window
// the editor opens in) that keeps a picture of its client area with one device context on it
// whose mapping persists, so the editor may draw into it at any time; a paint copies the
// picture and adds the window's own blinking caret. Keys, characters, the mouse and focus go
// to the editor. The factory is what the program installs for the editors to open windows.
#pragma once

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <memory>

#include "platform/drawing/cdc.h"
#include "platform/uiservices/ui/cwnd.h"
#include "text/editorwindow.h"

class EDITORWIDGET;
class FEDITWND;
class QKeyEvent;

// The editor's side of the window: the picture, its device context and the caret. The editor
// owns it; the widget may outlive it by the rest of its own event (it is deleted later).
class QTEDITORWINDOW : public EDITORWINDOW {
public:
    // The child id the editor window has among its parent's children (its object name).
    static constexpr int kChildId = 93;
    // The widget's side is held to this many pixels across and down, and its place to this far
    // from the parent's origin: rectangles come from form files.
    static constexpr int kMaxSide = 4096;
    static constexpr int kMaxOffset = 1 << 20;
    // A rectangle in device units as a widget's geometry, put in order and held to those limits.
    static QRect HeldRect(const RECT& deviceRect);

    QTEDITORWINDOW(FEDITWND& editor, CWnd* parent);
    ~QTEDITORWINDOW() override;
    QTEDITORWINDOW(const QTEDITORWINDOW&) = delete;
    QTEDITORWINDOW& operator=(const QTEDITORWINDOW&) = delete;

    bool Create(const RECT& deviceRect, bool visible) override;
    void Destroy() override;
    void Move(const RECT& deviceRect, bool repaint) override;
    void Show(bool show) override;
    CWnd* GetCWnd() override;
    bool IsVisible() const override;
    bool HasFocus() const override;
    void SetFocus() override;
    bool IsKeyDown(int virtualKey) const override;
    // Null once the window is gone.
    CDC* GetDC() override { return m_widget ? m_dc.get() : nullptr; }
    void SetTwipsMapping(int32_t numX, int32_t numY, int32_t denX, int32_t denY) override;
    int32_t GetLogPixelsX() const override { return m_dpiX; }
    RECT GetClientTwips() const override;
    bool GetClipBox(RECT& twips) const override;
    POINT TwipsToScreen(POINT twips) const override;
    POINT ScreenToParentClient(POINT screen) const override;
    int32_t GetParentClientBottom() const override;
    void InvalidateParent(const RECT& deviceRect) override;
    void CreateCaret(int32_t width, int32_t height) override;
    void ShowCaret() override;
    void HideCaret() override;
    void SetCaretPos(POINT twips) override;
    void DestroyCaret() override;
    void SetCapture() override { m_capture = true; }
    void ReleaseCapture() override { m_capture = false; }
    bool HasCapture() const override { return m_capture && m_widget; }
    void FillRect(const RECT& twips, uint32_t color) override;
    void Update() override;
    void Invalidate() override;

    // The widget, or null once it is gone.
    EDITORWIDGET* Widget() const { return m_widget; }
    FEDITWND& Editor() const { return m_editor; }
    const QImage& Image() const { return m_image; }
    // Whether the caret is on the screen now (created, not hidden, the window focused), and its
    // bar in device units.
    bool IsCaretVisible() const;
    QRect CaretRect() const;

private:
    friend class EDITORWIDGET;

    // The widget's paint: the editor's own paint when something is invalid, then the picture
    // and the caret.
    void Paint(QPainter& painter, const QRect& area);
    void PaintEditorNow();
    void Resized(QSize size);
    void BlinkTick();
    void RestartBlink();
    void UpdateCaretArea();
    // Device units of the picture to twips and back, by the context's mapping.
    POINT DeviceToTwips(QPoint device) const;

    FEDITWND& m_editor;
    QPointer<CWnd> m_parent;
    QPointer<EDITORWIDGET> m_widget;
    QImage m_image;
    std::unique_ptr<CDC> m_dc;
    int m_dpiX = 96, m_dpiY = 96;
    bool m_invalid = true;
    bool m_firstPaint = true;
    bool m_painting = false;
    bool m_capture = false;
    // A Windows caret: hidden when made; every HideCaret needs a ShowCaret.
    bool m_caretCreated = false;
    int m_caretHides = 0;
    QPoint m_caretPos{0, 0};
    int m_caretHeight = 1;
    bool m_blinkOn = true;
    QTimer m_blink;
};

// The widget itself: events in, the picture out.
class EDITORWIDGET : public CWnd {
    Q_OBJECT
public:
    EDITORWIDGET(QTEDITORWINDOW* window, CWnd* parent);
    ~EDITORWIDGET() override;

    // The editor's side, or null once the editor let the window go.
    QTEDITORWINDOW* Window() const { return m_window; }
    // The modifiers of the event being handled; otherwise the keyboard's.
    Qt::KeyboardModifiers Modifiers() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Tab belongs to the editor, which hands it to its host.
    bool focusNextPrevChild(bool next) override;

private:
    friend class QTEDITORWINDOW;

    // Whether the editor is still there after a call that may have closed it.
    bool Alive(const QPointer<EDITORWIDGET>& self) const { return self && m_window; }
    FEDITWND* Editor() const;
    bool ShortcutOverride(QKeyEvent* event);
    // Whether the key is one the editor handles itself rather than any shortcut.
    static bool IsEditingKey(const QKeyEvent* event);

    QTEDITORWINDOW* m_window;
    bool m_dispatching = false;
    Qt::KeyboardModifiers m_modifiers;
    // The phrase hotkey a shortcut override took; its key press inserts the phrase.
    int m_phraseQtKey = 0;
    uint8_t m_phraseKey = 0;
};

// Makes QTEDITORWINDOW windows and their drop-down lists' widgets; needs the widget application.
class QTEDITORWINDOWFACTORY : public EDITORWINDOWFACTORY {
public:
    std::unique_ptr<EDITORWINDOW> MakeEditorWindow(FEDITWND& editor, CWnd* parent) override;
    std::unique_ptr<DROPLISTWINDOWS> MakeDropListWindows(FEDITWND& editor, CWnd* parent) override;
};
