// The tip window without its widget: the page it shows, its three strips (Back, Next, Close),
// its link areas, its in-place editor and its tip-of-the-day timer. The widget (TIPWINDOW)
// forwards painting, the mouse and the cursor to it; tests drive it directly.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/drawing/geometry.h"
#include "text/fcharfmt.h"
#include "text/fedithandle.h"
#include "text/fedithost.h"
#include "text/textline.h"
#include "views/tipsites.h"

class CDC;
class CWnd;
class TUTORTIP;

// What the pane asks of the widget it lives in.
class TIPPANESITE {
public:
    virtual ~TIPPANESITE();
    virtual bool IsShown() const = 0;
    // The client area's size in pixels.
    virtual SIZE ClientSize() const = 0;
    // A device context on the client area (pixels, its resolution the screen's); null when none.
    virtual std::unique_ptr<CDC> ClientDC() = 0;
    // The window the editor opens in; may be null in tests.
    virtual CWnd* EditorParent() = 0;
    // Marks client pixels for repainting; null: all of it.
    virtual void Invalidate(const RECT* rect) = 0;
    // Close: hides the window and its dock.
    virtual void Hide() = 0;
};

class TIPPANE : public TIPVIEW, private FEDITHOST {
public:
    enum Strip : int { kNoStrip = 0, kBack = 1, kNext = 2, kClose = 3 };
    enum DrawMode : int { kDraw = 0, kEdit = 1, kCollectLinks = 2 };
    static constexpr uint32_t kTimerId = 32911;
    static constexpr uint16_t kMaxLinkAreas = 20;
    static constexpr uint32_t kEditBackColor = 0xDCFFFF;  // pale yellow
    static constexpr uint16_t kReferencePrinter = 991;

    struct STRIPRECTS {
        RECT back;
        RECT next;
        RECT close;
    };

    TIPPANE(TIPPANESITE& site, TUTORTIP* tip, TIPTIMER* timer);
    ~TIPPANE() override;
    TIPPANE(const TIPPANE&) = delete;
    TIPPANE& operator=(const TIPPANE&) = delete;

    void SetTip(TUTORTIP* tip) { m_tip = tip; }
    void SetTimer(TIPTIMER* timer);
    // 10-point page text instead of 8-point.
    void SetLargeText(bool large) { m_largeText = large; }

    // TIPVIEW.
    bool IsShown() const override { return m_site.IsShown(); }
    void ShowPage(const std::string& text, uint8_t alignment, const FCHARFMT& format) override;
    void EnableStrips(bool back, bool next) override;
    void OpenEditor() override;
    void CloseEditor() override;
    uint16_t CountLinks() override;
    void StoreEditedText() override;
    const std::string& PageText() const override { return m_text; }

    // The strips in client pixels; clipBottom cuts the client bottom (a DC's clipping box).
    STRIPRECTS GetStripRects(const SIZE& client, int32_t clipBottom = INT32_MAX) const;
    // 1 Back, 2 Next, 3 Close, 0 none; all four edges belong to a strip.
    int HitStrip(POINT point, const SIZE& client) const;
    // The text area in client pixels: 10 pixels in from the left, top and right, down to 10
    // above the Back strip.
    RECT TextArea(const SIZE& client) const;
    // Mode 0 draws the page, 1 opens the editor on it, 2 collects its link areas (client
    // pixels) and answers their number. The area is in the DC's device pixels.
    uint16_t DrawTipText(CDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int mode);
    // The whole window: background, page text and the strips with their labels.
    void Paint(CDC* dc);

    // Mouse and cursor, in client pixels; true when the pane handled it.
    bool OnLButtonDown(POINT point);
    bool OnLButtonUp(POINT point);
    // True over an enabled Back or Next strip, Close, or a link: the hand cursor.
    bool WantsLinkCursor(POINT point) const;
    void OnTimer();

    bool BackEnabled() const { return m_backEnabled; }
    bool NextEnabled() const { return m_nextEnabled; }
    uint8_t Alignment() const { return m_alignment; }
    const FCHARFMT& Format() const { return m_format; }
    const std::array<HLINKAREA, kMaxLinkAreas>& LinkAreas() const { return m_linkAreas; }
    FEDITHANDLE& Editor() { return m_edit; }
    bool HasEditor() const { return m_edit.HasEditor(); }

private:
    // FEDITHOST.
    void SetCharFormat(FCHARFMT format) override;
    int32_t DoScrollBy(int32_t dx, int32_t dy) override;
    void SelectionChanged(bool hasSelection) override;

    FCHARFMT PageFormat() const;
    bool StripActive(int strip) const;

    TIPPANESITE& m_site;
    TUTORTIP* m_tip;
    TIPTIMER* m_timer;
    bool m_largeText = false;
    FEDITHANDLE m_edit;
    FCHARFMT m_format;
    uint8_t m_alignment = 0;
    std::string m_text;
    std::array<HLINKAREA, kMaxLinkAreas> m_linkAreas{};
    bool m_backEnabled = false;
    bool m_nextEnabled = false;
};
