/*
 * Reads and writes tips as tagged records, and runs the tip on show: its context, current page,
 * links, tip of the day and design mode. A context change goes through SetContext to Reload, which
 * clears the old tip, reads the new one's stream and hands the first page to the window. Design
 * mode edits the same m_tip in memory, so page moves and SaveDesign first fetch the editor's text
 * through StoreEditedPage. While it lasts, a context change is only noted, and EndDesignMode
 * applies it before reloading. A link's target is found by position: page link counts and the link
 * table must stay in step.
 */
#include "views/tutortip.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "platform/storage/bytearchive.h"
#include "platform/storage/bytestream.h"
#include "platform/storage/compoundstorage.h"
#include "platform/uiservices/uiservices.h"

namespace {

constexpr uint8_t kTopTag = 0x01;  // the leading group tag; readers do not look at it
// A tag has meaning only inside its own group, so values repeat: 4 is the links group at the top
// level but a page inside the pages group, and 0x81 is a different leaf in the header, a page and
// a link.
constexpr uint8_t kHeaderGroup = 2;
constexpr uint8_t kPagesGroup = 3;
constexpr uint8_t kLinksGroup = 4;
constexpr uint8_t kFormatGroup = 1;
constexpr uint8_t kAlignmentLeaf = 0x81;
constexpr uint8_t kPageCountLeaf = 0x82;
constexpr uint8_t kHelpFlagsLeaf = 0x83;
constexpr uint8_t kPageGroup = 4;
constexpr uint8_t kPageLinksLeaf = 0x81;
constexpr uint8_t kPageTextLeaf = 0x82;
constexpr uint8_t kLinkGroup = 1;
constexpr uint8_t kLinkLeaf = 0x81;
// A zero-based index, 9 for ten pages: design mode can add pages up to this one.
constexpr uint16_t kLastDesignPage = TIPCONTENT::kMaxPages - 1;
constexpr uint32_t kTipStreamMode = stg::STGM_READ | stg::STGM_SHARE_EXCLUSIVE;

// The tip-of-the-day list may hold 0 and 1, but they are passed over when a tip is picked.
bool IsTipOfTheDayId(uint32_t id)
{
    return id != 0 && id != 1;
}

// ---- reading: one reader a group, each taking the fields it knows and skipping the rest whole

void ReadHeader(RECORDARCHIVE& ra, TIPCONTENT& tip)
{
    RECORDARCHIVE::Nesting guard(ra);
    for (;;) {
        const uint8_t tag = ra.ReadTag();
        if (tag == kGroupEnd)
            return;
        if (tag == 0)
            continue;  // a lone byte here, as the writers have always left it
        if (tag == kFormatGroup) {
            tip.format.Load(ra, nullptr);
            tip.hasFormat = true;
        } else if (tag == kAlignmentLeaf) {
            RECORDLEAF leaf = ra.ReadLeaf();
            tip.alignment = leaf.GetU8();
        } else if (tag == kPageCountLeaf) {
            RECORDLEAF leaf = ra.ReadLeaf();
            // Clamped because later loops use the count as a bound on the pages array: a stored 12
            // becomes 10.
            tip.pageCount = std::min(leaf.GetU16(), TIPCONTENT::kMaxPages);
        } else if (tag == kHelpFlagsLeaf) {
            RECORDLEAF leaf = ra.ReadLeaf();
            tip.helpFlags = leaf.GetU16();
            tip.hasHelpFlags = true;
        } else {
            SkipRecord(ra, tag);
        }
    }
}

void ReadPage(RECORDARCHIVE& ra, TTPAGE& page)
{
    RECORDARCHIVE::Nesting guard(ra);
    for (;;) {
        const uint8_t tag = ra.ReadTag();
        if (tag == kGroupEnd)
            return;
        if (tag == kPageLinksLeaf) {
            RECORDLEAF leaf = ra.ReadLeaf();
            // With each count held to 20, ten pages add up to 200 at most when FirstLinkOfPage
            // sums them.
            page.m_linkCount = std::min(leaf.GetU16(), TIPCONTENT::kMaxLinks);
        } else if (tag == kPageTextLeaf) {
            RECORDLEAF leaf = ra.ReadLeaf();
            page.m_text = leaf.GetString();
        } else {
            SkipRecord(ra, tag);
        }
    }
}

// pagesRead belongs to the caller, so a second pages group carries on after the first instead of
// overwriting it. Pages beyond the tenth are skipped whole, which leaves the reader at the next
// tag.
void ReadPages(RECORDARCHIVE& ra, TIPCONTENT& tip, uint16_t& pagesRead)
{
    RECORDARCHIVE::Nesting guard(ra);
    for (;;) {
        const uint8_t tag = ra.ReadTag();
        if (tag == kGroupEnd)
            return;
        if (tag == kPageGroup && pagesRead < TIPCONTENT::kMaxPages)
            ReadPage(ra, tip.pages[pagesRead++]);
        else
            SkipRecord(ra, tag);
    }
}

void ReadLink(RECORDARCHIVE& ra, TIPLINK& link)
{
    RECORDARCHIVE::Nesting guard(ra);
    for (;;) {
        const uint8_t tag = ra.ReadTag();
        if (tag == kGroupEnd)
            return;
        if (tag == kLinkLeaf) {
            RECORDLEAF leaf = ra.ReadLeaf();
            // Read into a fresh link and assigned at the end, so the entry changes only once the
            // three fields have been read, in the order WriteTip puts them.
            TIPLINK read;
            read.kind = leaf.GetU8();
            read.id = leaf.GetU32();
            read.contextKind = leaf.GetU8();
            link = read;
        } else {
            SkipRecord(ra, tag);
        }
    }
}

// The entry is taken before its group is read, so a link group without a known leaf still uses up
// a place and the links after it keep their numbers.
void ReadLinks(RECORDARCHIVE& ra, TIPCONTENT& tip, uint16_t& linksRead)
{
    RECORDARCHIVE::Nesting guard(ra);
    for (;;) {
        const uint8_t tag = ra.ReadTag();
        if (tag == kGroupEnd)
            return;
        if (tag == kLinkGroup && linksRead < TIPCONTENT::kMaxLinks)
            ReadLink(ra, tip.links[linksRead++]);
        else
            SkipRecord(ra, tag);
    }
}

}  // namespace

// Sums the counts of the earlier pages. With counts 2, 3 and 1, page 0 starts at entry 0, page 1
// at 2 and page 2 at 5. Changing one page's count therefore shifts where later pages start. A
// result of kMaxLinks is one past the last entry, so callers must check before indexing.
uint16_t TIPCONTENT::FirstLinkOfPage(uint16_t page) const
{
    unsigned first = 0;
    for (uint16_t p = 0; p < page && p < kMaxPages; ++p)
        first += pages[p].m_linkCount;
    return uint16_t(std::min<unsigned>(first, kMaxLinks));
}

TUTORTIP::TUTORTIP() = default;
TUTORTIP::~TUTORTIP() = default;

// Kind 4 with id 12 gives "TipContextTOTD12". The kind indexes the word table, so the order of the
// words is part of the stored format. An empty result means there is no stream, and callers test
// for it.
std::string TUTORTIP::MakeTipStreamName(uint32_t id, uint8_t kind)
{
    static constexpr const char* kKindWords[] = {"NULL", "COMM", "DLOG", "FRAM", "TOTD"};
    if (kind >= std::size(kKindWords))
        return {};
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, id).ptr;
    return std::string("TipContext") + kKindWords[kind] + std::string(digits, end);
}

// Fills a local tip and moves it into content only after the closing group end, so a failure
// halfway leaves content cleared and not partly filled.
bool TUTORTIP::ReadTip(RECORDARCHIVE& ra, TIPCONTENT& content)
{
    content.Clear();
    TIPCONTENT tip;
    try {
        ra.ReadTag();
        RECORDARCHIVE::Nesting guard(ra);
        uint16_t pagesRead = 0;
        uint16_t linksRead = 0;
        for (;;) {
            const uint8_t tag = ra.ReadTag();
            if (tag == kGroupEnd)
                break;
            // Must be tested before the SkipRecord branch, which would take such a byte for the
            // start of a record. The format group's tag is also 1, but it occurs only inside the
            // header.
            if (tag == 0 || tag == 1)
                continue;  // lone bytes at this level
            if (tag == kHeaderGroup)
                ReadHeader(ra, tip);
            else if (tag == kPagesGroup)
                ReadPages(ra, tip, pagesRead);
            else if (tag == kLinksGroup)
                ReadLinks(ra, tip, linksRead);
            else
                SkipRecord(ra, tag);
        }
    } catch (const CIntException&) {
        return false;
    } catch (const stg::CArchiveException&) {
        return false;
    }
    // Pages past the count are not part of the tip.
    for (uint16_t p = tip.pageCount; p < TIPCONTENT::kMaxPages; ++p)
        tip.pages[p].Clear();
    // Reached only when the whole tip was read.
    content = std::move(tip);
    return true;
}

// The inner overload turns its own read errors into false; the catch here is for archive errors
// raised outside that call.
bool TUTORTIP::ReadTip(stg::ByteStream& stream, TIPCONTENT& content)
{
    try {
        stg::CArchive ar(stream, stg::CArchive::load, RECORDARCHIVE::kStagingSize);
        RECORDARCHIVE ra(ar);
        return ReadTip(ra, content);
    } catch (const stg::CArchiveException&) {
        content.Clear();
        return false;
    }
}

// Groups are written in the order header, pages, links, and each BeginGroup needs its EndGroup, as
// the readers return only on a group end. Errors are thrown to the caller; the stream overload
// turns them into false.
void TUTORTIP::WriteTip(RECORDARCHIVE& ra, const TIPCONTENT& content)
{
    ra.BeginGroup(kTopTag);
    ra.BeginGroup(kHeaderGroup);
    if (content.hasFormat)
        content.format.Save(ra, kFormatGroup);
    ra.StartLeaf();
    ra.PutU8(content.alignment);
    ra.WriteLeaf(kAlignmentLeaf);
    // The same clamped number goes into the header and bounds the page loop, so the two agree.
    const uint16_t pageCount = std::min(content.pageCount, TIPCONTENT::kMaxPages);
    ra.StartLeaf();
    ra.PutU16(pageCount);
    ra.WriteLeaf(kPageCountLeaf);
    if (content.hasHelpFlags) {
        ra.StartLeaf();
        ra.PutU16(content.helpFlags);
        ra.WriteLeaf(kHelpFlagsLeaf);
    }
    ra.EndGroup();

    ra.BeginGroup(kPagesGroup);
    for (uint16_t p = 0; p < pageCount; ++p) {
        const TTPAGE& page = content.pages[p];
        ra.BeginGroup(kPageGroup);
        ra.StartLeaf();
        ra.PutU16(page.m_linkCount);
        ra.WriteLeaf(kPageLinksLeaf);
        // A page's text may outgrow the staging area.
        RECORDWIDELEAF text;
        text.PutString(page.m_text);
        ra.WriteLeaf(kPageTextLeaf, text);
        ra.EndGroup();
    }
    ra.EndGroup();

    ra.BeginGroup(kLinksGroup);
    size_t linkCount = content.links.size();
    // Only trailing clear links are dropped. A clear one in the middle is written, since links are
    // found by position: with entries 0 and 3 set, four are written.
    while (linkCount > 0 && content.links[linkCount - 1].IsClear())
        --linkCount;
    for (size_t i = 0; i < linkCount; ++i) {
        const TIPLINK& link = content.links[i];
        ra.BeginGroup(kLinkGroup);
        ra.StartLeaf();
        ra.PutU8(link.kind);
        ra.PutU32(link.id);
        ra.PutU8(link.contextKind);
        ra.WriteLeaf(kLinkLeaf);
        ra.EndGroup();
    }
    ra.EndGroup();
    ra.EndGroup();
}

bool TUTORTIP::WriteTip(stg::ByteStream& stream, const TIPCONTENT& content)
{
    try {
        stg::CArchive ar(stream, stg::CArchive::store, RECORDARCHIVE::kStagingSize);
        RECORDARCHIVE ra(ar);
        WriteTip(ra, content);
        // Closed inside the try, so that an error raised on closing also gives false.
        ar.Close();
    } catch (const CIntException&) {
        return false;
    } catch (const stg::CArchiveException&) {
        return false;
    }
    return true;
}

// ---- what the host gives

void TUTORTIP::SetStorage(stg::Storage* storage)
{
    m_storage = storage;
}

void TUTORTIP::SetDesigner(TIPDESIGNER* designer)
{
    m_designer = designer;
}

void TUTORTIP::SetTipsOfTheDay(const std::vector<uint32_t>& ids)
{
    // Taking the smaller size keeps the end iterator inside a shorter list. The cap of 200 also
    // lets every index fit the 16-bit m_tipOfTheDay.
    m_tipsOfTheDay.assign(ids.begin(), ids.begin() + std::min<size_t>(ids.size(), kMaxTipsOfTheDay));
    m_tipOfTheDay = 0;
    m_firstTime = true;
}

// ---- showing tips

void TUTORTIP::SetContext(uint32_t id, uint8_t kind)
{
    // The context is not remembered when this returns, so the caller has to set it again once the
    // window is shown.
    if (!m_storage || !m_window || !m_window->IsShown())
        return;
    // Loading now would overwrite the pages being edited. A later call replaces the pending
    // context, so the last one wins.
    if (m_designMode) {
        m_pendingId = id;
        m_pendingKind = kind;
        m_hasPending = true;
        return;
    }
    // Setting the same context again keeps the page the user has turned to; Reload would go back
    // to the first.
    if (id == m_contextId && kind == m_contextKind)
        return;
    m_contextId = id;
    m_contextKind = kind;
    Reload(true);
    if (m_designer)
        m_designer->ShowHelpContext(m_contextId, m_contextKind, m_tip.helpFlags);
}

std::unique_ptr<stg::Stream> TUTORTIP::OpenTipStream()
{
    const std::string name = MakeTipStreamName(m_contextId, m_contextKind);
    if (!m_storage || name.empty())
        return nullptr;
    return m_storage->OpenStream(name, kTipStreamMode);
}

void TUTORTIP::ClearTip()
{
    m_loaded = false;
    m_tip.Clear();
    m_page = 0;
}

// Loads the current context's tip from storage, dropping unsaved changes in m_tip. Context id 0
// stands for no tip, so no stream is opened for it. With show false the strips and the designer
// are still updated, but the window keeps its page.
void TUTORTIP::Reload(bool show)
{
    ClearTip();
    if (m_contextId != 0) {
        std::unique_ptr<stg::Stream> stream = OpenTipStream();
        if (stream && ReadTip(*stream, m_tip))
            m_loaded = true;
    }
    if (m_loaded) {
        EnableStrips(false, m_tip.pageCount > 1);
        if (show)
            ShowCurrentPage();
    } else {
        // Without a tip the window gets an empty page, so the previous tip's text does not stay
        // up. ClearTip and a failed ReadTip both leave the default alignment and format that are
        // passed here.
        EnableStrips(false, false);
        if (show && m_window) {
            m_window->ShowPage(std::string(), m_tip.alignment, m_tip.format);
            m_window->CountLinks();
        }
    }
    // Depends on the context and not on m_loaded: a context that has no tip yet can be given one.
    if (m_designer)
        m_designer->EnableEdit(m_contextId != 0);
}

// CountLinks comes after ShowPage because it counts the links of the page the window then holds;
// here its result is not needed.
void TUTORTIP::ShowCurrentPage()
{
    if (!m_window)
        return;
    m_window->ShowPage(Page(m_page).m_text, m_tip.alignment, m_tip.format);
    m_window->CountLinks();
}

// The state is kept here as well, so BackEnabled and NextEnabled answer even without a window.
void TUTORTIP::EnableStrips(bool back, bool next)
{
    m_backEnabled = back;
    m_nextEnabled = next;
    if (m_window)
        m_window->EnableStrips(back, next);
}

void TUTORTIP::NextPage()
{
    if (m_designMode) {
        // Stored before the limit check, so the edited text reaches m_tip even on the last page,
        // where no move follows.
        StoreEditedPage();
        if (m_page >= kLastDesignPage)
            return;
        ++m_page;
        // Going past the last page adds one: from page 2 of a three-page tip, m_page becomes 3 and
        // pageCount 4. The new page is cleared before it is shown.
        if (m_page >= m_tip.pageCount) {
            m_tip.pageCount = uint16_t(m_page + 1);
            m_tip.pages[m_page].Clear();
        }
        MoveInDesign();
        return;
    }
    if (m_page + 1 >= m_tip.pageCount)
        return;
    ++m_page;
    EnableStrips(true, m_page + 1 < m_tip.pageCount);
    ShowCurrentPage();
}

void TUTORTIP::PrevPage()
{
    if (m_designMode) {
        StoreEditedPage();
        if (m_page == 0)
            return;
        --m_page;
        MoveInDesign();
        return;
    }
    if (m_page == 0 || m_page >= m_tip.pageCount)
        return;
    --m_page;
    // Next is enabled without a check, because the page just left follows this one.
    EnableStrips(m_page > 0, true);
    ShowCurrentPage();
}

// The caller has stored the old page's text by now; closing the editor drops it. The old editor
// must go first, as OpenEditor does nothing while one is open. Next stays enabled past the tip's
// last page, since NextPage can add one.
void TUTORTIP::MoveInDesign()
{
    EnableStrips(m_page > 0, m_page < kLastDesignPage);
    if (!m_window)
        return;
    m_window->CloseEditor();
    ShowCurrentPage();
    m_window->OpenEditor();
}

void TUTORTIP::FollowLink(uint16_t linkOnPage)
{
    // linkOnPage counts from 0 on the current page. With counts 2 and 3, link 1 on page 1 is entry
    // 2 + 1 = 3 of the tip's table.
    if (m_page >= TIPCONTENT::kMaxPages || linkOnPage >= m_tip.pages[m_page].m_linkCount)
        return;
    const unsigned entry = unsigned(FirstLinkOfPage(m_page)) + linkOnPage;
    if (entry >= TIPCONTENT::kMaxLinks)
        return;
    // Following may load another tip over this one.
    const TIPLINK link = m_tip.links[entry];
    switch (link.kind) {
    case TIPLINK::kTip:
        SetContext(link.id, link.contextKind);
        break;
    case TIPLINK::kAction:
        if (m_commandHook)
            m_commandHook->OnCommand(link.id);
        break;
    case TIPLINK::kHelp:
        ui::Services().ShowHelp(link.id);
        break;
    default:
        break;
    }
}

// The first call after a new list draws a random start; later calls go through the list in order
// and wrap round. The count of valid ids is checked first because both the modulo and the search
// loop below need at least one.
void TUTORTIP::NextTipOfTheDay()
{
    if (m_tipsOfTheDay.empty() || m_designMode)
        return;
    const size_t count = m_tipsOfTheDay.size();
    const size_t valid = size_t(std::count_if(m_tipsOfTheDay.begin(), m_tipsOfTheDay.end(), IsTipOfTheDayId));
    if (valid == 0)
        return;
    if (m_firstTime) {
        // Drawn among the ids that name tips, so that the draw always ends.
        size_t n = ui::Services().Random() % valid;
        // Counts n down over valid ids only. For the list 0, 7, 1, 9 with n = 1, id 7 lowers n to
        // 0 and id 9 is taken, at index 3.
        for (size_t i = 0; i < count; ++i) {
            if (IsTipOfTheDayId(m_tipsOfTheDay[i]) && n-- == 0) {
                m_tipOfTheDay = uint16_t(i);
                break;
            }
        }
        m_firstTime = false;
    } else {
        // Steps before it tests, so it leaves the current tip: in 5, 0, 9 index 0 leads to 2, and
        // 2 wraps to 0. If only one id is valid, the loop comes back to it.
        size_t i = m_tipOfTheDay;
        do
            i = (i + 1) % count;
        while (!IsTipOfTheDayId(m_tipsOfTheDay[i]));
        m_tipOfTheDay = uint16_t(i);
    }
    // SetContext may still do nothing, for instance while the window is hidden; the place in the
    // list has moved on all the same.
    SetContext(m_tipsOfTheDay[m_tipOfTheDay], kTipContextOfTheDay);
}

// ---- designing

void TUTORTIP::EnterDesignMode()
{
    // Without a stored tip, design starts on one empty page. m_loaded stays false until a saved
    // tip is read back by Reload.
    if (!m_loaded) {
        m_page = 0;
        m_tip.pageCount = 1;
        m_tip.pages[0].Clear();
    }
    // A stored tip without pages still gets the page being designed.
    if (m_tip.pageCount <= m_page)
        m_tip.pageCount = uint16_t(m_page + 1);
    m_designMode = true;
    EnableStrips(m_page > 0, m_page < kLastDesignPage);
    if (m_window)
        m_window->OpenEditor();
}

// The order matters: StoreEditedText puts the editor's text into the page that PageText returns
// and CountLinks counts. Without a window the page keeps what it has.
void TUTORTIP::StoreEditedPage()
{
    if (!m_window || m_page >= TIPCONTENT::kMaxPages)
        return;
    m_window->StoreEditedText();
    TTPAGE& page = m_tip.pages[m_page];
    page.m_text = m_window->PageText();
    page.m_linkCount = m_window->CountLinks();
}

bool TUTORTIP::SaveDesign()
{
    if (!m_designMode)
        return false;
    // Done before the checks, so the edits are in m_tip even if the save is then refused.
    StoreEditedPage();
    // Names the context being designed, not a pending one, which EndDesignMode brings in only
    // after the tip is written.
    const std::string name = MakeTipStreamName(m_contextId, m_contextKind);
    if (!m_storage || name.empty() || m_contextId == 0) {
        ui::AfxMessageBox(ids::TipNotSaved, ui::MB_OK | ui::MB_ICONEXCLAMATION);
        return false;
    }
    if (!m_storage->IsWritable()) {
        ui::AfxMessageBox(ids::TipStorageReadOnly, ui::MB_OK | ui::MB_ICONEXCLAMATION);
        return false;
    }
    // The whole tip is written to memory first: creating the stream empties the stored one,
    // and a storage that is not transacted cannot take that back.
    stg::MemoryStream bytes;
    bool written = WriteTip(bytes, m_tip);
    if (written) {
        // The stream object is released at the end of this block, before Commit. If WriteTip
        // failed, CreateStream is not reached and the stored tip keeps its contents.
        std::unique_ptr<stg::Stream> stream =
            m_storage->CreateStream(name, stg::STGM_READWRITE | stg::STGM_SHARE_EXCLUSIVE | stg::STGM_CREATE);
        written = stream && stream->Write(bytes.Bytes().data(), bytes.Bytes().size());
    }
    if (!written || m_storage->Commit() != stg::StgResult::Ok) {
        m_storage->Revert();
        ui::AfxMessageBox(ids::TipNotSaved, ui::MB_OK | ui::MB_ICONEXCLAMATION);
        return false;
    }
    EndDesignMode();
    return true;
}

// Edits are dropped simply by reading the stored tip again; for a context without one, the tip is
// empty afterwards.
void TUTORTIP::CancelDesign()
{
    if (m_designMode)
        EndDesignMode();
}

void TUTORTIP::EndDesignMode()
{
    if (m_window)
        m_window->CloseEditor();
    m_designMode = false;
    // Assigned directly and not through SetContext, which returns early for an unchanged context
    // or a hidden window. Reload has to run in those cases too, to replace the edited pages with
    // the stored ones.
    if (m_hasPending) {
        m_contextId = m_pendingId;
        m_contextKind = m_pendingKind;
        m_hasPending = false;
    }
    Reload(true);
    if (m_designer)
        m_designer->ShowHelpContext(m_contextId, m_contextKind, m_tip.helpFlags);
}

// ---- state

const TTPAGE& TUTORTIP::Page(uint16_t index) const
{
    // An index out of range gives page 0, so the reference is valid for any argument.
    return m_tip.pages[index < TIPCONTENT::kMaxPages ? index : 0];
}

void TUTORTIP::SetDefaultFormat(const FCHARFMT& format)
{
    m_tip.format = format;
    m_tip.hasFormat = true;
}

void TUTORTIP::SetHelpFlags(uint16_t flags)
{
    m_tip.helpFlags = flags;
    // The flag makes WriteTip store the word even when it is 0. The change lives in m_tip only, so
    // a Reload before saving loses it.
    m_tip.hasHelpFlags = true;
}
