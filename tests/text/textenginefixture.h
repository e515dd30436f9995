// The editing engine's tests share a text block with table widths, a recording editor window
// and the bytes of the text in hex.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/dc/fdrawctx.h"
#include "support/recordingui.h"
#include "text/formatcode.h"
#include "text/ftextblock.h"
#include "text/texteditsite.h"
#include "text/textbuffer.h"
#include "text/textengine.h"
#include "text/textline.h"

// Bytes below 32 are 0 wide, a space 50, any other byte 100 twips, scaled by size / 240;
// ascent 4/5 and descent 1/5 of the size.
class EngineMeasure : public TextMeasure {
public:
    // Printer and device widths come from the same table, so a line measures alike for both; the
    // last argument plays no part.
    const uint16_t* PrinterWidths(const FDRAWCTX&, const FCHARFMT& f, uint16_t) override { return Table(f); }
    const uint16_t* DeviceWidths(const FDRAWCTX&, const FCHARFMT& f, uint16_t) override { return Table(f); }
    FONTHEIGHTS Heights(const FDRAWCTX&, const FCHARFMT& f, uint16_t) override
    {
        // A format with no size of its own counts as 240, giving ascent 192 and descent 48. Both
        // divisions round down, so 241 gives 192 and 48, one less than the height.
        const int32_t size = f.size == FCHARFMT::kUnchangedSize ? 240 : f.size;
        return FONTHEIGHTS{size, size * 4 / 5, size / 5};
    }

private:
    const uint16_t* Table(const FCHARFMT& f)
    {
        // A size's table is filled on its first request only; later requests find it in the map.
        auto [it, added] = m_tables.try_emplace(f.size);
        // The product is divided last, so small sizes keep their share: at 120 a letter is 50 wide
        // and a space 25, at 480 they are 200 and 100.
        if (added)
            for (int c = 0; c < 256; ++c)
                it->second[size_t(c)] = uint16_t((c < 32 ? 0 : c == 32 ? 50 : 100) * f.size / 240);
        // The map's nodes do not move when other sizes are added, so the pointer holds as long as
        // this object lives.
        return it->second.data();
    }
    std::map<uint16_t, std::array<uint16_t, 256>> m_tables;
};

// An editor window and host that record what the engine asks of them.
class RecordingSite : public TEXTEDITSITE {
public:
    bool HasFocus() const override { return focus; }
    // Keys other than Shift and Control always read as up.
    bool IsKeyDown(int key) const override { return (key == vk::kShift && shift) || (key == vk::kControl && ctrl); }
    void CreateCaret(int32_t width, int32_t height) override
    {
        caretWidth = width;
        caretHeight = height;
    }
    void ShowCaret() override { ++caretShows; }
    void HideCaret() override { ++caretHides; }
    void SetCaretPos(POINT p) override { caretPos = p; }
    void CaretMoved(POINT, uint8_t d) override { directions.push_back(d); }
    void ScrollIntoView(const RECT&) override { ++scrolls; }
    uint32_t GetBackgroundColor() const override { return 0xFFFFFF; }
    bool IsCreatedHidden() const override { return false; }
    bool AllowsFormatting() const override { return formatting; }
    bool ReplacesSelections() const override { return replaces; }
    void MouseSelectionMade() override { mouseSelection = true; }
    // False unless a test sets grow, so by default the host refuses an editor that asks for more
    // room.
    bool AllowGrow(const RECT&) override { return grow; }
    void SetCharFormat(const FCHARFMT& f) override { formats.push_back(f); }
    void ShowCharFormat(const FCHARFMT& f) override { shownFormats.push_back(f); }
    void SelectionChanged(bool) override {}
    void ShowMessage(unsigned id, unsigned) override { messages.push_back(id); }

    bool focus = true;
    bool shift = false;
    bool ctrl = false;
    bool formatting = true;
    bool replaces = true;
    bool grow = false;
    bool mouseSelection = false;
    int32_t caretWidth = 0, caretHeight = 0;
    int caretShows = 0, caretHides = 0, scrolls = 0;
    POINT caretPos{0, 0};
    // The lists only gather entries; opening another text in the same test does not empty them.
    std::vector<uint8_t> directions;
    std::vector<FCHARFMT> formats;
    std::vector<FCHARFMT> shownFormats;
    std::vector<unsigned> messages;
};

// Bold 1 gives the five bytes 1B 42 01 02 1B, and each of them counts in the offsets the tests
// use.
inline std::string Code(uint8_t letter, int16_t value)
{
    return EncodeFormatCode(letter, value);
}

inline std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : bytes) {
        if (!out.empty())
            out += ' ';
        // Without the cast a byte such as E9 could be negative where char is signed, and index
        // before the digits.
        out += digits[uint8_t(c) >> 4];
        out += digits[uint8_t(c) & 15];
    }
    return out;
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { SetTextMeasure(&m_measure); }
    void TearDown() override
    {
        // The engine works on the block through a plain pointer, so it goes first; the measure is
        // withdrawn last, before the member behind it is destroyed.
        m_engine.reset();
        m_block.reset();
        SetTextMeasure(nullptr);
    }

    // A block of width x height twips holding the text, its editor begun at the text's start.
    void Open(const std::string& text, int16_t width = 3000, int16_t height = 3000)
    {
        m_engine.reset();
        m_block = std::make_unique<FTEXTBLOCK>(FCHARFMT{}, FTEXTBLOCK::kAlignLeft, width, height, 0);
        // Passed as a C string, the text ends at its first zero byte.
        m_block->LoadText(text.c_str());
        m_engine = std::make_unique<TEXTENGINE>(&m_site, m_block.get());
        m_engine->BeginAtPoint(&m_ctx, 0, 0);
    }
    std::string Text() const { return m_block->GetText()->GetText(); }
    void PlaceAt(int32_t offset)
    {
        TEXTPOS p = m_block->GetText()->GetStart();
        // A failed assertion leaves only this helper; the calling test runs on with the caret
        // unmoved.
        ASSERT_TRUE(p.SetOffset(offset));
        m_engine->PlaceCaretAt(&m_ctx, p);
    }
    TEXTCURSOR At(int32_t offset) const
    {
        TEXTCURSOR c(m_block->GetText()->GetStart());
        // A function that returns a value cannot use ASSERT_TRUE, so a bad offset is reported and
        // the cursor still returned.
        EXPECT_TRUE(c.SetOffset(offset));
        c.ComputeFormat();
        return c;
    }
    bool Key(int key, bool shift = false, bool ctrl = false)
    {
        // The modifiers hold for this one call and are released after it, so a later key starts
        // without them.
        m_site.shift = shift;
        m_site.ctrl = ctrl;
        const bool moved = m_engine->OnCaretKey(&m_ctx, key);
        m_site.shift = m_site.ctrl = false;
        return moved;
    }
    void Type(const std::string& chars)
    {
        for (char c : chars)
            m_engine->InsertChar(&m_ctx, uint8_t(c));
    }
    void Bold()
    {
        // The request differs from the current format in bold alone. With a selection its text is
        // framed in codes; without one the next typed character is.
        FCHARFMT current = m_engine->GetSelectionFormat();
        FCHARFMT requested = current;
        requested.bold = 1;
        m_engine->ApplyCharFormat(&m_ctx, requested, current);
    }

    RecordingUi m_ui;
    EngineMeasure m_measure;
    FDRAWCTX m_ctx;  // measures only
    RecordingSite m_site;
    std::unique_ptr<FTEXTBLOCK> m_block;
    std::unique_ptr<TEXTENGINE> m_engine;
};
