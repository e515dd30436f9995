// The tip window: a widget the host docks, showing the current tip page with its links and
// the Back, Next and Close strips at its bottom. Its pane does the work; the widget paints
// it, hands it the mouse, sets the hand cursor over what can be clicked and runs its timer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/uiservices/ui/cwnd.h"
#include "views/tippane.h"
#include "views/tipsites.h"
#include "views/ui/tiptimer.h"

class TUTORTIP;

class TIPWINDOW : public CWnd, public TIPVIEW, private TIPPANESITE {
    Q_OBJECT

public:
    explicit TIPWINDOW(TUTORTIP* tip, QWidget* parent = nullptr);
    ~TIPWINDOW() override;
    TIPWINDOW(const TIPWINDOW&) = delete;
    TIPWINDOW& operator=(const TIPWINDOW&) = delete;

    // Another timer instead of the window's own (tests drive a manual one); null: the own one.
    void SetTimer(TIPTIMER* timer);
    void SetLargeText(bool large);
    TIPPANE& Pane() { return m_pane; }
    const TIPPANE& Pane() const { return m_pane; }
    const QTIPTIMER& OwnTimer() const { return m_ownTimer; }

    // TIPVIEW.
    bool IsShown() const override { return isVisible(); }
    void ShowPage(const std::string& text, uint8_t alignment, const FCHARFMT& format) override;
    void EnableStrips(bool back, bool next) override;
    void OpenEditor() override;
    void CloseEditor() override;
    uint16_t CountLinks() override;
    void StoreEditedText() override;
    const std::string& PageText() const override { return m_pane.PageText(); }

    // Hides the window and the dock it sits in.
    void CloseTip();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // TIPPANESITE.
    SIZE ClientSize() const override;
    std::unique_ptr<CDC> ClientDC() override;
    CWnd* EditorParent() override { return this; }
    void Invalidate(const RECT* rect) override;
    void Hide() override { CloseTip(); }

    void UpdateCursor(POINT point);

    QTIPTIMER m_ownTimer;
    TIPPANE m_pane;
};
