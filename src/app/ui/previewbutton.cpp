/*
 * Draws the preview and caption buttons by asking their page about a slot number at paint time. A
 * preview gets a path and then an open document, fits the first layout's paper to the button and
 * draws into a kept image that later paints only copy. The valid flag governs that image: SetSlot
 * and Invalidate clear it, TakePixels adopts another button's image, and paintEvent draws afresh
 * when the flag is clear or the size differs. Captions keep no image, so a plain update is enough
 * to show a change.
 */
#include "app/ui/previewbutton.h"

#include <QFontInfo>
#include <QPainter>
#include <algorithm>
#include <limits>

#include "app/model/messagecapture.h"
#include "app/model/wizardstrings.h"
#include "app/ui/formspage.h"
#include "document/dc/viewdc.h"
#include "document/fdocument.h"
#include "document/flayout.h"
#include "document/fobjlist.h"
#include "platform/codepage/cp1252.h"
#include "platform/drawing/cdc.h"
#include "platform/drawing/crgn.h"
#include "platform/drawing/gdidefs.h"
#include "platform/drawing/gdiobjects.h"
#include "platform/drawing/muldiv.h"

namespace {

// 1440 twips to the inch times 100 per cent.
constexpr int64_t kTwipsPercent = 144000;
// A quarter inch of margin around the page.
constexpr int32_t kPageMargin = 360;
constexpr uint16_t kReferencePrinter = 991;

COLORREF ToColorRef(const QColor& color)
{
    return RGB(uint8_t(color.red()), uint8_t(color.green()), uint8_t(color.blue()));
}

// Page sizes go to the view as 16-bit values. Without the clamp a 40000 twip side would wrap to
// -25536; with it the side becomes 32767.
int32_t Clamp16(int32_t v)
{
    return std::clamp<int32_t>(v, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max());
}

// The widget's own font as a GDI font in pixels.
CFont FontOf(const QWidget& widget)
{
    const QFontInfo info(widget.font());
    LOGFONT lf;
    // A negative height asks GDI for the character height rather than the cell height. The minimum
    // of 1 avoids 0, which would select a default size.
    lf.lfHeight = -std::max(1, info.pixelSize());
    lf.lfWeight = info.bold() ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = info.italic() ? 1 : 0;
    lf.lfCharSet = ANSI_CHARSET;
    lf.SetFaceName(cp1252::FromQString(info.family()));
    CFont font;
    font.CreateFontIndirect(lf);
    return font;
}

}  // namespace

// ---- PREVIEWBUTTON

PREVIEWBUTTON::PREVIEWBUTTON(QWidget* parent) : QPushButton(parent) {}

void PREVIEWBUTTON::SetSlot(int16_t slot, FORMSPAGE* page)
{
    m_slot = slot;
    m_page = page;
    Invalidate();
}

int32_t PREVIEWBUTTON::FitZoom(int32_t width, int32_t height, int32_t pageWidth, int32_t pageHeight, int32_t dpiX,
                               int32_t dpiY)
{
    // A page side of 0 is let through, since the margin keeps the divisors below above zero.
    if (width <= 0 || height <= 0 || dpiX <= 0 || dpiY <= 0 || pageWidth < 0 || pageHeight < 0)
        return 0;
    // Division rounds down, so the page never outgrows the button. For 200 x 260 pixels at 96 per
    // inch and a 12240 x 15840 page, the width gives 23 and the height 24, and the smaller, 23, is
    // used. The products are 64-bit because a width above 14913 would overflow 32 bits.
    const int64_t zoomX = int64_t(width) * kTwipsPercent / ((int64_t(pageWidth) + kPageMargin) * dpiX);
    const int64_t zoomY = int64_t(height) * kTwipsPercent / ((int64_t(pageHeight) + kPageMargin) * dpiY);
    return int32_t(std::min<int64_t>(std::min(zoomX, zoomY), std::numeric_limits<int32_t>::max()));
}

void PREVIEWBUTTON::PaintPreview(CDC* dc)
{
    if (!dc)
        return;
    const int32_t width = this->width(), height = this->height();

    // The empty frame: button face inside a black line.
    {
        const CPen black(PS_SOLID, 1, RGB(0, 0, 0));
        const CBrush face(ToColorRef(palette().color(QPalette::Button)));
        const CPen oldPen = dc->SelectObject(black);
        const CBrush oldBrush = dc->SelectObject(face);
        // Drawn before anything can fail, so each early return below still leaves a complete
        // frame.
        dc->Rectangle(0, 0, width, height);
        dc->SelectObject(oldPen);
        dc->SelectObject(oldBrush);
    }

    std::string path;
    FDOCUMENT* document = nullptr;
    if (!m_page || !m_page->GetSlotSourcePath(m_slot, path))
        return;
    if (!m_page->OpenSlotDocument(path, &document) || !document) {
        PaintCannotOpen(dc);
        return;
    }
    const FLAYOUT* layout = document->GetLayouts().GetFirstLayout();
    if (!layout)
        return;
    const int32_t pageWidth = layout->m_paperWidth, pageHeight = layout->m_paperHeight;
    const int32_t dpiX = dc->GetDeviceCaps(LOGPIXELSX), dpiY = dc->GetDeviceCaps(LOGPIXELSY);

    // A button too small for the page at 1 per cent shows the frame only.
    const int32_t zoom = FitZoom(width, height, pageWidth, pageHeight, dpiX, dpiY);
    if (zoom <= 0)
        return;
    const int32_t twipsPerInchAtZoom = int32_t(kTwipsPercent / zoom);
    // The button's size in twips at this zoom. In the example of 200 pixels at 23 per cent, 144000
    // / 23 is 6260 and the width becomes 13042.
    const int32_t logicalWidth = MulDiv(width, twipsPerInchAtZoom, dpiX);
    const int32_t logicalHeight = MulDiv(height, twipsPerInchAtZoom, dpiY);

    VIEWDC vdc;
    vdc.SetDC(dc);
    vdc.SetZoom(zoom, zoom);
    vdc.SetKind(kDcScreen);
    vdc.SetReferencePrinter(kReferencePrinter);
    vdc.SetPageSize(int16_t(Clamp16(pageWidth)), int16_t(Clamp16(pageHeight)));
    vdc.SetViewportOrg(0, 0);
    vdc.SetMapMode(MM_ANISOTROPIC);
    vdc.SetWindowOrg(0, 0);
    // A twip at the zoom, without rounding the pixels per inch: px x zoom / 100 device units
    // to 1440 logical ones, both scaled by 100, so that the page fits and is centred exactly.
    const auto scaled = [zoom](int32_t dpi) {
        return int32_t(std::min<int64_t>(int64_t(dpi) * zoom, std::numeric_limits<int32_t>::max()));
    };
    // At 96 pixels per inch and 23 per cent, 2208 device units stand for 144000 twips, which makes
    // a 12240 twip page about 188 pixels wide.
    vdc.SetViewportExt(scaled(dpiX), scaled(dpiY));
    vdc.SetWindowExt(int32_t(kTwipsPercent), int32_t(kTwipsPercent));
    // Half the difference between page and button centres the page. With 12240 and 13042 the
    // origin is -401, so the sheet's left edge lies 401 twips in.
    vdc.SetOrigin((pageWidth - logicalWidth) / 2, (pageHeight - logicalHeight) / 2);

    // The page as a white sheet with a thin outline.
    RECT page{-vdc.GetOriginX(), -vdc.GetOriginY(), pageWidth - vdc.GetOriginX(), pageHeight - vdc.GetOriginY()};
    const CBrush oldBrush = CBrush(dc->SelectStockObject(WHITE_BRUSH));
    dc->Rectangle(page);
    dc->SelectObject(oldBrush);

    POINT corners[2] = {{page.left, page.top}, {page.right, page.bottom}};
    // The clip is given in device units, so the corners are converted, which must come after the
    // mapping and origin are set. It cuts off objects that run over the sheet's edge.
    vdc.LPtoDP(corners, 2);
    const RECT clip{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    vdc.SetClipRect(&clip);
    document->GetMainObjects().DrawPage(&vdc, 1);
    // Later drawing on dc must not stay cut to the sheet.
    dc->SelectClipRgn(nullptr);
}

// Runs before PaintPreview sets any mapping, so the coordinates are still button pixels. Qt draws
// the text directly because it has to wrap within the button.
void PREVIEWBUTTON::PaintCannotOpen(CDC* dc)
{
    QPainter* painter = dc->Painter();
    if (!painter)
        return;
    painter->save();
    painter->setFont(font());
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->drawText(QRect(2, 2, width() - 4, height() - 4), Qt::AlignCenter | Qt::TextWordWrap,
                      cp1252::ToQString(WizardStrings().Load(formspagestrings::CannotOpen)));
    painter->restore();
}

void PREVIEWBUTTON::Invalidate()
{
    m_valid = false;
    update();
}

// The slot number is not taken over. Calling SetSlot afterwards would clear the flag and lose the
// pixels, and the source must be read before it is itself invalidated or given other pixels.
// QImage shares its data, so the assignment is cheap.
void PREVIEWBUTTON::TakePixels(const PREVIEWBUTTON& other)
{
    if (!other.m_valid || other.m_pixels.size() != size()) {
        Invalidate();
        return;
    }
    m_pixels = other.m_pixels;
    m_valid = true;
    update();
}

void PREVIEWBUTTON::paintEvent(QPaintEvent*)
{
    // The pixels are kept, so that a repaint or a row moving by one draws no form again.
    if (!m_valid || m_pixels.size() != size()) {
        m_pixels = QImage(size(), QImage::Format_RGB32);
        m_pixels.fill(Qt::white);
        {
            // Nothing is shown while painting: whatever the form would say is kept back.
            const MESSAGECAPTURE quiet;
            // The inner scope ends this painter before the image is drawn on the widget. The CDC
            // is declared after the painter it uses and so is destroyed first.
            QPainter painter(&m_pixels);
            CDC dc(&painter, DeviceKind::Display, logicalDpiX(), logicalDpiY());
            PaintPreview(&dc);
        }
        m_valid = true;
        ++m_drawCount;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, m_pixels);
}

// ---- CAPTIONBUTTON

CAPTIONBUTTON::CAPTIONBUTTON(QWidget* parent) : QPushButton(parent) {}

void CAPTIONBUTTON::SetSlot(int16_t slot, FORMSPAGE* page)
{
    m_slot = slot;
    m_page = page;
    update();
}

void CAPTIONBUTTON::PaintCaption(CDC* dc)
{
    if (!dc)
        return;
    const bool current = m_page && m_page->IsSlotCurrent(m_slot);
    const RECT rect{0, 0, width(), height()};
    CRgn outer;
    outer.CreateRectRgnIndirect(rect);
    dc->SelectClipRgn(&outer);

    {
        const CPen black(PS_SOLID, 1, RGB(0, 0, 0));
        const CPen oldPen = dc->SelectObject(black);
        const CBrush oldBrush = CBrush(dc->SelectStockObject(WHITE_BRUSH));
        dc->Rectangle(rect);
        dc->SelectObject(oldPen);
        dc->SelectObject(oldBrush);
    }

    std::string caption;
    if (!m_page || !m_page->GetSlotCaption(m_slot, caption)) {
        // The clip is dropped on this path too, leaving dc as the full path does.
        dc->SelectClipRgn(nullptr);
        return;
    }

    const COLORREF background = current ? ToColorRef(palette().color(QPalette::Highlight)) : RGB(255, 255, 255);
    const COLORREF text = current ? RGB(255, 255, 255) : RGB(0, 0, 0);
    // One pixel in from each side, so that the background fill leaves the black frame standing.
    const RECT inner{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
    CRgn innerClip;
    innerClip.CreateRectRgnIndirect(inner);
    dc->SelectClipRgn(&innerClip);
    const unsigned oldAlign = dc->SetTextAlign(TA_CENTER | TA_TOP);
    const CFont font = FontOf(*this);
    const CFont oldFont = dc->SelectObject(font);
    const COLORREF oldBackground = dc->SetBkColor(background);
    const COLORREF oldText = dc->SetTextColor(text);

    // ETO_OPAQUE fills all of the inner box with the background colour, not just the area behind
    // the letters. With TA_CENTER the x given is the middle of the text: a button 80 wide has an
    // inner box from 1 to 79 and centres at 40.
    dc->ExtTextOut((inner.left + inner.right) / 2, 1, ETO_OPAQUE | ETO_CLIPPED, &inner, caption);

    dc->SetTextColor(oldText);
    dc->SetBkColor(oldBackground);
    dc->SelectObject(oldFont);
    dc->SetTextAlign(oldAlign);
    dc->SelectClipRgn(nullptr);
}

void CAPTIONBUTTON::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    CDC dc(&painter, DeviceKind::Display, logicalDpiX(), logicalDpiY());
    PaintCaption(&dc);
}
