#include "views/tutortip.h"

#include "platform/storage/compoundstorage.h"

uint16_t TIPCONTENT::FirstLinkOfPage(uint16_t) const { return 0; }

TUTORTIP::TUTORTIP() = default;
TUTORTIP::~TUTORTIP() = default;

std::string TUTORTIP::MakeTipStreamName(uint32_t, uint8_t) { return {}; }
bool TUTORTIP::ReadTip(stg::ByteStream&, TIPCONTENT& content)
{
    content.Clear();
    return false;
}
bool TUTORTIP::ReadTip(RECORDARCHIVE&, TIPCONTENT& content)
{
    content.Clear();
    return false;
}
bool TUTORTIP::WriteTip(stg::ByteStream&, const TIPCONTENT&) { return false; }
void TUTORTIP::WriteTip(RECORDARCHIVE&, const TIPCONTENT&) {}
void TUTORTIP::SetStorage(stg::Storage* storage) { m_storage = storage; }
void TUTORTIP::SetDesigner(TIPDESIGNER* designer) { m_designer = designer; }
void TUTORTIP::SetTipsOfTheDay(const std::vector<uint32_t>& ids) { m_tipsOfTheDay = ids; }
void TUTORTIP::SetContext(uint32_t, uint8_t) {}
void TUTORTIP::Reload(bool) {}
std::unique_ptr<stg::Stream> TUTORTIP::OpenTipStream() { return nullptr; }
void TUTORTIP::NextPage() {}
void TUTORTIP::PrevPage() {}
void TUTORTIP::FollowLink(uint16_t) {}
void TUTORTIP::NextTipOfTheDay() {}
void TUTORTIP::EnterDesignMode() {}
void TUTORTIP::StoreEditedPage() {}
bool TUTORTIP::SaveDesign() { return false; }
void TUTORTIP::CancelDesign() {}
const TTPAGE& TUTORTIP::Page(uint16_t index) const { return m_tip.pages[index < TIPCONTENT::kMaxPages ? index : 0]; }
void TUTORTIP::SetDefaultFormat(const FCHARFMT& format) { m_tip.format = format; m_tip.hasFormat = true; }
void TUTORTIP::SetHelpFlags(uint16_t flags) { m_tip.helpFlags = flags; m_tip.hasHelpFlags = true; }
void TUTORTIP::ShowCurrentPage() {}
void TUTORTIP::EnableStrips(bool back, bool next) { m_backEnabled = back; m_nextEnabled = next; }
void TUTORTIP::ClearTip() {}
