/*
 * Hosts a text editor in a Qt child widget. The editor draws in twips through a CDC onto an
 * off-screen picture; the widget's paint event copies that picture to the screen and lays the
 * caret over it. Qt's key, mouse and focus events become editor calls, with the event's modifiers
 * held while the editor handles it. An editor call may close the window, so Destroy cuts the links
 * between window and widget at once and leaves the widget's deletion to the event loop, and the
 * key press handler checks after its calls whether it may go on.
 */
#include "text/ui/editorwidget.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

#include "platform/drawing/gdidefs.h"
#include "platform/drawing/muldiv.h"
#include "text/feditwnd.h"
#include "text/ftextblock.h"
#include "text/ui/droplistwindows.h"
#include "text/ui/editorkeys.h"

namespace {

// The virtual keys IsKeyDown can answer for; editorkeys::VirtualKey gives the same codes for
// Shift, Ctrl and Alt.
constexpr int kVkShift = 0x10;
constexpr int kVkControl = 0x11;
constexpr int kVkMenu = 0x12;

// The flags of a key-up as Windows gives them: the key was down and is going up.
constexpr uint16_t kKeyUpFlags = 0xC000;

// At least one pixel each way, because a QImage with an empty side is null.
QSize HeldSize(int64_t width, int64_t height)
{
    return QSize(int(std::clamp<int64_t>(width, 1, QTEDITORWINDOW::kMaxSide)),
                 int(std::clamp<int64_t>(height, 1, QTEDITORWINDOW::kMaxSide)));
}

// The modifiers of the event for the time it is handled.
class ModifierScope {
public:
    // Saves the old state as well as setting the new one, so when one event is handled inside
    // another, the outer one gets its own modifiers back. It holds references to the widget's
    // members, so the widget has to outlive it.
    ModifierScope(bool& dispatching, Qt::KeyboardModifiers& modifiers, Qt::KeyboardModifiers now)
        : m_dispatching(dispatching), m_modifiers(modifiers), m_wasDispatching(dispatching), m_old(modifiers)
    {
        m_dispatching = true;
        m_modifiers = now;
    }
    ~ModifierScope()
    {
        m_dispatching = m_wasDispatching;
        m_modifiers = m_old;
    }
    ModifierScope(const ModifierScope&) = delete;
    ModifierScope& operator=(const ModifierScope&) = delete;

private:
    bool& m_dispatching;
    Qt::KeyboardModifiers& m_modifiers;
    bool m_wasDispatching;
    Qt::KeyboardModifiers m_old;
};

}  // namespace

// ---- QTEDITORWINDOW

QRect QTEDITORWINDOW::HeldRect(const RECT& r)
{
    // Swapped edges are put in order: left 100 and right 20 give left 20 and width 80. The 64-bit
    // arithmetic keeps the difference of two extreme edges from overflowing. A width or height of
    // 0 is let through; callers that need a pixel apply HeldSize.
    const int64_t left = std::min<int64_t>(r.left, r.right), top = std::min<int64_t>(r.top, r.bottom);
    const int64_t width = std::max<int64_t>(r.left, r.right) - left, height = std::max<int64_t>(r.top, r.bottom) - top;
    return QRect(int(std::clamp<int64_t>(left, -kMaxOffset, kMaxOffset)),
                 int(std::clamp<int64_t>(top, -kMaxOffset, kMaxOffset)),
                 int(std::min<int64_t>(width, kMaxSide)), int(std::min<int64_t>(height, kMaxSide)));
}

QTEDITORWINDOW::QTEDITORWINDOW(FEDITWND& editor, CWnd* parent) : m_editor(editor), m_parent(parent)
{
    m_blink.callOnTimeout([this] { BlinkTick(); });
}

QTEDITORWINDOW::~QTEDITORWINDOW()
{
    Destroy();
}

bool QTEDITORWINDOW::Create(const RECT& deviceRect, bool visible)
{
    // False while a widget exists, without a parent, or when the picture cannot be allocated.
    // After Destroy it may be called again.
    if (m_widget || !m_parent)
        return false;
    QRect place = HeldRect(deviceRect);
    place.setSize(HeldSize(place.width(), place.height()));
    const QSize size = place.size();
    // SetTwipsMapping multiplies by the resolution, and a 0 there would give an extent of 0.
    m_dpiX = std::max(m_parent->logicalDpiX(), 1);
    m_dpiY = std::max(m_parent->logicalDpiY(), 1);
    // The context's painter goes before the picture it paints on.
    m_dc.reset();
    m_image = QImage(size, QImage::Format_RGB32);
    if (m_image.isNull())
        return false;
    m_image.fill(Qt::white);
    {
        // What the parent shows there, for an editor whose first paint keeps it.
        QPainter painter(&m_image);
        m_parent->render(&painter, QPoint(0, 0), QRegion(place),
                         QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    // The context starts once the painter above has ended, because a QImage takes one active
    // painter at a time.
    m_dc = std::make_unique<CDC>(&m_image, DeviceKind::Display, m_dpiX, m_dpiY);
    m_invalid = true;
    m_firstPaint = true;
    // Made after the parent was rendered, since DrawChildren would otherwise draw this widget into
    // its own picture.
    auto* widget = new EDITORWIDGET(this, m_parent);
    widget->setGeometry(place);
    m_widget = widget;
    widget->setVisible(visible);
    return true;
}

// May be called again without effect, as the destructor does after an earlier close.
void QTEDITORWINDOW::Destroy()
{
    m_blink.stop();
    m_caretCreated = false;
    m_capture = false;
    if (EDITORWIDGET* widget = m_widget) {
        // Nothing may reach the editor from here on; the widget may be inside its own event.
        widget->m_window = nullptr;
        m_widget = nullptr;
        // Hiding can take the focus away. The focus-out handler then finds m_window null and
        // leaves the editor alone.
        widget->hide();
        widget->deleteLater();
    }
    // The context and its picture stay until this object goes: a drawing context the editor
    // made before its host closed it may still be in use.
}

// Repainting on request matters when the size stays the same; a new size invalidates the editor
// inside Resized anyway.
void QTEDITORWINDOW::Move(const RECT& deviceRect, bool repaint)
{
    if (!m_widget)
        return;
    QRect place = HeldRect(deviceRect);
    place.setSize(HeldSize(place.width(), place.height()));
    m_widget->setGeometry(place);
    // A hidden widget hears of its new size only when shown.
    Resized(place.size());
    if (repaint)
        Invalidate();
}

void QTEDITORWINDOW::Show(bool show)
{
    if (m_widget)
        m_widget->setVisible(show);
}

CWnd* QTEDITORWINDOW::GetCWnd()
{
    return m_widget.data();
}

bool QTEDITORWINDOW::IsVisible() const
{
    return m_widget && m_widget->isVisible();
}

bool QTEDITORWINDOW::HasFocus() const
{
    return m_widget && m_widget->hasFocus();
}

void QTEDITORWINDOW::SetFocus()
{
    if (m_widget && !m_widget->hasFocus())
        m_widget->setFocus(Qt::OtherFocusReason);
}

bool QTEDITORWINDOW::IsKeyDown(int virtualKey) const
{
    // While an event is handled these are the modifiers it came with, not the state of the
    // keyboard by now. Without a widget the keyboard is asked directly.
    const Qt::KeyboardModifiers modifiers =
        m_widget ? m_widget->Modifiers() : QGuiApplication::queryKeyboardModifiers();
    switch (virtualKey) {
    case kVkShift:
        return modifiers.testFlag(Qt::ShiftModifier);
    case kVkControl:
        return modifiers.testFlag(Qt::ControlModifier);
    case kVkMenu:
        return modifiers.testFlag(Qt::AltModifier);
    default:
        return false;
    }
}

void QTEDITORWINDOW::SetTwipsMapping(int32_t numX, int32_t numY, int32_t denX, int32_t denY)
{
    if (!m_dc)
        return;
    // The factors are percentages. At 96 dpi with 100 for both, 1440 units map to 96 pixels, so a
    // pixel is 15 twips; with numX at 200 they map to 192 pixels and the text doubles in size.
    const int32_t windowX = MulDiv(1440, denX, 100), windowY = MulDiv(1440, denY, 100);
    const int32_t viewportX = MulDiv(m_dpiX, numX, 100), viewportY = MulDiv(m_dpiY, numY, 100);
    // A zero zoom would leave no mapping at all; keep the last one.
    if (windowX == 0 || windowY == 0 || viewportX == 0 || viewportY == 0)
        return;
    // In GDI the extents can be set freely only in a scalable mode, so the mode comes first.
    m_dc->SetMapMode(MM_ANISOTROPIC);
    m_dc->SetWindowOrg(0, 0);
    m_dc->SetViewportOrg(0, 0);
    m_dc->SetWindowExt(windowX, windowY);
    m_dc->SetViewportExt(viewportX, viewportY);
}

RECT QTEDITORWINDOW::GetClientTwips() const
{
    RECT r{0, 0, m_image.width(), m_image.height()};
    if (m_dc)
        m_dc->DPtoLP(&r);
    return r;
}

bool QTEDITORWINDOW::GetClipBox(RECT& twips) const
{
    if (!m_widget || !m_dc)
        return false;
    const QRegion visible = m_widget->visibleRegion();
    // False unless the visible part is exactly one rectangle. A hidden widget has none, and one
    // partly covered may have several, whose bounding box would take in covered pixels.
    if (visible.rectCount() != 1)
        return false;
    const QRect box = visible.boundingRect();
    twips = RECT{box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
    m_dc->DPtoLP(&twips);
    return true;
}

POINT QTEDITORWINDOW::TwipsToScreen(POINT twips) const
{
    if (!m_widget || !m_dc)
        return twips;
    m_dc->LPtoDP(&twips);
    const QPoint screen = m_widget->mapToGlobal(QPoint(twips.x, twips.y));
    return POINT{screen.x(), screen.y()};
}

POINT QTEDITORWINDOW::ScreenToParentClient(POINT screen) const
{
    if (!m_parent)
        return screen;
    const QPoint client = m_parent->mapFromGlobal(QPoint(screen.x, screen.y));
    return POINT{client.x(), client.y()};
}

int32_t QTEDITORWINDOW::GetParentClientBottom() const
{
    return m_parent ? m_parent->height() : 0;
}

void QTEDITORWINDOW::InvalidateParent(const RECT& deviceRect)
{
    // The rectangle is in the parent's pixels, not in the editor's.
    if (m_parent)
        m_parent->update(HeldRect(deviceRect));
}

POINT QTEDITORWINDOW::DeviceToTwips(QPoint device) const
{
    POINT p{device.x(), device.y()};
    if (m_dc)
        m_dc->DPtoLP(&p);
    return p;
}

void QTEDITORWINDOW::CreateCaret(int32_t, int32_t height)
{
    // The bar is one pixel wide whatever the width asked.
    SIZE size{1, height};
    if (m_dc)
        m_dc->LPtoDP(&size);
    // Asks for a repaint of the old bar while its height is still known; the new height would miss
    // part of a taller one.
    UpdateCaretArea();
    m_caretHeight = std::clamp<int32_t>(size.cy, 1, kMaxSide);
    m_caretCreated = true;
    // A new caret starts hidden once, so it takes one ShowCaret to bring it up.
    m_caretHides = 1;
    m_blink.stop();
}

// Hides are counted: after two calls of HideCaret the caret needs two of ShowCaret. The count
// stops at 0, so extra calls store up nothing.
void QTEDITORWINDOW::ShowCaret()
{
    if (!m_caretCreated || m_caretHides == 0)
        return;
    if (--m_caretHides == 0)
        RestartBlink();
}

void QTEDITORWINDOW::HideCaret()
{
    if (!m_caretCreated)
        return;
    // The first hide alone has a bar to take off the screen; later ones just count.
    if (m_caretHides++ == 0) {
        m_blink.stop();
        UpdateCaretArea();
    }
}

void QTEDITORWINDOW::SetCaretPos(POINT twips)
{
    POINT p = twips;
    if (m_dc)
        m_dc->LPtoDP(&p);
    // Clears the bar from its old place; RestartBlink then repaints the new one. The position is
    // kept even while the caret is hidden or not created, and may lie outside the picture.
    UpdateCaretArea();
    m_caretPos =
        QPoint(std::clamp<int32_t>(p.x, -kMaxSide, 2 * kMaxSide), std::clamp<int32_t>(p.y, -kMaxSide, 2 * kMaxSide));
    if (m_caretCreated && m_caretHides == 0)
        RestartBlink();
}

void QTEDITORWINDOW::DestroyCaret()
{
    UpdateCaretArea();
    m_caretCreated = false;
    m_caretHides = 0;
    m_blink.stop();
}

bool QTEDITORWINDOW::IsCaretVisible() const
{
    // The blink phase is left out here; Paint tests it separately.
    return m_caretCreated && m_caretHides == 0 && m_widget && m_widget->hasFocus();
}

QRect QTEDITORWINDOW::CaretRect() const
{
    return QRect(m_caretPos, QSize(1, m_caretHeight));
}

void QTEDITORWINDOW::RestartBlink()
{
    // Starts with the bar on, so a caret that keeps moving stays in sight. The flash time covers
    // one on and off cycle: 1000 ms gives a tick each 500 ms. With a time of 0 or less the timer
    // is not started.
    m_blinkOn = true;
    const int flash = QApplication::cursorFlashTime();
    if (flash > 0)
        m_blink.start(flash / 2);
    UpdateCaretArea();
}

void QTEDITORWINDOW::BlinkTick()
{
    m_blinkOn = !m_blinkOn;
    UpdateCaretArea();
}

void QTEDITORWINDOW::UpdateCaretArea()
{
    if (m_widget)
        m_widget->update(CaretRect());
}

void QTEDITORWINDOW::FillRect(const RECT& twips, uint32_t color)
{
    if (!m_dc)
        return;
    // Drawn into the picture at once; the screen follows with the next paint event.
    m_dc->FillSolidRect(twips, color);
    if (m_widget)
        m_widget->update();
}

// The editor draws into the picture before this returns, while the copy to the screen waits for
// Qt. A hidden widget stays invalid, and Paint catches up when it is shown.
void QTEDITORWINDOW::Update()
{
    if (!m_widget)
        return;
    if (m_invalid && m_widget->isVisible())
        PaintEditorNow();
    m_widget->update();
}

void QTEDITORWINDOW::Invalidate()
{
    m_invalid = true;
    if (m_widget)
        m_widget->update();
}

void QTEDITORWINDOW::PaintEditorNow()
{
    // Guards against re-entry: if the editor asks for an update while it paints, the inner call
    // returns here.
    if (m_painting || !m_dc)
        return;
    m_painting = true;
    // Cleared before OnPaint, so that an Invalidate made during the painting stays in force for
    // another round.
    m_invalid = false;
    if (m_firstPaint) {
        m_firstPaint = false;
        // Only an editor that keeps what lies under its text starts from the parent's picture.
        const FTEXTBLOCK* block = m_editor.GetBlock();
        // The picture still holds what Create rendered of the parent. It is whitened when there is
        // no block or the block repaints fully; otherwise the text goes on top of it.
        if (!block || block->GetFullRepaint()) {
            QPainter* painter = m_dc->Painter();
            if (painter) {
                painter->save();
                // The fill is in pixels over the whole picture, so the twips mapping and the clip
                // are put aside and restored for OnPaint.
                painter->resetTransform();
                painter->setClipping(false);
                painter->setCompositionMode(QPainter::CompositionMode_Source);
                painter->fillRect(m_image.rect(), Qt::white);
                painter->restore();
            }
        }
    }
    m_editor.OnPaint();
    m_painting = false;
}

void QTEDITORWINDOW::Paint(QPainter& painter, const QRect& area)
{
    if (m_invalid)
        PaintEditorNow();
    // Source and target are the same rectangle, so pixels are copied one to one. This also wipes
    // out the old caret, which is never drawn into the picture itself.
    painter.drawImage(area, m_image, area);
    if (IsCaretVisible() && m_blinkOn) {
        // XOR with white inverts what lies below: the bar is black on white and white on black.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.fillRect(CaretRect(), Qt::white);
    }
}

void QTEDITORWINDOW::Resized(QSize size)
{
    // Move and resizeEvent may both report one change; the second call finds the size already
    // right and stops here.
    if (!m_dc || size == m_image.size() || size.isEmpty())
        return;
    QImage resized(HeldSize(size.width(), size.height()), QImage::Format_RGB32);
    if (resized.isNull())
        return;
    resized.fill(Qt::white);
    {
        QPainter painter(&resized);
        // Old pixels keep their place at the top left and a gained area is white, until the editor
        // paints again.
        painter.drawImage(0, 0, m_image);
    }
    // The new context carries the old one's mapping: the editor's coordinates stay.
    const int mode = m_dc->GetMapMode();
    const POINT windowOrg = m_dc->GetWindowOrg(), viewportOrg = m_dc->GetViewportOrg();
    const SIZE windowExt = m_dc->GetWindowExt(), viewportExt = m_dc->GetViewportExt();
    // The old context ends before its picture is replaced, and its mapping has been read by then.
    m_dc.reset();
    m_image = resized;
    m_dc = std::make_unique<CDC>(&m_image, DeviceKind::Display, m_dpiX, m_dpiY);
    m_dc->SetMapMode(mode);
    m_dc->SetWindowOrg(windowOrg);
    m_dc->SetViewportOrg(viewportOrg);
    m_dc->SetWindowExt(windowExt);
    m_dc->SetViewportExt(viewportExt);
    Invalidate();
}

// ---- EDITORWIDGET

EDITORWIDGET::EDITORWIDGET(QTEDITORWINDOW* window, CWnd* parent) : CWnd(parent), m_window(window)
{
    setObjectName(QString::number(QTEDITORWINDOW::kChildId));
    // The picture covers every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt reports moves only while a button is held.
    setMouseTracking(true);
    setCursor(Qt::IBeamCursor);
}

EDITORWIDGET::~EDITORWIDGET()
{
    // After Destroy m_window is null, so a widget deleted late does not clear the window's pointer
    // to one created since.
    if (m_window)
        m_window->m_widget = nullptr;
}

Qt::KeyboardModifiers EDITORWIDGET::Modifiers() const
{
    return m_dispatching ? m_modifiers : QGuiApplication::queryKeyboardModifiers();
}

FEDITWND* EDITORWIDGET::Editor() const
{
    return m_window ? &m_window->Editor() : nullptr;
}

// Tells which keys the editor claims ahead of the application's shortcuts. Alt leaves a key to
// them, and so does Ctrl, except with Return, Enter and the deleting and caret keys listed below.
// Thus A and Ctrl+Left are claimed, but Ctrl+A is not.
bool EDITORWIDGET::IsEditingKey(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers.testFlag(Qt::AltModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_F1:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return !modifiers.testFlag(Qt::ControlModifier);
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return !modifiers.testFlag(Qt::ControlModifier) && !editorkeys::TypedBytes(event->text()).empty();
    }
}

// Qt sends this event before the key press, and accepting it makes the key arrive as a press
// instead of setting off a shortcut. The hotkey is tried here with false and remembered;
// keyPressEvent repeats the call with true. Both fields are reset first, so that a hotkey from an
// earlier key cannot linger.
bool EDITORWIDGET::ShortcutOverride(QKeyEvent* event)
{
    m_phraseQtKey = 0;
    m_phraseKey = 0;
    FEDITWND* editor = Editor();
    if (!editor)
        return false;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier)) {
        const uint8_t key = editorkeys::PhraseKey(event->key(), modifiers.testFlag(Qt::ShiftModifier));
        ModifierScope scope(m_dispatching, m_modifiers, modifiers);
        if (key != 0 && editor->HandlePhraseHotkey(key, false) != 0) {
            m_phraseQtKey = event->key();
            m_phraseKey = key;
            return true;
        }
    }
    return IsEditingKey(event);
}

bool EDITORWIDGET::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        if (ShortcutOverride(static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
    }
    return CWnd::event(event);
}

bool EDITORWIDGET::focusNextPrevChild(bool)
{
    // With false Qt does not move the focus on Tab and passes the key to keyPressEvent, where the
    // editor decides.
    return false;
}

void EDITORWIDGET::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // The widget can outlive its window until the event loop deletes it. Being opaque, it still
    // has to fill its area.
    if (!m_window) {
        painter.fillRect(event->rect(), Qt::white);
        return;
    }
    m_window->Paint(painter, event->rect());
}

void EDITORWIDGET::resizeEvent(QResizeEvent* event)
{
    if (m_window)
        m_window->Resized(event->size());
}

// The order decides who gets a key: a remembered phrase hotkey, then Alt keys,
// PreTranslateKeyDown, the clipboard keys, OnKeyDown and at last the typed characters. The first
// one to take the key ends the handling.
void EDITORWIDGET::keyPressEvent(QKeyEvent* event)
{
    FEDITWND* editor = Editor();
    if (!editor) {
        event->ignore();
        return;
    }
    event->accept();
    const QPointer<EDITORWIDGET> self(this);
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    ModifierScope scope(m_dispatching, m_modifiers, modifiers);
    const int key = editorkeys::VirtualKey(event->key());
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool alt = modifiers.testFlag(Qt::AltModifier);

    // A phrase hotkey the shortcut override took inserts here, once.
    const int phraseQtKey = m_phraseQtKey;
    const uint8_t phraseKey = m_phraseKey;
    // Cleared before the call below, so an auto-repeated press needs a new override before it
    // inserts again.
    m_phraseQtKey = 0;
    m_phraseKey = 0;
    // The key is compared too, in case the press that arrives is not the one the override saw.
    if (phraseKey != 0 && phraseQtKey == event->key()) {
        editor->HandlePhraseHotkey(phraseKey, true);
        return;
    }

    if (alt) {
        bool goesOn = editor->OnSysKeyDown(key);
        if (!Alive(self))
            return;
        for (const char byte : editorkeys::TypedBytes(event->text())) {
            // OnSysChar stands first in the expression, so it is called for later bytes even after
            // goesOn has turned false.
            goesOn = editor->OnSysChar(uint8_t(byte)) && goesOn;
            if (!Alive(self))
                return;
        }
        // Ignoring the event passes it on to the parent; that happens when no call has claimed the
        // key.
        if (goesOn)
            event->ignore();
        return;
    }
    if (editor->PreTranslateKeyDown(key) || !Alive(self))
        return;
    if (event->matches(QKeySequence::Copy)) {
        editor->OnEditCopy();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        editor->OnEditCut();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        editor->OnEditPaste();
        return;
    }
    const bool goesOn = editor->OnKeyDown(key);
    if (!Alive(self) || !goesOn)
        return;
    // Ctrl with a key types nothing, as on Windows; characters below 32 are the editor's to ignore.
    if (ctrl)
        return;
    // One event can carry several characters, and the editor may be closed by one of them, hence
    // the check inside the loop.
    for (const char byte : editorkeys::TypedBytes(event->text())) {
        editor->OnChar(uint8_t(byte));
        if (!Alive(self))
            return;
    }
}

void EDITORWIDGET::keyReleaseEvent(QKeyEvent* event)
{
    FEDITWND* editor = Editor();
    // While a key is held, Qt sends pairs of release and press marked as auto-repeat; the editor
    // hears of the real release.
    if (!editor || event->isAutoRepeat()) {
        event->ignore();
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    ModifierScope scope(m_dispatching, m_modifiers, modifiers);
    const int key = editorkeys::VirtualKey(event->key());
    bool goesOn;
    if (modifiers.testFlag(Qt::AltModifier)) {
        goesOn = editor->OnSysKeyUp(key);
    } else {
        // The scan code's low byte joins the flags: 0x1E gives 0xC01E.
        const uint16_t flags = uint16_t(kKeyUpFlags | (event->nativeScanCode() & 0xFF));
        goesOn = !editor->PreTranslateKeyUp(key, 1, flags);
    }
    // PreTranslateKeyUp returns true for a key it took, hence the negation above. A key not taken
    // is left unaccepted for the parent.
    event->setAccepted(!goesOn);
}

void EDITORWIDGET::mousePressEvent(QMouseEvent* event)
{
    FEDITWND* editor = Editor();
    // Other buttons are ignored, which lets the parent have them.
    if (!editor || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    ModifierScope scope(m_dispatching, m_modifiers, event->modifiers());
    editor->OnLButtonDown(m_window->DeviceToTwips(event->position().toPoint()));
}

void EDITORWIDGET::mouseMoveEvent(QMouseEvent* event)
{
    FEDITWND* editor = Editor();
    if (!editor)
        return;
    ModifierScope scope(m_dispatching, m_modifiers, event->modifiers());
    editor->OnMouseMove(m_window->DeviceToTwips(event->position().toPoint()));
}

void EDITORWIDGET::mouseReleaseEvent(QMouseEvent* event)
{
    FEDITWND* editor = Editor();
    // Qt delivers the release to the widget that got the press, even when the pointer has left it,
    // so the point may lie outside the picture.
    if (!editor || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    ModifierScope scope(m_dispatching, m_modifiers, event->modifiers());
    editor->OnLButtonUp(m_window->DeviceToTwips(event->position().toPoint()));
}

// Qt sends this in place of the second press, so a double click reaches the editor as down, up,
// double click, up.
void EDITORWIDGET::mouseDoubleClickEvent(QMouseEvent* event)
{
    FEDITWND* editor = Editor();
    if (!editor || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    ModifierScope scope(m_dispatching, m_modifiers, event->modifiers());
    editor->OnLButtonDblClk(m_window->DeviceToTwips(event->position().toPoint()));
}

void EDITORWIDGET::focusInEvent(QFocusEvent* event)
{
    CWnd::focusInEvent(event);
    if (FEDITWND* editor = Editor())
        editor->OnSetFocus();
    // The caret shows only with the focus, so its area is repainted. m_window is read again
    // because the editor call before it may have closed the window.
    if (m_window)
        m_window->UpdateCaretArea();
}

void EDITORWIDGET::focusOutEvent(QFocusEvent* event)
{
    CWnd::focusOutEvent(event);
    // The editor may close itself when it loses the focus, so m_window is tested after this call,
    // not before.
    if (FEDITWND* editor = Editor())
        editor->OnKillFocus();
    if (m_window)
        m_window->UpdateCaretArea();
}

// ---- QTEDITORWINDOWFACTORY

std::unique_ptr<EDITORWINDOW> QTEDITORWINDOWFACTORY::MakeEditorWindow(FEDITWND& editor, CWnd* parent)
{
    // Without a parent there is nothing to place a widget on. The object made here has no widget
    // until its Create is called.
    if (!parent)
        return nullptr;
    return std::make_unique<QTEDITORWINDOW>(editor, parent);
}

std::unique_ptr<DROPLISTWINDOWS> QTEDITORWINDOWFACTORY::MakeDropListWindows(FEDITWND& editor, CWnd* parent)
{
    if (!parent)
        return nullptr;
    // Starts empty as well: popup, list and button each come from their own Create call.
    return std::make_unique<QTDROPLISTWINDOWS>(editor, parent);
}
