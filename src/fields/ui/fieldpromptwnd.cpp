/*
 * Shows a prompt in a popup beside a given rectangle until a key or a click outside its body
 * dismisses it. The owner and the text must be set before ShowPopup, which measures the text,
 * chooses the place, keeps a picture of what lies there and shows the window. Each paint starts
 * from that picture, so that the shadow appears to fall on the window beneath. The popup deletes
 * itself when closed, so the factory keeps no pointer to it, and closing gives the focus back to
 * the owner.
 */
#include "fields/ui/fieldpromptwnd.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "platform/drawing/drawtext.h"
#include "platform/uiservices/uiservices.h"

namespace {

constexpr COLORREF kBlack = 0x00000000;
constexpr COLORREF kWhite = 0x00FFFFFF;
// ShowHelp's context for the help index.
constexpr unsigned kHelpIndex = 0;

bool IsDismissKey(int key)
{
    return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F1;
}

RECT ClientRect(const QWidget* widget)
{
    return RECT{0, 0, widget->width(), widget->height()};
}

}  // namespace

FIELDPROMPTWND::FIELDPROMPTWND() : CWnd(nullptr, Qt::Popup)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // The paint covers every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
}

FIELDPROMPTWND::~FIELDPROMPTWND() = default;

void FIELDPROMPTWND::SetPrompt(const std::string& prompt)
{
    // A copy: the field may go before the popup does.
    m_prompt = prompt;
    m_hasPrompt = true;
}

// Reached from both measuring and painting through SelectTextObjects; the flag makes the objects
// once for the popup's life.
void FIELDPROMPTWND::CreateGdiObjects()
{
    if (m_created)
        return;
    m_bodyBrush.CreateSolidBrush(kBodyColor);
    m_font = MakePromptFont();
    m_framePen.CreatePen(PS_SOLID, 2, kWhite);
    // An 8 x 8 checkerboard, a set bit white; rows padded to 16 bits.
    uint8_t bits[16];
    // Even rows are 0xAA, 10101010, and odd rows 0x55, 01010101, so no two set bits are neighbours
    // across or down. The zero byte is the padding.
    for (int row = 0; row < 8; ++row) {
        bits[2 * row] = row % 2 ? 0x55 : 0xAA;
        bits[2 * row + 1] = 0;
    }
    CBitmap checkerboard;
    checkerboard.CreateBitmap(8, 8, 1, 1, bits);
    m_shadowBrush.CreatePatternBrush(checkerboard);
    m_created = 1;
}

CFont FIELDPROMPTWND::MakePromptFont()
{
    CFont font;
    // A negative height asks for the character height without the internal leading, here 10 units.
    font.CreateFont(-10, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 2, "MS Sans Serif");
    return font;
}

// The previous font and colour are kept in members, so each call needs its RestoreTextObjects
// before the next one; a nested call would lose the originals.
void FIELDPROMPTWND::SelectTextObjects(CDC* dc)
{
    CreateGdiObjects();
    m_oldFont = dc->SelectObject(m_font);
    m_oldTextColor = dc->SetTextColor(kBlack);
}

void FIELDPROMPTWND::RestoreTextObjects(CDC* dc)
{
    if (!m_oldFont.IsNull())
        dc->SelectObject(m_oldFont);
    dc->SetTextColor(m_oldTextColor);
}

SIZE FIELDPROMPTWND::MeasureText(CDC* dc) const
{
    return prompt::MeasurePopup(dc, m_prompt);
}

void FIELDPROMPTWND::ShowPopup(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // The flag, not the text, decides: an empty prompt that was set is still shown.
    if (!m_hasPrompt)
        return;
    const RECT ownerRect{left, top, right, bottom};
    QScreen* screen = nullptr;
    if (m_owner) {
        // The flags are passed again because setParent with the parent alone would clear them and
        // turn the popup into an ordinary child.
        setParent(m_owner, windowFlags());
        screen = m_owner->screen();
    }
    // The screen under the rectangle's centre. The sum is made in 64 bits, since two coordinates
    // of 2,000,000,000 would overflow 32.
    if (!screen)
        screen = QGuiApplication::screenAt(QPoint(int((int64_t(left) + right) / 2), int((int64_t(top) + bottom) / 2)));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        setScreen(screen);

    // Measured as the popup's client context would: its screen's resolution, in pixels.
    const int dpiX = screen ? int(screen->logicalDotsPerInchX() + 0.5) : 96;
    const int dpiY = screen ? int(screen->logicalDotsPerInchY() + 0.5) : 96;
    CDC dc;
    // An information context measures text without a surface to draw on; the popup is not on
    // screen yet.
    dc.CreateIC(DeviceKind::Display, dpiX, dpiY);
    SelectTextObjects(&dc);
    const QRect geometry = screen ? screen->geometry() : QRect(0, 0, 640, 480);
    // Built from left plus width because QRect::right() is one less: a screen 1920 wide at 0 has
    // right() 1919, while RECT needs 1920.
    const RECT screenRect{geometry.left(), geometry.top(), geometry.left() + geometry.width(),
                          geometry.top() + geometry.height()};
    const SIZE size = prompt::FitPopup(MeasureText(&dc), screenRect);
    const POINT at = prompt::PlacePopup(ownerRect, size, screenRect);
    RestoreTextObjects(&dc);

    const QRect place(at.x, at.y, size.cx, size.cy);
    // Taken before the popup is shown, so that the first paint already finds a picture of its own
    // size.
    CaptureUnderneath(place);
    setGeometry(place);
    show();
    setFocus(Qt::PopupFocusReason);
}

void FIELDPROMPTWND::CaptureUnderneath(const QRect& place)
{
    m_underneath = QImage(place.size(), QImage::Format_RGB32);
    // Parts that the owner's window does not cover stay white.
    m_underneath.fill(Qt::white);
    QWidget* window = m_owner ? m_owner->window() : nullptr;
    if (!window)
        return;
    // The popup's corner in the window's coordinates, negative when it sticks out to the left or
    // above. With origin (-20, 30), a 200 x 100 popup and a large window, covered starts at (0,
    // 30) and is 180 wide; it is drawn at (20, 0), leaving 20 white columns.
    const QPoint origin = window->mapFromGlobal(place.topLeft());
    const QRect covered = QRect(origin, place.size()) & window->rect();
    if (covered.isEmpty())
        return;
    QPainter painter(&m_underneath);
    window->render(&painter, covered.topLeft() - origin, QRegion(covered),
                   QWidget::DrawWindowBackground | QWidget::DrawChildren);
}

void FIELDPROMPTWND::Close()
{
    close();
}

void FIELDPROMPTWND::Paint(CDC* dc, const RECT& client)
{
    const int32_t right = client.right;
    const int32_t bottom = client.bottom;
    SelectTextObjects(dc);
    const int oldMode = dc->SetBkMode(TRANSPARENT);

    // The shadow darkens every other pixel of what lies beneath.
    const int oldRop = dc->SetROP2(R2_MASKPEN);
    // R2_MASKPEN ANDs the brush with the picture: white bits keep the pixel, clear bits turn it
    // black.
    const CBrush oldBrush = dc->SelectObject(m_shadowBrush);
    const CGdiObject oldPen = dc->SelectStockObject(NULL_PEN);
    // Without a pen GDI stops one pixel shorter at the right and bottom, hence the + 1. In a 200 x
    // 100 client this strip covers columns 192 to 199 from row 8 down, and the next one columns 8
    // to 191 of rows 92 to 99, so they meet without overlapping.
    dc->Rectangle(right - 8, client.top + 8, right + 1, bottom + 1);
    dc->Rectangle(8, bottom - 8, right - 7, bottom + 1);
    // The frame and body must replace the pixels, not be masked with them.
    dc->SetROP2(oldRop);

    dc->SelectStockObject(BLACK_PEN);
    // LineTo leaves out its end point, which the following line then draws; the last one ends on
    // the starting pixel.
    dc->MoveTo(0, 0);
    dc->LineTo(right - 8, 0);
    dc->LineTo(right - 8, bottom - 8);
    dc->LineTo(0, bottom - 8);
    dc->LineTo(0, 0);

    dc->SelectObject(m_framePen);
    dc->SelectObject(m_bodyBrush);
    dc->Rectangle(2, 2, right - 8, bottom - 8);

    // The margin comes off every side, the shadow only off the right and bottom.
    RECT text{prompt::kMargin, prompt::kMargin, right - prompt::kMargin - prompt::kShadow,
              bottom - prompt::kMargin - prompt::kShadow};
    DrawText(dc, m_prompt, &text, DT_WORDBREAK);

    dc->SetBkMode(oldMode);
    // oldPen and oldBrush date from the first selections, so one restore also undoes the later
    // pens and brushes.
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
    RestoreTextObjects(dc);
}

bool FIELDPROMPTWND::event(QEvent* event)
{
    // The keys that close the popup are its own, whatever shortcuts the program has.
    if (event->type() == QEvent::ShortcutOverride && IsDismissKey(static_cast<QKeyEvent*>(event)->key())) {
        // Accepting the override makes Qt deliver the key as an ordinary key press instead of
        // firing a shortcut.
        event->accept();
        return true;
    }
    return CWnd::event(event);
}

void FIELDPROMPTWND::paintEvent(QPaintEvent*)
{
    // Drawing on the copy detaches it from m_underneath, so a repaint starts from the clean
    // picture and the shadow does not darken twice.
    QImage face = m_underneath.size() == size() ? m_underneath : QImage(size(), QImage::Format_RGB32);
    if (face.isNull())
        return;
    if (m_underneath.size() != size())
        face.fill(Qt::white);
    {
        CDC dc(&face, DeviceKind::Display, logicalDpiX(), logicalDpiY());
        Paint(&dc, ClientRect(this));
    }
    QPainter painter(this);
    painter.drawImage(0, 0, face);
}

void FIELDPROMPTWND::keyPressEvent(QKeyEvent* event)
{
    // The popup holds the keyboard: other keys do nothing.
    event->accept();
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Close();
        break;
    case Qt::Key_F1:
        // closeEvent runs inside this call, so the owner has been activated before help is asked
        // for.
        Close();
        // The popup is only hidden here; its deletion waits for the event loop.
        ui::Services().ShowHelp(kHelpIndex);
        break;
    default:
        break;
    }
}

// A popup also receives presses made outside its window, so the point may be negative or beyond
// the client. A press on the body leaves the popup open.
void FIELDPROMPTWND::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)
        return;
    const QPoint at = event->position().toPoint();
    const RECT client = ClientRect(this);
    // The shadow strips lie outside the body.
    if (at.x() < client.left || at.x() > client.right - prompt::kShadow || at.y() < client.top ||
        at.y() > client.bottom - prompt::kShadow)
        Close();
}

void FIELDPROMPTWND::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (m_closed)
        return;
    // Set before the owner is activated, so a further close event does not move the focus again.
    m_closed = true;
    if (m_owner) {
        m_owner->activateWindow();
        m_owner->setFocus(Qt::PopupFocusReason);
    }
}

bool QTFIELDPROMPTFACTORY::ShowPrompt(CWnd* owner, const std::string& prompt, const RECT& ownerRect)
{
    auto* popup = new FIELDPROMPTWND;
    popup->SetOwner(owner);
    popup->SetPrompt(prompt);
    // Returns as soon as the popup is shown; it does not wait for the user to dismiss it.
    popup->ShowPopup(ownerRect.left, ownerRect.top, ownerRect.right, ownerRect.bottom);
    return true;
}
