/*
 * Shows a tip page with its Back, Next and Close strips and turns mouse and timer events into
 * calls on the tip. ShowPage stores the text, and drawing, editing and link measuring all go
 * through DrawTipText so that they share one layout. Clicks on links use the areas left by the
 * last CountLinks, so that has to run after a new page is shown. Text typed in the editor reaches
 * m_text only through StoreEditedText, which must be called while the editor is still open.
 */
#include "views/tippane.h"

#include <algorithm>

#include "document/core/enginestrings.h"
#include "document/dc/fprinterlist.h"
#include "document/dc/viewdc.h"
#include "platform/drawing/cdc.h"
#include "platform/strings/stringtable.h"
#include "text/fonttable.h"
#include "views/tutortip.h"

namespace {

static_assert(TIPPANE::kReferencePrinter == FPRINTERLIST::kFirstId);

constexpr int32_t kStripLeft = 20;
constexpr int32_t kStripRightInset = 30;
constexpr int32_t kStripHeight = 20;
constexpr int32_t kTextInset = 10;
constexpr int16_t kLayoutByte = 1;
constexpr int32_t kZoom = 100;
constexpr uint16_t kSmallTextSize = 160;  // twips
constexpr uint16_t kLargeTextSize = 200;
constexpr int32_t kTwipsPerInch = 1440;
constexpr COLORREF kBackground = RGB(255, 255, 231);
constexpr COLORREF kStripText = RGB(0, 0, 160);
constexpr COLORREF kRule = RGB(160, 160, 160);

bool PtInStrip(const RECT& r, POINT p)
{
    // All four edges count as inside, so neighbouring strips share a line of pixels; HitStrip's
    // order of tests decides who gets it.
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// The mapping of a DC, put back when drawing ends.
class SAVEDMAPPING {
public:
    explicit SAVEDMAPPING(CDC& dc)
        : m_dc(dc), m_mode(dc.GetMapMode()), m_windowOrg(dc.GetWindowOrg()), m_windowExt(dc.GetWindowExt()),
          m_viewportOrg(dc.GetViewportOrg()), m_viewportExt(dc.GetViewportExt())
    {
    }
    ~SAVEDMAPPING()
    {
        // The mode comes first because GDI ignores extents set in a fixed mode, and the window
        // extent comes before the viewport extent because an isotropic mode adjusts the latter to
        // it.
        m_dc.SetMapMode(m_mode);
        m_dc.SetWindowExt(m_windowExt);
        m_dc.SetViewportExt(m_viewportExt);
        m_dc.SetWindowOrg(m_windowOrg);
        m_dc.SetViewportOrg(m_viewportOrg);
    }
    SAVEDMAPPING(const SAVEDMAPPING&) = delete;
    SAVEDMAPPING& operator=(const SAVEDMAPPING&) = delete;

private:
    CDC& m_dc;
    int m_mode;
    POINT m_windowOrg;
    SIZE m_windowExt;
    POINT m_viewportOrg;
    SIZE m_viewportExt;
};

// One unit a twip.
void SetTwipsMapping(CDC& dc)
{
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(kTwipsPerInch, kTwipsPerInch);
    // At 96 pixels an inch, 1440 units cover 96 pixels, so a pixel is 15 twips.
    dc.SetViewportExt(dc.GetDeviceCaps(LOGPIXELSX), dc.GetDeviceCaps(LOGPIXELSY));
}

void ToDevice(CDC& dc, RECT& r)
{
    // Converting an all-zero rectangle would shift it by the viewport origin and make it look
    // used.
    if (r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0)
        return;  // an unused rectangle stays unused
    dc.LPtoDP(&r);
}

}  // namespace

TIPPANESITE::~TIPPANESITE() = default;

TIPPANE::TIPPANE(TIPPANESITE& site, TUTORTIP* tip, TIPTIMER* timer) : m_site(site), m_tip(tip), m_timer(timer) {}

TIPPANE::~TIPPANE()
{
    if (m_timer)
        m_timer->Stop();
}

void TIPPANE::SetTimer(TIPTIMER* timer)
{
    // A timer let go stops: its callback reaches this pane.
    if (m_timer && m_timer != timer)
        m_timer->Stop();
    // The new timer is not started here; the next ShowPage does that.
    m_timer = timer;
}

// ---- what the tip asks

void TIPPANE::ShowPage(const std::string& text, uint8_t alignment, const FCHARFMT& format)
{
    // An editor open on the page before would go on showing it: it closes, and OpenEditor
    // opens one on this page with this format.
    CloseEditor();
    m_text = text;
    m_alignment = alignment;
    m_format = format;
    m_site.Invalidate(nullptr);
    if (m_timer) {
        // Stopping first gives each page the full period, however much of the last one had run.
        m_timer->Stop();
        m_timer->Start(TUTORTIP::kTipOfTheDayMs, [this]() { OnTimer(); });
    }
}

void TIPPANE::EnableStrips(bool back, bool next)
{
    m_backEnabled = back;
    m_nextEnabled = next;
    // Back may move into Next's place: both places are repainted.
    const SIZE client = m_site.ClientSize();
    const RECT r{kStripLeft, client.cy - 4 * kStripHeight, client.cx - kStripRightInset + 1,
                 client.cy - 2 * kStripHeight + 1};
    m_site.Invalidate(&r);
}

void TIPPANE::OpenEditor()
{
    if (m_edit.HasEditor())
        return;
    std::unique_ptr<CDC> dc = m_site.ClientDC();
    if (!dc)
        return;
    const RECT area = TextArea(m_site.ClientSize());
    DrawTipText(dc.get(), area.left, area.top, area.right, area.bottom, kEdit);
}

void TIPPANE::CloseEditor()
{
    if (!m_edit.HasEditor())
        return;
    // m_text is not updated here; call StoreEditedText first to keep what was typed.
    m_edit.EndEdit(true);
    m_site.Invalidate(nullptr);
}

uint16_t TIPPANE::CountLinks()
{
    std::unique_ptr<CDC> dc = m_site.ClientDC();
    if (!dc) {
        // Old areas would otherwise still react to clicks.
        for (HLINKAREA& area : m_linkAreas)
            area.Clear();
        return 0;
    }
    const RECT area = TextArea(m_site.ClientSize());
    return DrawTipText(dc.get(), area.left, area.top, area.right, area.bottom, kCollectLinks);
}

void TIPPANE::StoreEditedText()
{
    if (m_edit.HasEditor())
        m_text = m_edit.GetText();
}

// ---- geometry

TIPPANE::STRIPRECTS TIPPANE::GetStripRects(const SIZE& client, int32_t clipBottom) const
{
    // Strips are stacked up from the bottom. With a height of 300 and no lower clip, Back spans
    // 220 to 240, Next 240 to 260 and Close 260 to 280.
    const int32_t bottom = std::min(client.cy, clipBottom);
    const int32_t right = client.cx - kStripRightInset;
    STRIPRECTS s;
    s.back = RECT{kStripLeft, bottom - 4 * kStripHeight, right, bottom - 3 * kStripHeight};
    s.next = RECT{kStripLeft, bottom - 3 * kStripHeight, right, bottom - 2 * kStripHeight};
    s.close = RECT{kStripLeft, bottom - 2 * kStripHeight, right, bottom - kStripHeight};
    // Back then takes Next's place, leaving no gap above Close. Both rectangles are equal, and
    // HitStrip tests Back first, so the click goes to Back.
    if (!m_nextEnabled && m_backEnabled)
        s.back = s.next;
    return s;
}

int TIPPANE::HitStrip(POINT point, const SIZE& client) const
{
    // The answer may be a strip that is switched off; callers pass it through StripActive.
    const STRIPRECTS s = GetStripRects(client);
    if (PtInStrip(s.back, point))
        return kBack;
    if (PtInStrip(s.next, point))
        return kNext;
    if (PtInStrip(s.close, point))
        return kClose;
    return kNoStrip;
}

RECT TIPPANE::TextArea(const SIZE& client) const
{
    // Above where Back stands when it is not moved.
    const int32_t backTop = client.cy - 4 * kStripHeight;
    // A client height of 300 puts the text's bottom at 210. In a very low window the maximum keeps
    // the bottom from rising above the top.
    return RECT{kTextInset, kTextInset, client.cx - kTextInset, std::max(kTextInset, backTop - kTextInset)};
}

FCHARFMT TIPPANE::PageFormat() const
{
    // Only face and size are replaced; the page's other format attributes stay. The sizes are 8
    // and 10 points.
    FCHARFMT format = m_format;
    format.face = uint16_t(FONTTABLE::GetStandardFaceIndex(1));
    format.size = m_largeText ? kLargeTextSize : kSmallTextSize;
    return format;
}

// ---- drawing

uint16_t TIPPANE::DrawTipText(CDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int mode)
{
    if (!dc)
        return 0;
    uint16_t found = 0;
    {
        SAVEDMAPPING saved(*dc);
        SetTwipsMapping(*dc);
        dc->SetWindowOrg(0, 0);
        dc->SetViewportOrg(left, top);
        RECT area{left, top, std::max(left, right), std::max(top, bottom)};
        // With the viewport origin at left and top, the area now starts at 0, 0 in twips. At 96
        // pixels an inch, 200 by 100 pixels become 3000 by 1500.
        dc->DPtoLP(&area);
        const int32_t width = area.right - area.left;
        const int32_t height = area.bottom - area.top;
        const FCHARFMT format = PageFormat();
        const char* text = m_text.c_str();
        switch (mode) {
        case kDraw:
            m_edit.DrawText(dc, area.left, area.top, kDcScreen, kLayoutByte, kReferencePrinter, kZoom, kZoom, kZoom,
                            kZoom, text, format, m_alignment, FEDITHANDLE::kNaturalLineHeight, width, height, 0);
            break;
        case kEdit:
            if (m_edit.HasEditor())
                break;
            // The editor gets its window rectangle in client pixels but its text rectangle in
            // twips.
            if (m_edit.CreateEditor(this) &&
                m_edit.BeginEdit(kDcScreen, kLayoutByte, kReferencePrinter, kZoom, kZoom, kZoom, kZoom, text, format,
                                 m_alignment, FEDITHANDLE::kNaturalLineHeight, RECT{left, top, right, bottom},
                                 RECT{0, 0, width, height}, m_site.EditorParent(), false))
                m_edit.SetBackColor(kEditBackColor);
            break;
        case kCollectLinks: {
            found = FEDITHANDLE::GetHyperlinkAreas(m_linkAreas.data(), kMaxLinkAreas, dc, area.left, area.top,
                                                   kDcScreen, kLayoutByte, kReferencePrinter, kZoom, kZoom, kZoom,
                                                   kZoom, text, format, m_alignment,
                                                   FEDITHANDLE::kNaturalLineHeight, width, height);
            // Mouse points arrive in pixels, so the areas are converted now, while the twips
            // mapping is still set.
            for (uint16_t i = 0; i < found; ++i) {
                ToDevice(*dc, m_linkAreas[i].m_first);
                ToDevice(*dc, m_linkAreas[i].m_middle);
                ToDevice(*dc, m_linkAreas[i].m_last);
            }
            // Hit tests stop at the first empty area, so leftovers from a longer page must be
            // cleared.
            for (uint16_t i = found; i < kMaxLinkAreas; ++i)
                m_linkAreas[i].Clear();
            break;
        }
        default:
            break;
        }
    }
    return found;
}

void TIPPANE::Paint(CDC* dc)
{
    if (!dc)
        return;
    const SIZE client = m_site.ClientSize();
    dc->FillSolidRect(RECT{0, 0, client.cx, client.cy}, kBackground);
    const RECT area = TextArea(client);
    // The DC's own mapping is back when this returns, so the rule and labels below are placed in
    // client coordinates.
    DrawTipText(dc, area.left, area.top, area.right, area.bottom, kDraw);

    const STRIPRECTS s = GetStripRects(client);
    const int32_t rule = client.cy - 4 * kStripHeight - 4;
    dc->FillSolidRect(RECT{kStripLeft, rule, s.close.right, rule + 1}, kRule);
    CFont font;
    font.CreatePointFont(80, "Arial", dc);
    CFont old = dc->SelectObject(font);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = dc->SetTextColor(kStripText);
    auto label = [&](const RECT& r, unsigned stringId) {
        const std::string text = EngineStrings().Load(stringId);
        const SIZE extent = dc->GetTextExtent(text);
        // Centred vertically: a text 14 high in a strip of 20 starts 3 below its top.
        dc->TextOut(r.left, r.top + (r.bottom - r.top - extent.cy) / 2, text);
    };
    // Strips that are off are not shown: only what can be clicked is.
    if (m_backEnabled)
        label(s.back, ids::TipStripBack);
    if (m_nextEnabled)
        label(s.next, ids::TipStripNext);
    label(s.close, ids::TipStripClose);
    dc->SetTextColor(oldColor);
    dc->SetBkMode(oldMode);
    // The old font goes back before the local one is destroyed, as GDI must not lose a font still
    // selected.
    dc->SelectObject(old);
}

// ---- mouse, cursor and timer

bool TIPPANE::StripActive(int strip) const
{
    switch (strip) {
    case kBack:
        return m_backEnabled;
    case kNext:
        return m_nextEnabled;
    case kClose:
        return true;
    default:
        return false;
    }
}

bool TIPPANE::OnLButtonDown(POINT point)
{
    if (StripActive(HitStrip(point, m_site.ClientSize())))
        return true;  // strips act on release
    // While an editor is open, a press in the text does not follow links.
    if (m_edit.HasEditor() || !m_tip)
        return false;
    for (uint16_t i = 0; i < kMaxLinkAreas; ++i) {
        if (m_linkAreas[i].IsEmpty())
            break;
        if (m_linkAreas[i].PtInArea(point)) {
            // The area's position in the array serves as the link's index.
            m_tip->FollowLink(i);
            return true;
        }
    }
    return false;
}

bool TIPPANE::OnLButtonUp(POINT point)
{
    const int strip = HitStrip(point, m_site.ClientSize());
    if (!StripActive(strip))
        return false;
    if (strip == kClose) {
        m_site.Hide();
    } else if (m_tip) {
        if (strip == kBack)
            m_tip->PrevPage();
        else
            m_tip->NextPage();
    }
    return true;
}

bool TIPPANE::WantsLinkCursor(POINT point) const
{
    // These tests mirror OnLButtonDown, so that the cursor promises a link where a press would
    // act; change both together.
    if (StripActive(HitStrip(point, m_site.ClientSize())))
        return true;
    if (m_edit.HasEditor())
        return false;
    for (const HLINKAREA& area : m_linkAreas) {
        if (area.IsEmpty())
            break;
        if (area.PtInArea(point))
            return true;
    }
    return false;
}

void TIPPANE::OnTimer()
{
    if (m_tip)
        m_tip->NextTipOfTheDay();
}

// ---- the editor's host

void TIPPANE::SetCharFormat(FCHARFMT format)
{
    // Without a designer there are no format boxes to update, and the format is dropped.
    if (m_tip && m_tip->GetDesigner())
        m_tip->GetDesigner()->ShowCharFormat(format);
}

int32_t TIPPANE::DoScrollBy(int32_t, int32_t)
{
    return 0;  // the page does not scroll
}

void TIPPANE::SelectionChanged(bool) {}
