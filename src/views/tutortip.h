// Context tips: rich-text pages with links, stored one tip a stream in a tip storage and
// chosen by the context the user is in, and a tip of the day. TUTORTIP holds the current
// context's tip, pages through it, follows its links and picks tips of the day; in design mode
// the window's editor edits the pages and the designer writes the tip back. The host gives the
// storage, the window, the tip-of-the-day list and the command hook; without them a tip is idle.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "text/fcharfmt.h"
#include "views/tiplink.h"
#include "views/tipsites.h"
#include "views/ttpage.h"

class RECORDARCHIVE;

namespace stg {
class ByteStream;
class Storage;
class Stream;
}  // namespace stg

// A tip as stored: its header, its pages and its links.
struct TIPCONTENT {
    static constexpr uint16_t kMaxPages = 10;
    static constexpr uint16_t kMaxLinks = 20;

    bool hasFormat = false;  // the header holds a default format
    FCHARFMT format;
    uint8_t alignment = 0;
    bool hasHelpFlags = false;  // the header holds the help-flag word
    uint16_t helpFlags = 0;
    uint16_t pageCount = 0;  // at most kMaxPages
    std::array<TTPAGE, kMaxPages> pages;
    std::array<TIPLINK, kMaxLinks> links;

    void Clear() { *this = TIPCONTENT{}; }
    // The entry of a page's first link: the links of the earlier pages, at most kMaxLinks.
    uint16_t FirstLinkOfPage(uint16_t page) const;
    bool operator==(const TIPCONTENT&) const = default;
};

class TUTORTIP {
public:
    static constexpr uint16_t kMaxTipsOfTheDay = 200;
    static constexpr uint32_t kTipOfTheDayMs = 30000;

    TUTORTIP();
    ~TUTORTIP();
    TUTORTIP(const TUTORTIP&) = delete;
    TUTORTIP& operator=(const TUTORTIP&) = delete;

    // ---- The stored form.
    // "TipContext", the kind's word and the id in decimal; empty for a kind above 4.
    static std::string MakeTipStreamName(uint32_t id, uint8_t kind);
    // Reads a tip stream; false (content cleared) when it is damaged or ends early.
    static bool ReadTip(stg::ByteStream& stream, TIPCONTENT& content);
    static bool ReadTip(RECORDARCHIVE& ra, TIPCONTENT& content);
    // Writes the form ReadTip reads: the header's format and help flags when the tip has them,
    // pageCount pages, and the links up to the last one that is not clear.
    static bool WriteTip(stg::ByteStream& stream, const TIPCONTENT& content);
    static void WriteTip(RECORDARCHIVE& ra, const TIPCONTENT& content);

    // ---- What the host gives. The tip does not own them; each may be null.
    void SetStorage(stg::Storage* storage);
    stg::Storage* GetStorage() const { return m_storage; }
    void SetWindow(TIPVIEW* window) { m_window = window; }
    TIPVIEW* GetWindow() const { return m_window; }
    // The designer is told of later changes; it reads the current context itself.
    void SetDesigner(TIPDESIGNER* designer);
    TIPDESIGNER* GetDesigner() const { return m_designer; }
    void SetCommandHook(TIPCOMMANDHOOK* hook) { m_commandHook = hook; }
    // At most kMaxTipsOfTheDay ids are kept; the first tip is drawn again.
    void SetTipsOfTheDay(const std::vector<uint32_t>& ids);
    const std::vector<uint32_t>& TipsOfTheDay() const { return m_tipsOfTheDay; }

    // ---- Showing tips.
    // Nothing unless the storage is open and the window is shown; in design mode the context
    // only becomes the pending one.
    void SetContext(uint32_t id, uint8_t kind);
    void Reload(bool show);
    // The stream of the current context (read-only), null when there is none.
    std::unique_ptr<stg::Stream> OpenTipStream();
    void NextPage();
    void PrevPage();
    // Link number linkOnPage of the current page.
    void FollowLink(uint16_t linkOnPage);
    uint16_t FirstLinkOfPage(uint16_t page) const { return m_tip.FirstLinkOfPage(page); }
    void NextTipOfTheDay();

    // ---- Designing.
    void EnterDesignMode();
    bool IsDesignMode() const { return m_designMode; }
    // The window's edited text becomes the current page's, its link areas the page's links.
    void StoreEditedPage();
    // Stores the page, writes the tip to its stream and commits the storage; ends design mode
    // and shows the tip again. False, with a message, when the storage cannot be written: design
    // mode goes on.
    bool SaveDesign();
    // Ends design mode and reloads the stored tip (a pending context becomes current).
    void CancelDesign();

    // ---- State.
    uint32_t ContextId() const { return m_contextId; }
    uint8_t ContextKind() const { return m_contextKind; }
    uint32_t PendingContextId() const { return m_pendingId; }
    uint8_t PendingContextKind() const { return m_pendingKind; }
    bool HasTip() const { return m_loaded; }
    const TIPCONTENT& Tip() const { return m_tip; }
    TIPCONTENT& Tip() { return m_tip; }
    // The 20 link entries, which the link editor edits in place.
    std::array<TIPLINK, TIPCONTENT::kMaxLinks>& Links() { return m_tip.links; }
    uint16_t PageCount() const { return m_tip.pageCount; }
    uint16_t PageIndex() const { return m_page; }
    const TTPAGE& Page(uint16_t index) const;
    const FCHARFMT& DefaultFormat() const { return m_tip.format; }
    // The tip's default format, as the designer sets it (the tip then keeps one).
    void SetDefaultFormat(const FCHARFMT& format);
    uint8_t Alignment() const { return m_tip.alignment; }
    uint16_t HelpFlags() const { return m_tip.helpFlags; }
    void SetHelpFlags(uint16_t flags);
    bool BackEnabled() const { return m_backEnabled; }
    bool NextEnabled() const { return m_nextEnabled; }

private:
    void ShowCurrentPage();
    void EnableStrips(bool back, bool next);
    void ClearTip();
    void MoveInDesign();
    void EndDesignMode();

    uint32_t m_contextId = 0;
    uint8_t m_contextKind = 0;
    uint32_t m_pendingId = 0;
    uint8_t m_pendingKind = 0;
    bool m_hasPending = false;
    bool m_designMode = false;
    stg::Storage* m_storage = nullptr;
    bool m_loaded = false;
    TIPCONTENT m_tip;
    uint16_t m_page = 0;
    TIPVIEW* m_window = nullptr;
    TIPDESIGNER* m_designer = nullptr;
    TIPCOMMANDHOOK* m_commandHook = nullptr;
    bool m_firstTime = true;
    std::vector<uint32_t> m_tipsOfTheDay;
    uint16_t m_tipOfTheDay = 0;
    bool m_backEnabled = false;
    bool m_nextEnabled = false;
};
