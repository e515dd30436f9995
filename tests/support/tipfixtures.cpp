/*
 * Builds the text environment, storage and tip data that the tips tests run on. A tip travels from
 * MakeTip through TipBytes, which runs the tip's own writer on a memory stream, and PutTip stores
 * the result under the stream name derived from its id and kind. PutTipBytes can also be called
 * directly, to store bytes the writer would not produce. The font table, printer list and font
 * caches are process-wide, so the setup object has to exist before text is measured and outlive
 * that work.
 */
#include "support/tipfixtures.h"

#include <gtest/gtest.h>

#include "document/dc/fprinterlist.h"
#include "platform/drawing/cdc.h"
#include "support/fixedprinter.h"
#include "text/ffontcache.h"
#include "text/fonttable.h"
#include "text/gdifontcache.h"
#include "platform/storage/bytestream.h"
#include "text/fcharfmt.h"
#include "text/formatcode.h"

TipTextSetup::TipTextSetup()
{
    // The caches are emptied last, so nothing measured with an earlier table or printer is reused.
    ResetSystemFontTable();
    PrinterList().SetReferenceDevice(std::make_unique<FixedPrinter>());
    ResetFontMetricCache();
    ResetGdiFontCache();
}

TipTextSetup::~TipTextSetup()
{
    ResetFontMetricCache();
    ResetGdiFontCache();
    ResetPrinterList();
}

std::unique_ptr<CDC> TestTipSite::ClientDC()
{
    auto dc = std::make_unique<CDC>();
    if (!dc->CreateIC(DeviceKind::Display, 96, 96, size))
        return nullptr;
    return dc;
}

void TestTipSite::Invalidate(const RECT* rect)
{
    if (rect)
        invalidations.push_back(*rect);
    else
        ++wholeInvalidations;
}

std::unique_ptr<stg::Storage> MakeTipStorage()
{
    auto storage = stg::Storage::Create("", stg::STGM_READWRITE | stg::STGM_SHARE_EXCLUSIVE);
    EXPECT_TRUE(storage);
    return storage;
}

void PutTipBytes(stg::Storage& storage, const std::string& name, const std::string& bytes)
{
    auto stream = storage.CreateStream(name, stg::STGM_READWRITE | stg::STGM_SHARE_EXCLUSIVE | stg::STGM_CREATE);
    // ASSERT_TRUE returns only from this helper, so after a failure the calling test still runs
    // on.
    ASSERT_TRUE(stream);
    ASSERT_TRUE(stream->Write(bytes.data(), bytes.size()));
}

std::string TipBytes(const TIPCONTENT& tip)
{
    stg::MemoryStream stream;
    // The ASSERT macros need a void function, hence EXPECT here; a failed write still returns
    // whatever reached the stream.
    EXPECT_TRUE(TUTORTIP::WriteTip(stream, tip));
    return stream.Text();
}

void PutTip(stg::Storage& storage, uint32_t id, uint8_t kind, const TIPCONTENT& tip)
{
    PutTipBytes(storage, TUTORTIP::MakeTipStreamName(id, kind), TipBytes(tip));
}

TIPCONTENT MakeTip(const std::vector<std::pair<std::string, uint16_t>>& pages, const std::vector<TIPLINK>& links)
{
    TIPCONTENT tip;
    // The count keeps the number asked for even beyond kMaxPages, while the loop fills only the
    // entries that exist.
    tip.pageCount = uint16_t(pages.size());
    for (size_t i = 0; i < pages.size() && i < TIPCONTENT::kMaxPages; ++i) {
        tip.pages[i].m_text = pages[i].first;
        tip.pages[i].m_linkCount = pages[i].second;
    }
    for (size_t i = 0; i < links.size() && i < TIPCONTENT::kMaxLinks; ++i)
        tip.links[i] = links[i];
    return tip;
}

std::string LinkRun(const std::string& text)
{
    // The closing code switches the underline off, so text appended after the run is not part of
    // the link.
    return EncodeFormatCode(fmtcode::kUnderline, FCHARFMT::kUnderlineSingle) + text +
           EncodeFormatCode(fmtcode::kUnderline, FCHARFMT::kUnderlineNone);
}
