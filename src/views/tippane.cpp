#include "views/tippane.h"

#include "platform/drawing/cdc.h"
#include "views/tutortip.h"

TIPPANESITE::~TIPPANESITE() = default;

TIPPANE::TIPPANE(TIPPANESITE& site, TUTORTIP* tip, TIPTIMER* timer) : m_site(site), m_tip(tip), m_timer(timer) {}
TIPPANE::~TIPPANE() = default;
void TIPPANE::ShowPage(const std::string&, uint8_t, const FCHARFMT&) {}
void TIPPANE::EnableStrips(bool, bool) {}
void TIPPANE::OpenEditor() {}
void TIPPANE::CloseEditor() {}
uint16_t TIPPANE::CountLinks() { return 0; }
void TIPPANE::StoreEditedText() {}
TIPPANE::STRIPRECTS TIPPANE::GetStripRects(const SIZE&, int32_t) const { return {}; }
int TIPPANE::HitStrip(POINT, const SIZE&) const { return kNoStrip; }
RECT TIPPANE::TextArea(const SIZE&) const { return {}; }
uint16_t TIPPANE::DrawTipText(CDC*, int32_t, int32_t, int32_t, int32_t, int) { return 0; }
void TIPPANE::Paint(CDC*) {}
bool TIPPANE::OnLButtonDown(POINT) { return false; }
bool TIPPANE::OnLButtonUp(POINT) { return false; }
bool TIPPANE::WantsLinkCursor(POINT) const { return false; }
void TIPPANE::OnTimer() {}
void TIPPANE::SetCharFormat(FCHARFMT) {}
int32_t TIPPANE::DoScrollBy(int32_t, int32_t) { return 0; }
void TIPPANE::SelectionChanged(bool) {}
FCHARFMT TIPPANE::PageFormat() const { return m_format; }
bool TIPPANE::StripActive(int) const { return false; }
